/*
 * Tests how found files are handled. A search of the monitored folders builds FoundFileRow
 * records. The side lists of nonexistent, ignored and monitored paths live in the list document.
 * Rename and move plans are built, performed on disk, and then followed by the other rows and by
 * the list's items. Each test builds a file tree with TreeBuilder, runs the FoundFiles or
 * IgnoreList calls, and checks both the returned values and what then exists on disk.
 */
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "intake/foundfiles.h"
#include "intake/ignorelist.h"
#include "listfixture.h"

#include <QTest>

namespace {

// Maps each row to FoundFiles::hint in row order, so a whole search result can be compared with
// one list of paths. For a file the hint is its full path. For a disc it is the BDMV folder or the
// DVD's movie folder.
QStringList hints(const QVector<FoundFileRow> &rows)
{
    QStringList h;
    for (const FoundFileRow &r : rows)
        h << FoundFiles::hint(r);
    return h;
}

// Takes folder first but builds the aggregate as name, extension, folder. A plain file's folder
// ends in '/', while a disc row's folder has no trailing slash and an empty extension.
FoundFileRow fileRow(const QString &folder, const QString &name, const QString &ext)
{
    return {name, ext, folder};
}

} // namespace

class TestFoundFiles : public QObject
{
    Q_OBJECT
private slots:
    void sideListOperations();
    void searchSkipsMissingAndIgnoredFolders();
    void removedDvdIsIgnoredAsItsFolder();
    void addRows();
    void forbiddenCharacters();
    void rename_data();
    void rename();
    void renameRefusesToOverwrite();
    void changeLocationMovesWholeDisc_data();
    void changeLocationMovesWholeDisc();
    void movedDiscFolderTakesTheOtherRowsAndListItems_data();
    void movedDiscFolderTakesTheOtherRowsAndListItems();
};

void TestFoundFiles::sideListOperations()
{
    TrackedList list;
    // b.avi is added twice and before a.avi, yet the list ends up with one b.avi and a.avi first.
    IgnoreList::addNonexistent(list.document, QStringLiteral("/m/b.avi"));
    IgnoreList::addNonexistent(list.document, QStringLiteral("/m/a.avi"));
    IgnoreList::addNonexistent(list.document, QStringLiteral("/m/b.avi"));
    QCOMPARE(list.nonexistent(), (QStringList{"/m/a.avi", "/m/b.avi"}));
    QVERIFY(list.document.isModified());

    list.document.setModified(false);
    // Removing a path that is not listed must leave the document unmodified.
    IgnoreList::removeNonexistent(list.document, QStringLiteral("/m/none.avi"));
    QVERIFY(!list.document.isModified());
    IgnoreList::removeNonexistent(list.document, QStringLiteral("/m/a.avi"));
    QVERIFY(list.document.isModified());

    list.document.setModified(false);
    // addMonitoredFolder reports whether it added anything, so the second call on the same folder
    // returns false.
    QVERIFY(IgnoreList::addMonitoredFolder(list.document, QStringLiteral("/films")));
    QVERIFY(!IgnoreList::addMonitoredFolder(list.document, QStringLiteral("/films")));
    QVERIFY(list.document.isModified());
    QCOMPARE(list.document.sideList(SideFiles::MonitoredFolders), QStringList{"/films"});

    // Exact and case-sensitive: "/Films" is another entry; removing takes every equal one.
    IgnoreList::add(list.document, QStringLiteral("/Films/x.avi"));
    // Appends straight to the side list, bypassing add, so that one value is present twice for
    // remove to clear.
    list.document.sideList(SideFiles::Ignored) << QStringLiteral("/films/x.avi") << QStringLiteral("/films/x.avi");
    IgnoreList::remove(list.document, QStringLiteral("/films/x.avi"));
    QCOMPARE(list.document.sideList(SideFiles::Ignored), QStringList{"/Films/x.avi"});
}

void TestFoundFiles::searchSkipsMissingAndIgnoredFolders()
{
    TreeBuilder t;
    t.file(QStringLiteral("one/a.avi"));
    t.file(QStringLiteral("two/b.mkv"));
    t.file(QStringLiteral("two/listed.avi"));
    t.file(QStringLiteral("two/ignored.avi"));
    // listed.avi is already an item of the list, so the search must leave it out.
    TrackedList list({cellOf({item(t.path("two/listed.avi"), 1)})});
    const QStringList ignore{t.path("one"), t.path("two/ignored.avi")};
    // The input holds an ignored folder ("one"), a missing one ("gone") and "two" twice. The only
    // row expected is b.mkv, given once, so the duplicate folder adds no duplicate row.
    const auto rows = FoundFiles::searchMonitored({t.path("one"), t.path("gone"), t.path("two"), t.path("two")},
                                                  ignore, &list.table());
    QCOMPARE(hints(rows), QStringList{t.path("two/b.mkv")});
    QCOMPARE(rows.at(0).name, QStringLiteral("b"));
    QCOMPARE(rows.at(0).extension, QStringLiteral(".mkv"));
    // The folder of a plain file row keeps its trailing slash, and the extension keeps its dot.
    QCOMPARE(rows.at(0).folder, t.path("two/"));
}

