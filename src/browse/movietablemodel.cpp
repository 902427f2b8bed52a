/*
 * Serves the movie list's table to a Qt item view. View rows map to table rows either directly or
 * through an ascending filter list, and each cell's text goes through GridDisplay for its display
 * text, hint, check state, accessible texts and mark colour. The constructor connects the list's
 * change signals to model resets and change notices. It translates table rows to view rows and
 * drops the notices for hidden rows. Table row 0 holds the column headers and is never a view row.
 */
#include "movietablemodel.h"

#include "griddisplay.h"

#include <QBrush>

#include <algorithm>

MovieTableModel::MovieTableModel(MovieList &list, QObject *parent)
    : QAbstractTableModel(parent), m_list(list)
{
    // The list's reset is bracketed: the model reset begins here and ends in the wasReset handler
    // below, so views drop their indexes in between.
    connect(&list, &MovieList::aboutToReset, this, &MovieTableModel::beginResetModel);
    connect(&list, &MovieList::wasReset, this, [this] {
        // Rows may have moved or gone: the filter must be computed again by whoever turns it on.
        m_filtered = false;
        m_shown.clear();
        endResetModel();
    });
    connect(&list, &MovieList::rowEdited, this, [this](int row) {
        // A row hidden by the filter (view row -1) shows no change, so no notice is sent.
        const int v = viewRow(row);
        if (v >= 0)
            emit dataChanged(index(v, 0), index(v, ColumnCount - 1));
    });
    connect(&list, &MovieList::cellSet, this, [this](int col, int row) {
        // Table row 0 holds the header texts, so a change there is a header change.
        if (row == 0) {
            emit headerDataChanged(Qt::Horizontal, col, col);
            return;
        }
        const int v = viewRow(row);
        if (v >= 0)
            emit dataChanged(index(v, col), index(v, col));
    });
    connect(&list, &MovieList::headersChanged, this, [this](bool seenWithDateChanged) {
        // How the seen column displays depends on seenWithDate, so the whole column is repainted.
        if (seenWithDateChanged)
            emit dataChanged(index(0, ColSeen), index(rowCount() - 1, ColSeen));
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    });
}

void MovieTableModel::setShownRows(QVector<int> rows)
{
    beginResetModel();
    // rows must be ascending, because viewRow finds a table row in them with a binary search.
    m_shown = std::move(rows);
    m_filtered = true;
    endResetModel();
}

void MovieTableModel::clearFilter()
{
    // Without a filter there is nothing to undo, and the model is not reset.
    if (!m_filtered)
        return;
    beginResetModel();
    m_filtered = false;
    m_shown.clear();
    endResetModel();
}

int MovieTableModel::viewRow(int tableRow) const
{
    // Rows outside 1..movieCount give -1. Unfiltered, table row 1 is view row 0.
    if (tableRow < 1 || tableRow > table().movieCount())
        return -1;
    if (!m_filtered)
        return tableRow - 1;
    const auto it = std::lower_bound(m_shown.cbegin(), m_shown.cend(), tableRow);
    return it != m_shown.cend() && *it == tableRow ? int(it - m_shown.cbegin()) : -1;
}


// The grid shows rows 1..N of the table, or those the filter lets through; an empty list still
// shows its one empty row.
int MovieTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_filtered ? int(m_shown.size()) : table().rowCount() - 1;
}

int MovieTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MovieTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = tableRow(index.row());
    const int col = index.column();
    // The one empty row of an empty list shows nothing at all.
    if (table().movieCount() == 0 && role != RawTextRole)
        return {};
    const QString &text = table().cell(col, row);
    switch (role) {
    case Qt::DisplayRole:
        return GridDisplay::displayText(col, text, m_list.seenWithDate());
    case RawTextRole:
        return text;
    case Qt::AccessibleTextRole: {
        const QString spoken = GridDisplay::accessibleText(col, text);
        return spoken.isEmpty() ? QVariant() : QVariant(spoken);
    }
    case Qt::AccessibleDescriptionRole:
        return table().isMarked(row) ? QVariant(GridDisplay::markedDescription()) : QVariant();
    case Qt::ToolTipRole: {
        const QString h = GridDisplay::hint(col, false, text, m_list.seenWithDate());
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    case Qt::CheckStateRole:
        // Only the seen column has a check box; the other columns give no check state at all.
        if (col == ColSeen)
            return GridDisplay::seenChecked(text) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        // Only columns up to the last custom column take the mark colour.
        if (col <= ColCustom3 && table().isMarked(row))
            return QBrush(GridDisplay::markColor());
        return {};
    default:
        return {};
    }
}

QVariant MovieTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        const QString h = GridDisplay::hint(section, true, QString(), m_list.seenWithDate());
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole) {
        const QString spoken = GridDisplay::accessibleHeader(section, m_list.seenWithDate());
        return spoken.isEmpty() ? QVariant() : QVariant(spoken);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? table().cell(section, 0) : QVariant();
    // Vertical headers number the view rows from 1.
    return section + 1;
}
