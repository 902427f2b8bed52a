/*
 * Checks the MovieFiles helpers against an in-memory list of movies. They insert and order items
 * in a files cell, count HD items against size thresholds, remove items or whole movies, find
 * files among marked rows, and work out the seen-timer minutes. Most tests build a List, which
 * fills a MovieList with one row per given files cell and wires a ShownView to the ListDocument,
 * so filter, current-movie and control state can be read back. Each test then calls one MovieFiles
 * function with the document and settings. It compares the cells, the modified flag, the
 * ignored-nonexistent side list and the questions the ScriptedPrompter recorded.
 */
#include "model/movielist.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "intake/moviefiles.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/settings.h"
#include "common/treebuilder.h"

#include <QTest>

namespace {

const qint64 MB = 1000000;

// The IMDb id of the movie that List puts into row r.
QString idOf(int r) { return QStringLiteral("%1").arg(r, 7, 10, QChar(u'0')); }

// What a window would show: whether the grid's filter is on (a rebuilt table turns it off, as
// in the grid's model; the document's reselect request turns it on again) and which movie it
// made current, and whether the movie controls are enabled.
class ShownView : public CurrentMovie
{
public:
    // Starts true, so a check made during a reset shows that the reset itself turned it off.
    bool filterOn = true;
    QString currentId;
    bool movieControls = true;
    // Row handed to the document through currentRow; tests set it before calling code that asks
    // the document for the current movie.
    int current = 0;
    int currentRow() const override { return current; }
    int topRow() const override { return 1; }

    // Must run before the table is filled, so the List constructor calls it first. Every
    // connection uses the document as context object, so Qt drops them when the document is
    // destroyed.
    void watch(MovieList &movies, ListDocument &document)
    {
        // Makes this view the document's source for the current row and the top row.
        document.setCurrentMovie(this);
        QObject::connect(&movies, &MovieList::wasReset, &document, [this] { filterOn = false; });
        QObject::connect(&document, &ListDocument::reselectRequested, &document,
                         [this](const QString &id) {
                             filterOn = true;
                             currentId = id;
                         });
        QObject::connect(&document, &ListDocument::cleared, &document,
                         [this] { movieControls = false; });
    }
};

// An open list of movies; row i + 1 gets files[i] and series[i].
struct List
{
    TestHome home;
    MovieList movies;
    Settings settings;
    ScriptedPrompter prompter;
    ShownView view;
    // Members are built in declaration order, so the document must stay declared after home,
    // movies, settings and prompter, which it is given.
    ListDocument document{movies, settings, prompter, home.path()};

    // Rows count from 1 because appendMovie returns the new row, so files[0] lands in row 1. A
    // missing series entry reads as false through value(i). Every row starts with HD count 0, so a
    // later nonzero cell shows the call under test wrote it.
    explicit List(const QStringList &files = {}, const QList<bool> &series = {})
    {
        view.watch(movies, document);
        // Filling inside one reset gives a single wasReset, which the view turns into filter off.
        movies.reset([&](MovieTable &t) {
            for (int i = 0; i < files.size(); ++i) {
                const int r = t.appendMovie();
                t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(r));
                t.setCell(ColImdbId, r, idOf(r));
                t.setCell(ColFiles, r, files.at(i));
                t.setCell(ColSeries, r, series.value(i) ? QStringLiteral("1") : QStringLiteral("0"));
                t.setCell(ColHdCount, r, QStringLiteral("0"));
            }
        });
    }
    const MovieTable &table() const { return document.table(); }
    QString files(int row) const { return table().cell(ColFiles, row); }
};

// Builds a files cell from item strings through FileItem, so the parsers get the format the
// program itself writes.
QString cell(const QStringList &items) { return FileItem::cellOf(items); }

} // namespace

