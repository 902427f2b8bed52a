#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "imdb/moviescraper.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

using namespace imdb;

namespace {

Sites sitesOf(const QString &url)
{
    Sites s;
    s.imdbUrl = url;
    s.imdbLoginUrl = url;
    return s;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const QString ShawshankCast = QStringLiteral(
    "Tim Robbins (0000209~Andy Dufresne)|Morgan Freeman (0000151~Ellis Boyd 'Red' Redding)|"
    "Bob Gunton (0348409~Warden Norton)|William Sadler (0006669)|Gil Bellows (0000317~Tommy)|"
    "Frank Medrano (0574534~Fat Ass)");
const QStringList ShawshankPhotos{"0000209", "0348409", "0000317"};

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

    void addingAMovie();
    void addingWithOriginalTitleAndOwnRating();
    void updatingASeries();
    void picturesAreNeverReplaced();
    void titlePageNotFetched();
    void creditsAbortedKeepsTheMovie();
    void idThatIsNotDigits();
    void pictureFolderFailures_data();
    void pictureFolderFailures();
    void pictureWriteFailures();

private:
    std::unique_ptr<SiteServer> m_server;
    std::unique_ptr<TestHome> m_home;
};

void TestImdbScrape::initTestCase()
{
    m_server = std::make_unique<SiteServer>();
    QVERIFY2(m_server->isRunning(), "the local site server did not start");
}

void TestImdbScrape::init()
{
    QVERIFY(m_server->reset());
    m_home = std::make_unique<TestHome>();
}

void TestImdbScrape::cleanup()
{
    m_home.reset();
}

void TestImdbScrape::addingAMovie()
{
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    row[ColMarked] = QStringLiteral("1");
    row[ColMyRating] = QStringLiteral("4");
    int hd = 0, arranged = 0;
    ScrapeHooks hooks;
    hooks.hdCheck = [&](MovieRow &) { ++hd; };
    hooks.arrangeFiles = [&](MovieRow &) { ++arranged; };

    QCOMPARE(scrapeMovie(connection, photos, row,
                 adding(QStringLiteral("The Shawshank Redemption"),
                     QStringLiteral("1994 - Frank Darabont")),
                 hooks),
        ScrapeOutcome::Done);

    QCOMPARE(row[ColTitle], QStringLiteral("The Shawshank Redemption"));
    QCOMPARE(row[ColOriginalTitle], QStringLiteral("The Shawshank Redemption"));
    QCOMPARE(row[ColGenre], QStringLiteral("Crime, Drama"));
    QCOMPARE(row[ColDirector], QStringLiteral("Frank Darabont"));
    QCOMPARE(row[ColCountry], QStringLiteral("USA"));
    QCOMPARE(row[ColYear], QStringLiteral("1994"));
    QCOMPARE(row[ColLength], QStringLiteral("142"));
    QCOMPARE(row[ColRating], QStringLiteral("93"));
    QCOMPARE(row[ColMyRating], QStringLiteral("4"));  // own ratings not downloaded
    QCOMPARE(row[ColCast], ShawshankCast);
    QCOMPARE(row[ColMainLength], QStringLiteral("142"));
    QCOMPARE(row[ColAltLength], QStringLiteral("142"));
    QVERIFY(row[ColStoryline].startsWith(QLatin1String("Chronicles the experiences")));
    QVERIFY(row[ColStoryline].endsWith(
        QLatin1String("the man's unique way of dealing with his new, torturous life.")));
    QCOMPARE(row[ColSeries], QStringLiteral("0"));
    QCOMPARE(row[ColMarked], QStringLiteral("0"));
    QCOMPARE(hd, 1);
    QCOMPARE(arranged, 0);

    const QString pictures = picturesFolder();
    QCOMPARE(bytesOf(pictures + QStringLiteral("/0111161.jpg")),
        bytesOf(fixturePath(QStringLiteral("site/images/poster.jpg"))));
    QStringList stored =
        QDir(pictures + QStringLiteral("/actors")).entryList(QDir::Files, QDir::Name);
    QStringList expected;
    for (const QString &id : ShawshankPhotos)
        expected << id + QStringLiteral(".jpg");
    expected.sort();
    QCOMPARE(stored, expected);
    QCOMPARE(bytesOf(pictures + QStringLiteral("/actors/0000209.jpg")),
        bytesOf(fixturePath(QStringLiteral("site/images/photo.jpg"))));

    // The rewritten sizes were asked for.
    QStringList imagePaths;
    for (const SiteServer::Request &r : m_server->requests())
        if (r.path.startsWith(QLatin1String("/images/")))
            imagePaths << r.path;
    QCOMPARE(imagePaths.value(0),
        QStringLiteral("/images/M/MV5BShawshankPoster@@._V1._SX128_SY180_.jpg"));
    QCOMPARE(
        imagePaths.value(1), QStringLiteral("/images/M/MV5BTimRobbins@@._V1._SX90_SY132_.jpg"));
    QVERIFY(prompter.asked().isEmpty());
}

void TestImdbScrape::addingWithOriginalTitleAndOwnRating()
{
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    QCOMPARE(
        connection.logIn(QStringLiteral("user"), QStringLiteral("secret")), LoginResult::LoggedIn);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0211915");
    ScrapeInput in =
        adding(QString::fromUtf8("Amélie"), QStringLiteral("2001 - Jean-Pierre Jeunet"));
    in.addedWithFiles = true;
    in.firstFile = QStringLiteral("/movies/Amelie (2001).avi (700000000)");
    in.titleByFilename = true;
    in.titleFromPath = [](const QString &path) { return QStringLiteral("from ") + path; };
    in.readMyRating = true;

    QCOMPARE(scrapeMovie(connection, photos, row, in), ScrapeOutcome::Done);
    QCOMPARE(row[ColTitle], QStringLiteral("from /movies/Amelie (2001).avi"));
    QCOMPARE(row[ColOriginalTitle], QString::fromUtf8("Le fabuleux destin d'Amélie Poulain"));
    QCOMPARE(row[ColYear], QStringLiteral("2001"));
    QCOMPARE(row[ColLength], QStringLiteral("122 (120)"));
    QCOMPARE(row[ColMainLength], QStringLiteral("122"));
    QCOMPARE(row[ColAltLength], QStringLiteral("120"));
    QCOMPARE(row[ColRating], QStringLiteral("85"));
    QCOMPARE(row[ColMyRating], QStringLiteral("7"));
    QCOMPARE(row[ColCountry], QStringLiteral("France, Germany"));
    QCOMPARE(row[ColGenre], QStringLiteral("Comedy, Romance"));
    QCOMPARE(row[ColStoryline],
        QString::fromUtf8("Amélie, an innocent and naive girl in Paris, decides "
                          "to help those around her & along the way discovers love."));
    QCOMPARE(row[ColCast],
        QString::fromUtf8("Audrey Tautou (0851582~Amélie Poulain)|Mathieu Kassovitz "
                          "(0440913~Nino Quincampoix)|Rufus (0690399~Raphael Poulain)|"
                          "André Dussollier (0245237~Narrator)"));

    // Without "Title by filename" the candidate's title stays.
    MovieRow plain;
    plain[ColImdbId] = QStringLiteral("0211915");
    in.titleByFilename = false;
    QCOMPARE(scrapeMovie(connection, photos, plain, in), ScrapeOutcome::Done);
    QCOMPARE(plain[ColTitle], QString::fromUtf8("Amélie"));
    QVERIFY(prompter.asked().isEmpty());
}

void TestImdbScrape::updatingASeries()
{
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColTitle] = QStringLiteral("My Lost");
    row[ColOriginalTitle] = QStringLiteral("Lost");
    row[ColYear] = QStringLiteral("2004");
    row[ColGenre] = QStringLiteral("Old genre");
    row[ColDirector] = QStringLiteral("Old director");
    row[ColMyRating] = QStringLiteral("6");
    row[ColImdbId] = QStringLiteral("0411008");
    row[ColMarked] = QStringLiteral("1");
    QStringList calls;
    ScrapeHooks hooks;
    hooks.arrangeFiles = [&](MovieRow &r) { calls << QStringLiteral("arrange ") + r[ColSeries]; };
    hooks.hdCheck = [&](MovieRow &) { calls << QStringLiteral("hd"); };

