/*
 * Runs scrapeMovie end to end against a local SiteServer that serves fixture pages and images,
 * with a fresh TestHome per test function. Each test builds the same chain: Sites pointing at the
 * server, an ImdbConnection that asks questions through a ScriptedPrompter, a PhotoClient, and a
 * MovieRow holding the id plus any preset cells. The prompter's answers are queued before scraping
 * and used in order. Its recorded captions and texts are compared afterwards, so a test both
 * steers and checks every question scrapeMovie asks. The server's request log shows which pages
 * and image sizes were fetched.
 */
#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "imdb/moviescraper.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <memory>

using namespace imdb;

// Cells of a movie's row by column.
using Cells = QMap<int, QString>;

namespace {

// Both the site URL and the login URL point at the test server, so logging in also goes to it.
Sites sitesOf(const QString &url)
{
    Sites s;
    s.imdbUrl = url;
    s.imdbLoginUrl = url;
    return s;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The expected cast cell for the Shawshank fixture: six actors in page order, with William Sadler
// having no character part.
const QString ShawshankCast = QStringLiteral(
    "Tim Robbins (0000209~Andy Dufresne)|Morgan Freeman (0000151~Ellis Boyd 'Red' Redding)|"
    "Bob Gunton (0348409~Warden Norton)|William Sadler (0006669)|Gil Bellows (0000317~Tommy)|"
    "Frank Medrano (0574534~Fat Ass)");

// A ScrapeInput for adding a movie from a search candidate; every other field keeps its default.
ScrapeInput adding(const QString &title, const QString &description)
{
    ScrapeInput in;
    in.adding = true;
    in.candidateTitle = title;
    in.candidateDescription = description;
    return in;
}

} // namespace

class TestImdbScrape : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scrapedFields_data();
    void scrapedFields();
    void addedMovieGetsItsPictures();
    void picturesAreNeverReplaced();
    void titlePageNotFetched();
    void creditsAbortedKeepsTheMovie();
    void idThatIsNotDigits_data();
    void idThatIsNotDigits();
    void pictureFolderFailures_data();
    void pictureFolderFailures();
    void pictureWriteFailures();

private:
    // Started once for all tests and reset before each one.
    std::unique_ptr<SiteServer> m_server;
    // A new TestHome per test function; picture folders and blocking files are created under it.
    std::unique_ptr<TestHome> m_home;
};

void TestImdbScrape::initTestCase()
{
    m_server = std::make_unique<SiteServer>();
    // Failing here stops the run before any test depends on a server that is not listening.
    QVERIFY2(m_server->isRunning(), "the local site server did not start");
}

void TestImdbScrape::init()
{
    // idThatIsNotDigits and titlePageNotFetched inspect requests(), which relies on this reset
    // happening before every row.
    QVERIFY(m_server->reset());
    m_home = std::make_unique<TestHome>();
}

void TestImdbScrape::cleanup()
{
    // Drops the home created in init.
    m_home.reset();
}

