/*
 * Tests the connection layer and the title search against a local SiteServer, started once for the
 * class and reset before each test. Tests set failures, delays or redirects through its
 * query-style settings, then check both results and the requests the server logged. A
 * ScriptedPrompter supplies the answers to any questions asked and records each one, so captions,
 * texts and counts are checked as well as outcomes. The last tests run TitleSearch through a
 * SiteSource built on an ImdbConnection and a PhotoClient. They check what lands in FoundRows and
 * which hooks fire.
 */
#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testmain.h"
#include "imdb/imdbaccount.h"
#include "imdb/imdbconnection.h"
#include "imdb/moviesource.h"
#include "retrieval/titlesearch.h"
#include "model/passwordstore.h"

#include <QTest>
#include <QThread>

#include <memory>

using namespace imdb;
using namespace retrieval;

namespace {

// Records the progress state the connection reports, and what it was when each question came.
class StatePrompter : public ScriptedPrompter
{
public:
    // Mirrors the last value the connection passed to progressError. It is copied into
    // errorWhenAsked at each question before the scripted answer is given.
    bool error = false;
    QList<bool> errorWhenAsked;

    Answer askAbortRetryIgnore(const QString &caption, const QString &text) override
    {
        errorWhenAsked << error;
        return ScriptedPrompter::askAbortRetryIgnore(caption, text);
    }
    bool askYesNo(const QString &caption, const QString &text, Icon icon) override
    {
        errorWhenAsked << error;
        return ScriptedPrompter::askYesNo(caption, text, icon);
    }
};

Sites sitesOf(const QString &url, const QString &login = {})
{
    Sites s;
    s.imdbUrl = url;
    // With no separate login address, logins go to the site address itself.
    s.imdbLoginUrl = login.isEmpty() ? url : login;
    return s;
}

void answerAll(ScriptedPrompter &p, const QStringList &answers)
{
    // Any word other than retry, ignore, abort or yes, a misspelling included, is scripted as No.
    for (const QString &a : answers) {
        if (a == QLatin1String("retry"))
            p.answer(Prompter::Answer::Retry);
        else if (a == QLatin1String("ignore"))
            p.answer(Prompter::Answer::Ignore);
        else if (a == QLatin1String("abort"))
            p.answer(Prompter::Answer::Abort);
        else if (a == QLatin1String("yes"))
            p.answerYes();
        else
            p.answerNo();
    }
}

QString slotText(const FoundRows &rows, int row, int s)
{
    // Gives "title|info|id" of one candidate slot of one row. An empty slot reads "||".
    return rows.row(row).candidates[size_t(s)].title + u'|' + rows.row(row).candidates[size_t(s)].info + u'|'
        + rows.row(row).candidates[size_t(s)].id;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry these types in the data tables.
Q_DECLARE_METATYPE(imdb::Download)
Q_DECLARE_METATYPE(imdb::LoginResult)

class TestImdbConnection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void downloadRetry_data();
    void downloadRetry();
    void emptyTitleBody();
    void refererAndRedirects();
    void redirectToAnotherSchemeRefused();
    void readTimeout();
    void login_data();
    void login();
    void passwordNeverSentInClear();
    void cookiesSurviveReset();
    void photoClientIsPlain();
    void pictureUrl_data();
    void pictureUrl();
    void usableOnWorkerThread();
    void tlsCheck_data();
    void tlsCheck();
    void accountFlag();

    void searchAllRowsSharesResults();
    void searchOneRow_data();
    void searchOneRow();

private:
    // Created once in initTestCase and kept for every test. init resets it so request counts start
    // fresh.
    std::unique_ptr<SiteServer> m_server;
};

void TestImdbConnection::initTestCase()
{
    m_server = std::make_unique<SiteServer>();
    // If the server does not start, the whole class fails here, since every test needs it.
    QVERIFY2(m_server->isRunning(), "the local site server did not start");
}

void TestImdbConnection::init()
{
    QVERIFY(m_server->reset());
}

void TestImdbConnection::downloadRetry_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<Download>("outcome");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("requests");
    // Five failures followed by success take six requests and ask nothing, so the sixth failure is
    // the first to ask. Twelve failures with retry: six requests, a question, six more, a second
    // question, then ignore, for 12 requests in all. Abort stops at the first question even though
    // the server would go on failing.
    QTest::newRow("five silent failures") << 5 << QStringList() << Download::Done << 0 << 6;
    QTest::newRow("sixth failure asks, retry works")
        << 6 << QStringList{"retry"} << Download::Done << 1 << 7;
    QTest::newRow("retry starts the silent count again")
        << 12 << QStringList{"retry", "ignore"} << Download::Ignored << 2 << 12;
    QTest::newRow("ignore") << 6 << QStringList{"ignore"} << Download::Ignored << 1 << 6;
    QTest::newRow("abort") << 100 << QStringList{"abort"} << Download::Aborted << 1 << 6;
}

