/*
 * Runs the command-line program's search, fetch, titles, send-ratings and argument checks against
 * a local site server, and compares standard output, error output, exit status, saved files and
 * the requests the server logged. The server is started once for the class and reset before every
 * test. Each test gets a fresh TestHome, dropped again in cleanup, so lists and pictures never
 * leak between tests. Data-driven tests pair a _data method that builds rows with a method that
 * fetches them and runs the program once per row.
 */
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "refusal.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

// Joins the strings with newlines, adds a trailing newline and encodes as UTF-8, so {"a", "b"}
// becomes "a\nb\n", the exact bytes the program is expected to print.
QByteArray lines(const QStringList &l)
{
    return (l.join(u'\n') + u'\n').toUtf8();
}

} // namespace

class TestCliImdb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void search_data();
    void search();
    void fetchNewMovie();
    void fetchUpdatesAList();
    void alternativeTitles_data();
    void alternativeTitles();
    void sendRatings_data();
    void sendRatings();
    void nothingFetched_data();
    void nothingFetched();
    void usageErrors_data();
    void usageErrors();

private:
    // Started in initTestCase and stopped in cleanupTestCase, so every test in the class shares
    // one server and its request log.
    LocalSite m_site;
    // Recreated in init and released in cleanup, so each test writes into its own empty home
    // folder.
    std::unique_ptr<TestHome> m_home;
};

void TestCliImdb::initTestCase()
{
    QVERIFY2(m_site.start(), "the local site server did not start");
}

void TestCliImdb::cleanupTestCase()
{
    m_site.stop();
}

void TestCliImdb::init()
{
    // Clears what the previous test configured and logged; a failed reset stops the test before it
    // can read stale requests.
    QVERIFY(m_site->reset());
    m_home = std::make_unique<TestHome>();
}

void TestCliImdb::cleanup()
{
    m_home.reset();
}

void TestCliImdb::search_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("output");
    // Search output always has five lines: four result slots of "title\tdescription\tid", padded
    // with "\t\t" when fewer are found, then a "more" line telling whether further results exist.
    QTest::newRow("list with more results")
        << "Shawshank"
        << lines({"The Shawshank Redemption\t1994 - Frank Darabont\t0111161",
               "Shawshank: The Key\t2004 - Stephen King\t0396136",
               "The Shawshank Redemption: Cast Interviews\t2004\t1578263",
               "Hope Springs Eternal: A Look Back at The Shawshank Redemption\t2004\t0443453",
               "more\tyes"});
    // Only one hit, so the other three slots are empty tab pairs and "more" is no.
    QTest::newRow("exact match") << "The Shawshank Redemption"
                                 << lines(
                                        {"The Shawshank Redemption\t1994 - Frank Darabont\t0111161",
                                            "\t\t", "\t\t", "\t\t", "more\tno"});
    // The ampersand and the accented letters must survive the trip to the server and back
    // unchanged in the UTF-8 output.
    QTest::newRow("diacritics and encoding")
        << QString::fromUtf8("Amélie & co")
        << lines({QString::fromUtf8("Amélie\t2001 - Jean-Pierre Jeunet\t0211915"),
               QString::fromUtf8("Amélie & co\t2009 - François Trüffaut\t1650411"), "\t\t", "\t\t",
               "more\tno"});
    // No hits still yields all five lines: four empty slots and "more\tno".
    QTest::newRow("nothing found")
        << "Nothing at all" << lines({"\t\t", "\t\t", "\t\t", "\t\t", "more\tno"});
}

void TestCliImdb::search()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, output);
    QByteArray out, err;
    // Exit status 0 and an empty error stream are required even when nothing is found.
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("search"), title}, &out, &err), 0);
    QCOMPARE(out, output);
    QCOMPARE(err, QByteArray());
}

