/*
 * Checks how FileCheck treats the items of a movie list whose files are gone or have changed size
 * on disk. Each case builds a temporary tree and fills a TrackedList whose files cells hold "path
 * (size)|" items. It sets the policy for missing files, queues the scripted prompter's answers,
 * runs the check, and compares the cells, titles, ignored-nonexistent paths, questions asked and
 * modified flag. The runner cases start FileCheckRunner, whose look at the disk is applied later
 * on this thread: only once its ready check agrees, and never after a cancel or a cleared list.
 * The drive cases check that a path under a mount folder with nothing mounted counts as being on a
 * disconnected drive, not as missing.
 */
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "intake/filecheck.h"
#include "listfixture.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

// "@" in a text stands for the tree's root.
QStringList rooted(const QStringList &texts, const QString &root)
{
    // Every "@" is replaced in a copy of each text, so "@/a.avi (10)|" with the root "/tmp/t"
    // becomes "/tmp/t/a.avi (10)|", and the caller's list is left as it was.
    QStringList out;
    for (const QString &t : texts)
        out << QString(t).replace(u'@', root);
    return out;
}

// The tree every case checks against: a.avi (10 bytes), b.avi (20), a DVD and a Blu-ray disc.
void buildTree(TreeBuilder &tree)
{
    // The stored sizes in the cases are set against these, so a cell holding "b.avi (15)" is out
    // of date. The two disc entries give a DVD layout and a Blu-ray layout, whose stored sizes the
    // check keeps even though they differ from the 5 bytes on disk.
    tree.file(QStringLiteral("a.avi"), 10);
    tree.file(QStringLiteral("b.avi"), 20);
    tree.file(QStringLiteral("Film/VIDEO_TS/VIDEO_TS.IFO"), 5);
    tree.file(QStringLiteral("Disc/BDMV/index.bdmv"), 5);
}

} // namespace

class TestFileCheck : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void leaveAllIsRememberedForTheNextOpening();
    void lastMovieRemovedClearsTheList();
    void removedMovieTakesItsFilesOffTheIgnoredList();
    void removalBoxesOfTheOtherMoviesStay();
    void askerReplacesThePrompter();
    void disconnectedDriveIsLeftAlone_data();
    void disconnectedDriveIsLeftAlone();
    void driveOfAPath_data();
    void driveOfAPath();
    void questionText();
    void runnerChecksOffTheWindowThread();
    void runnerDropsACancelledLook();
    void runnerWaitsUntilTheHostIsReady();
    void runnerLooksAgainAfterALongWait();
};