void TestImdbConnection::downloadRetry()
{
    QFETCH(int, failures);
    QFETCH(QStringList, answers);
    QFETCH(Download, outcome);
    QFETCH(int, questions);
    QFETCH(int, requests);

    QVERIFY(m_server->configure(QStringLiteral("fail500=%1").arg(failures)));
    StatePrompter prompter;
    answerAll(prompter, answers);
    QList<bool> states;
    JobFeedback feedback;
    // Both the prompter and the list follow the progress state, so the checks can look at its
    // value during each question and at its final value.
    feedback.progressError = [&](bool error) {
        prompter.error = error;
        states << error;
    };
    ImdbConnection connection(sitesOf(m_server->url()), prompter, feedback);
    const PageResult r = connection.fetchPage(QStringLiteral("/xml/find?tt=on&q=Shawshank"));

    QCOMPARE(r.outcome, outcome);
    QCOMPARE(int(prompter.asked().size()), questions);
    QCOMPARE(int(m_server->requests().size()), requests);
    QVERIFY(!prompter.sawUnexpected());
    for (const auto &a : prompter.asked()) {
        QCOMPARE(a.caption, QStringLiteral("Downloading data"));
        QCOMPARE(a.text,
            QStringLiteral("Failed to download data from IMDb. Do you want to try it again?"));
    }
    // Every question came while the progress error state was on.
    QCOMPARE(prompter.errorWhenAsked, QList<bool>(questions, true));
    QVERIFY(!states.isEmpty());
    QCOMPARE(states.last(), false);  // the window is back to normal whatever the answer
    if (outcome == Download::Done)
        QVERIFY(r.text.contains(QLatin1String("<IMDbResults>")));
}

void TestImdbConnection::emptyTitleBody()
{
    QVERIFY(m_server->configure(QStringLiteral("empty_title=1")));
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Answer::Ignore);
    ImdbConnection connection(sitesOf(m_server->url()), prompter);
    // With the second argument true, an empty title page counts as a failure. Six requests are
    // made, then the single question, answered by ignore.
    QCOMPARE(
        connection.fetchPage(QStringLiteral("/title/tt0111161/"), true).outcome, Download::Ignored);
    QCOMPARE(int(m_server->requests().size()), 6);

    // Elsewhere an empty body is an answer like any other.
    const PageResult r = connection.fetchPage(QStringLiteral("/title/tt0111161/"));
    QCOMPARE(r.outcome, Download::Done);
    QCOMPARE(r.text, QString());
    // The second fetch asked nothing, so the total is still the one question.
    QCOMPARE(int(prompter.asked().size()), 1);
}

void TestImdbConnection::refererAndRedirects()
{
    ScriptedPrompter prompter;
    // The site address ends in a slash, and the path asked for does not. The server answers with a
    // redirect to the slashed path, which the client follows, giving two logged requests.
    ImdbConnection connection(sitesOf(m_server->url() + QStringLiteral("/")), prompter);
    const HttpResult r = connection.get(connection.siteUrl(QStringLiteral("/title/tt0111161")));
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(QString::fromUtf8(r.body).contains(
        QLatin1String("<title>The Shawshank Redemption (1994) - IMDb</title>")));
    const QList<SiteServer::Request> seen = m_server->requests();
    QCOMPARE(int(seen.size()), 2);
    QCOMPARE(seen.at(1).path, QStringLiteral("/title/tt0111161/"));
    // Both the first request and the followed redirect carry the site address as referer.
    for (const SiteServer::Request &s : seen)
        QCOMPARE(s.referer, m_server->url() + QStringLiteral("/"));
}

