#pragma once

#include "app/mainlayout.h"

class FilterStrip;
class GridView;
class QMainWindow;
class QWidget;
struct Settings;

// How the main window's width is shared: the grid's columns by the layout rules, the filter
// strip over them, the toolbar beside the strip or above it, and the window's own width within
// its screen. The main window calls it whenever its size or the columns shown change.
class WindowLayout
{
public:
    WindowLayout(QMainWindow &window, GridView &grid, FilterStrip &strip, QWidget &top,
                 QWidget &toolbarBox, const Settings &settings);

    // The screen's width that the window may take, its frame left out.
    int availableWidth() const;
    // The window's minimum: the columns' design widths and the sidebar, as far as the screen
    // allows.
    void updateMinimumWidth();
    // Keeps the window inside the screen's available area (wide lists on small screens).
    void fitToScreen();
    // Widens (or narrows) the window for a column or the sidebar shown (hidden), within the
    // screen.
    void widenBy(int widthChange);
    // The columns' widths for the grid's width, then the strip over them.
    void layoutColumns();
    void placeFilterStrip();

private:
    QMainWindow &m_window;
    GridView &m_grid;
    FilterStrip &m_strip;
    QWidget &m_top;         // the toolbar and the filter strip above the grid
    QWidget &m_toolbarBox;
    const Settings &m_settings;
    MainLayout::NarrowColumns m_narrow;
};