// What a movie's row holds after its pages were read: added from a search candidate, or
// updated in the list.
void TestImdbScrape::scrapedFields_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<Cells>("before");      // the row's cells before
    QTest::addColumn<QString>("candidate");  // "title|description" when adding, empty when updating
    QTest::addColumn<QString>("firstFile");  // the first file of a movie added with files
    QTest::addColumn<bool>("titleByFilename");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("readMyRating");
    QTest::addColumn<Cells>("after");       // the cells checked afterwards
    QTest::addColumn<QStringList>("hooks");  // the HD check and the arranging of files, in order
    QTest::addColumn<bool>("poster");

    // Adding without readMyRating keeps the preset own rating 4 but clears the mark from 1 to 0.
    // Only the HD hook runs, and the poster is stored.
    QTest::newRow("adding a movie: own rating not downloaded, mark taken off")
        << "0111161" << Cells{{ColMarked, "1"}, {ColMyRating, "4"}}
        << "The Shawshank Redemption|1994 - Frank Darabont" << "" << false << false << false
        << Cells{{ColTitle, "The Shawshank Redemption"},
                 {ColOriginalTitle, "The Shawshank Redemption"},
                 {ColGenre, "Crime, Drama"},
                 {ColDirector, "Frank Darabont"},
                 {ColCountry, "USA"},
                 {ColYear, "1994"},
                 {ColLength, "142"},
                 {ColRating, "93"},
                 {ColMyRating, "4"},
                 {ColCast, ShawshankCast},
                 {ColMainLength, "142"},
                 {ColAltLength, "142"},
                 {ColStoryline,
                  "Chronicles the experiences of a formerly successful banker as a prisoner in the "
                  "gloomy jailhouse of Shawshank after being found guilty of a crime he claims he did "
                  "not commit. The film portrays the man's unique way of dealing with his new, "
                  "torturous life."},
                 {ColSeries, "0"},
                 {ColMarked, "0"}}
        << QStringList{"hd"} << true;

    const Cells amelie{
        {ColOriginalTitle, QString::fromUtf8("Le fabuleux destin d'Amélie Poulain")},
        {ColYear, "2001"},
        {ColLength, "122 (120)"},
        {ColMainLength, "122"},
        {ColAltLength, "120"},
        {ColRating, "85"},
        {ColMyRating, "7"},
        {ColCountry, "France, Germany"},
        {ColGenre, "Comedy, Romance"},
        {ColStoryline, QString::fromUtf8("Amélie, an innocent and naive girl in Paris, decides to "
                                         "help those around her & along the way discovers love.")},
        {ColCast, QString::fromUtf8("Audrey Tautou (0851582~Amélie Poulain)|Mathieu Kassovitz "
                                    "(0440913~Nino Quincampoix)|Rufus (0690399~Raphael Poulain)|"
                                    "André Dussollier (0245237~Narrator)")}};
    // firstFile is a path followed by a size in parentheses. The titleFromPath lambda in
    // scrapedFields prefixes "from ", and byFileName shows that only "/movies/Amelie (2001).avi"
    // reaches it, without the size.
    const QString amelieCandidate = QString::fromUtf8("Amélie|2001 - Jean-Pierre Jeunet");
    const QString amelieFile = "/movies/Amelie (2001).avi (700000000)";
    Cells byFileName = amelie;
    byFileName[ColTitle] = "from /movies/Amelie (2001).avi";
    // Logged in with readMyRating, the own rating 7 is taken from the page; the same page and
    // candidate without titleByFilename give the candidate's title instead.
    QTest::newRow("adding with files, title by file name, logged in: own rating read")
        << "0211915" << Cells{} << amelieCandidate << amelieFile << true << true << true << byFileName
        << QStringList{"hd"} << true;
    Cells candidateTitle = amelie;
    candidateTitle[ColTitle] = QString::fromUtf8("Amélie");
    QTest::newRow("adding with files, no title by file name: the candidate's title")
        << "0211915" << Cells{} << amelieCandidate << amelieFile << false << true << true
        << candidateTitle << QStringList{"hd"} << true;

    // Updating a series keeps the row's titles and year and replaces the genre. The director stays
    // because the page names none, and the own rating is emptied. Only the arrange hook runs, and
    // it already sees ColSeries set to 1.
    QTest::newRow("updating a series: own titles and year kept, no poster")
        << "0411008"
        << Cells{{ColTitle, "My Lost"},        {ColOriginalTitle, "Lost"},
                 {ColYear, "2004"},            {ColGenre, "Old genre"},
                 {ColDirector, "Old director"}, {ColMyRating, "6"},
                 {ColMarked, "1"}}
        << "" << "" << false << false << true  // not logged in: the page shows no own stars
        << Cells{{ColTitle, "My Lost"},
                 {ColOriginalTitle, "Lost"},
                 {ColYear, "2004"},
                 {ColGenre, "Adventure, Drama, Mystery"},
                 {ColDirector, "Old director"},  // the page names none
                 {ColLength, "44"},
                 {ColRating, "80"},
                 {ColMyRating, ""},
                 {ColCast, "Matthew Fox (0001005~Jack Shephard)|Evangeline Lilly (0536478~Kate "
                           "Austen)|Josh Holloway (0005375~James 'Sawyer' Ford)"},
                 {ColMarked, "0"}}
        << QStringList{"arrange 1"} << false;
}

