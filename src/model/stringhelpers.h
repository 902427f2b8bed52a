#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The text helpers of the whole program: cell texts and downloaded pages are taken apart with
// these, never with private copies. Positions are 1-based and 0 means "not found", as the
// callers count them.
namespace text {

// Only '0' to '9': the digits that file sizes, ids and cell numbers are written with.
// (QChar::isDigit also accepts the digits of other scripts.)
constexpr bool isAsciiDigit(QChar c) noexcept { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// A decimal integer: an optional "+" or "-", then ASCII digits, blanks around allowed. Nothing
// for any other text, for an empty one, and for a value outside qint64. Allocates nothing.
std::optional<qint64> readInteger(QStringView s);

// Number of non-overlapping occurrences of sub in s; 0 when either is empty.
int countOccurrences(const QString &sub, const QString &s);
// Position of the last occurrence of sub in s.
qsizetype lastPosition(QStringView sub, QStringView s);
// Position of the first occurrence of sub in the part of s from position from on, counted
// within that part; 0 when from is past the end or sub does not occur there.
qsizetype relativePosition(QStringView sub, QStringView s, qsizetype from);
QString reversed(const QString &s);
// The run of ASCII digits that starts at position pos and goes right; empty when none (also
// when pos lies outside s).
QString digitsForward(qsizetype pos, QStringView s);
// The run of ASCII digits that ends at position pos and goes left, in reading order;
// digitsBackward(s.size(), s) is the run that ends s.
QString digitsBackward(qsizetype pos, QStringView s);

// The Czech letters with diacritics replaced by their plain letters ("Pelíšky" gives
// "Pelisky"); every other character stays, Polish and German letters too.
QString stripDiacritics(const QString &title);

} // namespace text
