/*
 * Runs the command-line program's add command against a local site server and a throwaway home
 * folder, then checks what it prints, the rows that dump reads back and the pictures it saves. The
 * server is started once for the class and reset before every test. Each test also gets a fresh
 * TestHome that is dropped again in cleanup, so no list or picture leaks into the next test. add()
 * puts "add" in front of the arguments, and dump() runs "dump" and splits its output into
 * tab-separated cells. Refusals are checked through cli::refusalMismatch and must never leave a
 * list file behind.
 */
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "refusal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Makes a file of the given size under dir, creating any missing parent folders first, and returns
// its full path whether or not the file could be opened.
QString make(const QTemporaryDir &dir, const QString &relative, qint64 size = 1000)
{
    const QString path = dir.filePath(relative);
    // Needed for nested names such as "Nosferatu/VIDEO_TS/VIDEO_TS.IFO"; a folder that already
    // exists is no error, so several files can share one folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.resize(size);
    return path;
}

// The dump's rows (header first) as cell lists.
QList<QStringList> dump(const QString &list)
{
    QByteArray out;
    QList<QStringList> rows;
    // A failing dump gives no rows at all, so the caller's row count check fails instead of the
    // test indexing into missing rows.
    if (runProgram(cliPath(), {QStringLiteral("dump"), list}, &out) != 0)
        return rows;
    // SkipEmptyParts drops the empty piece after the final newline, so rows holds exactly the
    // header and one entry per movie.
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        rows << line.split(u'\t');
    return rows;
}

// Builds the expected stdout of one run: every line ends with a newline, e.g. {"a", "b"} gives
// "a\nb\n", and an empty list gives no bytes rather than a lone newline.
QByteArray lines(const QStringList &l)
{
    return l.isEmpty() ? QByteArray() : (l.join(u'\n') + u'\n').toUtf8();
}

} // namespace

class TestCliAdd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void addThenDump();
    void options_data();
    void options();
    void usageErrors_data();
    void usageErrors();

private:
    int add(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
    {
        return runProgram(cliPath(), QStringList{QStringLiteral("add")} + args, out, err);
    }

    // Started in initTestCase and stopped in cleanupTestCase; its request log is cleared by
    // reset() before each test.
    LocalSite m_site;
    // Held by pointer so init can make a new home for every test and cleanup can destroy it before
    // the next one.
    std::unique_ptr<TestHome> m_home;
};

void TestCliAdd::initTestCase()
{
    // A failure here stops the whole class, since every test needs the server.
    QVERIFY2(m_site.start(), "the local site server did not start");
}

void TestCliAdd::cleanupTestCase()
{
    m_site.stop();
}

void TestCliAdd::init()
{
    // Clears what the server recorded, so request checks later only see the current test.
    QVERIFY(m_site->reset());
    m_home = std::make_unique<TestHome>();
}

void TestCliAdd::cleanup()
{
    m_home.reset();
}

