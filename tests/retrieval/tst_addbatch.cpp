/*
 * Tests the windowless core of adding files, AddBatch, through a HeadlessHost whose
 * ScriptedPrompter records each question and replays queued answers. Each test builds a Batch
 * fixture with a temporary home, a file tree, any movies already in the list and any ignore-list
 * entries. It then drives intake, deleteRows, the window show and hide calls, or the search-slot
 * calls, and checks the rows, questions, results and removed-file record. Answers must be queued
 * on the prompter before the call that asks for them.
 */
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "retrieval/headlesshost.h"
#include "imdb/searchanswer.h"
#include "retrieval/titlesearch.h"
#include "retrieval/addbatch.h"
#include "intake/ignorelist.h"
#include "model/sidefiles.h"
#include "common/treebuilder.h"

#include <QFile>
#include <QTest>

namespace {

// A batch over a list without a window. Movies of the list hold files of the tree.
struct Batch
{
    // Members initialise in declaration order, not in this list's order: home, tree and prompter
    // exist before host uses them, and host exists before batch takes it.
    Batch() : host(prompter, Settings(), home.path()), batch(host) {}

    // A movie "title" holding the files (paths relative to the tree).
    void movie(const QString &title, const QStringList &files)
    {
        // Each call appends one movie, so calling it twice gives two movies at rows 1 and 2.
        host.movies().reset([&](MovieTable &t) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, title);
            // The id comes from the row, so the first movie gets "1000001" and the second
            // "1000002", which keeps ids distinct.
            t.setCell(ColImdbId, r, QString::number(1000000 + r));
            QString cell;
            // Every file's item is followed by a '|', so two files give a cell of the form
            // "item|item|".
            for (const QString &f : files)
                cell += item(tree.path(f), 1) + u'|';
            t.setCell(ColFiles, r, cell);
        });
    }
    void ignore(const QString &relative)
    {
        // Ignore entries are stored as absolute paths inside the tree, the same form intake walks.
        IgnoreList::add(host.document(), tree.path(relative));
    }

    // The tree is declared before host and batch, so it is still alive whenever they are used.
    TestHome home;
    TreeBuilder tree;
    ScriptedPrompter prompter;
    HeadlessHost host;
    AddBatch batch;
};

// Batch rows are numbered from 1 to count(), so an empty batch gives an empty list.
QStringList fileTitles(const AddBatch &b)
{
    QStringList titles;
    for (int r = 1; r <= b.count(); ++r)
        titles << b.rows().row(r).fileTitle;
    return titles;
}

