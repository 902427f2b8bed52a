#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// Excel 97-2003 workbooks (BIFF8 records in an OLE2 compound file) whose first worksheet is a
// grid of texts. The writer emits the small record set that Excel, LibreOffice, xlrd and
// FreeXL all read; the reader understands what those programs write (shared strings with
// CONTINUE records, RK/MULRK/NUMBER numbers, formulas' cached results, date formats).
namespace xls {

constexpr int MaxRows = 65536;       // rows of a BIFF8 worksheet
constexpr int MaxColumns = 256;      // columns of a BIFF8 worksheet
constexpr int MaxTextLength = 65535; // characters of one string cell (16-bit length field)

// True when text is written as a numeric cell: a canonical decimal integer ("0", "-12",
// "20130115": no sign "+", no leading zeros, no blanks, at most 15 digits). Every such text
// comes back from any reader as the same digits; every other text is written as a string,
// so "007", "7.5", "1e5", " 12" and "-0" survive unchanged.
bool storesAsNumber(QStringView text);

// The worksheet to write: rowCount x columnCount cells given by text(row, column). An empty
// text leaves the cell out.
struct SheetSource
{
    int rowCount = 0;
    int columnCount = 0;
    std::function<QStringView(int row, int column)> text;
    // Columns whose texts are always string cells, even when they look like numbers.
    std::vector<int> textColumns;
    QString sheetName = QStringLiteral("List");
};

// The workbook stream ("Workbook") holding the sheet; nullopt with *error when the sheet does
// not fit the format (too many rows or columns, a text longer than MaxTextLength).
std::optional<QByteArray> encodeWorkbookStream(const SheetSource &sheet, QString *error = nullptr);

// An OLE2 compound file whose only stream "Workbook" holds workbookStream.
std::optional<QByteArray> packCompoundFile(const QByteArray &workbookStream,
                                           QString *error = nullptr);

// Encodes the sheet and saves it to path through a temporary file in the same folder that
// replaces path only when everything was written; on failure path is left as it was. A path
// that exists and is not a regular file (a folder, a pipe, a device) is refused and left alone.
bool writeWorkbook(const QString &path, const SheetSource &sheet, QString *error = nullptr);

// Receives the cells of the first worksheet while it is read.
class CellSink
{
public:
    virtual ~CellSink() = default;
    // The sheet's declared number of rows, before any cell (a hint; 0 when not declared).
    virtual void declaredRows(int rows) { Q_UNUSED(rows) }
    // A non-empty cell text; a later cell at the same place replaces it.
    virtual void cell(int row, int column, QString &&text) = 0;
};

// The size of a read worksheet.
struct Extent
{
    int rowCount = 0;     // up to the last row that holds a non-empty text
    int columnCount = 0;  // the sheet's width: its declared dimensions or its last cell
    int sheetCount = 0;   // sheets of the workbook (worksheets, charts and others)
};

// Parses a workbook stream, handing the first worksheet's cells to sink. A cell outside the
// sheet's declared size (DIMENSIONS) makes the workbook damaged. Number cells read as
// their shortest decimal text (integral values as integers), date and time cells as
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss", booleans as "1"/"0". On failure returns
// nullopt with *error; the sink may have received some cells by then.
std::optional<Extent> parseWorkbookStream(const QByteArray &stream, CellSink &sink,
                                          QString *error = nullptr);

// Reads the first worksheet of the workbook file at path into sink. The file is mapped, not
// copied; anything but a regular file (a folder, a pipe, a device) is refused before reading.
std::optional<Extent> readFirstSheet(const QString &path, CellSink &sink, QString *error = nullptr);

// The "Workbook" stream of a compound file.
std::optional<QByteArray> extractWorkbookStream(const QByteArray &file, QString *error = nullptr);

// The first worksheet of a workbook as a grid of texts.
struct Sheet
{
    Extent extent;
    int keptColumns = 0;         // columns stored per row; cells further right are dropped
    std::vector<QString> cells;  // extent.rowCount x keptColumns, row by row

    const QString &at(int row, int column) const
    {
        return cells[size_t(row) * size_t(keptColumns) + size_t(column)];
    }
};

std::optional<Sheet> parseWorkbookStream(const QByteArray &stream, int keepColumns,
                                         QString *error = nullptr);

} // namespace xls
