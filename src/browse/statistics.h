#pragma once

#include "browse/filterengine.h"
#include "model/movietable.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// The statistics of the movies the grid shows: counts, sums and the frequency tables of
// genres, countries, directors and actors. Plain functions over the shown rows; the window only
// shows their results.
namespace Statistics {

// One row of a frequency table.
struct NameCount
{
    QString name;
    int count = 0;
    bool operator==(const NameCount &o) const { return name == o.name && count == o.count; }
};
using Table = QVector<NameCount>;

// Counting a table: names in the order of their first appearance.
class Frequencies
{
public:
    void add(const QString &name);
    // Adds the names of a country or director cell: split at each comma, a blank after a comma
    // dropped; an empty text (and an empty name) adds nothing.
    void addCell(const QString &cell);
    const Table &table() const { return m_table; }
    Table take() { return std::move(m_table); }

private:
    Table m_table;
    QHash<QString, int> m_index;  // name -> position in m_table
};

struct Result
{
    int shown = 0;      // R
    int series = 0;
    int hdMovies = 0;
    int hdSeries = 0;
    qint64 files = 0;
    qint64 hdFiles = 0;
    qint64 yearSum = 0, yearCount = 0;
    qint64 lengthSum = 0, lengthCount = 0;        // column 15
    qint64 altLengthSum = 0, altLengthCount = 0;  // column 16
    qint64 ratingSum = 0, ratingCount = 0;
    qint64 myRatingSum = 0, myRatingCount = 0;
    int seen = 0;
    Table genres;     // the 26 genres in the genre window's order, count 0 included
    Table countries;  // by count descending, names ascending among equal counts
    Table directors;  // the same

    int movies() const { return shown - series; }
    int genresPresent() const;
};

// Everything but the actors over the shown rows (table rows, 1-based).
Result compute(const MovieTable &table, const QVector<int> &shownRows);

// The summary lines in their order. The HD and series boxes of the filter strip choose the
// lines; actorCount is appended to "Number of actors: " once counted.
QStringList summaryLines(const Result &result, TriState hdBox, TriState seriesBox,
                         std::optional<int> actorCount);

// Rounding to the nearest integer with halves to the even neighbour (7.5 -> 8, 6.5 -> 6).
qint64 roundHalfEven(qint64 numerator, qint64 denominator);

// The cast cells of the shown rows, as the actor count reads them.
QStringList castCells(const MovieTable &table, const QVector<int> &shownRows);
// The actor table: each cast cell split at "|", an item's name being the text before its first
// " ("; names compared exactly, in order of first appearance.
Table countActors(const QStringList &castCells);

// Sorting a table. Names compare as locale text ignoring case.
void sortByCount(Table &table, bool descending);  // names ascending among equal counts
void sortByName(Table &table, bool descending);
// Whether name contains the filter text, ignoring case (an empty filter shows everything).
bool nameShown(const QString &name, const QString &filter);

} // namespace Statistics
