/*
 * Holds the list as rows of texts: row 0 is the header, and rows 1..movieCount are the movies. At
 * least one movie row is always stored, left blank when there are no movies. A count of marked
 * rows is kept alongside: setCell updates it for the marked column, and it is recomputed after
 * removals, loads and clears.
 */
#include "movietable.h"

#include "stringhelpers.h"

#include <algorithm>
#include <limits>

bool isEmptyNumberCell(QStringView text)
{
    const QStringView t = text.trimmed();
    return t.isEmpty() || t == u"-";
}

std::optional<qint64> parseCellInteger(QStringView text)
{
    // A blank or "-" cell reads as zero rather than as unreadable.
    if (isEmptyNumberCell(text))
        return 0;
    return text::readInteger(text);
}

// Starts with the header row and one blank placeholder movie row.
MovieTable::MovieTable() : m_rows(2) {}

void MovieTable::setCell(int col, int row, const QString &text)
{
    QString &c = m_rows[size_t(row)][size_t(col)];
    // Only movie rows count. Going from "0" to "1" adds one, going from "1" to "0" subtracts one,
    // and rewriting the same value changes nothing.
    if (col == ColMarked && row > 0) {
        const bool was = c == QLatin1String("1");
        const bool now = text == QLatin1String("1");
        m_markedCount += int(now) - int(was);
    }
    c = text;
}

int MovieTable::readInt(int col, int row) const
{
    const auto v = parseCellInteger(cell(col, row));
    // Unreadable text and values outside the int range both throw CellValueError.
    if (!v || *v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min())
        throw CellValueError();
    return int(*v);
}

QStringList MovieTable::defaultHeaders(bool seenWithDate, const QStringList &customNames)
{
    QStringList h{QStringLiteral("Title"),    QStringLiteral("Original title"),
                  QStringLiteral("Genre"),    QStringLiteral("Director"),
                  QStringLiteral("Country"),  QStringLiteral("Year"),
                  QStringLiteral("Length"),   QStringLiteral("Rating"),
                  QStringLiteral("My rating"),
                  seenWithDate ? QStringLiteral("Seen") : QStringLiteral("Se."),
                  QStringLiteral("Added")};
    // Missing custom names fall back to "Custom 1" to "Custom 3", giving 14 header cells; only
    // these cells are overwritten.
    for (int i = 0; i < 3; ++i)
        h << (i < customNames.size() ? customNames.at(i) : QStringLiteral("Custom %1").arg(i + 1));
    return h;
}

void MovieTable::setHeaders(bool seenWithDate, const QStringList &customNames)
{
    const QStringList h = defaultHeaders(seenWithDate, customNames);
    for (int c = 0; c < h.size(); ++c)
        m_rows[0][size_t(c)] = h.at(c);
}

int MovieTable::appendMovie()
{
    // The first movie takes the placeholder row; later movies append a row.
    ++m_movieCount;
    if (m_movieCount > 1)
        m_rows.emplace_back();
    return m_movieCount;
}

int MovieTable::removeCheckedRows()
{
    std::vector<MovieRow> kept;
    kept.reserve(m_rows.size());
    // The header always survives. For example, three movies with the middle one checked for
    // removal leave the header plus old rows 1 and 3, and the call returns 1.
    kept.push_back(std::move(m_rows[0]));
    int removed = 0;
    for (int r = 1; r <= m_movieCount; ++r) {
        if (m_rows[size_t(r)][ColRemoval] == QLatin1String("1"))
            ++removed;
        else
            kept.push_back(std::move(m_rows[size_t(r)]));
    }
    m_movieCount -= removed;
    // When every movie is removed, a blank placeholder row is added back.
    if (kept.size() < 2)
        kept.emplace_back();
    m_rows = std::move(kept);
    m_markedCount = 0;
    for (int r = 1; r <= m_movieCount; ++r)
        m_markedCount += int(isMarked(r));
    return removed;
}

void MovieTable::clear()
{
    m_rows.resize(2);
    m_rows[0].extra.clear();  // the titles of another list's extra columns
    m_rows[1] = MovieRow();
    m_movieCount = 0;
    m_markedCount = 0;
}

void MovieTable::assign(std::vector<MovieRow> rows)
{
    if (rows.empty())
        rows.emplace_back();
    const MovieRow header = rows[0];
    m_rows = std::move(rows);
    m_rows[0] = header;
    // A vector holding only the header gives 0 movies plus a blank placeholder; an empty vector
    // first gets a blank header.
    m_movieCount = int(m_rows.size()) - 1;
    if (m_rows.size() < 2)
        m_rows.emplace_back();
    m_markedCount = 0;
    // The removal and marked flags read from the file are all set to "0", so the marked count
    // starts at zero.
    resetWorkingColumns();
}

void MovieTable::reorderMovies(const std::vector<int> &order)
{
    std::vector<MovieRow> rows;
    rows.reserve(m_rows.size());
    rows.push_back(std::move(m_rows[0]));
    // order[i] is the old row that becomes row i+1; movieCount is left as it was.
    for (int old : order)
        rows.push_back(std::move(m_rows[size_t(old)]));
    if (rows.size() < 2)
        rows.emplace_back();
    m_rows = std::move(rows);
}

int MovieTable::extraColumnCount() const
{
    qsizetype n = 0;
    for (int r = 0; r <= m_movieCount; ++r)
        n = std::max(n, m_rows[size_t(r)].extra.size());
    return int(n);
}

int MovieTable::findById(const QString &id) const
{
    // Returns the first matching movie row, or -1 when no movie has that id.
    for (int r = 1; r <= m_movieCount; ++r)
        if (m_rows[size_t(r)][ColImdbId] == id)
            return r;
    return -1;
}

void MovieTable::setMarked(int row, bool marked)
{
    setCell(ColMarked, row, marked ? QStringLiteral("1") : QStringLiteral("0"));
}

void MovieTable::resetWorkingColumns()
{
    const QString zero = QStringLiteral("0");
    for (size_t r = 1; r < m_rows.size(); ++r) {
        if (int(r) > m_movieCount)
            break;
        m_rows[r][ColRemoval] = zero;
        m_rows[r][ColMarked] = zero;
    }
    m_markedCount = 0;
}

QVector<int> MovieTable::rowsToActOn(int currentRow) const
{
    QVector<int> rows;
    // When the current row is marked, every marked row is acted on; otherwise only the current row
    // is. A current row outside 1..movieCount gives an empty result.
    if (m_markedCount > 0 && currentRow >= 1 && currentRow <= m_movieCount && isMarked(currentRow)) {
        for (int r = 1; r <= m_movieCount; ++r)
            if (isMarked(r))
                rows << r;
    } else if (currentRow >= 1 && currentRow <= m_movieCount) {
        rows << currentRow;
    }
    return rows;
}
