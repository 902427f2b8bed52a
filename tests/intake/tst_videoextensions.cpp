/*
 * Data-driven tests of VideoExtensions: reading the extensions box into a semicolon list of dotted
 * extensions, with the built-in list when the box is empty; deciding whether a file name passes
 * such a list; and building the file dialog patterns and filter from the built-in list. Each
 * `_data` function feeds rows to its test through QFETCH.
 */
#include "common/testmain.h"
#include "intake/videoextensions.h"

#include <QTest>

class TestVideoExtensions : public QObject
{
    Q_OBJECT
private slots:
    void userList_data();
    void userList();
    void extensionTest_data();
    void extensionTest();
    void dialogFilter();
};

void TestVideoExtensions::userList_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("list");
    // The box is comma-separated and its case is dropped, so "AVI,mkv" becomes ".avi;.mkv".
    QTest::newRow("two, mixed case") << "AVI,mkv" << ".avi;.mkv";
    QTest::newRow("one") << "Mp4" << ".mp4";
    QTest::newRow("empty box: built-in list") << "" << VideoExtensions::builtIn();
}

void TestVideoExtensions::userList()
{
    QFETCH(QString, box);
    QFETCH(QString, list);
    QCOMPARE(VideoExtensions::fromUserText(box), list);
}

void TestVideoExtensions::extensionTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("box");  // the extensions box; empty: built-in list
    QTest::addColumn<bool>("passes");
    QTest::newRow("upper-case extension") << "film.MKV" << "" << true;
    QTest::newRow("mixed case") << "Film.Avi" << "" << true;
    QTest::newRow("no extension") << "film" << "" << false;
    // A name passes when its extension is only part of a listed one, as ".mp" is of ".mp4".
    QTest::newRow("part of a listed extension") << "film.mp" << "" << true;
    QTest::newRow("not a video") << "film.srt" << "" << false;
    // Only the text after the last dot is tested, so ".part" fails even though ".avi" comes before
    // it.
    QTest::newRow("last dot counts") << "film.avi.part" << "" << false;
    QTest::newRow("dot inside the name") << "Mr. Bean.wmv" << "" << true;
    QTest::newRow("trailing dot") << "film." << "" << false;
    QTest::newRow("DVD menu file") << "VIDEO_TS.IFO" << "" << true;
    QTest::newRow("every built-in one") << "x.xvid" << "" << true;
    QTest::newRow("first built-in one") << "x.3G2" << "" << true;
    // The extension's case is ignored against a user list too.
    QTest::newRow("user list passes") << "x.AVI" << "avi,mkv" << true;
    QTest::newRow("user list replaces built-in") << "x.mp4" << "avi,mkv" << false;
    QTest::newRow("user list, part of an entry") << "x.mk" << "avi,mkv" << true;
}

void TestVideoExtensions::extensionTest()
{
    QFETCH(QString, name);
    QFETCH(QString, box);
    QFETCH(bool, passes);
    QCOMPARE(VideoExtensions::passes(name, VideoExtensions::fromUserText(box)), passes);
}

void TestVideoExtensions::dialogFilter()
{
    const QString patterns = VideoExtensions::dialogPatterns();
    // 38 separators mean 39 patterns.
    QCOMPARE(patterns.count(u';'), 38);
    QVERIFY(patterns.startsWith(QLatin1String("*.3g2;*.3gp;*.amv;")));
    QVERIFY(patterns.endsWith(QLatin1String(";*.wmv;*.xvid")));
    const QString filter = VideoExtensions::dialogFilter();
    // The filter holds the same patterns, joined by spaces, inside "video formats (...)".
    QVERIFY(filter.startsWith(QLatin1String("video formats (*.3g2 *.3gp ")));
    QVERIFY(filter.endsWith(QLatin1String(" *.xvid)")));
}

RK_TEST_CLASS(TestVideoExtensions);
#include "tst_videoextensions.moc"
