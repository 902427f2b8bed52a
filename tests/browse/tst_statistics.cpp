/*
 * Checks the statistics computed over the rows a filter shows, and the background actor count
 * behind them. Small tables are built from Row values by tableOf, passed with a list of row
 * numbers to Statistics::compute, and the result is turned into summary text by
 * Statistics::summaryLines under two three-state boxes, one for HD and one for series. Other tests
 * call the frequency, sorting, name-filter and rounding helpers directly. The last two drive
 * ActorCountJob with a counter that blocks until the test releases it, so the job's handling of
 * discard and restart can be checked while a count is still running.
 */
#include "browse/actorcountjob.h"
#include "browse/statistics.h"
#include "common/testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// One movie's cells as text; the defaults give an unrated, unseen, non-HD movie with empty cells,
// and a series only when series is "1".
struct Row
{
    const char *genre = "";
    const char *director = "";
    const char *country = "";
    const char *year = "";
    const char *rating = "";
    const char *myRating = "";
    const char *seen = "0";
    const char *cast = "";
    const char *length = "";
    const char *altLength = "";
    const char *files = "";
    const char *hd = "0";
    const char *series = "0";
};

// Appends one movie per Row in order and fills its cells. Only the cells that may hold non-ASCII
// names go through QString::fromUtf8.
MovieTable tableOf(const QList<Row> &rows)
{
    MovieTable t;
    for (const Row &m : rows) {
        const int r = t.appendMovie();
        t.setCell(ColGenre, r, QString::fromUtf8(m.genre));
        t.setCell(ColDirector, r, QString::fromUtf8(m.director));
        t.setCell(ColCountry, r, QString::fromUtf8(m.country));
        t.setCell(ColYear, r, m.year);
        t.setCell(ColRating, r, m.rating);
        t.setCell(ColMyRating, r, m.myRating);
        t.setCell(ColSeen, r, m.seen);
        t.setCell(ColCast, r, QString::fromUtf8(m.cast));
        t.setCell(ColMainLength, r, m.length);
        t.setCell(ColAltLength, r, m.altLength);
        t.setCell(ColFiles, r, m.files);
        t.setCell(ColHdCount, r, m.hd);
        t.setCell(ColSeries, r, m.series);
    }
    return t;
}

// Row numbers run from 1 to movieCount, so this list makes every movie shown; onlyShownRowsCount
// passes a subset instead.
QVector<int> allRows(const MovieTable &t)
{
    QVector<int> rows;
    for (int r = 1; r <= t.movieCount(); ++r)
        rows << r;
    return rows;
}

// Two movies, one of them HD, and a series; 90 and 100 minutes; my ratings 7 and 8; one seen.
MovieTable smallList()
{
    // Heat counts as one HD movie (hd "2" for its two files) and as the only seen one, since its
    // seen cell is not "0".
    Row heat;
    heat.genre = "Crime, Drama";
    heat.director = "Michael Mann";
    heat.country = "USA";
    heat.year = "1995";
    heat.rating = "83";
    heat.myRating = "7";
    heat.seen = "201302";
    heat.cast = "Al Pacino (0000199~Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)";
    heat.length = "90";
    heat.altLength = "90";
    heat.files = "/m/heat.mkv (5000)|/m/heat2.mkv (4000)|";
    heat.hd = "2";
    Row musical;
    musical.genre = "Musical, Romance";
    musical.director = "Michael Mann, Jan Hřebejk";
    musical.country = "Czech Republic, USA";
    musical.year = "1998";
    musical.rating = "70";
    musical.myRating = "8";
    musical.cast = "Al Pacino (0000199~Singer)";
    musical.length = "100";
    musical.altLength = "100";
    musical.files = "/m/musical.avi (700)|";
    // Has no length, year or rating, so it adds to the counts and files but not to any average.
    Row series;
    series.genre = "Drama";
    series.director = "";
    series.country = "UK";
    series.cast = "Jiří Kodet (0463526)";
    series.files = "/s/e1.avi (300)|/s/e2.avi (300)|/s/e3.avi (300)|";
    series.series = "1";
    return tableOf({heat, musical, series});
}

