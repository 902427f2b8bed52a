/*
 * Decides which movie rows the filter strip shows. A FilterEngine copies a FilterState and, in its
 * constructor, turns the texts into case-folded needles, split name lists and a numeric age
 * threshold. passes then tests one row's stored cells against each active condition in turn and
 * stops at the first that fails, and shownRows runs passes over rows 1..N. The FilterLists
 * functions supply the fixed genre and country lists and which countries a table uses, while the
 * FilterRanges functions give the number fields' limits and keep each From/To pair in order as the
 * user edits them.
 */
#include "filterengine.h"

#include "model/stringhelpers.h"

#include <QHash>

#include <iterator>
#include <limits>

namespace {

// Three outcomes, so that a blank cell, which passes any range, stays distinct from text that
// reads as no integer, which fails every range.
enum class CellNumber { Empty, Number, Text };

// A cell compared as a number, read as the integer reading of cells reads it (blanks around
// allowed, "-" reads as nothing). No allocation: this runs for every row of every filtering.
CellNumber readNumber(const QString &cell, qint64 &value)
{
    if (isEmptyNumberCell(cell))
        return CellNumber::Empty;
    const std::optional<qint64> v = text::readInteger(cell);
    if (!v)
        return CellNumber::Text;
    // value is written only for Number, and callers read it only then.
    value = *v;
    return CellNumber::Number;
}

// "From <= cell <= To, or empty".
bool inRangeOrEmpty(const QString &cell, qint64 from, qint64 to)
{
    qint64 v = 0;
    switch (readNumber(cell, v)) {
    case CellNumber::Empty: return true;
    case CellNumber::Number: return v >= from && v <= to;
    case CellNumber::Text: break;
    }
    // Reached for Text: a cell that holds something other than an integer is outside every range,
    // unlike an empty one.
    return false;
}

bool isUnseen(const QString &cell)
{
    // An empty cell counts as "0", as the grid's check box shows it.
    return cell.isEmpty() || cell == QLatin1String("0");
}

// "yyyymm" or a year followed by "00"; 0 for any other text.
int seenDate(const QString &cell)
{
    // Six ASCII digits are read as one integer, so year Y with month M gives Y*100+M and a year
    // alone gives Y*100. Any other length or a non-digit gives 0, which seenHolds rejects.
    if (cell.size() != 6)
        return 0;
    int v = 0;
    for (QChar ch : cell) {
        if (!text::isAsciiDigit(ch))
            return 0;
        v = v * 10 + (ch.unicode() - u'0');
    }
    return v;
}

char16_t foldCase(char16_t c)
{
    // ASCII letters are lowered by adding 0x20, the same result case folding gives there, so they
    // compare equal with a needle folded by QString::toCaseFolded. Other BMP units go through
    // QChar::toCaseFolded.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    return QChar::toCaseFolded(c);
}

// How many rows ahead shownRows asks for the title texts.
constexpr int PrefetchAhead = 8;

// Only a hint: on GCC-compatible compilers it asks the CPU to load the cache line, elsewhere it
// does nothing, and results are the same either way.
inline void prefetch(const void *p)
{
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    Q_UNUSED(p);
#endif
}

// Computed as year*10000 + month*100 + day. Month and day each fit in two decimal digits, so
// ordering the numbers orders the dates, in the same eight-digit form that addedDateText expects
// of the added column.
qint64 yyyymmdd(const QDate &d)
{
    return qint64(d.year()) * 10000 + d.month() * 100 + d.day();
}

} // namespace

// Compares every condition, including each of the three custom texts.
bool FilterState::operator==(const FilterState &o) const
{
    return title == o.title && genres == o.genres && countries == o.countries
           && director == o.director && people == o.people && year == o.year
           && length == o.length && rating == o.rating && myRating == o.myRating && hd == o.hd
           && series == o.series && seen == o.seen && ageDays == o.ageDays
           && custom[0] == o.custom[0] && custom[1] == o.custom[1] && custom[2] == o.custom[2];
}

