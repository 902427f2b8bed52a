/*
 * Edits three side lists of a ListDocument: the ignore list, the ignored-nonexistent list and the
 * monitored folders. Each function marks the document modified only when an entry was really added
 * or removed, so repeated or empty requests leave it unmodified. Adding skips empty text and exact
 * duplicates; removing takes every equal entry.
 */
#include "ignorelist.h"

#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/sidefiles.h"

#include <QSet>

namespace IgnoreList {

void add(ListDocument &document, const QString &text)
{
    QStringList &list = document.sideList(SideFiles::Ignored);
    // Empty text and an entry that is already present change nothing and leave the document
    // unmodified.
    if (text.isEmpty() || list.contains(text))
        return;
    list.append(text);
    document.setModified(true);
}

void remove(ListDocument &document, const QString &text)
{
    if (document.sideList(SideFiles::Ignored).removeAll(text) > 0)
        document.setModified(true);
}

void addNonexistent(ListDocument &document, const QString &path)
{
    QStringList &list = document.sideList(SideFiles::IgnoredNonexistent);
    if (path.isEmpty() || list.contains(path))
        return;
    // Sorted by text after each addition (a loaded list may come unsorted).
    list.append(path);
    // QStringList::sort compares with case by default, so "B" sorts before "a".
    list.sort();
    document.setModified(true);
}

void addNonexistent(ListDocument &document, const QStringList &paths)
{
    QStringList &list = document.sideList(SideFiles::IgnoredNonexistent);
    // The set also catches duplicates within paths itself, not only those already in the list.
    QSet<QString> present(list.cbegin(), list.cend());
    bool added = false;
    for (const QString &path : paths) {
        if (path.isEmpty() || present.contains(path))
            continue;
        present.insert(path);
        list.append(path);
        added = true;
    }
    if (!added)
        return;
    // One sort for the whole batch instead of one per path.
    list.sort();
    document.setModified(true);
}

void removeNonexistent(ListDocument &document, const QString &path)
{
    if (document.sideList(SideFiles::IgnoredNonexistent).removeAll(path) > 0)
        document.setModified(true);
}

bool addMonitoredFolder(ListDocument &document, const QString &folder)
{
    QStringList &list = document.sideList(SideFiles::MonitoredFolders);
    if (folder.isEmpty() || list.contains(folder))
        return false;
    list.append(folder);
    document.setModified(true);
    return true;
}

void removeMonitoredFolder(ListDocument &document, const QString &folder)
{
    if (document.sideList(SideFiles::MonitoredFolders).removeAll(folder) > 0)
        document.setModified(true);
}

void forgetFile(ListDocument &document, const QString &fileItem)
{
    if (fileItem.isEmpty())
        return;
    const QString path = FileItem::parse(fileItem).path;
    // The ignore list may hold the item's path or its item key; both are removed.
    int removed = document.sideList(SideFiles::Ignored).removeAll(path);
    const QString key = FileItem::itemKey(path);
    // When the key equals the path it was already removed, so the second pass is skipped.
    if (key != path)
        removed += document.sideList(SideFiles::Ignored).removeAll(key);
    removed += document.sideList(SideFiles::IgnoredNonexistent).removeAll(path);
    if (removed > 0)
        document.setModified(true);
}

} // namespace IgnoreList
