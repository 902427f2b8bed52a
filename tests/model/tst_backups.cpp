/*
 * Tests how backup copies of a list file are named, read back, found and created.
 * Backups::fileName turns a list path and a time into a name that Backups::parse splits again;
 * scan lists a home's backups folder and of picks one list's entries from it. create copies the
 * list into that folder, can prune older copies of the same list, and on failure asks through a
 * Prompter whether to retry. The tests script those answers and pass in the time or a clock, so
 * every expected name is known in advance.
 */
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "filesizelimit.h"
#include "model/backups.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Returns the marker "<unreadable>" when the file cannot be opened, so a missing backup never
// compares equal to real content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// True only when the file opened and every byte was written.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Bytes that a text copy would damage, longer than one copy buffer.
QByteArray binaryContent(char seed)
{
    // Byte i is (i * 7 + seed) & 0xFF; 7 is odd, so all 256 values recur, and each seed gives
    // different content.
    QByteArray data;
    for (int i = 0; i < 150000; ++i)
        data += char((i * 7 + seed) & 0xFF);
    // The explicit length keeps the embedded NUL, which the literal would otherwise end at; the
    // total is 150,005 bytes.
    data += QByteArray("\r\n\0\n\r", 5);
    return data;
}

QDateTime at(int second)
{
    // Adds the given seconds to one fixed time, so at(-100) is earlier than at(0), and backup
    // names sort in the same order as the arguments.
    return QDateTime(QDate(2024, 3, 5), QTime(21, 8, 0)).addSecs(second);
}

QStringList fileNames(const QVector<BackupEntry> &entries)
{
    QStringList names;
    for (const BackupEntry &e : entries)
        names << e.fileName;
    return names;
}

// A clock that moves one second on every reading.
std::function<QDateTime()> ticking(int from)
{
    // The counter sits in a shared_ptr so every copy of the returned function advances one count:
    // the first reading is at(from), the next at(from + 1).
    auto second = std::make_shared<int>(from);
    return [second] { return at((*second)++); };
}

// Answers like ScriptedPrompter but first lets the test change the world, as a user would
// before pressing Yes.
class FixingPrompter : public ScriptedPrompter
{
public:
    // Runs just before the scripted answer is given; left empty, the prompter answers exactly like
    // ScriptedPrompter.
    std::function<void()> beforeAnswer;
    bool askYesNo(const QString &caption, const QString &text, Icon icon) override
    {
        if (beforeAnswer)
            beforeAnswer();
        return ScriptedPrompter::askYesNo(caption, text, icon);
    }
};

const QString FolderQuestion =
        QStringLiteral("Failed to create a folder for backups. Do you want to try it again?");
const QString CopyQuestion =
        QStringLiteral("Failed to create a backup. Do you want to try it again?");

} // namespace

class TestBackups : public QObject
{
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void parse_data();
    void parse();
    void scanAndOf();
    void createKeepsNewest_data();
    void createKeepsNewest();
    void createOverwritesSameName();
    void folderFailure_data();
    void folderFailure();
    void copyFailure_data();
    void copyFailure();
};

void TestBackups::names_data()
{
    // The name is the path without its extension, each '/' turned into '~', then '%', the time
    // down to seconds in 24-hour form, and ".xls". For example, /m/Filmy.xls at 23:59:58 gives
    // "~m~Filmy%" followed by the date and "-23-59-58.xls".
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("readBack");
    QTest::addColumn<QString>("listName");
    QTest::newRow("plain") << "/home/a/my list.xls" << QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))
                           << "~home~a~my list%2024-03-05-07-08-09.xls" << "/home/a/my list.xls"
                           << "my list";
    QTest::newRow("evening, 24-hour") << "/m/Filmy.xls"
                                      << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58))
                                      << "~m~Filmy%2023-12-31-23-59-58.xls" << "/m/Filmy.xls"
                                      << "Filmy";
    // Every "~" reads back as a folder separator, so such a list's backups belong elsewhere.
    QTest::newRow("tilde in the path") << "/m/a~b.xls" << QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))
                                       << "~m~a~b%2024-01-02-03-04-05.xls" << "/m/a/b.xls" << "b";
}

void TestBackups::names()
{
    QFETCH(QString, listPath);
    QFETCH(QDateTime, time);
    QFETCH(QString, fileName);
    QFETCH(QString, readBack);
    QFETCH(QString, listName);
    QCOMPARE(Backups::fileName(listPath, time), fileName);
    // parse's fileName is the name without ".xls", listName is the path's last part without its
    // extension, and time is the same text that was written into the name.
    const auto e = Backups::parse(fileName);
    QVERIFY(e.has_value());
    QCOMPARE(e->fileName, fileName.chopped(4));
    QCOMPARE(e->listPath, readBack);
    QCOMPARE(e->listName, listName);
    QCOMPARE(e->time, time.toString("yyyy-MM-dd-hh-mm-ss"));
}

