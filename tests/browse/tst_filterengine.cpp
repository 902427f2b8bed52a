/*
 * Tests FilterEngine::shownRows and passes on small MovieTables built from lines of the form
 * "Title; key=value". Each FilterState sets one condition or a few, and the check is which titles
 * remain in row order. FilterLists supplies the fixed genre and country lists and marks the
 * countries present in a table. FilterRanges decides whether a typed range end applies and keeps
 * the two ends in order. Dates are judged against a fixed day, so results do not depend on the
 * clock.
 */
#include "browse/filterengine.h"
#include "common/testmain.h"
#include "model/movietable.h"

#include <QTest>

#include <functional>

// Lets FilterState be a QTest data column.
Q_DECLARE_METATYPE(FilterState)

namespace {

// A movie as "Title; key=text; key=text" with the keys below.
const QHash<QString, int> &columnKeys()
{
    // Short keys for the movie lines; tableOf asserts that each key used is listed here.
    static const QHash<QString, int> keys{
        {"orig", ColOriginalTitle}, {"genre", ColGenre},     {"director", ColDirector},
        {"country", ColCountry},    {"year", ColYear},       {"rating", ColRating},
        {"my", ColMyRating},        {"seen", ColSeen},       {"added", ColAdded},
        {"c1", ColCustom1},         {"c2", ColCustom2},      {"c3", ColCustom3},
        {"cast", ColCast},          {"main", ColMainLength}, {"alt", ColAltLength},
        {"hd", ColHdCount},         {"series", ColSeries}};
    return keys;
}

MovieTable tableOf(const QStringList &movies)
{
    MovieTable t;
    for (const QString &movie : movies) {
        // Parts are split on "; " exactly, so a value such as "Drama, Music" stays one cell.
        const QStringList parts = movie.split(QStringLiteral("; "));
        // Rows are numbered from 1: passesAgreesWithShownRows expects the third and fourth movies
        // to be rows 3 and 4.
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, parts.first());
        // Gives every movie a distinct id, such as 1001 for row 1.
        t.setCell(ColImdbId, r, QString::number(1000 + r));
        for (const QString &part : parts.mid(1)) {
            const qsizetype eq = part.indexOf(u'=');
            Q_ASSERT(eq > 0 && columnKeys().contains(part.left(eq)));
            t.setCell(columnKeys().value(part.left(eq)), r, part.mid(eq + 1));
        }
    }
    return t;
}

QStringList shownTitles(const MovieTable &t, const FilterState &s, const QDate &today)
{
    QStringList titles;
    for (int r : FilterEngine::shownRows(t, s, today))
        titles << t.cell(ColTitle, r);
    return titles;
}

// Starts from a default FilterState, so each row states only the conditions it tests.
FilterState with(const std::function<void(FilterState &)> &set)
{
    FilterState s;
    set(s);
    return s;
}

// The flags fill NameSelection in order: only selected, then all selected.
NameSelection names(const QStringList &n, bool only = false, bool all = false)
{
    return NameSelection{n, only, all};
}

// The default span, 1/1888 to 12/2013, covers every seen date in the rows.
SeenCondition seenBox(TriState box, bool withDate, int sinceMonth = 1, int sinceYear = 1888,
                      int toMonth = 12, int toYear = 2013)
{
    SeenCondition c;
    c.box = box;
    c.withDate = withDate;
    c.sinceMonth = sinceMonth;
    c.sinceYear = sinceYear;
    c.toMonth = toMonth;
    c.toYear = toYear;
    return c;
}

// 15 March 2013; the added dates in the age rows are counted back from it.
const QDate Today(2013, 3, 15);

} // namespace

class TestFilterEngine : public QObject
{
    Q_OBJECT
private slots:
    void conditions_data();
    void conditions();
    void passesAgreesWithShownRows();
    void emptyListShowsNothing();
    void ageAcrossTheYearEnd();
    void fixedLists();
    void presentCountries();
    void corrections_data();
    void corrections();
    void validity_data();
    void validity();
    void seenDatesStayInOrder_data();
    void seenDatesStayInOrder();
};