// A new list from a folder, a file of a movie it holds added later, then the same folder again.
void TestCliAdd::addThenDump()
{
    QTemporaryDir movies;
    // Two parts of one movie, a DVD folder layout and a name that matches nothing; the last one
    // gets no output line yet the run still exits 0.
    const QString cd1 = make(movies, QStringLiteral("Metropolis CD1.avi"), 2000);
    const QString cd2 = make(movies, QStringLiteral("Metropolis CD2.avi"), 1000);
    const QString dvd = make(movies, QStringLiteral("Nosferatu/VIDEO_TS/VIDEO_TS.IFO"), 500);
    make(movies, QStringLiteral("Nothing of the kind.mkv"));
    const QString list = m_home->file(QStringLiteral("films.xls"));

    QByteArray out, err;
    QCOMPARE(add({list, movies.path()}, &out, &err), 0);
    // Results are printed in this order, each with the id that also ends up in column 19 of the
    // movie's row.
    QCOMPARE(out, lines({"added\t9000001\tMetropolis", "added\t9000002\tNosferatu"}));

    QList<QStringList> rows = dump(list);
    // Header plus one row per movie: both parts of the first movie share a single row.
    QCOMPARE(rows.size(), 3);
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QStringList &metropolis = rows.at(1);
    QCOMPARE(metropolis.value(0), QStringLiteral("Metropolis"));
    QCOMPARE(metropolis.value(3), QStringLiteral("Fritz Lang"));
    QCOMPARE(metropolis.value(5), QStringLiteral("1927"));
    QCOMPARE(metropolis.value(9), QStringLiteral("0"));
    QCOMPARE(metropolis.value(10), today);
    // Each file is stored as "path (size)|", so this cell holds both parts with the sizes made
    // above.
    QCOMPARE(metropolis.value(18), cd1 + QStringLiteral(" (2000)|") + cd2 + QStringLiteral(" (1000)|"));
    QCOMPARE(metropolis.value(19), QStringLiteral("9000001"));
    QCOMPARE(rows.at(2).value(0), QStringLiteral("Nosferatu"));
    QCOMPARE(rows.at(2).value(18), dvd + QStringLiteral(" (500)|"));
    // Adding a movie saves its picture under pictures/<id>.jpg and actor pictures under
    // pictures/actors.
    QVERIFY(QFile::exists(m_home->file(QStringLiteral("pictures/9000001.jpg"))));
    QVERIFY(QFile::exists(m_home->file(QStringLiteral("pictures/actors/9200004.jpg"))));

    // Another part of a movie in the list: its file joins it, nothing is downloaded.
    QTemporaryDir more;
    const QString cd3 = make(more, QStringLiteral("Metropolis CD3.avi"), 1500);
    // Resetting drops the requests of the first add, so the loop below only looks at what the
    // second add asked for.
    QVERIFY(m_site->reset());
    QCOMPARE(add({list, cd3}, &out, &err), 0);
    QCOMPARE(out, lines({"merged\t9000001\tMetropolis\t1"}));
    // No /title/ page is requested: the file is merged into a movie the list already has.
    for (const SiteServer::Request &r : m_site->requests())
        QVERIFY2(!r.path.startsWith(QLatin1String("/title/")), qPrintable(r.path));
    rows = dump(list);
    QCOMPARE(rows.size(), 3);
    // The new file sits between CD1 and CD2 in the expected cell rather than at its end.
    QCOMPARE(rows.at(1).value(18), cd1 + QStringLiteral(" (2000)|") + cd3 + QStringLiteral(" (1500)|")
                                       + cd2 + QStringLiteral(" (1000)|"));

    // Everything is there already: nothing is added and the list stays as it was.
    const QByteArray before = [&] {
        QFile f(list);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Exit code 2 when no path gives anything new; each path is still reported as skipped, the DVD
    // under its folder name.
    QCOMPARE(add({list, cd1, dvd}, &out, &err), 2);
    QCOMPARE(out, lines({"skipped\tMetropolis CD1.avi\tMetropolis\t" + cd1,
                         "skipped\tNosferatu\tNosferatu\t" + dvd}));
    QVERIFY(err.contains("nothing could be added"));
    QFile after(list);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestCliAdd::options_data()
{
    // "files" is the number of entries expected in the single movie's files cell.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("files");

    // The upper-case value still picks the lower-case .mkv file, and only that one.
    QTest::newRow("extensions") << QStringList{"--ext", "MKV"}
                                << lines({"added\t9900082\tSample Movie 082"}) << 1;
    QTest::newRow("filter") << QStringList{"--filter", "081"}
                            << lines({"added\t9900081\tSample Movie 081"}) << 1;
    // With --series both files go to the first movie found: one is added, the other merged into
    // the same row.
    QTest::newRow("series: one row for every file")
        << QStringList{"--series"} << lines({"added\t9900081\tSample Movie 081",
                                             "merged\t9900081\tSample Movie 081\t1"})
        << 2;
}

void TestCliAdd::options()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, output);
    QFETCH(int, files);

    QTemporaryDir movies;
    make(movies, QStringLiteral("Sample Movie 081.avi"));
    make(movies, QStringLiteral("Sample Movie 082.mkv"));
    const QString list = m_home->file(QStringLiteral("options.xls"));
    QByteArray out, err;
    // Options go after the list and the folder here, so they are accepted after the paths.
    QCOMPARE(add(QStringList{list, movies.path()} + options, &out, &err), 0);
    QCOMPARE(out, output);
    const QList<QStringList> rows = dump(list);
    QCOMPARE(rows.size(), 2);
    // Every entry ends with '|', so counting '|' counts the files; e.g. --series gives 2.
    QCOMPARE(rows.at(1).value(18).count(u'|'), files);
}

void TestCliAdd::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");    // after "add"; films.xls is in the data folder
    QTest::addColumn<QString>("reason");      // @LIST@: the path of films.xls
    // Chooses whether the refusal is expected with usage text shown or not.
    QTest::addColumn<bool>("usage");
    QTest::newRow("nothing") << QStringList() << "add takes a list file ending in .xls" << true;
    QTest::newRow("not a list file") << QStringList{"films.txt", "."}
                                     << "add takes a list file ending in .xls" << true;
    QTest::newRow("no paths") << QStringList{"films.xls"} << "add takes files or folders to add" << true;
    QTest::newRow("unknown option") << QStringList{"films.xls", ".", "--fast"}
                                    << "add does not know --fast" << true;
    QTest::newRow("option without value") << QStringList{"films.xls", ".", "--filter"}
                                          << "--filter needs a value" << true;
    // Path problems are refused without usage text, unlike argument errors above.
    QTest::newRow("missing path") << QStringList{"films.xls", "/no/such/place"}
                                  << "/no/such/place: no such file or folder" << false;
    // @FILE@ becomes a real file whose name matches no movie.
    QTest::newRow("nothing found for the files")
        << QStringList{"films.xls", "@FILE@"}
        << "@LIST@: nothing could be added: no movie was found for the files" << false;
}

void TestCliAdd::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    QTemporaryDir dir;
    const QString unknown = make(dir, QStringLiteral("Nothing of the kind.avi"));
    const QString list = m_home->file(QStringLiteral("films.xls"));
    // Placeholders are filled at run time because the temporary and home paths are only known
    // here; only the bare name "films.xls" is swapped, so "films.txt" stays relative.
    for (QString &a : args) {
        a.replace(QStringLiteral("@FILE@"), unknown);
        if (a == QLatin1String("films.xls"))
            a = list;
    }
    reason.replace(QStringLiteral("@LIST@"), list);
    // Returns an empty string when the run refused as expected, otherwise a description that
    // QVERIFY2 prints.
    const QString why = cli::refusalMismatch(QStringList{QStringLiteral("add")} + args, reason,
                                             usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // No refusal may create the list file, not even a late one after the paths were checked.
    QVERIFY(!QFile::exists(list));
}

RK_TEST_CLASS(TestCliAdd);
#include "tst_cli_add.moc"
