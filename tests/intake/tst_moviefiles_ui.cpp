/*
 * Drives the movie-file commands through a real MainWindow: the play button, the files box, the
 * grid's Delete keys, the remove button and menu entry, the add-file button and the
 * settings-change signals. Window writes the given Settings to an ini file in a temporary home and
 * builds the window on it with an in-memory password store and a ScriptedPrompter. It then fills
 * one row per Movie and shows the window. Each test scripts the prompter's answers in the order
 * the code asks, triggers a widget, and checks the recorded questions, the files cell, the
 * modified flag and the files on disk.
 */
#include "app/widgets/mainwindow.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "fakedesktop.h"
#include "intake/moviefiles.h"
#include "intake/videoextensions.h"
#include "app/widgets/moviefileactions.h"
#include "model/passwordstore.h"
#include "model/settings.h"
#include "model/sidefiles.h"
#include "common/treebuilder.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A files cell written with paths relative to the tree, with the tree's folder put in front
// of every item.
QString cellInTree(const TreeBuilder &tree, const QString &relativeCell)
{
    // Empty elements are skipped, so "" gives an empty cell. Each item, size included, goes
    // through tree.path, which puts the tree's folder in front.
    QString cell;
    for (const QString &item : relativeCell.split(u'|', Qt::SkipEmptyParts))
        cell += tree.path(item) + u'|';
    return cell;
}

// One row to show; a series passes its count-prefixed length through length, which defaults to
// 100.
struct Movie
{
    QString files;
    bool series = false;
    QString length = QStringLiteral("100");
};

// A main window with the movie-file commands attached, showing a list of movies (row i + 1 is
// movies[i]). The window enables its movie controls as it does after opening a list.
struct Window
{
    TestHome home;
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;  // never the desktop keyring
    // Declared after the prompter, the password store and home, so the window is destroyed before
    // the objects it was given.
    std::unique_ptr<MainWindow> w;
    MovieFileActions *actions = nullptr;

    explicit Window(const QList<Movie> &movies, const Settings &initial = Settings())
    {
        // The window reads its settings from this file when built, so the file must be written
        // first; qFatal ends the run if it fails.
        const QString ini = home.file("Reelkeeper.ini");
        if (!SettingsFile::save(ini, initial))
            qFatal("settings not written");
        w = std::make_unique<MainWindow>(ini, home.path(), &passwords);
        w->setPrompter(&prompter);
        actions = w->fileActions();
        // Main and alternative lengths of 100 give a seen timer of 90 minutes, which
        // playThroughDesktopDefault expects.
        w->document().movies().reset([&](MovieTable &t) {
            for (const Movie &m : movies) {
                const int r = t.appendMovie();
                t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(r));
                t.setCell(ColImdbId, r, QStringLiteral("%1").arg(r, 7, 10, QChar(u'0')));
                t.setCell(ColFiles, r, m.files);
                t.setCell(ColSeries, r, m.series ? "1" : "0");
                t.setCell(ColLength, r, m.length);
                t.setCell(ColMainLength, r, "100");
                t.setCell(ColAltLength, r, "100");
                t.setCell(ColHdCount, r, "0");
            }
        });
        w->show();
        w->enableMovieControls(true);
    }

    const MovieTable &table() const { return w->document().table(); }
    QString files(int row) const { return table().cell(ColFiles, row); }
    QComboBox *box() const { return w->detailPanel()->files(); }
    QPushButton *play() const { return w->detailPanel()->playButton(); }
    QPushButton *remove() const { return w->removeButton(); }
    QAction *removeAndDelete() const { return w->otherActions().removeAndDeleteFiles; }
    void select(int row) { w->selectRow(row); }
    // Marks go in through a reset, which rebuilds the grid. The current row is read first and
    // selected again afterwards, so the current movie does not change.
    void mark(const QList<int> &rows)
    {
        const int current = w->grid()->currentTableRow();
        w->document().movies().reset([&](MovieTable &t) {
            for (int r : rows)
                t.setMarked(r, true);
        });
        w->selectRow(current);
    }
};

} // namespace

