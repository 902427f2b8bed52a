#include "listfile.h"

#include "xlsfile.h"

#include <algorithm>
#include <utility>

namespace ListFile {

namespace {

xls::SheetSource sheetOf(int rowCount, std::function<QStringView(int, int)> text)
{
    xls::SheetSource s;
    s.rowCount = rowCount;
    s.columnCount = StoredColumnCount;
    s.text = std::move(text);
    s.textColumns = {ColImdbId};  // ids keep their leading zeros
    return s;
}

// Moves cells [at, 25 - count) right by count and empties the count cells from at.
void insertColumns(MovieRow &row, int at, int count)
{
    for (int c = ColumnCount - 1; c >= at + count; --c)
        row[size_t(c)] = std::move(row[size_t(c - count)]);
    for (int c = at; c < at + count; ++c)
        row[size_t(c)] = QString();
}

} // namespace

void migrate(std::vector<MovieRow> &rows, int columnCount)
{
    // Lists of 19 columns predate "Added" and the three custom columns; lists of 22 columns
    // predate "Added" alone. Both gained them at column 10.
    if (columnCount == 19) {
        for (MovieRow &r : rows)
            insertColumns(r, ColAdded, 3);
        columnCount = 22;
    }
    if (columnCount == 22) {
        for (MovieRow &r : rows)
            insertColumns(r, ColAdded, 1);
    }
}

std::optional<std::vector<MovieRow>> read(const QString &path, QString *error)
{
    // Cells go straight into the rows; columns right of the stored ones are dropped, so a
    // wider sheet keeps its first 23 columns.
    class RowSink : public xls::CellSink
    {
    public:
        std::vector<MovieRow> rows;
        void declaredRows(int count) override { rows.reserve(size_t(count)); }
        void cell(int row, int column, QString &&text) override
        {
            if (column >= StoredColumnCount)
                return;
            if (size_t(row) >= rows.size())
                rows.resize(size_t(row) + 1);
            rows[size_t(row)][size_t(column)] = std::move(text);
        }
    } sink;
    const auto extent = xls::readFirstSheet(path, sink, error);
    if (!extent)
        return std::nullopt;
    sink.rows.resize(size_t(std::max(extent->rowCount, 1)));
    migrate(sink.rows, std::min(extent->columnCount, StoredColumnCount));
    return std::move(sink.rows);
}

bool write(const QString &path, const MovieTable &table, QString *error)
{
    return xls::writeWorkbook(
        path, sheetOf(table.movieCount() + 1,
                      [&table](int r, int c) { return QStringView(table.cell(c, r)); }),
        error);
}

bool writeRows(const QString &path, const std::vector<MovieRow> &rows, QString *error)
{
    return xls::writeWorkbook(
        path, sheetOf(int(rows.size()),
                      [&rows](int r, int c) { return QStringView(rows[size_t(r)][size_t(c)]); }),
        error);
}

} // namespace ListFile
