/*
 * Extends QTableView over a MovieTableModel with marking, edits to the personal columns, and hover
 * behaviour, and adds GridDelegate to paint them. A right press toggles a row's mark, and dragging
 * copies that state onto the rows passed over; holding still for LongPressMs marks the row and
 * asks for the context menu. A left click sets My Rating stars or toggles Seen's check box.
 * mouseMoveEvent stores the pointer, hover row and hover column, which the delegate reads to draw
 * star previews and hover backgrounds, with repaints batched by a short timer. Table rows count
 * from 1 with 0 meaning "none", and the model's tableRow and viewRow convert between them and
 * 0-based view rows.
 */
#include "gridview.h"

#include "browse/griddisplay.h"
#include "browse/moviedetails.h"
#include "browse/movietablemodel.h"
#include "browse/personalcolumns.h"
#include "browse/widgets/gridaccessible.h"
#include "model/stringhelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

GridView::GridView(MovieTableModel &model, const Settings &settings, QWidget *parent)
    : QTableView(parent), m_model(model), m_settings(settings)
{
    // Installed before anything can ask for the view's accessible interface, so that interface is
    // a GridTable.
    GridAccessibility::install();
    setAccessibleName(QStringLiteral("Movies"));
    setModel(&model);
    setItemDelegate(new GridDelegate(this));
    // Row selection with one row at most: the selected row is the current one, which
    // GridTable::selectRow and the accessibility notices rely on.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell editors open; cell changes come from clicks and the signals they emit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of at least 18 px, or the font height plus 4; visibleRowCount divides the
    // viewport height by this.
    verticalHeader()->setDefaultSectionSize(qMax(18, fontMetrics().height() + 4));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumHeight(22);
    // A burst of pointer moves repaints once.
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(10);
    // Each start() restarts the single shot, so the repaint comes 10 ms after the last move of a
    // burst.
    connect(&m_repaint, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(LongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, &GridView::longPressFired);
    m_hoverJump.setSingleShot(true);
    // With a 1 ms interval, the jump runs almost as soon as a tick schedules it, and any pointer
    // move first stops it in hoverMovedTo.
    m_hoverJump.setInterval(1);
    connect(&m_hoverTick, &QTimer::timeout, this, [this] {
        // A tick schedules a jump only when the pointer is over a movie row that is not already
        // current.
        if (m_hoverRow > 0 && m_hoverRow != currentTableRow())
            m_hoverJump.start();
    });
    connect(&m_hoverJump, &QTimer::timeout, this, &GridView::jumpToHoverRow);
    // Starts or stops the periodic check according to the hover-jump setting.
    restartHoverJump();
    // A column shown or hidden (its width to or from 0) changes the table a screen reader reads.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int oldSize, int newSize) {
        // Only a width that crosses zero counts as showing or hiding a column; ordinary resizes
        // send nothing.
        if ((oldSize == 0) != (newSize == 0))
            GridAccessibility::notifyColumnsChanged(this);
    });
    // The context menu opens only by a long press or the menu key, never by a plain right click.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Takes the hover colours from the settings and repaints.
    updateHoverColors();
}

int GridView::movieRowAt(const QPoint &viewportPos) const
{
    const QModelIndex i = indexAt(viewportPos);
    // Returns 0 both off the rows and when the table holds no movies, whatever indexAt finds.
    return i.isValid() && m_model.table().movieCount() > 0 ? m_model.tableRow(i.row()) : 0;
}

void GridView::setMarked(int row, bool marked)
{
    // Rows outside 1..movieCount and rows already in the wanted state are ignored, so marksChanged
    // fires only on a real change.
    if (row < 1 || row > m_model.table().movieCount() || m_model.table().isMarked(row) == marked)
        return;
    m_model.list().editRow(row, [row, marked](MovieTable &t) { t.setMarked(row, marked); });
    emit marksChanged();
}

void GridView::toggleMark(int row)
{
    // Keeps out-of-range rows from reaching isMarked.
    if (row >= 1 && row <= m_model.table().movieCount())
        setMarked(row, !m_model.table().isMarked(row));
}

