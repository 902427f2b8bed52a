/*
 * Checks the scan command, which prints one tab-separated line for each movie found in the given
 * folders, or a "skipped" line for files already in a list or ignored. Tree makes a temporary
 * folder of files with chosen sizes, lines builds the expected output with the tree's root put in,
 * and writeList makes a one-movie list for the skip cases. Each test builds its tree, runs the
 * program and compares its standard output byte for byte. errors runs the refusal cases through
 * refusalMismatch.
 */
#include "common/testenv.h"
#include "common/testmain.h"
#include "refusal.h"
#include "model/listfile.h"
#include "model/sidefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Tree
{
public:
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    // Parent folders are made first, and resize gives the file exactly size bytes with no content
    // written. The path is returned even when the file could not be opened.
    QString file(const QString &relative, qint64 size)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.resize(size);
        return p;
    }

private:
    // QTemporaryDir removes the folder and all it holds when the Tree is destroyed.
    QTemporaryDir m_dir;
};

// The expected output: lines joined by "\n", "{R}" standing for the tree's root.
QByteArray lines(const QStringList &l, const QString &root)
{
    QString text;
    // The line is taken by value so replace leaves l alone, and every line, the last too, gets its
    // "\n".
    for (QString line : l)
        text += line.replace(QLatin1String("{R}"), root) + u'\n';
    return text.toUtf8();
}

// A list file with one movie titled title whose files cell is files.
QString writeList(const QString &path, const QString &title, const QString &files)
{
    // Two rows: the default header row and the one movie. An empty string is returned when the
    // write fails, which callers check.
    std::vector<MovieRow> rows(2);
    const QStringList header = MovieTable::defaultHeaders(true, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    rows[1][ColTitle] = title;
    rows[1][ColFiles] = files;
    rows[1][ColImdbId] = QStringLiteral("0078748");
    return ListFile::writeRows(path, rows) ? path : QString();
}

} // namespace

class TestCliScan : public QObject
{
    Q_OBJECT
private slots:
    void printsFoundRows();
    void listAndIgnoreList();
    void filterAndExtensions();
    void errors_data();
    void errors();
};

void TestCliScan::printsFoundRows()
{
    Tree t;
    t.file("Movies/Alien.avi", 5);
    // Names holding a tab, a newline and a backslash are printed as \t, \n and \\, so each row
    // stays one line with a single tab before the path.
    t.file("Movies/tab\there.mkv", 6);
    t.file("Movies/new\nline.avi", 7);
    t.file("Movies/back\\slash.avi", 8);
    // notes.txt gets no line, as it is not a video.
    t.file("Movies/notes.txt", 9);
    // The DVD's two IFO files become one item at VIDEO_TS.IFO sized 10 + 11 = 21; the Blu-ray's
    // streams become one item at its BDMV folder sized 12 + 13 = 25.
    t.file("DVD/Film/VIDEO_TS/VIDEO_TS.IFO", 10);
    t.file("DVD/Film/VIDEO_TS/VTS_01_0.IFO", 11);
    t.file("BR/Disc/BDMV/STREAM/00000.m2ts", 12);
    t.file("BR/Disc/BDMV/STREAM/00001.m2ts", 13);
    const QString dropped = t.file("Loose/Heat.mkv", 14);

    TestHome home;
    QByteArray out, err;
    // A folder given with a trailing slash and a single file given as an argument are both
    // accepted, and the file yields its own row.
    QCOMPARE(runProgram(cliPath(), {"scan", t.path("Movies"), t.path("DVD"), t.path("BR") + "/",
                                    dropped},
                        &out, &err),
             0);
    QCOMPARE(err, QByteArray());
    QCOMPARE(out, lines({"Alien\t{R}/Movies/Alien.avi (5)",
                         "back\\\\slash\t{R}/Movies/back\\\\slash.avi (8)",
                         "new\\nline\t{R}/Movies/new\\nline.avi (7)",
                         "tab\\there\t{R}/Movies/tab\\there.mkv (6)",
                         "Film\t{R}/DVD/Film/VIDEO_TS/VIDEO_TS.IFO (21)",
                         "Disc\t{R}/BR/Disc/BDMV (25)",
                         "Heat\t{R}/Loose/Heat.mkv (14)"},
                        t.root()));

    // Relative folders become absolute items.
    QProcess p;
    // With the tree as working directory, "DVD/Film/../Film" resolves there and comes out as the
    // absolute, cleaned path.
    p.setWorkingDirectory(t.root());
    p.start(cliPath(), {"scan", "DVD/Film/../Film"});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardOutput(), lines({"Film\t{R}/DVD/Film/VIDEO_TS/VIDEO_TS.IFO (21)"}, t.root()));
}

