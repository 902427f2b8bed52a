/*
 * Tests SideFiles and DataFolder through Qt Test data-driven slots: each *_data slot fills a table
 * of rows, and its partner slot fetches one row at a time and checks it. The side-file checks run
 * in a QTemporaryDir. They write through SideFiles::writeLines or the local writeAll helper and
 * read back through SideFiles::readLines or readAll, so both the exact bytes on disk and the round
 * trip are compared. Failure cases check that nothing already on disk is damaged or left behind.
 * The last test changes process environment variables and puts them back before asserting.
 */
#include "common/testenv.h"
#include "common/testmain.h"
#include "filesizelimit.h"
#include "model/datafolder.h"
#include "model/sidefiles.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// On a failed open this returns the marker bytes "<unreadable>" instead of an empty array, so a
// missing file can never match expected content by accident.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Success needs both a successful open and a byte count equal to data.size(); a short write counts
// as failure. WriteOnly truncates any existing file first.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestSideFiles : public QObject
{
    Q_OBJECT
private slots:
    void key_data();
    void key();
    void paths_data();
    void paths();
    void writeBytes_data();
    void writeBytes();
    void readEncodings_data();
    void readEncodings();
    void missingAndUnreadable();
    void failedWrite_data();
    void failedWrite();
    void failedWriteKeepsOldFile();
    void dataFolder();
};

// The rows give the rule: every '/' becomes '~', tildes already present are kept, and only the
// last extension is dropped, whatever its case. For example, "/m/list.xls.xls" keeps "list.xls",
// giving "~m~list.xls".
void TestSideFiles::key_data()
{
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QString>("key");
    QTest::newRow("plain") << "/home/a/my list.xls" << "~home~a~my list";
    QTest::newRow("tilde in the path stays") << "/home/a/x~y.xls" << "~home~a~x~y";
    QTest::newRow("only the last extension goes") << "/m/list.xls.xls" << "~m~list.xls";
    QTest::newRow("extension in capitals") << "/m/List.XLS" << "~m~List";
}

void TestSideFiles::key()
{
    QFETCH(QString, listPath);
    QFETCH(QString, key);
    QCOMPARE(SideFiles::key(listPath), key);
}

void TestSideFiles::paths_data()
{
    // The kind travels as a plain int column and paths() casts it back with SideFiles::Kind(kind).
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("folder");
    QTest::newRow("monitored folders") << int(SideFiles::MonitoredFolders) << "monitored folders";
    QTest::newRow("ignored") << int(SideFiles::Ignored) << "ignored";
    QTest::newRow("ignored nonexistent") << int(SideFiles::IgnoredNonexistent)
                                         << "ignored nonexistent";
}

void TestSideFiles::paths()
{
    QFETCH(int, kind);
    QFETCH(QString, folder);
    const auto k = SideFiles::Kind(kind);
    QCOMPARE(SideFiles::folderName(k), folder);
    QCOMPARE(SideFiles::messageName(k), folder);
    // The expected path is data folder, folder name, key and ".dat", e.g.
    // "/data/ignored/~home~a~my list.dat"; folderName and messageName must both equal the row's
    // folder string.
    QCOMPARE(SideFiles::path("/data", "~home~a~my list", k),
             "/data/" + folder + "/~home~a~my list.dat");
}

void TestSideFiles::writeBytes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");
    // Expected bytes are the three-byte UTF-8 mark followed by each line plus CRLF, the last line
    // included. An empty line is a bare CRLF, and no lines leaves only the mark.
    QTest::newRow("two lines") << QStringList{"a", "b"} << QByteArray("\xEF\xBB\xBF" "a\r\nb\r\n");
    QTest::newRow("czech letters and an empty line")
            << QStringList{"/m/Pelíšky", "", "x"}
            << QByteArray("\xEF\xBB\xBF/m/Pel\xC3\xAD\xC5\xA1ky\r\n\r\nx\r\n");
    QTest::newRow("no lines") << QStringList() << QByteArray("\xEF\xBB\xBF");
}

void TestSideFiles::writeBytes()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dat");
    QVERIFY(SideFiles::writeLines(path, lines));
    QCOMPARE(readAll(path), bytes);
    // Only x.dat may remain, so any intermediate file writeLines uses must be gone once it
    // returns.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.dat"});  // no temporary left
    const auto back = SideFiles::readLines(path);
    QVERIFY(back.has_value());
    QCOMPARE(*back, lines);
}