void GridView::markAllShown(bool marked)
{
    if (m_model.table().movieCount() == 0)
        return;
    // Walks only the rows the model shows, by view position. Only rows whose state differs are
    // edited, but marksChanged is emitted once at the end regardless.
    for (int v = 0; v < m_model.shownCount(); ++v) {
        const int row = m_model.tableRow(v);
        if (m_model.table().isMarked(row) != marked)
            m_model.list().editRow(row, [row, marked](MovieTable &t) { t.setMarked(row, marked); });
    }
    emit marksChanged();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        if (event->button() == Qt::LeftButton)
            m_leftPress = indexAt(event->position().toPoint());
        QTableView::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    const int row = movieRowAt(p);
    const int col = columnAt(p.x());
    // A right press off the movie rows does nothing.
    if (row == 0)
        return;
    // Columns numbered up to ColRating start a mark drag; the later columns have their own
    // right-press actions below.
    if (col <= ColRating) {
        m_pointer = p;
        toggleMark(row);
        m_dragging = true;
        // Read after the toggle, so the drag copies the row's new state onto every row it passes.
        m_dragMarks = m_model.table().isMarked(row);
        m_dragStart = m_dragLast = row;
        m_pressRow = row;
        m_pressPoint = p;
        // A release, a move beyond 10 px, leaving the row, or losing focus cancels the timer
        // first.
        m_longPress.start();
        return;
    }
    switch (col) {
    case ColMyRating: {
        // A right press on My Rating clears the rating to 0.
        PersonalColumns::setMyRating(m_model.list(), row, 0);
        emit ratingCleared();
        viewport()->update();
        break;
    }
    case ColSeen:
        // The row is made current on its title column before the window is asked to edit the
        // value.
        setCurrentIndex(m_model.index(m_model.viewRow(row), ColTitle));
        emit seenDateRequested(row);
        break;
    case ColCustom1:
    case ColCustom2:
    case ColCustom3:
        setCurrentIndex(m_model.index(m_model.viewRow(row), ColTitle));
        emit customColumnRequested(row, col);
        break;
    default:
        break;
    }
}

void GridView::dragOnto(int row)
{
    // Skips when there is no drag or no movie, on the start row (already toggled), and on the row
    // just handled.
    if (!m_dragging || row == 0 || row == m_dragStart || row == m_dragLast)
        return;
    // Only rows whose state differs are changed, so passing over a row already in the drag's state
    // does nothing.
    if (m_model.table().isMarked(row) != m_dragMarks)
        setMarked(row, m_dragMarks);
    m_dragLast = row;
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_dragging = false;
        // Clearing the last row lets the next drag touch any row again.
        m_dragLast = 0;
        cancelLongPress();
        return;
    }
    // The base class handles the release first. A click counts only when press and release fall on
    // the same index.
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        const QPoint p = event->position().toPoint();
        const QModelIndex index = indexAt(p);
        if (index.isValid() && index == m_leftPress)
            leftClicked(index, p);
        // Cleared after each left release, so a stale press cannot pair with a later release.
        m_leftPress = QPersistentModelIndex();
    }
}

