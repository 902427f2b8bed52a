/*
 * Computes the statistics for the shown rows and formats them as text lines. compute walks the
 * shown rows once: it sums the number columns and counts genres by substring against
 * FilterLists::genres(). It also tallies countries and directors through Frequencies, which keeps
 * each name's count in order of first appearance until take(). summaryLines turns a Result into
 * lines with half-even averages, chosen by the HD and series tri-states. Actors are counted
 * separately from the cast cells by countActors, and sortByCount and sortByName reorder any name
 * table using precomputed collator keys.
 */
#include "statistics.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace Statistics {

// m_index maps each name to its position in m_table. A repeated name increments its entry and a
// new one is appended with count 1, so entries stay in order of first appearance.
void Frequencies::add(const QString &name)
{
    const auto it = m_index.constFind(name);
    if (it != m_index.constEnd()) {
        ++m_table[*it].count;
        return;
    }
    m_index.insert(name, int(m_table.size()));
    m_table.append({name, 1});
}

// Splits a comma-separated cell, skipping one space after each comma and any empty piece. For
// example, "USA, UK,,France" adds USA, UK and France.
void Frequencies::addCell(const QString &cell)
{
    if (cell.isEmpty())
        return;
    if (!cell.contains(u',')) {
        add(cell);  // shares the cell's text, no copy
        return;
    }
    qsizetype start = 0;
    while (true) {
        const qsizetype comma = cell.indexOf(u',', start);
        const qsizetype end = comma < 0 ? cell.size() : comma;
        if (end > start)
            add(cell.mid(start, end - start));
        if (comma < 0)
            break;
        start = comma + 1;
        if (start < cell.size() && cell.at(start) == u' ')
            ++start;
    }
}

int Result::genresPresent() const
{
    // Genres stay in the table even with zero counts; only those with at least one movie are
    // counted here.
    return int(std::count_if(genres.cbegin(), genres.cend(), [](const NameCount &g) { return g.count > 0; }));
}

namespace {

// Adds a number cell to its sum and count; an empty cell (and a damaged one) adds nothing.
void addNumber(const QString &cell, qint64 &sum, qint64 &count)
{
    if (cell.isEmpty())
        return;
    const std::optional<qint64> value = parseCellInteger(cell);
    if (!value)
        return;
    sum += *value;
    ++count;
}

} // namespace

Result compute(const MovieTable &table, const QVector<int> &shownRows)
{
    Result r;
    const QStringList &genreNames = FilterLists::genres();
    QVector<int> genreCounts(genreNames.size(), 0);
    // A list repeats few genre texts many times: each distinct text is searched once.
    QHash<QString, quint32> genreMasks;
    Frequencies countries, directors;
    r.shown = int(shownRows.size());
    for (int row : shownRows) {
        addNumber(table.cell(ColYear, row), r.yearSum, r.yearCount);
        addNumber(table.cell(ColMainLength, row), r.lengthSum, r.lengthCount);
        addNumber(table.cell(ColAltLength, row), r.altLengthSum, r.altLengthCount);
        addNumber(table.cell(ColRating, row), r.ratingSum, r.ratingCount);
        addNumber(table.cell(ColMyRating, row), r.myRatingSum, r.myRatingCount);
        const QString &genres = table.cell(ColGenre, row);
        if (!genres.isEmpty()) {
            auto mask = genreMasks.constFind(genres);
            if (mask == genreMasks.constEnd()) {
                // Bit g stands for genreNames[g], and the finished mask is cached under the whole
                // genre text.
                quint32 bits = 0;
                // A substring test: "Musical" counts for "Music" as well.
                for (qsizetype g = 0; g < genreNames.size(); ++g)
                    if (genres.contains(genreNames.at(g), Qt::CaseSensitive))
                        bits |= 1u << g;
                mask = genreMasks.insert(genres, bits);
            }
            for (qsizetype g = 0; g < genreNames.size(); ++g)
                if (*mask & (1u << g))
                    ++genreCounts[g];
        }
        countries.addCell(table.cell(ColCountry, row));
        directors.addCell(table.cell(ColDirector, row));
        const QString &seen = table.cell(ColSeen, row);
        // Any non-empty seen value other than "0" counts as seen.
        if (!seen.isEmpty() && seen != QLatin1String("0"))
            ++r.seen;
        // The files total grows by the number of '|' characters in the row's files cell.
        r.files += table.cell(ColFiles, row).count(u'|');
        const bool series = table.cell(ColSeries, row) == QLatin1String("1");
        // A missing or unparsable HD count reads as 0. A row with HD files adds one to HD series
        // or HD movies, and adds its count to the HD files.
        const qint64 hd = parseCellInteger(table.cell(ColHdCount, row)).value_or(0);
        if (hd > 0) {
            ++(series ? r.hdSeries : r.hdMovies);
            r.hdFiles += hd;
        }
        if (series)
            ++r.series;
    }
    r.genres.reserve(genreNames.size());
    for (qsizetype g = 0; g < genreNames.size(); ++g)
        r.genres.append({genreNames.at(g), genreCounts.at(g)});
    r.countries = countries.take();
    r.directors = directors.take();
    // Countries and directors are listed most frequent first, with ties by name ascending.
    sortByCount(r.countries, true);
    sortByCount(r.directors, true);
    return r;
}

