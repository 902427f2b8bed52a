#include "app/startup.h"
#include "common/testmain.h"

#include <QTest>

Q_DECLARE_METATYPE(StartupChoice)

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void windowSize_data();
    void windowSize();
    void defaultWidthFollowsColumns();
};

void TestStartup::decide_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("listSelection");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("lists");
    QTest::addColumn<bool>("firstRun");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");

    QTest::newRow("argument wins") << QStringList{"/m/a.xls"} << true << "/m/b.xls"
                                   << "/m/b.xls|/m/c.xls|" << true << int(StartupChoice::OpenList)
                                   << "/m/a.xls";
    QTest::newRow("capital extension is no list")
        << QStringList{"/m/a.XLS"} << true << "" << "" << false << int(StartupChoice::EmptyList) << "";
    QTest::newRow("last list without choice")
        << QStringList{} << false << "/m/b.xls" << "/m/b.xls|/m/c.xls|" << false
        << int(StartupChoice::OpenList) << "/m/b.xls";
    QTest::newRow("first run shows guide")
        << QStringList{} << true << "" << "" << true << int(StartupChoice::ShowGuide) << "";
    QTest::newRow("one list in history opens it")
        << QStringList{} << true << "/m/b.xls" << "/m/b.xls|" << false
        << int(StartupChoice::OpenList) << "/m/b.xls";
    QTest::newRow("two lists offer the window")
        << QStringList{} << true << "/m/b.xls" << "/m/b.xls|/m/c.xls|" << false
        << int(StartupChoice::ShowOpenListWindow) << "";
    QTest::newRow("nothing to open")
        << QStringList{} << true << "" << "" << false << int(StartupChoice::EmptyList) << "";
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
    QCOMPARE(int(c.kind), kind);
    QCOMPARE(c.path, path);
}

void TestStartup::windowSize_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("not remembered") << false << QSize(1500, 900) << QSize(1084, 728);
    QTest::newRow("remembered") << true << QSize(1500, 900) << QSize(1500, 900);
    QTest::newRow("too narrow ignored") << true << QSize(1000, 700) << QSize(1084, 700);
    QTest::newRow("too low raised") << true << QSize(1200, 400) << QSize(1200, 560);
    QTest::newRow("too high lowered") << true << QSize(1200, 2000) << QSize(1200, 1040);
}

void TestStartup::defaultWidthFollowsColumns()
{
    Settings s;
    s.myRating = true;
    s.seen = true;
    s.seenWithDate = true;
    s.custom[2] = true;
    QCOMPARE(Startup::windowSize(s, 1040), QSize(1084 + 107 + 32 + 100, 728));
    s.actorsWithPhotos = false;
    QCOMPARE(Startup::windowSize(s, 1040).width(), 1084 + 107 + 32 + 100 - 124);
    s.rememberSize = true;
    s.sizeX = 1100;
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
