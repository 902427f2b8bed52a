/*
 * Tests the relocation tool, which re-points a movie list's file items at the folders where those
 * files now live. Relocation::split cuts a stored path into an old location and a relative file,
 * and oldPath joins them back. rowsFor turns the marked movies, or all movies when none are
 * marked, into one row per file item, and visibleRows filters those rows by old location.
 * FolderIndex walks a folder tree once and finds the folder met last that holds a name.
 * RelocationSearch answers a list of files with one folder each, either at once or in a background
 * run that reports progress and can be stopped. Relocation::change then writes each row's new
 * location into the document and removes the rows it handled.
 */
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "intake/relocation.h"
#include "listfixture.h"

#include <QSignalSpy>
#include <QTest>

class TestRelocation : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void rowsOfMarkedOrAllMovies();
    void filterByOldLocation();
    void search_data();
    void search();
    void searchIsOneWalkInDiscoveryOrder();
    void change_data();
    void change();
    void changeClearsMarks();
    void itemGoneFromItsMovie();
    void workerFindsAndCanBeStopped();
};

void TestRelocation::split_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("file");
    QTest::newRow("ordinary file") << "/m/films/Alien.avi" << "/m/films" << "Alien.avi";
    // Disc folders keep the movie folder in the relative part, so the search can tell one disc
    // from another: in search_data, Film/BDMV matches new/ but not old/Other/BDMV.
    QTest::newRow("Blu-ray folder") << "/m/films/Film/BDMV" << "/m/films" << "Film/BDMV";
    QTest::newRow("DVD in VIDEO_TS") << "/m/films/Film/VIDEO_TS/VIDEO_TS.IFO" << "/m/films"
                                     << "Film/VIDEO_TS/VIDEO_TS.IFO";
    // The disc folder and file names are recognised ignoring case.
    QTest::newRow("DVD in lower case") << "/m/Film/video_ts/video_ts.ifo" << "/m" << "Film/video_ts/video_ts.ifo";
    QTest::newRow("DVD in its movie folder") << "/m/films/Film/VIDEO_TS.IFO" << "/m/films" << "Film/VIDEO_TS.IFO";
    // A file directly under / gets an empty location, and oldPath must still rebuild /a.avi from
    // it.
    QTest::newRow("file right under the root") << "/a.avi" << "" << "a.avi";
}

void TestRelocation::split()
{
    QFETCH(QString, path);
    QFETCH(QString, location);
    QFETCH(QString, file);
    const Relocation::Split s = Relocation::split(path);
    QCOMPARE(s.location, location);
    QCOMPARE(s.file, file);
    // Joining the two parts back must give the input, so split and oldPath stay inverse for every
    // row above, the empty-location row included.
    RelocationRow row;
    row.oldLocation = s.location;
    row.file = s.file;
    QCOMPARE(row.oldPath(), path);
}

void TestRelocation::rowsOfMarkedOrAllMovies()
{
    TreeBuilder tree;
    // TreeBuilder writes a real 4-byte file, so the first item's path exists on disk while the
    // /gone paths do not.
    const QString here = tree.file(QStringLiteral("a.avi"), 4);
    // Three movies: two items, one item, and an empty files cell that adds no row, hence 2 + 1 = 3
    // rows.
    TrackedList list({cellOf({item(here, 4), item("/gone/b.avi", 5)}), cellOf({item("/gone/c.avi", 6)}), QString()});
    QVector<RelocationRow> rows = Relocation::rowsFor(list.table());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).title, QStringLiteral("Movie 1"));
    // existed reflects whether the file was on disk when the rows were built.
    QVERIFY(rows.at(0).existed);
    QVERIFY(!rows.at(1).existed);
    // Movie rows count from 1: c.avi belongs to the second movie, the same row number that setCell
    // marks below.
    QCOMPARE(rows.at(2).movieRow, 2);

    // With any movie marked, rowsFor takes only marked movies, so just c.avi's row is left.
    list.movies.setCell(ColMarked, 2, QStringLiteral("1"));
    QCOMPARE(list.table().markedCount(), 1);
    rows = Relocation::rowsFor(list.table());
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).file, QStringLiteral("c.avi"));
    QCOMPARE(rows.at(0).oldLocation, QStringLiteral("/gone"));
}

