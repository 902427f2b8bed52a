/*
 * Tests the add and update steps of MovieRetrieval, called one after the other on the test thread
 * against a local site server. A Steps fixture fills a list that has no window and creates small
 * video files. It runs a search job so that the add batch holds found rows. Each test then builds
 * a connection, a photo client and a site source, and calls addNext or updateNext in a loop until
 * NoRow comes back. It checks each outcome, the rows left in the list and the title pages
 * requested. Failing pages are set up through the site server's options and paired with a scripted
 * Ignore answer.
 */
#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "imdb/moviesource.h"
#include "retrieval/addbatch.h"
#include "retrieval/headlesshost.h"
#include "retrieval/movieretrieval.h"
#include "retrieval/retrievaljob.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace imdb;
using namespace retrieval;

// Lets QTest store the result enums, and the lists of them used as data columns, as variants.
Q_DECLARE_METATYPE(MovieRetrieval::AddResult)
Q_DECLARE_METATYPE(MovieRetrieval::UpdateResult)

namespace {

using AddResults = QList<MovieRetrieval::AddResult>;
using UpdateResults = QList<MovieRetrieval::UpdateResult>;

// A list without a window and its add batch; the add and update steps run on this thread.
struct Steps
{
    // The members are declared as home, folder, prompter, host, batch, so the host is built after
    // the prompter and home it takes, and the batch after its host.
    Steps() : host(prompter, Settings(), home.path()), batch(host) {}

    // "id|title" rows, their director "old", the given rows marked.
    void listHolds(const QStringList &movies, const QList<int> &marked = {})
    {
        // Each "id|title" entry is split at the first '|'. For example, "9900002|Sample Movie 002"
        // gives id 9900002 and title "Sample Movie 002". The director "old" lets the update tests
        // see which rows were rewritten.
        host.movies().reset([&](MovieTable &t) {
            for (const QString &m : movies) {
                const int r = t.appendMovie();
                t.setCell(ColTitle, r, m.section(u'|', 1));
                t.setCell(ColDirector, r, QStringLiteral("old"));
                t.setCell(ColImdbId, r, m.section(u'|', 0, 0));
                t.setCell(ColSeries, r, QStringLiteral("0"));
                t.setCell(ColMarked, r, QStringLiteral("0"));
                t.setCell(ColRemoval, r, QStringLiteral("0"));
            }
            // Marks are applied after all rows exist; the numbers are the same 1-based row
            // positions used by the table loops.
            for (int r : marked)
                t.setMarked(r, true);
        });
    }

    // Takes in empty video files and searches them (a job: the search is not under test here).
    bool searched(const QStringList &names)
    {
        for (const QString &n : names) {
            QFile f(folder.filePath(n));
            // Each file is 1000 bytes, which is why the expected files cells read "(1000)". Any
            // file that cannot be written makes the caller's QVERIFY fail.
            if (!f.open(QIODevice::WriteOnly) || !f.resize(1000))
                return false;
        }
        // Only a Search answer means the batch has rows to search; any other answer fails setup.
        if (batch.intake({folder.path()}, {}, {}, false) != AddBatch::IntakeResult::Search)
            return false;
        // The request keeps its default kind and only sets the total. The spy is attached before
        // start, and false comes back if finished does not arrive within 60 seconds.
        RetrievalJob job(host, &batch);
        QSignalSpy finished(&job, &RetrievalJob::finished);
        JobRequest search;
        search.total = batch.searchTotal();
        job.start(search);
        return finished.wait(60000);
    }

    // Every movie as "id<TAB>files" (without the folder), in list order.
    QStringList movies() const
    {
        QStringList out;
        const MovieTable &t = host.table();
        for (int r = 1; r <= t.movieCount(); ++r)
            out << t.cell(ColImdbId, r) + u'\t' + QString(t.cell(ColFiles, r)).remove(folder.path() + u'/');
        return out;
    }

    TestHome home;
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    HeadlessHost host;
    AddBatch batch;
};

// Collects each title page path once, in first-request order, leaving out fullcredits pages.
QStringList titleRequests(const SiteServer &server)
{
    QStringList paths;
    for (const SiteServer::Request &r : server.requests())
        if (r.path.startsWith(QLatin1String("/title/")) && !r.path.endsWith(QLatin1String("fullcredits"))
            && !paths.contains(r.path))
            paths << r.path;
    return paths;
}

} // namespace

// The add and update steps called directly, one item after the other, without a job or thread.
class TestMovieRetrieval : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void addingRows_data();
    void addingRows();
    void updatingMarkedRows_data();
    void updatingMarkedRows();

