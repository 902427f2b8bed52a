/*
 * Orders the movie rows by one column, for MovieTable::reorderMovies. Each column falls into one
 * of four kinds that decide how cells compare: collated title keys, collated text, raw character
 * codes, or leading numbers. compareCells compares two cells directly. sortedOrder first sets
 * aside the empty cells, then builds one key per filled row and stable-sorts positions into the
 * filled rows. Finally it appends the empty rows unchanged.
 */
#include "sorting.h"

#include "model/stringhelpers.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>

namespace Sorting {

namespace {

enum class Kind { Title, Text, Codes, Numbers };

// Every column not listed here compares as numbers, including columns 7 and 8.
Kind kindOf(int column)
{
    switch (column) {
    case ColTitle:
    case ColOriginalTitle: return Kind::Title;
    case ColGenre:
    case ColDirector:
    case ColCountry: return Kind::Text;
    case ColSeen: return Kind::Codes;
    default: return Kind::Numbers;
    }
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// A cell of a number column: its leading number, if any, and the text after it. Pure numbers
// have no rest; texts without a leading number sort after all numbers.
struct NumberKey
{
    bool numeric = false;
    double value = 0;
    QStringView rest;
};

// A sign counts only when a digit follows it, and a fraction counts only when a digit follows the
// dot. So "95 (102)" gives 95 with rest " (102)", "-3.5x" gives -3.5 with rest "x", and "1." gives
// 1 with rest ".". A cell with no leading digits keeps its whole untrimmed text as its rest.
NumberKey numberKey(const QString &cell)
{
    const QStringView t = QStringView(cell).trimmed();
    qsizetype i = 0;
    if (t.size() > 1 && (t[0] == u'-' || t[0] == u'+') && text::isAsciiDigit(t[1]))
        i = 1;
    const qsizetype digits = i;
    while (i < t.size() && text::isAsciiDigit(t[i]))
        ++i;
    if (i == digits)
        return {false, 0, QStringView(cell)};
    if (i + 1 < t.size() && t[i] == u'.' && text::isAsciiDigit(t[i + 1])) {
        i += 2;
        while (i < t.size() && text::isAsciiDigit(t[i]))
            ++i;
    }
    return {true, t.left(i).toDouble(), t.mid(i)};
}

// Numeric keys come before texts. Equal values, and two texts, fall back to comparing the rest by
// code units.
int compareNumberKeys(const NumberKey &a, const NumberKey &b)
{
    if (a.numeric != b.numeric)
        return a.numeric ? -1 : 1;
    if (a.numeric && a.value != b.value)
        return a.value < b.value ? -1 : 1;
    return sign(a.rest.compare(b.rest));
}

// Sorts positions 0..count-1 by an ascending three-way comparison, stably, either way round.
template<typename Compare>
std::vector<int> sortPositions(size_t count, bool descending, Compare compare)
{
    std::vector<int> pos(count);
    std::iota(pos.begin(), pos.end(), 0);
    // Descending uses compare > 0 as the less-than instead of reversing the sorted result, so
    // equal elements keep their original order in both directions.
    if (descending)
        std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return compare(a, b) > 0; });
    else
        std::stable_sort(pos.begin(), pos.end(), [&](int a, int b) { return compare(a, b) < 0; });
    return pos;
}

} // namespace

SortState SortState::afterHeaderClick(int clickedColumn) const
{
    if (clickedColumn == column)
        return {column, !descending};
    return {clickedColumn, false};
}

// Only dots at the very start are removed, while the two quote marks go wherever they appear. For
// example, "..„Alien“" gives "Alien".
QString titleKey(const QString &title)
{
    qsizetype dots = 0;
    while (dots < title.size() && title.at(dots) == u'.')
        ++dots;
    QString key = title.mid(dots);
    key.remove(QChar(0x201E));
    key.remove(QChar(0x201C));
    return key;
}

QCollator textCollator(const QLocale &locale)
{
    QCollator c(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                : locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

int compareCells(int column, const QString &a, const QString &b, const QCollator &collator)
{
    switch (kindOf(column)) {
    // sign() turns collator and QString results, which may be any negative or positive value, into
    // -1 or 1.
    case Kind::Title: return sign(collator.compare(titleKey(a), titleKey(b)));
    case Kind::Text: return sign(collator.compare(a, b));
    case Kind::Codes: return sign(a.compare(b));
    case Kind::Numbers: return compareNumberKeys(numberKey(a), numberKey(b));
    }
    return 0;
}

std::vector<int> sortedOrder(const MovieTable &table, int column, bool descending,
                             const QLocale &locale)
{
    // Rows are numbered from 1. Empty cells are set aside so they can follow in their original
    // order, whichever direction is chosen.
    std::vector<int> filled, empty;
    filled.reserve(size_t(table.movieCount()));
    for (int r = 1; r <= table.movieCount(); ++r)
        (table.cell(column, r).isEmpty() ? empty : filled).push_back(r);

    // Keys are made once per row; the sort then only compares them.
    std::vector<int> pos;
    const Kind kind = kindOf(column);
    if (kind == Kind::Title || kind == Kind::Text) {
        const QCollator collator = textCollator(locale);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(filled.size());
        for (int r : filled) {
            const QString &cell = table.cell(column, r);
            keys.push_back(collator.sortKey(kind == Kind::Title ? titleKey(cell) : cell));
        }
        // Positions index filled and keys alike, so the comparison works by position and the row
        // number is looked up only afterwards.
        pos = sortPositions(filled.size(), descending,
                            [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]); });
    } else if (kind == Kind::Codes) {
        // Character codes are compared on the cells themselves, without precomputed keys.
        pos = sortPositions(filled.size(), descending, [&](int a, int b) {
            return table.cell(column, filled[size_t(a)]).compare(table.cell(column, filled[size_t(b)]));
        });
    } else {
        std::vector<NumberKey> keys;
        keys.reserve(filled.size());
        for (int r : filled)
            keys.push_back(numberKey(table.cell(column, r)));
        pos = sortPositions(filled.size(), descending, [&](int a, int b) {
            return compareNumberKeys(keys[size_t(a)], keys[size_t(b)]);
        });
    }

    std::vector<int> order;
    order.reserve(filled.size() + empty.size());
    for (int p : pos)
        order.push_back(filled[size_t(p)]);
    order.insert(order.end(), empty.begin(), empty.end());
    return order;
}

} // namespace Sorting
