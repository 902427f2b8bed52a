/*
 * Exercises the rating-sending and alternative-title jobs of RetrievalJob against a local site
 * server that is started once for the class and reset before each test. Each test builds a
 * Fixture, fills its list through listHolds, starts a job with a JobRequest and waits for the
 * finished signal. It then checks the requests the server logged, the table's marks and ratings,
 * and what the scripted prompter was asked. siteRequests turns the server log into "METHOD path"
 * strings, and page and vote build the expected entries, so expected and actual lists compare as
 * plain strings.
 */
#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "retrieval/headlesshost.h"
#include "retrieval/retrievaljob.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace retrieval;

namespace {

// A list without a window and a job, against the test site; the account "user" / "secret".
struct Fixture
{
    // The host is built from the prompter and the home path, so the declaration order below
    // matters: home and prompter come before host and are constructed first.
    Fixture() : host(prompter, Settings(), home.path())
    {
        // The job is created in the body because it needs the finished host.
        job = std::make_unique<RetrievalJob>(host);
        host.account().login = QStringLiteral("user");
        host.account().password = QStringLiteral("secret");
    }

    // Movies "id|title|my rating|marked".
    void listHolds(const QStringList &movies)
    {
        // reset replaces the table's whole content through the callback. Each entry is split on
        // '|', so "9000003|The General||1" gives an empty rating and a marked row. The title is
        // also written as the original title.
        host.movies().reset([&](MovieTable &t) {
            for (const QString &m : movies) {
                const int r = t.appendMovie();
                t.setCell(ColImdbId, r, m.section(u'|', 0, 0));
                t.setCell(ColTitle, r, m.section(u'|', 1, 1));
                t.setCell(ColOriginalTitle, r, m.section(u'|', 1, 1));
                t.setCell(ColMyRating, r, m.section(u'|', 2, 2));
                t.setCell(ColSeries, r, QStringLiteral("0"));
                t.setCell(ColRemoval, r, QStringLiteral("0"));
                t.setCell(ColMarked, r, QStringLiteral("0"));
                // The marked cell is always written as "0" above; the mark itself comes only from
                // setMarked, which gets true only when the fourth field is exactly "1".
                t.setMarked(r, m.section(u'|', 3, 3) == QLatin1String("1"));
            }
        });
    }

    // Builds a send-ratings request whose total follows the scope: the marked count for
    // MarkedRows, every movie for AllRows, and 1 otherwise. row matters only for the single-row
    // case, and closeAfterwards is always set.
    JobRequest sending(JobScope scope, int row = 0)
    {
        const MovieTable &t = host.table();
        JobRequest r;
        r.kind = JobKind::SendRatings;
        r.scope = scope;
        r.total = scope == JobScope::MarkedRows ? t.markedCount()
                  : scope == JobScope::AllRows  ? t.movieCount()
                                                : 1;
        r.row = row;
        r.closeAfterwards = true;
        return r;
    }

    bool run(const JobRequest &request)
    {
        // The spy is attached before start so that a finished signal emitted early is still
        // caught.
        QSignalSpy finished(job.get(), &RetrievalJob::finished);
        job->start(request);
        // Gives false if the job has not finished within two minutes.
        return finished.wait(120000);
    }

    TestHome home;
    ScriptedPrompter prompter;
    HeadlessHost host;
    // Held by pointer so it can be created after host, inside the constructor body.
    std::unique_ptr<RetrievalJob> job;
};

// The requests to the site apart from the login, "METHOD path".
QStringList siteRequests(const SiteServer &server, bool withLogin = false)
{
    QStringList out;
    for (const SiteServer::Request &r : server.requests()) {
        // By default the login POST is left out, so expected lists need only the per-movie
        // requests.
        if (!withLogin && r.path == QLatin1String("/register-imdb/login"))
            continue;
        out << r.method + u' ' + r.path;
    }
    return out;
}

// Expected vote entry, e.g. vote("9000001", "7") gives "POST /title/tt9000001/vote?v=7;k=x".
QString vote(const QString &id, const QString &value)
{
    return QStringLiteral("POST /title/tt%1/vote?v=%2;k=x").arg(id, value);
}

QString page(const QString &id)
{
    return QStringLiteral("GET /title/tt%1/").arg(id);
}

// Gives one string per row: the marked cell followed by the removal cell, so a row with neither
// set reads "00". Rows count from 1.
QStringList marks(const MovieTable &t)
{
    QStringList out;
    for (int r = 1; r <= t.movieCount(); ++r)
        out << t.cell(ColMarked, r) + t.cell(ColRemoval, r);
    return out;
}

} // namespace

class TestSiteJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sending_data();
    void sending();
    void votesCarryTheLoginCookie();
    void rejectedLoginSendsNothing();
    void failingVote_data();
    void failingVote();
    void failingTitlePageIgnored();
    void suspendAndContinue();
    void statusLines();
    void alternativeTitles_data();
    void alternativeTitles();
    void alternativeTitlesRetries_data();
    void alternativeTitlesRetries();
    void alternativeTitlesIgnoreSuspendAndInterrupt();

private:
    // Shared by every test function: started in initTestCase and reset in init.
    LocalSite m_site;
};

void TestSiteJobs::initTestCase()
{
    // A failure here stops the whole class, because every test needs the server.
    QVERIFY2(m_site.start(), "the local site server did not start (needs python3)");
}

void TestSiteJobs::cleanupTestCase()
{
    m_site.stop();
}

void TestSiteJobs::init()
{
    // Clears the logged requests and any configured faults, so nothing carries over from the
    // previous test.
    QVERIFY(m_site->reset());
}

void TestSiteJobs::sending_data()
{
    QTest::addColumn<QStringList>("movies");
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("notSent");

    // Movies 1 and 3 are marked. Movie 3 has an empty rating, so its vote carries "X".
    const QStringList three{"9000001|Metropolis|7|1", "9000002|Nosferatu|1|0", "9000003|The General||1"};
    QTest::newRow("two marked movies: exactly their two votes, the empty rating removes")
        << three << int(JobScope::MarkedRows) << 0
        << QStringList{page("9000001"), vote("9000001", "7"), page("9000003"), vote("9000003", "X")}
        << QStringList();
    QTest::newRow("nothing marked: every movie in list order")
        << QStringList{"9000004|Sherlock Jr.|10|0", "9000002|Nosferatu|1|0"} << int(JobScope::AllRows) << 0
        << QStringList{page("9000004"), vote("9000004", "10"), page("9000002"), vote("9000002", "1")}
        << QStringList();
    // CurrentRow with row 2 picks Nosferatu, the unmarked second row, and nothing else.
    QTest::newRow("the rating prompt sends its movie only, whatever is marked")
        << three << int(JobScope::CurrentRow) << 2
        << QStringList{page("9000002"), vote("9000002", "1")} << QStringList();
    // The page of 9000009 is read with no vote after it, and the job still goes on to the next
    // movie.
    QTest::newRow("a page without the vote link: nothing sent for it, and the user is told")
        << QStringList{"9000009|Unrated Short|8|0", "9000005|Caligari|6|0"} << int(JobScope::AllRows) << 0
        << QStringList{page("9000009"), page("9000005"), vote("9000005", "6")}
        << QStringList{"Unrated Short (no vote link for this rating on its page)"};
    // A rating of 11 gets only the page request and a report.
    QTest::newRow("a rating the page has no link for is not sent")
        << QStringList{"9000001|Metropolis|11|0"} << int(JobScope::AllRows) << 0
        << QStringList{page("9000001")}
        << QStringList{"Metropolis (no vote link for this rating on its page)"};
}

void TestSiteJobs::sending()
{
    QFETCH(QStringList, movies);
    QFETCH(int, scope);
    QFETCH(int, row);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, notSent);

    Fixture f;
    f.listHolds(movies);
    // Ratings are recorded before the job runs, so the loop below can show that sending left every
    // rating cell unchanged.
    const QStringList ratingsBefore = [&] {
        QStringList out;
        for (int r = 1; r <= f.host.table().movieCount(); ++r)
            out << f.host.table().cell(ColMyRating, r);
        return out;
    }();
    QVERIFY(f.run(f.sending(JobScope(scope), row)));

    // Counting the login, the very first request must be the login POST.
    QCOMPARE(siteRequests(m_site.server(), true).value(0), QStringLiteral("POST /register-imdb/login"));
    QCOMPARE(siteRequests(m_site.server()).join(u','), requests.join(u','));
    // Afterwards nothing is marked or checked, and nothing else changed.
    QCOMPARE(f.host.table().markedCount(), 0);
    // One "00" per movie means that neither a mark nor a removal flag is left anywhere.
    QCOMPARE(marks(f.host.table()), QStringList(movies.size(), QStringLiteral("00")));
    for (int r = 1; r <= f.host.table().movieCount(); ++r)
        QCOMPARE(f.host.table().cell(ColMyRating, r), ratingsBefore.at(r - 1));
    QVERIFY(f.host.mainWindowEnabled);
    QVERIFY(!f.host.jobRunning);
    // With no skipped movies the prompter must stay silent, and its texts go into the failure
    // message. Otherwise exactly one inform message must equal RatingSender::summary of the
    // reasons and name each movie by the first word of its entry.
    if (notSent.isEmpty()) {
        QVERIFY2(f.prompter.asked().isEmpty(), qPrintable(f.prompter.texts().join(u'\n')));
    } else {
        QCOMPARE(f.prompter.asked().size(), 1);
        QCOMPARE(f.prompter.asked().at(0).kind, QStringLiteral("inform"));
        QCOMPARE(f.prompter.asked().at(0).text, RatingSender::summary(notSent));
        for (const QString &n : notSent)
            QVERIFY(f.prompter.asked().at(0).text.contains(n.section(u' ', 0, 0)));
    }
}

