#pragma once

#include <QAbstractTableModel>

class AddBatch;

// The add window's grid over a batch: 19 columns, of which the window shows "File" and "Found
// movie". Their background is the row's colour (white in series mode); the hint over "File" is
// the row's item key, elsewhere the cell text.
class FoundRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit FoundRowsModel(AddBatch &batch, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void batchChanged();

    AddBatch &m_batch;
    int m_rows = 0;
};
