/*
 * Tests marking rows in the grid and the keys and buttons around it. It covers right-button
 * gestures, Insert, Ctrl+A and Ctrl+Q, a right press on the rating column, typing to start a quick
 * search, Alt accelerators and the Add button. Window writes the given number of movies into its
 * own TestHome, each rated 7, and saves settings with my rating shown or hidden. It then opens the
 * list in a shown MainWindow, makes the window active and gives the grid focus. cell() turns a
 * 1-based table row into the centre of its cell in the viewport, and marked() lists the 1-based
 * rows the document has marked.
 */
#include "app/widgets/mainwindow.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/gridview.h"
#include "retrieval/widgets/addcontroller.h"
#include "retrieval/widgets/addwindow.h"
#include "common/markinggestures.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/passwordstore.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

struct Window
{
    // Declared first, so the home with its list and ini is destroyed after the window.
    TestHome home;
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;
    std::unique_ptr<MainWindow> w;
    GridView *grid = nullptr;

    explicit Window(int movies = 10, bool myRating = false)
    {
        MovieTable t;
        t.setHeaders(false, {});
        for (int i = 1; i <= movies; ++i) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, QString("Movie %1").arg(i));
            t.setCell(ColImdbId, r, QString("%1").arg(i, 7, 10, QChar('0')));
            // Every movie has rating "7", so a cleared rating shows as an empty cell.
            t.setCell(ColMyRating, r, "7");
        }
        const QString list = home.file("l.xls");
        ListFile::write(list, t);
        Settings settings;
        settings.myRating = myRating;
        SettingsFile::save(home.file("Reelkeeper.ini"), settings);
        w = std::make_unique<MainWindow>(home.file("Reelkeeper.ini"), home.path(), &passwords);
        w->setPrompter(&prompter);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->openList(list);
        QApplication::setActiveWindow(w.get());
        grid = w->grid();
        grid->setFocus();
    }

    QPoint cell(int row, int col) const
    {
        // Model rows start at 0 and table rows at 1.
        return grid->visualRect(grid->model()->index(row - 1, col)).center();
    }
    QList<int> marked() const
    {
        QList<int> rows;
        for (int r = 1; r <= w->document().table().movieCount(); ++r)
            if (w->document().table().isMarked(r))
                rows << r;
        return rows;
    }
};

} // namespace

class TestMarking : public QObject
{
    Q_OBJECT
private slots:
    void markingGestures_data();
    void markingGestures();
    void rightPressOnRatingClearsMarkedRatings();
    void typingStartsQuickSearch();
    void altShowsAcceleratorsAndMovesFocus();
    void addButtonOpensTheAddWindow();
};

// The gestures on the grid of ten movies (steps as playMarkingGesture reads them; W rests past
// the long press). Remove is there exactly while some movie is marked.
void TestMarking::markingGestures_data()
{
    QTest::addColumn<QList<int>>("before");  // rows marked first
    QTest::addColumn<QList<int>>("shown");   // rows the filter shows; empty: all
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<int>("menus");    // grid menus opened
    QTest::addColumn<int>("current");  // the current row afterwards; 0: not checked

    const QList<int> none;
    // A right drag from row 3 to row 7 marks rows 3 through 7 and leaves the current row at 1.
    QTest::newRow("a right drag marks the rows passed")
        << none << none << "R3 M4 M5 M6 M7 U7" << QList<int>{3, 4, 5, 6, 7} << 0 << 1;
    QTest::newRow("a right drag from a marked row unmarks")
        << QList<int>{2, 3, 4, 5, 6, 7, 8} << none << "R3 M4 M5 U5" << QList<int>{2, 6, 7, 8} << 0 << 1;
    QTest::newRow("a quick right click only toggles") << none << none << "R2 U2 W" << QList<int>{2} << 0 << 1;
    QTest::newRow("a quick right click on a marked row unmarks it")
        << QList<int>{4} << none << "R4 U4" << none << 0 << 1;
    // The long press leaves row 4 marked and opens the grid menu once.
    QTest::newRow("a long press on a marked row marks it again and opens the menu")
        << QList<int>{4} << none << "R4 W U4" << QList<int>{4} << 1 << 1;
    QTest::newRow("moving away before the long press cancels the menu")
        << none << none << "R6 M7 W U7" << QList<int>{6, 7} << 0 << 1;
    // Insert also makes its row current, hence current row 3.
    QTest::newRow("Insert toggles once however long it is held")
        << none << none << "I3" << QList<int>{3} << 0 << 3;
    QTest::newRow("Insert on a marked row unmarks it") << QList<int>{3} << none << "I3" << none << 0 << 3;
    QTest::newRow("Ctrl+A marks every row")
        << none << none << "^A" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << 0 << 1;
    QTest::newRow("Ctrl+Q unmarks every row") << QList<int>{2, 5, 9} << none << "^Q" << none << 0 << 1;
    // With only rows 2 and 4 shown, Ctrl+A leaves the hidden rows unmarked; the current row is not
    // checked here.
    QTest::newRow("Ctrl+A marks the shown rows only")
        << none << QList<int>{2, 4} << "^A" << QList<int>{2, 4} << 0 << 0;
}