void TestImdbScrape::scrapedFields()
{
    QFETCH(QString, id);
    QFETCH(Cells, before);
    QFETCH(QString, candidate);
    QFETCH(QString, firstFile);
    QFETCH(bool, titleByFilename);
    QFETCH(bool, loggedIn);
    QFETCH(bool, readMyRating);
    QFETCH(Cells, after);
    QFETCH(QStringList, hooks);
    QFETCH(bool, poster);

    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    // Logging in goes through the same connection that scrapeMovie uses later.
    if (loggedIn)
        QCOMPARE(connection.logIn(QStringLiteral("user"), QStringLiteral("secret")),
                 LoginResult::LoggedIn);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = id;
    for (auto c = before.cbegin(); c != before.cend(); ++c)
        row[size_t(c.key())] = c.value();
    // An empty candidate means updating with a default ScrapeInput. Otherwise the text is split at
    // its first '|', so "Amélie|2001 - Jean-Pierre Jeunet" gives the title "Amélie" and the
    // description "2001 - Jean-Pierre Jeunet".
    ScrapeInput in = candidate.isEmpty() ? ScrapeInput()
                                         : adding(candidate.section(u'|', 0, 0), candidate.section(u'|', 1));
    in.addedWithFiles = !firstFile.isEmpty();
    in.firstFile = firstFile;
    in.titleByFilename = titleByFilename;
    // Prefixes the path with "from " so ColTitle shows when the title came from a file.
    in.titleFromPath = [](const QString &path) { return QStringLiteral("from ") + path; };
    in.readMyRating = readMyRating;
    QStringList calls;
    ScrapeHooks scrapeHooks;
    // Both hooks only record their calls, in order. arrangeFiles also records the series cell of
    // the row it receives, which shows the title page set that cell before the hook ran.
    scrapeHooks.hdCheck = [&](MovieRow &) { calls << QStringLiteral("hd"); };
    scrapeHooks.arrangeFiles = [&](MovieRow &r) { calls << QStringLiteral("arrange ") + r[ColSeries]; };

    QCOMPARE(scrapeMovie(connection, photos, row, in, scrapeHooks), ScrapeOutcome::Done);

    // Only the cells named in 'after' are compared.
    for (auto c = after.cbegin(); c != after.cend(); ++c)
        QCOMPARE(row[size_t(c.key())], c.value());
    QCOMPARE(calls, hooks);
    // The poster file must exist at picturesFolder()/<id>.jpg exactly when 'poster' is true.
    QCOMPARE(QFile::exists(picturesFolder() + u'/' + id + QStringLiteral(".jpg")), poster);
    // A successful scrape in any of these rows must not ask a single question.
    QVERIFY(prompter.asked().isEmpty());
}

// The poster and the photos of the actors who have one are stored under their ids, asked for in
// the sizes the program shows.
void TestImdbScrape::addedMovieGetsItsPictures()
{
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    QCOMPARE(scrapeMovie(connection, photos, row,
                 adding(QStringLiteral("The Shawshank Redemption"),
                     QStringLiteral("1994 - Frank Darabont"))),
        ScrapeOutcome::Done);

    // The poster is stored under the movie id with the server's bytes unchanged. Actor photos go
    // to the actors subfolder under actor ids, and only the three actors with a photo get a file.
    const QString pictures = picturesFolder();
    QCOMPARE(bytesOf(pictures + QStringLiteral("/0111161.jpg")),
        bytesOf(fixturePath(QStringLiteral("site/images/poster.jpg"))));
    QCOMPARE(QDir(pictures + QStringLiteral("/actors")).entryList(QDir::Files, QDir::Name),
        (QStringList{"0000209.jpg", "0000317.jpg", "0348409.jpg"}));
    QCOMPARE(bytesOf(pictures + QStringLiteral("/actors/0000209.jpg")),
        bytesOf(fixturePath(QStringLiteral("site/images/photo.jpg"))));

    // The rewritten sizes were asked for.
    QStringList imagePaths;
    // Keeps only image requests, in the order the server received them, so the poster is shown to
    // be fetched before any actor photo.
    for (const SiteServer::Request &r : m_server->requests())
        if (r.path.startsWith(QLatin1String("/images/")))
            imagePaths << r.path;
    QCOMPARE(imagePaths.value(0),
        QStringLiteral("/images/M/MV5BShawshankPoster@@._V1._SX128_SY180_.jpg"));
    QCOMPARE(
        imagePaths.value(1), QStringLiteral("/images/M/MV5BTimRobbins@@._V1._SX90_SY132_.jpg"));
    QVERIFY(prompter.asked().isEmpty());
}