    ScrapeInput in;
    in.readMyRating = true;  // not logged in: the page shows no own stars
    QCOMPARE(scrapeMovie(connection, photos, row, in, hooks), ScrapeOutcome::Done);
    QCOMPARE(calls, QStringList{"arrange 1"});
    QCOMPARE(row[ColTitle], QStringLiteral("My Lost"));
    QCOMPARE(row[ColOriginalTitle], QStringLiteral("Lost"));
    QCOMPARE(row[ColYear], QStringLiteral("2004"));
    QCOMPARE(row[ColGenre], QStringLiteral("Adventure, Drama, Mystery"));
    QCOMPARE(row[ColDirector], QStringLiteral("Old director"));  // the page names none
    QCOMPARE(row[ColLength], QStringLiteral("44"));
    QCOMPARE(row[ColRating], QStringLiteral("80"));
    QCOMPARE(row[ColMyRating], QString());
    QCOMPARE(row[ColCast],
        QStringLiteral("Matthew Fox (0001005~Jack Shephard)|Evangeline Lilly "
                       "(0536478~Kate Austen)|Josh Holloway (0005375~James 'Sawyer' Ford)"));
    QCOMPARE(row[ColMarked], QStringLiteral("0"));
    QVERIFY(!QFile::exists(picturesFolder() + QStringLiteral("/0411008.jpg")));
}

