/*
 * Computes the main window's column and toolbar widths from the display settings. NarrowColumns
 * starts from the design widths of the columns that must fit their text, and widens them for the
 * font in use or for filter fields. designWidth gives each column's width, with 0 for a hidden
 * one. minimumWidth and columnWidths build on it: the first sets a floor for the window, and the
 * second shares the width left over beyond the design total among the text columns. floorDiv and
 * floorMod keep that sharing even when the leftover width is negative.
 */
#include "mainlayout.h"

#include "model/movietable.h"

#include <algorithm>

namespace MainLayout {

namespace {

// Division rounding towards minus infinity, so that a window narrower than the design still
// shares its (negative) extra width evenly.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Paired with floorDiv, the remainder is never negative: floorDiv(-7, 4) is -2 and floorMod(-7, 4)
// is 1, so four columns get -2 each and one gets +1, which sums to -7.
int floorMod(int a, int b) { return a - floorDiv(a, b) * b; }

} // namespace

NarrowColumns NarrowColumns::forFont(const QFontMetrics &fm)
{
    // Room for the text and the cell's margins on both sides.
    const int pad = 12;
    NarrowColumns n;
    // Each width is the larger of its design value and the sample text's measured width plus
    // padding, so a small font never shrinks a column below its design width.
    n.year = qMax(n.year, fm.horizontalAdvance(QStringLiteral("0000")) + pad);
    n.length = qMax(n.length, fm.horizontalAdvance(QStringLiteral("000 (000)")) + pad);
    n.added = qMax(n.added, fm.horizontalAdvance(QStringLiteral("00/00/0000")) + pad);
    return n;
}

void NarrowColumns::widenTo(int column, int needed)
{
    // A column outside the six narrow ones maps to nullptr, and the call then changes nothing.
    int *width = column == ColYear       ? &year
                 : column == ColLength   ? &length
                 : column == ColRating   ? &rating
                 : column == ColMyRating ? &myRating
                 : column == ColSeen     ? &seenDated
                 : column == ColAdded    ? &added
                                         : nullptr;
    if (width)
        *width = qMax(*width, needed);
}

int NarrowColumns::extraWidth(const Settings &settings) const
{
    // A default-built NarrowColumns gives the design baseline. Year, length and rating always
    // count, while the other three count only when the settings show them.
    const NarrowColumns design;
    return year - design.year + length - design.length + rating - design.rating
           + (settings.myRating ? myRating - design.myRating : 0)
           + (settings.seen && settings.seenWithDate ? seenDated - design.seenDated : 0)
           + (settings.columnAdded ? added - design.added : 0);
}

int designWidth(int column, const Settings &s, const NarrowColumns &narrow)
{
    switch (column) {
    case ColTitle: return 220;
    case ColOriginalTitle: return s.originalTitle ? 220 : 0;
    case ColGenre:
    case ColDirector: return 160;
    case ColCountry: return 167;
    case ColYear: return narrow.year;
    case ColLength: return narrow.length;
    case ColRating: return narrow.rating;
    case ColMyRating: return s.myRating ? narrow.myRating : 0;
    // A seen column without dates needs only 32 pixels for its box, and with dates it takes the
    // seenDated width.
    case ColSeen: return s.seen ? (s.seenWithDate ? narrow.seenDated : 32) : 0;
    case ColAdded: return s.columnAdded ? narrow.added : 0;
    case ColCustom1:
    case ColCustom2:
    // The three custom columns follow one another, so subtracting ColCustom1 gives 0, 1 or 2 as
    // the index into settings.custom.
    case ColCustom3: return s.custom[column - ColCustom1] ? 100 : 0;
    default: return 0;
    }
}

int optionalColumnsWidth(const Settings &s)
{
    int w = 0;
    // Calls designWidth with default NarrowColumns, so this total uses design widths only.
    // minimumWidth adds the font-driven widening separately through extraWidth.
    for (int c = ColMyRating; c <= ColCustom3; ++c)
        w += designWidth(c, s);
    return w;
}

int minimumWidth(const Settings &s, const NarrowColumns &narrow)
{
    // Example: with the original title, the my-rating column, no other optional columns, the
    // sidebar shown and no widening, the width is 1180 + 107 + 0 + 124 = 1411.
    return (s.originalTitle ? 1180 : 960) + optionalColumnsWidth(s) + narrow.extraWidth(s)
           + (s.actorsWithPhotos ? SidebarWidth : 0);
}

int widthChangeFor(int column, const Settings &s)
{
    switch (column) {
    // These are fixed design values that do not take NarrowColumns, so a column widened for the
    // font still reports its design width here.
    case ColOriginalTitle: return 220;
    case ColMyRating: return 107;
    case ColSeen: return s.seenWithDate ? 102 : 32;
    case ColAdded: return 62;
    case ColCustom1:
    case ColCustom2:
    case ColCustom3: return 100;
    default: return 0;
    }
}

QVector<int> columnWidths(int gridWidth, const Settings &s, const NarrowColumns &narrow)
{
    QVector<int> w(ColCustom3 + 1, 0);
    int designTotal = 0;
    for (int c = 0; c <= ColCustom3; ++c) {
        w[c] = designWidth(c, s, narrow);
        designTotal += w[c];
    }
    // extra is negative when the grid is narrower than the design total, and floorDiv then shrinks
    // the shared columns evenly.
    const int extra = gridWidth - designTotal;
    if (s.originalTitle) {
        // Example: extra = 12 with five shared columns gives share 2 and rest 2, so the first two
        // indices get 3 extra pixels and the other three get 2.
        const int share = floorDiv(extra, 5), rest = floorMod(extra, 5);
        for (int c : {ColTitle, ColOriginalTitle, ColGenre, ColDirector, ColCountry})
            w[c] += share;
        for (int i = 0; i < rest; ++i)
            w[i] += 1;  // columns 0 to 3
    } else {
        const int share = floorDiv(extra, 4), rest = floorMod(extra, 4);
        const int shared[] = {ColTitle, ColGenre, ColDirector, ColCountry};
        for (int c : shared)
            w[c] += share;
        for (int i = 0; i < rest; ++i)
            w[shared[i]] += 1;
    }
    // Each shown text column keeps at least 20 pixels however narrow the grid is, so the widths
    // can then add up to more than gridWidth. Hidden columns stay at 0.
    for (int c : {ColTitle, ColOriginalTitle, ColGenre, ColDirector, ColCountry})
        if (w[c] < 20 && designWidth(c, s, narrow) > 0)
            w[c] = 20;
    return w;
}

QVector<int> toolbarWidths(int eExtra)
{
    QVector<int> w;
    // Example: eExtra = 20 gives share 2 and rest 2, so the buttons are 78, 78 and then six of 77,
    // and the toggle is 63, which is 20 more than the design total of 661. eExtra = -5 gives share
    // -1 and rest 4, so four buttons are 75, four are 74 and the toggle is 60.
    const int share = floorDiv(eExtra, 9), rest = floorMod(eExtra, 9);
    for (int i = 0; i < 8; ++i)
        w << share + 75 + (i < rest ? 1 : 0);
    w << share + 61;
    return w;
}

} // namespace MainLayout
