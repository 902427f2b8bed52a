#pragma once

#include "model/movietable.h"

#include <QAbstractTableModel>

#include <functional>

// The list as the grid sees it: owns the MovieTable and shows its 25 columns. Every change to
// the table goes through edit() or reset() so that views stay in step.
class MovieTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MovieTableModel(QObject *parent = nullptr);

    const MovieTable &table() const { return m_table; }

    // Replaces or restructures the table as a whole (load, clear, sort, removal).
    void reset(const std::function<void(MovieTable &)> &change);
    // Changes cells of one row.
    void editRow(int row, const std::function<void(MovieTable &)> &change);
    void setCell(int col, int row, const QString &text);
    // Rewrites the header texts (columns 0 to 13); seenWithDate also picks how column 9 shows.
    void setHeaders(bool seenWithDate, const QStringList &customNames);

    // The stored text of a cell, whatever the display shows.
    static constexpr int RawTextRole = Qt::UserRole;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    MovieTable m_table;
    bool m_seenWithDate = false;
};
