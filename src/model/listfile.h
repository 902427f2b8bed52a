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
// last one that holds a text are not part of the list; a sheet wider than 23 columns keeps its
// first 23. On failure (no such file, not a workbook, damaged) returns nullopt and sets *error
// to a short reason; nothing else is changed.
std::optional<std::vector<MovieRow>> read(const QString &path, QString *error = nullptr);

// Writes rows 0..N of the table, columns 0..22, to path. Canonical integer texts become number
// cells (column 19, the IMDb id, never does), every other text a string cell; see
// xls::storesAsNumber. Writes a temporary file beside path and renames it over path, so a
// failure at any point leaves the previous file as it was.
bool write(const QString &path, const MovieTable &table, QString *error = nullptr);

// The same for plain rows of texts (row 0 = header); used by the command-line companion.
bool writeRows(const QString &path, const std::vector<MovieRow> &rows, QString *error = nullptr);

// Inserts the columns that 19- and 22-column files lack; columnCount is the sheet's width.
void migrate(std::vector<MovieRow> &rows, int columnCount);

} // namespace ListFile
