#pragma once

#include "model/movietable.h"

#include <QAbstractTableModel>

#include <functional>

// The list as the grid sees it: owns the MovieTable and shows its 25 columns. Every change to
// the table goes through editRow(), setCell() or reset() so that views stay in step.
// The filter is a list of the table rows shown; view row i shows table row tableRow(i).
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

    // Shows only these table rows (ascending); the filter is on.
    void setShownRows(QVector<int> rows);
    // Shows every movie row; the filter is off.
    void clearFilter();
    bool isFiltered() const { return m_filtered; }
    const QVector<int> &shownRows() const { return m_shown; }
    // Table row (1-based) of a view row, and the view row of a table row (-1 when hidden).
    int tableRow(int viewRow) const { return m_filtered ? m_shown.value(viewRow, 0) : viewRow + 1; }
    int viewRow(int tableRow) const;
    // Number of movie rows shown.
    int shownCount() const { return m_filtered ? int(m_shown.size()) : m_table.movieCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    MovieTable m_table;
    bool m_seenWithDate = false;
    bool m_filtered = false;
    QVector<int> m_shown;
};
