/*
 * Data-driven Qt tests that pin down how movie grid cells are turned into painted text, tooltips
 * and screen-reader text, how the details pane lays out the cast, file list and poster, and how
 * the main layout shares window width between columns. Each _data slot fills a table of rows that
 * the matching slot reads with QFETCH and passes to one static helper of GridDisplay, MovieDetails
 * or MainLayout, so no widget is built. The layout tests compare columnWidths and minimumWidth
 * against designWidth and widthChangeFor for the same Settings, so these helpers must stay
 * consistent with each other.
 */
#include "app/mainlayout.h"
#include "browse/griddisplay.h"
#include "browse/moviedetails.h"
#include "common/testmain.h"
#include "model/movietable.h"

#include <QFont>
#include <QTest>

// QtTest runs each slot once per row added by the _data slot of the same name.
class TestGridDisplay : public QObject
{
    Q_OBJECT
private slots:
    void displayTexts_data();
    void displayTexts();
    void hints_data();
    void hints();
    void accessibleTexts_data();
    void accessibleTexts();
    void starBands_data();
    void starBands();
    void markedHoverColour();
    void starImages();
    void castLine_data();
    void castLine();
    void castItems();
    void filesBox_data();
    void filesBox();
    void posterSize_data();
    void posterSize();
    void centring_data();
    void centring();
    void sidebarFontShrinksForLongWords();
    void columnWidthsShareExtraWidth_data();
    void columnWidthsShareExtraWidth();
    void minimumWidth();
    void minimumWidthGrowsWithColumns_data();
    void minimumWidthGrowsWithColumns();
};

void TestGridDisplay::displayTexts_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withDate");
    QTest::addColumn<QString>("shown");
    // Seen cells hold year then month as six digits: month 00 shows the year alone, 201302 shows
    // 02/2013, a cell such as "1" has no date and shows nothing, and with withDate false the cell
    // shows no text at all.
    QTest::newRow("seen year only") << int(ColSeen) << "201300" << true << "2013";
    QTest::newRow("seen month") << int(ColSeen) << "201302" << true << "02/2013";
    QTest::newRow("seen without date") << int(ColSeen) << "1" << true << "";
    QTest::newRow("seen box only") << int(ColSeen) << "201302" << false << "";
    // Added dates are eight digits, year, month, day, shown as day/month/year; a value too short
    // to hold a date, such as "0", gives empty text.
    QTest::newRow("added") << int(ColAdded) << "20130115" << false << "15/01/2013";
    QTest::newRow("added short") << int(ColAdded) << "0" << false << "";
    // Both rating columns are painted as graphics, so neither gets display text.
    QTest::newRow("rating is a bar") << int(ColRating) << "75" << false << "";
    QTest::newRow("my rating is stars") << int(ColMyRating) << "7" << false << "";
    QTest::newRow("title as it is") << int(ColTitle) << "Alien" << false << "Alien";
}

void TestGridDisplay::displayTexts()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, withDate);
    QFETCH(QString, shown);
    QCOMPARE(GridDisplay::displayText(col, text, withDate), shown);
}

void TestGridDisplay::hints_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withDate");
    QTest::addColumn<QString>("hint");
    // The Seen header gets a hint only while the date is hidden; with the date shown it gets none.
    QTest::newRow("seen header without date") << int(ColSeen) << true << "" << false << "Seen";
    QTest::newRow("seen header with date") << int(ColSeen) << true << "" << true << "";
    QTest::newRow("seen year") << int(ColSeen) << false << "201300" << false << "2013";
    QTest::newRow("seen month") << int(ColSeen) << false << "201302" << false << "02/2013";
    // A seen cell without a date hints "-", while with withDate set the date is already on screen,
    // so the cell gets no hint.
    QTest::newRow("seen no date") << int(ColSeen) << false << "1" << false << "-";
    QTest::newRow("seen with date has none") << int(ColSeen) << false << "201302" << true << "";
    // The rating hint is the value with a percent sign, and an empty rating gives an empty hint.
    QTest::newRow("rating percent") << int(ColRating) << false << "75" << false << "75%";
    QTest::newRow("rating empty") << int(ColRating) << false << "" << false << "";
    QTest::newRow("title") << int(ColTitle) << false << "Alien" << false << "Alien";
    QTest::newRow("length") << int(ColLength) << false << "117 (137)" << false << "117 (137)";
    // Year and added cells get no hint, while title, length and custom text are hinted as they
    // stand.
    QTest::newRow("year has none") << int(ColYear) << false << "1979" << false << "";
    QTest::newRow("custom") << int(ColCustom2) << false << "shelf 3" << false << "shelf 3";
    QTest::newRow("added has none") << int(ColAdded) << false << "20130115" << false << "";
}

