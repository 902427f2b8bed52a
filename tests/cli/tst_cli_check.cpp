// reelkeeper-cli check: the file check of an opened list on the command line, against a real
// folder tree, a file on a drive that is not mounted and the list's ignored-nonexistent side file.

#include "common/testenv.h"
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "model/listfile.h"
#include "model/movietable.h"
#include "model/settings.h"
#include "model/sidefiles.h"
#include "refusal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTest>

namespace {

// A file path on a drive folder that does not exist; with the drive setting on in check() it is
// reported as "not connected" instead of missing.
const QString Unmounted = QStringLiteral("/media/reelkeeper-nobody/NO-DISK/dune.avi");

// Alien: a file that grew and a missing one; Brazil: two missing files; Dune: a file on a drive
// that is not mounted; Heat: a missing file the user chose to leave.
QStringList cells(const QString &root)
{
    // One files cell per movie in writeList's title order; a.avi is recorded with size 5 but made
    // with 10 bytes, and ignored.avi is never created.
    return {root + "/a.avi (5)|" + root + "/gone1.avi (6)|",
            root + "/gone2.avi (7)|" + root + "/gone3.avi (8)|", Unmounted + " (9)|",
            root + "/ignored.avi (4)|"};
}

// Writes a four-row list whose id cell is the row number returned by appendMovie and whose files
// cells come from files, matched by index.
void writeList(const QString &path, const QStringList &files)
{
    MovieTable t;
    t.setHeaders(false, {});
    const QStringList titles{"Alien", "Brazil", "Dune", "Heat"};
    for (int i = 0; i < titles.size(); ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, titles.at(i));
        t.setCell(ColImdbId, r, QString::number(r));
        t.setCell(ColSeries, r, QStringLiteral("0"));
        t.setCell(ColFiles, r, files.at(i));
    }
    QVERIFY(ListFile::write(path, t));
}

QStringList savedCells(const QString &path)
{
    QStringList out;
    // Row 0 is the header, so the loop below starts at 1 and gives "Title=files" for each movie in
    // file order.
    const auto rows = ListFile::read(path, nullptr);
    if (!rows)
        return {QStringLiteral("unreadable")};
    for (size_t r = 1; r < rows->size(); ++r)
        out << (*rows)[r][ColTitle] + u'=' + (*rows)[r][ColFiles];
    return out;
}

QByteArray digest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                       : QByteArray();
}

} // namespace

class TestCliCheck : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void refusals_data();
    void refusals();
};

void TestCliCheck::check_data()
{
    QTest::addColumn<QStringList>("options");
    // Expected stdout lines, in order; every '@' is replaced by the tree's root before comparing.
    QTest::addColumn<QStringList>("lines");  // "@" = the tree's root
    QTest::addColumn<QStringList>("saved");  // title=files cell after the command; empty: unchanged

    // The grown file comes first, with its recorded size and its size on disk.
    const QStringList found{"resized\t@/a.avi\t5\t10"};
    // Without options only reports are printed; ignored.avi, listed in the side file, gets no line
    // at all.
    QTest::newRow("report only")
        << QStringList{} << found + QStringList{"missing\t@/gone1.avi\tAlien", "missing\t@/gone2.avi\tBrazil",
                                                "missing\t@/gone3.avi\tBrazil", "not connected\t" + Unmounted}
        << QStringList{};
    // --save writes the new size 10 but keeps every missing file in its cell.
    QTest::newRow("report only, --save keeps the new size")
        << QStringList{"--save"}
        << found + QStringList{"missing\t@/gone1.avi\tAlien", "missing\t@/gone2.avi\tBrazil",
                               "missing\t@/gone3.avi\tBrazil", "not connected\t" + Unmounted}
        << QStringList{"Alien=@/a.avi (10)|@/gone1.avi (6)|", "Brazil=@/gone2.avi (7)|@/gone3.avi (8)|",
                       "Dune=" + Unmounted + " (9)|", "Heat=@/ignored.avi (4)|"};
    // Files are reported as removed, yet without --save the list's bytes stay the same.
    QTest::newRow("remove missing, not saved")
        << QStringList{"--remove-missing"}
        << found + QStringList{"removed\t@/gone1.avi\tAlien", "removed\t@/gone2.avi\tBrazil",
                               "removed\t@/gone3.avi\tBrazil", "not connected\t" + Unmounted}
        << QStringList{};
    // Brazil loses both files but keeps its row with an empty files cell.
    QTest::newRow("remove missing, saved")
        << QStringList{"--remove-missing", "--save"}
        << found + QStringList{"removed\t@/gone1.avi\tAlien", "removed\t@/gone2.avi\tBrazil",
                               "removed\t@/gone3.avi\tBrazil", "not connected\t" + Unmounted}
        << QStringList{"Alien=@/a.avi (10)|", "Brazil=", "Dune=" + Unmounted + " (9)|",
                       "Heat=@/ignored.avi (4)|"};
    // With --remove-movies the removal of Brazil's last file removes the row too, while Alien
    // keeps a.avi and stays; options are accepted in either order.
    QTest::newRow("remove movies, saved")
        << QStringList{"--save", "--remove-movies"}
        << found + QStringList{"removed\t@/gone1.avi\tAlien", "removed\t@/gone2.avi\tBrazil",
                               "movie removed\t@/gone3.avi\tBrazil", "not connected\t" + Unmounted}
        << QStringList{"Alien=@/a.avi (10)|", "Dune=" + Unmounted + " (9)|", "Heat=@/ignored.avi (4)|"};
}