void TestImdbConnection::redirectToAnotherSchemeRefused()
{
    ScriptedPrompter prompter;
    ImdbConnection connection(sitesOf(m_server->url()), prompter);
    // The target is the same server with http: replaced by https:, passed percent-encoded as the
    // redirect destination.
    const QString target =
        QString(m_server->url()).replace(QStringLiteral("http:"), QStringLiteral("https:"));
    const HttpResult r = connection.get(connection.siteUrl(QStringLiteral("/redirect?to=")
        + QString::fromLatin1(
            QUrl::toPercentEncoding(target + QStringLiteral("/title/tt0111161/")))));
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains(QLatin1String("another scheme")), qPrintable(r.error));
}

// A read time-out ends a request that sends nothing for that long; without one it waits.
void TestImdbConnection::readTimeout()
{
    QVERIFY(m_server->configure(QStringLiteral("slow=2&slow_path=/title/")));
    ScriptedPrompter prompter;
    ImdbConnection connection(sitesOf(m_server->url()), prompter);
    const QUrl page = connection.siteUrl(QStringLiteral("/title/tt0111161/"));
    // reset takes the read time-out, in seconds as ReadTimeoutSeconds suggests. 1 makes the slow
    // /title/ answer fail, and 0 lets the same request wait for it.
    connection.reset(1);
    QVERIFY(!connection.get(page).ok);
    connection.reset(0);
    const HttpResult r = connection.get(page);
    QVERIFY2(r.ok, qPrintable(r.error));
}

void TestImdbConnection::login_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("sendFailures");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<LoginResult>("result");
    QTest::addColumn<QStringList>("captions");

    // Columns: password, failures of the login request, scripted answers, expected result, and
    // captions of the questions asked in order. "wrong" is rejected by the server; "secret" is
    // accepted.
    QTest::newRow("accepted") << "secret" << 0 << QStringList() << LoginResult::LoggedIn
                              << QStringList();
    QTest::newRow("rejected, try again")
        << "wrong" << 0 << QStringList{"yes"} << LoginResult::RejectedRetry << QStringList{"Login"};
    QTest::newRow("rejected, go on")
        << "wrong" << 0 << QStringList{"no"} << LoginResult::RejectedGoOn << QStringList{"Login"};
    QTest::newRow("send fails, again") << "secret" << 1 << QStringList{"yes"}
                                       << LoginResult::LoggedIn << QStringList{"Sending data"};
    QTest::newRow("send fails, give up") << "secret" << 1 << QStringList{"no"}
                                         << LoginResult::NotSent << QStringList{"Sending data"};
}

void TestImdbConnection::login()
{
    QFETCH(QString, password);
    QFETCH(int, sendFailures);
    QFETCH(QStringList, answers);
    QFETCH(LoginResult, result);
    QFETCH(QStringList, captions);

    // The failures apply only to the login path, so any other request is unaffected.
    QVERIFY(m_server->configure(
        QStringLiteral("fail500=%1&fail_path=/register-imdb/").arg(sendFailures)));
    StatePrompter prompter;
    answerAll(prompter, answers);
    QStringList status;
    JobFeedback feedback;
    feedback.status = [&](const QString &s) { status << s; };
    feedback.progressError = [&](bool e) { prompter.error = e; };
    ImdbConnection connection(sitesOf(m_server->url()), prompter, feedback);
    QCOMPARE(connection.logIn(QStringLiteral("user"), password), result);
    QCOMPARE(prompter.captions(), captions);
    QCOMPARE(prompter.errorWhenAsked, QList<bool>(captions.size(), true));
    const QHash<QString, QString> texts{
        {"Login", "Failed to login to IMDb. Do you want to try it again?"},
        {"Sending data", "Failed to send data to IMDb. Do you want to try it again?"}};
    for (const auto &a : prompter.asked())
        QCOMPARE(a.text, texts.value(a.caption));
    // Exactly one status message is shown, even when the login was sent twice.
    QCOMPARE(status, QStringList{"Login to IMDb in progress"});
    QVERIFY(!prompter.sawUnexpected());
}