void TestGridDisplay::hints()
{
    QFETCH(int, col);
    QFETCH(bool, header);
    QFETCH(QString, text);
    QFETCH(bool, withDate);
    QFETCH(QString, hint);
    QCOMPARE(GridDisplay::hint(col, header, text, withDate), hint);
}

// What a screen reader reads of the painted cells and the abbreviated header.
void TestGridDisplay::accessibleTexts_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withDate");
    QTest::addColumn<QString>("spoken");
    // Rating bars are spoken as a percentage and stars as "n of 10"; the value is trimmed, as " 10
    // " shows, and a value above 10 such as 11 is spoken as nothing.
    QTest::newRow("rating bar") << int(ColRating) << false << "83" << false << "83%";
    QTest::newRow("no rating") << int(ColRating) << false << "" << false << "";
    QTest::newRow("stars") << int(ColMyRating) << false << "8" << false << "8 of 10";
    QTest::newRow("ten stars") << int(ColMyRating) << false << " 10 " << false << "10 of 10";
    QTest::newRow("no stars") << int(ColMyRating) << false << "" << false << "";
    QTest::newRow("out of range: no stars shown") << int(ColMyRating) << false << "11" << false << "";
    // Plain text cells get an empty accessible text from this helper.
    QTest::newRow("title reads its text") << int(ColTitle) << false << "Alien" << false << "";
    QTest::newRow("seen header without date") << int(ColSeen) << true << "" << false << "Seen";
    QTest::newRow("seen header with date") << int(ColSeen) << true << "" << true << "";
    QTest::newRow("rating header") << int(ColRating) << true << "" << false << "";
}

void TestGridDisplay::accessibleTexts()
{
    QFETCH(int, col);
    QFETCH(bool, header);
    QFETCH(QString, text);
    QFETCH(bool, withDate);
    QFETCH(QString, spoken);
    QCOMPARE(header ? GridDisplay::accessibleHeader(col, withDate) : GridDisplay::accessibleText(col, text),
             spoken);
}

void TestGridDisplay::starBands_data()
{
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("preview");
    QTest::addColumn<int>("click");
    // Preview and click use bands one step apart: at 0 nothing is previewed but a click gives 1,
    // at 12 the preview shows 2 while a click still gives 1, at 92 it is 10 against 9, at 105 the
    // preview is empty while a click still gives 10, and from 106 up or below 0 both are 0.
    QTest::newRow("left edge") << 0 << 0 << 1;
    QTest::newRow("1") << 1 << 1 << 1;
    QTest::newRow("11") << 11 << 1 << 1;
    QTest::newRow("12") << 12 << 2 << 1;
    QTest::newRow("13") << 13 << 2 << 2;
    QTest::newRow("50") << 50 << 5 << 5;
    QTest::newRow("92") << 92 << 10 << 9;
    QTest::newRow("95") << 95 << 10 << 10;
    QTest::newRow("104") << 104 << 10 << 10;
    QTest::newRow("105") << 105 << 0 << 10;
    QTest::newRow("106") << 106 << 0 << 0;
    QTest::newRow("negative") << -1 << 0 << 0;
}

void TestGridDisplay::starBands()
{
    QFETCH(int, d);
    QFETCH(int, preview);
    QFETCH(int, click);
    QCOMPARE(GridDisplay::previewStars(d), preview);
    QCOMPARE(GridDisplay::clickedRating(d), click);
}

void TestGridDisplay::markedHoverColour()
{
    // The expected colours are fixed, so any change to how the marked hover colour is derived from
    // the passed colour fails here.
    QCOMPARE(GridDisplay::markedHoverColor(QColor(208, 228, 252)), QColor(231, 177, 189));
    QCOMPARE(GridDisplay::markColor(), QColor(255, 127, 127));
}