class TestMovieFiles : public QObject
{
    Q_OBJECT
private slots:
    void insertItem_data();
    void insertItem();
    void arrangeFiles_data();
    void arrangeFiles();
    void hdCount_data();
    void hdCount();
    void updateHdCount();
    void addFileItemUpdatesHdCount();
    void removeItemAt_data();
    void removeItemAt();
    void removeItemDeletesFilesOnly();
    void removeFileItem();
    void prioritizedItem();
    void removeMovies_data();
    void removeMovies();
    void containsFiles_data();
    void containsFiles();
    void seenTimer_data();
    void seenTimer();
};

// Each item is a path followed by its size in bytes in parentheses; the expected cell shows where
// insertItem puts the new item. Sorting 1 is largest first and 0 smallest first. A new item of
// equal size goes after every item of that size. For a series, sizes are ignored and the item is
// appended.
void TestMovieFiles::insertItem_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("sorting");
    QTest::addColumn<QString>("expected");  // the cell as written

    QTest::newRow("largest first: between the two")
        << QStringList{"/m/a (1400000000)", "/m/c (300000000)"} << "/m/b (700000000)" << false << 1
        << "/m/a (1400000000)|/m/b (700000000)|/m/c (300000000)|";
    QTest::newRow("smallest first: between the two")
        << QStringList{"/m/c (300000000)", "/m/a (1400000000)"} << "/m/b (700000000)" << false << 0
        << "/m/c (300000000)|/m/b (700000000)|/m/a (1400000000)|";
    QTest::newRow("largest first: equal sizes after their peers")
        << QStringList{"/m/big (9)", "/m/one (5)", "/m/two (5)", "/m/small (1)"} << "/m/new (5)" << false << 1
        << "/m/big (9)|/m/one (5)|/m/two (5)|/m/new (5)|/m/small (1)|";
    QTest::newRow("smallest first: equal sizes after their peers")
        << QStringList{"/m/small (1)", "/m/one (5)", "/m/two (5)", "/m/big (9)"} << "/m/new (5)" << false << 0
        << "/m/small (1)|/m/one (5)|/m/two (5)|/m/new (5)|/m/big (9)|";
    QTest::newRow("largest first: the smallest goes last")
        << QStringList{"/m/a (5)", "/m/b (3)"} << "/m/c (1)" << false << 1
        << "/m/a (5)|/m/b (3)|/m/c (1)|";
    QTest::newRow("largest first: the largest goes first")
        << QStringList{"/m/a (5)", "/m/b (3)"} << "/m/c (8)" << false << 1
        << "/m/c (8)|/m/a (5)|/m/b (3)|";
    // The size is read after the last " (", so "(1979)" in the name is not taken as the size:
    // 2500000 lands between 2000000000 and 10.
    QTest::newRow("size after the last \" (\" of a title with a year")
        << QStringList{"/m/Big (2000000000)", "/m/Small (10)"} << "/m/Alien (1979).avi (2500000)" << false << 1
        << "/m/Big (2000000000)|/m/Alien (1979).avi (2500000)|/m/Small (10)|";
    // 4294967296 is 2 to the 32nd and 4294967297 one more; the order a, c, b holds only if sizes
    // are compared as 64-bit values.
    QTest::newRow("sizes beyond 32 bits")
        << QStringList{"/m/a (9000000000)", "/m/b (4294967296)"} << "/m/c (4294967297)" << false << 1
        << "/m/a (9000000000)|/m/c (4294967297)|/m/b (4294967296)|";
    QTest::newRow("empty cell") << QStringList{} << "/m/a (5)" << false << 1 << "/m/a (5)|";
    QTest::newRow("series: appended whatever its size")
        << QStringList{"/s/E01 (1)", "/s/E02 (2)"} << "/s/E00 (9)" << true << 1
        << "/s/E01 (1)|/s/E02 (2)|/s/E00 (9)|";
}

void TestMovieFiles::insertItem()
{
    QFETCH(QStringList, items);
    QFETCH(QString, item);
    QFETCH(bool, series);
    QFETCH(int, sorting);
    QFETCH(QString, expected);
    // The int column is cast to FilesOrder; per the column note, 1 is largest first and 0 smallest
    // first.
    QCOMPARE(MovieFiles::insertItem(cell(items), item, series, FilesOrder(sorting)), expected);
}

