#pragma once

#include <QString>
#include <QStringList>

class ListDocument;

// The entries of the open list's ignore list and ignored-nonexistent list that intake and adding
// change. Every change marks the list modified, because the lists are saved with it.
namespace IgnoreList {

// Appends text to the ignore list unless it is already there.
void add(ListDocument &document, const QString &text);
// Removes every entry equal to text from the ignore list.
void remove(ListDocument &document, const QString &text);

// The ignored-nonexistent list: adding keeps it sorted by text (each path once); removing takes
// every equal entry.
void addNonexistent(ListDocument &document, const QString &path);
// The same for many paths at once, sorted once (the file check leaves thousands alone).
void addNonexistent(ListDocument &document, const QStringList &paths);
void removeNonexistent(ListDocument &document, const QString &path);

// The monitored-folders list. A folder that is already listed is not added a second time (a
// duplicate would only be walked twice); returns whether it was added.
bool addMonitoredFolder(ListDocument &document, const QString &folder);
void removeMonitoredFolder(ListDocument &document, const QString &folder);

// A file item that enters a movie leaves both lists: its item key and its path the ignore list
// (a DVD is ignored by its folder), its path the ignored-nonexistent list.
void forgetFile(ListDocument &document, const QString &fileItem);

} // namespace IgnoreList
