/*
 * Checks two startup decisions through Qt Test's data-driven rows. Startup::decide picks what to
 * open from the command-line arguments, the saved Settings and a first-run flag.
 * Startup::windowSize derives the first window size from Settings and a second argument; in these
 * rows that argument caps the height, so 2000 becomes 1040. Each *_data slot fills a table, and
 * QtTest runs the slot of the same name once per row, which reads the columns back by name with
 * QFETCH. The width expectations are built from MainLayout::widthChangeFor and
 * MainLayout::SidebarWidth instead of fixed numbers, so they follow the layout's own figures.
 */
#include "app/mainlayout.h"
#include "app/startup.h"
#include "common/testmain.h"
#include "model/movietable.h"

#include <QTest>

#include <functional>

// Both types must be metatypes before QTest::addColumn and QFETCH can carry them in test data; the
// choice's kind itself travels as an int column.
Q_DECLARE_METATYPE(StartupChoice)
Q_DECLARE_METATYPE(std::function<void(Settings &)>)

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void windowSize_data();
    void windowSize();
    void defaultWidthFollowsColumns_data();
    void defaultWidthFollowsColumns();
    void datedSeenStartsLikePlainSeen();
    void rememberedWidthWins();
};

void TestStartup::decide_data()
{
    // The lists column holds the history as '|'-joined paths with a trailing separator; kind and
    // path are the expected StartupChoice fields.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("listSelection");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");

    // A list named on the command line is opened even on a first run with a two-entry history and
    // its own last list.
    QTest::newRow("argument wins") << QStringList{"/m/a.xls"} << true << "/m/b.xls"
                                   << "/m/b.xls|/m/c.xls|" << true << int(StartupChoice::OpenList)
                                   << "/m/a.xls";
    // The upper-case extension makes the argument count as no list, so with empty settings and no
    // first run the result is an empty list.
    QTest::newRow("capital extension is no list")
        << QStringList{"/m/a.XLS"} << true << "" << "" << false << int(StartupChoice::EmptyList) << "";
    // With list selection off, the last list opens directly even though the history holds two
    // entries.
    QTest::newRow("last list without choice")
        << QStringList{} << false << "/m/b.xls" << "/m/b.xls|/m/c.xls|" << false
        << int(StartupChoice::OpenList) << "/m/b.xls";
    QTest::newRow("first run shows guide")
        << QStringList{} << true << "" << "" << true << int(StartupChoice::ShowGuide) << "";
    // A single history entry is opened at once instead of offering a choice.
    QTest::newRow("one list in history opens it")
        << QStringList{} << true << "/m/b.xls" << "/m/b.xls|" << false
        << int(StartupChoice::OpenList) << "/m/b.xls";
    // Two entries with selection on lead to the choosing window, which carries no path.
    QTest::newRow("two lists offer the window")
        << QStringList{} << true << "/m/b.xls" << "/m/b.xls|/m/c.xls|" << false
        << int(StartupChoice::ShowOpenListWindow) << "";
    QTest::newRow("nothing to open")
        << QStringList{} << true << "" << "" << false << int(StartupChoice::EmptyList) << "";
    // With selection off and no last list, the history alone does not open anything.
    QTest::newRow("no choice and no last list")
        << QStringList{} << false << "" << "/m/b.xls|/m/c.xls|" << false
        << int(StartupChoice::EmptyList) << "";
}

void TestStartup::decide()
{
    QFETCH(QStringList, args);
    QFETCH(bool, listSelection);
    QFETCH(QString, list);
    QFETCH(QString, lists);
    QFETCH(bool, firstRun);
    QFETCH(int, kind);
    QFETCH(QString, path);
    Settings s;
    s.listSelection = listSelection;
    s.list = list;
    s.lists = lists;
    const StartupChoice c = Startup::decide(args, s, firstRun);
    // The kind is compared as an int because the table stores the enum that way.
    QCOMPARE(int(c.kind), kind);
    QCOMPARE(c.path, path);
}