void TestRelocation::filterByOldLocation()
{
    QVector<RelocationRow> rows(3);
    rows[0].oldLocation = QStringLiteral("/media/Old/films");
    rows[1].oldLocation = QStringLiteral("/home/new");
    rows[2].oldLocation = QStringLiteral("/media/old");
    // Matching is a case-insensitive substring test on oldLocation: OLD hits /media/Old/films and
    // /media/old but not /home/new, and the result is row indices in order.
    QCOMPARE(Relocation::visibleRows(rows, QStringLiteral("OLD")), (QVector<int>{0, 2}));
    // An empty filter shows every row, and a filter with no match gives an empty list.
    QCOMPARE(Relocation::visibleRows(rows, QString()), (QVector<int>{0, 1, 2}));
    QCOMPARE(Relocation::visibleRows(rows, QStringLiteral("nowhere")), QVector<int>{});
}

void TestRelocation::search_data()
{
    QTest::addColumn<QStringList>("tree");     // files to create
    QTest::addColumn<QString>("file");         // what is looked for
    QTest::addColumn<QString>("expected");     // relative to the root, "-" = not found, "." = root

    QTest::newRow("found in the root") << QStringList{"a.avi"} << "a.avi" << ".";
    QTest::newRow("found deep") << QStringList{"x/y/z/a.avi"} << "a.avi" << "x/y/z";
    QTest::newRow("not found") << QStringList{"x/b.avi"} << "a.avi" << "-";
    // When several folders hold the file, the one walked last wins, and a is walked before b.
    QTest::newRow("in two folders: the one walked last")
        << QStringList{"a/a.avi", "b/a.avi"} << "a.avi" << "b";
    // Siblings are ordered ignoring case, so the walk goes a, B, c, c/x, and c/x is met last.
    QTest::newRow("walk order ignores case") << QStringList{"B/a.avi", "a/a.avi", "c/x/a.avi"} << "a.avi" << "c/x";
    // A folder's whole subtree is walked before its next sibling: a/z/z comes before b, so b is
    // the answer.
    QTest::newRow("deeper in an earlier folder loses to a later folder")
        << QStringList{"a/z/z/a.avi", "b/a.avi"} << "a.avi" << "b";
    // A folder is visited before its subfolders, so a/sub overrides a.
    QTest::newRow("subfolder after its parent") << QStringList{"a/a.avi", "a/sub/a.avi"} << "a.avi" << "a/sub";
    // Folders whose names begin with a dot are skipped, so the copy under z/.hidden is never seen.
    QTest::newRow("hidden folders are not entered") << QStringList{"a/a.avi", "z/.hidden/a.avi"} << "a.avi" << "a";
    QTest::newRow("Blu-ray disc by its movie folder")
        << QStringList{"new/Film/BDMV/index.bdmv", "old/Other/BDMV/index.bdmv"} << "Film/BDMV" << "new";
    // y holds Film/VIDEO_TS.IFO without the VIDEO_TS folder, which is a different relative path,
    // so only x matches.
    QTest::newRow("DVD with its VIDEO_TS folder")
        << QStringList{"x/Film/VIDEO_TS/VIDEO_TS.IFO", "y/Film/VIDEO_TS.IFO"} << "Film/VIDEO_TS/VIDEO_TS.IFO" << "x";
    // MyFilm ends with Film but is not the component Film, so nothing is found.
    QTest::newRow("relative path must match whole components")
        << QStringList{"x/MyFilm/BDMV/index.bdmv"} << "Film/BDMV" << "-";
}

void TestRelocation::search()
{
    QFETCH(QStringList, tree);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    TreeBuilder t;
    for (const QString &f : tree)
        t.file(f);
    // searchNow answers synchronously with one entry per requested file, empty when the file is
    // not found.
    const QStringList found = RelocationSearch::searchNow(t.root(), {file});
    QCOMPARE(found.size(), 1);
    // Turns the row's shorthand into an absolute folder: - becomes the empty string and . the root
    // itself.
    const QString want = expected == QLatin1String("-") ? QString()
                         : expected == QLatin1String(".") ? t.root()
                                                          : t.path(expected);
    QCOMPARE(found.at(0), want);
    // With a trailing separator on the root the answer is the same.
    QCOMPARE(RelocationSearch::searchNow(t.root() + '/', {file}).at(0), want);
}