void TestImdbScrape::picturesAreNeverReplaced()
{
    // Files already present with dummy contents must survive an update. Actor 0348409 has no file
    // and is still downloaded, so existing pictures are skipped one by one rather than ending the
    // picture step.
    QVERIFY(QDir().mkpath(picturesFolder() + QStringLiteral("/actors")));
    const QString poster = picturesFolder() + QStringLiteral("/0111161.jpg");
    const QString photo = picturesFolder() + QStringLiteral("/actors/0000209.jpg");
    QVERIFY(writeBytes(poster, "old poster"));
    QVERIFY(writeBytes(photo, "old photo"));

    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::Done);
    QCOMPARE(bytesOf(poster), QByteArray("old poster"));
    QCOMPARE(bytesOf(photo), QByteArray("old photo"));
    QVERIFY(QFile::exists(picturesFolder() + QStringLiteral("/actors/0348409.jpg")));
}

void TestImdbScrape::titlePageNotFetched()
{
    // The server is set to send an empty title page. With the prompter answering Ignore,
    // scrapeMovie reports Ignored and leaves the row identical, including the mark that successful
    // scrapes clear.
    QVERIFY(m_server->configure(QStringLiteral("empty_title=1")));
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Answer::Ignore);
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    row[ColMarked] = QStringLiteral("1");
    const MovieRow before = row;
    QCOMPARE(scrapeMovie(connection, photos, row, adding("A", "2000")), ScrapeOutcome::Ignored);
    QVERIFY(row == before);
    // Every request must be for the title page, so neither credits nor pictures were fetched; an
    // empty request list would also pass.
    for (const SiteServer::Request &r : m_server->requests())
        QCOMPARE(r.path, QStringLiteral("/title/tt0111161/"));
}

void TestImdbScrape::creditsAbortedKeepsTheMovie()
{
    // The full credits path fails on the server while the title page works. Answering Abort to the
    // single "Downloading data" question yields DoneAbortJob.
    QVERIFY(
        m_server->configure(QStringLiteral("fail500=100&fail_path=/title/tt0111161/fullcredits")));
    ScriptedPrompter prompter;
    prompter.answer(Prompter::Answer::Abort);
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    row[ColDirector] = QStringLiteral("Old director");
    row[ColCast] = QStringLiteral("Old (0000001)");
    row[ColMarked] = QStringLiteral("1");
    QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::DoneAbortJob);
    // Title page data is kept (rating 93) and the mark is cleared. The director and cast keep
    // their old values because the credits page was never read.
    QCOMPARE(row[ColRating], QStringLiteral("93"));
    QCOMPARE(row[ColDirector], QStringLiteral("Old director"));
    QCOMPARE(row[ColCast], QStringLiteral("Old (0000001)"));
    QCOMPARE(row[ColMarked], QStringLiteral("0"));
    QCOMPARE(prompter.captions(), QStringList{"Downloading data"});
}

void TestImdbScrape::idThatIsNotDigits_data()
{
    QTest::addColumn<QString>("id");
    // Rows: a path with "..", an empty id, and an id still carrying its tt prefix. Each must be
    // refused as InvalidId before any request is sent.
    QTest::newRow("a path") << "01/../1";
    QTest::newRow("empty") << "";
    QTest::newRow("with its tt") << "tt0111161";
}