void TestCliScan::listAndIgnoreList()
{
    Tree t;
    const QString alien = t.file("A/Alien.avi", 5);
    const QString ignored = t.file("A/Ignored.mkv", 6);
    t.file("B/x.avi", 1);
    TestHome home;
    // The list holds Alien.avi's path with its size 5 beside an item elsewhere, so the scan finds
    // that file present under the movie's title.
    const QString list = writeList(home.file("my list.xls"), "Alien (1979)",
                                   "/elsewhere/a.avi (1)|" + alien + " (5)|");
    QVERIFY(!list.isEmpty());
    // The ignore list is the side file kept in the home folder under the list's key; its folder is
    // made before writing. It names one file and the whole B folder.
    const QString sideFile = SideFiles::path(home.path(), SideFiles::key(list), SideFiles::Ignored);
    QDir().mkpath(QFileInfo(sideFile).path());
    QVERIFY(SideFiles::writeLines(sideFile, {ignored, t.path("B")}));

    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {"scan", t.path("A"), "--list", list}, &out, &err), 0);
    QCOMPARE(err, QByteArray());
    // A skipped line gives the file name, then the list title or "ignored", then the path.
    QCOMPARE(out, lines({"skipped\tAlien.avi\tAlien (1979)\t{R}/A/Alien.avi",
                         "skipped\tIgnored.mkv\tignored\t{R}/A/Ignored.mkv"},
                        t.root()));

    // Without the list nothing is present or ignored.
    QCOMPARE(runProgram(cliPath(), {"scan", t.path("A")}, &out, &err), 0);
    QCOMPARE(out, lines({"Alien\t{R}/A/Alien.avi (5)", "Ignored\t{R}/A/Ignored.mkv (6)"}, t.root()));

    // A folder that is itself ignored: its files count as ignored, and the pass that follows
    // without the folder check finds them, as the add window does.
    QCOMPARE(runProgram(cliPath(), {"scan", t.path("B"), "--list", list}, &out, &err), 0);
    QCOMPARE(out, lines({"x\t{R}/B/x.avi (1)"}, t.root()));
}

void TestCliScan::filterAndExtensions()
{
    Tree t;
    t.file("Alien.avi", 1);
    t.file("ALIENS.mkv", 2);
    t.file("Alien 3.mp4", 3);
    t.file("Heat.avi", 4);
    QByteArray out;
    // --filter "alien" matches regardless of case; Alien 3.mp4 is left out because --ext, also
    // read regardless of case, allows only avi and mkv, and Heat.avi fails the filter.
    QCOMPARE(runProgram(cliPath(), {"scan", t.root(), "--filter", "alien", "--ext", "AVI,mkv"}, &out), 0);
    QCOMPARE(out, lines({"Alien\t{R}/Alien.avi (1)", "ALIENS\t{R}/ALIENS.mkv (2)"}, t.root()));
}

void TestCliScan::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");  // a final "*" stands for any reason
    QTest::addColumn<bool>("usage");
    // A file that exists but is not a list, so the text after the path is left open with "*".
    const QString notAList = QString(RK_FIXTURES_DIR) + "/../CMakeLists.txt";
    QTest::newRow("no folder") << QStringList{"scan"} << "scan takes at least one folder" << true;
    QTest::newRow("missing folder") << QStringList{"scan", "/nonexistent/folder"}
                                    << "/nonexistent/folder: Folder does not exist." << false;
    // One missing folder among several refuses the whole scan.
    QTest::newRow("one of two missing") << QStringList{"scan", "/", "/nonexistent/b"}
                                        << "/nonexistent/b: Folder does not exist." << false;
    QTest::newRow("option without value") << QStringList{"scan", "/", "--filter"}
                                          << "--filter needs a value" << true;
    QTest::newRow("unknown option") << QStringList{"scan", "/", "--recursive"}
                                    << "scan does not know --recursive" << true;
    QTest::newRow("list that is not a list") << QStringList{"scan", "/", "--list", notAList}
                                             << notAList + ": *" << false;
}

void TestCliScan::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    TestHome home;
    const QString why =
        cli::refusalMismatch(args, reason, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliScan);
#include "tst_cli_scan.moc"
