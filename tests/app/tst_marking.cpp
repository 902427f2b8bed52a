#include "app/widgets/mainwindow.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/gridview.h"
#include "intake/widgets/addcontroller.h"
#include "intake/widgets/addwindow.h"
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

namespace {

struct Window
{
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
    void rightPress(int row)
    {
        QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::NoModifier, cell(row, ColTitle));
    }
    void rightMove(int row)
    {
        QMouseEvent move(QEvent::MouseMove, cell(row, ColTitle), grid->viewport()->mapToGlobal(cell(row, ColTitle)),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    }
    void rightRelease(int row)
    {
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, Qt::NoModifier, cell(row, ColTitle));
    }
};

} // namespace

class TestMarking : public QObject
{
    Q_OBJECT
private slots:
    void rightDragMarksRows();
    void dragFromMarkedRowUnmarks();
    void quickRightClickOnlyToggles();
    void longPressMarksAndOpensMenu();
    void insertTogglesOncePerPress();
    void markAllAndNone();
    void rightPressOnRatingClearsMarkedRatings();
    void typingStartsQuickSearch();
    void altShowsAcceleratorsAndMovesFocus();
    void addButtonOpensTheAddWindow();
};

void TestMarking::rightDragMarksRows()
{
    Window win;
    QVERIFY(!win.w->button("Re&move")->isEnabled());
    win.rightPress(3);
    for (int r = 4; r <= 7; ++r)
        win.rightMove(r);
    win.rightRelease(7);
    QCOMPARE(win.marked(), QList<int>({3, 4, 5, 6, 7}));
    QCOMPARE(win.w->document().table().markedCount(), 5);
    QVERIFY(win.w->button("Re&move")->isEnabled());
    QCOMPARE(win.grid->currentTableRow(), 1);  // marking does not move the current row
}

void TestMarking::dragFromMarkedRowUnmarks()
{
    Window win;
    for (int r = 2; r <= 8; ++r)
        win.grid->setMarked(r, true);
    win.rightPress(3);  // row 3 was marked: the drag unmarks
    for (int r = 4; r <= 5; ++r)
        win.rightMove(r);
    win.rightRelease(5);
    QCOMPARE(win.marked(), QList<int>({2, 6, 7, 8}));
    win.grid->markAllShown(false);
    QVERIFY(!win.w->button("Re&move")->isEnabled());
}

void TestMarking::quickRightClickOnlyToggles()
{
    Window win;
    QSignalSpy menu(win.grid, &GridView::contextMenuRequested);
    win.rightPress(2);
    win.rightRelease(2);
    QTest::qWait(GridView::LongPressMs + 200);
    QCOMPARE(win.marked(), QList<int>({2}));
    QCOMPARE(menu.size(), 0);
}

void TestMarking::longPressMarksAndOpensMenu()
{
    Window win;
    win.grid->setMarked(4, true);
    win.rightPress(4);  // unmarks row 4 ...
    QCOMPARE(win.marked(), QList<int>());
    // ... and resting on it marks it again and opens the menu.
    QTRY_VERIFY(win.w->gridMenu()->isVisible());
    QCOMPARE(win.marked(), QList<int>({4}));
    QVERIFY(win.w->button("Re&move")->isEnabled());
    win.w->gridMenu()->close();
    win.rightRelease(4);

    // Moving away before the half second cancels it.
    QSignalSpy menu(win.grid, &GridView::contextMenuRequested);
    win.rightPress(6);
    win.rightMove(7);
    QTest::qWait(GridView::LongPressMs + 200);
    win.rightRelease(7);
    QCOMPARE(menu.size(), 0);
    QCOMPARE(win.marked(), QList<int>({4, 6, 7}));
}

void TestMarking::insertTogglesOncePerPress()
{
    Window win;
    win.grid->setCurrentIndex(win.grid->model()->index(2, 0));
    QTest::keyPress(win.grid, Qt::Key_Insert);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(win.grid, &repeat);
    QApplication::sendEvent(win.grid, &repeat);
    QTest::keyRelease(win.grid, Qt::Key_Insert);
    QCOMPARE(win.marked(), QList<int>({3}));
    QTest::keyClick(win.grid, Qt::Key_Insert);
    QCOMPARE(win.marked(), QList<int>());
}

void TestMarking::markAllAndNone()
{
    Window win;
    QTest::keyClick(win.grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(win.w->document().table().markedCount(), 10);
    QTest::keyClick(win.grid, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(win.w->document().table().markedCount(), 0);
    // Only the shown rows take part.
    win.w->document().model().setShownRows({2, 4});
    QTest::keyClick(win.grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(win.marked(), QList<int>({2, 4}));
}

void TestMarking::rightPressOnRatingClearsMarkedRatings()
{
    Window win(10, true);
    for (int r : {2, 3, 5})
        win.grid->setMarked(r, true);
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
    QTest::keyClick(win.grid, Qt::Key_M);
    QTest::keyClick(win.grid, Qt::Key_Space);
    QTest::keyClick(win.grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(search.size(), 1);
    QCOMPARE(search.first().first().toString(), QString("m"));
}

void TestMarking::altShowsAcceleratorsAndMovesFocus()
{
    Window win;
    QPushButton *play = win.w->detailPanel()->playButton();
    QCOMPARE(play->text(), QString("Play"));
    QTest::keyClick(win.grid, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(play->text(), QString("&Play"));
    QCOMPARE(win.w->detailPanel()->imdbButton()->text(), QString("IM&Db"));
    QCOMPARE(win.w->detailPanel()->noteCaption()->text(), QString("&Note:"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.w->detailPanel()->note()));
    QTest::keyClick(win.w.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.w->sidebar()->peopleFilter()));
}

void TestMarking::addButtonOpensTheAddWindow()
{
    Window win;
    QPushButton *add = win.w->button("&Add");
    QVERIFY(add->isEnabled());
    QVERIFY(win.w->button("&Update")->isEnabled());  // a list with movies, no job running
    QTest::keyClick(win.w.get(), Qt::Key_F3);
    QTRY_VERIFY(win.w->adding()->addWindow() && win.w->adding()->addWindow()->isVisible());
    QVERIFY(win.w->isInputLocked());
    QVERIFY(win.w->adding()->addWindow()->isEnabled());
    win.w->adding()->addWindow()->close();
    QTRY_VERIFY(!win.w->isInputLocked());
}

RK_TEST_CLASS(TestMarking);
#include "tst_marking.moc"