// A series' items in text order with the count of items in front of its length; a movie's
// items by size, its length as it was.
void TestMovieFiles::arrangeFiles_data()
{
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("sorting");  // the order of a movie's files: 1 largest first
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("sortedFiles");
    QTest::addColumn<QString>("sortedLength");

    // Text order compares characters, not numbers, so "Episode 1" < "Episode 10" < "Episode 2";
    // the count prefix becomes the item count, 3.
    QTest::newRow("series: text order, Episode 10 before Episode 2")
        << true << 1 << "/s/Episode 2.avi (5)|/s/Episode 10.avi (5)|/s/Episode 1.avi (5)|" << "0x45"
        << "/s/Episode 1.avi (5)|/s/Episode 10.avi (5)|/s/Episode 2.avi (5)|" << "3x45";
    QTest::newRow("series: case ignored")
        << true << 1 << "/s/b.avi (1)|/s/A.avi (1)|/s/C.avi (1)|" << "3x45"
        << "/s/A.avi (1)|/s/b.avi (1)|/s/C.avi (1)|" << "3x45";
    QTest::newRow("series: sizes do not count, whatever the order of files")
        << true << 0 << "/s/b (1)|/s/a (9)|" << "2x45" << "/s/a (9)|/s/b (1)|" << "2x45";
    // Only the count before the first x is replaced: with two items, 12x45 (50) becomes 2x45 (50).
    QTest::newRow("series: prefix follows the count, rest kept")
        << true << 1 << "/s/a (1)|/s/b (1)|" << "12x45 (50)" << "/s/a (1)|/s/b (1)|" << "2x45 (50)";
    QTest::newRow("series: one item") << true << 1 << "/s/a (1)|" << "3x45" << "/s/a (1)|" << "1x45";
    QTest::newRow("series: no items") << true << 1 << "" << "3x45" << "" << "0x45";
    // A length with no x gets a count prefix: 45 with two items becomes 2x45.
    QTest::newRow("series: length without a prefix")
        << true << 1 << "/s/a (1)|/s/b (1)|" << "45" << "/s/a (1)|/s/b (1)|" << "2x45";
    // The empty element between the two bars is not an item, so the count is 2, and "0x" with
    // nothing after the x becomes "2x".
    QTest::newRow("series: empty elements dropped")
        << true << 1 << "/s/b (1)||/s/a (1)|" << "0x" << "/s/a (1)|/s/b (1)|" << "2x";
    // The sort is stable: b and d, both size 5, keep their old order.
    QTest::newRow("movie: largest first, equal sizes in their old order")
        << false << 1 << "/m/a (1)|/m/b (5)|/m/c (3)|/m/d (5)|" << "95"
        << "/m/b (5)|/m/d (5)|/m/c (3)|/m/a (1)|" << "95";
    QTest::newRow("movie: smallest first, equal sizes in their old order")
        << false << 0 << "/m/a (5)|/m/b (1)|/m/c (5)|/m/d (3)|" << "95"
        << "/m/b (1)|/m/d (3)|/m/a (5)|/m/c (5)|" << "95";
    QTest::newRow("movie: text order does not count")
        << false << 1 << "/m/a (1)|/m/b (2)|" << "95" << "/m/b (2)|/m/a (1)|" << "95";
    QTest::newRow("movie: one item unchanged") << false << 0 << "/m/a (5)|" << "95" << "/m/a (5)|" << "95";
}

void TestMovieFiles::arrangeFiles()
{
    QFETCH(bool, series);
    QFETCH(int, sorting);
    QFETCH(QString, files);
    QFETCH(QString, length);
    QFETCH(QString, sortedFiles);
    QFETCH(QString, sortedLength);
    // One movie, which List puts in row 1. ColLength is set afterwards because List leaves it
    // empty.
    List list({files}, {series});
    list.settings.sortingFiles = FilesOrder(sorting);
    list.movies.setCell(ColLength, 1, length);
    MovieFiles::arrangeFiles(list.document, list.settings, 1);
    QCOMPARE(list.files(1), sortedFiles);
    QCOMPARE(list.table().cell(ColLength, 1), sortedLength);
    // Rewriting the cells marks the document modified even when the order was already right.
    QVERIFY(list.document.isModified());
}