void TestCliImdb::fetchNewMovie()
{
    QByteArray out, err;
    // Fetching with --title and --description treats the id as a new movie and prints one
    // "number\tvalue" line per field.
    QCOMPARE(runProgram(cliPath(),
                 {QStringLiteral("fetch"), QStringLiteral("0211915"), QStringLiteral("--title"),
                     QString::fromUtf8("Amélie"), QStringLiteral("--description"),
                     QStringLiteral("2001 - Jean-Pierre Jeunet")},
                 &out, &err),
        0);
    QCOMPARE(err, QByteArray());
    // Only the numbered fields that have values are printed, so the numbers jump, for example from
    // 7 to 14. The cast line joins actors with "|" and holds each actor's id and role as "id~role"
    // in parentheses.
    QCOMPARE(out,
        lines({QString::fromUtf8("0\tAmélie"),
            QString::fromUtf8("1\tLe fabuleux destin d'Amélie Poulain"), "2\tComedy, Romance",
            "3\tJean-Pierre Jeunet", "4\tFrance, Germany", "5\t2001", "6\t122 (120)", "7\t85",
            QString::fromUtf8("14\tAudrey Tautou (0851582~Amélie Poulain)|Mathieu Kassovitz "
                              "(0440913~Nino Quincampoix)|Rufus (0690399~Raphael Poulain)|"
                              "André Dussollier (0245237~Narrator)"),
            "15\t122", "16\t120",
            QString::fromUtf8("17\tAmélie, an innocent and naive girl in Paris, decides to help "
                              "those around her & along the way discovers love."),
            "19\t0211915", "22\t0"}));
    // Besides printing, the fetch stores the poster under the title id and a picture for the cast
    // member whose id, 0851582, appears in the cast line.
    QVERIFY(QFile::exists(m_home->file(QStringLiteral("pictures/0211915.jpg"))));
    QVERIFY(QFile::exists(m_home->file(QStringLiteral("pictures/actors/0851582.jpg"))));
}

void TestCliImdb::fetchUpdatesAList()
{
    // Row 0 is the header, row 1 a movie that must stay as it is, row 2 the movie that the fetch
    // updates.
    const QString list = m_home->file(QStringLiteral("list.xls"));
    std::vector<MovieRow> rows(3);
    const QStringList header = MovieTable::defaultHeaders(false, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    rows[1][ColTitle] = QStringLiteral("Other");
    rows[1][ColImdbId] = QStringLiteral("0000001");
    rows[1][ColGenre] = QStringLiteral("Untouched");
    rows[2][ColTitle] = QStringLiteral("Mine");
    rows[2][ColImdbId] = QStringLiteral("0111161");
    rows[2][ColGenre] = QStringLiteral("Old");
    // The rating set here is an old value that the fetch is expected to replace, 10 becoming 93.
    rows[2][ColRating] = QStringLiteral("10");
    // The note and the title belong to the user and must come through the update unchanged.
    rows[2][ColNote] = QStringLiteral("my note");
    QVERIFY(ListFile::writeRows(list, rows));

    QByteArray out, err;
    QCOMPARE(
        runProgram(cliPath(),
            {QStringLiteral("fetch"), QStringLiteral("0111161"), QStringLiteral("--update"), list},
            &out, &err),
        0);
    QCOMPARE(err, QByteArray());
    const auto read = ListFile::read(list);
    QVERIFY(read);
    // The update rewrites the matching row in place: still three rows, with no row added for the
    // fetched movie.
    QCOMPARE(int(read->size()), 3);
    const MovieRow &mine = read->at(2);
    QCOMPARE(mine[ColTitle], QStringLiteral("Mine"));
    // Fetched fields such as genre, rating and director replace the old values, while title and
    // note are kept.
    QCOMPARE(mine[ColGenre], QStringLiteral("Crime, Drama"));
    QCOMPARE(mine[ColRating], QStringLiteral("93"));
    QCOMPARE(mine[ColDirector], QStringLiteral("Frank Darabont"));
    QCOMPARE(mine[ColNote], QStringLiteral("my note"));
    // The row with a different id keeps its genre, so only the row whose id matches is touched.
    QCOMPARE(read->at(1)[ColGenre], QStringLiteral("Untouched"));
}

void TestCliImdb::alternativeTitles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("printed");
    // The page lists Metrópolis twice; without --current every title is printed in page order,
    // duplicates included.
    QTest::newRow("every title in page order")
        << QStringList{"titles", "9000001"}
        << "Metropolis\nMétropolis\nMetrópolis\nMetrópolis\nMetropolis & the Machine-Man\n";
    // --current removes every title equal to the given value, so both Metrópolis lines disappear
    // and three remain.
    QTest::newRow("the current value left out")
        << QStringList{"titles", "9000001", "--current", "Metrópolis"}
        << "Metropolis\nMétropolis\nMetropolis & the Machine-Man\n";
    // A page that lacks the titles table is not an error: status 0 and empty output.
    QTest::newRow("a page without the table prints nothing") << QStringList{"titles", "9000002"} << "";
}

