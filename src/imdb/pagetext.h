#pragma once

#include "model/stringhelpers.h"

#include <QString>
#include <QStringView>

// Cutting pages apart by markers and fixed offsets. The page readers count positions from 1 and
// use 0 for "not found", as the offsets of the site's markup are written; every helper here
// clamps to the text, so a short or truncated page can never make a reader step outside it.
// The general helpers (the last position of a text, runs of digits) are those of text::.
namespace pagetext {

// Position of the first occurrence of sub in s, or 0.
inline qsizetype pos(QStringView sub, QStringView s)
{
    const qsizetype i = s.indexOf(sub);
    return i < 0 ? 0 : i + 1;
}

// Position (counted in all of s) of the first occurrence of sub at or after position from.
inline qsizetype posFrom(QStringView sub, QStringView s, qsizetype from)
{
    if (from < 1)
        from = 1;
    if (from > s.size())
        return 0;
    const qsizetype i = s.indexOf(sub, from - 1);
    return i < 0 ? 0 : i + 1;
}

// count characters from position index (positions before 1 count from 1).
inline QString copy(const QString &s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, count);
}

// The text from position k on ("cut at k"); k below 1 keeps the whole text.
inline QString from(const QString &s, qsizetype k)
{
    if (k <= 1)
        return s;
    if (k > s.size())
        return {};
    return s.mid(k - 1);
}

// The text before the first occurrence of marker. False when the marker is missing: a reader
// then treats the field as not there instead of taking a truncated rest.
inline bool before(const QString &s, QStringView marker, QString *out)
{
    const qsizetype i = s.indexOf(marker);
    if (i < 0)
        return false;
    *out = s.left(i);
    return true;
}

// The text up to and including the first character of the first occurrence of marker, or an
// empty text when the marker is missing.
inline QString throughFirstChar(const QString &s, QStringView marker)
{
    const qsizetype i = s.indexOf(marker);
    return i < 0 ? QString() : s.left(i + 1);
}

inline bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// The text before the first line break; false when there is none.
inline bool beforeLineBreak(const QString &s, QString *out)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (isLineBreak(s.at(i))) {
            *out = s.left(i);
            return true;
        }
    }
    return false;
}

} // namespace pagetext