class TestMovieFilesUi : public QObject
{
    Q_OBJECT
private slots:
    void controlsFollowTheWindow();
    void playMissingFile_data();
    void playMissingFile();
    void playWithoutFiles_data();
    void playWithoutFiles();
    void filesBoxDelete_data();
    void filesBoxDelete();
    void removeThreeMarkedRows();
    void removeAndDeleteFiles_data();
    void removeAndDeleteFiles();
    void gridDelete_data();
    void gridDelete();
    void leftRightMoveThroughFiles();
    void playThroughDesktopDefault();
    void addFile_data();
    void addFile();
    void settingsChangesReachEveryMovie();
};

// Two rows: one with a file and one without. Play, add file and remove-and-delete act on the
// current movie; the remove button acts on marks only.
void TestMovieFilesUi::controlsFollowTheWindow()
{
    Window win({{"/m/a (1)|"}, {""}});
    QVERIFY(win.play()->isEnabled());
    QVERIFY(win.w->detailPanel()->addFileButton()->isEnabled());
    QVERIFY(win.removeAndDelete()->isEnabled());
    QVERIFY(!win.remove()->isEnabled());  // nothing marked
    QCOMPARE(win.remove()->toolTip(), QString("Deletes the selected films"));

    win.mark({2});
    QVERIFY(win.remove()->isEnabled());

    // A filter that shows no movie leaves nothing for them to act on.
    win.w->filterStrip()->setFilteringEnabled(true);  // as at the end of start-up
    // A title that matches no movie leaves nothing current, so all four controls turn off.
    win.w->filterStrip()->titleEdit()->setText("no such movie");
    QVERIFY(!win.play()->isEnabled());
    QVERIFY(!win.w->detailPanel()->addFileButton()->isEnabled());
    QVERIFY(!win.removeAndDelete()->isEnabled());
    QVERIFY(!win.remove()->isEnabled());
}

// button indexes the prompt's buttons &Cancel, &Replace and &Delete. replaceWithNew tells whether
// the file dialog after &Replace returns new.avi or is cancelled. The missing item, 2000000000
// bytes, is the only one that counts as HD, so any change drops the count to 0.
void TestMovieFilesUi::playMissingFile_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("replaceWithNew");
    QTest::addColumn<QString>("expected");  // the files cell, paths relative to the tree
    QTest::addColumn<QString>("hd");
    const QString unchanged = "gone.avi (2000000000)|kept.avi (10)|";
    QTest::newRow("&Cancel: nothing changes") << 0 << false << unchanged << "1";
    QTest::newRow("&Delete: the item goes") << 2 << false << "kept.avi (10)|" << "0";
    QTest::newRow("&Replace: a new file instead") << 1 << true << "new.avi (20)|kept.avi (10)|" << "0";
    QTest::newRow("&Replace, dialog cancelled: nothing changes") << 1 << false << unchanged << "1";
}