void TestSideFiles::readEncodings_data()
{
    // Letters outside Latin-1 and one outside the 16-bit range, which UTF-16 stores as a pair.
    const QString text = QStringLiteral("/m/Pelíšky\r\n/m/Žluťoučký kůň \U0001F3AC\r\n");
    const QStringList lines{QStringLiteral("/m/Pelíšky"), QStringLiteral("/m/Žluťoučký kůň \U0001F3AC")};
    // Every row built with this lambda starts with a byte-order mark, so readLines has to pick the
    // encoding from it; the "utf-8 without mark" row shows plain UTF-8 is read when there is no
    // mark.
    const auto encoded = [&](QStringConverter::Encoding e) {
        QStringEncoder enc(e, QStringConverter::Flag::WriteBom);
        return QByteArray(enc(text));
    };

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("utf-8 with mark") << encoded(QStringConverter::Utf8) << lines;
    QTest::newRow("utf-16 le") << encoded(QStringConverter::Utf16LE) << lines;
    QTest::newRow("utf-16 be") << encoded(QStringConverter::Utf16BE) << lines;
    QTest::newRow("utf-32 le") << encoded(QStringConverter::Utf32LE) << lines;
    QTest::newRow("utf-32 be") << encoded(QStringConverter::Utf32BE) << lines;
    QTest::newRow("utf-8 without mark") << text.toUtf8() << lines;
    // CRLF, LF and CR all end lines. A final line end adds no empty line, while an empty line
    // between others is kept.
    QTest::newRow("lf ends") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("cr ends") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("last line unended") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty line inside kept") << QByteArray("a\r\n\r\nb\r\n")
                                            << QStringList{"a", "", "b"};
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << QStringList();
    QTest::newRow("empty file") << QByteArray() << QStringList();
}

void TestSideFiles::readEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dat");
    // The raw bytes go in through writeAll rather than writeLines, so readLines sees exactly the
    // row's encoding.
    QVERIFY(writeAll(path, bytes));
    const auto got = SideFiles::readLines(path);
    QVERIFY(got.has_value());
    QCOMPARE(*got, lines);
}

void TestSideFiles::missingAndUnreadable()
{
    QTemporaryDir dir;
    // A missing file is not an error: it reads as a present but empty list.
    const auto missing = SideFiles::readLines(dir.filePath("none.dat"));
    QVERIFY(missing.has_value());
    QVERIFY(missing->isEmpty());

    QVERIFY(QDir(dir.path()).mkdir("folder.dat"));
    // A directory named like a side file cannot be read, and that is reported as no value, unlike
    // the missing case above.
    QVERIFY(!SideFiles::readLines(dir.filePath("folder.dat")).has_value());
}

void TestSideFiles::failedWrite_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("parent is a file") << "parent";
    QTest::newRow("target is a folder") << "folder";
}

void TestSideFiles::failedWrite()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QString path;
    // "parent" puts a regular file where the folder "ignored" should be, so ignored/x.dat cannot
    // be created; the other case puts a directory at the target path itself.
    if (how == "parent") {
        QVERIFY(writeAll(dir.filePath("ignored"), "x"));
        path = dir.filePath("ignored/x.dat");
    } else {
        QVERIFY(QDir(dir.path()).mkpath("ignored/x.dat"));
        path = dir.filePath("ignored/x.dat");
    }
    QVERIFY(!SideFiles::writeLines(path, {"a"}));
    // After the refusal, the blocking file must still hold "x" and the blocking folder must still
    // exist, so writeLines did not remove what was in its way.
    if (how == "parent")
        QCOMPARE(readAll(dir.filePath("ignored")), QByteArray("x"));
    else
        QVERIFY(QFileInfo(path).isDir());
}

void TestSideFiles::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.dat");
    const QByteArray old("\xEF\xBB\xBF" "old\r\n");
    QVERIFY(writeAll(path, old));
    {
        // The new content is larger than the limit: the write fails part way.
        FileSizeLimit limit(64);
        QVERIFY(!SideFiles::writeLines(path, {QString(200, QLatin1Char('n'))}));
    }
    // Both the old bytes and the single entry must survive, so a failed write neither truncates
    // the target nor leaves its partial output in the folder.
    QCOMPARE(readAll(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.dat"});
}

void TestSideFiles::dataFolder()
{
    {
        TestHome home;
        // The variable points at a folder that does not exist yet; DataFolder::path must return it
        // unchanged and create it.
        const QString inside = home.file("not yet/here");
        qputenv("REELKEEPER_HOME", QFile::encodeName(inside));
        QCOMPARE(DataFolder::path(), inside);
        QVERIFY(QFileInfo(inside).isDir());
        QCOMPARE(DataFolder::filePath("Reelkeeper.ini"), inside + "/Reelkeeper.ini");
    }
    // Without the variable: the per-user data folder, found through XDG_DATA_HOME.
    QTemporaryDir xdg;
    // hadHome is kept apart from oldHome so REELKEEPER_HOME is only set again if it was set before
    // this block.
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    const QByteArray oldHome = qgetenv("REELKEEPER_HOME");
    const bool hadHome = qEnvironmentVariableIsSet("REELKEEPER_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()));
    qunsetenv("REELKEEPER_HOME");
    // Both results are taken before the environment is restored, because QCOMPARE and QVERIFY
    // return from the slot on failure and would otherwise skip the restore.
    const QString got = DataFolder::path();
    const bool isDir = QFileInfo(xdg.filePath("reelkeeper")).isDir();
    qputenv("XDG_DATA_HOME", oldXdg);
    if (oldXdg.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    if (hadHome)
        qputenv("REELKEEPER_HOME", oldHome);
    QCOMPARE(got, xdg.filePath("reelkeeper"));
    QVERIFY(isDir);
}

RK_TEST_CLASS(TestSideFiles);
#include "tst_sidefiles.moc"
