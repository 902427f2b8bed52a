#include "foundrowsmodel.h"

#include "retrieval/addbatch.h"
#include "model/fileitem.h"

#include <QBrush>

FoundRowsModel::FoundRowsModel(AddBatch &batch, QObject *parent)
    : QAbstractTableModel(parent), m_batch(batch), m_rows(batch.count())
{
    connect(&m_batch, &AddBatch::rowsChanged, this, &FoundRowsModel::batchChanged);
}

void FoundRowsModel::batchChanged()
{
    // The batch changes in place; a different number of rows is a new set of rows for the view.
    if (m_batch.count() != m_rows) {
        beginResetModel();
        m_rows = m_batch.count();
        endResetModel();
    } else if (m_rows > 0) {
        emit dataChanged(index(0, 0), index(m_rows - 1, FoundColumnCount - 1));
    }
}

int FoundRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FoundRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FoundColumnCount;
}

QVariant FoundRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_batch.count())
        return {};
    const int row = index.row() + 1;
    const int col = index.column();
    const FoundRows &rows = m_batch.rows();
    switch (role) {
    case Qt::DisplayRole:
        return rows.cell(col, row);
    case Qt::ToolTipRole: {
        const QString hint = col == FoundFile
                                 ? FileItem::itemKey(FileItem::parse(rows.cell(FoundItem, row)).path)
                                 : rows.cell(col, row);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::BackgroundRole:
        if (col > FoundMovie)
            return {};
        return QBrush(rows.seriesMode ? QColor(Qt::white) : rows.cellColour(row));
    case Qt::ForegroundRole:
        return QBrush(QColor(Qt::black));
    default:
        return {};
    }
}

QVariant FoundRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == FoundFile)
        return QStringLiteral("File");
    if (section == FoundMovie)
        return QStringLiteral("Found movie");
    return {};
}
