/*
 * Tests the offline movie-data path, first piece by piece (search keys, the characters JSON
 * reader, UTF-8 checking, gzip line reading, query parsing) and then as a whole: the fixture
 * download is imported into an SQLite index, which is searched, filled from and asked for
 * alternative titles through IndexSource. Most import tests build a fresh Imported, which writes
 * the fixture files into a temporary folder and runs one DatasetImport. The failure and cancel
 * tests then run a second import over a changed download and compare SHA-256 hashes to show the
 * earlier index file was left untouched. ScriptedPrompter counts how often the user is told
 * something.
 */
#include "common/datasetfixture.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"

#include "datasets/datasetimport.h"
#include "datasets/datasetindex.h"
#include "datasets/datasettext.h"
#include "datasets/gziplines.h"
#include "datasets/indexsource.h"
#include "imdb/searchanswer.h"
#include "model/settings.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace datasets;

namespace {

// Hashes the whole file, read into memory at once; returns an empty array when the file cannot be
// opened.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A folder with the fixture download and an index built from it.
struct Imported
{
    QTemporaryDir dir;
    // Must stay declared after dir: members are initialised in declaration order, so dir already
    // holds its path when filePath runs here and for index.
    QString folder = dir.filePath("download");
    QString index = dir.filePath("datasets.sqlite");
    // Left at Failed when the fixture files cannot be written, with error still empty, so every
    // caller's QVERIFY2 on Done fails.
    DatasetImport::Result result = DatasetImport::Result::Failed;
    QString error;

    // A default-built Files is the standard fixture download; damagedInput and
    // reimportReplacesIndex start from one and change single lines of it.
    explicit Imported(const datasetfixture::Files &files = {})
    {
        if (!files.write(folder))
            return;
        // The import runs to completion on this thread; result and error are read right after,
        // since the import object ends with the constructor.
        DatasetImport import(folder, index);
        result = import.run();
        error = import.error();
    }
};

// Keeps the search order, so the tests compare ranking as well as membership.
QList<qint64> ids(const QList<DatasetIndex::Found> &found)
{
    QList<qint64> out;
    for (const auto &f : found)
        out << f.id;
    return out;
}

} // namespace

class TestDatasets : public QObject
{
    Q_OBJECT
private slots:
    void fullTextSearchAvailable();
    void searchKey_data();
    void searchKey();
    void characters_data();
    void characters();
    void utf8_data();
    void utf8();
    void gzipLines();
    void gzipTruncated();
    void query_data();
    void query();
    void importKeepsWhatACatalogueNeeds();
    void search_data();
    void search();
    void searchDescribesCandidates();
    void listAnswerRoundTrip();
    void fillAdding_data();
    void fillAdding();
    void fillUpdatingKeepsSiteData();
    void alternativeTitles();
    void missingIndexIsSaid_data();
    void missingIndexIsSaid();
    void damagedInput_data();
    void damagedInput();
    void cancelKeepsPreviousIndex_data();
    void cancelKeepsPreviousIndex();
    void reimportReplacesIndex();
    void settingsSection();
};