// Rounds numerator/denominator to the nearest integer, with ties going to the even one; a zero
// denominator gives 0. For example, 5/2 gives 2, 7/2 gives 4 and -5/2 gives -2.
qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    if (denominator == 0)
        return 0;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // C++ division truncates toward zero; the step below turns it into floor division so that rem
    // lies in [0, denominator). For -5/2 it first gives q -2 and rem -1, then q -3 and rem 1, and
    // the odd tie then rounds up to -2.
    qint64 q = numerator / denominator;
    qint64 rem = numerator % denominator;
    if (rem < 0) {  // floor division
        --q;
        rem += denominator;
    }
    const qint64 twice = rem * 2;
    if (twice > denominator || (twice == denominator && q % 2 != 0))
        ++q;
    return q;
}

QStringList summaryLines(const Result &r, TriState hd, TriState series, std::optional<int> actorCount)
{
    QStringList lines;
    const auto n = [](qint64 v) { return QString::number(v); };
    const bool seriesNotTicked = series != TriState::Ticked;
    const bool seriesNotEmpty = series != TriState::Unticked;
    // Series Ticked shows only the series line, Unticked only the movie line, and Grey both. HD
    // Grey adds the HD and remainder counts to them.
    if (hd == TriState::Grey) {
        if (seriesNotTicked)
            lines << QStringLiteral("Number of movies: ") + n(r.movies()) + QStringLiteral(" (HD: ")
                         + n(r.hdMovies) + QStringLiteral(", remainder: ") + n(r.movies() - r.hdMovies)
                         + u')';
        if (seriesNotEmpty)
            lines << QStringLiteral("Number of series: ") + n(r.series) + QStringLiteral(" (HD: ")
                         + n(r.hdSeries) + QStringLiteral(", remainder: ") + n(r.series - r.hdSeries)
                         + u')';
    } else {
        if (seriesNotTicked)
            lines << QStringLiteral("Number of movies: ") + n(r.movies());
        if (seriesNotEmpty)
            lines << QStringLiteral("Number of series: ") + n(r.series);
    }
    // The files line carries the HD split unless the HD state is Unticked.
    if (hd != TriState::Unticked)
        lines << QStringLiteral("Number of files: ") + n(r.files) + QStringLiteral(" (HD: ") + n(r.hdFiles)
                     + QStringLiteral(", remainder: ") + n(r.files - r.hdFiles) + u')';
    else
        lines << QStringLiteral("Number of files: ") + n(r.files);
    lines << QStringLiteral("Number of genres: ") + n(r.genresPresent());
    lines << QStringLiteral("Number of countries: ") + n(r.countries.size());
    lines << QStringLiteral("Number of directors: ") + n(r.directors.size());
    // Without an actor count the line is still added, with nothing after the label.
    lines << QStringLiteral("Number of actors: ") + (actorCount ? n(*actorCount) : QString());
    if (r.yearCount > 0)
        lines << QStringLiteral("Average year: ") + n(roundHalfEven(r.yearSum, r.yearCount));
    lines << QStringLiteral("Average length: ") + n(r.lengthSum) + QStringLiteral(" (") + n(r.altLengthSum)
                 + QStringLiteral(") minutes");
    if (r.lengthCount > 0)
        lines << QStringLiteral("Average length: ") + n(roundHalfEven(r.lengthSum, r.lengthCount))
                     + QStringLiteral(" (") + n(roundHalfEven(r.altLengthSum, r.altLengthCount))
                     + QStringLiteral(") minutes");
    if (r.ratingCount > 0)
        lines << QStringLiteral("Average IMDb rating: ") + n(roundHalfEven(r.ratingSum, r.ratingCount)) + u'%';
    // The average own rating is shown as that many '*' characters.
    if (r.myRatingCount > 0)
        lines << QStringLiteral("My average rating: ")
                     + QString(int(roundHalfEven(r.myRatingSum, r.myRatingCount)), u'*');
    // The percentage is truncated by integer division: 2 seen of 3 shown gives 66%.
    if (r.seen > 0 && r.shown > 0)
        lines << QStringLiteral("Views: ") + n(r.seen) + u'/' + n(r.shown) + QStringLiteral(" (")
                     + n(qint64(r.seen) * 100 / r.shown) + QStringLiteral("%)");
    return lines;
}