void TestFileCheck::check_data()
{
    // The rows use 0 for keeping missing files, 1 for asking, 2 for removing them and 3 for
    // removing a movie with its last file, as their names tell; check() turns the number into
    // MissingFiles.
    QTest::addColumn<int>("policy");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("answers");  // button numbers, "cancel" = closed
    QTest::addColumn<QStringList>("expected"); // the files cells afterwards
    QTest::addColumn<QStringList>("titles");   // the movies afterwards
    QTest::addColumn<QStringList>("nonexistent");
    // How many questions the prompter must have been asked; check() also requires that no scripted
    // answer is left over, so answers and questions must agree.
    QTest::addColumn<int>("questions");

    const QStringList two{"Movie 1", "Movie 2"};
    // Keep leaves gone1.avi in place but brings b.avi from 15 to its real 20 bytes. The items are
    // then sorted by path, so b.avi moves ahead of gone1.avi.
    QTest::newRow("keep: missing first file stays, grown second gets its size and the files are sorted")
        << 0 << QStringList{"@/gone1.avi (5)|@/b.avi (15)|"} << QStringList{}
        << QStringList{"@/b.avi (20)|@/gone1.avi (5)|"} << QStringList{"Movie 1"} << QStringList{} << 0;
    QTest::newRow("discs keep their stored sizes")
        << 0 << QStringList{"@/Film/VIDEO_TS/VIDEO_TS.IFO (999)|@/Disc/BDMV (7)|"} << QStringList{}
        << QStringList{"@/Film/VIDEO_TS/VIDEO_TS.IFO (999)|@/Disc/BDMV (7)|"} << QStringList{"Movie 1"}
        << QStringList{} << 0;
    QTest::newRow("remove: missing items go, the movie stays")
        << 2 << QStringList{"@/gone1.avi (5)|", "@/a.avi (10)|@/gone2.avi (6)|"} << QStringList{}
        << QStringList{"", "@/a.avi (10)|"} << two << QStringList{} << 0;
    // Under policy 3 a movie goes only when none of its items remain: both of Movie 1's files are
    // missing, so Movie 1 is removed and Movie 2 is the only title left.
    QTest::newRow("remove movie after last: two missing files remove the movie")
        << 3 << QStringList{"@/gone1.avi (5)|@/gone2.avi (6)|", "@/a.avi (10)|"} << QStringList{}
        << QStringList{"@/a.avi (10)|"} << QStringList{"Movie 2"} << QStringList{} << 0;
    // This row and the next show that the order of missing and existing items in a cell does not
    // matter: the existing a.avi keeps the movie either way.
    QTest::newRow("remove movie after last: missing then existing, only the missing item goes")
        << 3 << QStringList{"@/gone1.avi (5)|@/a.avi (10)|"} << QStringList{}
        << QStringList{"@/a.avi (10)|"} << QStringList{"Movie 1"} << QStringList{} << 0;
    QTest::newRow("remove movie after last: existing then missing, only the missing item goes")
        << 3 << QStringList{"@/a.avi (10)|@/gone1.avi (5)|"} << QStringList{}
        << QStringList{"@/a.avi (10)|"} << QStringList{"Movie 1"} << QStringList{} << 0;
    // Button 1 removes the whole movie at its first missing file, so gone2.avi is never asked
    // about. Movie 2's gone3.avi brings the second question, and button 0 removes just that file,
    // leaving a.avi.
    QTest::newRow("ask: remove movie at the first of two, the next movie is asked as usual")
        << 1 << QStringList{"@/gone1.avi (5)|@/gone2.avi (6)|", "@/gone3.avi (7)|@/a.avi (10)|"}
        << QStringList{"1", "0"} << QStringList{"@/a.avi (10)|"} << QStringList{"Movie 2"}
        << QStringList{} << 2;
    // Closing the question counts as leaving all: no item is removed, both missing paths join the
    // ignored list, and the second movie's file brings no question.
    QTest::newRow("ask: closed means leave all, nothing more is asked")
        << 1 << QStringList{"@/gone1.avi (5)|", "@/gone2.avi (6)|"} << QStringList{"cancel"}
        << QStringList{"@/gone1.avi (5)|", "@/gone2.avi (6)|"} << two
        << QStringList{"@/gone1.avi", "@/gone2.avi"} << 1;
    // Button 2 removes every missing item of every movie after a single question; the second movie
    // stays, with an empty files cell.
    QTest::newRow("ask: remove all")
        << 1 << QStringList{"@/gone1.avi (5)|@/a.avi (10)|", "@/gone2.avi (6)|"} << QStringList{"2"}
        << QStringList{"@/a.avi (10)|", ""} << two << QStringList{} << 1;
    // Button 5 answers for both files of Movie 1 without a second question, and Movie 2's
    // gone3.avi is asked about anew and left with button 4. The ignored list comes out sorted,
    // gone1 before gone2, although the cell held them the other way round.
    QTest::newRow("ask: leave movie covers the rest of the movie only")
        << 1 << QStringList{"@/gone2.avi (5)|@/gone1.avi (6)|", "@/gone3.avi (7)|"} << QStringList{"5", "4"}
        << QStringList{"@/gone2.avi (5)|@/gone1.avi (6)|", "@/gone3.avi (7)|"} << two
        << QStringList{"@/gone1.avi", "@/gone2.avi", "@/gone3.avi"} << 2;
    // Button 3 keeps the path and writes the size found on disk now; the file is still missing
    // from the tree, so the stored 5 becomes 0.
    QTest::newRow("ask: replace gives the size the file has now")
        << 1 << QStringList{"@/gone1.avi (5)|"} << QStringList{"3"}
        << QStringList{"@/gone1.avi (0)|"} << QStringList{"Movie 1"} << QStringList{} << 1;
    // Button 6 leaves all after the first question; z.avi is missing in both movies yet goes on
    // the ignored list once, after gone.avi.
    QTest::newRow("ask: leave all lists each path once, sorted")
        << 1 << QStringList{"@/z.avi (5)|", "@/gone.avi (6)|@/z.avi (5)|"} << QStringList{"6"}
        << QStringList{"@/z.avi (5)|", "@/gone.avi (6)|@/z.avi (5)|"} << two
        << QStringList{"@/gone.avi", "@/z.avi"} << 1;
    // Button 0 removes gone1.avi and the next missing file of the same movie is asked about again;
    // button 4 leaves gone2.avi, which then joins the ignored list.
    QTest::newRow("ask: remove file asks again at the next file")
        << 1 << QStringList{"@/gone1.avi (5)|@/gone2.avi (6)|"} << QStringList{"0", "4"}
        << QStringList{"@/gone2.avi (6)|"} << QStringList{"Movie 1"} << QStringList{"@/gone2.avi"} << 2;
}