void TestFilterEngine::conditions_data()
{
    QTest::addColumn<QStringList>("movies");
    QTest::addColumn<FilterState>("state");
    QTest::addColumn<QStringList>("shown");

    // Undated has an empty year and Odd has one that is not a number; the rows below show the
    // empty one passing ranges and the other one failing.
    const QStringList years{"Undated", "Old; year=1950", "New; year=2005", "Odd; year=????"};
    QTest::newRow("no conditions show everything")
        << years << FilterState() << QStringList{"Undated", "Old", "New", "Odd"};
    QTest::newRow("a movie without a year passes every range")
        << years << with([](FilterState &s) { s.year = NumberRange{2000, 2013}; })
        << QStringList{"Undated", "New"};
    QTest::newRow("year range of one year")
        << years << with([](FilterState &s) { s.year = NumberRange{1950, 1950}; })
        << QStringList{"Undated", "Old"};

    // Worked example for 100 to 120: Heat passes (alternative 102 ≥ 100, main 95 ≤ 120), while
    // Long (main 130) and Cut (main 125) exceed the to value.
    const QStringList lengths{"Heat; main=95; alt=102", "Long; main=130; alt=130",
                              "Cut; main=125; alt=115", "Unknown"};
    QTest::newRow("length from tests the alternative, to the main time")
        << lengths << with([](FilterState &s) { s.length = NumberRange{100, 120}; })
        << QStringList{"Heat", "Unknown"};
    QTest::newRow("length from above the alternative time hides")
        << lengths << with([](FilterState &s) { s.length = NumberRange{110, 120}; })
        << QStringList{"Unknown"};
    // With 110 to 125, Cut passes (115 ≥ 110, 125 ≤ 125), and Heat's alternative time of 102 is
    // below 110.
    QTest::newRow("length to reaching the main time")
        << lengths << with([](FilterState &s) { s.length = NumberRange{110, 125}; })
        << QStringList{"Cut", "Unknown"};

    // An empty rating passes both rating ranges, and the ends are inclusive.
    const QStringList ratings{"R75; rating=75; my=2", "R40; rating=40; my=10", "Unrated"};
    QTest::newRow("rating range or empty")
        << ratings << with([](FilterState &s) { s.rating = NumberRange{50, 100}; })
        << QStringList{"R75", "Unrated"};
    QTest::newRow("rating ends included")
        << ratings << with([](FilterState &s) { s.rating = NumberRange{40, 75}; })
        << QStringList{"R75", "R40", "Unrated"};
    QTest::newRow("my rating range or empty")
        << ratings << with([](FilterState &s) { s.myRating = NumberRange{5, 10}; })
        << QStringList{"R40", "Unrated"};

    // Names match as substrings and case counts: Music finds Musical, but Lower's lowercase music
    // is not found.
    const QStringList music{"Whiplash; genre=Drama, Music", "Grease; genre=Musical, Romance",
                            "Heat; genre=Crime, Drama", "Lower; genre=music"};
    QTest::newRow("Music any-of also shows Musical")
        << music << with([](FilterState &s) { s.genres = names({"Music"}); })
        << QStringList{"Whiplash", "Grease"};
    QTest::newRow("any-of with two names")
        << music << with([](FilterState &s) { s.genres = names({"Crime", "Romance"}); })
        << QStringList{"Grease", "Heat"};

    const QStringList pairs{"A; genre=Comedy, Drama", "B; genre=Comedy, Drama, Romance",
                            "C; genre=Drama", "D; genre=Drama, Comedy", "E; genre=Action"};
    // A and D carry exactly Comedy and Drama in either order; B has an extra Romance and C lacks
    // Comedy.
    QTest::newRow("only selected shows exactly the ticked genres")
        << pairs << with([](FilterState &s) { s.genres = names({"Comedy", "Drama"}, true); })
        << QStringList{"A", "D"};
    QTest::newRow("only selected wins over all selected")
        << pairs << with([](FilterState &s) { s.genres = names({"Comedy", "Drama"}, true, true); })
        << QStringList{"A", "D"};
    QTest::newRow("only selected, one genre")
        << pairs << with([](FilterState &s) { s.genres = names({"Drama"}, true); })
        << QStringList{"C"};
    // All selected requires both names but allows extras, so B joins.
    QTest::newRow("all selected allows more genres")
        << pairs << with([](FilterState &s) { s.genres = names({"Comedy", "Drama"}, false, true); })
        << QStringList{"A", "B", "D"};
    QTest::newRow("any-of")
        << pairs << with([](FilterState &s) { s.genres = names({"Comedy", "Drama"}); })
        << QStringList{"A", "B", "C", "D"};

    const QStringList countries{"CZ; country=Czech Republic", "CZFR; country=Czech Republic, France",
                                "KR; country=South Korea", "None"};
    // CZFR is hidden because France is not selected.
    QTest::newRow("countries only selected")
        << countries << with([](FilterState &s) { s.countries = names({"Czech Republic"}, true); })
        << QStringList{"CZ"};
    QTest::newRow("country names are substrings")
        << countries << with([](FilterState &s) { s.countries = names({"Korea"}); })
        << QStringList{"KR"};

    const QStringList directors{"Both; director=Christopher Nolan, Ridley Scott",
                                "Nolan; director=Christopher Nolan", "Scott; director=Tony Scott"};
    // Each comma-separated name must occur; Scott alone has Tony Scott but no Nolan.
    QTest::newRow("every director name must occur")
        << directors << with([](FilterState &s) { s.director = "Nolan, Scott"; })
        << QStringList{"Both"};
    // Parts are trimmed and matched ignoring case, and empty parts are dropped.
    QTest::newRow("director ignores case and empty parts")
        << directors << with([](FilterState &s) { s.director = " nOLAN , ,"; })
        << QStringList{"Both", "Nolan"};
    QTest::newRow("director of only commas is no condition")
        << directors << with([](FilterState &s) { s.director = " , "; })
        << QStringList{"Both", "Nolan", "Scott"};

    const QStringList casts{
        "Heat; cast=Al Pacino (0000199~Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)",
        "Taxi Driver; cast=Robert De Niro (0000134~Travis Bickle)", "Nobody"};
    // Every name must occur among actors or characters: Taxi Driver has De Niro but no Hanna.
    QTest::newRow("people: actors and characters")
        << casts << with([](FilterState &s) { s.people = "de niro, HANNA"; })
        << QStringList{"Heat"};
    QTest::newRow("people: a character alone")
        << casts << with([](FilterState &s) { s.people = "travis"; })
        << QStringList{"Taxi Driver"};

    const QStringList titles{"The One; orig=MATador; genre=Action, Drama; country=Spain",
                             "Matrix; genre=Action; country=USA", "Other; genre=Drama; country=Spain"};
    const QStringList letters{QString::fromUtf8("Žlutý kůň"), QString::fromUtf8("Kelvin \u212A"),
                              QString::fromUtf8("Deseret \U00010400x"), "Plain"};
    QTest::newRow("title ignores the case of accented letters")
        << letters << with([](FilterState &s) { s.title = QString::fromUtf8("ŽLUTÝ KŮŇ"); })
        << QStringList{QString::fromUtf8("Žlutý kůň")};
    QTest::newRow("title folds letters that fold to ASCII")
        << letters << with([](FilterState &s) { s.title = "n k"; })
        << QStringList{QString::fromUtf8("Kelvin \u212A")};
    // A lowercase letter outside the Basic Multilingual Plane matches its uppercase form, and X
    // matches x.
    QTest::newRow("title folds letters beyond the BMP")
        << letters << with([](FilterState &s) { s.title = QString::fromUtf8("\U00010428X"); })
        << QStringList{QString::fromUtf8("Deseret \U00010400x")};
    // The One matches through its original title MATador, which is also searched.
    QTest::newRow("title text found in the original title")
        << titles << with([](FilterState &s) { s.title = "mat"; })
        << QStringList{"The One", "Matrix"};
    // With two or more any-of genres only the title is searched, so MATador no longer counts.
    QTest::newRow("any-of genres with two names search the title only")
        << titles << with([](FilterState &s) {
               s.title = "mat";
               s.genres = names({"Action", "Drama"});
           })
        << QStringList{"Matrix"};
    QTest::newRow("any-of countries with two names search the title only")
        << titles << with([](FilterState &s) {
               s.title = "mat";
               s.countries = names({"Spain", "USA"});
           })
        << QStringList{"Matrix"};
    // One any-of genre, or several in only-selected mode, keeps the original title searched.
    QTest::newRow("one any-of genre keeps the original title")
        << titles << with([](FilterState &s) {
               s.title = "mat";
               s.genres = names({"Drama"});
           })
        << QStringList{"The One"};
    QTest::newRow("two genres only selected keep the original title")
        << titles << with([](FilterState &s) {
               s.title = "mat";
               s.genres = names({"Action", "Drama"}, true);
           })
        << QStringList{"The One"};

    // A count of 2 counts as ticked, and both 0 and an empty cell count as an empty box.
    const QStringList flags{"HD; hd=2; series=0", "SD; hd=0; series=1", "Blank"};
    QTest::newRow("HD ticked") << flags << with([](FilterState &s) { s.hd = TriState::Ticked; })
                               << QStringList{"HD"};
    QTest::newRow("HD empty box") << flags << with([](FilterState &s) { s.hd = TriState::Unticked; })
                                  << QStringList{"SD", "Blank"};
    QTest::newRow("series ticked")
        << flags << with([](FilterState &s) { s.series = TriState::Ticked; }) << QStringList{"SD"};
    QTest::newRow("series empty box")
        << flags << with([](FilterState &s) { s.series = TriState::Unticked; })
        << QStringList{"HD", "Blank"};

    // Values are 0, 1, yyyymm or yyyy00; the dated rows show that 1 and year-only values pass any
    // date range whose years include them.
    const QStringList seen{"Zero; seen=0", "One; seen=1",   "Jul12; seen=201207",
                           "Y13; seen=201300", "May12; seen=201205", "Jun12; seen=201206",
                           "Feb13; seen=201302", "Mar13; seen=201303", "Y12; seen=201200",
                           "Y11; seen=201100", "Empty"};
    QTest::newRow("seen grey without date")
        << seen << with([](FilterState &s) { s.seen = seenBox(TriState::Grey, false); })
        << QStringList{"Zero", "One", "Jul12", "Y13", "May12", "Jun12", "Feb13", "Mar13", "Y12",
                       "Y11", "Empty"};
    QTest::newRow("seen ticked without date: anything but 0")
        << seen << with([](FilterState &s) { s.seen = seenBox(TriState::Ticked, false); })
        << QStringList{"One", "Jul12", "Y13", "May12", "Jun12", "Feb13", "Mar13", "Y12", "Y11"};
    QTest::newRow("seen empty box without date")
        << seen << with([](FilterState &s) { s.seen = seenBox(TriState::Unticked, false); })
        << QStringList{"Zero", "Empty"};
    // Hidden: Zero and Empty (not seen), May12 and Mar13 (outside the months) and Y11 (outside the
    // years).
    QTest::newRow("seen ticked, 06/2012 to 02/2013")
        << seen << with([](FilterState &s) { s.seen = seenBox(TriState::Ticked, true, 6, 2012, 2, 2013); })
        << QStringList{"One", "Jul12", "Y13", "Jun12", "Feb13", "Y12"};
    // Grey adds the unseen movies to those that match the dates.
    QTest::newRow("seen grey with dates keeps the unseen")
        << seen << with([](FilterState &s) { s.seen = seenBox(TriState::Grey, true, 6, 2012, 2, 2013); })
        << QStringList{"Zero", "One", "Jul12", "Y13", "Jun12", "Feb13", "Y12", "Empty"};
    // The empty box ignores the dates and shows only unseen movies.
    QTest::newRow("seen empty box with dates")
        << seen << with([](FilterState &s) { s.seen = seenBox(TriState::Unticked, true, 6, 2012, 2, 2013); })
        << QStringList{"Zero", "Empty"};

    // Counting back from 15 March, 7 days reaches 8 March; 7 March is one day too far, and an
    // undated movie never passes.
    const QStringList added{"Today; added=20130315", "Yesterday; added=20130314",
                            "Week; added=20130308", "Eight; added=20130307", "Undated"};
    QTest::newRow("age 0 days: added today")
        << added << with([](FilterState &s) { s.ageDays = 0; }) << QStringList{"Today"};
    QTest::newRow("age 7 days: today and the 7 days before")
        << added << with([](FilterState &s) { s.ageDays = 7; })
        << QStringList{"Today", "Yesterday", "Week"};

    // custom[1] tests the c2 column, and case is ignored.
    const QStringList custom{"Lent; c2=Lent to PETR; c3=x", "Kept; c2=on the shelf", "Blank"};
    QTest::newRow("custom text ignoring case")
        << custom << with([](FilterState &s) { s.custom[1] = "petr"; }) << QStringList{"Lent"};
    QTest::newRow("custom empty text")
        << custom << with([](FilterState &s) { s.custom[2] = ""; })
        << QStringList{"Lent", "Kept", "Blank"};
    // c1 is empty for every movie, so a non-empty text hides even Blank.
    QTest::newRow("custom columns are separate")
        << custom << with([](FilterState &s) { s.custom[0] = "petr"; }) << QStringList{};

    const QStringList mixed{"Drama50; year=1950; genre=Drama", "Comedy05; year=2005; genre=Comedy",
                            "Action05; year=2005; genre=Action"};
    // Conditions combine: Drama50 fails the years and Action05 fails the genres.
    QTest::newRow("year 2000-2013 and any-of genres hide a drama of 1950")
        << mixed << with([](FilterState &s) {
               s.year = NumberRange{2000, 2013};
               s.genres = names({"Comedy", "Drama"});
           })
        << QStringList{"Comedy05"};
}

