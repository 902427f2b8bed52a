#pragma once

#include "model/movielist.h"

#include <QAbstractTableModel>

#include <functional>

// The list as the grid sees it: shows the 25 columns of the list's table and follows its
// change notices. The filter is a list of the table rows shown; view row i shows table row
// tableRow(i).
class MovieTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MovieTableModel(MovieList &list, QObject *parent = nullptr);

    const MovieTable &table() const { return m_list.table(); }
    MovieList &list() { return m_list; }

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
    int shownCount() const { return m_filtered ? int(m_shown.size()) : table().movieCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    MovieList &m_list;
    bool m_filtered = false;
    QVector<int> m_shown;
};