// A fixture that cannot be opened yields an empty string rather than an error.
QString readFixture(const QString &name)
{
    QFile f(fixturePath(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each slot with a _data twin runs once per named row of that data table.
class TestAddBatch : public QObject
{
    Q_OBJECT
private slots:
    void report_data();
    void report();
    void moviesOrSeries_data();
    void moviesOrSeries();
    void deleting_data();
    void deleting();
    void removedRowsBecomeIgnoredWhenHidden_data();
    void removedRowsBecomeIgnoredWhenHidden();
    void singleSearchNeedsTextOrSearchedBatch();
    void nextResults();
};

// Intakes that add nothing are reported by what they skipped; an ignored folder is walked once
// more without the folder check, and files un-ignored in the skipped-files window once more
// with it.
void TestAddBatch::report_data()
{
    QTest::addColumn<QStringList>("alien");     // files of the movie "Alien" in the list
    QTest::addColumn<QStringList>("brazil");    // files of the movie "Brazil"
    QTest::addColumn<QStringList>("ignored");   // ignore-list entries (relative paths)
    QTest::addColumn<QStringList>("taken");     // what is dropped (relative paths)
    QTest::addColumn<int>("unIgnore");          // how many the skipped-files window un-ignores
    QTest::addColumn<QStringList>("asked");     // "kind: text" of every question
    QTest::addColumn<QStringList>("answers");   // yes / no, in order
    QTest::addColumn<QStringList>("rows");      // file titles found at the end
    // How many times the skipped-files window is opened during the intake.
    QTest::addColumn<int>("windowShown");

    // Shorthand for "no files", "no entries", "no questions" or "no rows", depending on the column
    // it fills.
    const QStringList none;
    QTest::newRow("one file already present")
        << QStringList{"in/a.avi"} << none << none << QStringList{"in/a.avi"} << 0
        << QStringList{"inform: The file is already present in the list in the movie: Alien"}
        << none << none << 0;
    QTest::newRow("two files of one movie")
        << QStringList{"in/a.avi", "in/b.avi"} << none << none << QStringList{"in"} << 0
        << QStringList{"inform: The files are already present in the list in the movie: Alien"}
        << none << none << 0;
    QTest::newRow("files of two movies, the user wants to know more")
        << QStringList{"in/a.avi"} << QStringList{"in/b.avi"} << none << QStringList{"in"} << 0
        << QStringList{"yesno: The files are already present in the list. Do you want to find out more?"}
        << QStringList{"yes"} << none << 1;
    QTest::newRow("files of two movies, no more")
        << QStringList{"in/a.avi"} << QStringList{"in/b.avi"} << none << QStringList{"in"} << 0
        << QStringList{"yesno: The files are already present in the list. Do you want to find out more?"}
        << QStringList{"no"} << none << 0;
    // With no questions asked, both files of the ignored folder come back as rows "a" and "b".
    QTest::newRow("an ignored folder is walked again without the folder check")
        << none << none << QStringList{"in"} << QStringList{"in"} << 0 << none << none
        << QStringList{"a", "b"} << 0;
    // Both files are ignored one by one, so the second pass also finds nothing and no row is left.
    QTest::newRow("ignored files end the intake after the second pass")
        << none << none << QStringList{"in/a.avi", "in/b.avi"} << QStringList{"in"} << 0 << none
        << none << none << 0;
    // With unIgnore 1, the window takes b off the ignore list, and the walk that follows adds b as
    // a row.
    QTest::newRow("present and ignored, one un-ignored: the walk finds it")
        << QStringList{"in/a.avi"} << none << QStringList{"in/b.avi"} << QStringList{"in"} << 1
        << QStringList{"yesno: Some files are already present in the list, some are ignored. Do "
                       "you want to find out more?"}
        << QStringList{"yes"} << QStringList{"b"} << 1;
    QTest::newRow("present and ignored, nothing un-ignored")
        << QStringList{"in/a.avi"} << none << QStringList{"in/b.avi"} << QStringList{"in"} << 0
        << QStringList{"yesno: Some files are already present in the list, some are ignored. Do "
                       "you want to find out more?"}
        << QStringList{"yes"} << none << 1;
}

void TestAddBatch::report()
{
    QFETCH(QStringList, alien);
    QFETCH(QStringList, brazil);
    QFETCH(QStringList, ignored);
    QFETCH(QStringList, taken);
    QFETCH(int, unIgnore);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, rows);
    QFETCH(int, windowShown);

    // Both files always exist on disk. The columns only decide whether they are in a movie,
    // ignored or dropped.
    Batch b;
    b.tree.file(QStringLiteral("in/a.avi"));
    b.tree.file(QStringLiteral("in/b.avi"));
    if (!alien.isEmpty())
        b.movie(QStringLiteral("Alien"), alien);
    if (!brazil.isEmpty())
        b.movie(QStringLiteral("Brazil"), brazil);
    for (const QString &i : ignored)
        b.ignore(i);
    // Answers are consumed in the order they are queued here.
    for (const QString &a : answers)
        a == QLatin1String("yes") ? b.prompter.answerYes() : b.prompter.answerNo();
    int shown = 0;
    b.batch.setSkippedFilesWindow([&](const QVector<SkippedFile> &records) {
        ++shown;
        int left = unIgnore;
        for (const SkippedFile &s : records) {
            if (s.ignored && left-- > 0)
                IgnoreList::remove(b.host.document(), s.path);
        }
        return unIgnore;
    });

    QStringList paths;
    for (const QString &t : taken)
        paths << b.tree.path(t);
    // The last argument is false: the files count as taken on the add window itself, not dropped
    // from another window.
    const AddBatch::IntakeResult result = b.batch.intake(paths, {}, {}, false);

    QStringList questions;
    // Every question of an intake must carry the "Adding files" caption.
    for (const ScriptedPrompter::Asked &a : b.prompter.asked()) {
        questions << a.kind + QStringLiteral(": ") + a.text;
        QCOMPARE(a.caption, QStringLiteral("Adding files"));
    }
    QCOMPARE(questions, asked);
    QCOMPARE(fileTitles(b.batch), rows);
    // Search is expected exactly when rows were found, Nothing otherwise.
    QCOMPARE(result, rows.isEmpty() ? AddBatch::IntakeResult::Nothing : AddBatch::IntakeResult::Search);
    QCOMPARE(shown, windowShown);
    // Zero pending means every queued answer was asked for.
    QCOMPARE(b.prompter.pending(), 0);
}

void TestAddBatch::moviesOrSeries_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("fromAnotherWindow");
    QTest::addColumn<int>("button");  // -1: no question
    QTest::addColumn<bool>("series");
    QTest::addColumn<int>("rows");

    // The button numbers follow the order of the expected buttons: 0 is Cancel, 1 Series, 2
    // Movies; -1 queues no answer at all.
    QTest::newRow("one file dropped on the main window: no question") << 1 << true << -1 << false << 1;
    QTest::newRow("two files on the add window itself: no question") << 2 << false << -1 << false << 2;
    QTest::newRow("series") << 2 << true << 1 << true << 2;
    QTest::newRow("movies") << 2 << true << 2 << false << 2;
    QTest::newRow("cancel") << 2 << true << 0 << false << 0;
}

void TestAddBatch::moviesOrSeries()
{
    QFETCH(int, files);
    QFETCH(bool, fromAnotherWindow);
    QFETCH(int, button);
    QFETCH(bool, series);
    QFETCH(int, rows);

    Batch b;
    QStringList paths;
    for (int i = 0; i < files; ++i)
        paths << b.tree.file(QStringLiteral("Episode %1.mkv").arg(i + 1));
    if (button >= 0)
        b.prompter.answerButton(button);
    // Only the "movies" case starts with series mode on, so that answer must switch it off; the
    // other cases start with it off.
    b.batch.setSeriesMode(button == 2);  // "Movies" must untick a ticked box

    const AddBatch::IntakeResult result = b.batch.intake(paths, {}, {}, fromAnotherWindow);

    if (button < 0) {
        QVERIFY(b.prompter.asked().isEmpty());
    } else {
        QCOMPARE(b.prompter.asked().size(), 1);
        const ScriptedPrompter::Asked &a = b.prompter.asked().first();
        QCOMPARE(a.kind, QStringLiteral("message"));
        QCOMPARE(a.caption, QStringLiteral("Adding files"));
        QCOMPARE(a.text, QStringLiteral("Are these files movies or series?"));
        QCOMPARE(a.buttons, (QStringList{"&Cancel", "&Series", "&Movies"}));
        QCOMPARE(a.icon, Prompter::Icon::Question);
    }
    QCOMPARE(b.batch.seriesMode(), series);
    QCOMPARE(b.batch.count(), rows);
    // A cancelled intake keeps no row and reports Cancelled.
    QCOMPARE(result, rows ? AddBatch::IntakeResult::Search : AddBatch::IntakeResult::Cancelled);
    // Cancelling records every row as removed; the search total follows the mode.
    QCOMPARE(b.batch.rows().removedFiles.size(), rows ? 0 : files);
    // In series mode the whole batch needs one search, otherwise one per row: "movies" gives 2,
    // "cancel" 0.
    QCOMPARE(b.batch.searchTotal(), series ? 1 : rows);
}

void TestAddBatch::deleting_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("removed");

    // Rows 2 and 4 are marked; the expected record lists f4 before f2, from the highest row down.
    QTest::newRow("marked rows") << 4 << QList<int>{2, 4} << 1 << QStringList{"f1", "f3"}
                                 << QStringList{"f4", "f2"};
    QTest::newRow("every row marked") << 3 << QList<int>{1, 2, 3} << 1 << QStringList()
                                      << QStringList{"f1", "f2", "f3"};
    // Nothing marked and row 1 selected: the selected row goes, and with it the last row.
    QTest::newRow("the only row") << 1 << QList<int>() << 1 << QStringList() << QStringList{"f1"};
    QTest::newRow("the selected row") << 3 << QList<int>() << 2 << QStringList{"f1", "f3"}
                                      << QStringList{"f2"};
}

