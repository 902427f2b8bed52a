/*
 * Runs the command-line program as a separate process and checks its dump and make commands, its
 * usage text and its refusals. Lists are written or read with ListFile in the test, then dumped to
 * tab-separated text on standard output or made from such text on standard input, so each check
 * follows the bytes both ways. Refusals are checked through cli::refusalMismatch, or by exact
 * error text where the exit code is not 2. The tests that may leave files behind use their own
 * temporary folder and count what it holds afterwards.
 */
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "refusal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A line of 23 tab-separated cells: the given ones first, the rest empty.
QByteArray tsvLine(const QList<QByteArray> &cells)
{
    QList<QByteArray> all = cells;
    // Pads with empty cells up to StoredColumnCount, so a cell's index is its column number.
    while (all.size() < StoredColumnCount)
        all << QByteArray();
    return all.join('\t') + '\n';
}

// The first row of a list holds column titles, so every input starts with it; cells past the
// titles are empty.
const QByteArray Header = tsvLine({"Title", "Original title", "Genre", "Director", "Country",
                                   "Year", "Length", "Rating", "My rating", "Seen", "Added",
                                   "Custom 1", "Custom 2", "Custom 3"});

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void dumpWritesEscapedTsv();
    void makeThenDumpGivesTheSameText();
    void usageErrors_data();
    void usageErrors();
    void usageNamesTheCommands();
    void unreadableList_data();
    void unreadableList();
    void makeRejectsBadInput_data();
    void makeRejectsBadInput();
    void extraColumnsGoThroughMakeAndDump_data();
    void extraColumnsGoThroughMakeAndDump();
    void nonRegularFiles_data();
    void nonRegularFiles();

private:
    QTemporaryDir m_dir;
};

void TestCli::dumpWritesEscapedTsv()
{
    // Row 0 is the title row and row 1 the movie.
    std::vector<MovieRow> rows(2);
    rows[0][ColTitle] = QStringLiteral("Title");
    rows[0][ColCustom3] = QStringLiteral("Lent to");
    rows[1][ColTitle] = QStringLiteral("Pelíšky");
    rows[1][ColGenre] = QStringLiteral("a\\b");
    rows[1][ColDirector] = QStringLiteral("tab\there");
    rows[1][ColCountry] = QStringLiteral("cr\rlf\n");
    rows[1][ColImdbId] = QStringLiteral("0068646");
    rows[1][ColSeries] = QStringLiteral("1");
    // Not stored: the expected dump has no cell for it.
    rows[1][ColMarked] = QStringLiteral("1");  // working columns are not stored
    const QString list = m_dir.filePath(QStringLiteral("dump.xls"));
    QVERIFY(ListFile::writeRows(list, rows));

    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("dump"), list}, &out, &err), 0);
    QCOMPARE(err, QByteArray());
    QList<QByteArray> movie(StoredColumnCount);
    movie[ColTitle] = "Pel\xc3\xad\xc5\xa1ky";
    // Dump escapes a backslash as two, a tab as \t, a carriage return as \r and a line feed as \n,
    // so each record stays on one line.
    movie[ColGenre] = "a\\\\b";
    movie[ColDirector] = "tab\\there";
    movie[ColCountry] = "cr\\rlf\\n";
    movie[ColImdbId] = "0068646";
    movie[ColSeries] = "1";
    QList<QByteArray> header(StoredColumnCount);
    header[ColTitle] = "Title";
    header[ColCustom3] = "Lent to";
    QCOMPARE(out, header.join('\t') + '\n' + movie.join('\t') + '\n');
}