// Sizes become decimal megabytes, rounded to nearest, and count when they reach the threshold.
// 1,999,500,000 bytes round to 2000 MB and count at 2000; 1,999,499,999 round to 1999 and do not.
// Movies use movieMin and series seriesMin, and each item at or above it adds one. An .ifo item,
// in any letter case, counts only for a series, and a dot inside a folder name is not an
// extension.
void TestMovieFiles::hdCount_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("movieMin");
    QTest::addColumn<int>("seriesMin");
    QTest::addColumn<int>("count");

    QStringList tenEpisodes;
    for (int i = 1; i <= 10; ++i)
        tenEpisodes << QStringLiteral("/s/E%1.mkv (1200000000)").arg(i);

    QTest::newRow("2,000,000,000 bytes count") << "/m/a.mkv (2000000000)|" << false << 2000 << 1000 << 1;
    QTest::newRow("1,999,499,999 bytes are 1999 MB") << "/m/a.mkv (1999499999)|" << false << 2000 << 1000 << 0;
    QTest::newRow("1,999,500,000 bytes round to 2000 MB") << "/m/a.mkv (1999500000)|" << false << 2000 << 1000 << 1;
    // Ten 1200 MB episodes each reach the series threshold of 1000, giving 10, but none reaches
    // the movie threshold of 2000, giving 0.
    QTest::newRow("ten 1.2 GB episodes as series") << cell(tenEpisodes) << true << 2000 << 1000 << 10;
    QTest::newRow("ten 1.2 GB episodes as movie") << cell(tenEpisodes) << false << 2000 << 1000 << 0;
    // 999500000 bytes round to 1000 MB and count; 999499999 round to 999 and do not, so the count
    // is 1.
    QTest::newRow("series threshold at its edge")
        << "/s/a (999500000)|/s/b (999499999)|" << true << 2000 << 1000 << 1;
    QTest::newRow("lone VIDEO_TS.IFO of a movie")
        << "/m/X/VIDEO_TS/VIDEO_TS.IFO (8000000000)|" << false << 2000 << 1000 << 0;
    QTest::newRow("information file in any case") << "/m/x.Ifo (8000000000)|" << false << 2000 << 1000 << 0;
    QTest::newRow("a series counts its .IFO")
        << "/s/X/VIDEO_TS/VIDEO_TS.IFO (8000000000)|" << true << 2000 << 1000 << 1;
    QTest::newRow("a folder name is no extension")
        << "/m/Pacifo.Film/BDMV (30000000000)|" << false << 2000 << 1000 << 1;
    QTest::newRow("each item counts")
        << "/m/a (3000000000)|/m/b (100)|/m/c (2500000000)|" << false << 2000 << 1000 << 2;
    QTest::newRow("own movie threshold") << "/m/a (4999500000)|" << false << 5000 << 1000 << 1;
    QTest::newRow("empty cell") << "" << false << 2000 << 1000 << 0;
}

void TestMovieFiles::hdCount()
{
    QFETCH(QString, files);
    QFETCH(bool, series);
    QFETCH(int, movieMin);
    QFETCH(int, seriesMin);
    QFETCH(int, count);
    QCOMPARE(MovieFiles::hdCount(files, series, movieMin, seriesMin), count);
}