void TestFileCheck::check()
{
    QFETCH(int, policy);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, nonexistent);
    QFETCH(int, questions);

    TreeBuilder tree;
    buildTree(tree);
    // The fixture titles its movies "Movie 1", "Movie 2" and so on, as the expected titles show.
    TrackedList list(rooted(cells, tree.root()));
    list.settings.ifDoesntExist = MissingFiles(policy);
    for (const QString &a : answers) {
        if (a == QLatin1String("cancel"))
            list.prompter.answerCancel();
        else
            list.prompter.answerButton(a.toInt());
    }
    // The cells before the check, one string per movie, kept to work out whether the document must
    // count as modified.
    const QStringList before = [&] {
        QStringList c;
        for (int r = 1; r <= list.table().movieCount(); ++r)
            c << list.files(r);
        return c;
    }();

    FileCheck check(list.document, list.settings, list.prompter);
    check.run();

    QStringList after;
    for (int r = 1; r <= list.table().movieCount(); ++r)
        after << list.files(r);
    QCOMPARE(after, rooted(expected, tree.root()));
    QCOMPARE(list.titles(), titles);
    QCOMPARE(list.nonexistent(), rooted(nonexistent, tree.root()));
    QCOMPARE(list.prompter.asked().size(), questions);
    QCOMPARE(list.prompter.pending(), 0);
    // Every question must use the same caption and the button captions that FileCheck publishes.
    for (const auto &a : list.prompter.asked()) {
        QCOMPARE(a.caption, QStringLiteral("File does not exist"));
        QCOMPARE(a.buttons, FileCheck::answerCaptions());
    }
    // The document must be marked modified exactly when a cell changed, a movie went or a path
    // joined the ignored list; before.size() is the movie count from before the check.
    QCOMPARE(list.document.isModified(), after != before || list.titles().size() != before.size()
                                             || !nonexistent.isEmpty());
}