void TestDatasets::fullTextSearchAvailable()
{
    // The index needs Qt SQL's SQLite driver with the FTS5 module compiled into SQLite.
    QVERIFY2(QSqlDatabase::isDriverAvailable("QSQLITE"),
             "Qt SQL's SQLite driver is missing: install the package libqt6sql6-sqlite");
    {
        // A named connection keeps the check apart from any default connection; the inner block
        // ends db and q before removeDatabase, since Qt warns when a connection is removed while a
        // handle to it is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fts5-check");
        db.setDatabaseName(":memory:");
        QVERIFY(db.open());
        QSqlQuery q(db);
        // remove_diacritics 2 is what lets the plain ASCII query below match the accented text
        // that is inserted.
        QVERIFY2(q.exec("CREATE VIRTUAL TABLE t USING fts5(a, tokenize='unicode61 remove_diacritics 2')"),
                 qPrintable("SQLite without FTS5: " + q.lastError().text()));
        QVERIFY(q.exec("INSERT INTO t VALUES('Pel\u00ed\u0161ky')"));
        QVERIFY(q.exec("SELECT count(*) FROM t WHERE t MATCH 'pelisky'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase("fts5-check");
}

void TestDatasets::searchKey_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    // The expected keys show the rules: lowercase, accents dropped, letters without a
    // decomposition mapped, apostrophes removed without a gap, every other run of punctuation and
    // spaces made one space and trimmed, digits and Cyrillic kept. For example "  The--Matrix!!
    // Reloaded " becomes "the matrix reloaded", and " - !" leaves an empty key.
    QTest::newRow("czech") << QString::fromUtf8("Pelíšky") << "pelisky";
    QTest::newRow("case and punctuation") << "  The--Matrix!! Reloaded " << "the matrix reloaded";
    QTest::newRow("apostrophe joins") << "Schindler's List" << "schindlers list";
    QTest::newRow("typographic apostrophe") << QString::fromUtf8("Ocean’s Eleven") << "oceans eleven";
    QTest::newRow("french") << QString::fromUtf8("Le Fabuleux Destin d'Amélie Poulain")
                            << "le fabuleux destin damelie poulain";
    QTest::newRow("letters without decomposition") << QString::fromUtf8("Łódź Straße Ø") << "lodz strasse o";
    QTest::newRow("digits stay") << "2001: A Space Odyssey" << "2001 a space odyssey";
    QTest::newRow("nothing to find") << " - !" << "";
    QTest::newRow("cyrillic stays") << QString::fromUtf8("Брат 2") << QString::fromUtf8("брат 2");
}

void TestDatasets::searchKey()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QCOMPARE(datasets::searchKey(title), key);
    // The importer's byte form gives the same key.
    const QByteArray utf8 = title.toUtf8();
    QCOMPARE(QString::fromStdString(datasets::searchKey(std::string_view(utf8.constData(), size_t(utf8.size())))), key);
}

void TestDatasets::characters_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Items are joined with " / "; the dataset's \N marker and an empty list both give empty text
    // with parsed true, while text that is not a well-formed list of strings sets parsed false.
    QTest::newRow("one") << QByteArray("[\"Andy Dufresne\"]") << "Andy Dufresne" << true;
    QTest::newRow("two") << QByteArray("[\"Walter White\",\"Heisenberg\"]") << "Walter White / Heisenberg" << true;
    QTest::newRow("missing") << QByteArray("\\N") << "" << true;
    QTest::newRow("empty list") << QByteArray("[]") << "" << true;
    QTest::newRow("escapes") << QByteArray(R"(["Say \"Hi\" \\ \u0160ebek \ud83c\udfac"])")
                             << QString::fromUtf8("Say \"Hi\" \\ Šebek 🎬") << true;
    QTest::newRow("not a list") << QByteArray("Andy") << "" << false;
    QTest::newRow("unterminated") << QByteArray("[\"Andy") << "" << false;
    QTest::newRow("bad escape") << QByteArray("[\"\\q\"]") << "" << false;
}

void TestDatasets::characters()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // Starts at the opposite of the expected flag, so the comparison proves charactersText wrote
    // the flag instead of leaving it alone.
    bool parsed = !ok;
    const std::string out = charactersText(std::string_view(json.constData(), size_t(json.size())), &parsed);
    QCOMPARE(parsed, ok);
    if (ok)
        QCOMPARE(QString::fromStdString(out), text);
}

void TestDatasets::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    // The rows cover plain ASCII, accepted multibyte text and five kinds of bad input that must be
    // rejected, as the row names say.
    QTest::newRow("ascii") << QByteArray("plain text, long enough for the fast path") << true;
    QTest::newRow("czech") << QByteArray("Pel\xC3\xAD\xC5\xA1ky") << true;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x8E\xAC") << true;
    QTest::newRow("latin-1 byte") << QByteArray("Pel\xEDsky") << false;
    QTest::newRow("cut sequence at end") << QByteArray("abc\xC5") << false;
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("stray continuation") << QByteArray("abcdefgh\x80") << false;
}

void TestDatasets::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))), valid);
}

void TestDatasets::gzipLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.tsv.gz");
    QList<QByteArray> lines;
    // Trailing runs of 0 to 6 x letters vary the line lengths; the extra last line ends in a
    // carriage return and is expected back without it.
    for (int i = 0; i < 50000; ++i)
        lines << QByteArray("line\t") + QByteArray::number(i) + QByteArray(i % 7, 'x');
    lines << "windows line\r";
    // Two gzip members: the second must be read too.
    QVERIFY(datasetfixture::writeGzip(path, lines, 30000));
    GzipLines reader;
    QVERIFY(reader.open(path));
    std::string_view line;
    int n = 0;
    while (reader.next(&line)) {
        // Any line past the 50000 generated ones is the Windows line, whose carriage return the
        // reader must strip.
        const QByteArray expected = n < 50000 ? lines.at(n) : QByteArray("windows line");
        QCOMPARE(QByteArray(line.data(), qsizetype(line.size())), expected);
        ++n;
    }
    QVERIFY2(reader.error().isEmpty(), qPrintable(reader.error()));
    QCOMPARE(n, lines.size());
    // lineNumber counts every line read, across both gzip members.
    QCOMPARE(reader.lineNumber(), qint64(lines.size()));
    // Every compressed byte was consumed, so reading did not stop at the end of the first member.
    QCOMPARE(reader.compressedRead(), reader.compressedSize());
}

