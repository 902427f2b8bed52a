/*
 * Tests RetrievalJob end to end: search and add jobs, and update jobs, each started through start
 * and awaited on its finished signal, against a local site server. A Fixture owns a list with no
 * window, its add batch and one job. It can create files, fill the list and run search then add.
 * The tests check the resulting movies, the title pages requested, the questions asked, the marks,
 * the final sort, the main window state and the status line text. They also check that the
 * user-interface event loop keeps turning while the worker waits for a slow page.
 */
#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "retrieval/headlesshost.h"
#include "retrieval/retrievaljob.h"
#include "retrieval/addbatch.h"
#include "intake/titlematching.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace imdb;
using namespace retrieval;

namespace {

// One list without a window, its add batch and a job, against the test site.
struct Fixture
{
    Fixture() : host(prompter, Settings(), home.path()), batch(host)
    {
        // The job is created in the body, after host and batch, because it takes both.
        job = std::make_unique<RetrievalJob>(host, &batch);
    }

    // Empty video files named so in a fresh folder; returns the folder.
    QString files(const QStringList &names)
    {
        for (const QString &n : names) {
            QFile f(folder.filePath(n));
            if (!f.open(QIODevice::WriteOnly) || !f.resize(1000))
                return {};
        }
        return folder.path();
    }

    // Movies already in the list: "id|title".
    void listHolds(const QStringList &movies)
    {
        // Same row layout as the add step tests: title after the first '|', id before it, director
        // "old", no marks.
        host.movies().reset([&](MovieTable &t) {
            for (const QString &m : movies) {
                const int r = t.appendMovie();
                t.setCell(ColTitle, r, m.section(u'|', 1));
                t.setCell(ColDirector, r, QStringLiteral("old"));
                t.setCell(ColImdbId, r, m.section(u'|', 0, 0));
                t.setCell(ColSeries, r, QStringLiteral("0"));
                t.setCell(ColMarked, r, QStringLiteral("0"));
            }
        });
    }

    bool run(const JobRequest &request)
    {
        // The spy exists before start, so a finished signal sent during start is not missed; false
        // comes back after 120 seconds without it.
        QSignalSpy finished(job.get(), &RetrievalJob::finished);
        job->start(request);
        return finished.wait(120000);
    }

    bool searchAndAdd()
    {
        JobRequest search;
        search.total = batch.searchTotal();
        if (!run(search))
            return false;
        JobRequest add;
        add.kind = JobKind::Add;
        // The add total is the batch count as it stands after the search has run.
        add.total = batch.count();
        return run(add);
    }

    // "id<TAB>files cell" of every movie, by id, the folder of the files left out of the cell.
    QStringList movies() const
    {
        QStringList out;
        const MovieTable &t = host.table();
        for (int r = 1; r <= t.movieCount(); ++r)
            out << t.cell(ColImdbId, r) + u'\t'
                       + QString(t.cell(ColFiles, r)).remove(folder.path() + u'/');
        // Sorted by the whole "id<TAB>files" string, so comparisons do not depend on where the
        // jobs put the rows.
        out.sort();
        return out;
    }