namespace FilterLists {

namespace {

// N is deduced from the array, so each list's size follows its literal table without a separate
// count.
template<size_t N>
QStringList fromLiterals(const char16_t *const (&names)[N])
{
    QStringList l;
    l.reserve(qsizetype(N));
    for (const char16_t *n : names)
        l << QString::fromUtf16(n);
    return l;
}

} // namespace

const QStringList &genres()
{
    // Built on the first call and kept for the program's life; C++ runs this initialisation once,
    // even with concurrent first callers.
    static const QStringList list = [] {
        static const char16_t *const names[] = {
            u"Action", u"Adventure", u"Animation", u"Biography", u"Comedy", u"Crime",
            u"Documentary", u"Drama", u"Family", u"Fantasy", u"Film-Noir", u"Game-Show",
            u"History", u"Horror", u"Music", u"Musical", u"Mystery", u"News", u"Reality-TV",
            u"Romance", u"Sci-Fi", u"Sport", u"Talk-Show", u"Thriller", u"War", u"Western",
        };
        return fromLiterals(names);
    }();
    return list;
}

const QStringList &countries()
{
    // Built once, like genres(). The order of this table is the window order, and each name's
    // position is the index that countryIndex returns and that presentCountries flags.
    static const QStringList list = [] {
        static const char16_t *const names[] = {
            u"Afghanistan", u"Åland Islands", u"Albania", u"Algeria", u"American Samoa", u"Andorra",
            u"Angola", u"Anguilla", u"Antarctica", u"Antigua and Barbuda", u"Argentina", u"Armenia",
            u"Aruba", u"Australia", u"Austria", u"Azerbaijan", u"Bahamas", u"Bahrain", u"Bangladesh",
            u"Barbados", u"Belarus", u"Belgium", u"Belize", u"Benin", u"Bermuda", u"Bhutan", u"Bolivia",
            u"Bosnia and Herzegovina", u"Botswana", u"Bouvet Island", u"Brazil",
            u"British Indian Ocean Territory", u"British Virgin Islands", u"Brunei Darussalam", u"Bulgaria",
            u"Burkina Faso", u"Burma", u"Burundi", u"Cambodia", u"Cameroon", u"Canada", u"Cape Verde",
            u"Cayman Islands", u"Central African Republic", u"Cocos (Keeling) Islands", u"Colombia",
            u"Comoros", u"Congo", u"Cook Islands", u"Costa Rica", u"Côte d'Ivoire", u"Croatia", u"Cuba",
            u"Cyprus", u"Czech Republic", u"Czechoslovakia", u"Democratic Republic of the Congo",
            u"Denmark", u"Djibouti", u"Dominica", u"Dominican Republic", u"East Germany", u"Ecuador",
            u"Egypt", u"El Salvador", u"Equatorial Guinea", u"Eritrea", u"Estonia", u"Ethiopia",
            u"Falkland Islands", u"Faroe Islands", u"Federal Republic of Yugoslavia",
            u"Federated States of Micronesia", u"Fiji", u"Finland", u"France", u"French Guiana",
            u"French Polynesia", u"French Southern Territories", u"Gabon", u"Gambia", u"Georgia",
            u"Germany", u"Ghana", u"Gibraltar", u"Greece", u"Greenland", u"Grenada", u"Guadeloupe", u"Guam",
            u"Guatemala", u"Guernsey", u"Guinea", u"Guinea-Bissau", u"Guyana", u"Haiti",
            u"Heard Island and McDonald Islands", u"Holy See (Vatican City State)", u"Honduras",
            u"Hong Kong", u"Hungary", u"Chad", u"Chile", u"China", u"Christmas Island", u"Iceland",
            u"India", u"Indonesia", u"Iran", u"Iraq", u"Ireland", u"Isle of Man", u"Israel", u"Italy",
            u"Jamaica", u"Japan", u"Jersey", u"Jordan", u"Kazakhstan", u"Kenya", u"Kiribati", u"Korea",
            u"Kosovo", u"Kuwait", u"Kyrgyzstan", u"Laos", u"Latvia", u"Lebanon", u"Lesotho", u"Liberia",
            u"Libya", u"Liechtenstein", u"Lithuania", u"Luxembourg", u"Macao", u"Madagascar", u"Malawi",
            u"Malaysia", u"Maldives", u"Mali", u"Malta", u"Marshall Islands", u"Martinique", u"Mauritania",
            u"Mauritius", u"Mayotte", u"Mexico", u"Moldova", u"Monaco", u"Mongolia", u"Montenegro",
            u"Montserrat", u"Morocco", u"Mozambique", u"Myanmar", u"Namibia", u"Nauru", u"Nepal",
            u"Netherlands Antilles", u"Netherlands", u"New Caledonia", u"New Zealand", u"Nicaragua",
            u"Niger", u"Nigeria", u"Niue", u"Norfolk Island", u"North Korea", u"North Vietnam",
            u"Northern Mariana Islands", u"Norway", u"Oman", u"Pakistan", u"Palau", u"Palestine",
            u"Palestinian Territory", u"Panama", u"Papua New Guinea", u"Paraguay", u"Peru", u"Philippines",
            u"Pitcairn", u"Poland", u"Portugal", u"Puerto Rico", u"Qatar", u"Republic of Macedonia",
            u"Réunion", u"Romania", u"Russia", u"Rwanda", u"Saint Barthélemy", u"Saint Helena",
            u"Saint Kitts and Nevis", u"Saint Lucia", u"Saint Martin (French part)",
            u"Saint Pierre and Miquelon", u"Saint Vincent and the Grenadines", u"Samoa", u"San Marino",
            u"Sao Tome and Principe", u"Saudi Arabia", u"Senegal", u"Serbia and Montenegro", u"Serbia",
            u"Seychelles", u"Siam", u"Sierra Leone", u"Singapore", u"Slovakia", u"Slovenia",
            u"Solomon Islands", u"Somalia", u"South Africa",
            u"South Georgia and the South Sandwich Islands", u"South Korea", u"Soviet Union", u"Spain",
            u"Sri Lanka", u"Sudan", u"Suriname", u"Svalbard and Jan Mayen", u"Swaziland", u"Sweden",
            u"Switzerland", u"Syria", u"Taiwan", u"Tajikistan", u"Tanzania", u"Thailand", u"Timor-Leste",
            u"Togo", u"Tokelau", u"Tonga", u"Trinidad and Tobago", u"Tunisia", u"Turkey", u"Turkmenistan",
            u"Turks and Caicos Islands", u"Tuvalu", u"U.S. Virgin Islands", u"Uganda", u"Ukraine",
            u"United Arab Emirates", u"UK", u"United States Minor Outlying Islands", u"USA", u"Uruguay",
            u"Uzbekistan", u"Vanuatu", u"Venezuela", u"Vietnam", u"Wallis and Futuna", u"West Germany",
            u"Western Sahara", u"Yemen", u"Yugoslavia", u"Zaire", u"Zambia", u"Zimbabwe",
        };
        return fromLiterals(names);
    }();
    return list;
}

int countryIndex(const QString &name)
{
    // A name-to-position hash, built once on first use, so the lookup made for every country part
    // of every row is one hash probe instead of a scan of the list.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QStringList &l = countries();
        for (int i = 0; i < l.size(); ++i)
            h.insert(l.at(i), i);
        return h;
    }();
    // Returns -1 for any name not in the list exactly, case included.
    return index.value(name, -1);
}