void TestDatasets::gzipTruncated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.tsv.gz");
    QList<QByteArray> lines;
    for (int i = 0; i < 20000; ++i)
        lines << QByteArray("tt") + QByteArray::number(1000000 + i) + "\tmovie\tSome title " + QByteArray::number(i * 7919);
    QVERIFY(datasetfixture::writeGzip(path, lines));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // Halving the file ends the stream mid-data; next() must then stop before all 20000 lines and
    // leave an error mentioning incomplete, rather than treat the cut as a clean end.
    QVERIFY(f.resize(f.size() / 2));
    f.close();
    GzipLines reader;
    QVERIFY(reader.open(path));
    std::string_view line;
    qint64 n = 0;
    while (reader.next(&line))
        ++n;
    QVERIFY(n < lines.size());
    QVERIFY2(reader.error().contains("incomplete"), qPrintable(reader.error()));
}

void TestDatasets::query_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("exactId");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("words");
    // A year in brackets or between dots is taken out and the release words after it dropped, so
    // "Heat.1995.1080p.BluRay.x264" gives year 1995 and words {heat}. A year-like number alone, or
    // 2049, stays a word; "1917 (2019)" keeps 1917 as a word and takes 2019 as the year. A tt id
    // sets exactId from its digits and also stays a word, unless letters run straight into the tt.
    QTest::newRow("year in brackets") << QString::fromUtf8("Pelíšky (1999)") << qint64(0) << 1999 << QStringList{"pelisky"};
    QTest::newRow("release words after the year") << "Heat.1995.1080p.BluRay.x264" << qint64(0) << 1995 << QStringList{"heat"};
    QTest::newRow("a year-like title alone") << "1917" << qint64(0) << 0 << QStringList{"1917"};
    QTest::newRow("title that is a year, then the year") << "1917 (2019)" << qint64(0) << 2019 << QStringList{"1917"};
    QTest::newRow("future number is no year") << "Blade Runner 2049" << qint64(0) << 0 << QStringList{"blade", "runner", "2049"};
    QTest::newRow("typed id") << "tt0111161" << qint64(111161) << 0 << QStringList{"tt0111161"};
    QTest::newRow("id in a file name") << "The.Shawshank.Redemption.tt0111161" << qint64(111161) << 0
                                       << QStringList{"the", "shawshank", "redemption", "tt0111161"};
    QTest::newRow("letters before tt are no id") << "Gott0111161" << qint64(0) << 0 << QStringList{"gott0111161"};
}

void TestDatasets::query()
{
    QFETCH(QString, text);
    QFETCH(qint64, exactId);
    QFETCH(int, year);
    QFETCH(QStringList, words);
    const SearchQuery q = SearchQuery::parse(text);
    QCOMPARE(q.exactId, exactId);
    QCOMPARE(q.year, year);
    QCOMPARE(q.words, words);
}

void TestDatasets::importKeepsWhatACatalogueNeeds()
{
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    QVERIFY(QFileInfo::exists(imported.index));
    // A finished import leaves no .importing or .importing-keys working file beside the index.
    QVERIFY(!QFileInfo::exists(imported.index + ".importing"));
    QVERIFY(!QFileInfo::exists(imported.index + ".importing-keys"));

    const IndexInfo info = DatasetIndex::info(imported.index);
    QVERIFY(info.exists);
    QVERIFY(info.error.isEmpty());
    QCOMPARE(info.titles, qint64(6));  // no episode, no game
    QCOMPARE(info.akas, qint64(7));    // the episode's aka is left out
    QCOMPARE(info.cast, qint64(7));    // actors and actresses of kept titles only
    QCOMPARE(info.names, qint64(13));  // directors and cast; writers and strangers are not kept
    QVERIFY(info.bytes > 0);
    QVERIFY(info.imported.isValid());
    // The import time is stored and must lie within ten minutes of now, either way, in UTC.
    QVERIFY(qAbs(info.imported.secsTo(QDateTime::currentDateTimeUtc())) < 600);

    DatasetIndex index(imported.index);
    QVERIFY(index.isOpen());
    QVERIFY(!index.movie(959621));   // the episode
    QVERIFY(!index.movie(9999992));  // the game
}