void TestImdbScrape::picturesAreNeverReplaced()
{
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
    for (const SiteServer::Request &r : m_server->requests())
        QCOMPARE(r.path, QStringLiteral("/title/tt0111161/"));
}

void TestImdbScrape::creditsAbortedKeepsTheMovie()
{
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
    QCOMPARE(row[ColRating], QStringLiteral("93"));
    QCOMPARE(row[ColDirector], QStringLiteral("Old director"));
    QCOMPARE(row[ColCast], QStringLiteral("Old (0000001)"));
    QCOMPARE(row[ColMarked], QStringLiteral("0"));
    QCOMPARE(prompter.captions(), QStringList{"Downloading data"});
}

void TestImdbScrape::idThatIsNotDigits()
{
    ScriptedPrompter prompter;
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    for (const QString &id : {QStringLiteral("01/../1"), QString(), QStringLiteral("tt0111161")}) {
        MovieRow row;
        row[ColImdbId] = id;
        QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::InvalidId);
    }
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
    QTest::newRow("pictures is a file")
        << "pictures" << QStringList{"yes", "no", "no", "no", "no"}
        << QStringList{images, images, pictures, pictures, pictures} << false;
    QTest::newRow("actors is a file") << "pictures/actors" << QStringList{"no", "no", "no"}
                                      << QStringList{actors, actors, actors} << true;
}

void TestImdbScrape::pictureFolderFailures()
{
    QFETCH(QString, blocker);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, texts);
    QFETCH(bool, posterStored);

    const QString blockerPath = QDir(m_home->path()).filePath(blocker);
    QVERIFY(QDir().mkpath(QFileInfo(blockerPath).path()));
    QVERIFY(writeBytes(blockerPath, "not a folder"));
    ScriptedPrompter prompter;
    for (const QString &a : answers)
        a == QLatin1String("yes") ? prompter.answerYes() : prompter.answerNo();
    const Sites sites = sitesOf(m_server->url());
    ImdbConnection connection(sites, prompter);
    PhotoClient photos(sites);
    MovieRow row;
    row[ColImdbId] = QStringLiteral("0111161");
    QCOMPARE(scrapeMovie(connection, photos, row, ScrapeInput()), ScrapeOutcome::Done);
    QCOMPARE(prompter.texts(), texts);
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
    QVERIFY(QFile::link(nowhere, picturesFolder() + QStringLiteral("/0111161.jpg")));
    QVERIFY(QFile::link(nowhere, picturesFolder() + QStringLiteral("/actors/0348409.jpg")));
    ScriptedPrompter prompter;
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
    QVERIFY(QFile::exists(picturesFolder() + QStringLiteral("/actors/0000209.jpg")));
    QVERIFY(QFile::exists(picturesFolder() + QStringLiteral("/actors/0000317.jpg")));
}

RK_TEST_CLASS(TestImdbScrape);
#include "tst_imdbscrape.moc"