QRect GridView::seenBoxRect(int viewRow) const
{
    // Builds the same style option the view uses for the Seen cell, so the click test hits the
    // check box where the style actually draws it.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    const QModelIndex index = m_model.index(viewRow, ColSeen);
    opt.rect = visualRect(index);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    opt.text = index.data(Qt::DisplayRole).toString();
    if (!opt.text.isEmpty())
        opt.features |= QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

void GridView::leftClicked(const QModelIndex &index, const QPoint &p)
{
    // Converts the clicked view row to a 1-based table row.
    const int row = m_model.tableRow(index.row());
    if (row < 1 || m_model.table().movieCount() == 0)
        return;
    if (index.column() == ColMyRating) {
        // d = the pointer's distance from the cell's left edge; the bands are those of the
        // stars the cell draws.
        const int rating = GridDisplay::clickedRating(p.x() - visualRect(index).left());
        // A rating of 0 means the pointer was beside the stars, and the click is ignored.
        if (rating == 0)
            return;
        PersonalColumns::setMyRating(m_model.list(), row, rating);
        emit ratingSet(row, rating);
        viewport()->update();
    } else if (index.column() == ColSeen && seenBoxRect(index.row()).contains(p)) {
        // The new state is the opposite of what the cell currently shows.
        const bool ticked = !GridDisplay::seenChecked(m_model.table().cell(ColSeen, row));
        PersonalColumns::setSeen(m_model.list(), row, PersonalColumns::seenBoxText(ticked));
        emit seenBoxToggled(row, ticked);
        viewport()->update();
    }
}

void GridView::cancelLongPress()
{
    m_longPress.stop();
    // Setting m_pressRow to 0 also makes a late timeout do nothing, because no row equals 0.
    m_pressRow = 0;
}

void GridView::longPressFired()
{
    // Uses the latest pointer position rather than the press point, and fires only if that is
    // still the pressed row.
    const QPoint at = m_pointer;
    const int row = movieRowAt(at);
    if (row == 0 || row != m_pressRow)
        return;
    // The row under the menu is marked and the drag ends; the menu opens 10 px right of and below
    // the pointer.
    setMarked(row, true);
    m_dragging = false;
    emit contextMenuRequested(viewport()->mapToGlobal(at + QPoint(10, 10)));
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Insert) {
        // One toggle per press, however long the key is held.
        if (!event->isAutoRepeat() && !m_insertHeld)
            toggleMark(currentTableRow());
        // Cleared only by a non-repeated release in keyReleaseEvent.
        m_insertHeld = true;
        return;
    }
    // Ctrl alone with A marks every shown row; with Q it unmarks them.
    if (event->modifiers() == Qt::ControlModifier && (key == Qt::Key_A || key == Qt::Key_Q)) {
        markAllShown(key == Qt::Key_A);
        return;
    }
    // There is no return here, so the arrow key also reaches the base class and moves the current
    // row.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_dragging && m_hoverRow > 0) {
        // During a right drag the arrow keys carry the drag to the neighbouring row.
        const int v = m_model.viewRow(m_hoverRow) + (key == Qt::Key_Up ? -1 : 1);
        // Stops at the first and last shown rows.
        if (v >= 0 && v < m_model.shownCount())
            dragOnto(m_model.tableRow(v));
    }
    const QString text = event->text();
    // Printable keys (first character above space, not DEL, without Ctrl or Alt) go to the quick
    // search. Space therefore does not start a search.
    if (!text.isEmpty() && text.at(0).unicode() > 32 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && text.at(0) != QChar(127)) {
        emit quickSearch(text);
        return;
    }
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        // Keeps the current column. qMax turns the -1 of a missing current index into column 0.
        if (m_model.shownCount() > 0)
            setCurrentIndex(m_model.index(key == Qt::Key_Home ? 0 : m_model.shownCount() - 1,
                                          qMax(0, currentIndex().column())));
        return;
    }
    QTableView::keyPressEvent(event);
}

void GridView::keyReleaseEvent(QKeyEvent *event)
{
    // Only the real release ends the hold, so auto-repeat cannot produce a second toggle.
    if (event->key() == Qt::Key_Insert && !event->isAutoRepeat())
        m_insertHeld = false;
    QTableView::keyReleaseEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key opens the menu at the pointer when the pointer is over a movie row.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The pointer's position is used, not the current row. A context menu from any other
        // reason is ignored.
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        if (movieRowAt(p) > 0)
            emit contextMenuRequested(QCursor::pos());
    }
    // Accepted in every case, so the event does not pass on to a parent widget.
    event->accept();
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    // Losing focus cancels a pending long press.
    cancelLongPress();
    QTableView::focusOutEvent(event);
}

void GridView::updateHoverColors()
{
    m_hoverColor = m_settings.hoverColor();
    // The marked-row hover colour is derived from the plain hover colour.
    m_markedHoverColor = GridDisplay::markedHoverColor(m_hoverColor);
    viewport()->update();
}

int GridView::currentTableRow() const
{
    const QModelIndex i = currentIndex();
    // 0 when there is no current index or no movie.
    return i.isValid() && m_model.table().movieCount() > 0 ? m_model.tableRow(i.row()) : 0;
}

int GridView::visibleRowCount() const
{
    const int h = verticalHeader()->defaultSectionSize();
    // Counts whole rows only; a 200 px viewport with 20 px rows gives 10.
    return h > 0 ? viewport()->height() / h : 0;
}

void GridView::centreCurrentRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The row and the count are passed one higher than the 0-based view values. A positive result
    // is a 1-based top row, and the scroll bar takes it 0-based, hence the -1.
    const int top = MovieDetails::centredTopRow(current.row() + 1, m_model.shownCount() + 1,
                                                visibleRowCount());
    if (top > 0)
        verticalScrollBar()->setValue(top - 1);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const QModelIndex i = indexAt(p);
    m_pointer = p;
    // Off the cells the hover row is 0 and the hover column -1.
    m_hoverRow = i.isValid() && m_model.table().movieCount() > 0 ? m_model.tableRow(i.row()) : 0;
    m_hoverColumn = i.isValid() ? i.column() : -1;
    if (event->buttons() & Qt::RightButton) {
        dragOnto(m_hoverRow);
        // The long press is cancelled when the pointer leaves the pressed row or moves more than
        // 10 px along either axis.
        if (m_longPress.isActive()
            && (m_hoverRow != m_pressRow || qAbs(p.x() - m_pressPoint.x()) > 10
                || qAbs(p.y() - m_pressPoint.y()) > 10))
            cancelLongPress();
    }
    // A repaint is needed only when the delegate draws something that follows the pointer: star
    // previews or the hover row.
    if (m_settings.myRating || m_settings.highlightOnHover)
        m_repaint.start();
    emit hoverMoved(m_hoverRow, m_hoverColumn);
    // Drives the hover jump on each move.
    hoverMovedTo(m_hoverRow);
    QTableView::mouseMoveEvent(event);
}

