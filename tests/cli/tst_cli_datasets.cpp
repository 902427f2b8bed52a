// reelkeeper-cli with the downloaded datasets: "datasets import" and "datasets info", and the
// "--source" choice of search, fetch, titles and add. No site server runs here: whatever the
// datasets source answers comes from the index.

#include "common/datasetfixture.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "refusal.h"

#include "model/listfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray lines(const QStringList &l)
{
    // Always ends with one newline, so an empty list would give "\n"; every call here passes at
    // least one line.
    return (l.join(u'\n') + u'\n').toUtf8();
}

int runCli(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
{
    return runProgram(cliPath(), args, out, err);
}

} // namespace

class TestCliDatasets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void importThenInfo();
    void damagedImportKeepsTheIndex();
    void damagedFirstImportMakesNoIndex();
    void search_data();
    void search();
    void fetchNewMovie();
    void fetchUpdatesAList();
    void titlesWithRegions();
    void addFindsCzechAndEnglishFiles();
    void withoutIndex_data();
    void withoutIndex();
    void usageErrors_data();
    void usageErrors();

private:
    bool imported();

    // Both are made anew in init and dropped in cleanup, so each test starts with no index.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QTemporaryDir> m_download;
};

void TestCliDatasets::init()
{
    m_home = std::make_unique<TestHome>();
    m_download = std::make_unique<QTemporaryDir>();
    // The default fixture is written into the download folder before every test; a test that needs
    // broken data rewrites it.
    QVERIFY(datasetfixture::Files().write(m_download->path()));
}

void TestCliDatasets::cleanup()
{
    m_download.reset();
    m_home.reset();
}

bool TestCliDatasets::imported()
{
    // Most tests need a ready index and start with QVERIFY on this, failing early if the import
    // exits non-zero.
    return runCli({QStringLiteral("datasets"), QStringLiteral("import"), m_download->path()}) == 0;
}

void TestCliDatasets::importThenInfo()
{
    const QString index = m_home->file(QStringLiteral("datasets.sqlite"));
    QByteArray out, err;
    // Before any import info still prints the index path and state, but exits 2.
    QCOMPARE(runCli({QStringLiteral("datasets"), QStringLiteral("info")}, &out, &err), 2);
    QCOMPARE(out, lines({QStringLiteral("index\t") + index, QStringLiteral("state\tnot imported")}));

    QCOMPARE(runCli({QStringLiteral("datasets"), QStringLiteral("import"), m_download->path()}, &out, &err), 0);
    // After the import stdout holds the index path and one count per kind of record.
    QCOMPARE(out, lines({QStringLiteral("imported\t") + index, QStringLiteral("titles\t6"),
                         QStringLiteral("akas\t7"), QStringLiteral("cast\t7"), QStringLiteral("names\t13")}));
    // Progress: every file by name with its share, in reading order, ending at the search index.
    const QStringList progress = QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(progress.size() >= 7, err.constData());
    QStringList files;
    for (const QString &line : progress) {
        // Drops the first six characters, the share part, leaving the file or step name; the last
        // line's share is checked to start with 100%.
        const QString file = line.mid(6);
        // Consecutive lines for one file collapse into one entry, so files lists each file once in
        // the order it was read.
        if (files.isEmpty() || files.last() != file)
            files << file;
    }
    QCOMPARE(files, QStringList({"title.ratings.tsv.gz", "title.basics.tsv.gz", "title.akas.tsv.gz",
                                 "title.crew.tsv.gz", "title.principals.tsv.gz", "name.basics.tsv.gz",
                                 "building the search index"}));
    QVERIFY2(progress.last().startsWith(QLatin1String("100%")), qPrintable(progress.last()));

    QCOMPARE(runCli({QStringLiteral("datasets"), QStringLiteral("info")}, &out, &err), 0);
    const QStringList info = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(info.value(0), QStringLiteral("index\t") + index);
    QCOMPARE(info.value(1), QStringLiteral("state\tready"));
    // The reported size must equal the index file's size on disk.
    QVERIFY(info.contains(QStringLiteral("size\t%1").arg(QFileInfo(index).size())));
    QVERIFY(info.contains(QStringLiteral("titles\t6")));
    // Exactly one line with a date and time for the import.
    QVERIFY2(info.filter(QRegularExpression(QStringLiteral("^imported\t\\d{4}-\\d\\d-\\d\\dT"))).size() == 1,
             out.constData());
    // The temporary import files are gone once the import has finished.
    QVERIFY(!QFileInfo::exists(index + QStringLiteral(".importing")));
    QVERIFY(!QFileInfo::exists(index + QStringLiteral(".importing-keys")));
}