// updateHdCount recounts one row from its files, its series flag and the settings thresholds, then
// writes ColHdCount. Row 1 is a movie with two 2500 MB items and row 2 a series with one 1500 MB
// item. Under the Settings defaults they count 2 and 1.
void TestMovieFiles::updateHdCount()
{
    List list({"/m/a (2500000000)|/m/b (2500000000)|", "/s/a (1500000000)|"}, {false, true});
    MovieFiles::updateHdCount(list.document, list.settings, 1);
    MovieFiles::updateHdCount(list.document, list.settings, 2);
    QCOMPARE(list.table().cell(ColHdCount, 1), QString("2"));
    QCOMPARE(list.table().cell(ColHdCount, 2), QString("1"));
    QVERIFY(list.document.isModified());

    // New thresholds: the same files no longer count.
    list.settings.hdMovieMin = 3000;
    list.settings.hdSeriesMin = 2000;
    MovieFiles::updateHdCount(list.document, list.settings, 1);
    MovieFiles::updateHdCount(list.document, list.settings, 2);
    QCOMPARE(list.table().cell(ColHdCount, 1), QString("0"));
    QCOMPARE(list.table().cell(ColHdCount, 2), QString("0"));
}

// addFileItem inserts by the largest-first order, so the 2000000000-byte item goes before the
// 100-byte one, and then recounts HD from 0 to 1.
void TestMovieFiles::addFileItemUpdatesHdCount()
{
    List list({"/m/a (100)|"});
    list.settings.sortingFiles = FilesOrder::LargestFirst;
    MovieFiles::addFileItem(list.document, list.settings, 1, "/m/b (2000000000)");
    QCOMPARE(list.files(1), QString("/m/b (2000000000)|/m/a (100)|"));
    QCOMPARE(list.table().cell(ColHdCount, 1), QString("1"));
    QVERIFY(list.document.isModified());
}

// index is the 0-based position in the files box, and removed is the item's path without its size.
// For a series, the length's count prefix follows the new item count. An index past the last item
// returns an empty path and leaves the cell alone.
void TestMovieFiles::removeItemAt_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("removed");  // the path handed back
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("hd");

    QTest::newRow("the only item") << "/m/a (2000000000)|" << false << 0 << "/m/a" << "" << "95" << "0";
    // The remaining 3000000000-byte item still counts, so HD is 1 after b goes.
    QTest::newRow("the second of three")
        << "/m/a (3000000000)|/m/b (2000000000)|/m/c (1)|" << false << 1 << "/m/b"
        << "/m/a (3000000000)|/m/c (1)|" << "95" << "1";
    // The current file is the item at the box's index, not the first text that matches it.
    QTest::newRow("a path that is the tail of another")
        << "/x/a/b.avi (5)|/a/b.avi (5)|" << false << 1 << "/a/b.avi" << "/x/a/b.avi (5)|" << "95" << "0";
    QTest::newRow("series: prefix follows, 3x to 2x")
        << "/s/E1 (1)|/s/E2 (1)|/s/E3 (1)|" << true << 0 << "/s/E1" << "/s/E2 (1)|/s/E3 (1)|" << "2x45"
        << "0";
    QTest::newRow("series: last item gives 0x") << "/s/E1 (1)|" << true << 0 << "/s/E1" << "" << "0x45" << "0";
    QTest::newRow("no item there") << "/m/a (1)|" << false << 3 << "" << "/m/a (1)|" << "95" << "0";
}

// The side list holds one path of another movie plus every path of this row. The final comparison
// therefore shows that only the removed path leaves it. The last argument, false, keeps the file
// on disk.
void TestMovieFiles::removeItemAt()
{
    QFETCH(QString, files);
    QFETCH(bool, series);
    QFETCH(int, index);
    QFETCH(QString, removed);
    QFETCH(QString, rest);
    QFETCH(QString, length);
    QFETCH(QString, hd);
    List list({files}, {series});
    list.movies.setCell(ColLength, 1, series ? "3x45" : "95");
    // itemPaths yields the bare paths, without sizes, as they stand in the side list.
    const QStringList paths = MovieFiles::itemPaths(files);
    list.document.sideList(SideFiles::IgnoredNonexistent) = QStringList{"/elsewhere/z.avi"} + paths;
    QCOMPARE(MovieFiles::removeItemAt(list.document, list.settings, 1, index, false), removed);
    QCOMPARE(list.files(1), rest);
    QCOMPARE(list.table().cell(ColLength, 1), length);
    // With nothing removed, nothing was written, so neither the HD cell nor the modified flag is
    // checked.
    if (!removed.isEmpty()) {
        QCOMPARE(list.table().cell(ColHdCount, 1), hd);
        QVERIFY(list.document.isModified());
    }
    // The removed path leaves the ignored-nonexistent list, nothing else does.
    QStringList kept = QStringList{"/elsewhere/z.avi"} + paths;
    // For the case with no item, removed is empty and matches no entry, so the list must come back
    // unchanged.
    kept.removeAll(removed);
    QCOMPARE(list.document.sideList(SideFiles::IgnoredNonexistent), kept);
}

