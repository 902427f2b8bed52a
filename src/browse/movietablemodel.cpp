#include "movietablemodel.h"

#include "griddisplay.h"

#include <QBrush>

MovieTableModel::MovieTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void MovieTableModel::reset(const std::function<void(MovieTable &)> &change)
{
    beginResetModel();
    change(m_table);
    endResetModel();
}

void MovieTableModel::editRow(int row, const std::function<void(MovieTable &)> &change)
{
    change(m_table);
    emit dataChanged(index(row - 1, 0), index(row - 1, ColumnCount - 1));
}

void MovieTableModel::setCell(int col, int row, const QString &text)
{
    m_table.setCell(col, row, text);
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col));
}

void MovieTableModel::setHeaders(bool seenWithDate, const QStringList &customNames)
{
    m_table.setHeaders(seenWithDate, customNames);
    if (m_seenWithDate != seenWithDate) {
        m_seenWithDate = seenWithDate;
        emit dataChanged(index(0, ColSeen), index(rowCount() - 1, ColSeen));
    }
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// The grid shows rows 1..N of the table; an empty list still shows its one empty row.
int MovieTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount() - 1;
}

int MovieTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MovieTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int col = index.column();
    // The one empty row of an empty list shows nothing at all.
    if (m_table.movieCount() == 0 && role != RawTextRole)
        return {};
    const QString &text = m_table.cell(col, row);
    switch (role) {
    case Qt::DisplayRole:
        return GridDisplay::displayText(col, text, m_seenWithDate);
    case RawTextRole:
        return text;
    case Qt::ToolTipRole: {
        const QString h = GridDisplay::hint(col, false, text, m_seenWithDate);
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    case Qt::CheckStateRole:
        if (col == ColSeen)
            return GridDisplay::seenChecked(text) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (col <= ColCustom3 && m_table.isMarked(row))
            return QBrush(GridDisplay::markColor());
        return {};
    default:
        return {};
    }
}

QVariant MovieTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        const QString h = GridDisplay::hint(section, true, QString(), m_seenWithDate);
        return h.isEmpty() ? QVariant() : QVariant(h);
    }
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? m_table.cell(section, 0) : QVariant();
    return section + 1;
}