// Summary for the whole of smallList; actors left as nullopt stands for a count that has not
// arrived yet.
QStringList lines(TriState hd, TriState series, std::optional<int> actors = std::nullopt)
{
    const MovieTable t = smallList();
    return Statistics::summaryLines(Statistics::compute(t, allRows(t)), hd, series, actors);
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT
private slots:
    void summaryByBoxes_data();
    void summaryByBoxes();
    void averagesAndViews();
    void averagesRoundHalvesToEven_data();
    void averagesRoundHalvesToEven();
    void onlyShownRowsCount();
    void genresAreSubstrings();
    void namesOfACell_data();
    void namesOfACell();
    void tablesSortedByCountThenName();
    void actorsCounted();
    void reopeningWhileCountingCountsAgain();
    void closingWhileCountingDiscards();
};

// Files total 2 + 1 + 3 = 6, and the HD split 2/4 follows Heat's hd cell. A ticked or unticked HD
// box drops the split from the movie and series lines; only an unticked box drops it from the
// files line. A ticked series box keeps only the series line, an unticked one only the movie line.
void TestStatistics::summaryByBoxes_data()
{
    QTest::addColumn<TriState>("hd");
    QTest::addColumn<TriState>("series");
    QTest::addColumn<QStringList>("first");
    const QString files = QStringLiteral("Number of files: 6 (HD: 2, remainder: 4)");
    QTest::newRow("both grey") << TriState::Grey << TriState::Grey
                               << QStringList{"Number of movies: 2 (HD: 1, remainder: 1)",
                                              "Number of series: 1 (HD: 0, remainder: 1)", files};
    QTest::newRow("HD ticked") << TriState::Ticked << TriState::Grey
                               << QStringList{"Number of movies: 2", "Number of series: 1", files};
    QTest::newRow("HD empty") << TriState::Unticked << TriState::Grey
                              << QStringList{"Number of movies: 2", "Number of series: 1",
                                             "Number of files: 6"};
    QTest::newRow("series ticked") << TriState::Grey << TriState::Ticked
                                   << QStringList{"Number of series: 1 (HD: 0, remainder: 1)", files};
    QTest::newRow("series empty") << TriState::Grey << TriState::Unticked
                                  << QStringList{"Number of movies: 2 (HD: 1, remainder: 1)", files};
    QTest::newRow("HD ticked, series empty") << TriState::Ticked << TriState::Unticked
                                             << QStringList{"Number of movies: 2", files};
}

void TestStatistics::summaryByBoxes()
{
    QFETCH(TriState, hd);
    QFETCH(TriState, series);
    QFETCH(QStringList, first);
    const QStringList all = lines(hd, series);
    QCOMPARE(all.mid(0, first.size()), first);
    // The first listed lines must be followed straight by the genres line, so no further count
    // line may appear between them.
    QCOMPARE(all.at(first.size()), QStringLiteral("Number of genres: 5"));
}

