/*
 * Drives the rename command of the command-line program on lists built on the spot, and checks
 * both what it prints and what it leaves on disk and in the list. writeMovies builds a list whose
 * items point at files of a temporary tree with their true sizes. savedItems reads the list back
 * after a run, turns each item into a path relative to the root and collects any item that no
 * longer matches the disk. dryRunThenRename runs one list three times in order: a dry run, the
 * real rename, and a repeat that must find nothing left to do.
 */
#include "common/mediasamples.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "model/fileitem.h"
#include "model/listfile.h"
#include "model/movietable.h"
#include "refusal.h"

#include <QTest>

namespace {

// A list of movies, each "title|relative path|relative path...", with the files' real sizes.
bool writeMovies(const QString &listPath, const QString &root, const QStringList &movies)
{
    MovieTable t;
    t.setHeaders(false, {});
    int id = 1;
    for (const QString &m : movies) {
        const QStringList parts = m.split(u'|');
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, parts.at(0));
        t.setCell(ColOriginalTitle, r, parts.at(0));
        // Ids count up from 1, so each movie of the list gets its own id.
        t.setCell(ColImdbId, r, QString::number(id++));
        t.setCell(ColSeries, r, QStringLiteral("0"));
        QStringList items;
        for (int i = 1; i < parts.size(); ++i) {
            // Each part after the title is joined to root with "/", so "A/alien.cd1.avi" under
            // root R becomes R/A/alien.cd1.avi. A path that is not a regular file, such as a
            // folder or a missing name, is written with size 0.
            const QString p = root + u'/' + parts.at(i);
            items << FileItem::format(p, QFileInfo(p).isFile() ? QFileInfo(p).size() : 0);
        }
        t.setCell(ColFiles, r, FileItem::cellOf(items));
    }
    // Returns false when the list cannot be written, which every caller checks with QVERIFY.
    return ListFile::write(listPath, t);
}

// The items of every movie of the saved list, relative to root; a problem when an item is
// missing on the disk or its size differs from the file's.
QStringList savedItems(const QString &listPath, const QString &root, QString *problem)
{
    QStringList out;
    QString error;
    const auto rows = ListFile::read(listPath, &error);
    // A list that cannot be read leaves the read error as the problem and yields no items.
    if (!rows) {
        *problem = error;
        return out;
    }
    // Row 0 is the header row, so movies start at row 1.
    for (size_t r = 1; r < rows->size(); ++r)
        for (const QString &item : FileItem::itemsOf((*rows)[r][ColFiles])) {
            const FileItem f = FileItem::parse(item);
            const QFileInfo info(f.path);
            // Problems are appended rather than returned at once, so one call reports every
            // mismatch, and the item is still listed so the compared paths show where it went.
            if (!info.exists())
                *problem += QStringLiteral("missing: ") + f.path + u' ';
            else if (info.isFile() && info.size() != f.sizeBytes)
                *problem += QStringLiteral("size: ") + item + u' ';
            // mid(root.size() + 1) drops the root and its slash, so R/Other/Heat.mkv becomes
            // Other/Heat.mkv.
            out << f.path.mid(root.size() + 1);
        }
    return out;
}

} // namespace

class TestCliRename : public QObject
{
    Q_OBJECT
private slots:
    void dryRunThenRename();
    void realVideos();
    void refusals_data();
    void refusals();
};

