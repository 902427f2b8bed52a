/*
 * Checks that DesktopShortcut::entryText quotes the program path in the Exec line and keeps the
 * working folder on one line, and that DesktopShortcut::create writes an owner-executable
 * Reelkeeper.desktop. It also checks that create reports failure when the folder cannot exist.
 */
#include "app/desktopshortcut.h"
#include "common/testmain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestDesktopShortcut : public QObject
{
    Q_OBJECT
private slots:
    void execIsQuoted_data();
    void execIsQuoted();
    void createsAnExecutableEntry();
    void failsWhereNoFolderCanBe();
};

void TestDesktopShortcut::execIsQuoted_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/reelkeeper/reelkeeper" << "Exec=\"/opt/reelkeeper/reelkeeper\" %f";
    QTest::newRow("blank") << "/home/a b/reelkeeper" << "Exec=\"/home/a b/reelkeeper\" %f";
    QTest::newRow("shell characters")
        << "/x/$(rm -rf ~)`id`\"q\\" << "Exec=\"/x/\\$(rm -rf ~)\\`id\\`\\\"q\\\\\" %f";
}

void TestDesktopShortcut::execIsQuoted()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    // The working folder carries a line break on purpose. The entry is split at '\n', so every key
    // must stay on its own line.
    const QStringList lines = DesktopShortcut::entryText(program, "/tmp/w\nx", "reelkeeper").split('\n');
    QVERIFY(lines.contains(exec));
    QVERIFY(lines.contains("Path=/tmp/w x"));  // a line break cannot start a new key
    QCOMPARE(lines.first(), QString("[Desktop Entry]"));
}

void TestDesktopShortcut::createsAnExecutableEntry()
{
    QTemporaryDir dir;
    const QString desktop = dir.filePath("Desktop");
    QVERIFY(DesktopShortcut::create(desktop, "/usr/bin/reelkeeper", "/usr/bin", "reelkeeper"));
    QFile f(desktop + "/Reelkeeper.desktop");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().contains("Name=Reelkeeper\n"));
    QVERIFY(f.permissions() & QFileDevice::ExeOwner);
}

void TestDesktopShortcut::failsWhereNoFolderCanBe()
{
    QTemporaryDir dir;
    // A plain file where a folder is needed, so "file/Desktop" can never be created.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!DesktopShortcut::create(dir.filePath("file/Desktop"), "/usr/bin/reelkeeper", "/", ""));
    // An empty desktop folder path must fail as well, not write relative to the current folder.
    QVERIFY(!DesktopShortcut::create(QString(), "/usr/bin/reelkeeper", "/", ""));
}

RK_TEST_CLASS(TestDesktopShortcut);
#include "tst_desktopshortcut.moc"
