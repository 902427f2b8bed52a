/*
 * Tests FileItem's handling of a movie's files cell, where each file is written as "path (size)"
 * and items are joined by '|'. The rows check parsing an item and formatting it back, splitting
 * and rebuilding a cell, telling DVD and Blu-ray items from plain files and finding the key each
 * is known by, finding a DVD's movie folder, and rounding byte sizes to megabytes.
 */
#include "common/testmain.h"
#include "model/fileitem.h"

#include <QTest>

#include <limits>

class TestFileItem : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void cells_data();
    void cells();
    void kinds_data();
    void kinds();
    void dvdMovieFolder_data();
    void dvdMovieFolder();
    void megabytes_data();
    void megabytes();
};

void TestFileItem::parse_data()
{
    // written tells whether toString gives the item back unchanged; rows marked false still parse,
    // but leniently.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<bool>("written");  // item is what format writes for path and size
    QTest::newRow("file") << "/m/a.avi (5)" << "/m/a.avi" << qint64(5) << true;
    // Only the last parenthesized group is the size, so "(1979)" stays in the path.
    QTest::newRow("path with parentheses") << "/m/Alien (1979) (2500000)" << "/m/Alien (1979)"
                                           << qint64(2500000) << true;
    // 12,345,678,901 does not fit in 32 bits, so sizes are held as qint64.
    QTest::newRow("over 4 GB") << "/m/a.mkv (12345678901)" << "/m/a.mkv" << qint64(12345678901) << true;
    QTest::newRow("empty file") << "/m/a.avi (0)" << "/m/a.avi" << qint64(0) << true;
    QTest::newRow("DVD") << "/m/X/VIDEO_TS/VIDEO_TS.IFO (8000000000)" << "/m/X/VIDEO_TS/VIDEO_TS.IFO"
                         << qint64(8000000000) << true;
    QTest::newRow("Blu-ray") << "/m/X/BDMV (45000000000)" << "/m/X/BDMV" << qint64(45000000000) << true;
    // A missing or non-numeric size reads as 0, and " (big)" is still cut from the path; an
    // unclosed "(12" still yields 12.
    QTest::newRow("no size") << "/m/a.avi" << "/m/a.avi" << qint64(0) << false;
    QTest::newRow("size that is no number") << "/m/a.avi (big)" << "/m/a.avi" << qint64(0) << false;
    QTest::newRow("size without closing parenthesis") << "/m/a.avi (12" << "/m/a.avi" << qint64(12) << false;
}

void TestFileItem::parse()
{
    QFETCH(QString, item);
    QFETCH(QString, path);
    QFETCH(qint64, sizeBytes);
    QFETCH(bool, written);
    const FileItem f = FileItem::parse(item);
    QCOMPARE(f.path, path);
    QCOMPARE(f.sizeBytes, sizeBytes);
    QCOMPARE(f.toString() == item, written);
    // For every row, formatting the parsed path and size and parsing that again must give both
    // back.
    const FileItem again = FileItem::parse(FileItem::format(path, sizeBytes));
    QCOMPARE(again.path, path);
    QCOMPARE(again.sizeBytes, sizeBytes);
}

void TestFileItem::cells_data()
{
    // A cell is its items, each followed by '|'. Reading drops empty pieces and keeps duplicates
    // and order; writing ends every item with '|', so "/m/a (1)" comes back as "/m/a (1)|".
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("written");  // cellOf(items)
    QTest::newRow("empty") << "" << QStringList{} << "";
    QTest::newRow("one") << "/m/a.avi (5)|" << QStringList{"/m/a.avi (5)"} << "/m/a.avi (5)|";
    QTest::newRow("two in order") << "/m/b.avi (7)|/m/a.avi (5)|"
                                  << QStringList{"/m/b.avi (7)", "/m/a.avi (5)"}
                                  << "/m/b.avi (7)|/m/a.avi (5)|";
    QTest::newRow("the same item twice") << "/m/a (1)|/m/a (1)|" << QStringList{"/m/a (1)", "/m/a (1)"}
                                         << "/m/a (1)|/m/a (1)|";
    QTest::newRow("empty pieces are no items") << "|/m/a (1)||/m/b (2)|"
                                               << QStringList{"/m/a (1)", "/m/b (2)"}
                                               << "/m/a (1)|/m/b (2)|";
    QTest::newRow("last bar missing") << "/m/a (1)" << QStringList{"/m/a (1)"} << "/m/a (1)|";
}

void TestFileItem::cells()
{
    QFETCH(QString, cell);
    QFETCH(QStringList, items);
    QFETCH(QString, written);
    QCOMPARE(FileItem::itemsOf(cell), items);
    QCOMPARE(FileItem::cellOf(items), written);
}