void TestStatistics::averagesAndViews()
{
    // mid(3) skips the movie, series and files lines. Year (1995 + 1998) / 2 = 1996.5 and IMDb (83
    // + 70) / 2 = 76.5 round down to even, my rating 7.5 rounds up to 8 stars. The first length
    // line adds 90 + 100 = 190 and the second averages it to 95, with the alternative length in
    // brackets. Only Heat is seen, 1 of 3 rows.
    QCOMPARE(lines(TriState::Grey, TriState::Grey).mid(3),
             (QStringList{"Number of genres: 5", "Number of countries: 3", "Number of directors: 2",
                          "Number of actors: ", "Average year: 1996",
                          "Average length: 190 (190) minutes", "Average length: 95 (95) minutes",
                          "Average IMDb rating: 76%", "My average rating: ********",
                          "Views: 1/3 (33%)"}));
    // The actor count, once it has arrived, follows its line's text.
    QVERIFY(lines(TriState::Grey, TriState::Grey, 3).contains("Number of actors: 3"));

    // No year, length, rating or view: those lines are left out; the total length stays.
    const MovieTable bare = tableOf({Row{}, Row{}});
    // mid(2) skips the movie and series lines, which depend on the boxes; the remaining lines show
    // what empty cells leave in and out.
    QCOMPARE(Statistics::summaryLines(Statistics::compute(bare, allRows(bare)), TriState::Grey,
                                      TriState::Grey, std::nullopt)
                 .mid(2),
             (QStringList{"Number of files: 0 (HD: 0, remainder: 0)", "Number of genres: 0",
                          "Number of countries: 0", "Number of directors: 0", "Number of actors: ",
                          "Average length: 0 (0) minutes"}));
}

// Unrated movies are left out of the average: 3 and an empty cell give 3 stars, not 1.5.
void TestStatistics::averagesRoundHalvesToEven_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("stars");
    QTest::newRow("7 and 8") << "7" << "8" << "********";
    QTest::newRow("6 and 7") << "6" << "7" << "******";
    QTest::newRow("9 and 10") << "9" << "10" << "**********";
    QTest::newRow("one rated") << "3" << "" << "***";
}

void TestStatistics::averagesRoundHalvesToEven()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, stars);
    // The byte arrays must outlive the table build, because Row keeps only pointers into them.
    const QByteArray a = first.toLatin1(), b = second.toLatin1();
    Row one, two;
    one.myRating = a.constData();
    two.myRating = b.constData();
    const MovieTable t = tableOf({one, two});
    const QStringList all = Statistics::summaryLines(Statistics::compute(t, allRows(t)),
                                                     TriState::Grey, TriState::Grey, std::nullopt);
    QVERIFY2(all.contains("My average rating: " + stars), qPrintable(all.join(" | ")));

    // Each pair divides the first by the second: 7.5 goes to 8, 6.5 to 6, 10/3 to 3, 20/3 to 7,
    // and -2.5 to -2, the even neighbour.
    QCOMPARE(Statistics::roundHalfEven(15, 2), 8);
    QCOMPARE(Statistics::roundHalfEven(13, 2), 6);
    QCOMPARE(Statistics::roundHalfEven(10, 3), 3);
    QCOMPARE(Statistics::roundHalfEven(20, 3), 7);
    QCOMPARE(Statistics::roundHalfEven(-5, 2), -2);
}

void TestStatistics::onlyShownRowsCount()
{
    const MovieTable t = smallList();
    // The filter shows the series and the musical.
    const Statistics::Result r = Statistics::compute(t, {2, 3});
    // Rows 2 and 3 are the musical and the series: neither is HD, and their files add up to 1 + 3
    // = 4.
    QCOMPARE(r.shown, 2);
    QCOMPARE(r.series, 1);
    QCOMPARE(r.hdMovies, 0);
    QCOMPARE(r.files, 4);
    QCOMPARE(Statistics::summaryLines(r, TriState::Ticked, TriState::Grey, std::nullopt).mid(0, 2),
             (QStringList{"Number of movies: 1", "Number of series: 1"}));
    // castCells returns the cast cells of the given rows, in the order the rows are listed.
    QCOMPARE(Statistics::castCells(t, {2, 3}),
             (QStringList{"Al Pacino (0000199~Singer)", "Jiří Kodet (0463526)"}));
}

