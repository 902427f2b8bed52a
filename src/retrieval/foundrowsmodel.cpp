/*
 * Presents the rows of an AddBatch as a two-column table for a Qt view, reading each value from
 * the batch when asked instead of keeping copies. The model stores only the row count it last
 * reported. When the batch signals a change, a different count resets the model and the same count
 * repaints every cell. data turns the view's 0-based row into the batch's 1-based row and picks
 * text, hint or colour by role.
 */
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
        emit dataChanged(index(0, 0), index(m_rows - 1, ColumnCount - 1));
    }
}

int FoundRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FoundRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoundRowsModel::data(const QModelIndex &index, int role) const
{
    // The bound is the batch's live count, not m_rows, so a view that asks before batchChanged has
    // run gets an empty value instead of a row that no longer exists.
    if (!index.isValid() || index.row() >= m_batch.count())
        return {};
    const FoundRows &rows = m_batch.rows();
    // Batch rows are numbered from 1, so view row 0 is batch row 1.
    const FoundRow &row = rows.row(index.row() + 1);
    const bool file = index.column() == FileColumn;
    switch (role) {
    case Qt::DisplayRole:
        return file ? row.fileTitle : row.movie;
    case Qt::ToolTipRole: {
        const QString hint = file ? FileItem::itemKey(FileItem::parse(row.fileItem).path) : row.movie;
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    case Qt::BackgroundRole:
        return QBrush(rows.seriesMode ? QColor(Qt::white) : row.cellColour);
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
    if (section == FileColumn)
        return QStringLiteral("File");
    if (section == MovieColumn)
        return QStringLiteral("Found movie");
    return {};
}