void TestRelocation::searchIsOneWalkInDiscoveryOrder()
{
    TreeBuilder t;
    t.file(QStringLiteral("b/a.avi"));
    t.file(QStringLiteral("a/c.avi"));
    t.file(QStringLiteral("a/a.avi"));
    // FolderIndex walks the tree once in its constructor, and the three folders counted are the
    // root, a and b.
    const FolderIndex index(t.root());
    QVERIFY(index.completed());
    QCOMPARE(index.folderCount(), 3);
    // a.avi is in both a and b; b is walked later and wins.
    QCOMPARE(index.find(QStringLiteral("a.avi")), t.path("b"));
    QCOMPARE(index.find(QStringLiteral("c.avi")), t.path("a"));
    // Folder names are indexed like files, so looking up a finds the root, which contains folder
    // a.
    QCOMPARE(index.find(QStringLiteral("a")), t.root());  // folders exist too

    // A stop flag that is already set makes the walk end early, and completed then reports false.
    std::atomic<bool> stop{true};
    const FolderIndex stopped(t.root(), {}, &stop);
    QVERIFY(!stopped.completed());
}

void TestRelocation::change_data()
{
    QTest::addColumn<bool>("onlyNonexistent");
    QTest::addColumn<bool>("dropUnfound");
    QTest::addColumn<QStringList>("expected");  // files cells of movies 1 and 2, "@" = root
    QTest::addColumn<int>("rowsLeft");

    // Movie 1: an existing file found in new/, a missing file found in new/. Movie 2: a missing
    // file found nowhere.
    QTest::newRow("just non-existent: the existing file stays")
        << true << false << QStringList{"@/old/here.avi (4)|@/new/gone.avi (5)|", "@/old/lost.avi (6)|"} << 1;
    // With onlyNonexistent off, here.avi moves to new as well, although its old copy still exists.
    QTest::newRow("unticked: existing files move too")
        << false << false << QStringList{"@/new/here.avi (4)|@/new/gone.avi (5)|", "@/old/lost.avi (6)|"} << 1;
    // dropUnfound removes lost.avi from movie 2, which empties its files cell, and no rows remain.
    QTest::newRow("unfound missing files are deleted")
        << true << true << QStringList{"@/old/here.avi (4)|@/new/gone.avi (5)|", ""} << 0;
}

void TestRelocation::change()
{
    QFETCH(bool, onlyNonexistent);
    QFETCH(bool, dropUnfound);
    QFETCH(QStringList, expected);
    QFETCH(int, rowsLeft);
    TreeBuilder t;
    // here.avi exists in both old and new with size 4, gone.avi exists only in new, and lost.avi
    // exists nowhere.
    t.file(QStringLiteral("old/here.avi"), 4);
    t.file(QStringLiteral("new/here.avi"), 4);
    t.file(QStringLiteral("new/gone.avi"), 5);
    const QString root = t.root();
    TrackedList list({cellOf({item(root + "/old/here.avi", 4), item(root + "/old/gone.avi", 5)}),
                      cellOf({item(root + "/old/lost.avi", 6)})});
    // Adds old/gone.avi to the list's nonexistent paths; change must clear that entry once no
    // movie refers to it.
    list.nonexistent() << root + "/old/gone.avi";

    QVector<RelocationRow> rows = Relocation::rowsFor(list.table());
    QStringList files;
    for (const RelocationRow &r : rows)
        files << r.file;
    // Searching under new finds here.avi and gone.avi but not lost.avi, which leaves the third
    // entry empty.
    const QStringList found = RelocationSearch::searchNow(t.path("new"), files);
    QCOMPARE(found, (QStringList{t.path("new"), t.path("new"), QString()}));
    for (int i = 0; i < rows.size(); ++i)
        rows[i].newLocation = found.at(i);
    const Relocation::ChangeOptions options{onlyNonexistent, dropUnfound};
    QVERIFY(Relocation::canChange(rows, {0, 1, 2}, options));

    // change edits the cells through the document, which marks it modified, and erases the handled
    // rows from rows.
    Relocation::change(list.document, list.settings, rows, {0, 1, 2}, options);
    QStringList after{list.files(1), list.files(2)};
    // Cells list items as path (size) followed by |, and @ in the data stands for the temporary
    // root.
    QCOMPARE(after, QStringList(expected).replaceInStrings("@", root));
    QCOMPARE(rows.size(), rowsLeft);
    QVERIFY(list.document.isModified());
    // The moved file's old path is in no movie any more.
    QVERIFY(list.nonexistent().isEmpty());
    // The row left is lost.avi, which has no new location: it can be changed only when dropUnfound
    // would delete it.
    if (rowsLeft == 1) {
        QVERIFY(!Relocation::canChange(rows, {0}, {true, false}));
        QVERIFY(Relocation::canChange(rows, {0}, {true, true}));
    }
}