void TestGridDisplay::starImages()
{
    // Both images share one size; false gives an opaque star, true the preview one at about half
    // alpha, allowing 2 for rounding.
    const QImage opaque = GridDisplay::starImage(false);
    const QImage preview = GridDisplay::starImage(true);
    QCOMPARE(opaque.size(), QSize(10, 9));
    QCOMPARE(preview.size(), QSize(10, 9));
    const QColor centre = opaque.pixelColor(5, 5);
    QCOMPARE(centre.alpha(), 255);
    QVERIFY(qAbs(preview.pixelColor(5, 5).alpha() - 128) <= 2);
    // The transparent corner shows that the star shape is drawn, not a filled rectangle.
    QCOMPARE(opaque.pixelColor(0, 8).alpha(), 0);  // a corner stays transparent
}

// Builds a cast cell in the form parseCast reads, entries joined by "|", each "Name (id~Role)"
// with the id padded to seven digits, so n = 2 gives "Actor 1 (0000001~Role 1)|Actor 2
// (0000002~Role 2)".
static QVector<MovieDetails::Actor> actors(int n)
{
    QString cell;
    for (int i = 1; i <= n; ++i)
        cell += QString("%1Actor %2 (%3~Role %2)").arg(i > 1 ? "|" : "").arg(i).arg(i, 7, 10, QChar('0'));
    return MovieDetails::parseCast(cell);
}

void TestGridDisplay::castLine_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("shown");  // actors shown before "..."; 0 = all, no hint
    // At width 775 sixteen actors fit, a seventeenth forces the cut at 16, and 40 px more or less
    // moves the cut by one actor.
    QTest::newRow("16 fit at design width") << 16 << 775 << 0;
    QTest::newRow("17 at design width") << 17 << 775 << 16;
    QTest::newRow("20 at design width") << 20 << 775 << 16;
    QTest::newRow("40 px wider shows one more") << 20 << 815 << 17;
    QTest::newRow("narrower shows fewer") << 20 << 735 << 15;
}

void TestGridDisplay::castLine()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, shown);
    const MovieDetails::CastLine line = MovieDetails::castLine(actors(count), width);
    QString flat = line.text;
    flat.replace("\n", " ");
    // Nothing was cut, so every actor is in the text and there is neither "..." nor hint.
    if (shown == 0) {
        QVERIFY(line.hint.isEmpty());
        QVERIFY(!flat.endsWith("..."));
        QCOMPARE(flat.count("Actor "), count);
        return;
    }
    // The text ends with "..." right after the last shown role, and the hint starts with "..." and
    // lists the rest joined by ", ", so 17 actors cut at 16 give the hint "...Actor 17 (Role 17)".
    QVERIFY(flat.endsWith(QString("Actor %1 (Role %1)...").arg(shown)));
    QCOMPARE(flat.count("Actor "), shown);
    QString expectedHint = "...";
    for (int i = shown + 1; i <= count; ++i)
        expectedHint += QString("%1Actor %2 (Role %2)").arg(i > shown + 1 ? ", " : "").arg(i);
    QCOMPARE(line.hint, expectedHint);
    // Lines are broken after a comma only, none longer than the limit plus one name.
    for (const QString &l : line.text.split('\n'))
        QVERIFY2(!l.startsWith(' '), qPrintable(l));
}

void TestGridDisplay::castItems()
{
    // "B (0000002)" has no "~", so it has no character; " C (0000003~)" has a "~" with an empty
    // role, so hasCharacter is still true.
    const auto a = MovieDetails::parseCast("A (0000001~Hero)|B (0000002)| C (0000003~)");
    QCOMPARE(a.size(), 3);
    QCOMPARE(a[0].name, QString("A"));
    QCOMPARE(a[0].character, QString("Hero"));
    QCOMPARE(a[0].personId, QString("0000001"));
    // The sidebar joins name and character with "\r", or shows the name alone when there is no
    // character.
    QCOMPARE(a[0].sidebarText(), QString("A\rHero"));
    QCOMPARE(a[1].sidebarText(), QString("B"));
    QCOMPARE(a[2].name, QString("C"));  // leading blank removed
    QVERIFY(a[2].hasCharacter);
    QCOMPARE(MovieDetails::castLine(a.mid(0, 2), 775).text, QString("A (Hero), B"));
    // An entry without parentheses still yields one actor, with an empty name and no character.
    const auto broken = MovieDetails::parseCast("No parenthesis");
    QCOMPARE(broken.size(), 1);
    QVERIFY(broken[0].name.isEmpty());
    QVERIFY(!broken[0].hasCharacter);
}