void TestCli::makeThenDumpGivesTheSameText()
{
    // The second line gives only 20 cells and the padding fills the rest; "007" and "0068646" keep
    // their leading zeros as text.
    const QByteArray tsv = Header
        + tsvLine({"Pel\xc3\xad\xc5\xa1ky", "\xe4\xb8\x83\xe4\xba\xba\xe3\x81\xae\xe4\xbe\x8d",
                   "back\\\\slash", "a\\tb", "line\\r\\nbreak", "1999", "", "75", "", "0",
                   "20130115", "007", "", "", "", "", "", "ends with a backslash\\\\",
                   "/m/a.mkv (1)|", "0068646", "", "0", "0"})
        + tsvLine({"Second", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                   "", "0000002"});
    const QString list = m_dir.filePath(QStringLiteral("made.xls"));
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("make"), list}, &out, &err, tsv), 0);
    QCOMPARE(err, QByteArray());

    // The cells hold the unescaped texts...
    const auto rows = ListFile::read(list);
    QVERIFY(rows);
    // The title row and two movies.
    QCOMPARE(rows->size(), size_t(3));
    const MovieRow &m = (*rows)[1];
    QCOMPARE(m[ColTitle], QStringLiteral("Pelíšky"));
    QCOMPARE(m[ColOriginalTitle], QStringLiteral("七人の侍"));
    QCOMPARE(m[ColGenre], QStringLiteral("back\\slash"));
    QCOMPARE(m[ColDirector], QStringLiteral("a\tb"));
    QCOMPARE(m[ColCountry], QStringLiteral("line\r\nbreak"));
    QCOMPARE(m[ColCustom1], QStringLiteral("007"));
    QCOMPARE(m[ColStoryline], QStringLiteral("ends with a backslash\\"));
    QCOMPARE(m[ColImdbId], QStringLiteral("0068646"));
    QCOMPARE((*rows)[2][ColImdbId], QStringLiteral("0000002"));

    // ...and dumping gives back the text that made the list.
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("dump"), list}, &out, &err), 0);
    // Byte for byte the input, so make's unescaping and dump's escaping undo each other.
    QCOMPARE(out, tsv);
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no command") << QStringList() << "no command given";
    QTest::newRow("unknown command") << QStringList{"frobnicate", "x.xls"}
                                     << "unknown command \"frobnicate\"";
    QTest::newRow("dump without a list") << QStringList{"dump"} << "dump takes one list file";
    QTest::newRow("dump with two lists") << QStringList{"dump", "a.xls", "b.xls"}
                                         << "dump takes one list file";
    QTest::newRow("make without a list") << QStringList{"make"} << "make takes one list file";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const QString why = cli::refusalMismatch(args, reason, cli::Usage::Shown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCli::usageNamesTheCommands()
{
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {}, &out, &err), 2);
    // Each command with its argument must appear in the usage printed on standard error.
    for (const char *command : {"dump LIST.xls", "make LIST.xls", "scan FOLDER", "search TITLE",
                                "fetch ID", "mediainfo FILE", "add LIST.xls", "query LIST.xls"})
        QVERIFY2(err.contains(command), command);
}

void TestCli::unreadableList_data()
{
    QTest::addColumn<QString>("name");
    // A null array writes no file; QByteArray("") is not null and writes an empty file.
    QTest::addColumn<QByteArray>("content");  // null: no file
    QTest::newRow("text file named .xls") << "text.xls" << QByteArray("Title\tYear\nAlien\t1979\n");
    QTest::newRow("empty file") << "empty.xls" << QByteArray("");
    QTest::newRow("missing file") << "missing.xls" << QByteArray();
}

void TestCli::unreadableList()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The path and why it cannot be read.
    const QString why = cli::refusalMismatch({QStringLiteral("dump"), path}, path + QStringLiteral(": *"),
                                             cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCli::makeRejectsBadInput_data()
{
    QTest::addColumn<QByteArray>("input");
    // When true, an existing list is written first and must come through the refused make
    // unchanged.
    QTest::addColumn<bool>("existing");  // whether a list is already at the path
    QTest::newRow("no input") << QByteArray() << false;
    QTest::newRow("no input, list exists") << QByteArray() << true;
    QTest::newRow("unknown escape") << Header + tsvLine({"a\\xb", "", "", "", "", "", "", "", "",
                                                        "", "", "", "", "", "", "", "", "", "", "1"})
                                    << true;
    QTest::newRow("backslash at the end of a cell") << Header + tsvLine({"a\\"}) << false;
    // The line starts with StoredColumnCount cells and the extra tabs add 257 - StoredColumnCount
    // more, 257 in all.
    QTest::newRow("257 cells, more than a sheet's columns")
        << Header + tsvLine({"a"}).chopped(1) + QByteArray(257 - StoredColumnCount, '\t') + "x\n"
        << true;
    QTest::newRow("invalid UTF-8") << Header + tsvLine({"\xc3\x28"}) << true;
}

void TestCli::makeRejectsBadInput()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, existing);
    // Its own folder per row, so the file count at the end shows only what this case left.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xls"));
    QByteArray before;
    if (existing) {
        std::vector<MovieRow> rows(2);
        rows[0][ColTitle] = QStringLiteral("Title");
        rows[1][ColTitle] = QStringLiteral("Kept");
        rows[1][ColImdbId] = QStringLiteral("0000001");
        QVERIFY(ListFile::writeRows(path, rows));
        before = fileBytes(path);
    }
    const QString why = cli::refusalMismatch({QStringLiteral("make"), path}, QStringLiteral("stdin: *"),
                                             cli::Usage::NotShown, input);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    if (existing)
        QCOMPARE(fileBytes(path), before);
    else
        QVERIFY(!QFile::exists(path));
    // Nothing else was left beside it either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
}

