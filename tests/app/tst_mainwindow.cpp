/*
 * Tests how the main window starts, opens, closes and takes input. It covers opening the one list
 * in the history at start, column visibility after opening, closing with a modified list, dropping
 * files, wheel turns on the grid, function keys and the Other menu. writeList writes the given
 * number of movies, each with a title, a padded IMDb id and "shelf" in the first custom column.
 * Window saves the settings to Reelkeeper.ini and stops the run if that fails. It then builds and
 * shows a MainWindow with a scripted prompter and an in-memory password store.
 */
#include "app/widgets/mainwindow.h"
#include "app/widgets/wheelkeys.h"
#include "browse/widgets/gridview.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/passwordstore.h"
#include "model/settings.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

QString writeList(const TestHome &home, const QString &name, int movies)
{
    MovieTable t;
    t.setHeaders(false, {});
    for (int i = 0; i < movies; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QString("Movie %1").arg(i + 1));
        // Ids count up from 1000, padded to seven digits, so the first movie's id is "0001000".
        t.setCell(ColImdbId, r, QString("%1").arg(1000 + i, 7, 10, QChar('0')));
        t.setCell(ColCustom1, r, "shelf");
    }
    const QString path = home.file(name);
    if (!ListFile::write(path, t))
        qFatal("fixture list not written");
    return path;
}

struct Window
{
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;  // never the desktop keyring
    std::unique_ptr<MainWindow> w;

    Window(const TestHome &home, const Settings &initial)
    {
        const QString ini = home.file("Reelkeeper.ini");
        if (!SettingsFile::save(ini, initial))
            qFatal("settings not written");
        w = std::make_unique<MainWindow>(ini, home.path(), &passwords);
        w->setPrompter(&prompter);
        w->show();
    }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startOpensSingleHistoryList();
    void columnsFollowSettingsAfterOpening();
    void closingWithCancelStaysOpen();
    void closingWritesSettings();
    void dropOpensOneListOnly_data();
    void dropOpensOneListOnly();
    void wheelMovesGridRow();
    void functionKeysPressEnabledButtonsOnly();
    void otherMenuEntries();
};

void TestMainWindow::startOpensSingleHistoryList()
{
    TestHome home;
    const QString list = writeList(home, "one.xls", 3);
    Settings s;
    // The history is '|'-separated; here it holds one path followed by '|'.
    s.lists = list + "|";
    Window win(home, s);
    // start() is given no file arguments. QTRY_COMPARE waits because the list may load after
    // start() returns.
    win.w->start({});
    QTRY_COMPARE(win.w->document().table().movieCount(), 3);
    // The title uses the list's base name, without the .xls extension.
    QCOMPARE(win.w->windowTitle(), QString("one - Reelkeeper"));
    QVERIFY(win.w->newListButton()->isEnabled());
}

void TestMainWindow::columnsFollowSettingsAfterOpening()
{
    TestHome home;
    const QString list = writeList(home, "l.xls", 2);
    Settings s;
    s.columnAdded = false;
    s.custom[0] = true;
    s.customName[0] = "Shelf";
    Window win(home, s);
    win.w->openList(list);
    QTableView *grid = win.w->grid();
    QVERIFY(grid->isColumnHidden(ColAdded));
    QVERIFY(!grid->isColumnHidden(ColCustom1));
    QVERIFY(grid->isColumnHidden(ColCustom2));
    // Every column from ColCast to the last one is hidden with these settings.
    for (int c = ColCast; c < ColumnCount; ++c)
        QVERIFY(grid->isColumnHidden(c));
    QCOMPARE(grid->model()->headerData(ColCustom1, Qt::Horizontal).toString(), QString("Shelf"));
}

void TestMainWindow::closingWithCancelStaysOpen()
{
    TestHome home;
    const QString list = writeList(home, "l.xls", 2);
    Settings s;
    // With autoSaveOnClose off, closing must ask about the modified list.
    s.autoSaveOnClose = false;
    Window win(home, s);
    win.w->openList(list);
    win.w->document().setModified(true);
    win.prompter.answerCancel();
    // Cancelling that question makes close() return false and leaves the window shown.
    QVERIFY(!win.w->close());
    QVERIFY(win.w->isVisible());
    QCOMPARE(win.prompter.texts(), QStringList({"Do you want to save the list?"}));
    // No Reelkeeper.ini.new is left behind when the close is cancelled.
    QVERIFY(!QFile::exists(home.file("Reelkeeper.ini.new")));
}

void TestMainWindow::closingWritesSettings()
{
    TestHome home;
    const QString list = writeList(home, "l.xls", 2);
    Settings s;
    Window win(home, s);
    win.w->openList(list);
    win.w->document().setModified(true);
    QVERIFY(win.w->close());  // saved without asking: automatic save on close is the default
    bool existed = false;
    // Loading the ini back shows that closing wrote the open list and a one-entry history.
    const Settings back = SettingsFile::load(home.file("Reelkeeper.ini"), &existed);
    QVERIFY(existed);
    QCOMPARE(back.list, list);
    QCOMPARE(back.lists, list + "|");
    QVERIFY(!win.w->document().isModified());
    QVERIFY(!win.prompter.sawUnexpected());
}