void TestMovieFilesUi::playMissingFile()
{
    QFETCH(int, button);
    QFETCH(bool, replaceWithNew);
    QFETCH(QString, expected);
    QFETCH(QString, hd);

    TreeBuilder tree;
    // Only the path is taken; the file is never created, so play finds it missing.
    const QString gone = tree.path("gone.avi");
    const QString kept = tree.file("kept.avi", 10);
    const QString fresh = tree.file("new.avi", 20);
    Window win({{item(gone, 2000000000) + '|' + item(kept, 10) + '|'}});
    // Set by hand because Window writes 0 in every row.
    win.w->document().movies().setCell(ColHdCount, 1, "1");
    win.w->document().sideList(SideFiles::IgnoredNonexistent) = {gone};
    win.select(1);
    // The box starts on the first item, the missing file, so play acts on it.
    QCOMPARE(win.box()->currentIndex(), 0);

    win.prompter.answerButton(button);
    if (button == 1)
        win.prompter.answerPath(replaceWithNew ? fresh : QString());
    win.play()->click();

    const ScriptedPrompter::Asked &asked = win.prompter.asked().first();
    QCOMPARE(asked.kind, QString("message"));
    QCOMPARE(asked.caption, QString("Deletion or replacement of the file"));
    QCOMPARE(asked.text, "File does not exist (" + gone
                             + ").\nDo you want to remove a file from the list or replaced with another");
    QCOMPARE(asked.buttons, QStringList({"&Cancel", "&Replace", "&Delete"}));
    QCOMPARE(asked.icon, Prompter::Icon::Question);
    QVERIFY(!win.prompter.sawUnexpected());

    QCOMPARE(win.files(1), cellInTree(tree, expected));
    QCOMPARE(win.table().cell(ColHdCount, 1), hd);
    // Any change removes gone.avi from the front of the cell, and only then may the document be
    // modified and the side list emptied.
    const bool changed = !expected.startsWith("gone.avi");
    QCOMPARE(win.w->document().isModified(), changed);
    QCOMPARE(win.w->document().sideList(SideFiles::IgnoredNonexistent).isEmpty(), changed);
    // Each item ends in a bar, so the bar count is the item count.
    QCOMPARE(win.box()->count(), int(expected.count(u'|')));  // the panel shows the new cell
}

void TestMovieFilesUi::playWithoutFiles_data()
{
    QTest::addColumn<bool>("series");
    QTest::addColumn<bool>("yes");
    QTest::newRow("movie, No") << false << false;
    QTest::newRow("series, Yes, then the dialog is cancelled") << true << true;
}

// A row with no files: play asks whether to assign one. No stops there; Yes opens the add-file
// dialog, which is cancelled here by an empty path. The cell stays empty either way.
void TestMovieFilesUi::playWithoutFiles()
{
    QFETCH(bool, series);
    QFETCH(bool, yes);
    Window win({{"", series}});
    win.select(1);
    if (yes) {
        win.prompter.answerYes();
        win.prompter.answerPath(QString());
    } else {
        win.prompter.answerNo();
    }
    win.play()->click();
    // The wording names the movie or the series from the row's series flag.
    QCOMPARE(win.prompter.texts().first(), QString("The %1 is not associated with any file. Do you want to some assign?")
                                               .arg(series ? "series" : "movie"));
    QCOMPARE(win.prompter.captions().first(), QString("Adding a file"));
    QCOMPARE(win.prompter.asked().first().icon, Prompter::Icon::Error);
    // Yes opens the file dialog of "Add a file" with the video formats.
    QCOMPARE(win.prompter.asked().size(), yes ? 2 : 1);
    if (yes) {
        QCOMPARE(win.prompter.asked().at(1).kind, QString("open"));
        QCOMPARE(win.prompter.asked().at(1).buttons,
                 QStringList{"video formats|" + VideoExtensions::dialogPatterns()});
    }
    QVERIFY(!win.prompter.sawUnexpected());
    QCOMPARE(win.files(1), QString());
}

void TestMovieFilesUi::filesBoxDelete_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("stillOnDisk");
    QTest::newRow("Delete: only from the movie") << Qt::KeyboardModifiers(Qt::NoModifier) << true;
    QTest::newRow("Shift+Delete: from the disk too") << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
}