QVector<bool> presentCountries(const MovieTable &table)
{
    QVector<bool> present(countries().size(), false);
    // Movie rows are numbered from 1 to movieCount.
    for (int r = 1; r <= table.movieCount(); ++r) {
        const QString &cell = table.cell(ColCountry, r);
        if (cell.isEmpty())
            continue;
        // Cells are split only at a comma followed by a space. Parts that are not in the list are
        // skipped without error.
        for (const QString &name : cell.split(QStringLiteral(", "))) {
            const int i = countryIndex(name);
            if (i >= 0)
                present[i] = true;
        }
    }
    return present;
}

} // namespace FilterLists

namespace FilterRanges {

int lastYear()
{
    // The upper year limit follows the clock but never falls below 2013.
    return qMax(2013, QDate::currentDate().year());
}


Limits limits(Field field)
{
    switch (field) {
    // Each entry is {minimum, maximum, digits}; for example, Rating runs from 0 to 100 and needs 3
    // characters.
    case Year: return {FirstYear, lastYear(), 4};
    case Length: return {1, 5520, 4};
    case Rating: return {0, 100, 3};
    case MyRating: return {0, 10, 2};
    case SeenMonth: return {1, 12, 2};
    case SeenYear: return {FirstYear, lastYear(), 4};
    }
    // Only for a value outside the enum.
    return {0, 0, 0};
}

bool fromApplies(Field field, int from)
{
    // Year fields below 1888 and month 0 are not taken as a From value; the From value of every
    // other field always applies.
    switch (field) {
    case Year:
    case SeenYear: return from >= FirstYear;
    case SeenMonth: return from >= 1;
    default: return true;
    }
}

bool typedToApplies(Field field, int to)
{
    // Length and months need a To value above 0, and years need at least 1888; ratings accept any
    // typed To.
    switch (field) {
    case Year:
    case SeenYear: return to >= FirstYear;
    case Length:
    case SeenMonth: return to > 0;
    default: return true;
    }
}

int correctedFrom(Field field, int from, int to)
{
    // Already in order: From is kept.
    if (to >= from)
        return from;
    // A To value that typedToApplies would reject for year or length leaves From alone. Example:
    // Year From 1990 with To 1985 gives From 1985, To 1500 keeps 1990, and Rating From 50 with To
    // 30 gives 30.
    if ((field == Year && to < FirstYear) || (field == Length && to <= 0))
        return from;
    return to;
}

SeenDates correctedSince(SeenDates d)
{
    // Compared as Y*100+M. If To is month 2 and Since is month 6 of the same year, Since moves
    // back to month 2 of that year. If To is month 2 of the next year, it is already later and
    // nothing changes.
    if (d.to() < d.since()) {
        d.sinceMonth = d.toMonth;
        d.sinceYear = d.toYear;
    }
    return d;
}

SeenDates raisedTo(SeenDates d)
{
    // The mirror of correctedSince: both To fields take the Since values together.
    if (d.to() < d.since()) {
        d.toMonth = d.sinceMonth;
        d.toYear = d.sinceYear;
    }
    return d;
}

} // namespace FilterRanges