private:
    // One server for all rows: m_site-> controls it, and m_site.server() gives its request log.
    LocalSite m_site;
};

void TestMovieRetrieval::initTestCase()
{
    QVERIFY2(m_site.start(), "the local site server did not start");
}

void TestMovieRetrieval::cleanupTestCase()
{
    m_site.stop();
}

void TestMovieRetrieval::init()
{
    // Resetting before each row keeps one row's failure setting and requests from carrying into
    // the next.
    QVERIFY(m_site->reset());
}

void TestMovieRetrieval::addingRows_data()
{
    using R = MovieRetrieval::AddResult;
    QTest::addColumn<QStringList>("inList");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("failingId");  // its title page answers 500; the user ignores it
    QTest::addColumn<AddResults>("results");
    QTest::addColumn<QList<int>>("consumed");
    QTest::addColumn<QStringList>("movies");
    QTest::addColumn<QStringList>("titlePages");

    QTest::newRow("an id already listed merges the file, nothing is downloaded")
        << QStringList{"9900002|Sample Movie 002"} << QStringList{"Sample Movie 002.avi"} << QString()
        << AddResults{R::Merged} << QList<int>{1}
        << QStringList{"9900002\tSample Movie 002.avi (1000)|"} << QStringList();
    QTest::newRow("two files with the same id make one movie in one step")
        << QStringList() << QStringList{"Sample Movie 001 CD1.avi", "Sample Movie 001 CD2.avi"} << QString()
        << AddResults{R::Added} << QList<int>{2}
        << QStringList{"9900001\tSample Movie 001 CD1.avi (1000)|Sample Movie 001 CD2.avi (1000)|"}
        << QStringList{"/title/tt9900001/"};
    // With nothing in the list, the failing 9900008 page must leave the list empty, even though
    // the page was requested.
    QTest::newRow("a failed page leaves no half row in an empty list")
        << QStringList() << QStringList{"Sample Movie 008.avi"} << QStringLiteral("9900008")
        << AddResults{R::NotAdded} << QList<int>{1} << QStringList() << QStringList{"/title/tt9900008/"};
    // The list holds 9900002, and the files are 008 and 009. The 008 page fails and is ignored,
    // giving NotAdded, then 009 gives Added; each step uses one row. 9900002 keeps an empty files
    // cell, and both title pages were asked for.
    QTest::newRow("a failed page takes out only the new row")
        << QStringList{"9900002|Sample Movie 002"} << QStringList{"Sample Movie 008.avi", "Sample Movie 009.avi"}
        << QStringLiteral("9900008") << AddResults{R::NotAdded, R::Added} << QList<int>{1, 1}
        << QStringList{"9900002\t", "9900009\tSample Movie 009.avi (1000)|"}
        << QStringList{"/title/tt9900008/", "/title/tt9900009/"};
    // The unmatched file gives Skipped without any title request; 006 is still added.
    QTest::newRow("a file without a found movie is skipped")
        << QStringList() << QStringList{"Nothing of the kind.avi", "Sample Movie 006.avi"} << QString()
        << AddResults{R::Skipped, R::Added} << QList<int>{1, 1}
        << QStringList{"9900006\tSample Movie 006.avi (1000)|"} << QStringList{"/title/tt9900006/"};
}