void TestCli::extraColumnsGoThroughMakeAndDump_data()
{
    // Lines as make takes them; dump gives every line as many cells as the widest one.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("dumped");
    QTest::addColumn<QStringList>("extraOfRow1");
    // The newline is chopped so each row can append its extra cells.
    const QByteArray movie = tsvLine({"Alien", "", "", "", "", "1979", "", "", "", "", "", "", "",
                                      "", "", "", "", "", "", "0078748"}).chopped(1);
    QTest::newRow("two extra columns with their titles")
        << Header.chopped(1) + "\tLoaned to\tShelf\n" + movie + "\tPetr\t12\n"
        << Header.chopped(1) + "\tLoaned to\tShelf\n" + movie + "\tPetr\t12\n"
        << QStringList{"Petr", "12"};
    // The dumped title row gets three empty cells so that it is as wide as the movie line.
    QTest::newRow("an extra cell far right, a gap before it")
        << Header + movie + "\t\t\tfar\n"
        << Header.chopped(1) + "\t\t\t\n" + movie + "\t\t\tfar\n"
        << QStringList{"", "", "far"};
    // Trailing empty extra cells are dropped, and the dumped lines are no wider than the stored
    // columns.
    QTest::newRow("empty extra cells at the end add nothing")
        << Header + movie + "\t\t\n"
        << Header + movie + "\n"
        << QStringList{};
}

void TestCli::extraColumnsGoThroughMakeAndDump()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, dumped);
    QFETCH(QStringList, extraOfRow1);
    const QString list = m_dir.filePath(QStringLiteral("extra.xls"));
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("make"), list}, &out, &err, input), 0);
    const auto rows = ListFile::read(list);
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(2));
    QCOMPARE((*rows)[1].extra, extraOfRow1);
    QCOMPARE((*rows)[1][ColImdbId], QStringLiteral("0078748"));
    QCOMPARE(runProgram(cliPath(), {QStringLiteral("dump"), list}, &out, &err), 0);
    QCOMPARE(out, dumped);
}

void TestCli::nonRegularFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");  // "fifo", "folder" or a path of the system
    QTest::addColumn<QString>("reason");
    QTest::newRow("dump a pipe") << "dump" << "fifo" << "not a regular file (a device or a pipe)";
    QTest::newRow("dump /dev/zero") << "dump" << "/dev/zero" << "not a regular file (a device or a pipe)";
    QTest::newRow("dump a folder") << "dump" << "folder" << "is a folder";
    QTest::newRow("make onto a pipe") << "make" << "fifo"
                                      << "the target is not a regular file (a device or a pipe) "
                                         "and was left as it is";
    QTest::newRow("make onto a folder") << "make" << "folder"
                                        << "the target is a folder and was left as it is";
}

void TestCli::nonRegularFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = kind;
    if (kind == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("pipe.xls"));
        // Owner read and write only; a folder or /dev/zero needs no setup.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("folder.xls"));
        QVERIFY(QDir().mkpath(path));
    }
    // Refused at once: a read of the pipe would wait for a writer, /dev/zero never ends (the
    // run's time limit stops a program that does either).
    QByteArray out, err;
    // Header goes to standard input for make; the last argument is the run's time limit.
    const int code = runProgram(cliPath(), {command, path}, &out, &err, Header, 20000);
    // Dump refuses with 2, while make onto such a target exits with 1.
    QCOMPARE(code, command == QLatin1String("dump") ? 2 : 1);
    QCOMPARE(out, QByteArray());
    QCOMPARE(QString::fromUtf8(err), QStringLiteral("reelkeeper-cli: %1: %2\n").arg(path, reason));
    // What was there is left as it was, and nothing was left beside it.
    struct stat st;
    // lstat, so the entry at the path is examined itself rather than anything it points to.
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
    if (kind == QLatin1String("fifo"))
        QVERIFY(S_ISFIFO(st.st_mode));
    else if (kind == QLatin1String("folder"))
        QVERIFY(S_ISDIR(st.st_mode) && QDir(path).isEmpty());
    // /dev/zero lies outside the temporary folder, so there is nothing of the test's to count
    // there.
    if (kind != QLatin1String("/dev/zero"))
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

RK_TEST_CLASS(TestCli);
#include "tst_cli.moc"