void TestAddBatch::deleting()
{
    QFETCH(int, files);
    QFETCH(QList<int>, marked);
    QFETCH(int, selected);
    QFETCH(QStringList, left);
    QFETCH(QStringList, removed);

    Batch b;
    for (int i = 1; i <= files; ++i)
        b.tree.file(QStringLiteral("f%1.avi").arg(i));
    // Walking the root gives one row per file, titled f1, f2, and so on.
    QCOMPARE(b.batch.intake({b.tree.root()}, {}, {}, false), AddBatch::IntakeResult::Search);
    for (int r : marked)
        b.batch.setMark(r, true);
    b.batch.setSelectedRow(selected);

    const AddBatch::DeleteResult result = b.batch.deleteRows();

    QCOMPARE(fileTitles(b.batch), left);
    // ClearedAll is expected only when no row is left; any other deletion gives Removed.
    QCOMPARE(result, left.isEmpty() ? AddBatch::DeleteResult::ClearedAll : AddBatch::DeleteResult::Removed);
    QStringList expected;
    for (const QString &r : removed)
        expected << b.tree.path(r + QStringLiteral(".avi"));
    QCOMPARE(b.batch.rows().removedFiles, expected);
    // The rows left still wait for their search, and only they: the search counts them.
    QCOMPARE(waitingRows(b.batch.rows()).size(), left.size());
    QCOMPARE(b.batch.searchTotal(), int(left.size()));
    // Marks do not outlive the deletion.
    QCOMPARE(b.batch.rows().markedRowCount(), 0);
}

