#include "windowlayout.h"

#include "app/startup.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "model/movietable.h"
#include "model/settings.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>

WindowLayout::WindowLayout(QMainWindow &window, GridView &grid, FilterStrip &strip, QWidget &top,
                           QWidget &toolbarBox, const Settings &settings)
    : m_window(window), m_grid(grid), m_strip(strip), m_top(top), m_toolbarBox(toolbarBox),
      m_settings(settings), m_narrow(MainLayout::NarrowColumns::forFont(grid.fontMetrics()))
{
    // The narrow columns are as wide as their text and the filter fields above them need.
    for (int c : {ColYear, ColLength, ColRating, ColMyRating, ColSeen, ColAdded})
        m_narrow.widenTo(c, strip.columnWidthNeeded(c));
}

int WindowLayout::availableWidth() const
{
    const QScreen *screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QWIDGETSIZE_MAX;
    // The window manager's frame takes its part of the screen too.
    const int frame = qMax(0, m_window.frameGeometry().width() - m_window.geometry().width());
    return screen->availableGeometry().width() - frame;
}

void WindowLayout::updateMinimumWidth()
{
    // The grid's columns keep their design widths, and the sidebar its own, as far as the
    // screen allows: on a narrower screen the text columns give up width (and the grid
    // scrolls sideways), so that every control stays on the screen.
    m_window.centralWidget()->setMinimumWidth(
        qMin(MainLayout::minimumWidth(m_settings, m_narrow), availableWidth()));
    m_window.setMinimumHeight(Startup::kMinimumHeight);
    // The window's own minimum follows at once, so that a narrowing right after is allowed.
    m_window.layout()->activate();
}

void WindowLayout::fitToScreen()
{
    updateMinimumWidth();
    const QScreen *screen = m_window.screen();
    if (!screen || m_window.isMaximized() || m_window.isFullScreen())
        return;
    const QRect work = screen->availableGeometry();
    QRect frame = m_window.frameGeometry();
    if (frame.width() > work.width())
        m_window.resize(m_window.width() - (frame.width() - work.width()), m_window.height());
    frame = m_window.frameGeometry();
    if (frame.right() > work.right())
        m_window.move(m_window.pos() - QPoint(frame.right() - work.right(), 0));
    if (m_window.frameGeometry().left() < work.left())
        m_window.move(m_window.pos() + QPoint(work.left() - m_window.frameGeometry().left(), 0));
}

void WindowLayout::widenBy(int widthChange)
{
    // The width before the new minimum applies, which may already grow the window.
    QRect g = m_window.geometry();
    updateMinimumWidth();
    if (m_window.isMaximized() || m_window.isFullScreen() || widthChange == 0)
        return;
    g.setWidth(qMin(qMax(m_window.minimumWidth(), g.width() + widthChange), availableWidth()));
    // Never past the screen's right edge.
    if (const QScreen *screen = m_window.screen()) {
        const QRect work = screen->availableGeometry();
        if (g.right() > work.right())
            g.moveRight(work.right());
        if (g.left() < work.left())
            g.moveLeft(work.left());
    }
    m_window.setGeometry(g);
}

void WindowLayout::layoutColumns()
{
    const int available = m_grid.viewport()->width();
    if (available <= 0)
        return;
    const QVector<int> widths = MainLayout::columnWidths(available, m_settings, m_narrow);
    for (int c = 0; c < widths.size(); ++c)
        if (!m_grid.isColumnHidden(c))
            m_grid.setColumnWidth(c, widths[c]);
    placeFilterStrip();
}

void WindowLayout::placeFilterStrip()
{
    QHeaderView *header = m_grid.horizontalHeader();
    const int offset = m_grid.geometry().x() - m_top.geometry().x() + m_grid.viewport()->x();
    QVector<QRect> rects(ColCustom3 + 1);
    for (int c = 0; c <= ColCustom3; ++c)
        if (!m_grid.isColumnHidden(c))
            rects[c] = QRect(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c), 1);
    const int stripHeight = m_strip.stripHeight();
    const int toolbarHeight = m_toolbarBox.sizeHint().height();
    const int room = rects[ColYear].isEmpty() ? m_top.width() : rects[ColYear].left() - 4;
    const bool besideStrip = m_toolbarBox.sizeHint().width() <= room;
    m_top.setFixedHeight(besideStrip ? stripHeight : toolbarHeight + 2 + stripHeight);
    m_toolbarBox.setGeometry(0, 0, besideStrip ? room : m_top.width(), toolbarHeight);
    m_strip.setGeometry(0, besideStrip ? 0 : toolbarHeight + 2, m_top.width(), stripHeight);
    m_strip.placeOver(rects);
}