void TestFoundFiles::removedDvdIsIgnoredAsItsFolder()
{
    TreeBuilder t;
    t.file(QStringLiteral("m/Film/VIDEO_TS/VIDEO_TS.IFO"));
    t.file(QStringLiteral("m/Film/VIDEO_TS/VTS_01_0.BUP"));
    t.file(QStringLiteral("m/Disc/BDMV/index.bdmv"));
    t.file(QStringLiteral("m/Disc/BDMV/STREAM/00001.m2ts"));
    TrackedList list;
    auto rows = FoundFiles::searchMonitored({t.path("m")}, {}, &list.table());
    QCOMPARE(rows.size(), 2);
    QStringList ignore;
    for (const FoundFileRow &r : rows) {
        QVERIFY(FoundFiles::isDisc(r));
        // For a DVD the ignore entry is the VIDEO_TS folder, while its hint is the movie folder
        // above it. For a Blu-ray both are the BDMV folder.
        ignore << FoundFiles::ignoreEntry(r);
    }
    QCOMPARE(ignore, (QStringList{t.path("m/Disc/BDMV"), t.path("m/Film/VIDEO_TS")}));
    QCOMPARE(hints(rows), (QStringList{t.path("m/Disc/BDMV"), t.path("m/Film")}));
    // Searching again with those entries finds nothing, so every file under each disc folder is
    // skipped along with it.
    QVERIFY(FoundFiles::searchMonitored({t.path("m")}, ignore, &list.table()).isEmpty());
}

void TestFoundFiles::addRows()
{
    TreeBuilder t;
    t.file(QStringLiteral("a/Alien (1979).avi"), 123);
    t.file(QStringLiteral("Film/VIDEO_TS/VIDEO_TS.IFO"), 10);
    t.file(QStringLiteral("Film/VIDEO_TS/VTS_01_1.VOB"), 90);
    t.file(QStringLiteral("Disc/BDMV/STREAM/1.m2ts"), 50);

    auto row = FoundFiles::addRowFor(fileRow(t.path("a/"), QStringLiteral("Alien (1979)"), QStringLiteral(".avi")));
    QCOMPARE(row.fileTitle, QStringLiteral("Alien (1979)"));
    QCOMPARE(row.fileItem, item(t.path("a/Alien (1979).avi"), 123));
    row = FoundFiles::addRowFor(fileRow(t.path("Film/VIDEO_TS"), QStringLiteral("Film"), QString()));
    QCOMPARE(row.fileTitle, QStringLiteral("Film"));
    // A DVD's item names VIDEO_TS.IFO but carries the VIDEO_TS folder's total size: 10 + 90 = 100.
    QCOMPARE(row.fileItem, item(t.path("Film/VIDEO_TS/VIDEO_TS.IFO"), 100));
    row = FoundFiles::addRowFor(fileRow(t.path("Disc/BDMV"), QStringLiteral("Disc"), QString()));
    // A Blu-ray item names the BDMV folder itself, sized 50 from the nested STREAM/1.m2ts.
    QCOMPARE(row.fileItem, item(t.path("Disc/BDMV"), 50));
    // A file that went away after the search stays a file (its size unknown), never a DVD of
    // its folder.
    row = FoundFiles::addRowFor(fileRow(t.path("a/"), QStringLiteral("Gone"), QStringLiteral(".mkv")));
    QCOMPARE(row.fileTitle, QStringLiteral("Gone"));
    // The missing file gets size 0.
    QCOMPARE(row.fileItem, item(t.path("a/Gone.mkv"), 0));
}

void TestFoundFiles::forbiddenCharacters()
{
    for (QChar c : QStringLiteral("#%&*/:<>?\\{|}"))
        QVERIFY2(FoundFiles::isForbidden(c), qPrintable(QString(c)));
    QVERIFY(!FoundFiles::isForbidden(u'-'));
    // Forbidden characters are dropped, not replaced, and the spaces beside them stay. So "Alien:
    // the" becomes "Alien the", and the trailing '?' disappears.
    QCOMPARE(FoundFiles::withoutForbidden(QStringLiteral("Alien: the <Director's> Cut?")),
             QStringLiteral("Alien the Director's Cut"));
    // No plan is returned when the cleaned name is empty, or when it equals the current name.
    QVERIFY(!FoundFiles::renamePlan(fileRow("/m/", "a", ".avi"), QStringLiteral(":/?")));
    QVERIFY(!FoundFiles::renamePlan(fileRow("/m/", "a", ".avi"), QStringLiteral("a")));
}