void TestImdbConnection::passwordNeverSentInClear()
{
    ScriptedPrompter prompter;
    // A plain-http login site that is not this machine's loopback: nothing may be sent there.
    // 0.0.0.0 is no loopback address to the guard, yet a connection to it would stay on this
    // machine (and be refused) if the guard ever let one through.
    ImdbConnection connection(
        sitesOf(m_server->url(), QStringLiteral("http://0.0.0.0:9")), prompter);
    // The refusal is silent: NotSent comes back and no question is asked.
    QCOMPARE(
        connection.logIn(QStringLiteral("user"), QStringLiteral("secret")), LoginResult::NotSent);
    QVERIFY(prompter.asked().isEmpty());
}

void TestImdbConnection::cookiesSurviveReset()
{
    ScriptedPrompter prompter;
    ImdbConnection connection(sitesOf(m_server->url()), prompter);
    QCOMPARE(
        connection.logIn(QStringLiteral("user"), QStringLiteral("secret")), LoginResult::LoggedIn);
    // The reset comes between the login and the fetch. The later request must still carry the
    // session cookie.
    connection.reset(ImdbConnection::ReadTimeoutSeconds);
    const PageResult page = connection.fetchPage(QStringLiteral("/title/tt0211915/"));
    QCOMPARE(page.outcome, Download::Done);
    // The site shows the visitor's own stars only to the logged-in session.
    QCOMPARE(page.text.count(QLatin1String("rating-your\"")), 7);
    const QList<SiteServer::Request> seen = m_server->requests();
    QCOMPARE(seen.last().path, QStringLiteral("/title/tt0211915/"));
    QVERIFY2(seen.last().cookie.contains(QLatin1String("id=reelkeeper-test-session")),
        qPrintable(seen.last().cookie));
}

void TestImdbConnection::photoClientIsPlain()
{
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    QCOMPARE(
        connection.logIn(QStringLiteral("user"), QStringLiteral("secret")), LoginResult::LoggedIn);
    // PhotoClient is built from the sites alone, not from the logged-in connection. The checks
    // below expect its request to have no cookie and no referer.
    PhotoClient photos(sites);
    // The site serves only pictures its pages published: the credits of sample movie 1 name
    // the photo of its first actor.
    QVERIFY(m_server->page(QStringLiteral("/title/tt9000001/fullcredits")).contains(
        QStringLiteral("MV5BPhoto9200001@@._V1")));
    const QByteArray image = photos.fetch(
        m_server->url() + QStringLiteral("/images/M/MV5BPhoto9200001@@._V1._SX90_SY132_.jpg"));
    // The body opens with the two bytes every JPEG file starts with.
    QVERIFY(image.startsWith("\xFF\xD8"));
    const SiteServer::Request last = m_server->requests().last();
    QVERIFY(last.path.startsWith(QLatin1String("/images/")));
    QCOMPARE(last.cookie, QString());
    QCOMPARE(last.referer, QString());
    // Failures give nothing, and nothing is asked.
    QVERIFY(photos.fetch(m_server->url() + QStringLiteral("/no/such/picture.jpg")).isEmpty());
    QVERIFY(prompter.asked().isEmpty());
}

void TestImdbConnection::pictureUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("expected");  // empty: refused
    // Each row gives a picture address, a site root and the expected address. An http picture is
    // moved to https only when the root is https, and anything that is not an http or https
    // address with a host is refused.
    QTest::newRow("http under an https site goes https")
        << "http://ia.media-imdb.com/images/M/a._V1._SX90_SY132_.jpg"
        << "https://www.imdb.com"
        << "https://ia.media-imdb.com/images/M/a._V1._SX90_SY132_.jpg";
    QTest::newRow("http under an http site stays") << "http://127.0.0.1:8000/images/a.jpg"
                                                   << "http://127.0.0.1:8000"
                                                   << "http://127.0.0.1:8000/images/a.jpg";
    QTest::newRow("https stays") << "https://img.test/a.jpg"
                                 << "http://127.0.0.1:8000"
                                 << "https://img.test/a.jpg";
    QTest::newRow("local file refused") << "file:///etc/passwd._V1._SX90_SY132_.jpg"
                                        << "https://www.imdb.com"
                                        << "";
    QTest::newRow("other scheme refused") << "ftp://img.test/a.jpg"
                                          << "https://www.imdb.com"
                                          << "";
    QTest::newRow("no host refused") << "/images/a.jpg"
                                     << "https://www.imdb.com"
                                     << "";
    QTest::newRow("garbage refused") << "http://[::1"
                                     << "https://www.imdb.com"
                                     << "";
}