void TestCliRename::dryRunThenRename()
{
    TestHome home;
    TreeBuilder tree;
    for (const char *f : {"A/alien.cd1.avi", "A/alien.cd2.avi", "A/alien.cd1.srt", "D/Old/VIDEO_TS/VIDEO_TS.IFO",
                          "Shared/heat.mkv", "Shared/other.mkv"})
        tree.text(QString::fromUtf8(f), QByteArray(f));
    const QString list = home.file(QStringLiteral("movies.xls"));
    // In title order: the list opens sorted by title, as in the program, and is renamed so.
    QVERIFY(writeMovies(list, tree.root(),
                        {"Alien: Resurrection|A/alien.cd1.avi|A/alien.cd2.avi",
                         "Dvd/Movie|D/Old/VIDEO_TS/VIDEO_TS.IFO", "Heat|Shared/heat.mkv", "No files",
                         "Other|Shared/other.mkv"}));
    const QString alien = QStringLiteral("Alien - Resurrection/");
    // One "OLD → NEW" line for each renamed path, a folder before the files inside it. The
    // subtitle alien.cd1.srt is renamed with its video though no item names it, and "No files" has
    // no items and so no line.
    const QStringList lines{
        tree.path("A") + " → " + tree.path("Alien - Resurrection"),
        tree.path(alien + "alien.cd1.avi") + " → " + tree.path(alien + "Alien - Resurrection1.avi"),
        tree.path(alien + "alien.cd1.srt") + " → " + tree.path(alien + "Alien - Resurrection1.srt"),
        tree.path(alien + "alien.cd2.avi") + " → " + tree.path(alien + "Alien - Resurrection2.avi"),
        tree.path("D/Old") + " → " + tree.path("D/Dvd-Movie"),
        tree.path("Shared") + " → " + tree.path("Heat"),
        tree.path("Heat/heat.mkv") + " → " + tree.path("Heat/Heat.mkv"),
        // The other movie of the folder follows it, and then renames it after itself.
        tree.path("Heat") + " → " + tree.path("Other"),
        tree.path("Other/other.mkv") + " → " + tree.path("Other/Other.mkv"),
    };

    // The list's bytes are kept so that the dry run can be shown to leave the file exactly as it
    // was.
    QByteArray before;
    QFile f(list);
    QVERIFY(f.open(QIODevice::ReadOnly));
    before = f.readAll();
    f.close();
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {"rename", list, "--rename-folder", "--dry-run"}, &out, &err), 0);
    QCOMPARE(QString::fromUtf8(err), QString());
    // The output ends in a newline, which split turns into a final empty string.
    QCOMPARE(QString::fromUtf8(out).split(u'\n'), lines + QStringList{QString()});
    // The dry run prints the same lines as the real run but moves nothing.
    QVERIFY(QFileInfo::exists(tree.path("A/alien.cd1.avi")));
    QVERIFY(QFileInfo::exists(tree.path("Shared/heat.mkv")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    f.close();

    QCOMPARE(runProgram(cliPath(), {"rename", list, "--rename-folder"}, &out, &err), 0);
    QCOMPARE(QString::fromUtf8(err), QString());
    QCOMPARE(QString::fromUtf8(out).split(u'\n'), lines + QStringList{QString()});
    QString problem;
    // Heat's item ends under Other because the shared folder was first renamed to Heat and then to
    // Other. The subtitle appears nowhere here because the list never held it.
    QCOMPARE(savedItems(list, tree.root(), &problem),
             (QStringList{alien + "Alien - Resurrection1.avi", alien + "Alien - Resurrection2.avi",
                          "D/Dvd-Movie/VIDEO_TS/VIDEO_TS.IFO", "Other/Heat.mkv", "Other/Other.mkv"}));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Again: everything is named so already.
    QCOMPARE(runProgram(cliPath(), {"rename", list}, &out, &err), 0);
    // The repeat runs without --rename-folder, and since every name already matches, nothing is
    // printed.
    QCOMPARE(out, QByteArray());
}

void TestCliRename::realVideos()
{
    // The samples are made with ffmpeg, so without it the test fails with MediaSamples::Missing as
    // its message.
    QVERIFY2(MediaSamples::ffmpegAvailable(), MediaSamples::Missing);
    TestHome home;
    MediaSamples samples;
    QVERIFY2(samples.error().isEmpty(), qPrintable(samples.error()));
    const QString root = samples.folder();
    const QString list = home.file(QStringLiteral("videos.xls"));
    QVERIFY(writeMovies(list, root, {"Pelíšky|Pelíšky (1999)/Pelíšky.mp4", "Silent|silent.mkv",
                                     "Surround|surround.mkv"}));
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {"rename", list, "--data", "%HD %audio_format %languages (%leave)", "--leave",
                                    "1999"},
                        &out, &err),
             0);
    QCOMPARE(QString::fromUtf8(err), QString());
    QString problem;
    // The Silent sample keeps %audio_format and %languages literally in its expected name, while
    // the others get every field filled.
    QCOMPARE(savedItems(list, root, &problem),
             (QStringList{"Pelíšky (1999)/Pelíšky 720p AAC EN (1999).mp4", "Silent %audio_format %languages.mkv",
                          "Surround 1080p DTS CZ EN.mkv"}));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestCliRename::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("usage");
    // Rows with usage true expect the usage text after the reason; the missing-list row expects
    // the reason alone.
    QTest::newRow("no list") << QStringList{"rename"} << "rename takes one list file ending in .xls" << true;
    QTest::newRow("not a list") << QStringList{"rename", "movies.txt"} << "rename takes one list file ending in .xls"
                                << true;
    QTest::newRow("slash in the template")
        << QStringList{"rename", "movies.xls", "--data", "%year/%genre"}
        << "The filename cannot contain the following characters: \"*/:<>?\\|" << true;
    // A colon replacement that is itself a forbidden character is refused with the same message as
    // a template holding a slash.
    QTest::newRow("colon replaced by a colon")
        << QStringList{"rename", "movies.xls", "--colon", ":"}
        << "The filename cannot contain the following characters: \"*/:<>?\\|" << true;
    QTest::newRow("missing list") << QStringList{"rename", "/nonexistent/movies.xls"}
                                  << "/nonexistent/movies.xls: no such list file" << false;
}

void TestCliRename::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    TestHome home;
    const QString why = cli::refusalMismatch(args, reason, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliRename);
#include "tst_cli_rename.moc"