void TestFileCheck::leaveAllIsRememberedForTheNextOpening()
{
    TreeBuilder tree;
    buildTree(tree);
    TrackedList list(rooted({"@/gone1.avi (5)|@/a.avi (10)|", "@/gone2.avi (6)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Ask;
    list.prompter.answerCancel();
    // After the cancel, gone1 and gone2 are on the ignored list, and that list is what lets the
    // second run pass them by.
    FileCheck(list.document, list.settings, list.prompter).run();
    QCOMPARE(list.prompter.asked().size(), 1);

    // The next check (the list opened again) asks nothing and changes nothing.
    list.prompter.clear();
    // The flag is reset so that the run below can show it leaves the document untouched.
    list.document.setModified(false);
    const QString first = list.files(1);
    FileCheck(list.document, list.settings, list.prompter).run();
    QCOMPARE(list.prompter.asked().size(), 0);
    QCOMPARE(list.files(1), first);
    QVERIFY(!list.document.isModified());
}

// Without buildTree the tree is empty, so gone1.avi is missing; removing the only movie must be
// reported as clearing the list and must set the fixture's cleared flag.
void TestFileCheck::lastMovieRemovedClearsTheList()
{
    TreeBuilder tree;
    TrackedList list(rooted({"@/gone1.avi (5)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::RemoveWithMovie;
    const FileCheck::Report report = FileCheck(list.document, list.settings, list.prompter).run();
    QCOMPARE(report.moviesRemoved, 1);
    QVERIFY(report.listCleared);
    QVERIFY(list.cleared);
    QCOMPARE(list.table().movieCount(), 0);
    QVERIFY(list.document.isModified());
}

// Nothing exists here, but kept.avi and other.avi are already on the ignored list, so only
// gone.avi brings a question. Removing Movie 1 must also take kept.avi off that list, while
// other.avi, held by Movie 2, stays.
void TestFileCheck::removedMovieTakesItsFilesOffTheIgnoredList()
{
    TreeBuilder tree;
    TrackedList list(rooted({"@/kept.avi (5)|@/gone.avi (6)|", "@/other.avi (7)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Ask;
    list.nonexistent() = rooted({"@/kept.avi", "@/other.avi"}, tree.root());
    list.prompter.answerButton(int(MissingAnswer::RemoveMovie));
    FileCheck(list.document, list.settings, list.prompter).run();
    QCOMPARE(list.titles(), QStringList{"Movie 2"});
    QCOMPARE(list.nonexistent(), rooted({"@/other.avi"}, tree.root()));
    QCOMPARE(list.prompter.asked().size(), 1);
}

// The removal tick belongs to the movie, not to the row number: once Movie 2 is removed, Movie 3
// moves up to row 2 and its tick goes with it.
void TestFileCheck::removalBoxesOfTheOtherMoviesStay()
{
    TreeBuilder tree;
    buildTree(tree);
    TrackedList list(rooted({"@/a.avi (10)|", "@/gone.avi (5)|", "@/b.avi (20)|"}, tree.root()));
    list.movies.setCell(ColRemoval, 1, QStringLiteral("0"));
    list.movies.setCell(ColRemoval, 2, QStringLiteral("0"));
    list.movies.setCell(ColRemoval, 3, QStringLiteral("1"));  // ticked by the user
    list.settings.ifDoesntExist = MissingFiles::RemoveWithMovie;
    const auto report = FileCheck(list.document, list.settings, list.prompter).run();
    QCOMPARE(report.moviesRemoved, 1);
    QCOMPARE(list.titles(), QStringList({"Movie 1", "Movie 3"}));
    QCOMPARE(list.table().cell(ColRemoval, 1), QStringLiteral("0"));
    QCOMPARE(list.table().cell(ColRemoval, 2), QStringLiteral("1"));
}

// The asker gets each missing file's movie title, series flag and path, and its answer is used in
// place of the prompter's, so the prompter must stay unasked. Answering RemoveFile for both files
// empties the cell.
void TestFileCheck::askerReplacesThePrompter()
{
    TreeBuilder tree;
    TrackedList list(rooted({"@/gone1.avi (5)|@/gone2.avi (6)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Ask;
    list.movies.setCell(ColSeries, 1, QStringLiteral("1"));
    QStringList asked;
    FileCheck check(list.document, list.settings, list.prompter);
    check.setAsker([&](const QString &title, bool series, const QString &path) {
        asked << QStringLiteral("%1 %2 %3").arg(title).arg(series).arg(path);
        return MissingAnswer::RemoveFile;
    });
    check.run();
    QCOMPARE(asked, rooted({"Movie 1 1 @/gone1.avi", "Movie 1 1 @/gone2.avi"}, tree.root()));
    QCOMPARE(list.prompter.asked().size(), 0);
    QCOMPARE(list.files(1), QString());
}

void TestFileCheck::disconnectedDriveIsLeftAlone_data()
{
    QTest::addColumn<bool>("driveCondition");
    QTest::addColumn<QStringList>("expected");
    // Nothing is mounted at these made-up mount folders: the real look at the mounts is used.
    const QString usb = QStringLiteral("/media/reelkeeper-nobody/NO-DISK/gone.avi (5)|");
    const QString mnt = QStringLiteral("/mnt/reelkeeper-no-such-drive/Movies/gone.avi (6)|");
    // With the condition on, files under mount folders with nothing mounted are not touched, while
    // the missing file in the tree is still removed.
    QTest::newRow("if the drive is connected: files on the unmounted drives stay")
        << true << QStringList{usb, mnt, ""};
    QTest::newRow("without the condition all count as missing")
        << false << QStringList{"", "", ""};
}

void TestFileCheck::disconnectedDriveIsLeftAlone()
{
    QFETCH(bool, driveCondition);
    QFETCH(QStringList, expected);
    TreeBuilder tree;
    TrackedList list({"/media/reelkeeper-nobody/NO-DISK/gone.avi (5)|",
                      "/mnt/reelkeeper-no-such-drive/Movies/gone.avi (6)|", tree.root() + "/gone.avi (7)|"});
    list.settings.ifDoesntExist = MissingFiles::Remove;
    list.settings.ifDoesntExistDriveCondition = driveCondition;
    FileCheck(list.document, list.settings, list.prompter).run();
    QCOMPARE(QStringList({list.files(1), list.files(2), list.files(3)}), expected);
    // Left alone is not "left" by the user: nothing joins the ignored-nonexistent list.
    QVERIFY(list.nonexistent().isEmpty());
}

void TestFileCheck::driveOfAPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("disconnected");
    // Nothing is mounted below these made-up mount folders on any machine that runs the tests.
    QTest::newRow("mount folder missing below /mnt") << "/mnt/reelkeeper-no-such-drive/movies/a.avi" << true;
    QTest::newRow("mount folder missing below /media")
        << "/media/reelkeeper-user/REELKEEPER-NO-DISK/a.avi" << true;
    QTest::newRow("below /run/media") << "/run/media/someone/NO-DISK/a.avi" << true;
    // Even a file straight in the mount folder, with no drive folder under it, counts as being on
    // a disconnected drive.
    QTest::newRow("a file directly in an unmounted mount root") << "/mnt/a.avi" << true;
    QTest::newRow("a path of the root file system") << "/home/nobody/no/such/a.avi" << false;
    QTest::newRow("a temporary folder") << QDir::tempPath() + "/reelkeeper-missing.avi" << false;
}

void TestFileCheck::driveOfAPath()
{
    QFETCH(QString, path);
    QFETCH(bool, disconnected);
    QCOMPARE(DriveCondition::isDisconnected(path), disconnected);
    // The cache answers the same, the first time and again.
    DriveCondition::Cache cache;
    QCOMPARE(cache.isDisconnected(path), disconnected);
    QCOMPARE(cache.isDisconnected(path), disconnected);
    // ... and the worker's look records it with the missing path.
    const PathState state = FileProbe::probeAll({path}).value(path);
    // Every path in the table is absent, so exists is false in each row; only driveDisconnected
    // tells the two kinds apart.
    QVERIFY(!state.exists);
    QCOMPARE(state.driveDisconnected, disconnected);
}

void TestFileCheck::questionText()
{
    ScriptedPrompter prompter;
    prompter.answerButton(3);
    // Button 3 maps to Replace. The text starts with "Series:" when the series flag is set and
    // "Movie:" when it is not, followed by the path on its own line.
    QCOMPARE(FileCheck::ask(prompter, QStringLiteral("Alien"), true, QStringLiteral("/m/a.avi")),
             MissingAnswer::Replace);
    QCOMPARE(prompter.asked().at(0).text, QStringLiteral("Series: Alien\nFile: /m/a.avi"));
    prompter.answerButton(0);
    FileCheck::ask(prompter, QStringLiteral("Alien"), false, QStringLiteral("/m/a.avi"));
    QCOMPARE(prompter.asked().at(1).text, QStringLiteral("Movie: Alien\nFile: /m/a.avi"));
}

void TestFileCheck::runnerChecksOffTheWindowThread()
{
    TreeBuilder tree;
    buildTree(tree);
    // a.avi is stored with 3 bytes but has 10 on disk, gone.avi is missing and b.avi is right, so
    // the report must list one resized item and one missing item.
    TrackedList list(rooted({"@/a.avi (3)|", "@/gone.avi (5)|", "@/b.avi (20)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Remove;
    FileCheckRunner runner(list.document, list.settings, list.prompter);
    QSignalSpy finished(&runner, &FileCheckRunner::finished);
    runner.start();
    QVERIFY(runner.isRunning());
    // Nothing changes until the look at the disk is back on this thread.
    QCOMPARE(list.files(1), tree.root() + "/a.avi (3)|");
    // The finished signal carries the report as its first argument; the wait gives up after five
    // seconds.
    QVERIFY(finished.wait(5000));
    QVERIFY(!runner.isRunning());
    QCOMPARE(list.files(1), tree.root() + "/a.avi (10)|");
    QCOMPARE(list.files(2), QString());
    const auto report = finished.at(0).at(0).value<FileCheck::Report>();
    QCOMPARE(report.missing.size(), 1);
    QCOMPARE(report.missing.at(0).path, tree.root() + "/gone.avi");
    QCOMPARE(report.missing.at(0).title, QStringLiteral("Movie 2"));
    QCOMPARE(report.missing.at(0).fate, FileCheck::Fate::Removed);
    QCOMPARE(report.resized.size(), 1);
    QCOMPARE(report.resized.at(0).path, tree.root() + "/a.avi");
    QCOMPARE(report.resized.at(0).oldSize, 3);
    QCOMPARE(report.resized.at(0).newSize, 10);
}

void TestFileCheck::runnerDropsACancelledLook()
{
    TreeBuilder tree;
    TrackedList list(rooted({"@/gone.avi (5)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Remove;
    FileCheckRunner runner(list.document, list.settings, list.prompter);
    QSignalSpy finished(&runner, &FileCheckRunner::finished);
    runner.start();
    // A cancel right after start must drop the look: no finished signal within 300 ms, and the
    // missing file's item left as it was.
    runner.cancel();
    QVERIFY(!finished.wait(300));
    QCOMPARE(list.files(1), tree.root() + "/gone.avi (5)|");

    // A list emptied while the look runs (a new list) is not checked either.
    runner.start();
    QVERIFY(runner.isRunning());
    // Clearing the document must stop the runner at once, and no finished signal may follow.
    list.document.clear(false);
    QVERIFY(!runner.isRunning());
    QVERIFY(!finished.wait(300));
}

void TestFileCheck::runnerWaitsUntilTheHostIsReady()
{
    TreeBuilder tree;
    TrackedList list(rooted({"@/gone.avi (5)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Remove;
    FileCheckRunner runner(list.document, list.settings, list.prompter);
    bool ready = false;
    int looks = 0;
    // The ready check counts its calls while it says no, so the test can see the runner keep
    // asking rather than apply the result or give up.
    runner.setReadyCheck([&] {
        ++looks;
        return ready;
    });
    QSignalSpy finished(&runner, &FileCheckRunner::finished);
    runner.start();
    // The look at the disk is done, but a window is in the way: the list stays as it was.
    QTRY_VERIFY(looks >= 2);
    QVERIFY(runner.isRunning());
    QCOMPARE(finished.size(), 0);
    QCOMPARE(list.files(1), tree.root() + "/gone.avi (5)|");
    // Once ready, the held result is applied and gone.avi is removed under the Remove policy.
    ready = true;
    QVERIFY(finished.wait(5000));
    QVERIFY(!runner.isRunning());
    QCOMPARE(list.files(1), QString());
}

void TestFileCheck::runnerLooksAgainAfterALongWait()
{
    TreeBuilder tree;
    TrackedList list(rooted({"@/back.avi (5)|", "@/gone.avi (6)|"}, tree.root()));
    list.settings.ifDoesntExist = MissingFiles::Remove;
    FileCheckRunner runner(list.document, list.settings, list.prompter);
    bool ready = false;
    runner.setReadyCheck([&] { return ready; });
    QSignalSpy finished(&runner, &FileCheckRunner::finished);
    runner.start();
    // Waits until the runner is running; back.avi has not been made yet, so the first look sees it
    // missing.
    QTRY_VERIFY(!QFileInfo::exists(tree.path("back.avi")) && runner.isRunning());
    // The expected first cell holds only if, after this long wait, the runner looks at the disk
    // again instead of applying its first look, which under Remove would have emptied that cell.
    QTest::qWait(2500);
    // The drive came back while a window was in the way: the file is there again.
    tree.file(QStringLiteral("back.avi"), 7);
    ready = true;
    QVERIFY(finished.wait(5000));
    QCOMPARE(list.files(1), tree.root() + "/back.avi (7)|");
    QCOMPARE(list.files(2), QString());
}

RK_TEST_CLASS(TestFileCheck);
#include "tst_filecheck.moc"