void TestSiteJobs::votesCarryTheLoginCookie()
{
    Fixture f;
    f.listHolds({"9000001|Metropolis|7|0"});
    QVERIFY(f.run(f.sending(JobScope::AllRows)));
    const QList<SiteServer::Request> requests = m_site->requests();
    // Three requests are expected: login, title page and vote. Only the login carries no cookie,
    // and the other two must carry the session cookie and the server root as referer.
    QCOMPARE(requests.size(), 3);
    QVERIFY(requests.at(0).cookie.isEmpty());
    for (int i = 1; i < 3; ++i) {
        QVERIFY2(requests.at(i).cookie.contains(QStringLiteral("reelkeeper-test-session")),
                 qPrintable(requests.at(i).path));
        QCOMPARE(requests.at(i).referer, m_site->url() + u'/');
    }
}

void TestSiteJobs::rejectedLoginSendsNothing()
{
    Fixture f;
    f.listHolds({"9000001|Metropolis|7|1", "9000002|Nosferatu|5|1"});
    f.host.account().password = QStringLiteral("wrong");
    // The queued No answers the login retry question, so the job gives up after one login attempt.
    f.prompter.answerNo();  // "Failed to login to IMDb. Do you want to try it again?"
    QVERIFY(f.run(f.sending(JobScope::MarkedRows)));

    // Only the login reaches the server. The prompts are the login question and then a sending
    // report that begins "No rating was sent".
    QCOMPARE(siteRequests(m_site.server(), true), QStringList{"POST /register-imdb/login"});
    QCOMPARE(f.prompter.captions(), (QStringList{"Login", "Sending data"}));
    QVERIFY(f.prompter.texts().at(1).startsWith(QStringLiteral("No rating was sent")));
    QVERIFY(!f.prompter.sawUnexpected());
}

void TestSiteJobs::failingVote_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<bool>("reported");

    // Six failing vote requests: the first try plus five silent retries, matching fail500=6 in the
    // test.
    const QStringList failed = QStringList(6, vote("9000001", "7"));
    QTest::newRow("Ignore goes on with the next movie")
        << int(Prompter::Answer::Ignore)
        << QStringList{page("9000001")} + failed + QStringList{page("9000002"), vote("9000002", "3")}
        << true;
    // After the six failures the server answers normally, so Retry's seventh vote succeeds and no
    // failure report follows.
    QTest::newRow("Retry sends again and goes on")
        << int(Prompter::Answer::Retry)
        << QStringList{page("9000001")} + failed
               + QStringList{vote("9000001", "7"), page("9000002"), vote("9000002", "3")}
        << false;
    // With Abort, Nosferatu's page is never requested.
    QTest::newRow("Abort ends the job after this movie")
        << int(Prompter::Answer::Abort) << QStringList{page("9000001")} + failed << true;
}

void TestSiteJobs::failingVote()
{
    QFETCH(int, answer);
    QFETCH(QStringList, requests);
    QFETCH(bool, reported);

    Fixture f;
    f.listHolds({"9000001|Metropolis|7|1", "9000002|Nosferatu|3|1"});
    // The first try and five silent retries fail.
    QVERIFY(m_site->configure(QStringLiteral("fail500=6&fail_path=/title/tt9000001/vote")));
    f.prompter.answer(Prompter::Answer(answer));
    QVERIFY(f.run(f.sending(JobScope::MarkedRows)));

    QCOMPARE(siteRequests(m_site.server()).join(u','), requests.join(u','));
    // The first prompt is always the retry question. Ignore and Abort also add a report naming
    // Metropolis as failed, and the marks are cleared in all three cases.
    QCOMPARE(f.prompter.asked().at(0).kind, QStringLiteral("ari"));
    QCOMPARE(f.prompter.asked().at(0).caption, QStringLiteral("Sending data"));
    QCOMPARE(f.prompter.asked().at(0).text,
             QStringLiteral("Failed to send data to IMDb. Do you want to try it again?"));
    QCOMPARE(f.prompter.asked().size(), reported ? 2 : 1);
    if (reported)
        QVERIFY(f.prompter.asked().at(1).text.contains(QStringLiteral("Metropolis (sending failed)")));
    QCOMPARE(f.host.table().markedCount(), 0);
}