void TestBackups::parse_data()
{
    // Only the first '%' splits the key from the time, so "~m~50%%x%y.xls" gives /m/50.xls and
    // time "%x%y", and a '~' after it stays in the time. Names without a leading '~' or any '%',
    // and names not ending in lower-case ".xls", are rejected.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("time");
    QTest::newRow("valid") << "~a~b%2024-01-01-00-00-00.xls" << true << "/a/b.xls" << "b"
                           << "2024-01-01-00-00-00";
    QTest::newRow("first percent splits") << "~m~50%%x%y.xls" << true << "/m/50.xls" << "50"
                                          << "%x%y";
    QTest::newRow("tilde after the percent") << "~a~b%c~d.xls" << true << "/a/b.xls" << "b"
                                             << "c~d";
    QTest::newRow("no leading tilde") << "a~b%2024-01-01-00-00-00.xls" << false << "" << "" << "";
    QTest::newRow("no percent") << "~a~b.xls" << false << "" << "" << "";
    QTest::newRow("other extension") << "~a~b%2024.xlsx" << false << "" << "" << "";
    QTest::newRow("extension in capitals") << "~a~b%2024.XLS" << false << "" << "" << "";
}

void TestBackups::parse()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, listPath);
    QFETCH(QString, listName);
    QFETCH(QString, time);
    const auto e = Backups::parse(name);
    QCOMPARE(e.has_value(), valid);
    if (!valid)
        return;
    QCOMPARE(e->listPath, listPath);
    QCOMPARE(e->listName, listName);
    QCOMPARE(e->time, time);
}

void TestBackups::scanAndOf()
{
    // The four backups of a are written out of time order, and b has the same file name in another
    // folder. The decoys are a name without a leading '~', a ".txt" name and a folder with a valid
    // name; scan must skip all three and return five entries.
    TestHome home;
    const QString dir = Backups::folder(home.path());
    QCOMPARE(dir, home.file("backups"));
    QVERIFY(QDir().mkpath(dir));
    const QString a = "/m/A.xls", b = "/n/A.xls";
    for (int s : {5, 1, 30, 12})
        QVERIFY(writeAll(dir + '/' + Backups::fileName(a, at(s)), "a"));
    QVERIFY(writeAll(dir + '/' + Backups::fileName(b, at(40)), "b"));
    QVERIFY(writeAll(dir + "/notes.xls", "x"));
    QVERIFY(writeAll(dir + "/~m~A%2024-01-01-00-00-00.txt", "x"));
    QVERIFY(QDir(dir).mkdir("~m~A%2099-01-01-00-00-00.xls"));

    const QVector<BackupEntry> all = Backups::scan(home.path());
    const QStringList names = fileNames(all);
    QCOMPARE(names.size(), 5);
    // scan's result must already be in ascending file-name order.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);

    const auto key = [](const QString &list, int s) {
        return Backups::fileName(list, at(s)).chopped(4);
    };
    // of keeps the entries whose list path equals the one given, newest first: seconds 30, 12, 5,
    // 1. b's backup stays apart even though both lists are named A.
    QCOMPARE(fileNames(Backups::of(all, a)), QStringList({key(a, 30), key(a, 12), key(a, 5), key(a, 1)}));
    QCOMPARE(fileNames(Backups::of(all, b)), QStringList({key(b, 40)}));
    QVERIFY(Backups::of(all, "/m/A").isEmpty());
    QVERIFY(Backups::scan(home.file("nowhere")).isEmpty());
}

void TestBackups::createKeepsNewest_data()
{
    // kept is how many of the four backups made below remain. The tilde row's names read back as
    // another path, yet pruning must still leave three.
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<bool>("prune");
    QTest::addColumn<int>("kept");
    QTest::newRow("pruned") << "movies.xls" << true << 3;
    QTest::newRow("not pruned") << "movies.xls" << false << 4;
    QTest::newRow("tilde in the name, pruned") << "my~movies.xls" << true << 3;
}

void TestBackups::createKeepsNewest()
{
    QFETCH(QString, listPath);
    QFETCH(bool, prune);
    QFETCH(int, kept);
    TestHome home;
    const QString list = home.file(listPath);
    const QString other = home.file("other.xls");
    QVERIFY(writeAll(other, "other"));
    ScriptedPrompter prompter;
    // An older backup of another list must survive the pruning.
    QVERIFY(Backups::create(home.path(), other, prompter, true, at(-100)));

    // Each round writes new content, backs it up a minute after the last and checks the copy byte
    // for byte. Prepending keeps made newest first.
    QStringList made;
    for (int i = 0; i < 4; ++i) {
        const QByteArray content = binaryContent(char(i));
        QVERIFY(writeAll(list, content));
        QVERIFY(Backups::create(home.path(), list, prompter, prune, at(i * 60)));
        made.prepend(Backups::fileName(list, at(i * 60)));
        QCOMPARE(readAll(Backups::folder(home.path()) + '/' + made.first()), content);
    }
    QVERIFY(prompter.asked().isEmpty());

    // The folder's names, sorted descending once the other list's backup is removed, run newest
    // first and must equal the first kept names.
    const QStringList expected = made.mid(0, kept);
    QStringList onDisk = QDir(Backups::folder(home.path())).entryList(QDir::Files | QDir::Hidden);
    onDisk.removeOne(Backups::fileName(other, at(-100)));
    std::sort(onDisk.begin(), onDisk.end(), std::greater<>());
    QCOMPARE(onDisk, expected);
}