void TestDatasets::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("expected");
    QTest::addColumn<bool>("exact");
    using L = QList<qint64>;
    // exact is true only when the query holds a tt id, and then that title alone is the answer.
    // With equal titles more votes come first, unless the query's year matches the other one, as
    // in "Heat (1986)" or "Heat.1986.720p.x264". A whole-title match ranks first, and extra
    // file-name words that match nothing are dropped instead of emptying the result.
    QTest::newRow("without diacritics through the original title") << "Pelisky" << L{167261} << false;
    QTest::newRow("with diacritics, other case") << QString::fromUtf8("PELÍŠKY") << L{167261} << false;
    QTest::newRow("primary title") << "Cosy Dens" << L{167261} << false;
    QTest::newRow("alternative title only") << "Vykoupeni z veznice Shawshank" << L{111161} << false;
    QTest::newRow("german alternative title") << "Die Verurteilten" << L{111161} << false;
    QTest::newRow("czech series title") << QString::fromUtf8("Perníkový táta") << L{903747} << false;
    QTest::newRow("same title: more votes first") << "Heat" << L{113277, 91183} << false;
    QTest::newRow("same title: the year first") << "Heat (1986)" << L{91183, 113277} << false;
    QTest::newRow("year with release words") << "Heat.1986.720p.x264" << L{91183, 113277} << false;
    QTest::newRow("whole title before a longer one") << "shawshank redemption" << L{111161} << false;
    QTest::newRow("extra words of a file name dropped") << "Breaking Bad complete cz dabing" << L{903747} << false;
    QTest::newRow("typed id") << "tt0111161" << L{111161} << true;
    QTest::newRow("id in a file name") << "Heat tt0091183 rip" << L{91183} << true;
    QTest::newRow("episodes are not kept") << "Pilot" << L{} << false;
    QTest::newRow("nothing") << "Zzzyzzx" << L{} << false;
}

void TestDatasets::search()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, expected);
    QFETCH(bool, exact);
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    DatasetIndex index(imported.index);
    // Set to the opposite of the expected value so the check proves search() writes the flag.
    bool wasExact = !exact;
    QCOMPARE(ids(index.search(text, 20, &wasExact)), expected);
    QCOMPARE(wasExact, exact);
}

void TestDatasets::searchDescribesCandidates()
{
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    ScriptedPrompter prompter;
    IndexSource source(imported.index, "CZ", prompter);

    // Candidates are described as "year - director", or by the year alone when the title has no
    // director; an empty candidate after the second marks the end, and hasMoreResults is false
    // because nothing is left beyond them.
    imdb::SearchResult r = source.search("Heat");
    QCOMPARE(r.outcome, imdb::Download::Done);
    QCOMPARE(r.answer.kind, imdb::SearchAnswer::Kind::List);
    QCOMPARE(r.answer.candidates[0], (imdb::Candidate{"Heat", "1995 - Michael Mann", "0113277"}));
    QCOMPARE(r.answer.candidates[1], (imdb::Candidate{"Heat", "1986 - Anonymous Director", "0091183"}));
    QVERIFY(r.answer.candidates[2].isEmpty());
    QVERIFY(!imdb::hasMoreResults(r.answer.rest));

    // The title shown is the one that matched, in its own spelling.
    r = source.search("Pelisky");
    QCOMPARE(r.answer.candidates[0], (imdb::Candidate{QString::fromUtf8("Pelíšky"),
                                                      QString::fromUtf8("1999 - Jan Hřebejk"), "0167261"}));
    r = source.search("Vykoupeni z veznice Shawshank");
    QCOMPARE(r.answer.candidates[0].title, QString::fromUtf8("Vykoupení z věznice Shawshank"));
    // No rating, no director: the year alone.
    r = source.search("Unrated Short");
    QCOMPARE(r.answer.candidates[0], (imdb::Candidate{"Unrated Short", "2020", "9999991"}));

    // An exact id answers like the site's exact match: one candidate, no further results.
    r = source.search("tt0111161");
    QCOMPARE(r.answer.kind, imdb::SearchAnswer::Kind::TitlePage);
    QCOMPARE(r.answer.candidates[0], (imdb::Candidate{"The Shawshank Redemption", "1994 - Frank Darabont", "0111161"}));
    QVERIFY(r.answer.rest.isEmpty());
    // None of these searches may put a message before the user.
    QVERIFY(prompter.texts().isEmpty());
}

