/*
 * Carries out edits of the personal columns and works out the start values of the windows that
 * edit them. Each setter writes one text to every row that MovieTable::rowsToActOn gives for the
 * edited row, through MovieList::setCell, and returns those rows.
 */
#include "personalcolumns.h"

#include "browse/filterengine.h"
#include "model/movielist.h"
#include "model/stringhelpers.h"

namespace PersonalColumns {

namespace {

QVector<int> setEveryRow(MovieList &list, int row, int column, const QString &text)
{
    const QVector<int> rows = list.table().rowsToActOn(row);
    for (int r : rows)
        list.setCell(column, r, text);
    return rows;
}

} // namespace

QVector<int> setMyRating(MovieList &list, int row, int rating)
{
    // Any rating outside 1..10, including 0, empties the cell.
    const QString text = rating >= 1 && rating <= 10 ? QString::number(rating) : QString();
    return setEveryRow(list, row, ColMyRating, text);
}

QVector<int> setSeen(MovieList &list, int row, const QString &text)
{
    return setEveryRow(list, row, ColSeen, text);
}

QVector<int> setCustom(MovieList &list, int row, int column, const QString &text)
{
    // A column outside the custom ones writes nothing and returns no rows.
    if (column < ColCustom1 || column > ColCustom3)
        return {};
    return setEveryRow(list, row, column, text);
}

QString seenBoxText(bool ticked) { return ticked ? QStringLiteral("1") : QStringLiteral("0"); }

int lastSeenYear(const QDate &today) { return qMax(FilterRanges::lastYear(), today.year()); }

MonthYear seenDateStart(const QString &cell, const QDate &today)
{
    const MonthYear now{today.month(), today.year()};
    if (cell.size() < 2)
        return now;
    // Only a damaged list holds anything but "yyyymm" here; such a cell starts at today.
    const QStringView text(cell);
    // The first six characters must be digits, so a text shorter than six falls back to today
    // here.
    for (int i = 0; i < 6; ++i)
        if (i >= text.size() || !text::isAsciiDigit(text[i]))
            return now;
    // Example: "201507" gives month 7 and year 2015. "201500" gives month 0, a year without a
    // month.
    const MonthYear stored{int(text.mid(4, 2).toInt()), int(text.left(4).toInt())};
    if (stored.month > 12 || stored.year < FirstSeenYear || stored.year > lastSeenYear(today))
        return now;
    return stored;
}

QString seenDateText(const MonthYear &date)
{
    // Zero-padded to four and two digits. Example: year 2015, month 7 gives "201507".
    return QStringLiteral("%1%2").arg(date.year, 4, 10, QChar(u'0')).arg(date.month, 2, 10, QChar(u'0'));
}

QString currentMonthText(const QDate &today) { return seenDateText({today.month(), today.year()}); }

QString customCaption(const MovieTable &table, int row, const QString &columnName)
{
    if (table.markedCount() >= 1 && table.isMarked(row))
        return columnName + QStringLiteral(" (selected: %1)").arg(table.markedCount());
    return columnName;
}

QString customStartText(const MovieTable &table, int row, int column)
{
    const QString &value = table.cell(column, row);
    if (table.markedCount() >= 1 && table.isMarked(row)) {
        // One marked row with a different value is enough to make the start text empty.
        for (int r : table.rowsToActOn(row))
            if (table.cell(column, r) != value)
                return QString();
    }
    return value;
}

bool inPromptBand(int x, int y) { return x >= 5 && x <= 110 && y >= 1 && y <= 19; }

int promptStars(int x)
{
    if (x < 5 || x > 110)
        return 0;
    if (x <= 17)
        return 1;
    // Example: x = 27 gives 19 / 10 + 1 = 2, and x = 28 gives 3. Any x from 108 upwards would give
    // 11, so it is held at 10.
    return qMin(10, (x - 8) / 10 + 1);
}

} // namespace PersonalColumns