// The middle of three episodes is deleted through the box's key. The cell keeps E1 and E3, and the
// length goes from 3x45 to 2x45. Shift decides whether E2 also leaves the disk, and neither key
// asks a question.
void TestMovieFilesUi::filesBoxDelete()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, stillOnDisk);
    TreeBuilder tree;
    const QString e1 = tree.file("Show/E1.avi", 10);
    const QString e2 = tree.file("Show/E2.avi", 10);
    const QString e3 = tree.file("Show/E3.avi", 10);
    Window win({{item(e1, 10) + '|' + item(e2, 10) + '|' + item(e3, 10) + '|', true, "3x45"}});
    win.select(1);
    // Index 1 is E2, the second item of the cell.
    win.box()->setCurrentIndex(1);

    QTest::keyClick(win.box(), Qt::Key_Delete, modifiers);

    QCOMPARE(win.files(1), item(e1, 10) + '|' + item(e3, 10) + '|');
    QCOMPARE(win.table().cell(ColLength, 1), QString("2x45"));
    QCOMPARE(QFile::exists(e2), stillOnDisk);
    QVERIFY(QFile::exists(e1) && QFile::exists(e3));
    QVERIFY(win.prompter.asked().isEmpty());  // no question either way
    QVERIFY(win.w->document().isModified());
    QCOMPARE(win.box()->count(), 2);
}

// Rows 2, 3 and 5 are marked while row 4 is current. The button removes the marked rows, not the
// current one, leaving rows 1 and 4. /m/3.avi belonged to a removed movie, so it leaves the side
// list.
void TestMovieFilesUi::removeThreeMarkedRows()
{
    Window win({{"/m/1.avi (1)|"}, {"/m/2.avi (1)|"}, {"/m/3.avi (1)|"}, {"/m/4.avi (1)|"}, {"/m/5.avi (1)|"}});
    win.w->document().sideList(SideFiles::IgnoredNonexistent) = {"/m/3.avi"};
    // Selected before marking, because mark selects the current row again after its reset.
    win.select(4);
    win.mark({2, 3, 5});
    QVERIFY(win.remove()->isEnabled());

    win.remove()->click();

    QCOMPARE(win.table().movieCount(), 2);
    QCOMPARE(win.table().cell(ColFiles, 1), QString("/m/1.avi (1)|"));
    QCOMPARE(win.table().cell(ColFiles, 2), QString("/m/4.avi (1)|"));
    QCOMPARE(win.table().markedCount(), 0);
    QVERIFY(win.w->document().sideList(SideFiles::IgnoredNonexistent).isEmpty());
    QVERIFY(!win.remove()->isEnabled());
    QVERIFY(win.w->document().isModified());
    QVERIFY(win.prompter.asked().isEmpty());
    // The movie that was current stays current.
    QCOMPARE(win.table().cell(ColImdbId, win.w->grid()->currentTableRow()), QString("0000004"));
}

void TestMovieFilesUi::removeAndDeleteFiles_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: the files go") << true;
    QTest::newRow("No: the movie goes, its files stay") << false;
}

void TestMovieFilesUi::removeAndDeleteFiles()
{
    QFETCH(bool, yes);
    TreeBuilder tree;
    const QString a = tree.file("a.avi", 5);
    const QString b = tree.file("b.avi", 5);
    tree.file("Disc/BDMV/index.bdmv", 5);
    Window win({{item(a, 5) + '|' + item(tree.path("Disc/BDMV"), 5) + '|'}, {item(b, 5) + '|'}});
    win.select(1);
    yes ? win.prompter.answerYes() : win.prompter.answerNo();
    QAction *entry = win.removeAndDelete();
    QVERIFY(entry->isEnabled());
    entry->trigger();

    QCOMPARE(win.prompter.texts(), QStringList{"Do you really want to delete files?"});
    QCOMPARE(win.prompter.captions(), QStringList{"Deleting files"});
    QCOMPARE(win.prompter.asked().first().icon, Prompter::Icon::Question);
    QCOMPARE(win.table().movieCount(), 1);
    QCOMPARE(QFile::exists(a), !yes);
    QVERIFY(QFile::exists(b));
    QVERIFY(QFile::exists(tree.path("Disc/BDMV/index.bdmv")));  // a disc folder is never deleted
}