FilterEngine::FilterEngine(const FilterState &state, const QDate &today) : m_state(state)
{
    // Each text condition gets a needle only when it is non-empty, and the m_has* flags let passes
    // skip it; an empty Needle would match every cell anyway.
    m_hasTitle = !state.title.isEmpty();
    if (m_hasTitle)
        m_title = Needle(state.title);
    // Searching the original title as well is dropped while an any-of selection of several
    // names is active.
    m_titleOnly = (state.genres.isAnyOf() && state.genres.names.size() > 1)
                  || (state.countries.isAnyOf() && state.countries.names.size() > 1);
    // Selections and name lists are prepared once here, so passes only compares.
    m_genres = prepare(state.genres);
    m_countries = prepare(state.countries);
    m_director = nameParts(state.director);
    m_people = nameParts(state.people);
    for (int i = 0; i < 3; ++i) {
        m_hasCustom[i] = !state.custom[i].isEmpty();
        if (m_hasCustom[i])
            m_custom[i] = Needle(state.custom[i]);
    }
    // Computed in 64 bits, so N+1 cannot overflow int. passes keeps rows added strictly after this
    // date. With N = 0 the threshold is yesterday and only today's rows pass; with N = 7 it is
    // eight days back, so the last seven days and today pass.
    if (state.ageDays)
        m_addedAfter = yyyymmdd(today.addDays(-(qint64(*state.ageDays) + 1)));
}

FilterEngine::Selection FilterEngine::prepare(const NameSelection &s)
{
    Selection p;
    // With no ticked names, mode stays Off and the selection restricts nothing.
    if (!s.isActive())
        return p;
    p.names = s.names;
    // onlySelected wins when both options are set.
    p.mode = s.onlySelected ? Selection::Exactly
             : s.allSelected ? Selection::Every
                             : Selection::AnyOf;
    for (const QString &n : s.names)
        p.exactLength += n.size();
    // Adds one two-character separator between names: "Drama" and "War" give 5 + 3 + 2 = 10, the
    // length of "Drama, War".
    p.exactLength += 2 * (s.names.size() - 1);
    return p;
}