// A truncated download: the message names the file and the line after which it broke, and the
// index imported before is untouched.
void TestCliDatasets::damagedImportKeepsTheIndex()
{
    QVERIFY(imported());
    const QString index = m_home->file(QStringLiteral("datasets.sqlite"));
    // Time and bytes of the good index, to show below that a failed import leaves it as it was.
    const QDateTime before = QFileInfo(index).lastModified();
    const QByteArray indexBytes = [&] {
        QFile f(index);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    QFile principals(QDir(m_download->path()).filePath(QStringLiteral("title.principals.tsv.gz")));
    QVERIFY(principals.open(QIODevice::ReadWrite));
    // Cutting the compressed file in half makes it end before its data does.
    QVERIFY(principals.resize(principals.size() / 2));
    principals.close();

    QByteArray out, err;
    // A failed import exits 2 and prints nothing on stdout; only the last stderr line is checked,
    // after any progress lines.
    QCOMPARE(runCli({QStringLiteral("datasets"), QStringLiteral("import"), m_download->path()}, &out, &err), 2);
    QCOMPARE(out, QByteArray());
    const QStringList errLines = QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
    const QString last = errLines.isEmpty() ? QString() : errLines.last();
    QVERIFY2(last.startsWith(QStringLiteral("reelkeeper-cli: ") + m_download->path()
                             + QStringLiteral(": title.principals.tsv.gz, after line ")),
             qPrintable(last));
    QVERIFY2(last.endsWith(QLatin1String("damaged. The previous index stays in use.")), qPrintable(last));
    QCOMPARE(QFileInfo(index).lastModified(), before);
    QFile f(index);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll() == indexBytes);
    // The temporary files are removed after a failure too.
    QVERIFY(!QFileInfo::exists(index + QStringLiteral(".importing")));
    QVERIFY(!QFileInfo::exists(index + QStringLiteral(".importing-keys")));
    // The old index still answers searches after the failed import.
    QCOMPARE(runCli({QStringLiteral("search"), QStringLiteral("--source"), QStringLiteral("datasets"),
                  QStringLiteral("Heat")}, &out, &err), 0);
    QVERIFY2(out.startsWith("Heat\t1995 - Michael Mann\t0113277\n"), out.constData());
}

// The first import of a download with a bad line: nothing is made, and it says so.
void TestCliDatasets::damagedFirstImportMakesNoIndex()
{
    datasetfixture::Files files;
    files.crew[2] = "tt0111161\tnm0001104";
    QVERIFY(files.write(m_download->path()));
    QByteArray out, err;
    QCOMPARE(runCli({QStringLiteral("datasets"), QStringLiteral("import"), m_download->path()}, &out, &err), 2);
    const QStringList errLines = QString::fromUtf8(err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(errLines.isEmpty() ? QString() : errLines.last(),
             QStringLiteral("reelkeeper-cli: ") + m_download->path()
                 + QStringLiteral(": title.crew.tsv.gz, line 3: 2 fields instead of 3. No index was made."));
    // Neither an index nor any temporary file with "datasets" in its name is left in the home.
    QVERIFY(QDir(m_home->path()).entryList(QDir::Files).filter(QStringLiteral("datasets")).isEmpty());
}

void TestCliDatasets::search_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("output");
    // Results are padded with "\t\t" lines to four rows, then "more\tno"; e.g. one hit plus three
    // empty rows.
    QTest::newRow("czech title without diacritics")
        << "Pelisky" << lines({QString::fromUtf8("Pelíšky\t1999 - Jan Hřebejk\t0167261"), "\t\t", "\t\t", "\t\t", "more\tno"});
    // A release-style name with a year puts the movie of that year before the other one of the
    // same title.
    QTest::newRow("two movies of one title, the year first")
        << "Heat.1986.DVDRip" << lines({"Heat\t1986 - Anonymous Director\t0091183", "Heat\t1995 - Michael Mann\t0113277",
                                        "\t\t", "\t\t", "more\tno"});
    // The query only matches an alternative title, and that title is the one shown.
    QTest::newRow("an alternative title only")
        << QString::fromUtf8("Vykoupení z věznice Shawshank")
        << lines({QString::fromUtf8("Vykoupení z věznice Shawshank\t1994 - Frank Darabont\t0111161"), "\t\t",
                  "\t\t", "\t\t", "more\tno"});
    // A "tt" id finds its title directly; the output lists the id without the prefix.
    QTest::newRow("an exact id") << "tt0903747"
                                 << lines({"Breaking Bad\t2008 - Vince Gilligan\t0903747", "\t\t", "\t\t",
                                           "\t\t", "more\tno"});
    QTest::newRow("nothing found") << "Nothing at all" << lines({"\t\t", "\t\t", "\t\t", "\t\t", "more\tno"});
}