void TestMarking::markingGestures()
{
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, shown);
    QFETCH(QString, gesture);
    QFETCH(QList<int>, marked);
    QFETCH(int, menus);
    QFETCH(int, current);
    Window win;
    // Marks are set through the grid before the gesture, by 1-based row.
    for (int r : before)
        win.grid->setMarked(r, true);
    if (!shown.isEmpty())
        win.w->tableModel().setShownRows(shown);
    // A menu that opens is seen and closed again, as the user would.
    int menusSeen = 0;
    QObject::connect(win.grid, &GridView::contextMenuRequested, win.grid, [&] {
        // The check is put off with a zero-time timer so it runs after the request has been
        // handled, when the menu can be on screen. Closing the menu lets the gesture go on.
        QTimer::singleShot(0, win.grid, [&] {
            menusSeen += win.w->gridMenu()->isVisible() ? 1 : 0;
            win.w->gridMenu()->close();
        });
    });
    // Rests last the long press time plus 200 ms, so each W step is past the long press.
    QVERIFY(playMarkingGesture(win.grid, ColTitle, gesture, GridView::LongPressMs + 200));
    QCOMPARE(win.marked(), marked);
    QCOMPARE(win.w->document().table().markedCount(), int(marked.size()));
    // Remove is enabled exactly when some row is marked.
    QCOMPARE(win.w->removeButton()->isEnabled(), !marked.isEmpty());
    QCOMPARE(menusSeen, menus);
    if (current > 0)
        QCOMPARE(win.grid->currentTableRow(), current);
}

void TestMarking::rightPressOnRatingClearsMarkedRatings()
{
    Window win(10, true);
    for (int r : {2, 3, 5})
        win.grid->setMarked(r, true);
    // The press lands on marked row 3, so the rating of every marked row is cleared (2, 3 and 5),
    // while unmarked row 4 keeps "7".
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, Qt::NoModifier, win.cell(3, ColMyRating));
    const MovieTable &t = win.w->document().table();
    QCOMPARE(t.cell(ColMyRating, 2), QString());
    QCOMPARE(t.cell(ColMyRating, 5), QString());
    QCOMPARE(t.cell(ColMyRating, 4), QString("7"));
    QVERIFY(win.w->document().isModified());
    // An unmarked row clears only itself, and is not marked by the press.
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, Qt::NoModifier, win.cell(4, ColMyRating));
    QCOMPARE(t.cell(ColMyRating, 4), QString());
    QCOMPARE(t.cell(ColMyRating, 1), QString("7"));
    QCOMPARE(win.marked(), QList<int>({2, 3, 5}));
}

void TestMarking::typingStartsQuickSearch()
{
    Window win;
    QSignalSpy search(win.grid, &GridView::quickSearch);
    // A letter key emits quickSearch with the lower-case text "m".
    QTest::keyClick(win.grid, Qt::Key_M);
    QTest::keyClick(win.grid, Qt::Key_Space);
    QTest::keyClick(win.grid, Qt::Key_A, Qt::ControlModifier);
    // Neither Space nor Ctrl+A emits it, so exactly one signal arrives.
    QCOMPARE(search.size(), 1);
    QCOMPARE(search.first().first().toString(), QString("m"));
}

void TestMarking::altShowsAcceleratorsAndMovesFocus()
{
    Window win;
    QPushButton *play = win.w->detailPanel()->playButton();
    QCOMPARE(play->text(), QString("Play"));
    // Alt+N shows the '&' accelerators in button and caption texts and moves focus to the note
    // field.
    QTest::keyClick(win.grid, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(play->text(), QString("&Play"));
    QCOMPARE(win.w->detailPanel()->imdbButton()->text(), QString("IM&Db"));
    QCOMPARE(win.w->detailPanel()->noteCaption()->text(), QString("&Note:"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.w->detailPanel()->note()));
    // Alt+R moves focus to the sidebar's people filter.
    QTest::keyClick(win.w.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.w->sidebar()->peopleFilter()));
}

void TestMarking::addButtonOpensTheAddWindow()
{
    Window win;
    QPushButton *add = win.w->addButton();
    QVERIFY(add->isEnabled());
    QVERIFY(win.w->updateButton()->isEnabled());  // a list with movies, no job running
    // F3 presses Add: the Add window opens and the main window locks input while it is shown, and
    // closing the Add window unlocks it.
    QTest::keyClick(win.w.get(), Qt::Key_F3);
    QTRY_VERIFY(win.w->adding()->addWindow() && win.w->adding()->addWindow()->isVisible());
    QVERIFY(win.w->isInputLocked());
    QVERIFY(win.w->adding()->addWindow()->isEnabled());
    win.w->adding()->addWindow()->close();
    QTRY_VERIFY(!win.w->isInputLocked());
}

RK_TEST_CLASS(TestMarking);
#include "tst_marking.moc"