void TestCliImdb::alternativeTitles()
{
    QFETCH(QStringList, args);
    QFETCH(QString, printed);
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), args, &out, &err), 0);
    QCOMPARE(QString::fromUtf8(out), printed);
    QVERIFY2(err.isEmpty(), err.constData());
    // Exactly one request is made, to the release-info page of the id given as the second
    // argument.
    QCOMPARE(int(m_site->requests().size()), 1);
    QCOMPARE(m_site->requests().first().path, "/title/tt" + args.at(1) + "/releaseinfo");
}

void TestCliImdb::sendRatings_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QStringList>("requests");

    // Expected requests are written as "METHOD path", the same form sendRatings builds from the
    // server log.
    const QString login = "POST /register-imdb/login";
    // The list opens sorted by title.
    QTest::newRow("sent, removed, not found")
        << QString() << QByteArray("secret\n") << 0
        << "sent\t9000001\tMetropolis\nsent\t9000002\tNosferatu\nnot found\t9000009\tUnrated Short\n"
        << QStringList{login, "GET /title/tt9000001/", "POST /title/tt9000001/vote?v=7;k=x",
                       "GET /title/tt9000002/", "POST /title/tt9000002/vote?v=X;k=x", "GET /title/tt9000009/"};
    // After a rejected login no title is requested, nothing is printed and the status is 2.
    QTest::newRow("a rejected login sends nothing")
        << QString() << QByteArray("wrong\n") << 2 << QString() << QStringList{login};
    // The first vote is tried six times and then given up, yet the other movies are still handled
    // in the same order as in the first row.
    QStringList failing{login, "GET /title/tt9000001/"};
    for (int i = 0; i < 6; ++i)
        failing << "POST /title/tt9000001/vote?v=7;k=x";
    failing << "GET /title/tt9000002/" << "POST /title/tt9000002/vote?v=X;k=x" << "GET /title/tt9000009/";
    // This password has no trailing newline and the login still succeeds, since the later requests
    // are expected.
    QTest::newRow("a vote that keeps failing is ignored, the status tells")
        << "fail500=100&fail_path=/title/tt9000001/vote" << QByteArray("secret") << 2
        << "failed\t9000001\tMetropolis\nsent\t9000002\tNosferatu\nnot found\t9000009\tUnrated Short\n"
        << failing;
}

