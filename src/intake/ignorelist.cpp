#include "ignorelist.h"

#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/sidefiles.h"

namespace IgnoreList {

void add(ListDocument &document, const QString &text)
{
    QStringList &list = document.sideList(SideFiles::Ignored);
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

void forgetFile(ListDocument &document, const QString &fileItem)
{
    if (fileItem.isEmpty())
        return;
    const QString path = FileItem::parse(fileItem).path;
    int removed = document.sideList(SideFiles::Ignored).removeAll(path);
    const QString key = FileItem::itemKey(path);
    if (key != path)
        removed += document.sideList(SideFiles::Ignored).removeAll(key);
    removed += document.sideList(SideFiles::IgnoredNonexistent).removeAll(path);
    if (removed > 0)
        document.setModified(true);
}

} // namespace IgnoreList