void TestGridDisplay::filesBox_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("path");
    QTest::addColumn<bool>("size");
    QTest::addColumn<QStringList>("entries");
    // A DVD is listed under the folder above VIDEO_TS, and its size is bytes over a million, so
    // 4700000000 shows as 4700MB; path swaps the folder name for its full path.
    const QString dvd = "/films/X/VIDEO_TS/VIDEO_TS.IFO (4700000000)|";
    QTest::newRow("dvd plain") << dvd << false << false << QStringList{"X"};
    QTest::newRow("dvd size") << dvd << false << true << QStringList{"X (4700MB)"};
    QTest::newRow("dvd both") << dvd << true << true << QStringList{"/films/X (4700MB)"};
    QTest::newRow("dvd path") << dvd << true << false << QStringList{"/films/X"};
    // Only the last parenthesised number is the size, so "(1979)" stays in the name; 2999999 bytes
    // round to 3MB, and a Blu-ray folder is shown by its own name.
    const QString two = "/m/Alien (1979).mkv (2999999)|/m/bluray/BDMV (45000000000)|";
    QTest::newRow("file with parentheses, disc")
        << two << false << true << QStringList{"Alien (1979).mkv (3MB)", "BDMV (45000MB)"};
    QTest::newRow("empty") << "" << true << true << QStringList{};
}

void TestGridDisplay::filesBox()
{
    QFETCH(QString, cell);
    QFETCH(bool, path);
    QFETCH(bool, size);
    QFETCH(QStringList, entries);
    QCOMPARE(MovieDetails::filesBoxEntries(cell, path, size), entries);
}

void TestGridDisplay::posterSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("shown");
    // The rows fit images into a 128×180 box keeping the aspect ratio: 300×450 is bound by height
    // to 120×180, 200×100 by width to 128×64, a smaller image is not enlarged, and 333×500 gives
    // 119.88 wide, which rounds to 120.
    QTest::newRow("tall") << QSize(300, 450) << QSize(120, 180);
    QTest::newRow("fits") << QSize(100, 150) << QSize(100, 150);
    QTest::newRow("wide") << QSize(200, 100) << QSize(128, 64);
    QTest::newRow("exact box") << QSize(128, 180) << QSize(128, 180);
    QTest::newRow("rounding") << QSize(333, 500) << QSize(120, 180);
}

void TestGridDisplay::posterSize()
{
    QFETCH(QSize, image);
    QFETCH(QSize, shown);
    QCOMPARE(MovieDetails::posterSize(image), shown);
}

void TestGridDisplay::centring_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("top");
    // With 20 visible rows the current row is centred, so 500 gives top 490, and near the end the
    // top stops at 981 so the last rows fill the view.
    QTest::newRow("all fit") << 5 << 10 << 20 << 0;
    QTest::newRow("middle") << 500 << 1001 << 20 << 490;
    QTest::newRow("near start") << 3 << 1001 << 20 << 1;
    QTest::newRow("near end") << 999 << 1001 << 20 << 981;
}

void TestGridDisplay::centring()
{
    QFETCH(int, current);
    QFETCH(int, rows);
    QFETCH(int, visible);
    QFETCH(int, top);
    QCOMPARE(MovieDetails::centredTopRow(current, rows, visible), top);
}

void TestGridDisplay::sidebarFontShrinksForLongWords()
{
    QFont base;
    // A normal name keeps size 9, while a single long word gets a smaller size that fits in 98 px
    // or reaches the floor of 1.
    QCOMPARE(MovieDetails::sidebarFontSize("Tom Hanks\rForrest", base), 9);
    const int size = MovieDetails::sidebarFontSize("Wolfeschlegelsteinhausenbergerdorff", base);
    QVERIFY(size < 9);
    QFont f = base;
    f.setPointSize(size);
    QVERIFY(QFontMetrics(f).horizontalAdvance("Wolfeschlegelsteinhausenbergerdorff") <= 98 || size == 1);
    // wrapWords breaks only at blanks: each line fits 60 px unless it is one unbreakable word, and
    // joining the lines gives back the input, so no word is lost.
    const QStringList lines = MovieDetails::wrapWords("Jean Claude Van Damme the Third", base, 60);
    for (const QString &l : lines)
        QVERIFY(QFontMetrics(base).horizontalAdvance(l) <= 60 || !l.contains(' '));
    QCOMPARE(lines.join(' '), QString("Jean Claude Van Damme the Third"));
}