    TestHome home;
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    HeadlessHost host;
    AddBatch batch;
    std::unique_ptr<RetrievalJob> job;
};

// Unlike the add step tests, repeated paths are kept. adding compares this directly, so each title
// page must be requested exactly once, while updating removes repeats itself.
QStringList titleRequests(const SiteServer &server)
{
    QStringList paths;
    for (const SiteServer::Request &r : server.requests())
        if (r.path.startsWith(QLatin1String("/title/")) && !r.path.endsWith(QLatin1String("fullcredits")))
            paths << r.path;
    return paths;
}

QString sample(int n)
{
    // For example, sample(7) gives "Sample Movie 007".
    return QStringLiteral("Sample Movie %1").arg(n, 3, 10, QLatin1Char('0'));
}

QString sampleId(int n)
{
    // For example, sampleId(100) gives "9900100", the id expected for sample(100).
    return QStringLiteral("99%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

class TestRetrievalJob : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void adding_data();
    void adding();
    void titlePageFailure_data();
    void titlePageFailure();
    void updating_data();
    void updating();
    void statusLines_data();
    void statusLines();
    void userInterfaceTurnsDuringLongJob();

private:
    LocalSite m_site;
};

void TestRetrievalJob::initTestCase()
{
    QVERIFY2(m_site.start(), "the local site server did not start");
}

void TestRetrievalJob::cleanupTestCase()
{
    m_site.stop();
}

void TestRetrievalJob::init()
{
    QVERIFY(m_site->reset());
}

void TestRetrievalJob::adding_data()
{
    QTest::addColumn<QStringList>("inList");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("movies");
    QTest::addColumn<QStringList>("titlePages");

    QTest::newRow("two files that resolve to one id make one movie")
        << QStringList() << QStringList{"Sample Movie 001 CD1.avi", "Sample Movie 001 CD2.avi"}
        << QStringList{"9900001\tSample Movie 001 CD1.avi (1000)|Sample Movie 001 CD2.avi (1000)|"}
        << QStringList{"/title/tt9900001/"};
    QTest::newRow("a movie in the list takes the file, nothing is downloaded")
        << QStringList{"9900002|Sample Movie 002"} << QStringList{"Sample Movie 002.avi"}
        << QStringList{"9900002\tSample Movie 002.avi (1000)|"} << QStringList();
    // Both files find 9900003, which is already listed, so both join that row and no title page is
    // fetched.
    QTest::newRow("rows below with the same found movie join it")
        << QStringList{"9900003|Sample Movie 003"}
        << QStringList{"Sample Movie 003 a.avi", "Sample Movie 003 b.avi"}
        << QStringList{"9900003\tSample Movie 003 a.avi (1000)|Sample Movie 003 b.avi (1000)|"} << QStringList();
    // 004 merges into the listed row without a download, while 005 is new and fetches its own
    // page.
    QTest::newRow("merged and new in one job")
        << QStringList{"9900004|Sample Movie 004"}
        << QStringList{"Sample Movie 004.avi", "Sample Movie 005.avi"}
        << QStringList{"9900004\tSample Movie 004.avi (1000)|", "9900005\tSample Movie 005.avi (1000)|"}
        << QStringList{"/title/tt9900005/"};
    QTest::newRow("a file without a found movie adds nothing")
        << QStringList() << QStringList{"Nothing of the kind.avi", "Sample Movie 006.avi"}
        << QStringList{"9900006\tSample Movie 006.avi (1000)|"} << QStringList{"/title/tt9900006/"};
}

void TestRetrievalJob::adding()
{
    QFETCH(QStringList, inList);
    QFETCH(QStringList, files);
    QFETCH(QStringList, movies);
    QFETCH(QStringList, titlePages);

    Fixture f;
    f.listHolds(inList);
    const QString folder = f.files(files);
    QCOMPARE(f.batch.intake({folder}, {}, {}, false), AddBatch::IntakeResult::Search);
    // Clears the request log before the search, so the titleRequests comparison after the jobs
    // covers only what they fetched.
    QVERIFY(m_site->reset());
    QVERIFY(f.searchAndAdd());

    QCOMPARE(f.movies(), movies);
    QCOMPARE(titleRequests(m_site.server()), titlePages);
    QVERIFY(f.batch.isEmpty());
    QVERIFY(f.host.document().isModified());
    // A plain add must finish without asking the user anything.
    QVERIFY(f.prompter.asked().isEmpty());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (int r = 1; r <= f.host.table().movieCount(); ++r) {
        // A row counts as already there when its "id|title" matches an inList entry.
        const bool wasThere = inList.contains(f.host.table().cell(ColImdbId, r) + u'|'
                                              + f.host.table().cell(ColTitle, r));
        // New movies are dated today and fully read; merged ones are not downloaded again.
        QCOMPARE(f.host.table().cell(ColAdded, r).isEmpty(), wasThere);
        if (!wasThere) {
            QCOMPARE(f.host.table().cell(ColAdded, r), today);
            // New rows are expected to carry "Director " plus the last three digits of the id,
            // e.g. 9900005 gives "Director 005".
            QCOMPARE(f.host.table().cell(ColDirector, r),
                     QStringLiteral("Director ") + f.host.table().cell(ColImdbId, r).right(3));
        }
    }
}

void TestRetrievalJob::titlePageFailure_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("movies");
    QTest::addColumn<QStringList>("rowsLeft");

    // 008's page fails and Ignore is answered, so 007 and 009 are added and the batch empties.
    QTest::newRow("ignore: the next movie is still added")
        << int(Prompter::Answer::Ignore)
        << QStringList{"9900007\tSample Movie 007.avi (1000)|", "9900009\tSample Movie 009.avi (1000)|"}
        << QStringList();
    // With Abort, only 007 is added, and the row for 009 stays in the batch; 008 appears in
    // neither.
    QTest::newRow("abort: the job ends, the rest waits in the window")
        << int(Prompter::Answer::Abort) << QStringList{"9900007\tSample Movie 007.avi (1000)|"}
        << QStringList{"Sample Movie 009"};
}

void TestRetrievalJob::titlePageFailure()
{
    QFETCH(int, answer);
    QFETCH(QStringList, movies);
    QFETCH(QStringList, rowsLeft);

    Fixture f;
    const QString folder = f.files({"Sample Movie 007.avi", "Sample Movie 008.avi", "Sample Movie 009.avi"});
    QCOMPARE(f.batch.intake({folder}, {}, {}, false), AddBatch::IntakeResult::Search);
    QVERIFY(m_site->configure(QStringLiteral("fail500=1000&fail_path=/title/tt9900008/")));
    f.prompter.answer(Prompter::Answer(answer));
    QVERIFY(f.searchAndAdd());

    QCOMPARE(f.movies(), movies);
    // No half-made movie: every row has its title and id.
    for (int r = 1; r <= f.host.table().movieCount(); ++r) {
        QVERIFY(!f.host.table().cell(ColTitle, r).isEmpty());
        QVERIFY(!f.host.table().cell(ColImdbId, r).isEmpty());
    }
    QStringList left;
    // Batch rows are 1-based, like the table rows.
    for (int r = 1; r <= f.batch.count(); ++r)
        left << f.batch.rows().row(r).fileTitle;
    QCOMPARE(left, rowsLeft);
    // Exactly one caption is shown, and the first question has kind "ari".
    QCOMPARE(f.prompter.captions(), QStringList{"Downloading data"});
    QCOMPARE(f.prompter.asked().first().kind, QStringLiteral("ari"));
    // The abort flag is not left set once the job has finished, even after an Abort answer.
    QVERIFY(!f.job->abortRequested());
}

void TestRetrievalJob::updating_data()
{
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("updated");
    QTest::addColumn<QStringList>("stillMarked");

    QTest::newRow("three marked rows, in grid order")
        << QList<int>{1, 2, 4} << QString()
        << QStringList{"/title/tt9900011/", "/title/tt9900012/", "/title/tt9900014/"}
        << QStringList{"9900011", "9900012", "9900014"} << QStringList();
    QTest::newRow("a failed row stays as it was, marked, and the walk goes on")
        << QList<int>{1, 2, 4} << QStringLiteral("9900012")
        << QStringList{"/title/tt9900011/", "/title/tt9900012/", "/title/tt9900014/"}
        << QStringList{"9900011", "9900014"} << QStringList{"9900012"};
    // With no marks the job walks every row, which is why the request also uses AllRows and a
    // total of 4.
    QTest::newRow("nothing marked: every row")
        << QList<int>() << QString()
        << QStringList{"/title/tt9900011/", "/title/tt9900012/", "/title/tt9900013/",
                       "/title/tt9900014/"}
        << QStringList{"9900011", "9900012", "9900013", "9900014"} << QStringList();
}

void TestRetrievalJob::updating()
{
    QFETCH(QList<int>, marked);
    QFETCH(QString, failing);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, updated);
    QFETCH(QStringList, stillMarked);