void TestSiteJobs::failingTitlePageIgnored()
{
    Fixture f;
    f.listHolds({"9000001|Metropolis|7|0", "9000002|Nosferatu|3|0"});
    // The fault is on the title page this time, so Metropolis's vote is never sent. With Ignore
    // the job moves on, and the report says its page could not be read.
    QVERIFY(m_site->configure(QStringLiteral("fail500=6&fail_path=/title/tt9000001/")));
    f.prompter.answer(Prompter::Answer::Ignore);
    QVERIFY(f.run(f.sending(JobScope::AllRows)));
    const QStringList expected =
        QStringList(6, page("9000001")) + QStringList{page("9000002"), vote("9000002", "3")};
    QCOMPARE(siteRequests(m_site.server()), expected);
    QCOMPARE(f.prompter.captions(), (QStringList{"Downloading data", "Sending data"}));
    QVERIFY(f.prompter.texts().at(1).contains(QStringLiteral("Metropolis (the page could not be read)")));
}

void TestSiteJobs::suspendAndContinue()
{
    Fixture f;
    f.listHolds({"9000001|Metropolis|7|0", "9000002|Nosferatu|3|0", "9000003|The General|5|0"});
    // Each title request takes 0.3 s, so the suspend request arrives while the first movie is
    // still being handled.
    QVERIFY(m_site->configure(QStringLiteral("slow=0.3&slow_path=/title/")));
    QSignalSpy suspended(f.job.get(), &RetrievalJob::suspended);
    QSignalSpy finished(f.job.get(), &RetrievalJob::finished);
    QSignalSpy status(f.job.get(), &RetrievalJob::statusChanged);
    f.job->start(f.sending(JobScope::AllRows));
    // Suspend right after start. The checks below expect the current movie to finish (done is 1),
    // no finished signal yet, and the host still marked as running.
    f.job->requestSuspend();
    QVERIFY(suspended.wait(60000));
    QCOMPARE(f.job->done(), 1);
    QCOMPARE(siteRequests(m_site.server()), (QStringList{page("9000001"), vote("9000001", "7")}));
    QVERIFY(f.host.jobRunning);
    QVERIFY(finished.isEmpty());

    // After resuming, the remaining two movies follow in list order.
    f.job->resume();
    QVERIFY(finished.wait(60000));
    QCOMPARE(siteRequests(m_site.server()),
             (QStringList{page("9000001"), vote("9000001", "7"), page("9000002"), vote("9000002", "3"),
                          page("9000003"), vote("9000003", "5")}));
    // The new worker logs in again: the session belongs to the connection.
    QCOMPARE(siteRequests(m_site.server(), true).count(QStringLiteral("POST /register-imdb/login")), 2);
    QStringList lines;
    // The status line is the first argument of statusChanged. The lines for movies 1 and 3 of 3
    // must both appear.
    for (const QList<QVariant> &s : status)
        lines << s.at(0).toString();
    QVERIFY(lines.contains(QStringLiteral("Sending rating of 1 from 3 in progress")));
    QVERIFY(lines.contains(QStringLiteral("Sending rating of 3 from 3 in progress")));
}

void TestSiteJobs::statusLines()
{
    // The first argument is zero-based: with a total of 1 no counter is shown, while index 1 of
    // total 2 reads "2 from 2".
    QCOMPARE(RatingSender::statusLine(0, 1), QStringLiteral("Sending rating in progress"));
    QCOMPARE(RatingSender::statusLine(1, 2), QStringLiteral("Sending rating of 2 from 2 in progress"));
}

void TestSiteJobs::alternativeTitles_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("titles");

    // Column 0 compares with the title "Metropolis", so that entry is left out of the list.
    QTest::newRow("title: the current one left out, entities decoded")
        << "9000001" << 0
        << QStringList{"Métropolis", "Metrópolis", "Metrópolis", "Metropolis & the Machine-Man"};
    // Column 1 compares with "Metropolis (1927)", set in the test, so plain "Metropolis" stays in
    // the list.
    QTest::newRow("original title compares with its own value")
        << "9000001" << 1
        << QStringList{"Metropolis", "Métropolis", "Metrópolis", "Metrópolis", "Metropolis & the Machine-Man"};
    // The page of 9000002 yields no titles.
    QTest::newRow("no table: no titles") << "9000002" << 0 << QStringList();
}