void TestFilterEngine::conditions()
{
    QFETCH(QStringList, movies);
    QFETCH(FilterState, state);
    QFETCH(QStringList, shown);
    QCOMPARE(shownTitles(tableOf(movies), state, Today), shown);
}

void TestFilterEngine::passesAgreesWithShownRows()
{
    const MovieTable t = tableOf({"A; year=1990; genre=Drama", "B; year=2010; genre=Comedy",
                                  "C; genre=Drama", "D; year=2011; genre=Drama"});
    FilterState s;
    s.year = NumberRange{2000, 2013};
    s.genres = names({"Drama"});
    QCOMPARE(FilterEngine::shownRows(t, s, Today), QVector<int>({3, 4}));
    // Each row's passes result must equal its membership in shownRows.
    for (int r = 1; r <= t.movieCount(); ++r)
        QCOMPARE(FilterEngine::passes(t, r, s, Today), r >= 3);
}

void TestFilterEngine::emptyListShowsNothing()
{
    // The empty row 1 of an empty list is no movie.
    MovieTable t;
    QVERIFY(FilterEngine::shownRows(t, FilterState(), Today).isEmpty());
}

void TestFilterEngine::ageAcrossTheYearEnd()
{
    // The threshold is a date, not a number of yyyymmdd units.
    const MovieTable t = tableOf({"Dec27; added=20121227", "Dec26; added=20121226",
                                  "Jan3; added=20130103"});
    FilterState s;
    s.ageDays = 7;
    // On 3 January, 7 days back is 27 December, so Dec26 drops out; subtracting 7 from 20130103
    // would not give that date.
    QCOMPARE(shownTitles(t, s, QDate(2013, 1, 3)), QStringList({"Dec27", "Jan3"}));
    s.ageDays = 28;
    // On 1 March, 28 days back is 1 February, which is after all three movies. On 23 January it is
    // 26 December, so all three are shown.
    QCOMPARE(shownTitles(t, s, QDate(2013, 3, 1)), QStringList());
    QCOMPARE(shownTitles(t, s, QDate(2013, 1, 23)), QStringList({"Dec27", "Dec26", "Jan3"}));
}