    Fixture f;
    // Titles in reverse order of the ids, so that the final sort moves every row.
    f.listHolds({"9900011|D", "9900012|C", "9900013|B", "9900014|A"});
    for (int r : marked)
        f.host.movies().editRow(r, [r](MovieTable &t) { t.setMarked(r, true); });
    if (!failing.isEmpty()) {
        QVERIFY(m_site->configure(QStringLiteral("fail500=1000&fail_path=/title/tt%1/").arg(failing)));
        f.prompter.answer(Prompter::Answer::Ignore);
    }

    JobRequest request;
    request.kind = JobKind::Update;
    // For example, marks {1, 2, 4} give MarkedRows with total 3, and no marks give AllRows with
    // total 4.
    request.scope = marked.isEmpty() ? JobScope::AllRows : JobScope::MarkedRows;
    request.total = marked.isEmpty() ? 4 : int(marked.size());
    request.closeAfterwards = true;
    // The window is disabled before the job, and the checks at the end expect it enabled again
    // with no job running.
    f.host.setMainWindowEnabled(false);
    QVERIFY(f.run(request));

    QStringList asked;
    // Each path once, in the order first asked.
    for (const QString &p : titleRequests(m_site.server()))
        if (!asked.contains(p))
            asked << p;
    QCOMPARE(asked, requests);
    const MovieTable &t = f.host.table();
    QStringList wasUpdated, isMarked;
    for (int r = 1; r <= t.movieCount(); ++r) {
        const QString id = t.cell(ColImdbId, r);
        if (t.cell(ColDirector, r) != QLatin1String("old"))
            wasUpdated << id;
        if (t.isMarked(r))
            isMarked << id;
        // No row may be left waiting for removal after an update.
        QCOMPARE(t.cell(ColRemoval, r), QStringLiteral("0"));
    }
    // Sorted because the job re-sorts the rows by title, which reverses the id order.
    wasUpdated.sort();
    QCOMPARE(wasUpdated, updated);
    QCOMPARE(isMarked, stillMarked);
    // The table's own mark count must agree with the rows found marked.
    QCOMPARE(t.markedCount(), int(stillMarked.size()));
    // Sorted by title again, the main window back.
    QCOMPARE(t.cell(ColTitle, 1), QStringLiteral("A"));
    QVERIFY(f.host.mainWindowEnabled);
    QVERIFY(!f.host.jobRunning);
}

