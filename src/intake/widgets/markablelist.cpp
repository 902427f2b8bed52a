/*
 * Keeps each row's mark, unmarked colour and selection text colour as data roles on the row's
 * first-column item, so per-row state lives in the model and goes away with the row. paintRow
 * turns that state into every cell's background. MarkingDelegate reads it back at paint time to
 * pick the selected row's text and highlight colours. The mouse and key handlers only call
 * setMarked, which repaints the row and emits marksChanged.
 */
#include "markablelist.h"

#include "intake/titlematching.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// These roles are set only on column 0; cells in other columns reach them through that item.
constexpr int MarkedRole = Qt::UserRole + 1;
constexpr int BaseColourRole = Qt::UserRole + 2;
constexpr int SelectionTextRole = Qt::UserRole + 3;

} // namespace

void MarkingDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Roles are read from the row's first cell, so every column of a row uses the same colours.
    const QModelIndex first = index.siblingAtColumn(0);
    QColor text(Qt::black);
    // Precedence is mark red, then the row's own selection colour, then this cell's foreground,
    // then black.
    if (first.data(MarkedRole).toBool())
        text = QColor(Qt::red);
    else if (const QVariant own = first.data(SelectionTextRole); own.isValid())
        text = own.value<QColor>();
    else if (const QVariant fg = index.data(Qt::ForegroundRole); fg.canConvert<QBrush>())
        text = fg.value<QBrush>().color();
    // A painted row's highlight is its background darkened: white becomes 255 / 1.15 ≈ 222 per
    // channel, a light grey. A row that was never painted keeps the palette's highlight.
    option->palette.setColor(QPalette::HighlightedText, text);
    // The row's colour shows under the selection too.
    option->palette.setColor(QPalette::Highlight, option->backgroundBrush.style() != Qt::NoBrush
                                                      ? option->backgroundBrush.color().darker(115)
                                                      : option->palette.color(QPalette::Highlight));
}

MarkableList::MarkableList(int columns, QWidget *parent) : QTableWidget(0, columns, parent)
{
    setItemDelegate(new MarkingDelegate(this));
    // Whole rows are selected one at a time, and cells stay read-only unless a window sets its own
    // edit triggers. The context menu is off because the right button marks rows.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setWordWrap(false);
}

bool MarkableList::isMarked(int row) const
{
    const QTableWidgetItem *i = item(row, 0);
    return i && i->data(MarkedRole).toBool();
}

void MarkableList::setMarked(int row, bool marked)
{
    QTableWidgetItem *i = item(row, 0);
    // A missing row or an unchanged state returns early, so marksChanged fires only on a real
    // change.
    if (!i || i->data(MarkedRole).toBool() == marked)
        return;
    i->setData(MarkedRole, marked);
    paintRow(row);
    emit marksChanged();
}

void MarkableList::toggleMark(int row)
{
    setMarked(row, !isMarked(row));
}

void MarkableList::setAllMarked(bool marked)
{
    // Emits marksChanged once per row that changes, not once per call.
    for (int r = 0; r < rowCount(); ++r)
        setMarked(r, marked);
}

int MarkableList::markedCount() const
{
    int n = 0;
    for (int r = 0; r < rowCount(); ++r)
        n += isMarked(r) ? 1 : 0;
    return n;
}

QVector<int> MarkableList::rowsToActOn() const
{
    QVector<int> rows;
    for (int r = 0; r < rowCount(); ++r)
        if (isMarked(r))
            rows.append(r);
    // When nothing is marked, a valid current row is the only entry, so the result stays ascending
    // either way.
    if (rows.isEmpty() && currentRow() >= 0 && currentRow() < rowCount())
        rows.append(currentRow());
    return rows;
}

int MarkableList::appendRow(const QStringList &texts, const QString &hint)
{
    const int row = rowCount();
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c) {
        // texts.value(c) gives an empty string past the list's end. Items are not editable, so a
        // window that edits cells must add that flag itself.
        auto *i = new QTableWidgetItem(texts.value(c));
        i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (c == 0 && !hint.isEmpty())
            i->setToolTip(hint);
        setItem(row, c, i);
    }
    return row;
}

void MarkableList::setRowColour(int row, const QColor &colour)
{
    if (QTableWidgetItem *i = item(row, 0)) {
        i->setData(BaseColourRole, colour);
        paintRow(row);
    }
}

void MarkableList::setSelectionTextColour(int row, const QColor &colour)
{
    if (QTableWidgetItem *i = item(row, 0))
        i->setData(SelectionTextRole, colour);
}

void MarkableList::paintRow(int row)
{
    const QTableWidgetItem *first = item(row, 0);
    if (!first)
        return;
    const QVariant base = first->data(BaseColourRole);
    // The mark colour overrides any base colour, and the base colour returns when the mark is
    // removed. A row with no base colour is painted white.
    const QColor colour = isMarked(row) ? TitleMatching::MarkColour
                                        : base.isValid() ? base.value<QColor>() : QColor(Qt::white);
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem *i = item(row, c))
            i->setBackground(colour);
}

void MarkableList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton) {
        QTableWidget::mousePressEvent(event);
        return;
    }
    // Right presses never reach QTableWidget, so they neither select a row nor move the current
    // row. A press below the last row does nothing.
    const int row = rowAt(event->position().toPoint().y());
    if (row < 0)
        return;
    toggleMark(row);
    m_rightDragging = true;
    // The drag state is the clicked row's new state: after marking the first row, every row the
    // pointer then crosses gets marked.
    m_dragState = isMarked(row);
    m_lastDragRow = row;
}

void MarkableList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_rightDragging && (event->buttons() & Qt::RightButton)) {
        const int row = rowAt(event->position().toPoint().y());
        // m_lastDragRow skips repeated move events within the same row.
        if (row >= 0 && row != m_lastDragRow) {
            setMarked(row, m_dragState);
            m_lastDragRow = row;
        }
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void MarkableList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_rightDragging = false;
        return;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void MarkableList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        // Auto-repeat events are ignored, so holding Insert toggles only once. A plain Insert is
        // consumed even when there is no current row.
        if (!event->isAutoRepeat() && currentRow() >= 0)
            toggleMark(currentRow());
        return;
    }
    // Only Ctrl alone counts, and Ctrl+A here replaces the table's own select-all.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_A || event->key() == Qt::Key_Q)) {
        setAllMarked(event->key() == Qt::Key_A);
        return;
    }
    QTableWidget::keyPressEvent(event);
}