// The cell holds Film, Other and Disc. Index 1 first removes Other without deleting it, which
// leaves Film and Disc, so index 0 is Film and then Disc. With the last argument true, Film is
// deleted, but the disc folder's index.bdmv stays. No question is asked at any step.
void TestMovieFiles::removeItemDeletesFilesOnly()
{
    TreeBuilder tree;
    const QString film = tree.file("Film.avi", 10);
    const QString kept = tree.file("Other.avi", 10);
    tree.file("Disc/BDMV/index.bdmv", 10);
    const QString disc = tree.path("Disc/BDMV");
    List list({item(film, 10) + '|' + item(kept, 10) + '|' + item(disc, 10) + '|'});

    // Without Shift the file stays on the disk.
    MovieFiles::removeItemAt(list.document, list.settings, 1, 1, false);
    QVERIFY(QFile::exists(kept));
    // With Shift it goes; a Blu-ray folder never does.
    MovieFiles::removeItemAt(list.document, list.settings, 1, 0, true);
    QVERIFY(!QFile::exists(film));
    MovieFiles::removeItemAt(list.document, list.settings, 1, 0, true);
    QVERIFY(QFileInfo(disc + "/index.bdmv").isFile());
    QCOMPARE(list.files(1), QString());
    QVERIFY(list.prompter.asked().isEmpty());
}

// Matching uses the whole item text, size included, so "/a/b.avi (5)" hits only the second item,
// not /x/a/b.avi, whose path ends the same way. The path leaves the side list, and the HD count is
// recomputed: the 2000000000-byte item left gives 1.
void TestMovieFiles::removeFileItem()
{
    List list({"/x/a/b.avi (5)|/a/b.avi (5)|/m/c (2000000000)|"});
    list.document.sideList(SideFiles::IgnoredNonexistent) = {"/a/b.avi"};
    MovieFiles::removeFileItem(list.document, list.settings, 1, "/a/b.avi (5)");
    QCOMPARE(list.files(1), QString("/x/a/b.avi (5)|/m/c (2000000000)|"));
    QVERIFY(list.document.sideList(SideFiles::IgnoredNonexistent).isEmpty());
    QCOMPARE(list.table().cell(ColHdCount, 1), QString("1"));

    // An item that is not there changes nothing.
    list.document.setModified(false);
    MovieFiles::removeFileItem(list.document, list.settings, 1, "/a/b.avi (5)");
    QCOMPARE(list.files(1), QString("/x/a/b.avi (5)|/m/c (2000000000)|"));
    QVERIFY(!list.document.isModified());
}

// withItemFirst moves the item at the index to the front and keeps the others in their order;
// index 0 returns the cell unchanged.
void TestMovieFiles::prioritizedItem()
{
    const QString files = "/m/a (3)|/m/b (2)|/m/c (1)|";
    QCOMPARE(MovieFiles::withItemFirst(files, 1), QString("/m/b (2)|/m/a (3)|/m/c (1)|"));
    QCOMPARE(MovieFiles::withItemFirst(files, 2), QString("/m/c (1)|/m/a (3)|/m/b (2)|"));
    QCOMPARE(MovieFiles::withItemFirst(files, 0), files);
}