// left is the movie count after the key. Plain Delete with no marks removes nothing, Ctrl+Delete
// removes the current row, and Delete with rows 1 and 2 marked removes both. Shift+Ctrl+Delete
// asks about the files before removing the current row.
void TestMovieFilesUi::gridDelete_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("left");
    QTest::newRow("Delete, nothing marked: nothing") << Qt::KeyboardModifiers() << false << QStringList{} << 3;
    QTest::newRow("Ctrl+Delete: the current movie")
        << Qt::KeyboardModifiers(Qt::ControlModifier) << false << QStringList{} << 2;
    QTest::newRow("Delete with marks: the marked movies") << Qt::KeyboardModifiers() << true << QStringList{} << 1;
    QTest::newRow("Shift+Ctrl+Delete asks about the files")
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false << QStringList{"no"} << 2;
}

void TestMovieFilesUi::gridDelete()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, marked);
    QFETCH(QStringList, answers);
    QFETCH(int, left);
    Window win({{"/m/1 (1)|"}, {"/m/2 (1)|"}, {"/m/3 (1)|"}});
    win.select(1);
    if (marked) {
        win.mark({1, 2});
        // The marked rows are still removed by the grid key while the movie controls are off.
        win.w->enableMovieControls(false);
    }
    for (const QString &a : answers)
        a == "yes" ? win.prompter.answerYes() : win.prompter.answerNo();
    QTest::keyClick(win.w->grid(), Qt::Key_Delete, modifiers);
    QCOMPARE(win.table().movieCount(), left);
    // Only the Shift case asks, once, so the question count equals the scripted answers.
    QCOMPARE(win.prompter.asked().size(), int(answers.size()));
    QVERIFY(!win.prompter.sawUnexpected());
}

// Left and Right in the grid move the files box index of the current movie between 0 and the last
// item, 2 here, without moving the grid row.
void TestMovieFilesUi::leftRightMoveThroughFiles()
{
    Window win({{"/m/a (3)|/m/b (2)|/m/c (1)|"}, {"/m/d (1)|"}});
    win.select(1);
    QCOMPARE(win.box()->currentIndex(), 0);
    QTest::keyClick(win.w->grid(), Qt::Key_Left);
    QCOMPARE(win.box()->currentIndex(), 0);  // stops at the first
    QTest::keyClick(win.w->grid(), Qt::Key_Right);
    QTest::keyClick(win.w->grid(), Qt::Key_Right);
    QCOMPARE(win.box()->currentIndex(), 2);
    QTest::keyClick(win.w->grid(), Qt::Key_Right);
    QCOMPARE(win.box()->currentIndex(), 2);  // stops at the last
    QTest::keyClick(win.w->grid(), Qt::Key_Left);
    QCOMPARE(win.box()->currentIndex(), 1);
    QCOMPARE(win.w->grid()->currentTableRow(), 1);  // the row does not move
}