void TestStartup::windowSize_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("expected");
    // Unless remembering is on, the stored size is ignored and default Settings give 1084 by 728.
    QTest::newRow("not remembered") << false << QSize(1500, 900) << QSize(1084, 728);
    QTest::newRow("remembered") << true << QSize(1500, 900) << QSize(1500, 900);
    // A stored width of 1000 gives way to the default 1084 while its height of 700 stays.
    QTest::newRow("too narrow ignored") << true << QSize(1000, 700) << QSize(1084, 700);
    // Heights are clamped both ways: 400 rises to 560 and 2000 falls to the 1040 passed in.
    QTest::newRow("too low raised") << true << QSize(1200, 400) << QSize(1200, 560);
    QTest::newRow("too high lowered") << true << QSize(1200, 2000) << QSize(1200, 1040);
}

// Starting with an optional column shown gives the window the width it would gain if the column
// were shown later, so both ways end in the same window.
void TestStartup::defaultWidthFollowsColumns_data()
{
    using Change = std::function<void(Settings &)>;
    // Each row's lambda turns on one optional column in a copy of the settings.
    QTest::addColumn<Change>("show");
    QTest::addColumn<int>("column");
    QTest::newRow("my rating") << Change([](Settings &s) { s.myRating = true; }) << int(ColMyRating);
    QTest::newRow("original title") << Change([](Settings &s) { s.originalTitle = true; })
                                    << int(ColOriginalTitle);
    QTest::newRow("seen") << Change([](Settings &s) { s.seen = true; }) << int(ColSeen);
    QTest::newRow("added") << Change([](Settings &s) { s.columnAdded = true; }) << int(ColAdded);
    QTest::newRow("custom 1") << Change([](Settings &s) { s.custom[0] = true; }) << int(ColCustom1);
    QTest::newRow("custom 3 beside custom 1")
        << Change([](Settings &s) { s.custom[0] = s.custom[2] = true; }) << int(ColCustom3);
}

void TestStartup::defaultWidthFollowsColumns()
{
    using Change = std::function<void(Settings &)>;
    QFETCH(Change, show);
    QFETCH(int, column);
    Settings without;
    without.custom[0] = column == ColCustom3;  // the other custom column is there already
    Settings with = without;
    // Only the copy is changed, so the two windowSize calls differ by exactly that column.
    show(with);
    // The default width must grow by the same amount the layout would add for the column later.
    QCOMPARE(Startup::windowSize(with, 1040).width() - Startup::windowSize(without, 1040).width(),
             MainLayout::widthChangeFor(column, with));
    // An extra column never changes the default height.
    QCOMPARE(Startup::windowSize(with, 1040).height(), Startup::windowSize(without, 1040).height());

    // Without the actor sidebar the window is narrower by the sidebar.
    with.actorsWithPhotos = false;
    // Here only with drops the sidebar, so the expected width is the baseline plus the column's
    // gain minus SidebarWidth.
    QCOMPARE(Startup::windowSize(with, 1040).width(),
             Startup::windowSize(without, 1040).width() + MainLayout::widthChangeFor(column, with)
                 - MainLayout::SidebarWidth);
}

// The dated seen column widens the default start as the plain one does; the main window's
// minimum width makes room for the date.
void TestStartup::datedSeenStartsLikePlainSeen()
{
    Settings dated;
    dated.seen = true;
    dated.seenWithDate = true;
    Settings plain = dated;
    plain.seenWithDate = false;
    // The whole QSize is compared, so the date must change neither width nor height of the start.
    QCOMPARE(Startup::windowSize(dated, 1040), Startup::windowSize(plain, 1040));
}

void TestStartup::rememberedWidthWins()
{
    Settings s;
    s.myRating = true;
    s.custom[2] = true;
    s.rememberSize = true;
    s.sizeX = 1100;
    // 1100 is kept even though the rating and third custom column would widen the default; the
    // 1000 of the windowSize table is not.
    QCOMPARE(Startup::windowSize(s, 1040).width(), 1100);
}

void TestStartup::windowSize()
{
    QFETCH(bool, remember);
    QFETCH(QSize, stored);
    QFETCH(QSize, expected);
    Settings s;
    s.rememberSize = remember;
    s.sizeX = stored.width();
    s.sizeY = stored.height();
    QCOMPARE(Startup::windowSize(s, 1040), expected);
}

RK_TEST_CLASS(TestStartup);
#include "tst_startup.moc"