void TestFoundFiles::rename_data()
{
    QTest::addColumn<QString>("create");    // a file to make
    QTest::addColumn<QString>("folder");    // the row's folder (relative)
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<QString>("exists");    // what exists afterwards (relative)
    QTest::addColumn<QString>("newFolder"); // the row's folder afterwards

    QTest::newRow("file") << "m/old.avi" << "m/" << "old" << ".avi" << "New: one" << "m/New one.avi" << "m/";
    // For a Blu-ray, the folder above BDMV is renamed, and the row's folder follows to New/BDMV.
    QTest::newRow("Blu-ray: the movie folder")
        << "m/Old/BDMV/index.bdmv" << "m/Old/BDMV" << "Old" << "" << "New" << "m/New/BDMV/index.bdmv" << "m/New/BDMV";
    QTest::newRow("DVD: the folder above VIDEO_TS")
        << "m/Old/VIDEO_TS/VIDEO_TS.IFO" << "m/Old/VIDEO_TS" << "Old" << "" << "New"
        << "m/New/VIDEO_TS/VIDEO_TS.IFO" << "m/New/VIDEO_TS";
    // DVD files lying directly in the movie folder make that folder the row's folder, and it is
    // the folder that gets renamed.
    QTest::newRow("DVD in its movie folder") << "m/Old/VIDEO_TS.IFO" << "m/Old" << "Old" << "" << "New"
                                             << "m/New/VIDEO_TS.IFO" << "m/New";
}

void TestFoundFiles::rename()
{
    QFETCH(QString, create);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, newName);
    QFETCH(QString, exists);
    QFETCH(QString, newFolder);
    TreeBuilder t;
    t.file(create);
    // renamePlan can return nothing, so it is checked before it is dereferenced.
    const auto plan = FoundFiles::renamePlan(fileRow(t.path(folder), name, ext), newName);
    QVERIFY(plan);
    QString error;
    QVERIFY2(FoundFiles::perform(*plan, &error), qPrintable(error));
    QVERIFY(QFileInfo::exists(t.path(exists)));
    QVERIFY(!QFileInfo::exists(t.path(create)));
    QCOMPARE(plan->after.folder, t.path(newFolder));
    // The row's new name is the cleaned name ("New one"), not the raw input.
    QCOMPARE(plan->after.name, FoundFiles::withoutForbidden(newName));
}

void TestFoundFiles::renameRefusesToOverwrite()
{
    TreeBuilder t;
    t.file(QStringLiteral("m/a.avi"), 1);
    t.file(QStringLiteral("m/b.avi"), 2);
    t.folder(QStringLiteral("m/Empty"));
    t.file(QStringLiteral("m/Old/BDMV/index.bdmv"));
    QString error;
    // Renaming a.avi to b collides with b.avi. perform refuses, reports "already exists", and
    // b.avi keeps its size of 2.
    QVERIFY(!FoundFiles::perform(*FoundFiles::renamePlan(fileRow(t.path("m/"), "a", ".avi"), "b"), &error));
    QVERIFY(error.contains(QLatin1String("already exists")));
    QCOMPARE(QFileInfo(t.path("m/b.avi")).size(), 2);
    // rename(2) would replace an empty folder: refused as well.
    QVERIFY(!FoundFiles::perform(*FoundFiles::renamePlan(fileRow(t.path("m/Old/BDMV"), "Old", ""), "Empty")));
    QVERIFY(QFileInfo::exists(t.path("m/Old/BDMV/index.bdmv")));
}

void TestFoundFiles::changeLocationMovesWholeDisc_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("start");     // where the folder dialog starts
    QTest::addColumn<QString>("moved");     // relative to the target
    QTest::addColumn<QString>("newFolder"); // relative to the target

    // A file moves straight into the target, so its new folder is the target plus '/'. Disc rows
    // instead keep the movie folder and, for BDMV or VIDEO_TS, that subfolder under the target.
    QTest::newRow("file") << "m/a.avi" << "m/" << "a" << ".avi" << "m" << "a.avi" << "";
    QTest::newRow("Blu-ray") << "m/Film/BDMV/index.bdmv" << "m/Film/BDMV" << "Film" << "" << "m"
                             << "Film/BDMV/index.bdmv" << "Film/BDMV";
    QTest::newRow("DVD") << "m/Film/VIDEO_TS/VIDEO_TS.IFO" << "m/Film/VIDEO_TS" << "Film" << "" << "m"
                         << "Film/VIDEO_TS/VIDEO_TS.IFO" << "Film/VIDEO_TS";
    QTest::newRow("DVD in its movie folder") << "m/Film/VIDEO_TS.IFO" << "m/Film" << "Film" << "" << "m"
                                             << "Film/VIDEO_TS.IFO" << "Film";
}

