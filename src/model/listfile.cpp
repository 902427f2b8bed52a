#include "listfile.h"

#include "xlsfile.h"

#include <algorithm>
#include <utility>

namespace ListFile {

namespace {

// Rows 0..rowCount-1 of rows: the stored columns, then extraColumns extra cells.
template <typename RowAt>
xls::SheetSource sheetOf(int rowCount, int extraColumns, RowAt rowAt)
{
    xls::SheetSource s;
    s.rowCount = rowCount;
    s.columnCount = StoredColumnCount + extraColumns;
    s.text = [rowAt](int r, int c) -> QStringView {
        const MovieRow &row = rowAt(r);
        if (c < StoredColumnCount)
            return row[size_t(c)];
        const qsizetype extra = c - StoredColumnCount;
        return extra < row.extra.size() ? QStringView(row.extra.at(extra)) : QStringView();
    };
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

std::optional<std::vector<MovieRow>> read(const QString &path, QString *error, int *sheetCount)
{
    // Cells go straight into the rows; cells right of the stored columns go to the rows' extra
    // cells, so that a column a user added in a spreadsheet is written back.
    class RowSink : public xls::CellSink
    {
    public:
        std::vector<MovieRow> rows;
        void declaredRows(int count) override { rows.reserve(size_t(count)); }
        void cell(int row, int column, QString &&text) override
        {
            if (size_t(row) >= rows.size())
                rows.resize(size_t(row) + 1);
            MovieRow &r = rows[size_t(row)];
            if (column < StoredColumnCount) {
                r[size_t(column)] = std::move(text);
                return;
            }
            const qsizetype extra = column - StoredColumnCount;
            if (r.extra.size() <= extra)
                r.extra.resize(extra + 1);
            r.extra[extra] = std::move(text);
        }
    } sink;
    const auto extent = xls::readFirstSheet(path, sink, error);
    if (!extent)
        return std::nullopt;
    sink.rows.resize(size_t(std::max(extent->rowCount, 1)));
    migrate(sink.rows, std::min(extent->columnCount, StoredColumnCount));
    if (sheetCount)
        *sheetCount = extent->sheetCount;
    return std::move(sink.rows);
}

QString otherSheetsQuestion(const QString &path)
{
    return QStringLiteral("The list file %1 has other sheets besides the list. Saving writes the "
                          "list alone, and the other sheets will be lost. Do you want to save the "
                          "list?")
        .arg(path);
}

bool write(const QString &path, const MovieTable &table, QString *error)
{
    return xls::writeWorkbook(path,
                              sheetOf(table.movieCount() + 1, table.extraColumnCount(),
                                      [&table](int r) -> const MovieRow & { return table.row(r); }),
                              error);
}

bool writeRows(const QString &path, const std::vector<MovieRow> &rows, QString *error)
{
    qsizetype extra = 0;
    for (const MovieRow &r : rows)
        extra = std::max(extra, r.extra.size());
    return xls::writeWorkbook(path,
                              sheetOf(int(rows.size()), int(extra),
                                      [&rows](int r) -> const MovieRow & { return rows[size_t(r)]; }),
                              error);
}

} // namespace ListFile