void TestMovieRetrieval::addingRows()
{
    QFETCH(QStringList, inList);
    QFETCH(QStringList, files);
    QFETCH(QString, failingId);
    QFETCH(AddResults, results);
    QFETCH(QList<int>, consumed);
    QFETCH(QStringList, movies);
    QFETCH(QStringList, titlePages);

    Steps s;
    s.listHolds(inList);
    QVERIFY(s.searched(files));
    // The reset comes after the search so that the request log holds only what the add steps ask
    // for. Failure options are set afterwards so this reset does not wipe them.
    QVERIFY(m_site->reset());
    if (!failingId.isEmpty()) {
        QVERIFY(m_site->configure(QStringLiteral("fail500=1000&fail_path=/title/tt%1/").arg(failingId)));
        s.prompter.answer(Prompter::Answer::Ignore);
    }

    ImdbConnection connection(s.host.settings().sites.effective(), s.prompter);
    PhotoClient photos(s.host.settings().sites.effective());
    imdb::SiteSource site(connection, photos);
    // The step object is given the host and the batch; rows are read from the batch.
    MovieRetrieval steps(s.host, &s.batch, {});
    // left starts at the batch size and drops by each outcome's consumed count before it is passed
    // to the next step.
    int left = s.batch.count();
    AddResults got;
    QList<int> used;
    // The cap of ten steps ends the test instead of looping if NoRow never comes.
    for (int guard = 0; guard < 10; ++guard) {
        const MovieRetrieval::AddOutcome outcome = steps.addNext(site, left);
        if (outcome.result == MovieRetrieval::AddResult::NoRow)
            break;
        got << outcome.result;
        used << outcome.consumed;
        left -= outcome.consumed;
        // Even a failed and ignored page must not ask the job to abort.
        QVERIFY(!outcome.abortJob);
        // Every movie row is complete after each step: no half-made movie, no row waiting removal.
        for (int r = 1; r <= s.host.table().movieCount(); ++r) {
            QVERIFY(!s.host.table().cell(ColTitle, r).isEmpty());
            QCOMPARE(s.host.table().cell(ColRemoval, r), QStringLiteral("0"));
        }
    }
    QCOMPARE(got, results);
    QCOMPARE(used, consumed);
    QCOMPARE(s.movies(), movies);
    QCOMPARE(titleRequests(m_site.server()), titlePages);
    // Each batch row must have been used by some step.
    QVERIFY(s.batch.isEmpty());
}

void TestMovieRetrieval::updatingMarkedRows_data()
{
    using R = MovieRetrieval::UpdateResult;
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("failingId");
    QTest::addColumn<UpdateResults>("results");
    QTest::addColumn<QStringList>("updated");
    QTest::addColumn<QStringList>("stillMarked");

    QTest::newRow("only the marked row is read, its mark goes")
        << QList<int>{3} << QString() << UpdateResults{R::Updated} << QStringList{"9900013"}
        << QStringList();
    // Rows 1 and 3 are marked and 9900011 fails: row 1 gives NotUpdated and keeps its mark and
    // "old" director, while row 3 is updated.
    QTest::newRow("a failed marked row stays as it was, marked; the next one is still updated")
        << QList<int>{1, 3} << QStringLiteral("9900011") << UpdateResults{R::NotUpdated, R::Updated}
        << QStringList{"9900013"} << QStringList{"9900011"};
    QTest::newRow("nothing marked: nothing to update")
        << QList<int>() << QString() << UpdateResults() << QStringList() << QStringList();
}

void TestMovieRetrieval::updatingMarkedRows()
{
    QFETCH(QList<int>, marked);
    QFETCH(QString, failingId);
    QFETCH(UpdateResults, results);
    QFETCH(QStringList, updated);
    QFETCH(QStringList, stillMarked);

    Steps s;
    // Four rows with ids rising and titles falling, D to A; the marks are row positions.
    s.listHolds({"9900011|D", "9900012|C", "9900013|B", "9900014|A"}, marked);
    if (!failingId.isEmpty()) {
        QVERIFY(m_site->configure(QStringLiteral("fail500=1000&fail_path=/title/tt%1/").arg(failingId)));
        s.prompter.answer(Prompter::Answer::Ignore);
    }
    ImdbConnection connection(s.host.settings().sites.effective(), s.prompter);
    PhotoClient photos(s.host.settings().sites.effective());
    imdb::SiteSource site(connection, photos);
    // No add batch is given; updating reads the marked rows of the list.
    MovieRetrieval steps(s.host, nullptr, {});
    UpdateResults got;
    for (int done = 0; done < 10; ++done) {
        // done is passed as the number of steps already taken.
        const MovieRetrieval::UpdateOutcome outcome = steps.updateNext(site, true, done);
        if (outcome.result == MovieRetrieval::UpdateResult::NoRow)
            break;
        got << outcome.result;
    }
    QCOMPARE(got, results);

    const MovieTable &t = s.host.table();
    QStringList wasUpdated, isMarked;
    for (int r = 1; r <= t.movieCount(); ++r) {
        // A director other than "old" means the step wrote this row.
        if (t.cell(ColDirector, r) != QLatin1String("old"))
            wasUpdated << t.cell(ColImdbId, r);
        if (t.isMarked(r))
            isMarked << t.cell(ColImdbId, r);
    }
    QCOMPARE(wasUpdated, updated);
    QCOMPARE(isMarked, stillMarked);
    // The rows keep their places: a step never sorts.
    QCOMPARE(t.cell(ColImdbId, 1), QStringLiteral("9900011"));
    QCOMPARE(t.movieCount(), 4);
}

RK_TEST_CLASS(TestMovieRetrieval);
#include "tst_movieretrieval.moc"