void TestDatasets::listAnswerRoundTrip()
{
    QList<imdb::ListEntry> entries;
    entries << imdb::ListEntry{"0079945", "Star Trek: The Motion Picture", 1979, "Robert Wise"}
            << imdb::ListEntry{"0000001", "Tom & Jerry <Special Edition> ", 0, ""}
            << imdb::ListEntry{"12345678", "A", 2021, "D & D"}
            << imdb::ListEntry{"0000002", QString::fromUtf8("Pelíšky"), 1999, QString::fromUtf8("Jan Hřebejk")}
            << imdb::ListEntry{"0000003", "Fifth", 2000, ""}
            << imdb::ListEntry{"0000004", "Sixth", 2001, "X"};
    // Writes six entries and parses them back: the first four come back as candidates and the
    // fifth and sixth wait in rest. Markup-like characters and a trailing space in a title survive
    // unchanged, and year 0 with no director gives an empty description.
    imdb::SearchAnswer answer = imdb::parseSearchAnswer(imdb::writeSearchList(entries));
    QCOMPARE(answer.kind, imdb::SearchAnswer::Kind::List);
    QCOMPARE(answer.candidates[0], (imdb::Candidate{"Star Trek: The Motion Picture", "1979 - Robert Wise", "0079945"}));
    QCOMPARE(answer.candidates[1], (imdb::Candidate{"Tom & Jerry <Special Edition> ", "", "0000001"}));
    QCOMPARE(answer.candidates[2], (imdb::Candidate{"A", "2021 - D & D", "12345678"}));
    QCOMPARE(answer.candidates[3].title, QString::fromUtf8("Pelíšky"));
    // parseMoreResults takes the next batch out of answer.rest, so hasMoreResults is true before
    // it and false once the last batch is read.
    QVERIFY(imdb::hasMoreResults(answer.rest));
    const auto more = imdb::parseMoreResults(answer.rest);
    QCOMPARE(more[0], (imdb::Candidate{"Fifth", "2000", "0000003"}));
    QCOMPARE(more[1], (imdb::Candidate{"Sixth", "2001 - X", "0000004"}));
    QVERIFY(more[2].isEmpty());
    QVERIFY(!imdb::hasMoreResults(answer.rest));
}

void TestDatasets::fillAdding_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("cells");  // title, original, genre, director, year, length, rating, cast, series
    // Cast cells read "Name (name id~character)" joined by |, and a person without a character
    // keeps only the id in brackets; genres and several directors are joined by ", ". Ratings are
    // kept as ten times the dataset value, so 8.4 becomes 84. A region with no title there, or no
    // region at all, falls back to the primary title, and "cz" in lower case still finds the CZ
    // title. The series cell is 1 only for the series.
    QTest::newRow("czech title by region")
        << qint64(111161) << "CZ"
        << QStringList{QString::fromUtf8("Vykoupení z věznice Shawshank"), "The Shawshank Redemption", "Drama",
                       "Frank Darabont", "1994", "142", "93",
                       "Tim Robbins (0000209~Andy Dufresne)|Morgan Freeman (0000151~Ellis Boyd 'Red' Redding)", "0"};
    QTest::newRow("no region: primary title")
        << qint64(111161) << ""
        << QStringList{"The Shawshank Redemption", "The Shawshank Redemption", "Drama", "Frank Darabont", "1994",
                       "142", "93",
                       "Tim Robbins (0000209~Andy Dufresne)|Morgan Freeman (0000151~Ellis Boyd 'Red' Redding)", "0"};
    QTest::newRow("region without a title there")
        << qint64(113277) << "CZ"
        << QStringList{"Heat", "Heat", "Action, Crime, Drama", "Michael Mann", "1995", "170", "83",
                       "Al Pacino (0000199~Lt. Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)", "0"};
    QTest::newRow("series, two directors, two characters")
        << qint64(903747) << "cz"
        << QStringList{QString::fromUtf8("Perníkový táta"), "Breaking Bad", "Crime, Drama, Thriller",
                       "Vince Gilligan, Second Director", "2008", "49", "95",
                       "Bryan Cranston (0186505~Walter White / Heisenberg)", "1"};
    QTest::newRow("character without a name, decoded escapes")
        << qint64(167261) << "CZ"
        << QStringList{QString::fromUtf8("Pelíšky"), QString::fromUtf8("Pelíšky"), "Comedy, Drama",
                       QString::fromUtf8("Jan Hřebejk"), "1999", "115", "80",
                       QString::fromUtf8("Jiří Kodet (0462956~Otec Šebek)|Silent Actress (0000003)"), "0"};
    QTest::newRow("no rating, no director, no genres")
        << qint64(9999991) << "CZ"
        << QStringList{"Unrated Short", "Unrated Short", "", "", "2020", "12", "", "", "0"};
}