void TestImdbScrape::idThatIsNotDigits()
{
    QFETCH(QString, id);
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = id;
    QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::InvalidId);
    QVERIFY(m_server->requests().isEmpty());
}

void TestImdbScrape::pictureFolderFailures_data()
{
    QTest::addColumn<QString>("blocker");  // a plain file where a folder must go
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("posterStored");

    const QString images =
        QStringLiteral("Failed to create a folder for images. Do you want to try it again?");
    const QString pictures =
        QStringLiteral("Failed to create a folder for pictures. Do you want to try it again?");
    const QString actors = QStringLiteral(
        "Failed to create a folder for actor's photos. Do you want to try it again?");
    // With the pictures folder blocked, the first "yes" repeats the images question and the next
    // "no" gives it up. The pictures question is then asked three times, and no poster is stored.
    QTest::newRow("pictures is a file")
        << "pictures" << QStringList{"yes", "no", "no", "no", "no"}
        << QStringList{images, images, pictures, pictures, pictures} << false;
    // With only the actors folder blocked, the poster is stored and the actors question is asked
    // three times, the same count as the photos stored in addedMovieGetsItsPictures.
    QTest::newRow("actors is a file") << "pictures/actors" << QStringList{"no", "no", "no"}
                                      << QStringList{actors, actors, actors} << true;
}

void TestImdbScrape::pictureFolderFailures()
{
    QFETCH(QString, blocker);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, posterStored);

    // The blocker is a plain file at the folder's path under the test home; its parent folder is
    // created first.
    const QString blockerPath = QDir(m_home->path()).filePath(blocker);
    QVERIFY(QDir().mkpath(QFileInfo(blockerPath).path()));
    QVERIFY(writeBytes(blockerPath, "not a folder"));
    ScriptedPrompter prompter;
    // Every answer is queued before scraping starts.
    for (const QString &a : answers)
        a == QLatin1String("yes") ? prompter.answerYes() : prompter.answerNo();
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    // Folder failures still end in Done.
    QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::Done);
    QCOMPARE(prompter.texts(), texts);
    // Every question, whatever its text, must use the folder caption and the error icon.
    for (const auto &a : prompter.asked()) {
        QCOMPARE(a.caption, QStringLiteral("Create a folder"));
        QCOMPARE(a.icon, Prompter::Icon::Error);
    }
    QCOMPARE(QFile::exists(picturesFolder() + QStringLiteral("/0111161.jpg")), posterStored);
    QCOMPARE(row[ColCast], ShawshankCast);  // pictures never hold up the data
}

// A picture path that exists as a dangling link can neither be skipped as present nor written.
void TestImdbScrape::pictureWriteFailures()
{
    QVERIFY(QDir().mkpath(picturesFolder() + QStringLiteral("/actors")));
    const QString nowhere = m_home->file(QStringLiteral("no such folder/x.jpg"));
    // Both links point into a folder that does not exist.
    QVERIFY(QFile::link(nowhere, picturesFolder() + QStringLiteral("/0111161.jpg")));
    QVERIFY(QFile::link(nowhere, picturesFolder() + QStringLiteral("/actors/0348409.jpg")));
    ScriptedPrompter prompter;
    // "Yes" retries the poster once, the first "no" gives it up, and the last "no" gives up the
    // linked actor photo; the captions and texts below show that order.
    prompter.answerYes();
    prompter.answerNo();
    prompter.answerNo();
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::Done);
    QCOMPARE(prompter.captions(),
        (QStringList{"Saving the image", "Saving the image", "Saving a photo"}));
    QCOMPARE(prompter.texts(),
        (QStringList{"Failed to save the image. Do you want to try it again?",
            "Failed to save the image. Do you want to try it again?",
            "Failed to save the actor's photo. Do you want to try it again?"}));
    // The other actors' photos are still written after the failed one.
    QVERIFY(QFile::exists(picturesFolder() + QStringLiteral("/actors/0000209.jpg")));
    QVERIFY(QFile::exists(picturesFolder() + QStringLiteral("/actors/0000317.jpg")));
}

RK_TEST_CLASS(TestImdbScrape);
#include "tst_imdbscrape.moc"
