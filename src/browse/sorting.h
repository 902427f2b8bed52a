#pragma once

#include "model/movietable.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <vector>

// Ordering the list by a column. Sorting moves the movie rows themselves (the list file keeps
// the order), so the result is an order for MovieTable::reorderMovies.
namespace Sorting {

struct SortState
{
    int column = ColTitle;
    bool descending = false;

    // A click on the sort column's header reverses the direction; on another header it sorts
    // that column ascending.
    SortState afterHeaderClick(int clickedColumn) const;
    bool operator==(const SortState &o) const
    {
        return column == o.column && descending == o.descending;
    }
};

// A header click sorts only a list of two or more movies.
inline bool headerClickSorts(const MovieTable &table) { return table.movieCount() >= 2; }

// The key of the title columns: the "." characters at the start removed, then every „ and “.
QString titleKey(const QString &title);

// The collator of the text columns: the locale's rules, ignoring case. The C locale has no
// rules of its own; the program's language, English, stands in for it.
QCollator textCollator(const QLocale &locale = QLocale());

// The ascending comparison of two non-empty cells of a column: -1, 0 or 1. Titles compare by
// their keys and the genre, director and country columns by the collator; columns 7 (rating),
// 8 (my rating) and the other columns compare numbers by value, with texts after the numbers
// (a text that starts with a number, like the length 95 (102), by that number first); the seen
// column compares character codes.
int compareCells(int column, const QString &a, const QString &b, const QCollator &collator);

// The movie rows sorted by column: element i is the old number of the row that becomes row
// i + 1. Empty cells come last in both directions; rows that compare equal keep their order.
std::vector<int> sortedOrder(const MovieTable &table, int column, bool descending,
                             const QLocale &locale = QLocale());

} // namespace Sorting