void TestMainWindow::dropOpensOneListOnly_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("opens");
    QTest::newRow("one list") << QStringList{"drop.xls"} << true;
    // Only a lower-case ".xls" opens. ".XLS", two lists or a video go to intake instead.
    QTest::newRow("capital extension") << QStringList{"drop.XLS"} << false;
    QTest::newRow("two lists") << QStringList{"drop.xls", "other.xls"} << false;
    QTest::newRow("a video") << QStringList{"movie.mkv"} << false;
}

void TestMainWindow::dropOpensOneListOnly()
{
    QFETCH(QStringList, names);
    QFETCH(bool, opens);
    TestHome home;
    QList<QUrl> urls;
    for (const QString &n : names) {
        // The check ignores case, so the ".XLS" name also gets a real list and is refused for its
        // name, not for being unreadable.
        if (n.endsWith(".xls", Qt::CaseInsensitive))
            QFile::copy(writeList(home, "src.xls", 4), home.file(n));
        urls << QUrl::fromLocalFile(home.file(n));
    }
    Window win(home, Settings());
    // A refused drop shows up through filesForIntake, whose first argument carries the dropped
    // paths.
    QSignalSpy intake(win.w.get(), &MainWindow::filesForIntake);
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win.w.get(), &enter);
    // The drag is accepted in every case; the choice is made on drop.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(win.w.get(), &drop);
    if (opens) {
        // An opened drop loads the four movies and emits nothing for intake.
        QTRY_COMPARE(win.w->document().table().movieCount(), 4);
        QCOMPARE(intake.count(), 0);
    } else {
        QTRY_COMPARE(intake.count(), 1);
        // All dropped paths are handed over together, even when one of them is a list.
        QCOMPARE(intake.first().first().toStringList().size(), names.size());
        QCOMPARE(win.w->document().table().movieCount(), 0);
    }
}

void TestMainWindow::wheelMovesGridRow()
{
    TestHome home;
    const QString list = writeList(home, "l.xls", 5);
    Window win(home, Settings());
    win.w->openList(list);
    WheelToArrowKeys filter;
    // Installed on the application so it sees the wheel events sent to the grid's viewport.
    qApp->installEventFilter(&filter);
    QTableView *grid = win.w->grid();
    grid->setFocus();
    QApplication::setActiveWindow(win.w.get());
    grid->setCurrentIndex(grid->model()->index(0, 0));
    auto turn = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
    };
    // Each notch of -120 moves one row down and +120 moves one up. Two turns down and one up from
    // row 0 therefore leave row 1.
    turn(-120);  // towards the user
    turn(-120);
    QCOMPARE(grid->currentIndex().row(), 2);
    turn(120);
    QCOMPARE(grid->currentIndex().row(), 1);
    // The filter is removed before it goes out of scope, so later events do not reach it.
    qApp->removeEventFilter(&filter);
}

void TestMainWindow::functionKeysPressEnabledButtonsOnly()
{
    TestHome home;
    const QString list = writeList(home, "l.xls", 2);
    Window win(home, Settings());
    // Without autosave, leaving the modified list must ask first.
    win.w->settings().autoSaveOnClose = false;
    QPushButton *newList = win.w->newListButton();
    QVERIFY(!newList->isEnabled());  // no list yet
    win.w->openList(list);
    QApplication::setActiveWindow(win.w.get());
    win.w->document().setModified(true);

    // While a window of its own has the user's attention, New list is greyed: F1 does nothing,
    // so nothing is asked about the modified list.
    win.w->setInputLocked(true);
    QVERIFY(!newList->isEnabled());
    QTest::keyClick(win.w.get(), Qt::Key_F1);
    QVERIFY(win.prompter.asked().isEmpty());
    QCOMPARE(win.w->document().table().movieCount(), 2);

    // Enabled again, F1 presses New list, which asks about the modified list first.
    win.w->setInputLocked(false);
    QVERIFY(newList->isEnabled());
    win.prompter.answerCancel();
    QTest::keyClick(win.w.get(), Qt::Key_F1);
    QCOMPARE(win.prompter.texts(), QStringList({"Do you want to save the list?"}));
    QCOMPARE(win.w->document().table().movieCount(), 2);
    QVERIFY(win.w->document().isModified());
}

void TestMainWindow::otherMenuEntries()
{
    TestHome home;
    Window win(home, Settings());
    // The actions are found by object name among the menu's children.
    QAction *save = win.w->otherMenu()->findChild<QAction *>("saveAction");
    QAction *backups = win.w->otherMenu()->findChild<QAction *>("backupsAction");
    QVERIFY(save);
    QVERIFY(backups);
    QVERIFY(!save->isEnabled());  // nothing to save yet
    QVERIFY(backups->isEnabled());  // backups of any list, with none open
    win.w->document().setModified(true);
    // Save follows the document's modified state.
    QVERIFY(save->isEnabled());
}

RK_TEST_CLASS(TestMainWindow);
#include "tst_mainwindow.moc"