void TestDatasets::fillAdding()
{
    QFETCH(qint64, id);
    QFETCH(QString, region);
    QFETCH(QStringList, cells);
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    ScriptedPrompter prompter;
    IndexSource source(imported.index, region, prompter);
    MovieRow row;
    row[ColImdbId] = idDigits(id);
    row[ColMarked] = "1";
    imdb::ScrapeInput input;
    input.adding = true;
    // When adding, every field the index holds is written into the row; both length columns copy
    // the length and the marked flag goes from 1 to 0, while country and storyline stay empty.
    QCOMPARE(source.fill(row, input), imdb::ScrapeOutcome::Done);
    const QStringList got{row[ColTitle], row[ColOriginalTitle], row[ColGenre], row[ColDirector], row[ColYear],
                          row[ColLength], row[ColRating], row[ColCast], row[ColSeries]};
    QCOMPARE(got, cells);
    QCOMPARE(row[ColMainLength], cells.at(5));
    QCOMPARE(row[ColAltLength], cells.at(5));
    QCOMPARE(row[ColMarked], QString("0"));
    QVERIFY(row[ColCountry].isEmpty());
    QVERIFY(row[ColStoryline].isEmpty());
}

void TestDatasets::fillUpdatingKeepsSiteData()
{
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    ScriptedPrompter prompter;
    IndexSource source(imported.index, "CZ", prompter);
    MovieRow row;
    row[ColTitle] = "My own title";
    row[ColOriginalTitle] = "Kept";
    row[ColYear] = "1993";
    row[ColCountry] = "USA";
    row[ColStoryline] = "Two imprisoned men bond.";
    row[ColRating] = "90";
    row[ColImdbId] = "0111161";
    imdb::ScrapeInput input;
    input.adding = false;
    // Updating keeps the row's own title, original title, year, country and storyline, but
    // refreshes the rating from 90 to the index's 93 and fills the empty director.
    QCOMPARE(source.fill(row, input), imdb::ScrapeOutcome::Done);
    QCOMPARE(row[ColTitle], QString("My own title"));
    QCOMPARE(row[ColOriginalTitle], QString("Kept"));
    QCOMPARE(row[ColYear], QString("1993"));
    QCOMPARE(row[ColCountry], QString("USA"));
    QCOMPARE(row[ColStoryline], QString("Two imprisoned men bond."));
    QCOMPARE(row[ColRating], QString("93"));  // refreshed
    QCOMPARE(row[ColDirector], QString("Frank Darabont"));

    // A movie the index does not hold is skipped with a word to the user.
    MovieRow unknown;
    unknown[ColImdbId] = "7654321";
    unknown[ColTitle] = "Unknown";
    // An id the index does not hold gives Ignored, leaves the row as it was and puts exactly one
    // message before the user.
    QCOMPARE(source.fill(unknown, input), imdb::ScrapeOutcome::Ignored);
    QCOMPARE(unknown[ColTitle], QString("Unknown"));
    QCOMPARE(prompter.texts().size(), 1);
}

void TestDatasets::alternativeTitles()
{
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    ScriptedPrompter prompter;
    IndexSource source(imported.index, "CZ", prompter);
    bool got = false;
    // The list is compared whole, so both the content and the order of the alternative titles
    // count; got must be set true on success.
    const QList<imdb::AlternativeTitle> titles = source.alternativeTitles("0111161", "The Shawshank Redemption", &got);
    QVERIFY(got);
    const QList<imdb::AlternativeTitle> expected{
        {QString::fromUtf8("Vykoupení z věznice Shawshank"), "CZ"},
        {"Die Verurteilten", "DE"},
        {"Vykoupeni z veznice Shawshank (pracovni)", "CZ"},
    };
    QCOMPARE(titles, expected);
}

void TestDatasets::missingIndexIsSaid_data()
{
    QTest::addColumn<QByteArray>("content");  // of the index file; empty: no file
    QTest::addColumn<QString>("message");
    // The three rows: no file at all, a file that is not a database, and a database whose meta
    // table names a format this program does not read.
    QTest::newRow("not imported") << QByteArray() << "not been imported";
    QTest::newRow("not a database") << QByteArray("not an index\n") << "is not a datasets index of this program";
    QTest::newRow("an older index") << QByteArray("old") << "is not a datasets index of this program";
}

