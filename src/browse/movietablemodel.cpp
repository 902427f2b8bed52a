#include "movietablemodel.h"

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
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_table.cell(index.column(), index.row() + 1);
}

QVariant MovieTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ColumnCount ? m_table.cell(section, 0) : QVariant();
    return section + 1;
}