void TestImdbConnection::pictureUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, root);
    QFETCH(QString, expected);
    const QUrl url = imdb::pictureUrl(address, QUrl(root));
    QCOMPARE(url.isValid() ? url.toString() : QString(), expected);
}

void TestImdbConnection::usableOnWorkerThread()
{
    PageResult result;
    const Sites sites = sitesOf(m_server->url());
    ScriptedPrompter prompter;
    // The connection is created and used entirely inside the worker thread; only prompter and
    // sites are shared. result is written there and read only after wait has returned true.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        ImdbConnection connection(sites, prompter);
        connection.reset(ImdbConnection::ReadTimeoutSeconds);
        result = connection.fetchPage(QStringLiteral("/xml/find?tt=on&q=Shawshank"));
    }));
    worker->start();
    // wait gives up after 60 seconds. A false return fails the test, so a hang does not block the
    // run.
    QVERIFY(worker->wait(60000));
    QCOMPARE(result.outcome, Download::Done);
    QVERIFY(result.text.contains(QLatin1String("Frank Darabont")));
}

void TestImdbConnection::tlsCheck_data()
{
    QTest::addColumn<int>("unavailableTimes");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("ready");
    QTest::newRow("available") << 0 << QStringList() << true;
    QTest::newRow("available after yes") << 1 << QStringList{"yes"} << true;
    QTest::newRow("no gives up") << 1 << QStringList{"no"} << false;
    QTest::newRow("yes twice then no") << 5 << QStringList{"yes", "yes", "no"} << false;
}

void TestImdbConnection::tlsCheck()
{
    QFETCH(int, unavailableTimes);
    QFETCH(QStringList, answers);
    QFETCH(bool, ready);
    ScriptedPrompter prompter;
    answerAll(prompter, answers);
    int calls = 0;
    // The probe reports availability from call unavailableTimes + 1 onward. In "yes twice then
    // no", calls one to three fail and each is followed by a question. The third question is
    // answered no, so ensureTls returns false after three questions.
    QCOMPARE(ensureTls(prompter, [&] { return ++calls > unavailableTimes; }), ready);
    QCOMPARE(prompter.asked().size(), answers.size());
    for (const auto &a : prompter.asked()) {
        QCOMPARE(a.caption, QStringLiteral("Create a library"));
        QCOMPARE(
            a.text, QStringLiteral("Failed to create a library. Do you want to try it again?"));
        QCOMPARE(a.icon, Prompter::Icon::Error);
    }
}

// The remember-login flag: set by a known login or "Save", cleared by a rejection; only a
// remembered account is written back.
void TestImdbConnection::accountFlag()
{
    Settings settings;
    settings.login = QStringLiteral("me");
    settings.downloadMyRating = true;
    MemoryPasswordStore store;
    store.store(QStringLiteral("me"), QStringLiteral("pw"));
    ImdbAccount account = ImdbAccount::load(settings, store);
    QVERIFY(account.remember);
    QCOMPARE(account.password, QStringLiteral("pw"));
    // With the same settings and account, shouldLogIn gives true when its first argument is false
    // and false when it is true.
    QVERIFY(shouldLogIn(false, settings, account));
    QVERIFY(!shouldLogIn(true, settings, account));

    // A rejection answered with go-on clears remember but keeps the password. A rejection answered
    // with retry then clears the password too.
    account.noteLogin(LoginResult::RejectedGoOn);
    QVERIFY(!account.remember);
    QCOMPARE(account.password, QStringLiteral("pw"));
    account.noteLogin(LoginResult::RejectedRetry);
    QCOMPARE(account.password, QString());
    // With the password gone, the login window is needed only when the third argument is true.
    QVERIFY(needsLoginWindow(settings, account, true));
    QVERIFY(!needsLoginWindow(settings, account, false));

    Settings written = settings;
    // A store with remember cleared writes rememberLogin false.
    account.store(written, store);
    QVERIFY(!written.rememberLogin);

    // Ok takes the new login but leaves remember off. Save then turns it on, so the following
    // store writes the login and puts pw3 in the password store.
    applyLoginChoice(
        LoginChoice::Ok, QStringLiteral("other"), QStringLiteral("pw2"), account, settings);
    QCOMPARE(account.login, QStringLiteral("other"));
    QVERIFY(!account.remember);
    applyLoginChoice(
        LoginChoice::Save, QStringLiteral("other"), QStringLiteral("pw3"), account, settings);
    QVERIFY(account.remember);
    account.store(written, store);
    QVERIFY(written.rememberLogin);
    QCOMPARE(written.login, QStringLiteral("other"));
    QCOMPARE(store.load(QStringLiteral("other")), QStringLiteral("pw3"));

    // DoNotDownload switches off downloadMyRating. After that, even an empty account needs no
    // login window.
    applyLoginChoice(LoginChoice::DoNotDownload, {}, {}, account, settings);
    QVERIFY(!settings.downloadMyRating);
    QVERIFY(!needsLoginWindow(settings, ImdbAccount{}, true));
}