void TestAddBatch::removedRowsBecomeIgnoredWhenHidden_data()
{
    QTest::addColumn<bool>("ignoreRemoved");
    QTest::newRow("ticked") << true;
    QTest::newRow("unticked") << false;
}

void TestAddBatch::removedRowsBecomeIgnoredWhenHidden()
{
    QFETCH(bool, ignoreRemoved);
    Batch b;
    b.tree.file(QStringLiteral("Film/VIDEO_TS/VIDEO_TS.IFO"));
    b.tree.file(QStringLiteral("other.avi"));
    QCOMPARE(b.batch.intake({b.tree.root()}, {}, {}, false), AddBatch::IntakeResult::Search);
    // Row 2 is the DVD, titled by its folder "Film", and it is the row deleted below.
    QCOMPARE(fileTitles(b.batch), (QStringList{"other", "Film"}));
    // Showing the window starts the record of removed files that hiding it reads.
    b.batch.windowShown();
    b.batch.setSelectedRow(2);
    b.batch.deleteRows();
    // The argument stands for the "Ignore removed" box. Only when it is ticked do the removed
    // items go to the ignore list, and only then is the document marked modified.
    b.batch.windowHidden(ignoreRemoved);

    // A DVD is ignored by its folder, the item key.
    const QStringList expected =
        ignoreRemoved ? QStringList{b.tree.path(QStringLiteral("Film/VIDEO_TS"))} : QStringList();
    QCOMPARE(b.host.document().sideList(SideFiles::Ignored), expected);
    QCOMPARE(b.host.document().isModified(), ignoreRemoved);

    // Showing the window again starts a new record.
    b.batch.windowShown();
    QVERIFY(b.batch.rows().removedFiles.isEmpty());
}

void TestAddBatch::singleSearchNeedsTextOrSearchedBatch()
{
    Batch b;
    // Empty text with nothing searched yet is refused and adds no row.
    QVERIFY(!b.batch.beginSingleSearch(QString()));
    QVERIFY(b.batch.isEmpty());
    // A typed title on an empty grid: row 1 without file, waiting for nothing.
    QVERIFY(b.batch.beginSingleSearch(QStringLiteral("Alien")));
    QCOMPARE(b.batch.count(), 1);
    QCOMPARE(b.batch.rows().row(1).fileTitle, QString());
    QCOMPARE(b.batch.rows().row(1).fileItem, QString());
    QVERIFY(waitingRows(b.batch.rows()).isEmpty());
    // A row without a file does not wait for a search, so the total stays 0.
    QCOMPARE(b.batch.searchTotal(), 0);
    QVERIFY(!b.batch.firstRowHasFileTitle());
    QCOMPARE(b.batch.currentRow(), 1);
}

void TestAddBatch::nextResults()
{
    Batch b;
    b.tree.file(QStringLiteral("Shawshank.avi"));
    QCOMPARE(b.batch.intake({b.tree.root()}, {}, {}, false), AddBatch::IntakeResult::Search);
    // The batch must be in its search-all state before an answer is written into row 1.
    b.batch.beginSearchAll();
    // Six entities, the second a video game: the answer fills four slots and keeps one more.
    retrieval::writeAnswer(b.batch.rows(), 1,
                      imdb::parseSearchAnswer(readFixture(QStringLiteral("site/search/shawshank.xml"))));
    // Choosing slot 2 sets the row's movie to that candidate's title.
    b.batch.chooseSlot(2);
    QCOMPARE(b.batch.rows().row(1).movie, QStringLiteral("The Shawshank Redemption: Cast Interviews"));

    // The call returns false, and the expected row below holds only the one kept entity in slot 0:
    // slot 1 empty, choice back at 0, the movie following it, nothing kept in rest.
    QVERIFY(!b.batch.nextResults());
    const FoundRows &rows = b.batch.rows();
    QCOMPARE(rows.row(1).candidates[0].title, QStringLiteral("The Shawshank Redemption"));
    QCOMPARE(rows.row(1).candidates[0].id, QStringLiteral("1590192"));
    QCOMPARE(rows.row(1).candidates[1].title, QString());
    QCOMPARE(rows.row(1).chosenSlot, 0);
    QCOMPARE(rows.row(1).movie, QStringLiteral("The Shawshank Redemption"));
    QCOMPARE(rows.row(1).rest, QString());
}

RK_TEST_CLASS(TestAddBatch);
#include "tst_addbatch.moc"