void TestFoundFiles::changeLocationMovesWholeDisc()
{
    QFETCH(QString, create);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, start);
    QFETCH(QString, moved);
    QFETCH(QString, newFolder);
    TreeBuilder t;
    t.file(create);
    const QString target = t.folder(QStringLiteral("target"));
    const FoundFileRow row = fileRow(t.path(folder), name, ext);
    // The folder dialog starts at m: the file's folder without the slash, or for a disc the folder
    // holding the movie folder.
    QCOMPARE(FoundFiles::locationStart(row), t.path(start));
    const FoundFiles::Move move = FoundFiles::locationPlan(row, target);
    QString error;
    QVERIFY2(FoundFiles::perform(move, &error), qPrintable(error));
    QVERIFY(QFileInfo::exists(target + '/' + moved));
    QVERIFY(!QFileInfo::exists(t.path(create)));
    // The expected folder depends on the extension, as empty extensions mark disc rows.
    QCOMPARE(move.after.folder, ext.isEmpty() ? target + '/' + newFolder : target + '/');
    // The row still names its file: what the add window gets is there.
    const FoundFiles::AddRow add = FoundFiles::addRowFor(move.after);
    QVERIFY(QFileInfo::exists(FileItem::parse(add.fileItem).path));
}

void TestFoundFiles::movedDiscFolderTakesTheOtherRowsAndListItems_data()
{
    QTest::addColumn<bool>("rename");  // renamed in place, else moved to another folder
    QTest::newRow("renamed") << true;
    QTest::newRow("moved") << false;
}

void TestFoundFiles::movedDiscFolderTakesTheOtherRowsAndListItems()
{
    // A DVD's .VOB files are rows of their own beside the DVD row, and the DVD's movie folder
    // may hold a file of the list: renaming or moving the disc's folder takes them along.
    QFETCH(bool, rename);
    TreeBuilder t;
    t.file(QStringLiteral("m/Film/VIDEO_TS/VIDEO_TS.IFO"), 10);
    t.file(QStringLiteral("m/Film/VIDEO_TS/VTS_01_1.VOB"), 90);
    t.file(QStringLiteral("m/Film/trailer.avi"), 5);
    t.file(QStringLiteral("m/other.avi"), 7);
    const QString target = t.folder(QStringLiteral("target"));
    TrackedList list({cellOf({item(t.path("m/Film/trailer.avi"), 5), item(t.path("m/other.avi"), 7)})});
    QVector<FoundFileRow> rows = FoundFiles::searchMonitored({t.path("m")}, {}, &list.table());
    QCOMPARE(rows.size(), 2);
    // Search order is not assumed here; the disc row is found whichever of the two rows it is.
    const int disc = FoundFiles::isDisc(rows.at(0)) ? 0 : 1;
    QCOMPARE(rows.at(disc).name, QStringLiteral("Film"));

    const FoundFiles::Move move = rename ? *FoundFiles::renamePlan(rows.at(disc), QStringLiteral("Film 1999"))
                                         : FoundFiles::locationPlan(rows.at(disc), target);
    QVERIFY(FoundFiles::perform(move));
    // Cleared so that the modified check afterwards sees only what followMoveInList changed.
    list.document.setModified(false);
    // followMove updates the .VOB row that lay under the moved folder. The disc row is then set
    // from move.after directly.
    FoundFiles::followMove(rows, move);
    QVERIFY(FoundFiles::followMoveInList(list.document, move));
    rows[disc] = move.after;

    for (const FoundFileRow &row : std::as_const(rows)) {
        // After following, every row must still resolve to an existing path, the disc row and the
        // .VOB row alike.
        const QString path = FileItem::parse(FoundFiles::addRowFor(row).fileItem).path;
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }
    const QString newFolder = rename ? t.path("m/Film 1999") : target + QStringLiteral("/Film");
    // Only trailer.avi, which lay inside the moved folder, is rewritten, and it keeps its size.
    // other.avi is left as it was.
    QCOMPARE(list.files(1), cellOf({item(newFolder + QStringLiteral("/trailer.avi"), 5), item(t.path("m/other.avi"), 7)}));
    QVERIFY(list.document.isModified());
    // A move that touches no item of the list leaves it as it was.
    list.document.setModified(false);
    // A move whose paths lie under no list item returns false and leaves the document unmodified.
    QVERIFY(!FoundFiles::followMoveInList(list.document, {t.path("m/none"), t.path("m/none2"), {}}));
    QVERIFY(!list.document.isModified());
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included below it.
RK_TEST_CLASS(TestFoundFiles);
#include "tst_foundfiles.moc"