// One cast cell per shown row, in the order of shownRows, as input for countActors.
QStringList castCells(const MovieTable &table, const QVector<int> &shownRows)
{
    QStringList cells;
    cells.reserve(shownRows.size());
    for (int row : shownRows)
        cells << table.cell(ColCast, row);
    return cells;
}

// Each cast cell holds '|'-separated entries, and the name is the text before the first " (". So
// "Name (role)" counts as Name, while empty entries, such as those between consecutive bars, are
// skipped.
Table countActors(const QStringList &casts)
{
    Frequencies actors;
    for (const QString &cast : casts) {
        qsizetype start = 0;
        while (start < cast.size()) {
            qsizetype bar = cast.indexOf(u'|', start);
            if (bar < 0)
                bar = cast.size();
            const QStringView item = QStringView(cast).mid(start, bar - start);
            const qsizetype paren = item.indexOf(QLatin1String(" ("));
            const QStringView name = paren < 0 ? item : item.left(paren);
            if (!name.isEmpty())
                actors.add(name.toString());
            start = bar + 1;
        }
    }
    return actors.take();
}

namespace {

// Sort keys of the names, computed once per sort: comparing through the collator would cost
// far more than the counting itself on a large list. The names are case-folded first, because
// the collator of the C locale compares code points whatever case sensitivity it is given.
std::vector<QCollatorSortKey> nameKeys(const Table &table)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(table.size()));
    for (const NameCount &n : table)
        keys.push_back(collator.sortKey(n.name.toCaseFolded()));
    return keys;
}

// Stable-sorts an index order, passing less both counts and the sign of the name-key comparison.
// It then moves the entries into a new table in that order and replaces the old one.
template<typename Less>
void sortWith(Table &table, Less less)
{
    const std::vector<QCollatorSortKey> keys = nameKeys(table);
    std::vector<int> order(size_t(table.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return less(table.at(a).count, table.at(b).count, keys[size_t(a)].compare(keys[size_t(b)]));
    });
    Table sorted;
    sorted.reserve(table.size());
    for (int i : order)
        sorted.append(std::move(table[i]));
    table = std::move(sorted);
}

} // namespace

void sortByCount(Table &table, bool descending)
{
    // Counts follow the chosen direction, and equal counts always fall back to names ascending.
    sortWith(table, [descending](int a, int b, int names) {
        if (a != b)
            return descending ? a > b : a < b;
        return names < 0;
    });
}

void sortByName(Table &table, bool descending)
{
    // Only names decide, and equal names keep their current order.
    sortWith(table, [descending](int, int, int names) { return descending ? names > 0 : names < 0; });
}

bool nameShown(const QString &name, const QString &filter)
{
    // An empty filter shows every name; otherwise the name must contain the filter, ignoring case.
    return filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive);
}

} // namespace Statistics
