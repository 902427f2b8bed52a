#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

// Column numbers of a movie row. A column's number is its identity everywhere.
enum Column : int {
    ColTitle = 0,
    ColOriginalTitle = 1,
    ColGenre = 2,
    ColDirector = 3,
    ColCountry = 4,
    ColYear = 5,
    ColLength = 6,
    ColRating = 7,
    ColMyRating = 8,
    ColSeen = 9,
    ColAdded = 10,
    ColCustom1 = 11,
    ColCustom2 = 12,
    ColCustom3 = 13,
    ColCast = 14,
    ColMainLength = 15,
    ColAltLength = 16,
    ColStoryline = 17,
    ColFiles = 18,
    ColImdbId = 19,
    ColNote = 20,
    ColHdCount = 21,
    ColSeries = 22,
    ColRemoval = 23,  // working column: removal check box, never stored
    ColMarked = 24,   // working column: the user's mark, never stored
};

constexpr int ColumnCount = 25;
constexpr int StoredColumnCount = 23;  // columns 0 to 22 go to the list file

// A movie row: the texts of the table's 25 columns, indexed by column number, and the cells a
// list file holds right of the stored columns (columns a user added in a spreadsheet; the
// header row holds their titles). Those extra cells go wherever the row goes (sorting,
// removal) and are written back with it; a new row has none.
struct MovieRow : std::array<QString, ColumnCount>
{
    QStringList extra;  // sheet columns 23, 24, ... of this row; trailing empty cells left out
};

// Raised by integer reading of a cell whose text is not an integer.
class CellValueError : public std::runtime_error
{
public:
    CellValueError() : std::runtime_error("Cell does not contain integer value") {}
};

// The integer reading rule of cells: trimmed; empty or "-" is 0; else a decimal integer
// (text::readInteger). Nothing for any other text.
std::optional<qint64> parseCellInteger(QStringView text);
// Whether a cell is one that the integer reading takes for 0 without a number: blank or "-".
bool isEmptyNumberCell(QStringView text);

// The list: header row 0 and movie rows 1..N. Row 1 always exists; with N = 0 it is empty.
class MovieTable
{
public:
    MovieTable();

    int rowCount() const { return int(m_rows.size()); }  // header row included, at least 2
    int movieCount() const { return m_movieCount; }      // N
    bool isEmpty() const { return m_movieCount == 0; }

    const QString &cell(int col, int row) const { return m_rows[size_t(row)][size_t(col)]; }
    void setCell(int col, int row, const QString &text);
    const MovieRow &row(int r) const { return m_rows[size_t(r)]; }

    // Integer reading; throws CellValueError for a text that is not an integer.
    int readInt(int col, int row) const;

    // Header texts of columns 0 to 13; custom names are those of columns 11 to 13.
    void setHeaders(bool seenWithDate, const QStringList &customNames);
    static QStringList defaultHeaders(bool seenWithDate, const QStringList &customNames);

    // Appends a movie row and returns its row number (the first uses the empty row 1).
    int appendMovie();
    // Removes the rows whose removal box (column 23) is checked; returns how many went.
    int removeCheckedRows();
    // Removes every movie row; one empty row 1 stays.
    void clear();
    // Replaces the whole table by stored rows (row 0 = header). Rows are padded or cut to 25
    // columns; the working columns start unchecked.
    void assign(std::vector<MovieRow> rows);
    // Reorders movie rows: order[i] is the old row number that becomes row i + 1.
    void reorderMovies(const std::vector<int> &order);

    // The number of extra columns right of the stored ones: the longest extra of rows 0..N.
    int extraColumnCount() const;

    // First row whose IMDb id equals id, or -1.
    int findById(const QString &id) const;

    // Marking (column 24) with its count.
    bool isMarked(int row) const { return cell(ColMarked, row) == QLatin1String("1"); }
    void setMarked(int row, bool marked);
    int markedCount() const { return m_markedCount; }
    // Sets columns 23 and 24 of every row to "0".
    void resetWorkingColumns();
    // The marked-row walk: every marked row when the current row is marked, else the current row.
    QVector<int> rowsToActOn(int currentRow) const;

private:
    std::vector<MovieRow> m_rows;
    int m_movieCount = 0;
    int m_markedCount = 0;
};