bool FilterEngine::selectionHolds(const Selection &s, const QString &cell)
{
    // Names are tested with QString::contains, as case-sensitive substrings of the whole cell
    // text.
    switch (s.mode) {
    case Selection::Off:
        return true;
    case Selection::AnyOf:
        for (const QString &n : s.names)
            if (cell.contains(n))
                return true;
        return false;
    case Selection::Exactly:
        // For Exactly, the cell must have the length of the names joined by ", " and must also
        // contain each of them, which the Every branch then checks.
        if (cell.size() != s.exactLength)
            return false;
        [[fallthrough]];
    case Selection::Every:
        for (const QString &n : s.names)
            if (!cell.contains(n))
                return false;
        return true;
    }
    // Reached only for a mode value outside the enum.
    return true;
}

bool FilterEngine::Needle::isIn(const QString &cell) const
{
    // QString::contains(..., Qt::CaseInsensitive) folds both texts the same way, but for every
    // character of every row; here the needle is folded once and ASCII takes a short cut.
    const qsizetype n = cell.size(), m = folded.size();
    // An empty needle is in every cell.
    if (m == 0)
        return true;
    const char16_t *hay = reinterpret_cast<const char16_t *>(cell.constData());
    const char16_t *needle = reinterpret_cast<const char16_t *>(folded.constData());
    // Tries each start position that leaves a full window. Inside, i + k stays below n because k <
    // m.
    for (qsizetype i = 0; i + m <= n; ++i) {
        const char16_t c = hay[i];
        if (QChar::isSurrogate(c))  // letters beyond the BMP fold in pairs
            return cell.contains(folded, Qt::CaseInsensitive);
        // A mismatch on the first unit moves on to the next start position.
        if (foldCase(c) != needle[0])
            continue;
        qsizetype k = 1;
        while (k < m && !QChar::isSurrogate(hay[i + k]) && foldCase(hay[i + k]) == needle[k])
            ++k;
        if (k == m)
            return true;
        // The mismatch came at a surrogate, which this unit-by-unit fold cannot compare, so Qt
        // redoes the whole search.
        if (QChar::isSurrogate(hay[i + k]))
            return cell.contains(folded, Qt::CaseInsensitive);
    }
    return false;
}

QVector<FilterEngine::Needle> FilterEngine::nameParts(const QString &text)
{
    QVector<Needle> parts;
    // Splits at commas, trims each part and drops empty ones: "a, , b " gives the two needles "a"
    // and "b", and a blank text gives none.
    for (const QString &part : text.split(u',')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            parts.append(Needle(name));
    }
    return parts;
}

bool FilterEngine::allPartsIn(const QVector<Needle> &parts, const QString &cell)
{
    // Each part must occur somewhere in the cell, in any order. With no parts, the condition
    // holds.
    for (const Needle &p : parts)
        if (!p.isIn(cell))
            return false;
    return true;
}

bool FilterEngine::seenHolds(const QString &cell) const
{
    // Called only when the seen condition is set.
    const SeenCondition &s = *m_state.seen;
    const bool unseen = isUnseen(cell);
    // An empty box wants unseen rows, whatever the dates.
    if (s.box == TriState::Unticked)
        return unseen;
    // Without dates, a grey box takes every row and a ticked box takes every seen row.
    if (!s.withDate)
        return s.box == TriState::Grey || !unseen;
    // With dates, unseen rows pass only under a grey box. Seen rows are judged by date under a
    // grey or a ticked box alike.
    if (unseen)
        return s.box == TriState::Grey;
    // "1" means seen with no date recorded, and it passes any date range.
    if (cell == QLatin1String("1"))
        return true;
    const int date = seenDate(cell);
    if (date == 0)
        return false;
    // A year-only cell (month 00) is matched on years alone, so it passes when its year lies
    // anywhere from sinceYear to toYear.
    if (date % 100 == 0) {
        const int y = date / 100;
        return y >= s.sinceYear && y <= s.toYear;
    }
    // Otherwise the cell's Y*100+M is compared with bounds built the same way, so both ends count
    // whole months.
    return date >= s.sinceYear * 100 + s.sinceMonth && date <= s.toYear * 100 + s.toMonth;
}

