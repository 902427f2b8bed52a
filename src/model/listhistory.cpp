/*
 * Edits the history string by splitting it on "|" and rebuilding it, with each kept path again
 * followed by "|"; empty pieces are dropped.
 */
#include "listhistory.h"

namespace ListHistory {

QStringList paths(const QString &history)
{
    return history.split(u'|', Qt::SkipEmptyParts);
}

QString remove(const QString &history, const QString &path)
{
    QString out;
    for (const QString &p : paths(history))
        if (p != path)
            out += p + u'|';
    return out;
}

QString moveToFront(const QString &history, const QString &path)
{
    // Every copy of path is removed before it is put first, so "b|a|" with "a" gives "a|b|".
    return path + u'|' + remove(history, path);
}

} // namespace ListHistory