void TestCliImdb::sendRatings()
{
    QFETCH(QString, failure);
    QFETCH(QByteArray, password);
    QFETCH(int, status);
    QFETCH(QString, printed);
    QFETCH(QStringList, requests);

    const QString list = m_home->file(QStringLiteral("rated.xls"));
    std::vector<MovieRow> rows(4);
    const QStringList header = MovieTable::defaultHeaders(false, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    // Each entry is "id|title|my rating", split with section; the third entry has an empty rating.
    // The entries are written in an order different from title order.
    const QStringList movies{"9000001|Metropolis|7", "9000009|Unrated Short|8", "9000002|Nosferatu|"};
    for (int r = 1; r <= 3; ++r) {
        rows[size_t(r)][ColImdbId] = movies.at(r - 1).section(u'|', 0, 0);
        rows[size_t(r)][ColTitle] = movies.at(r - 1).section(u'|', 1, 1);
        rows[size_t(r)][ColMyRating] = movies.at(r - 1).section(u'|', 2, 2);
    }
    QVERIFY(ListFile::writeRows(list, rows));
    QFile file(list);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The exact bytes are kept so the test can prove later that sending ratings leaves the list
    // file untouched.
    const QByteArray before = file.readAll();
    file.close();
    if (!failure.isEmpty())
        QVERIFY(m_site->configure(failure));

    QByteArray out, err;
    // The password row is passed as the program's standard input, which --password-stdin reads.
    QCOMPARE(runProgram(cliPath(), {"send-ratings", list, "--login", "user", "--password-stdin"}, &out, &err,
                        password),
             status);
    QCOMPARE(QString::fromUtf8(out), printed);
    QStringList seen;
    // Builds "METHOD path" strings from the server log so the whole sequence, order included, is
    // compared in one step.
    for (const SiteServer::Request &r : m_site->requests())
        seen << r.method + u' ' + r.path;
    QCOMPARE(seen, requests);
    // The password is never printed, and the list is not changed.
    QVERIFY(!out.contains("secret") && !err.contains("secret"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestCliImdb::nothingFetched_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("search fails") << "fail500=100" << QStringList{"search", "Shawshank"};
    QTest::newRow("fetch gets an empty title page")
        << "empty_title=1" << QStringList{"fetch", "0111161"};
    QTest::newRow("titles fail") << "fail500=100" << QStringList{"titles", "9000001"};
}

// Without a terminal the retry question is answered Ignore: one line, status 2.
void TestCliImdb::nothingFetched()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, args);
    // The failure string is applied to the server before the program runs. refusalMismatch is
    // given "*" as the reason and an empty string means it accepted the outcome.
    QVERIFY(m_site->configure(failure));
    const QString why = cli::refusalMismatch(args, QStringLiteral("*"), cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // Each case reaches the server six times, the same count of attempts seen for the failing vote
    // in sendRatings.
    QCOMPARE(int(m_site->requests().size()), 6);
}

void TestCliImdb::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("usage");
    // Shared by every fetch row whose id is missing or not plain digits.
    const QString titleId = "fetch takes the digits of a title id";
    QTest::newRow("search without title") << QStringList{"search"} << "search takes one title" << true;
    QTest::newRow("search with two titles") << QStringList{"search", "a", "b"} << "search takes one title"
                                            << true;
    QTest::newRow("fetch without id") << QStringList{"fetch"} << titleId << true;
    QTest::newRow("send-ratings without --password-stdin")
        << QStringList{"send-ratings", "x.xls", "--login", "user"}
        << "send-ratings reads the password from standard input: --password-stdin" << true;
    QTest::newRow("send-ratings without login")
        << QStringList{"send-ratings", "x.xls", "--password-stdin"} << "send-ratings needs --login USER" << true;
    QTest::newRow("titles without id") << QStringList{"titles"} << "titles takes the digits of a title id" << true;
    // Ids that look like paths are refused as arguments, before any request is built from them.
    QTest::newRow("titles with a path for an id")
        << QStringList{"titles", "../x"} << "titles takes the digits of a title id" << true;
    QTest::newRow("fetch with a path for an id") << QStringList{"fetch", "../../etc"} << titleId << true;
    // The "tt" prefix is refused too; only the digits are accepted.
    QTest::newRow("fetch with tt") << QStringList{"fetch", "tt0111161"} << titleId << true;
    QTest::newRow("fetch with a candidate and a list")
        << QStringList{"fetch", "0111161", "--title", "T", "--update", "x.xls"}
        << "--title and --description are for a new movie, not --update" << true;
    QTest::newRow("fetch with an unknown option") << QStringList{"fetch", "0111161", "--fast"}
                                                  << "fetch does not know --fast" << true;
    // A missing list file is refused without the usage text, unlike the argument errors above it.
    QTest::newRow("fetch with a list that is not there")
        << QStringList{"fetch", "0111161", "--update", "/nonexistent/list.xls"}
        << "/nonexistent/list.xls: no such file" << false;
}

void TestCliImdb::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    // The usage flag says whether the refusal must come with the usage text.
    const QString why =
        cli::refusalMismatch(args, reason, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // No refusal may contact the server.
    QVERIFY(m_site->requests().isEmpty());
}

RK_TEST_CLASS(TestCliImdb);
#include "tst_cli_imdb.moc"