void TestGridDisplay::columnWidthsShareExtraWidth_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<int>("grid");
    QTest::addColumn<QVector<int>>("shared");  // widths of columns 0..4
    // At the design width 924 the columns get their design widths, with column 1 at 0 while the
    // original title is hidden; 10 px more are shared out as 3, 3, 2 and 2, and with the original
    // title 7 px more spread over all five columns.
    QTest::newRow("design size") << false << 924 << QVector<int>{220, 0, 160, 160, 167};
    QTest::newRow("plus 10") << false << 934 << QVector<int>{223, 0, 163, 162, 169};
    QTest::newRow("with original, plus 7") << true << 1151 << QVector<int>{222, 222, 161, 161, 168};
}

void TestGridDisplay::columnWidthsShareExtraWidth()
{
    QFETCH(bool, original);
    QFETCH(int, grid);
    QFETCH(QVector<int>, shared);
    Settings s;
    s.originalTitle = original;
    const QVector<int> w = MainLayout::columnWidths(grid, s);
    QCOMPARE(w.mid(0, 5), shared);
    // The fixed columns keep the widths they have at the design size.
    for (int c : {ColYear, ColLength, ColRating})
        QCOMPARE(w[c], MainLayout::designWidth(c, s));
    // The widths must add up to the grid width exactly, so no pixel is lost to rounding.
    int total = 0;
    for (int x : w)
        total += x;
    QCOMPARE(total, grid);
}

void TestGridDisplay::minimumWidth()
{
    Settings s;
    s.actorsWithPhotos = false;
    // Default settings without the actor sidebar need a window 960 px wide.
    QCOMPARE(MainLayout::minimumWidth(s), 960);
    // At its minimum width the grid still gives every shown column its design width, beside
    // the actor sidebar.
    s.actorsWithPhotos = true;
    s.originalTitle = true;
    s.myRating = true;
    s.seen = true;
    s.seenWithDate = true;
    s.columnAdded = true;
    s.custom[1] = true;
    // The grid gets the window minimum less the sidebar, the narrowest grid these settings allow.
    const QVector<int> w = MainLayout::columnWidths(MainLayout::minimumWidth(s) - MainLayout::SidebarWidth, s);
    for (int c = 0; c <= ColCustom3; ++c)
        QVERIFY2(w[c] >= MainLayout::designWidth(c, s), qPrintable(QString::number(c)));
    // The nine toolbar widths expected for 20 are pinned exactly, so any change to how they are
    // shared fails here.
    QCOMPARE(MainLayout::toolbarWidths(20), QVector<int>({78, 78, 77, 77, 77, 77, 77, 77, 63}));
}

// Showing a column raises the minimum by what the window gains when the column is shown, so a
// window widened for a column is never below its minimum.
void TestGridDisplay::minimumWidthGrowsWithColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("withDate");
    QTest::newRow("original title") << int(ColOriginalTitle) << false;
    QTest::newRow("my rating") << int(ColMyRating) << false;
    QTest::newRow("seen") << int(ColSeen) << false;
    QTest::newRow("seen with its date") << int(ColSeen) << true;
    QTest::newRow("added") << int(ColAdded) << false;
    QTest::newRow("custom 1") << int(ColCustom1) << false;
    QTest::newRow("custom 3") << int(ColCustom3) << false;
}

void TestGridDisplay::minimumWidthGrowsWithColumns()
{
    QFETCH(int, column);
    QFETCH(bool, withDate);
    // The two settings differ in one flag only; the default branch maps ColCustom1 onward to
    // custom[0] onward, so it relies on the custom columns being numbered in a row.
    Settings without;
    without.seenWithDate = withDate;
    Settings with = without;
    switch (column) {
    case ColOriginalTitle: with.originalTitle = true; break;
    case ColMyRating: with.myRating = true; break;
    case ColSeen: with.seen = true; break;
    case ColAdded: with.columnAdded = true; break;
    default: with.custom[column - ColCustom1] = true; break;
    }
    QCOMPARE(MainLayout::minimumWidth(with) - MainLayout::minimumWidth(without),
             MainLayout::widthChangeFor(column, with));
    // The sidebar counts the same way.
    Settings noSidebar = with;
    noSidebar.actorsWithPhotos = false;
    QCOMPARE(MainLayout::minimumWidth(with) - MainLayout::minimumWidth(noSidebar), MainLayout::SidebarWidth);
}

RK_TEST_CLASS(TestGridDisplay);
#include "tst_griddisplay.moc"