void TestFilterEngine::fixedLists()
{
    const QStringList &g = FilterLists::genres();
    QCOMPARE(g.size(), 26);
    QCOMPARE(g.first(), QString("Action"));
    QCOMPARE(g.last(), QString("Western"));
    // Music sits directly before Musical.
    QVERIFY(g.indexOf("Music") + 1 == g.indexOf("Musical"));

    const QStringList &c = FilterLists::countries();
    QCOMPARE(c.size(), 260);
    // All 260 names are distinct, so countryIndex has one answer for each.
    QCOMPARE(QSet<QString>(c.begin(), c.end()).size(), 260);
    QCOMPARE(c.first(), QString("Afghanistan"));
    QCOMPARE(c.at(1), QString::fromUtf8("Åland Islands"));
    QCOMPARE(c.last(), QString("Zimbabwe"));
    // The window's own order, not an alphabetical one.
    QCOMPARE(c.indexOf("Chad"), c.indexOf("Hungary") + 1);
    QCOMPARE(c.indexOf("Netherlands"), c.indexOf("Netherlands Antilles") + 1);
    QCOMPARE(FilterLists::countryIndex("Zimbabwe"), 259);
    QCOMPARE(FilterLists::countryIndex(QString::fromUtf8("Côte d'Ivoire")),
             c.indexOf(QString::fromUtf8("Côte d'Ivoire")));
    QCOMPARE(FilterLists::countryIndex("Atlantis"), -1);
}

