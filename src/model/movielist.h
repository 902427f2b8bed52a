#pragma once

#include "movietable.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The open list's table, with notices of its changes. Every change goes through reset(),
// editRow(), setCell() or setHeaders(), so that whatever shows the table (the grid's model)
// stays in step without the list knowing it.
class MovieList : public QObject
{
    Q_OBJECT
public:
    explicit MovieList(QObject *parent = nullptr) : QObject(parent) {}

    const MovieTable &table() const { return m_table; }

    // Replaces or restructures the table as a whole (load, clear, sort, removal).
    void reset(const std::function<void(MovieTable &)> &change);
    // Changes cells of one movie row (1-based).
    void editRow(int row, const std::function<void(MovieTable &)> &change);
    void setCell(int col, int row, const QString &text);
    // Rewrites the header texts (columns 0 to 13); seenWithDate also says how column 9 shows.
    void setHeaders(bool seenWithDate, const QStringList &customNames);
    bool seenWithDate() const { return m_seenWithDate; }

signals:
    void aboutToReset();
    void wasReset();
    // Cells of movie row row changed.
    void rowEdited(int row);
    // One cell changed; row 0 is the header row.
    void cellSet(int col, int row);
    // The header texts changed; seenWithDateChanged: how the seen column shows, too.
    void headersChanged(bool seenWithDateChanged);

private:
    MovieTable m_table;
    bool m_seenWithDate = false;
};