// A FakeDesktop records the arguments the desktop's default program was started with. Names with
// $(x), double quotes and single quotes check that each path reaches the player as one unchanged
// argument. The played signal reports the row and the seen-timer minutes.
void TestMovieFilesUi::playThroughDesktopDefault()
{
    // Fails, rather than skips, when the xdg-mime tool cannot be found.
    if (!FakeDesktop::xdgMimeAvailable())
        QFAIL("xdg-mime is not installed; scripts/install-deps.sh (make deps) installs xdg-utils");
    TreeBuilder tree;
    const QString big = tree.file("Film $(x) \"cut\".avi", 30);
    const QString small = tree.file("Film 'extras'.mkv", 10);
    tree.file("Disc/BDMV/index.bdmv", 5);
    const QString disc = tree.path("Disc/BDMV");
    Settings s;
    // With this on, a played item moves to the front of its cell.
    s.prioritizePlayed = true;
    Window win({{item(big, 30) + '|' + item(small, 10) + '|'}, {item(disc, 5) + '|'}}, s);
    QSignalSpy played(win.actions, &MovieFileActions::played);

    {
        // The second file of the first movie, chosen with Right in the grid.
        FakeDesktop desktop;
        win.select(1);
        // Right moves the box from index 0 to 1, the smaller file.
        QTest::keyClick(win.w->grid(), Qt::Key_Right);
        win.play()->click();
        // The player starts apart from this call, so the wait polls for up to 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(desktop.hasRun(), 20000);
        QCOMPARE(desktop.recorded(), QStringList({"--title", "Fake player", small}));
        QCOMPARE(played.size(), 1);
        QCOMPARE(played.first(), QVariantList({1, 90}));  // 90 % of 100 minutes
        // "Prioritize played" puts it first.
        QCOMPARE(win.files(1), item(small, 10) + '|' + item(big, 30) + '|');
        QVERIFY(win.w->document().isModified());
        QVERIFY(win.prompter.asked().isEmpty());
    }
    {
        // A Blu-ray disc: the .mkv program with the disc's index.bdmv.
        FakeDesktop desktop({"video/x-matroska"});
        win.select(2);
        QTest::keyClick(win.box(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(desktop.hasRun(), 20000);
        QCOMPARE(desktop.recorded(), QStringList({"--title", "Fake player", disc + "/index.bdmv"}));
        QCOMPARE(played.size(), 2);
        QCOMPARE(played.last().first().toInt(), 2);
    }
    {
        // No program for the type: the user hears of it, and nothing counts as played.
        FakeDesktop desktop({"video/mp4"});
        win.select(2);
        win.play()->click();
        QCOMPARE(win.prompter.texts(), QStringList{"No program is associated with .mkv files."});
        QCOMPARE(played.size(), 2);
    }
}

// chosen is the first path the file dialog returns, and answers script the questions that follow.
// Expected sizes are sizes on disk. New.mkv is 40. The disc folder is 50: index.bdmv 10 plus the
// 40 stream. The DVD item keeps the IFO path but is 70: 20 plus the 50 VOB. A disc's size is the
// sum of the files below it.
void TestMovieFilesUi::addFile_data()
{
    QTest::addColumn<QString>("chosen");     // relative to the tree; "" = cancel
    QTest::addColumn<QStringList>("answers");  // after the first choice: "yes", "no", "path:<rel>"
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("cellAfter");  // the files cell, paths relative to the tree
    QTest::addColumn<QString>("message");    // an information box, if any

    // The movie holds "Old.avi (30)"; a larger item goes before it (largest first).
    const QString unchanged = "Old.avi (30)|";
    QTest::newRow("a video file") << "New.mkv" << QStringList{} << true
                                  << "New.mkv (40)|Old.avi (30)|" << "";
    QTest::newRow("cancelled") << "" << QStringList{} << false << unchanged << "";
    QTest::newRow("already assigned, No") << "Old.avi" << QStringList{"no"} << false << unchanged << "";
    QTest::newRow("already assigned, Yes, then cancelled")
        << "Old.avi" << QStringList{"yes", "path:"} << false << unchanged << "";
    QTest::newRow("already assigned, Yes, then another")
        << "Old.avi" << QStringList{"yes", "path:New.mkv"} << true << "New.mkv (40)|Old.avi (30)|" << "";
    QTest::newRow("index.bdmv: the disc folder") << "Disc/BDMV/index.bdmv" << QStringList{} << true
                                                 << "Disc/BDMV (50)|Old.avi (30)|" << "";
    QTest::newRow("a stream of a disc: the disc") << "Disc/BDMV/STREAM/00000.m2ts" << QStringList{} << true
                                                  << "Disc/BDMV (50)|Old.avi (30)|" << "";
    QTest::newRow("VIDEO_TS.IFO: the DVD") << "Dvd/VIDEO_TS/VIDEO_TS.IFO" << QStringList{} << true
                                           << "Dvd/VIDEO_TS/VIDEO_TS.IFO (70)|Old.avi (30)|" << "";
    QTest::newRow("not a video file") << "notes.txt" << QStringList{} << false << unchanged
                                      << "The selected file is not a video file.";
}

void TestMovieFilesUi::addFile()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, answers);
    QFETCH(bool, added);
    QFETCH(QString, cellAfter);
    QFETCH(QString, message);

    TreeBuilder tree;
    const QString old = tree.file("Old.avi", 30);
    tree.file("New.mkv", 40);
    tree.file("Disc/BDMV/index.bdmv", 10);
    tree.file("Disc/BDMV/STREAM/00000.m2ts", 40);
    tree.file("Dvd/VIDEO_TS/VIDEO_TS.IFO", 20);
    tree.file("Dvd/VIDEO_TS/VTS_01_1.VOB", 50);
    tree.file("notes.txt", 1);
    Window win({{item(old, 30) + '|'}});
    win.select(1);

    // An empty path stands for a cancelled dialog.
    win.prompter.answerPath(chosen.isEmpty() ? QString() : tree.path(chosen));
    for (const QString &a : answers) {
        if (a == "yes")
            win.prompter.answerYes();
        else if (a == "no")
            win.prompter.answerNo();
        else
            win.prompter.answerPath(a.mid(5).isEmpty() ? QString() : tree.path(a.mid(5)));
    }
    QTest::mouseClick(win.w->detailPanel()->addFileButton(), Qt::LeftButton);

    QVERIFY(!win.prompter.sawUnexpected());
    // Every scripted answer must have been used, so no question was skipped.
    QCOMPARE(win.prompter.pending(), 0);
    const ScriptedPrompter::Asked &dialog = win.prompter.asked().first();
    QCOMPARE(dialog.kind, QString("open"));
    // The dialog opens in the folder of the movie's first file, the tree root.
    QCOMPARE(dialog.caption, tree.root());  // starts in the folder of the movie's file
    if (answers.value(0) == "yes" || answers.value(0) == "no")
        QCOMPARE(win.prompter.texts().at(1),
                 QString("The selected file is already assigned to the movie. Do you want to choose other?"));
    QCOMPARE(win.files(1), cellInTree(tree, cellAfter));
    QCOMPARE(win.w->document().isModified(), added);
    // A successful add leaves two items in the box, Old.avi and the new one.
    QCOMPARE(win.box()->count(), added ? 2 : 1);
    if (!message.isEmpty())
        QCOMPARE(win.prompter.texts().last(), message);
}