void TestStatistics::genresAreSubstrings()
{
    const MovieTable t = smallList();
    const Statistics::Result r = Statistics::compute(t, allRows(t));
    // The genre table always holds all 26 genres, zero counts included; a genre counts for a movie
    // when its name occurs in the cell, so "Musical" also counts as "Music".
    QCOMPARE(r.genres.size(), 26);
    const auto count = [&](const QString &name) {
        for (const Statistics::NameCount &g : r.genres)
            if (g.name == name)
                return g.count;
        return -1;
    };
    QCOMPARE(count("Music"), 1);  // from "Musical"
    QCOMPARE(count("Musical"), 1);
    QCOMPARE(count("Drama"), 2);
    QCOMPARE(count("Crime"), 1);
    QCOMPARE(count("Western"), 0);
    // Crime, Drama, Music, Musical and Romance are the genres with a count above zero.
    QCOMPARE(r.genresPresent(), 5);
    // The 26 genres in the window's order.
    QCOMPARE(r.genres.first().name, QStringLiteral("Action"));
    QCOMPARE(r.genres.last().name, QStringLiteral("Western"));
}

void TestStatistics::namesOfACell_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one name") << "USA" << QStringList{"USA"};
    QTest::newRow("comma and blank") << "USA, UK" << QStringList{"USA", "UK"};
    QTest::newRow("comma alone") << "USA,UK" << QStringList{"USA", "UK"};
    // A comma and a single following blank separate names; a second blank stays part of the next
    // name.
    QTest::newRow("only one blank dropped") << "USA,  UK" << QStringList{"USA", " UK"};
    // Empty pieces, as after a trailing comma, give no name.
    QTest::newRow("trailing comma") << "USA, " << QStringList{"USA"};
    QTest::newRow("blank inside a name") << "Czech Republic" << QStringList{"Czech Republic"};
}

void TestStatistics::namesOfACell()
{
    QFETCH(QString, cell);
    QFETCH(QStringList, names);
    Statistics::Frequencies f;
    // The cell is added twice so each name must reach a count of exactly 2, which shows that a
    // name is counted once per cell.
    f.addCell(cell);
    f.addCell(cell);
    QStringList got;
    for (const Statistics::NameCount &n : f.table()) {
        got << n.name;
        QCOMPARE(n.count, 2);
    }
    QCOMPARE(got, names);
}

void TestStatistics::tablesSortedByCountThenName()
{
    const MovieTable t = smallList();
    const Statistics::Result r = Statistics::compute(t, allRows(t));
    // Sorted by count descending, then by name; the series's empty director adds no entry.
    QCOMPARE(r.countries, (Statistics::Table{{"USA", 2}, {"Czech Republic", 1}, {"UK", 1}}));
    QCOMPARE(r.directors, (Statistics::Table{{"Michael Mann", 2}, {"Jan Hřebejk", 1}}));

    // Names compare ignoring case; a header click's direction applies to the counts only.
    Statistics::Table names{{"beta", 1}, {"Alpha", 1}, {"gamma", 3}, {"Delta", 1}};
    // Ascending counts; the equal counts keep names in case-insensitive order, so "Alpha" comes
    // before "beta".
    Statistics::sortByCount(names, false);
    QCOMPARE(names, (Statistics::Table{{"Alpha", 1}, {"beta", 1}, {"Delta", 1}, {"gamma", 3}}));
    // Descending counts, while the names with count 1 still run A to Z.
    Statistics::sortByCount(names, true);
    QCOMPARE(names, (Statistics::Table{{"gamma", 3}, {"Alpha", 1}, {"beta", 1}, {"Delta", 1}}));
    // Reversed case-insensitive name order, counts not taken into account.
    Statistics::sortByName(names, true);
    QCOMPARE(names, (Statistics::Table{{"gamma", 3}, {"Delta", 1}, {"beta", 1}, {"Alpha", 1}}));
    // A case-insensitive substring match, where an empty filter shows every name.
    QVERIFY(Statistics::nameShown("Ridley Scott", "SCOTT"));
    QVERIFY(Statistics::nameShown("Ridley Scott", ""));
    QVERIFY(!Statistics::nameShown("Ridley Scott", "Tony"));
}