void TestCliDatasets::search()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, output);
    QVERIFY(imported());
    QByteArray out, err;
    QCOMPARE(runCli({QStringLiteral("search"), QStringLiteral("--source"), QStringLiteral("datasets"), title}, &out, &err), 0);
    QCOMPARE(out, output);
    // A search prints nothing on stderr.
    QCOMPARE(err, QByteArray());
}

void TestCliDatasets::fetchNewMovie()
{
    QVERIFY(imported());
    QByteArray out, err;
    QCOMPARE(runCli({QStringLiteral("fetch"), QStringLiteral("0167261"), QStringLiteral("--source"),
                  QStringLiteral("datasets"), QStringLiteral("--title"), QStringLiteral("Cosy Dens"),
                  QStringLiteral("--description"), QStringLiteral("1999 - Jan Hřebejk")},
                 &out, &err),
             0);
    QCOMPARE(err, QByteArray());
    // Without a region in the settings the primary title; no country or storyline in the data.
    QCOMPARE(out, lines({"0\tCosy Dens", QString::fromUtf8("1\tPelíšky"), "2\tComedy, Drama",
                         QString::fromUtf8("3\tJan Hřebejk"), "4\t", "5\t1999", "6\t115", "7\t80",
                         QString::fromUtf8("14\tJiří Kodet (0462956~Otec Šebek)|Silent Actress (0000003)"),
                         "15\t115", "16\t115", "17\t", "19\t0167261", "22\t0"}));
}

