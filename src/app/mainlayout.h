#pragma once

#include "model/settings.h"

#include <QFontMetrics>
#include <QVector>

// The arithmetic of the main window's layout: how wide the window must be at least, and how the
// width beyond the design width is shared among the text columns.
namespace MainLayout {

// Widths of the narrow columns whose texts must fit whole. The design values suit the
// original's small font; the window measures its own font and may widen them.
struct NarrowColumns
{
    int year = 50;
    int length = 60;
    int rating = 107;
    int myRating = 107;
    int seenDated = 102;  // seen with its date
    int added = 62;

    // The design values widened where the font needs more room.
    static NarrowColumns forFont(const QFontMetrics &fm);
    // Widens column to at least needed pixels (the filter fields above it must fit).
    void widenTo(int column, int needed);
    // How much wider than the design these columns make the grid.
    int extraWidth(const Settings &settings) const;
};

// Design widths of the grid's columns (0..13) as the settings show them; 0 for hidden columns.
int designWidth(int column, const Settings &settings, const NarrowColumns &narrow = {});
// Total width of the optional columns shown (original title excluded).
int optionalColumnsWidth(const Settings &settings);
// The minimum width of the columns part, c: 960 (1180 with the original title) plus the
// optional columns shown, plus 124 for the actor sidebar.
int minimumWidth(const Settings &settings, const NarrowColumns &narrow = {});
// How much the window widens (positive) or narrows when a column or the sidebar is shown or
// hidden: the column's design width.
int widthChangeFor(int column, const Settings &settings);
constexpr int SidebarWidth = 124;

// Widths of the grid's columns 0..13 for a grid whose columns may take gridWidth pixels in all:
// the fixed columns keep their design widths, and what is left beyond the design total is shared
// among the text columns (0 to 4, or 0 to 3 with 1 when the original title is shown), the first
// ones taking the remainder pixel by pixel.
QVector<int> columnWidths(int gridWidth, const Settings &settings,
                          const NarrowColumns &narrow = {});

// Widths of the toolbar's eight buttons and the actors toggle for the extra width eExtra beyond
// the design width: each e/9 + 75 (the toggle e/9 + 61), the first e mod 9 one pixel wider.
QVector<int> toolbarWidths(int eExtra);

} // namespace MainLayout