bool FilterEngine::passes(const MovieTable &table, int row) const
{
    // row counts from 1. Each condition below is skipped when it is not set, and the first one
    // that fails returns.
    const MovieRow &r = table.row(row);
    const FilterState &s = m_state;

    // Fails only when the title is missing from column 0 and, unless m_titleOnly is set, also from
    // the original title.
    if (m_hasTitle && !m_title.isIn(r[ColTitle])
        && (m_titleOnly || !m_title.isIn(r[ColOriginalTitle])))
        return false;
    if (!selectionHolds(m_genres, r[ColGenre]) || !selectionHolds(m_countries, r[ColCountry]))
        return false;
    if (!allPartsIn(m_director, r[ColDirector]) || !allPartsIn(m_people, r[ColCast]))
        return false;
    if (s.year && !inRangeOrEmpty(r[ColYear], s.year->from, s.year->to))
        return false;
    if (s.length) {
        // The lower bound tests the alternative running time, the upper one the main one.
        if (!inRangeOrEmpty(r[ColAltLength], s.length->from, std::numeric_limits<qint64>::max())
            || !inRangeOrEmpty(r[ColMainLength], std::numeric_limits<qint64>::min(), s.length->to))
            return false;
    }
    if (s.rating && !inRangeOrEmpty(r[ColRating], s.rating->from, s.rating->to))
        return false;
    if (s.myRating && !inRangeOrEmpty(r[ColMyRating], s.myRating->from, s.myRating->to))
        return false;
    // Ticked needs a readable count above 0, and an empty box needs exactly 0. An unreadable cell
    // fails either way.
    if (s.hd != TriState::Grey) {
        const auto count = parseCellInteger(r[ColHdCount]);
        if (!count || (s.hd == TriState::Ticked ? *count <= 0 : *count != 0))
            return false;
    }
    // The series cell must read as exactly 1 for a ticked box or 0 for an empty one.
    if (s.series != TriState::Grey) {
        const auto flag = parseCellInteger(r[ColSeries]);
        if (!flag || *flag != (s.series == TriState::Ticked ? 1 : 0))
            return false;
    }
    if (s.seen && !seenHolds(r[ColSeen]))
        return false;
    if (s.ageDays) {
        qint64 added = 0;
        // An added cell that is empty or not a number fails whenever an age is set.
        if (readNumber(r[ColAdded], added) != CellNumber::Number || added <= m_addedAfter)
            return false;
    }
    // Custom text i is searched for in column ColCustom1 + i.
    for (int i = 0; i < 3; ++i)
        if (m_hasCustom[i] && !m_custom[i].isIn(r[size_t(ColCustom1 + i)]))
            return false;
    return true;
}

QVector<int> FilterEngine::shownRows(const MovieTable &table) const
{
    QVector<int> rows;
    const int n = table.movieCount();
    // Reserved for every row, so appending never reallocates.
    rows.reserve(n);
    for (int r = 1; r <= n; ++r) {
        // Each title lives in a heap block of its own: asking for the ones a few rows ahead
        // lets their cache misses overlap instead of queueing (twice as fast on 20,000 rows).
        if (r + PrefetchAhead <= n) {
            const MovieRow &ahead = table.row(r + PrefetchAhead);
            prefetch(ahead[ColTitle].constData());
            prefetch(ahead[ColOriginalTitle].constData());
        }
        if (passes(table, r))
            rows.append(r);
    }
    return rows;
}

bool FilterEngine::passes(const MovieTable &table, int row, const FilterState &state,
                          const QDate &today)
{
    // Builds a new engine on each call, so the preparation is redone each time; for many rows,
    // build one engine and call its members.
    return FilterEngine(state, today).passes(table, row);
}

QVector<int> FilterEngine::shownRows(const MovieTable &table, const FilterState &state,
                                     const QDate &today)
{
    return FilterEngine(state, today).shownRows(table);
}

int FilterEngine::reselectedRow(const MovieTable &table, const QString &rememberedId,
                                const std::function<bool(int)> &isShown)
{
    // With no remembered id, there is nothing to reselect.
    if (rememberedId.isEmpty())
        return 0;
    const int row = table.findById(rememberedId);
    // A row number above 0 counts as found, and an empty isShown accepts that row as shown.
    return row > 0 && (!isShown || isShown(row)) ? row : 0;
}