void TestFileItem::kinds_data()
{
    // A DVD item's last part is VIDEO_TS.IFO in any case, and its key is the folder holding it, or
    // the path itself when only the root is above. A Blu-ray item's last part begins with BDMV in
    // any case, and it is keyed by itself. Files inside such a folder, and names merely containing
    // these words, are plain files keyed by their whole path.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("dvd");
    QTest::addColumn<bool>("bluRay");
    QTest::addColumn<QString>("key");
    QTest::newRow("file") << "/m/Alien (1979).avi" << false << false << "/m/Alien (1979).avi";
    QTest::newRow("DVD in its VIDEO_TS folder") << "/m/Film/VIDEO_TS/VIDEO_TS.IFO" << true << false
                                                << "/m/Film/VIDEO_TS";
    QTest::newRow("DVD in its movie folder") << "/m/Film/VIDEO_TS.IFO" << true << false << "/m/Film";
    // The add window's walk took these for DVDs while the item key kept the whole path.
    QTest::newRow("DVD with lower-case names") << "/m/Film/video_ts/video_ts.ifo" << true << false
                                               << "/m/Film/video_ts";
    QTest::newRow("DVD with mixed case") << "/m/Film/Video_Ts.Ifo" << true << false << "/m/Film";
    // The files box cut the last 13 characters of this one as if it were a DVD.
    QTest::newRow("longer name is a file") << "/m/MYVIDEO_TS.IFO" << false << false << "/m/MYVIDEO_TS.IFO";
    QTest::newRow("longer extension is a file") << "/m/VIDEO_TS.IFO.bak" << false << false
                                                << "/m/VIDEO_TS.IFO.bak";
    QTest::newRow("a folder named VIDEO_TS.IFO") << "/m/VIDEO_TS.IFO/a.avi" << false << false
                                                 << "/m/VIDEO_TS.IFO/a.avi";
    QTest::newRow("DVD without a folder keeps its path") << "/VIDEO_TS.IFO" << true << false
                                                         << "/VIDEO_TS.IFO";
    QTest::newRow("Blu-ray") << "/m/Film/BDMV" << false << true << "/m/Film/BDMV";
    QTest::newRow("Blu-ray in lower case") << "/m/Film/bdmv" << false << true << "/m/Film/bdmv";
    QTest::newRow("folder name beginning with BDMV") << "/m/Film/BDMV_2" << false << true << "/m/Film/BDMV_2";
    QTest::newRow("file inside a Blu-ray disc") << "/m/Film/BDMV/STREAM/00000.m2ts" << false << false
                                                << "/m/Film/BDMV/STREAM/00000.m2ts";
    QTest::newRow("BDMV inside a name") << "/m/MYBDMV" << false << false << "/m/MYBDMV";
}

void TestFileItem::kinds()
{
    QFETCH(QString, path);
    QFETCH(bool, dvd);
    QFETCH(bool, bluRay);
    QFETCH(QString, key);
    QCOMPARE(FileItem::isDvdItem(path), dvd);
    QCOMPARE(FileItem::isBluRayItem(path), bluRay);
    QCOMPARE(FileItem::itemKey(path), key);
}

void TestFileItem::dvdMovieFolder_data()
{
    // A trailing VIDEO_TS folder in any case gives the folder above it. Any other path, and a
    // VIDEO_TS with only the root above, comes back unchanged.
    QTest::addColumn<QString>("dvdFolder");
    QTest::addColumn<QString>("movieFolder");
    QTest::newRow("VIDEO_TS folder") << "/m/Film/VIDEO_TS" << "/m/Film";
    QTest::newRow("lower-case VIDEO_TS folder") << "/m/Film/video_ts" << "/m/Film";
    QTest::newRow("movie folder itself") << "/m/Film" << "/m/Film";
    QTest::newRow("longer folder name") << "/m/MYVIDEO_TS" << "/m/MYVIDEO_TS";
    QTest::newRow("nothing above the VIDEO_TS folder") << "/VIDEO_TS" << "/VIDEO_TS";
}

void TestFileItem::dvdMovieFolder()
{
    QFETCH(QString, dvdFolder);
    QFETCH(QString, movieFolder);
    QCOMPARE(FileItem::dvdMovieFolder(dvdFolder), movieFolder);
}

void TestFileItem::megabytes_data()
{
    // Sizes round to the nearest million bytes, with halves going away from zero: 1,499,999 gives
    // 1, 2,999,999 gives 3, -500,000 gives -1 and -499,999 gives 0.
    QTest::addColumn<qint64>("sizeBytes");
    QTest::addColumn<qint64>("megabytes");
    QTest::newRow("nothing") << qint64(0) << qint64(0);
    QTest::newRow("below a half") << qint64(499999) << qint64(0);
    QTest::newRow("a half rounds up") << qint64(500000) << qint64(1);
    QTest::newRow("one") << qint64(1000000) << qint64(1);
    QTest::newRow("just below a half over") << qint64(1499999) << qint64(1);
    // The files box truncated this one to 2 while the HD count rounded it to 3.
    QTest::newRow("nearer the next") << qint64(2999999) << qint64(3);
    QTest::newRow("DVD") << qint64(4700000000) << qint64(4700);
    // 9,223,372,036,854,775,807 bytes is 9,223,372,036,854.78 million and must round to
    // 9,223,372,036,855 without overflowing at the top of the range.
    QTest::newRow("largest size") << std::numeric_limits<qint64>::max() << qint64(9223372036855);
    QTest::newRow("negative half") << qint64(-500000) << qint64(-1);
    QTest::newRow("negative below a half") << qint64(-499999) << qint64(0);
}

void TestFileItem::megabytes()
{
    QFETCH(qint64, sizeBytes);
    QFETCH(qint64, megabytes);
    QCOMPARE(FileItem::megabytes(sizeBytes), megabytes);
}

RK_TEST_CLASS(TestFileItem);
#include "tst_fileitem.moc"