// An index that cannot be used is said once per job, and the job's requests give up.
void TestDatasets::missingIndexIsSaid()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("index.sqlite");
    if (content == "old") {
        // A database of the same name with an index format this program does not read.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "old-index");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Only the meta table with format 1 is made; finish and close release the file before
        // IndexSource opens it.
        QVERIFY(q.exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT)"));
        QVERIFY(q.exec("INSERT INTO meta VALUES('format', '1')"));
        q.finish();
        db.close();
    } else if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Runs once db and q are out of scope, whichever branch ran.
    QSqlDatabase::removeDatabase("old-index");
    ScriptedPrompter prompter;
    IndexSource source(path, "", prompter);
    // The first request finds the index unusable, aborts and tells the user once.
    QCOMPARE(source.search("Heat").outcome, imdb::Download::Aborted);
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY2(prompter.texts().first().contains(message), qPrintable(prompter.texts().first()));
    MovieRow row;
    row[ColImdbId] = "0111161";
    QCOMPARE(source.fill(row, {}), imdb::ScrapeOutcome::Aborted);
    QCOMPARE(prompter.texts().size(), 1);  // said once per job
    // With a file present, DatasetIndex::info carries the same reason as its error text.
    if (!content.isEmpty())
        QVERIFY2(DatasetIndex::info(path).error.contains(message), qPrintable(DatasetIndex::info(path).error));
}

void TestDatasets::damagedInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("line");     // replaces line 3 (empty: the file is cut short)
    QTest::addColumn<QString>("message");
    QTest::newRow("missing field") << "title.basics.tsv.gz"
                                   << QByteArray("tt0111161\tmovie\tThe Shawshank Redemption\t0\t1994\t\\N\t142\tDrama")
                                   << "title.basics.tsv.gz, line 3: 8 fields instead of 9";
    QTest::newRow("extra field") << "name.basics.tsv.gz"
                                 << QByteArray("nm0000002\tSecond\t\\N\t\\N\tdirector\t\\N\textra")
                                 << "name.basics.tsv.gz, line 3: 7 fields instead of 6";
    QTest::newRow("bad utf-8") << "title.akas.tsv.gz"
                               << QByteArray("tt0111161\t2\tVykoupen\xED z v\xECznice\tCZ\tcs\timdbDisplay\t\\N\t0")
                               << "title.akas.tsv.gz, line 3: the text is not valid UTF-8";
    QTest::newRow("bad characters") << "title.principals.tsv.gz"
                                    << QByteArray("tt0111161\t2\tnm0000151\tactor\t\\N\t[\"Red")
                                    << "title.principals.tsv.gz, line 3: the characters are not a JSON list";
    QTest::newRow("truncated gzip") << "title.principals.tsv.gz" << QByteArray()
                                    << "title.principals.tsv.gz, after line";
    QTest::newRow("missing file") << "title.crew.tsv.gz" << QByteArray("-") << "\"title.crew.tsv.gz\" is missing";
}

void TestDatasets::damagedInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    // The hash of the good index is the baseline the failed import must not change.
    const QByteArray before = fileHash(imported.index);

    // The next download is damaged.
    datasetfixture::Files files;
    // This changed ratings line would rate that title 10 instead of 93 if the import went through,
    // so a replaced index would show.
    files.ratings[2] = "tt0111161\t1.0\t5";
    QVERIFY(files.write(imported.folder));
    const QString path = QDir(imported.folder).filePath(file);
    if (line == "-") {
        QVERIFY(QFile::remove(path));
    } else if (line.isEmpty()) {
        // Thirty thousand extra cast lines make the file large enough that cutting it to two
        // thirds stops the reader partway, after some lines were read.
        QList<QByteArray> many = files.principals;
        for (int i = 0; i < 30000; ++i)
            many << "tt0111161\t" + QByteArray::number(10 + i) + "\tnm0000209\tactor\t\\N\t[\"Extra " + QByteArray::number(i * 31) + "\"]";
        QVERIFY(datasetfixture::writeGzip(path, many));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() * 2 / 3));
    } else {
        // Picks the list matching the file by name prefix; title.principals is the fallback for
        // every other name.
        QList<QByteArray> lines = file.startsWith("title.basics") ? files.basics
                                  : file.startsWith("name") ? files.names
                                  : file.startsWith("title.akas") ? files.akas
                                                                  : files.principals;
        lines[2] = line;
        QVERIFY(datasetfixture::writeGzip(path, lines));
    }
    DatasetImport import(imported.folder, imported.index);
    QCOMPARE(import.run(), DatasetImport::Result::Failed);
    QVERIFY2(import.error().contains(message), qPrintable(import.error()));
    // A cut gzip must also be reported as incomplete, as GzipLines does in gzipTruncated.
    if (line.isEmpty())
        QVERIFY2(import.error().contains("incomplete"), qPrintable(import.error()));

    // The previous index stays, whole and in use; nothing half-made is left beside it.
    QCOMPARE(fileHash(imported.index), before);
    QVERIFY(!QFileInfo::exists(imported.index + ".importing"));
    QVERIFY(!QFileInfo::exists(imported.index + ".importing-keys"));
    DatasetIndex index(imported.index);
    // Still 93 from the first import, not the 10 of the damaged download.
    QCOMPARE(index.movie(111161)->rating, 93);
}

