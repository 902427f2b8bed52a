#pragma once

#include <QAbstractTableModel>

class AddBatch;

// The add window's grid over a batch: "File" (the row's file title) and "Found movie" (the title
// of its chosen movie). Their background is the row's colour (white in series mode); the hint
// over "File" is the row's item key, over "Found movie" the title.
class FoundRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column : int { FileColumn = 0, MovieColumn = 1, ColumnCount = 2 };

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