void TestRetrievalJob::statusLines_data()
{
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("line");
    // With a series no count is shown; with one movie no count is shown.
    QTest::newRow("series") << true << 2 << 5 << "Retrieving data about serien in progress";
    QTest::newRow("one movie") << false << 0 << 1 << "Retrieving data about movie in progress";
    // The shown number is done plus one, so done 1 of total 5 reads "2 of 5".
    QTest::newRow("second of five") << false << 1 << 5
                                    << "Retrieving data about movie 2 of 5 in progress";
}

void TestRetrievalJob::statusLines()
{
    QFETCH(bool, series);
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, line);
    QCOMPARE(RetrievalJob::statusLine(series, done, total), line);
}

// The network waits happen on the worker: while the worker waits for a slow page, the
// user-interface thread keeps running its event loop.
void TestRetrievalJob::userInterfaceTurnsDuringLongJob()
{
    // Two hundred files make the add job long enough that the slow page falls in the middle.
    constexpr int Count = 200;
    Fixture f;
    QStringList names;
    for (int n = 1; n <= Count; ++n)
        names << sample(n) + QStringLiteral(".avi");
    const QString folder = f.files(names);
    QCOMPARE(f.batch.intake({folder}, {}, {}, false), AddBatch::IntakeResult::Search);
    QCOMPARE(f.batch.count(), Count);

    // One title page answers after a second; the timer counts the loop's turns meanwhile.
    QVERIFY(m_site->configure(QStringLiteral("slow=1&slow_path=/title/tt%1/").arg(sampleId(100))));
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    // The timer fires on this thread's event loop every 10 ms, so ticks counts the turns the loop
    // makes.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QList<int> ticksAtItem;
    QObject::connect(f.job.get(), &RetrievalJob::itemStarted,
                     [&](int) { ticksAtItem << ticks; });

    JobRequest search;
    search.total = f.batch.searchTotal();
    QVERIFY(f.run(search));
    ticksAtItem.clear();
    JobRequest add;
    add.kind = JobKind::Add;
    add.total = f.batch.count();
    QVERIFY(f.run(add));
    timer.stop();

    QCOMPARE(f.host.table().movieCount(), Count);
    QCOMPARE(ticksAtItem.size(), Count);
    // If items run in file order, entry 99 is taken when the slow item 100 starts and entry 100
    // when the next item starts. The ticks must have grown during that wait.
    QVERIFY2(ticksAtItem.at(100) > ticksAtItem.at(99),
             "the user-interface thread stood still while a page was downloaded");
    for (int r = 1; r <= Count; ++r)
        QCOMPARE(f.host.table().cell(ColTitle, r), sample(r));
}

RK_TEST_CLASS(TestRetrievalJob);
#include "tst_retrievaljob.moc"