// Rows 1 to 5 carry ids 0000001 to 0000005. The marked rows are removed if there are any;
// otherwise the current row is. answer scripts the reply to the delete-files question and stays
// empty when deleteFiles is false, since no question is expected then.
void TestMovieFiles::removeMovies_data()
{
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("deleteFiles");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("remainingIds");
    QTest::addColumn<bool>("filesDeleted");

    QTest::newRow("three marked rows; the current one is not marked")
        << QList<int>{1, 3, 5} << 2 << false << "" << QStringList{idOf(2), idOf(4)} << false;
    QTest::newRow("none marked: the current row")
        << QList<int>{} << 4 << false << "" << QStringList{idOf(1), idOf(2), idOf(3), idOf(5)} << false;
    QTest::newRow("delete files, answered Yes")
        << QList<int>{1, 3, 5} << 1 << true << "yes" << QStringList{idOf(2), idOf(4)} << true;
    QTest::newRow("delete files, answered No")
        << QList<int>{1, 3, 5} << 1 << true << "no" << QStringList{idOf(2), idOf(4)} << false;
    QTest::newRow("every row marked: the list is cleared")
        << QList<int>{1, 2, 3, 4, 5} << 1 << false << "" << QStringList{} << false;
}

void TestMovieFiles::removeMovies()
{
    QFETCH(QList<int>, marked);
    QFETCH(int, current);
    QFETCH(bool, deleteFiles);
    QFETCH(QString, answer);
    QFETCH(QStringList, remainingIds);
    QFETCH(bool, filesDeleted);

    // Each row owns a real 10-byte file, so deletion can be checked on disk.
    TreeBuilder tree;
    QStringList cells;
    for (int r = 1; r <= 5; ++r)
        cells << item(tree.file(QString("m%1.avi").arg(r), 10), 10) + '|';
    List list(cells);
    // Marks go in through a second reset, after List has filled the rows.
    list.movies.reset([&](MovieTable &t) {
        for (int r : marked)
            t.setMarked(r, true);
        t.setCell(ColRemoval, 2, "1");  // left over from a retrieval: must not count
    });
    // Set on the view as well as passed in, because the document reads the current movie through
    // the view.
    list.view.current = current;
    // The files of rows 1 and 4 are in the side list; each must leave it only if its movie is
    // removed.
    list.document.sideList(SideFiles::IgnoredNonexistent) = {tree.path("m1.avi"), tree.path("m4.avi")};
    if (answer == "yes")
        list.prompter.answerYes();
    else if (answer == "no")
        list.prompter.answerNo();

    int removedSignals = 0;
    int movieCountAtSignal = -1;
    bool filterOnAtSignal = true;
    // The grid hears of the removal once, while the filter is still off.
    // (Removing every row then clears the list: a second reset.)
    QObject::connect(&list.movies, &MovieList::wasReset, &list.movies, [&] {
        // Post-increment sees 0 only on the first signal, so only the first reset is recorded.
        if (removedSignals++ > 0)
            return;
        movieCountAtSignal = list.table().movieCount();
        filterOnAtSignal = list.view.filterOn;
    });
    const int removed = MovieFiles::removeMovies(list.document, list.prompter, current, deleteFiles);

    QCOMPARE(removed, 5 - int(remainingIds.size()));
    // Removing every row clears the list as well, which is a second reset.
    QCOMPARE(removedSignals, remainingIds.isEmpty() ? 2 : 1);
    QCOMPARE(movieCountAtSignal, int(remainingIds.size()));
    QStringList ids;
    for (int r = 1; r <= list.table().movieCount(); ++r)
        ids << list.table().cell(ColImdbId, r);
    QCOMPARE(ids, remainingIds);
    QCOMPARE(list.table().markedCount(), 0);
    QVERIFY(list.document.isModified());

    // Files of the removed movies leave the ignored-nonexistent list; the rest stays.
    QStringList nonexistent;
    // Only the files of rows 1 and 4 were listed, and each stays only while its movie remains.
    for (int r : {1, 4})
        if (remainingIds.contains(idOf(r)))
            nonexistent << tree.path(QString("m%1.avi").arg(r));
    QCOMPARE(list.document.sideList(SideFiles::IgnoredNonexistent), nonexistent);

    for (int r = 1; r <= 5; ++r) {
        const bool gone = !remainingIds.contains(idOf(r));
        // A file is gone from disk only if its movie was removed and the question was answered
        // Yes.
        QCOMPARE(QFile::exists(tree.path(QString("m%1.avi").arg(r))), !(gone && filesDeleted));
    }
    // The question is asked only when deleteFiles is set, and then once for all removed movies.
    QCOMPARE(list.prompter.texts(),
             deleteFiles ? QStringList{"Do you really want to delete files?"} : QStringList{});
    if (deleteFiles)
        QCOMPARE(list.prompter.captions(), QStringList{"Deleting files"});

    // The filter is off while rows go; afterwards it is on again with the remembered movie
    // current, or, with no movie left, the controls are disabled.
    QVERIFY(!filterOnAtSignal);
    QCOMPARE(list.view.movieControls, !remainingIds.isEmpty());
    // The reselect request carries the id of the row passed as current before removal, in every
    // case that leaves movies.
    if (!remainingIds.isEmpty()) {
        QVERIFY(list.view.filterOn);
        QCOMPARE(list.view.currentId, idOf(current));
    }
}