void TestImdbConnection::searchAllRowsSharesResults()
{
    // Rows are numbered from 1, so the five appended rows are rows 1 to 5. Rows 3 and 5 repeat the
    // text of rows 2 and 4.
    FoundRows rows;
    rows.append(QString::fromUtf8("Amélie & co"), {});
    rows.append(QStringLiteral("Shawshank"), {});
    rows.append(QStringLiteral("Shawshank"), {});
    rows.append(QStringLiteral("Star Trek"), {});
    rows.append(QStringLiteral("Star Trek"), {});
    rows.row(5).pending = false;  // searched in an earlier search
    rows.row(3).marked = true;

    ScriptedPrompter prompter;
    ImdbConnection connection(sitesOf(m_server->url()), prompter);
    QList<int> tookOver, selected, searched;
    TitleSearch::Hooks hooks;
    hooks.tookOver = [&](int r) { tookOver << r; };
    hooks.selectRow = [&](int r) { selected << r; };
    hooks.searched = [&](int r) { searched << r; };
    PhotoClient photos(sitesOf(m_server->url()));
    SiteSource site(connection, photos);
    TitleSearch search(site, rows, hooks);
    int current = 0;
    // Each call searches one waiting row, and the loop stops at the first outcome other than
    // Searched.
    while (search.searchNextWaiting(current) == TitleSearch::Outcome::Searched) { }

    // Only rows 1, 2 and 4 are searched. Rows 3 and 5 take over the results of the rows with the
    // same text, and row 5 does so even though it was not pending. After the loop nothing is
    // pending.
    QCOMPARE(selected, (QList<int>{1, 2, 4}));
    QCOMPARE(searched, (QList<int>{1, 2, 4}));
    QCOMPARE(tookOver, (QList<int>{3, 5}));
    QCOMPARE(rows.pendingCount(), 0);
    QStringList paths;
    for (const SiteServer::Request &r : m_server->requests())
        paths << r.path;
    // The server saw exactly three searches, one per distinct text. The accent of "Amélie" is
    // dropped and "&" goes as %26.
    QCOMPARE(paths,
        (QStringList{"/xml/find?tt=on&q=Amelie%20%26%20co", "/xml/find?tt=on&q=Shawshank",
            "/xml/find?tt=on&q=Star%20Trek"}));

    QCOMPARE(slotText(rows, 1, 0), QString::fromUtf8("Amélie|2001 - Jean-Pierre Jeunet|0211915"));
    QCOMPARE(
        slotText(rows, 1, 1), QString::fromUtf8("Amélie & co|2009 - François Trüffaut|1650411"));
    // Two results for the first text leave its third slot empty.
    QCOMPARE(slotText(rows, 1, 2), QStringLiteral("||"));
    QCOMPARE(
        slotText(rows, 2, 1), QStringLiteral("Shawshank: The Key|2004 - Stephen King|0396136"));
    QVERIFY(!rows.row(2).rest.isEmpty());
    // Row 3 took over everything of row 2 but its title and its mark.
    const FoundRow &second = rows.row(2);
    const FoundRow &third = rows.row(3);
    QCOMPARE(third.fileItem, second.fileItem);
    QCOMPARE(third.movie, second.movie);
    QVERIFY(third.candidates == second.candidates);
    QCOMPARE(third.chosenSlot, second.chosenSlot);
    QCOMPARE(third.rest, second.rest);
    QCOMPARE(third.pending, second.pending);
    // Everything else was copied, but row 3's mark is cleared rather than taken from row 2.
    QVERIFY(!rows.row(3).marked);
    QCOMPARE(slotText(rows, 4, 0), QStringLiteral("Star Trek|1979 - Robert Wise|0079945"));
    QCOMPARE(slotText(rows, 5, 0), slotText(rows, 4, 0));
    QVERIFY(prompter.asked().isEmpty());
}