void GridView::leaveEvent(QEvent *event)
{
    // Clearing the hover state and repainting at once leaves no row highlighted after the pointer
    // goes.
    m_hoverRow = 0;
    m_hoverColumn = -1;
    m_pointer = QPoint();
    viewport()->update();
    QTableView::leaveEvent(event);
}

// QTableView's versions of currentChanged and selectionChanged only add a notice to assistive
// technology, numbering the cells with the hidden columns; the grid's accessible table numbers
// only the shown ones, so the notices go through GridAccessibility instead.
void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Skips QTableView's own version, as the comment above explains. The new current row is
    // reported to the window whether or not the grid has focus.
    QAbstractItemView::currentChanged(current, previous);
    // Only a focused grid moves the screen reader's focus (not a filter typed elsewhere).
    if (hasFocus())
        GridAccessibility::notify(this, current, QAccessible::Focus);
    emit currentTableRowChanged(currentTableRow());
}

void GridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // The notices are skipped entirely while no assistive technology is active.
    if (!QAccessible::isActive())
        return;
    GridAccessibility::notify(this, selected.indexes().value(0), QAccessible::SelectionAdd);
    GridAccessibility::notify(this, deselected.indexes().value(0), QAccessible::SelectionRemove);
}

void GridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Arriving in the grid, the screen reader reads the current cell.
    GridAccessibility::notify(this, currentIndex(), QAccessible::Focus);
}

// The two star pixmaps are made once per delegate.
GridDelegate::GridDelegate(GridView *view)
    : QStyledItemDelegate(view), m_view(view),
      m_star(QPixmap::fromImage(GridDisplay::starImage(false))),
      m_previewStar(QPixmap::fromImage(GridDisplay::starImage(true)))
{
}