void TestSiteJobs::alternativeTitles()
{
    QFETCH(QString, id);
    QFETCH(int, column);
    QFETCH(QStringList, titles);

    Fixture f;
    f.listHolds({id + QStringLiteral("|Metropolis|7|1")});
    // Makes the original title differ from the title, so the chosen column decides which entry is
    // left out.
    f.host.movies().setCell(ColOriginalTitle, 1, QStringLiteral("Metropolis (1927)"));
    QSignalSpy status(f.job.get(), &RetrievalJob::statusChanged);
    JobRequest request;
    request.kind = JobKind::AlternativeTitles;
    request.total = 1;
    request.row = 1;
    request.column = column;
    QVERIFY(f.run(request));

    QCOMPARE(f.job->alternativeTitles(), titles);
    // Only the releaseinfo page is requested, with no login before it.
    QCOMPARE(siteRequests(m_site.server(), true), QStringList{"GET /title/tt" + id + "/releaseinfo"});
    QCOMPARE(status.first().at(0).toString(), QStringLiteral("Retrieving names in progress"));
    // The job itself writes nothing and leaves the marks alone.
    QCOMPARE(f.host.table().cell(ColTitle, 1), QStringLiteral("Metropolis"));
    // The mark set by listHolds is still there, and no prompt was shown.
    QCOMPARE(f.host.table().markedCount(), 1);
    QVERIFY(!f.host.jobRunning);
    QVERIFY(f.prompter.asked().isEmpty());
}

void TestSiteJobs::alternativeTitlesRetries_data()
{
    QTest::addColumn<bool>("tryAgain");
    QTest::newRow("No gives up with an empty list") << false;
    QTest::newRow("Yes starts another series") << true;
}

void TestSiteJobs::alternativeTitlesRetries()
{
    QFETCH(bool, tryAgain);
    Fixture f;
    f.listHolds({"9000001|Metropolis||0"});
    // The first try and its five silent retries fail.
    QVERIFY(m_site->configure(QStringLiteral("fail500=6&fail_path=/title/tt9000001/releaseinfo")));
    if (tryAgain)
        f.prompter.answerYes();
    else
        f.prompter.answerNo();
    JobRequest request;
    request.kind = JobKind::AlternativeTitles;
    request.total = 1;
    request.row = 1;
    QVERIFY(f.run(request));

    QCOMPARE(f.prompter.asked().size(), 1);
    QCOMPARE(f.prompter.asked().at(0).kind, QStringLiteral("yesno"));
    QCOMPARE(f.prompter.asked().at(0).caption, QStringLiteral("Downloading data"));
    QCOMPARE(f.prompter.asked().at(0).text,
             QStringLiteral("Failed to download data from IMDb. Do you want to try it again?"));
    QCOMPARE(f.prompter.asked().at(0).icon, Prompter::Icon::Error);
    // Yes starts a new series whose first request succeeds: seven requests in all and four titles.
    // No stops after six requests with an empty list.
    QCOMPARE(siteRequests(m_site.server()).size(), tryAgain ? 7 : 6);
    QCOMPARE(f.job->alternativeTitles().size(), tryAgain ? 4 : 0);
}

void TestSiteJobs::alternativeTitlesIgnoreSuspendAndInterrupt()
{
    Fixture f;
    f.listHolds({"9000001|Metropolis||0"});
    // Requests are slowed to 0.5 s so that suspend and interrupt both arrive while the page is
    // still being read.
    QVERIFY(m_site->configure(QStringLiteral("slow=0.5&slow_path=/title/")));
    JobRequest request;
    request.kind = JobKind::AlternativeTitles;
    request.total = 1;
    request.row = 1;
    QSignalSpy suspended(f.job.get(), &RetrievalJob::suspended);
    QSignalSpy finished(f.job.get(), &RetrievalJob::finished);
    f.job->start(request);
    // The test expects neither call to take effect: no suspended signal is sent and all four
    // titles are still read.
    f.job->requestSuspend();
    f.job->interrupt();
    QVERIFY(finished.wait(60000));
    QVERIFY(suspended.isEmpty());
    // The page was still read to the end.
    QCOMPARE(f.job->alternativeTitles().size(), 4);
}

RK_TEST_CLASS(TestSiteJobs);
#include "tst_sitejobs.moc"