void TestImdbConnection::searchOneRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failures");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("slot1");
    QTest::addColumn<bool>("nextDisabled");
    // Columns: the search text, the server failures, the answers, the expected outcome, the
    // expected first slot, and whether disableNextResults must fire. An empty text searches the
    // row's file title, "Star Trek".
    QTest::newRow("exact match") << "The Shawshank Redemption" << 0 << QStringList()
                                 << int(TitleSearch::Outcome::Searched)
                                 << "The Shawshank Redemption|1994 - Frank Darabont|0111161"
                                 << true;
    QTest::newRow("czech letters and references")
        << QString::fromUtf8("Pelíšky") << 0 << QStringList() << int(TitleSearch::Outcome::Searched)
        << QString::fromUtf8("Pelíšky|1999 - Jan Hřebejk|0167331") << false;
    QTest::newRow("exact match of a video game ends the job")
        << "Halo" << 0 << QStringList() << int(TitleSearch::Outcome::EndJob) << "||" << false;
    QTest::newRow("nothing found") << "Nothing at all" << 0 << QStringList()
                                   << int(TitleSearch::Outcome::Searched) << "||" << false;
    QTest::newRow("ignored download leaves the slots empty")
        << "Shawshank" << 6 << QStringList{"ignore"} << int(TitleSearch::Outcome::Ignored) << "||"
        << false;
    QTest::newRow("aborted download") << "Shawshank" << 6 << QStringList{"abort"}
                                      << int(TitleSearch::Outcome::Aborted) << "||" << false;
    QTest::newRow("empty search edit: the file title")
        << "" << 0 << QStringList() << int(TitleSearch::Outcome::Searched)
        << "Star Trek|1979 - Robert Wise|0079945" << false;
}

void TestImdbConnection::searchOneRow()
{
    QFETCH(QString, text);
    QFETCH(int, failures);
    QFETCH(QStringList, answers);
    QFETCH(int, outcome);
    QFETCH(QString, slot1);
    QFETCH(bool, nextDisabled);

    QVERIFY(m_server->configure(QStringLiteral("fail500=%1").arg(failures)));
    FoundRows rows;
    rows.append(QStringLiteral("Star Trek"), {});
    // Every slot starts as "old", so the checks below can see that the search rewrites each slot,
    // even when it ends empty.
    for (int s = 0; s < FoundSlotCount; ++s)
        rows.row(1).candidates[size_t(s)].title = QStringLiteral("old");
    ScriptedPrompter prompter;
    answerAll(prompter, answers);
    ImdbConnection connection(sitesOf(m_server->url()), prompter);
    bool disabled = false;
    TitleSearch::Hooks hooks;
    hooks.disableNextResults = [&] { disabled = true; };
    PhotoClient photos(sitesOf(m_server->url()));
    SiteSource site(connection, photos);
    TitleSearch search(site, rows, hooks);
    // Whatever the outcome, the row ends not pending, as the checks after it show.
    QCOMPARE(int(search.searchRow(1, text)), outcome);
    QCOMPARE(slotText(rows, 1, 0), slot1);
    for (int s = 1; s < FoundSlotCount; ++s)
        QVERIFY(rows.row(1).candidates[size_t(s)].title != QLatin1String("old"));
    QCOMPARE(disabled, nextDisabled);
    QVERIFY(!rows.row(1).pending);
    QCOMPARE(rows.pendingCount(), 0);
    QVERIFY(!prompter.sawUnexpected());
}

RK_TEST_CLASS(TestImdbConnection);
#include "tst_imdbconnection.moc"