void TestBackups::createOverwritesSameName()
{
    // Both backups get the same name from at(0). Reading back exactly "shorter" proves the 7-byte
    // copy replaced the 150,005-byte one and left no tail.
    TestHome home;
    const QString list = home.file("l.xls");
    ScriptedPrompter prompter;
    QVERIFY(writeAll(list, binaryContent(1)));
    QVERIFY(Backups::create(home.path(), list, prompter, true, at(0)));
    QVERIFY(writeAll(list, "shorter"));
    QVERIFY(Backups::create(home.path(), list, prompter, true, at(0)));
    const QStringList files = QDir(Backups::folder(home.path())).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, QStringList{Backups::fileName(list, at(0))});
    QCOMPARE(readAll(Backups::folder(home.path()) + '/' + files.first()), QByteArray("shorter"));
    QVERIFY(prompter.asked().isEmpty());
}

void TestBackups::folderFailure_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("No gives up") << false;
    QTest::newRow("Yes after the cause is gone") << true;
}

void TestBackups::folderFailure()
{
    QFETCH(bool, retry);
    TestHome home;
    const QString list = home.file("l.xls");
    QVERIFY(writeAll(list, "list"));
    // A file where the backups folder should be.
    const QString blocker = Backups::folder(home.path());
    QVERIFY(writeAll(blocker, "x"));

    // With Yes, beforeAnswer deletes the blocking file before answering, so the retry can make the
    // folder and copy; with No, create returns false.
    FixingPrompter prompter;
    if (retry) {
        prompter.beforeAnswer = [&] { QFile::remove(blocker); };
        prompter.answerYes();
    } else {
        prompter.answerNo();
    }
    QCOMPARE(Backups::create(home.path(), list, prompter, true, at(0)), retry);
    // Exactly one question in both cases: a retry that succeeds asks nothing more.
    QCOMPARE(prompter.texts(), QStringList{FolderQuestion});
    QCOMPARE(prompter.captions(), QStringList{"Create a folder"});
    QCOMPARE(prompter.asked().first().icon, Prompter::Icon::Error);
    QCOMPARE(readAll(blocker + '/' + Backups::fileName(list, at(0))),
             retry ? QByteArray("list") : QByteArray("<unreadable>"));
}

void TestBackups::copyFailure_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("retry");
    QTest::newRow("name taken by a folder, No") << "folder" << false;
    QTest::newRow("name taken by a folder, Yes takes a new time") << "folder" << true;
    QTest::newRow("list file missing, No") << "missing" << false;
    QTest::newRow("disk full, No") << "full" << false;
}

void TestBackups::copyFailure()
{
    QFETCH(QString, cause);
    QFETCH(bool, retry);
    // Each cause makes the copy itself fail after the folder exists: a folder already holding the
    // name, a list never written, or a size limit below its 150,005 bytes.
    TestHome home;
    const QString list = home.file("l.xls");
    const QString dir = Backups::folder(home.path());
    QVERIFY(QDir().mkpath(dir));
    if (cause == "full")
        QVERIFY(writeAll(list, binaryContent(0)));
    if (cause == "folder") {
        QVERIFY(writeAll(list, "list"));
        // This is the name from the clock's first reading, at(0); the file inside keeps that
        // folder from being empty.
        const QString taken = dir + '/' + Backups::fileName(list, at(0));
        QVERIFY(QDir().mkpath(taken));
        QVERIFY(writeAll(taken + "/inside", "x"));
    }

    ScriptedPrompter prompter;
    // Only the taken-name case answers Yes: the retry reads the ticking clock again and gets
    // at(1), a free name.
    if (retry)
        prompter.answerYes();
    else
        prompter.answerNo();
    {
        // Room for half of the list file only.
        std::optional<FileSizeLimit> limit;
        // The limit exists only for the "full" case and only inside this block, so the checks
        // below run without it.
        if (cause == "full")
            limit.emplace(75000);
        QCOMPARE(Backups::create(home.path(), list, prompter, true, ticking(0)), retry);
    }
    QCOMPARE(prompter.texts(), QStringList{CopyQuestion});
    QCOMPARE(prompter.captions(), QStringList{"Create a backup"});
    QCOMPARE(prompter.asked().first().icon, Prompter::Icon::Error);
    // QDir::Files leaves out the folder that holds the name; after No the list must be empty, so
    // no partial copy may remain.
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, retry ? QStringList{Backups::fileName(list, at(1))} : QStringList());
}

RK_TEST_CLASS(TestBackups);
#include "tst_backups.moc"