// With no marks every row is checked; with marks only the marked rows count, so files in an
// unmarked row are ignored.
void TestMovieFiles::containsFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<bool>("contains");
    QTest::newRow("none marked, one with files") << QStringList{"", "/m/a (1)|"} << QList<int>{} << true;
    QTest::newRow("none marked, none with files") << QStringList{"", ""} << QList<int>{} << false;
    QTest::newRow("marked without files, other with") << QStringList{"", "/m/a (1)|"} << QList<int>{1} << false;
    QTest::newRow("marked with files") << QStringList{"", "/m/a (1)|"} << QList<int>{1, 2} << true;
}

void TestMovieFiles::containsFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, marked);
    QFETCH(bool, contains);
    List list(files);
    list.movies.reset([&](MovieTable &t) {
        for (int r : marked)
            t.setMarked(r, true);
    });
    QCOMPARE(MovieFiles::containsFiles(list.table()), contains);
    // checkContainsFiles gives the same answer; when false, it shows an error with the caption it
    // was given.
    QCOMPARE(MovieFiles::checkContainsFiles(list.table(), list.prompter, "Rename files"), contains);
    QCOMPARE(list.prompter.texts(), contains ? QStringList{} : QStringList{"Movies do not contain any files."});
    QCOMPARE(list.prompter.captions(), contains ? QStringList{} : QStringList{"Rename files"});
    if (!contains)
        QCOMPARE(list.prompter.asked().first().icon, Prompter::Icon::Error);
}

// The minutes are 90 percent of the length, rounded up: 101 gives 90.9, so 91. With main 95 and
// alternative 120, the result 108 is 90 percent of 120. Empty lengths give one minute.
void TestMovieFiles::seenTimer_data()
{
    QTest::addColumn<QString>("mainLength");
    QTest::addColumn<QString>("altLength");
    QTest::addColumn<int>("minutes");
    QTest::newRow("100 minutes: 90") << "100" << "100" << 90;
    QTest::newRow("101 minutes: 90.9 rounds up") << "101" << "101" << 91;
    QTest::newRow("the alternative length counts") << "95" << "120" << 108;
    QTest::newRow("no length: one minute") << "" << "" << 1;
}

void TestMovieFiles::seenTimer()
{
    QFETCH(QString, mainLength);
    QFETCH(QString, altLength);
    QFETCH(int, minutes);
    // One movie without files; the lengths are set afterwards because List leaves them empty.
    List list({""});
    list.movies.setCell(ColMainLength, 1, mainLength);
    list.movies.setCell(ColAltLength, 1, altLength);
    QCOMPARE(MovieFiles::seenTimerMinutes(list.table(), 1), minutes);
}

RK_TEST_CLASS(TestMovieFiles);
#include "tst_moviefiles.moc"
