#pragma once

#include <QString>

// Small text helpers used everywhere cell texts are taken apart. Positions are 1-based and 0
// means "not found", as the callers count them.
namespace text {

// Number of non-overlapping occurrences of sub in s; 0 when either is empty.
int countOccurrences(const QString &sub, const QString &s);
// Position of the last occurrence of sub in s.
int lastPosition(const QString &sub, const QString &s);
// Position of the first occurrence of sub in the part of s from position from on, counted
// within that part; 0 when from is past the end or sub does not occur there.
int relativePosition(const QString &sub, const QString &s, int from);
QString reversed(const QString &s);
// The run of ASCII digits that starts at position pos and goes right; empty when none.
QString digitsForward(int pos, const QString &s);
// The run of ASCII digits that ends at position pos and goes left, in reading order.
QString digitsBackward(int pos, const QString &s);

// The Czech letters with diacritics replaced by their plain letters ("Pelíšky" gives
// "Pelisky"); every other character stays, Polish and German letters too.
QString stripDiacritics(const QString &title);

} // namespace text