void TestFilterEngine::presentCountries()
{
    const MovieTable t = tableOf({"A; country=Czech Republic, France", "B; country=Korea",
                                  "C", "D; country=Atlantis", "E; country=Italy,Spain",
                                  "F; country=Holy See (Vatican City State)"});
    // One flag per entry of countries(); cells are split on ", " and compared by exact name.
    const QVector<bool> present = FilterLists::presentCountries(t);
    QCOMPARE(present.size(), 260);
    QStringList marked;
    for (int i = 0; i < present.size(); ++i)
        if (present[i])
            marked << FilterLists::countries().at(i);
    // Exact names only: Korea is not South Korea, and "Italy,Spain" is one unknown name.
    QCOMPARE(marked, QStringList({"Czech Republic", "France", "Holy See (Vatican City State)", "Korea"}));
}

void TestFilterEngine::corrections_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("correctedFrom");
    // A to value below from lowers from to it, except when the to value does not apply yet, such
    // as the three-digit year 199 or a length of 0.
    QTest::newRow("year to below from") << int(FilterRanges::Year) << 2000 << 1990 << 1990;
    QTest::newRow("year to not a year yet") << int(FilterRanges::Year) << 2000 << 199 << 2000;
    QTest::newRow("year in order") << int(FilterRanges::Year) << 1990 << 2000 << 1990;
    QTest::newRow("length to below from") << int(FilterRanges::Length) << 120 << 90 << 90;
    QTest::newRow("length to of 0") << int(FilterRanges::Length) << 120 << 0 << 120;
    // A rating of 0 is a valid to value, so from drops to 0.
    QTest::newRow("rating to below from") << int(FilterRanges::Rating) << 50 << 0 << 0;
    QTest::newRow("my rating to below from") << int(FilterRanges::MyRating) << 8 << 3 << 3;
    QTest::newRow("equal ends") << int(FilterRanges::Rating) << 50 << 50 << 50;
}