void TestDatasets::cancelKeepsPreviousIndex_data()
{
    QTest::addColumn<QString>("step");
    // Step names are what progress reports: a file name while that file is read, or the phrase for
    // the final indexing step.
    QTest::newRow("while reading the third file") << "title.akas.tsv.gz";
    QTest::newRow("while building the search index") << "building the search index";
}

void TestDatasets::cancelKeepsPreviousIndex()
{
    QFETCH(QString, step);
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    const QByteArray before = fileHash(imported.index);
    std::atomic<bool> cancel{false};
    QStringList files;
    DatasetImport import(imported.folder, imported.index);
    import.setCancelFlag(&cancel);
    import.setProgress([&](const QString &file, int percent) {
        // Each progress report records the step seen and may set the cancel flag; the import then
        // ends with Cancelled.
        QVERIFY(percent >= 0 && percent <= 100);
        files << file;
        if (file == step)
            cancel = true;
    });
    QCOMPARE(import.run(), DatasetImport::Result::Cancelled);
    QVERIFY(files.contains("title.basics.tsv.gz"));
    // name.basics.tsv.gz is reported only when cancelling waits for the index step, so it is read
    // after title.akas.tsv.gz and before the search index is built.
    QCOMPARE(files.contains("name.basics.tsv.gz"), step == "building the search index");
    QCOMPARE(fileHash(imported.index), before);
    QVERIFY(!QFileInfo::exists(imported.index + ".importing"));
    QVERIFY(!QFileInfo::exists(imported.index + ".importing-keys"));

    // Started again, it runs through.
    cancel = false;
    // A new import over the same folder then finishes, so the cancelled run left nothing in its
    // way.
    DatasetImport again(imported.folder, imported.index);
    QCOMPARE(again.run(), DatasetImport::Result::Done);
}

void TestDatasets::reimportReplacesIndex()
{
    Imported imported;
    QVERIFY2(imported.result == DatasetImport::Result::Done, qPrintable(imported.error));
    // An index open for reading while the new one is put in place.
    DatasetIndex reader(imported.index);
    // This reader stays open while the new index is put in place; the import must still succeed,
    // and a later open sees the new data.
    QCOMPARE(reader.movie(113277)->rating, 83);

    datasetfixture::Files newer;
    // Rates that title 8.4, kept as 84 in place of the 83 read above.
    newer.ratings[3] = "tt0113277\t8.4\t710000";
    QVERIFY(newer.write(imported.folder));
    int last = -1;
    DatasetImport import(imported.folder, imported.index);
    import.setProgress([&](const QString &, int percent) {
        // The percentage may never fall across the whole run, file after file, and must end at
        // 100.
        QVERIFY(percent >= last || percent == 100);
        last = percent;
    });
    QCOMPARE(import.run(), DatasetImport::Result::Done);
    QCOMPARE(last, 100);
    DatasetIndex fresh(imported.index);
    QCOMPARE(fresh.movie(113277)->rating, 84);
}

void TestDatasets::settingsSection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    Settings s;
    // The source defaults to the site until changed.
    QCOMPARE(s.datasets.source, MovieDataSource::Site);
    s.datasets.source = MovieDataSource::Datasets;
    s.datasets.folder = "/data/imdb downloads";
    s.datasets.region = "CZ";
    QVERIFY(SettingsFile::save(path, s));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The section is written in this exact order and form, with the folder's space left unquoted.
    QVERIFY2(text.contains("[datasets]\nsource=datasets\nfolder=/data/imdb downloads\nregion=CZ\n"), text.constData());
    const Settings back = SettingsFile::load(path);
    QCOMPARE(back.datasets.source, MovieDataSource::Datasets);
    QCOMPARE(back.datasets.folder, s.datasets.folder);
    QCOMPARE(back.datasets.region, QString("CZ"));
    // Saving again changes nothing.
    QVERIFY(SettingsFile::save(path, back));
    // Closed and reopened so the bytes compared are those of the rewritten file, read from the
    // start.
    f.close();
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), text);
}

// Registers the class with the shared test main through a static Registrar, before main runs.
RK_TEST_CLASS(TestDatasets);
#include "tst_datasets.moc"