void TestCliCheck::check()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, saved);

    TestHome home;
    TreeBuilder tree;
    // The only file that exists on disk, 10 bytes, against 5 in the list.
    tree.file(QStringLiteral("a.avi"), 10);
    const QString root = tree.root();
    Settings settings;
    // Saved to the test home's Reelkeeper.ini before the run; the expected "not connected" line
    // for Dune depends on it.
    settings.ifDoesntExistDriveCondition = true;
    QVERIFY(SettingsFile::save(home.file(QStringLiteral("Reelkeeper.ini")), settings));
    const QString list = home.file(QStringLiteral("movies.xls"));
    writeList(list, cells(root));
    // The side file's path comes from the home folder and a key of the list; its folder is made
    // before the entry is written.
    const QString ignored = SideFiles::path(home.path(), SideFiles::key(list), SideFiles::IgnoredNonexistent);
    QVERIFY(QDir().mkpath(QFileInfo(ignored).path()));
    QVERIFY(SideFiles::writeLines(ignored, {root + "/ignored.avi"}));
    // Taken after the list and side file are set up, so any write by the command changes it.
    const QByteArray before = digest(list);

    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), QStringList{"check", list} + options, &out, &err), 0);
    // Both reporting and removing must write nothing to stderr.
    QCOMPARE(QString::fromUtf8(err), QString());
    QStringList expected;
    for (const QString &l : lines)
        expected << QString(l).replace(u'@', root);
    QCOMPARE(QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts), expected);

    // An empty saved column means the list must be byte-for-byte as written.
    if (saved.isEmpty()) {
        QCOMPARE(digest(list), before);
    } else {
        QStringList cellsAfter;
        for (const QString &s : saved)
            cellsAfter << QString(s).replace(u'@', root);
        QCOMPARE(savedCells(list), cellsAfter);
        // The side file goes with the list and keeps the user's entry.
        QCOMPARE(SideFiles::readLines(ignored).value_or(QStringList{"unreadable"}),
                 QStringList{root + "/ignored.avi"});
    }
}

void TestCliCheck::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("usage");
    QTest::newRow("no list") << QStringList{"check"} << "check takes one list file ending in .xls" << true;
    QTest::newRow("two lists") << QStringList{"check", "a.xls", "b.xls"}
                               << "check takes one list file ending in .xls" << true;
    QTest::newRow("both policies") << QStringList{"check", "a.xls", "--remove-missing", "--remove-movies"}
                                   << "--remove-missing and --remove-movies exclude each other" << true;
    QTest::newRow("unknown option") << QStringList{"check", "a.xls", "--ask"} << "check does not know --ask"
                                    << true;
    QTest::newRow("missing list") << QStringList{"check", "/nonexistent/movies.xls"}
                                  << "/nonexistent/movies.xls: no such list file" << false;
}

// Each args row includes the command word itself, so refusalMismatch runs it as given.
void TestCliCheck::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    // A fresh home so settings or side files of an earlier run cannot change the refusal.
    TestHome home;
    const QString why = cli::refusalMismatch(args, reason, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliCheck);
#include "tst_cli_check.moc"