void TestRelocation::changeClearsMarks()
{
    // Both items point into a missing folder, and only movie 1 is marked, so rowsFor gives one
    // row.
    TrackedList list({cellOf({item("/gone/a.avi", 1)}), cellOf({item("/gone/b.avi", 1)})});
    list.movies.reset([](MovieTable &t) { t.setCell(ColMarked, 1, QStringLiteral("1")); });
    QVector<RelocationRow> rows = Relocation::rowsFor(list.table());
    QCOMPARE(rows.size(), 1);
    // The new location is written as given, without checking that /else exists.
    rows[0].newLocation = QStringLiteral("/else");
    Relocation::change(list.document, list.settings, rows, {0}, {});
    QCOMPARE(list.files(1), QStringLiteral("/else/a.avi (1)|"));
    // Applying the change clears the marks, so a later rowsFor would cover all movies again.
    QCOMPARE(list.table().markedCount(), 0);
    QVERIFY(rows.isEmpty());
}

void TestRelocation::itemGoneFromItsMovie()
{
    TrackedList list({cellOf({item("/gone/a.avi", 1)})});
    QVector<RelocationRow> rows = Relocation::rowsFor(list.table());
    // The movie's cell is replaced after the rows were built, so the row's item is no longer in
    // it.
    list.movies.setCell(ColFiles, 1, cellOf({item("/other/x.avi", 1)}));
    rows[0].newLocation = QStringLiteral("/else");
    const auto result = Relocation::change(list.document, list.settings, rows, {0}, {});
    // change skips a row whose item has left its movie and counts zero changes, yet it still drops
    // the row.
    QCOMPARE(result.changed, 0);
    QCOMPARE(list.files(1), cellOf({item("/other/x.avi", 1)}));
    QVERIFY(rows.isEmpty());
}

void TestRelocation::workerFindsAndCanBeStopped()
{
    TreeBuilder t;
    t.file(QStringLiteral("x/a.avi"));
    t.file(QStringLiteral("y/b.avi"));
    RelocationSearch search;
    QSignalSpy finished(&search, &RelocationSearch::finished);
    QSignalSpy progress(&search, &RelocationSearch::progressed);
    // start runs the search in the background; c.avi is absent, so its slot in the finished list
    // is empty.
    search.start(t.root(), {QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
    // Waits up to five seconds for finished, which carries one folder per requested file, in
    // request order.
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.at(0).at(0).toStringList(), (QStringList{t.path("x"), t.path("y"), QString()}));
    QVERIFY(!progress.isEmpty());
    // The last progress value reported is 100.
    QCOMPARE(progress.last().at(0).toInt(), 100);

    search.start(t.root(), {QStringLiteral("a.avi")});
    // Calling stop right after start cancels the run: finished is not emitted again, and the
    // search is no longer running.
    search.stop();
    QVERIFY(!finished.wait(300));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!search.isRunning());
}

RK_TEST_CLASS(TestRelocation);
#include "tst_relocation.moc"
