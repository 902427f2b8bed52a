#pragma once

#include "model/movietable.h"

#include <QDate>
#include <QString>
#include <QVector>

class MovieList;

// The user's own data in a movie row: my rating (column 8), the seen cell (column 9) and the
// three custom columns (11 to 13). Every edit acts on the marked rows when the edited row is
// marked (MovieTable::rowsToActOn), else on that row alone; the caller marks the list modified.
namespace PersonalColumns {

// The edits. Each returns the rows it wrote.
// rating 1..10 sets it, 0 empties the cell.
QVector<int> setMyRating(MovieList &list, int row, int rating);
QVector<int> setSeen(MovieList &list, int row, const QString &text);
QVector<int> setCustom(MovieList &list, int row, int column, const QString &text);

// The seen box: "1" when it is now ticked, "0" when not (a date in the cell is replaced).
QString seenBoxText(bool ticked);

// The seen-date window's fields: month 0..12 (0: not given) and year 1888 to the current year.
struct MonthYear
{
    int month = 0;
    int year = 0;
    bool operator==(const MonthYear &o) const { return month == o.month && year == o.year; }
};
constexpr int FirstSeenYear = 1888;
int lastSeenYear(const QDate &today);
// Start values for a seen cell: today's month and year for "0", "1" or a shorter text, else
// the cell's "yyyymm" (a cell that is not a date in range also starts at today).
MonthYear seenDateStart(const QString &cell, const QDate &today);
// "yyyymm"; month 0 gives "yyyy00".
QString seenDateText(const MonthYear &date);
// The current month as a seen date, for automatic seen marking.
QString currentMonthText(const QDate &today);

// The custom-column window's caption: the column's name, followed by " (selected: n)" when the
// row is marked (the window then edits every marked row).
QString customCaption(const MovieTable &table, int row, const QString &columnName);
// Its start text: the row's value, or empty when the row is marked and some marked row holds
// another value in that column.
QString customStartText(const MovieTable &table, int row, int column);

// The rating prompt's band (x, y in the prompt's coordinates): the stars previewed for a
// pointer at x (0 outside the band 5..110 by 1..19).
bool inPromptBand(int x, int y);
int promptStars(int x);

} // namespace PersonalColumns