GridDelegate::Stars GridDelegate::starsFor(const QModelIndex &index, const QRect &cell) const
{
    const MovieTable &t = m_view->movies().table();
    const int row = m_view->movies().tableRow(index.row());
    // The stored rating text is read from the table row, not from the model index.
    const QString &text = t.cell(ColMyRating, row);
    const int value = GridDisplay::ratingStars(text);
    const QPoint p = m_view->pointer();
    const int hoverRow = m_view->hoverRow();
    // The pointer counts as inside the cell with 2 px of slack at the left and top edges, and only
    // while it is over a movie row.
    const bool inCell = hoverRow > 0 && p.x() > cell.left() - 2 && p.x() <= cell.right()
                        && p.y() > cell.top() - 2 && p.y() <= cell.bottom();
    // The preview shows in every marked row at once while the pointer is over a marked row's
    // rating.
    const bool inMarking = t.markedCount() > 0 && hoverRow > 0 && t.isMarked(hoverRow)
                           && t.isMarked(row) && m_view->hoverColumn() == ColMyRating;
    if (inCell || inMarking) {
        // The preview is drawn in the preview star only when it differs from the stored rating. A
        // count of 0, with the pointer beside the stars, shows the stored value.
        const int n = GridDisplay::previewStars(p.x() - cell.left());
        if (n > 0)
            return {n, value != n};
    }
    return {value, false};
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const MovieTable &t = m_view->movies().table();
    const int row = m_view->movies().tableRow(index.row());
    const int col = index.column();
    QStyleOptionViewItem opt = option;
    // QStyledItemDelegate::paint would run initStyleOption again and undo the changes to
    // background, palette and text made below.
    initStyleOption(&opt, index);
    // initStyleOption has run: draw the adjusted option directly, as the base class would.
    auto draw = [&] {
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    };
    // With no movies the cells are drawn plainly, without marks or hover.
    if (t.movieCount() == 0) {
        draw();
        return;
    }
    const bool marked = t.isMarked(row);
    // With row selection, the selected state marks the current row.
    const bool current = opt.state & QStyle::State_Selected;
    const Settings &s = m_view->settings();

    // Background: the hover colour over the whole hovered row, else the mark colour.
    if (s.highlightOnHover && row == m_view->hoverRow()) {
        // Removing the selected state makes the style paint this brush instead of the highlight.
        opt.backgroundBrush = marked ? m_view->markedHoverColor() : m_view->hoverColor();
        opt.state &= ~QStyle::State_Selected;
    } else if (marked && col <= ColCustom3) {
        // The mark colour covers only columns numbered up to ColCustom3.
        opt.backgroundBrush = GridDisplay::markColor();
        opt.state &= ~QStyle::State_Selected;
    }
    // The current row's text is red on a marked row; dates are always black.
    QColor textColor = current && marked ? QColor(Qt::red)
                                          : opt.palette.color(current && (opt.state & QStyle::State_Selected)
                                                                  ? QPalette::HighlightedText
                                                                  : QPalette::Text);
    if (col == ColSeen || col == ColAdded)
        textColor = Qt::black;
    // Both roles get the colour, so it holds whether or not the selected state is still set.
    opt.palette.setColor(QPalette::Text, textColor);
    opt.palette.setColor(QPalette::HighlightedText, textColor);

    if (col == ColRating || col == ColMyRating) {
        // The text is cleared so the style draws only the background, and the bar or stars are
        // painted over it.
        opt.text.clear();
        draw();
        const QRect r = opt.rect;
        if (col == ColRating) {
            const QString &text = t.cell(ColRating, row);
            if (text.isEmpty())
                return;
            // Missing or unreadable values count as 0, and the value is clamped to 0..100.
            const int value = int(std::clamp<qint64>(text::readInteger(text).value_or(0), 0, 100));
            const QRect bar = r.adjusted(2, 3, -3, -3);
            painter->save();
            painter->setPen(QColor(150, 150, 150));
            painter->setBrush(Qt::white);
            painter->drawRect(bar);
            // The fill is proportional to the value. A 60 px wide bar at 50 fills 59 * 50 / 100 =
            // 29 px.
            painter->fillRect(QRect(bar.left() + 1, bar.top() + 1, (bar.width() - 1) * value / 100,
                                    bar.height() - 1),
                              QColor(64, 160, 64));
            painter->restore();
            return;
        }
        const Stars stars = starsFor(index, r);
        const QPixmap &pm = stars.preview ? m_previewStar : m_star;
        // The stars are centred vertically and placed 10 px apart, starting 2 px in.
        const int y = r.top() + (r.height() - pm.height()) / 2;
        for (int i = 0; i < stars.count; ++i)
            painter->drawPixmap(r.left() + 2 + i * 10, y, pm);
        return;
    }
    draw();
}

void GridView::restartHoverJump()
{
    // The hover-jump setting, cast to int, indexes this table, so it must lie in 0..3. A period of
    // 0 turns the periodic check off.
    static const int periods[] = {0, 250, 500, 1000};
    const int period = periods[int(m_settings.goToHoverRow)];
    m_hoverJump.stop();
    if (period == 0) {
        m_hoverTick.stop();
        return;
    }
    // start(period) restarts a tick that is already running.
    m_hoverTick.start(period);
}

void GridView::hoverMovedTo(int row)
{
    if (m_settings.goToHoverRow == HoverJump::Off)
        return;
    // A move cancels a scheduled jump; the periodic check starts again when the pointer rests on
    // another row than at the last jump.
    m_hoverJump.stop();
    // The hovered row's distance from the top visible row, in view rows.
    const int offset = m_model.viewRow(row) - rowAt(0);
    // The check restarts only after a jump has stopped it, over a movie row, and at another screen
    // offset than the last jump. A jump that scrolls the grid under a resting pointer therefore
    // does not set off another one.
    if (!m_hoverTick.isActive() && row > 0 && offset != m_lastJumpOffset)
        restartHoverJump();
}

void GridView::jumpToHoverRow()
{
    // Each jump stops the periodic check; hoverMovedTo restarts it.
    m_hoverTick.stop();
    const int row = m_hoverRow;
    // A disabled grid (no movie, or the window waiting for another one) stays where it is.
    if (!isEnabled() || row == 0 || row == currentTableRow())
        return;
    const int v = m_model.viewRow(row);
    if (v < 0)
        return;
    // Records the screen offset so hoverMovedTo can tell a resting pointer from one that has moved
    // on.
    m_lastJumpOffset = v - rowAt(0);
    // The row becomes current on column 0, and the grid takes focus.
    setCurrentIndex(m_model.index(v, 0));
    setFocus();
}