void TestFilterEngine::corrections()
{
    QFETCH(int, field);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, correctedFrom);
    QCOMPARE(FilterRanges::correctedFrom(FilterRanges::Field(field), from, to), correctedFrom);
}

void TestFilterEngine::validity_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("fromApplies");
    QTest::addColumn<bool>("typedToApplies");
    QTest::newRow("year 1887") << int(FilterRanges::Year) << 1887 << false << false;
    QTest::newRow("year 1888") << int(FilterRanges::Year) << 1888 << true << true;
    QTest::newRow("seen year 199") << int(FilterRanges::SeenYear) << 199 << false << false;
    QTest::newRow("seen month 0") << int(FilterRanges::SeenMonth) << 0 << false << false;
    QTest::newRow("seen month 1") << int(FilterRanges::SeenMonth) << 1 << true << true;
    // A length of 0 is a valid from value but not a typed to value.
    QTest::newRow("length 0") << int(FilterRanges::Length) << 0 << true << false;
    QTest::newRow("rating 0") << int(FilterRanges::Rating) << 0 << true << true;
}

void TestFilterEngine::validity()
{
    QFETCH(int, field);
    QFETCH(int, value);
    QFETCH(bool, fromApplies);
    QFETCH(bool, typedToApplies);
    QCOMPARE(FilterRanges::fromApplies(FilterRanges::Field(field), value), fromApplies);
    QCOMPARE(FilterRanges::typedToApplies(FilterRanges::Field(field), value), typedToApplies);
}

void TestFilterEngine::seenDatesStayInOrder_data()
{
    QTest::addColumn<QString>("change");  // which side changed
    QTest::addColumn<QList<int>>("before");  // since month, since year, to month, to year
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("to month below since month across years")
        << "to" << QList<int>{6, 2012, 2, 2013} << QList<int>{6, 2012, 2, 2013};
    QTest::newRow("to before since lowers since")
        << "to" << QList<int>{6, 2012, 2, 2012} << QList<int>{2, 2012, 2, 2012};
    QTest::newRow("since after to raises to")
        << "since" << QList<int>{6, 2013, 2, 2013} << QList<int>{6, 2013, 6, 2013};
    QTest::newRow("since year past to year raises both to fields")
        << "since" << QList<int>{1, 2013, 12, 2012} << QList<int>{1, 2013, 1, 2013};
}

void TestFilterEngine::seenDatesStayInOrder()
{
    QFETCH(QString, change);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    const FilterRanges::SeenDates d{before[0], before[1], before[2], before[3]};
    // "to" picks correctedSince and any other change picks raisedTo.
    const FilterRanges::SeenDates r =
        change == "to" ? FilterRanges::correctedSince(d) : FilterRanges::raisedTo(d);
    QCOMPARE((QList<int>{r.sinceMonth, r.sinceYear, r.toMonth, r.toYear}), after);
}

RK_TEST_CLASS(TestFilterEngine);
#include "tst_filterengine.moc"