void TestMovieFilesUi::settingsChangesReachEveryMovie()
{
    // Emitting the window's signals by hand stands in for a settings change. At 1000 MB for both
    // thresholds, the movie's 1500 and 2500 MB items give 2. The series gives 1, because its 900
    // MB item falls below.
    Window win({{"/m/a (1500000000)|/m/b (2500000000)|"}, {"/s/b (1500000000)|/s/A (900000000)|", true, "45"}});
    win.w->settings().hdMovieMin = 1000;
    win.w->settings().hdSeriesMin = 1000;
    emit win.w->hdThresholdsChanged();
    QCOMPARE(win.table().cell(ColHdCount, 1), QString("2"));
    QCOMPARE(win.table().cell(ColHdCount, 2), QString("1"));

    win.w->settings().sortingFiles = FilesOrder::SmallestFirst;
    win.select(1);
    // filesOrderChanged rearranges every row. The movie goes by size in the new order. The series
    // goes by text, ignoring case, whatever the setting, and its length 45 gains the prefix 2x.
    emit win.w->filesOrderChanged();
    QCOMPARE(win.files(1), QString("/m/a (1500000000)|/m/b (2500000000)|"));
    QCOMPARE(win.files(2), QString("/s/A (900000000)|/s/b (1500000000)|"));
    QCOMPARE(win.table().cell(ColLength, 2), QString("2x45"));
    win.w->settings().sortingFiles = FilesOrder::LargestFirst;
    emit win.w->filesOrderChanged();
    QCOMPARE(win.files(1), QString("/m/b (2500000000)|/m/a (1500000000)|"));
    // The box shows the item's file name without folder or size.
    QCOMPARE(win.box()->itemText(0), QString("b"));  // the panel shows the new order
    QVERIFY(win.w->document().isModified());
}

RK_TEST_CLASS(TestMovieFilesUi);
#include "tst_moviefiles_ui.moc"