// The datasets chosen in the settings file, with its title region: fetch --update refreshes the
// row from the index and leaves what the datasets do not hold (country, storyline) alone.
void TestCliDatasets::fetchUpdatesAList()
{
    QVERIFY(imported());
    QFile ini(m_home->file(QStringLiteral("Reelkeeper.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // No --source is given to the fetch below, so the source and title region both come from this
    // file.
    ini.write("[datasets]\nsource=datasets\nregion=cz\n");
    ini.close();

    const QString list = m_home->file(QStringLiteral("list.xls"));
    std::vector<MovieRow> rows(2);
    // Row 0 gets the default header texts, row 1 the movie to be updated.
    const QStringList header = MovieTable::defaultHeaders(false, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    rows[1][ColTitle] = QStringLiteral("Mine");
    rows[1][ColImdbId] = QStringLiteral("0111161");
    rows[1][ColGenre] = QStringLiteral("Old");
    rows[1][ColRating] = QStringLiteral("10");
    rows[1][ColCountry] = QStringLiteral("USA");
    rows[1][ColStoryline] = QStringLiteral("Two imprisoned men bond.");
    QVERIFY(ListFile::writeRows(list, rows));

    QByteArray out, err;
    QCOMPARE(runCli({QStringLiteral("fetch"), QStringLiteral("0111161"), QStringLiteral("--update"), list}, &out, &err), 0);
    QCOMPARE(err, QByteArray());
    const auto read = ListFile::read(list);
    QVERIFY(read);
    const MovieRow &mine = read->at(1);
    // The title in the list is kept while genre, rating, director and cast are replaced from the
    // index.
    QCOMPARE(mine[ColTitle], QStringLiteral("Mine"));
    QCOMPARE(mine[ColGenre], QStringLiteral("Drama"));
    QCOMPARE(mine[ColRating], QStringLiteral("93"));
    QCOMPARE(mine[ColDirector], QStringLiteral("Frank Darabont"));
    // Country and storyline are not in the datasets, so the row keeps its own values.
    QCOMPARE(mine[ColCountry], QStringLiteral("USA"));
    QCOMPARE(mine[ColStoryline], QStringLiteral("Two imprisoned men bond."));
    QCOMPARE(mine[ColCast], QStringLiteral("Tim Robbins (0000209~Andy Dufresne)|Morgan Freeman (0000151~Ellis Boyd 'Red' Redding)"));

    // A new movie from the same settings gets the title of the chosen region.
    QCOMPARE(runCli({QStringLiteral("fetch"), QStringLiteral("0111161"), QStringLiteral("--source"),
                  QStringLiteral("datasets"), QStringLiteral("--title"), QStringLiteral("X"),
                  QStringLiteral("--description"), QStringLiteral("1994")},
                 &out, &err),
             0);
    // With the region set, column 0 holds that region's title even though --title X was given.
    QVERIFY2(out.startsWith(QString::fromUtf8("0\tVykoupení z věznice Shawshank\n").toUtf8()), out.constData());
}

void TestCliDatasets::titlesWithRegions()
{
    QVERIFY(imported());
    QByteArray out, err;
    QCOMPARE(runCli({QStringLiteral("titles"), QStringLiteral("0111161"), QStringLiteral("--source"),
                  QStringLiteral("datasets"), QStringLiteral("--current"), QStringLiteral("Die Verurteilten")},
                 &out, &err),
             0);
    QCOMPARE(err, QByteArray());
    // One "title\tregion" line per title, the first with an empty region.
    QCOMPARE(QString::fromUtf8(out),
             QString::fromUtf8("The Shawshank Redemption\t\nVykoupení z věznice Shawshank\tCZ\n"
                               "Vykoupeni z veznice Shawshank (pracovni)\tCZ\n"));
}

void TestCliDatasets::addFindsCzechAndEnglishFiles()
{
    QVERIFY(imported());
    QTemporaryDir movies;
    // Files are created directly in the folder, so no parent folders are needed.
    const auto make = [&](const QString &name) {
        QFile f(movies.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.resize(1000);
    };
    QVERIFY(make(QString::fromUtf8("Pelíšky (1999).avi")));
    QVERIFY(make(QStringLiteral("The.Shawshank.Redemption.1994.1080p.mkv")));
    const QString list = m_home->file(QStringLiteral("films.xls"));
    QByteArray out, err;
    QCOMPARE(runCli({QStringLiteral("add"), QStringLiteral("--source"), QStringLiteral("datasets"), list, movies.path()},
                 &out, &err),
             0);
    // Both files are matched from the index, one by its Czech name with diacritics, one by a
    // release-style name.
    QCOMPARE(QString::fromUtf8(out),
             QString::fromUtf8("added\t0167261\tCosy Dens\nadded\t0111161\tThe Shawshank Redemption\n"));
    const auto read = ListFile::read(list);
    QVERIFY(read);
    // Header plus one row per file found.
    QCOMPARE(int(read->size()), 3);
    QCOMPARE(read->at(1)[ColDirector], QString::fromUtf8("Jan Hřebejk"));
    QCOMPARE(read->at(2)[ColRating], QStringLiteral("93"));
}

void TestCliDatasets::withoutIndex_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("search") << QStringList{"search", "--source", "datasets", "Heat"};
    QTest::newRow("fetch") << QStringList{"fetch", "0113277", "--source", "datasets", "--title", "Heat",
                                          "--description", "1995"};
    QTest::newRow("titles") << QStringList{"titles", "0113277", "--source", "datasets"};
}

// Nothing imported yet: the command says so and how to import, and fails.
void TestCliDatasets::withoutIndex()
{
    QFETCH(QStringList, args);
    QByteArray out, err;
    // Each of these commands exits 2, prints nothing on stdout and says on stderr that no index
    // has been imported.
    QCOMPARE(runCli(args, &out, &err), 2);
    QCOMPARE(out, QByteArray());
    QVERIFY2(err.contains("The datasets index has not been imported yet."), err.constData());
}

void TestCliDatasets::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no action") << QStringList{"datasets"} << "datasets takes import FOLDER or info";
    QTest::newRow("unknown action") << QStringList{"datasets", "drop"} << "datasets takes import FOLDER or info";
    QTest::newRow("import without folder") << QStringList{"datasets", "import"}
                                           << "datasets import takes the folder of the downloaded .tsv.gz files";
    QTest::newRow("info with more") << QStringList{"datasets", "info", "x"} << "datasets info takes nothing more";
    QTest::newRow("search with another source") << QStringList{"search", "--source", "web", "Heat"}
                                                << "--source takes site or datasets, not web";
    // An empty --source value is refused as well; the message then ends right after "not ".
    QTest::newRow("add with another source") << QStringList{"add", "--source", "", "x.xls", "."}
                                             << "--source takes site or datasets, not ";
}

void TestCliDatasets::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    // Every refusal in this table is expected with usage text shown.
    const QString why = cli::refusalMismatch(args, reason, cli::Usage::Shown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliDatasets);
#include "tst_cli_datasets.moc"