void TestStatistics::actorsCounted()
{
    // Items are split at "|" and the name ends at " (". Empty cells and the empty item after a
    // trailing "|" add nothing, and "al pacino" stays apart from "Al Pacino" because names compare
    // exactly.
    const Statistics::Table actors = Statistics::countActors(
        {"Al Pacino (0000199~Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)",
         "", "Al Pacino (0000199~Singer)|al pacino (1)|Jiří Kodet", "Robert De Niro (0000134)|"});
    // Exact names in order of first appearance; an item without " (" is its whole text.
    QCOMPARE(actors, (Statistics::Table{{"Al Pacino", 2}, {"Robert De Niro", 2}, {"al pacino", 1},
                                        {"Jiří Kodet", 1}}));
}

namespace {

// A counter that waits until the test lets it finish, one count at a time.
struct GatedCounter
{
    // Guards allowed, which the counter thread and the test thread both change.
    std::mutex mutex;
    std::condition_variable cv;
    // Releases not yet used up: each finished count takes one, so n releases let n counts end.
    int allowed = 0;
    // Raised before the counter waits, so the test can see that a count has begun although it has
    // not yet ended.
    std::atomic<int> started{0};

    ActorCountJob::Counter counter()
    {
        // The lambda keeps this, so the gate must outlive every count the job runs.
        return [this](const QStringList &casts) {
            ++started;
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return allowed > 0; });
            --allowed;
            return Statistics::countActors(casts);
        };
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            ++allowed;
        }
        // Notified after the lock is released, so the woken counter can take the mutex at once.
        cv.notify_all();
    }
};

} // namespace

void TestStatistics::reopeningWhileCountingCountsAgain()
{
    GatedCounter gate;
    ActorCountJob job;
    job.setCounter(gate.counter());
    QSignalSpy counted(&job, &ActorCountJob::counted);

    // The job only emits counted while its receiver is shown.
    job.setReceiverShown(true);
    job.start({"Old Actor (1)"});
    QVERIFY(job.isRunning());
    // Closed and opened again while the first count runs, over other rows.
    job.discard();
    // A start while the first count still runs cannot begin a second one, so the job records that
    // it must count again once the first ends.
    job.start({"New Actor (2)|Other Actor (3)"});
    QCOMPARE(job.request(), ActorCountJob::Request::CountAgain);

    gate.release();  // the first count ends: its table is stale and not shown
    // The second count starts only after the stale one has ended and emitted nothing.
    QTRY_COMPARE(gate.started.load(), 2);
    QCOMPARE(counted.size(), 0);
    gate.release();
    QTRY_COMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().value<Statistics::Table>(),
             (Statistics::Table{{"New Actor", 1}, {"Other Actor", 1}}));
    QVERIFY(!job.isRunning());
    // With no pending request and nothing running, the job is idle again.
    QCOMPARE(job.request(), ActorCountJob::Request::None);
}

void TestStatistics::closingWhileCountingDiscards()
{
    GatedCounter gate;
    ActorCountJob job;
    job.setCounter(gate.counter());
    QSignalSpy counted(&job, &ActorCountJob::counted);
    job.setReceiverShown(true);
    job.start({"Actor (1)"});
    job.discard();
    job.setReceiverShown(false);
    // Hiding the receiver after discard turns the pending request into Discard, so the running
    // count's table is dropped.
    QCOMPARE(job.request(), ActorCountJob::Request::Discard);
    gate.release();
    QTRY_VERIFY(!job.isRunning());
    QCOMPARE(counted.size(), 0);
    // Discard starts no further count, unlike CountAgain.
    QCOMPARE(gate.started.load(), 1);

    // The next showing counts afresh and shows its table.
    job.setReceiverShown(true);
    // The same actor twice in one cell counts twice.
    job.start({"Actor (1)|Actor (1)"});
    gate.release();
    QTRY_COMPARE(counted.size(), 1);
    QCOMPARE(counted.first().first().value<Statistics::Table>(), (Statistics::Table{{"Actor", 2}}));
}

RK_TEST_CLASS(TestStatistics);
#include "tst_statistics.moc"
