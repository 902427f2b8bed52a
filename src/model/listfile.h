#pragma once

#include "movietable.h"

#include <QString>

#include <optional>
#include <vector>

// The list file: one Excel 97-2003 (BIFF8) workbook whose first worksheet holds the table,
// header row included, columns A..W = table columns 0..22.
namespace ListFile {

// Reads the first worksheet into rows of texts (row 0 = the header row), migrates 19- and
// 22-column files and pads every row to the 25 table columns (23 and 24 empty). Rows after the
// last one that holds a text are not part of the list; cells right of the 23 stored columns
// become the rows' extra cells (MovieRow::extra). *sheetCount receives the number of sheets of
// the workbook, of which only the first is read. On failure (no such file, not a regular file,
// not a workbook, damaged) returns nullopt and sets *error to a short reason; nothing else is
// changed.
std::optional<std::vector<MovieRow>> read(const QString &path, QString *error = nullptr,
                                          int *sheetCount = nullptr);

// Writes rows 0..N of the table, columns 0..22 and the rows' extra cells right of them, to
// path as the one sheet "List". Canonical integer texts become number cells (column 19, the
// IMDb id, never does), every other text a string cell; see xls::storesAsNumber. Writes a
// temporary file beside path and renames it over path, so a failure at any point leaves the
// previous file as it was; a path that exists and is not a regular file is refused.
bool write(const QString &path, const MovieTable &table, QString *error = nullptr);

// The same for plain rows of texts (row 0 = header); used by the command-line companion.
bool writeRows(const QString &path, const std::vector<MovieRow> &rows, QString *error = nullptr);

// Asked before the first save over a list file of several sheets, which keeps only the list.
QString otherSheetsQuestion(const QString &path);

// Inserts the columns that 19- and 22-column files lack; columnCount is the sheet's width.
void migrate(std::vector<MovieRow> &rows, int columnCount);

} // namespace ListFile
