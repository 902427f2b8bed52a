#pragma once

#include "model/movietable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

namespace FilterRanges {
// Year fields run from the first films to this year: a fixed last year would hide every later
// movie for good once a year field has been touched.
constexpr int FirstYear = 1888;
int lastYear();
} // namespace FilterRanges

// A three-state box of the filter strip: grey (no restriction), ticked, or an empty box.
enum class TriState : quint8 { Grey, Ticked, Unticked };

// The ticked names of the genre or the country window, in window order, with its two options.
struct NameSelection
{
    QStringList names;
    bool onlySelected = false;  // the cell holds exactly the ticked names
    bool allSelected = false;   // the cell holds every ticked name (others allowed)

    bool isActive() const { return !names.isEmpty(); }
    bool isAnyOf() const { return !onlySelected && !allSelected; }
    bool operator==(const NameSelection &o) const
    {
        return names == o.names && onlySelected == o.onlySelected && allSelected == o.allSelected;
    }
    bool operator!=(const NameSelection &o) const { return !(*this == o); }
};

// Both ends included.
struct NumberRange
{
    int from = 0;
    int to = 0;
    bool operator==(const NumberRange &o) const { return from == o.from && to == o.to; }
    bool operator!=(const NumberRange &o) const { return !(*this == o); }
};

// The seen box with its date fields. Without dates only the box counts.
struct SeenCondition
{
    TriState box = TriState::Grey;
    bool withDate = false;
    int sinceMonth = 1;
    int sinceYear = FilterRanges::FirstYear;
    int toMonth = 12;
    int toYear = FilterRanges::lastYear();

    bool operator==(const SeenCondition &o) const
    {
        return box == o.box && withDate == o.withDate && sinceMonth == o.sinceMonth
               && sinceYear == o.sinceYear && toMonth == o.toMonth && toYear == o.toYear;
    }
    bool operator!=(const SeenCondition &o) const { return !(*this == o); }
};

// Every condition of the filter strip. An absent optional (or an empty text, a grey box, an
// empty selection) restricts nothing. Conditions are tested on stored cell texts.
struct FilterState
{
    QString title;            // columns 0 or 1 contain it, ignoring case
    NameSelection genres;     // column 2
    NameSelection countries;  // column 4
    QString director;         // comma-separated names, all contained in column 3
    QString people;           // the same on the cast, column 14
    std::optional<NumberRange> year;      // column 5, or empty
    std::optional<NumberRange> length;    // from: column 16, to: column 15, each or empty
    std::optional<NumberRange> rating;    // column 7, or empty
    std::optional<NumberRange> myRating;  // column 8, or empty
    TriState hd = TriState::Grey;         // column 21
    TriState series = TriState::Grey;     // column 22
    std::optional<SeenCondition> seen;    // column 9
    std::optional<int> ageDays;           // column 10: added within the last N days or today
    QString custom[3];                    // columns 11 to 13 contain it, ignoring case

    bool operator==(const FilterState &o) const;
    bool operator!=(const FilterState &o) const { return !(*this == o); }
};

// The fixed lists of the selection windows and the countries a list holds.
namespace FilterLists {

const QStringList &genres();     // 26 names in window order
const QStringList &countries();  // 260 names in window order
int countryIndex(const QString &name);  // -1 for a name not in the list

// Which of the 260 countries occur in the list. Each country cell is split
// at ", " (a cell without a comma is one name, an empty cell none) and a country counts when
// a part equals its name exactly.
QVector<bool> presentCountries(const MovieTable &table);

} // namespace FilterLists

// Limits of the strip's number fields and the rules that keep each "From"/"To" pair in order.
namespace FilterRanges {

enum Field { Year, Length, Rating, MyRating, SeenMonth, SeenYear };

struct Limits
{
    int minimum;
    int maximum;  // also the "To" default; minimum is the "From" default
    int digits;   // characters of the largest value
};
Limits limits(Field field);

// A new "From" ("Since") value applies only when valid: years from 1888, months from 1.
bool fromApplies(Field field, int from);
// A typed "To" value applies only when valid: years from 1888, length and months above 0.
bool typedToApplies(Field field, int to);
// "From" after "To" changed. A "To" below "From" lowers "From" to it; for year and
// length only when that "To" is valid.
int correctedFrom(Field field, int from, int to);

// The seen dates form one range of months, so the pairs are kept in order together: comparing
// month with month alone would turn 06/2012 - 02/2013 into 02/2012 - 02/2013.
struct SeenDates
{
    int sinceMonth;
    int sinceYear;
    int toMonth;
    int toYear;
    int since() const { return sinceYear * 100 + sinceMonth; }
    int to() const { return toYear * 100 + toMonth; }
};
// After a "To" field changed: a range that ends before it starts starts where it ends.
SeenDates correctedSince(SeenDates d);
// After a "Since" field changed: a range that ends before it starts ends where it starts.
SeenDates raisedTo(SeenDates d);

} // namespace FilterRanges

// Evaluates a FilterState on the rows of a MovieTable. The constructor prepares the state once
// (case-folded needles, split name lists, the age threshold) so that testing a row allocates
// nothing.
class FilterEngine
{
public:
    FilterEngine(const FilterState &state, const QDate &today);

    bool passes(const MovieTable &table, int row) const;
    // The movie rows (1..N) that pass, in table order.
    QVector<int> shownRows(const MovieTable &table) const;

    static bool passes(const MovieTable &table, int row, const FilterState &state,
                       const QDate &today);
    static QVector<int> shownRows(const MovieTable &table, const FilterState &state,
                                  const QDate &today);
    // After the filter is switched on again: the row of the remembered movie (by its IMDb id)
    // when isShown says the filter shows it (no isShown: every row is shown), else 0.
    static int reselectedRow(const MovieTable &table, const QString &rememberedId,
                             const std::function<bool(int)> &isShown = {});

private:
    // A text searched for ignoring case, folded once.
    struct Needle
    {
        QString folded;
        explicit Needle(const QString &text = QString()) : folded(text.toCaseFolded()) {}
        bool isIn(const QString &cell) const;
    };
    struct Selection
    {
        enum Mode { Off, AnyOf, Every, Exactly } mode = Off;
        QStringList names;
        qsizetype exactLength = 0;  // length of the names joined by ", "
    };
    static Selection prepare(const NameSelection &s);
    static bool selectionHolds(const Selection &s, const QString &cell);
    static bool allPartsIn(const QVector<Needle> &parts, const QString &cell);
    static QVector<Needle> nameParts(const QString &text);
    bool seenHolds(const QString &cell) const;

    FilterState m_state;
    Needle m_title;
    bool m_hasTitle = false;
    bool m_titleOnly = false;  // an any-of selection of two or more names searches column 0 only
    Selection m_genres;
    Selection m_countries;
    QVector<Needle> m_director;
    QVector<Needle> m_people;
    Needle m_custom[3];
    bool m_hasCustom[3] = {false, false, false};
    qint64 m_addedAfter = 0;  // yyyymmdd of today - (N + 1) days
};
