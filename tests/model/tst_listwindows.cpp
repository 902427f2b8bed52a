#include "common/modalanswerer.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/backups.h"
#include "model/widgets/backupswindow.h"
#include "model/widgets/openlistwindow.h"
#include "model/widgets/progresswindows.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// History entries are separated by "|" and end with one; the first entry is the one Enter opens.
const QString kHistory =
    QStringLiteral("/home/u/a/movies.xls|/home/u/series.xls|/media/d/movies.xls|");

// Backups of three lists; two of them share the name "movies".
const QString kA = QStringLiteral("/home/u/a/movies.xls");
// Shares its file name with kA, so both are listed by full path rather than by name.
const QString kB = QStringLiteral("/home/u/b/movies.xls");
const QString kS = QStringLiteral("/home/u/series.xls");
// The three kA backups are out of time order, so the tests show that the window sorts them newest
// first. kB has a single backup. A name such as "~home~u~a~movies%<time>.xls" stands for kA.
const QStringList kThreeLists = {
    "~home~u~a~movies%2026-01-01-10-00-00.xls", "~home~u~a~movies%2026-01-03-09-30-00.xls",
    "~home~u~a~movies%2026-01-02-10-00-00.xls", "~home~u~b~movies%2026-02-01-08-00-00.xls",
    "~home~u~series%2026-01-05-12-00-00.xls",   "~home~u~series%2026-01-06-12-00-00.xls",
};
// A data folder with only one backup, of kA.
const QStringList kOneBackup = {"~home~u~a~movies%2026-01-01-10-00-00.xls"};

// Texts of column 0; a row without an item gives an empty string.
QStringList cellTexts(const QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, 0) ? t->item(r, 0)->text() : QString());
    return out;
}

// Column 0's Qt::UserRole data holds the full path even where the text shows only a name.
QStringList cellData(const QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, 0) ? t->item(r, 0)->data(Qt::UserRole).toString() : QString());
    return out;
}

// The single click makes the row current before any double click, as a user's clicks would.
void clickCell(QTableWidget *t, int row, bool twice)
{
    const QPoint at = t->visualItemRect(t->item(row, 0)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, at);
}

// Allocates on the heap: the clipboard takes ownership of data passed to setMimeData, while the
// drop test wraps it in a unique_ptr.
QMimeData *filesData(const QStringList &files)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &f : files)
        urls << QUrl::fromLocalFile(f);
    data->setUrls(urls);
    return data;
}

// A data folder with the named backup files in its "backups" folder.
struct BackupsHome
{
    TestHome home;

    // Each backup file is written with some content, "backup" and its name, so that it exists as a
    // non-empty file.
    explicit BackupsHome(const QStringList &names)
    {
        QDir().mkpath(folder());
        for (const QString &n : names) {
            QFile f(QDir(folder()).filePath(n));
            if (f.open(QIODevice::WriteOnly))
                f.write("backup " + n.toUtf8());
        }
    }
    QString folder() const { return Backups::folder(home.path()); }
    QStringList files() const
    {
        // Sorted by name, for comparison with the sorted expected list in backupsDelete.
        return QDir(folder()).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

class TestListWindows : public QObject
{
    Q_OBJECT
private slots:
    void openListShowsHistory();
    void openListChoice_data();
    void openListChoice();
    void openListChooseRunsModally();

    void backupsLoad_data();
    void backupsLoad();
    void backupsWithoutAny();
    void backupsKeys();
    void backupsDelete_data();
    void backupsDelete();
    void backupsRestore_data();
    void backupsRestore();

    void progressWindows();
};

void TestListWindows::openListShowsHistory()
{
    OpenListWindow window;
    window.setHistory(kHistory);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget *t = window.table();
    // The two "movies.xls" entries share a name and show full paths, while the only "series.xls"
    // shows its name, with the path as a tooltip.
    QCOMPARE(cellTexts(t), (QStringList{"/home/u/a/movies.xls", "series", "/media/d/movies.xls"}));
    QCOMPARE(t->item(1, 0)->toolTip(), QString("/home/u/series.xls"));
    QCOMPARE(t->item(0, 0)->toolTip(), QString());
    QCOMPARE(t->currentRow(), 0);
    QCOMPARE(QApplication::focusWidget(), t);

    // Ctrl+A neither selects every row nor does anything else.
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    // Still one row is selected, and the window stays open.
    QCOMPARE(t->selectionModel()->selectedRows().size(), 1);
    QVERIFY(window.isVisible());

    // Showing again fills the table from the history given then.
    window.hide();
    // Set while hidden; show refills the table from this new history.
    window.setHistory("/x/one.xls|");
    window.show();
    QCOMPARE(cellTexts(window.table()), QStringList{"one"});
}

void TestListWindows::openListChoice_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("path");
    // intake lists the files handed on when the choice is Intake rather than Open.
    QTest::addColumn<QStringList>("intake");

    const QStringList none;
    QTest::newRow("Enter opens the first, the most recent")
        << "enter" << none << int(OpenListWindow::Choice::Open) << "/home/u/a/movies.xls" << none;
    QTest::newRow("Down, Enter") << "down enter" << none << int(OpenListWindow::Choice::Open)
                                 << "/home/u/series.xls" << none;
    QTest::newRow("double click") << "double click 2" << none << int(OpenListWindow::Choice::Open)
                                  << "/media/d/movies.xls" << none;
    QTest::newRow("Open button") << "click 1, open" << none << int(OpenListWindow::Choice::Open)
                                 << "/home/u/series.xls" << none;
    QTest::newRow("Open another") << "open another" << none
                                  << int(OpenListWindow::Choice::OpenAnother) << "" << none;
    QTest::newRow("Esc") << "escape" << none << int(OpenListWindow::Choice::None) << "" << none;
    QTest::newRow("Ctrl+V one list file")
        << "paste" << QStringList{"/x/other.xls"} << int(OpenListWindow::Choice::Open)
        << "/x/other.xls" << none;
    // Only a lower-case ".xls" opens directly; the capital extension sends the file to intake
    // instead.
    QTest::newRow("Ctrl+V capital extension")
        << "paste" << QStringList{"/x/other.XLS"} << int(OpenListWindow::Choice::Intake) << ""
        << QStringList{"/x/other.XLS"};
    QTest::newRow("Ctrl+V list and video")
        << "paste" << QStringList{"/x/other.xls", "/v/film.mkv"}
        << int(OpenListWindow::Choice::Intake) << "" << QStringList{"/x/other.xls", "/v/film.mkv"};
    // Plain text on the clipboard is not taken as a file: the window closes with no choice.
    QTest::newRow("Ctrl+V text closes only")
        << "paste text" << none << int(OpenListWindow::Choice::None) << "" << none;
    QTest::newRow("drop one list file") << "drop" << QStringList{"/x/dropped.xls"}
                                        << int(OpenListWindow::Choice::Open) << "/x/dropped.xls"
                                        << none;
    QTest::newRow("drop videos") << "drop" << QStringList{"/v/a.avi", "/v/b.mkv"}
                                 << int(OpenListWindow::Choice::Intake) << ""
                                 << QStringList{"/v/a.avi", "/v/b.mkv"};
}

void TestListWindows::openListChoice()
{
    QFETCH(QString, action);
    QFETCH(QStringList, files);
    QFETCH(int, kind);
    QFETCH(QString, path);
    QFETCH(QStringList, intake);

    OpenListWindow window;
    window.setHistory(kHistory);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget *t = window.table();

    if (action == "enter") {
        QTest::keyClick(t, Qt::Key_Return);
    } else if (action == "down enter") {
        QTest::keyClick(t, Qt::Key_Down);
        // The keypad Enter key must act like Return.
        QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier);
    } else if (action == "double click 2") {
        clickCell(t, 2, true);
    } else if (action == "click 1, open") {
        clickCell(t, 1, false);
        QTest::mouseClick(window.openButton(), Qt::LeftButton);
    } else if (action == "open another") {
        QTest::mouseClick(window.openAnotherButton(), Qt::LeftButton);
    } else if (action == "escape") {
        QTest::keyClick(t, Qt::Key_Escape);
    } else if (action.startsWith("paste")) {
        // Plain text here; every other paste sets file URLs.
        if (action == "paste text")
            QApplication::clipboard()->setText("/x/other.xls");
        else
            QApplication::clipboard()->setMimeData(filesData(files));
        QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    } else if (action == "drop") {
        // sendEvent does not take the mime data, so the test keeps ownership until the end of the
        // block.
        std::unique_ptr<QMimeData> data(filesData(files));
        const QPoint at = window.rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        // The drag must be accepted on entering, or a real drop would never arrive.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &drop);
    }

    // Every action in the table closes the window, so the choice is read after it has closed.
    QVERIFY(!window.isVisible());
    const OpenListWindow::Choice choice = window.choice();
    QCOMPARE(int(choice.kind), kind);
    QCOMPARE(choice.path, path);
    QCOMPARE(choice.files, intake);
}

void TestListWindows::openListChooseRunsModally()
{
    // ModalAnswerer calls this for each modal window. Any window other than the list window is
    // closed, and this one gets Down, Down, Return, which picks the third history entry.
    ModalAnswerer answerer({[](QWidget *modal) {
        auto *w = qobject_cast<OpenListWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        QTest::keyClick(w->table(), Qt::Key_Down);
        QTest::keyClick(w->table(), Qt::Key_Down);
        QTest::keyClick(w->table(), Qt::Key_Return);
    }});
    // choose runs the window modally and returns only after the answerer has closed it.
    const OpenListWindow::Choice choice = OpenListWindow::choose(nullptr, kHistory);
    QCOMPARE(int(choice.kind), int(OpenListWindow::Choice::Open));
    QCOMPARE(choice.path, QString("/media/d/movies.xls"));
}

void TestListWindows::backupsLoad_data()
{
    QTest::addColumn<QString>("currentPath");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("listRow");
    QTest::addColumn<QStringList>("times");

    const QStringList aTimes{"2026-01-03-09-30-00", "2026-01-02-10-00-00", "2026-01-01-10-00-00"};
    // kS is the third list, so its row, 2, must be current.
    QTest::newRow("current list") << kS << false << 2
                                  << QStringList{"2026-01-06-12-00-00", "2026-01-05-12-00-00"};
    // A current list without backups, and a new list, both fall back to row 0, kA's backups.
    QTest::newRow("current list without backups") << "/home/u/none.xls" << false << 0 << aTimes;
    QTest::newRow("new list") << "" << true << 0 << aTimes;
}

void TestListWindows::backupsLoad()
{
    QFETCH(QString, currentPath);
    QFETCH(bool, isNew);
    QFETCH(int, listRow);
    QFETCH(QStringList, times);

    BackupsHome data(kThreeLists);
    ScriptedPrompter prompter;
    BackupsWindow window(data.home.path(), prompter, currentPath, isNew);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTableWidget *lists = window.listsTable();
    // Lists sharing a file name show full paths, and the unique "series" shows its name; cellData
    // checks the full paths behind them.
    QCOMPARE(cellTexts(lists), (QStringList{kA, kB, "series"}));
    QCOMPARE(cellData(lists), (QStringList{kA, kB, kS}));
    QCOMPARE(lists->item(2, 0)->toolTip(), kS);
    QCOMPARE(lists->item(0, 0)->toolTip(), QString());
    QCOMPARE(lists->currentRow(), listRow);
    QCOMPARE(cellTexts(window.backupsTable()), times);
    QVERIFY(lists->isEnabled());
    QVERIFY(window.backupsTable()->isEnabled());
    QVERIFY(window.deleteButton()->isEnabled());
    QVERIFY(window.restoreButton()->isEnabled());

    // Selecting another list shows its backups.
    clickCell(lists, 1, false);
    QCOMPARE(cellTexts(window.backupsTable()), QStringList{"2026-02-01-08-00-00"});

    // For a new list the selection stays where it was when the window is shown again; a saved
    // list selects its own row again.
    window.hide();
    window.show();
    // For a new list the row clicked above, row 1, stays current; a saved list selects its own row
    // again.
    QCOMPARE(lists->currentRow(), isNew ? 1 : listRow);
    QVERIFY(prompter.asked().isEmpty());
}

void TestListWindows::backupsWithoutAny()
{
    // Covers a backups folder that holds only a stray file, then no backups folder at all.
    for (bool folderExists : {true, false}) {
        TestHome home;
        if (folderExists) {
            // A file that is not a backup does not count.
            QVERIFY(QDir().mkpath(Backups::folder(home.path())));
            // The name lacks the time part of a backup name, so the window must not list it.
            QFile stray(QDir(Backups::folder(home.path())).filePath("notes%2026.xls"));
            QVERIFY(stray.open(QIODevice::WriteOnly));
        }

        ScriptedPrompter prompter;
        BackupsWindow window(home.path(), prompter, kA, false);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.listsTable()->rowCount(), 0);
        QCOMPARE(window.backupsTable()->rowCount(), 0);
        QVERIFY(!window.listsTable()->isEnabled());
        QVERIFY(!window.backupsTable()->isEnabled());
        QVERIFY(!window.deleteButton()->isEnabled());
        QVERIFY(!window.restoreButton()->isEnabled());
        // Only Close stays usable; closing leaves no backup chosen.
        QVERIFY(window.closeButton()->isEnabled());
        QTest::mouseClick(window.closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.chosenBackup());
    }
}

void TestListWindows::backupsKeys()
{
    BackupsHome data(kThreeLists);
    ScriptedPrompter prompter;
    BackupsWindow window(data.home.path(), prompter, kA, false);
    bool restored = false;
    connect(&window, &BackupsWindow::restoreRequested, this, [&] { restored = true; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget *lists = window.listsTable();

    // End and Home move between the first and last list and refill the backups: two for kS, three
    // for kA.
    QTest::keyClick(lists, Qt::Key_End);
    QCOMPARE(lists->currentRow(), 2);
    QCOMPARE(cellTexts(window.backupsTable()).size(), 2);
    QTest::keyClick(lists, Qt::Key_Home);
    QCOMPARE(lists->currentRow(), 0);
    QCOMPARE(cellTexts(window.backupsTable()).size(), 3);

    // Enter in the lists table goes on to the backups, it does not restore.
    lists->setFocus();
    QTest::keyClick(lists, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.backupsTable());
    QVERIFY(window.isVisible());
    QVERIFY(!restored);

    // Esc closes without restoring.
    QTest::keyClick(window.backupsTable(), Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QVERIFY(!restored);
    QVERIFY(prompter.asked().isEmpty());
}

void TestListWindows::backupsDelete_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("currentPath");
    // how is either "key" or "button", pressed after focusing the lists or the backups table.
    QTest::addColumn<QString>("how");          // "key in lists", "key in backups",
                                               // "button after lists", "button after backups"
    QTest::addColumn<int>("backupRow");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("goneBefore");      // the file was deleted behind the window's back
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("deleted");  // files gone afterwards
    QTest::addColumn<QStringList>("listPaths");
    QTest::addColumn<QStringList>("times");
    QTest::addColumn<int>("currentBackupRow");
    QTest::addColumn<QString>("focus");        // "lists", "backups", "none"

    const QString one = "Deleting backup";
    const QString all = "Deleting backups";
    const QStringList aTimes{"2026-01-03-09-30-00", "2026-01-02-10-00-00", "2026-01-01-10-00-00"};
    // The three files of kA, in the order of kThreeLists.
    const QStringList aFiles{kThreeLists.at(0), kThreeLists.at(1), kThreeLists.at(2)};
    const QStringList threePaths{kA, kB, kS};

    // Deleting the middle backup of kA removes its file, and the current row stays at 1.
    QTest::newRow("one backup by key")
        << kThreeLists << kA << "key in backups" << 1 << true << false << one
        << QStringList{kThreeLists.at(2)} << threePaths
        << QStringList{"2026-01-03-09-30-00", "2026-01-01-10-00-00"} << 1 << "backups";
    // Deleting the last row, kA's oldest backup, moves the current row up to the new last row, 1.
    QTest::newRow("last backup row by button")
        << kThreeLists << kA << "button after backups" << 2 << true << false << one
        << QStringList{kThreeLists.at(0)} << threePaths
        << QStringList{"2026-01-03-09-30-00", "2026-01-02-10-00-00"} << 1 << "backups";
    QTest::newRow("one backup, answered No")
        << kThreeLists << kA << "key in backups" << 0 << false << false << one << QStringList{}
        << threePaths << aTimes << 0 << "backups";
    // The file is removed before Delete is pressed. The row still goes away after the single
    // question, with no second prompt.
    QTest::newRow("backup file already gone")
        << kThreeLists << kA << "key in backups" << 0 << true << true << one
        << QStringList{kThreeLists.at(1)} << threePaths
        << QStringList{"2026-01-02-10-00-00", "2026-01-01-10-00-00"} << 0 << "backups";
    // kB had one backup, so its list row goes too. Focus moves to the lists, on row 0, whose
    // backups are now shown.
    QTest::newRow("the only backup of a list takes the list along")
        << kThreeLists << kB << "key in backups" << 0 << true << false << one
        << QStringList{kThreeLists.at(3)} << QStringList{kA, kS} << aTimes << 0 << "lists";
    QTest::newRow("all of a list by key")
        << kThreeLists << kA << "key in lists" << 0 << true << false << all << aFiles
        << QStringList{kB, kS} << QStringList{"2026-02-01-08-00-00"} << 0 << "lists";
    QTest::newRow("all of a list by button")
        << kThreeLists << kS << "button after lists" << 0 << true << false << all
        << QStringList{kThreeLists.at(4), kThreeLists.at(5)} << QStringList{kA, kB} << aTimes << 0
        << "lists";
    QTest::newRow("all of a list, answered No")
        << kThreeLists << kA << "key in lists" << 0 << false << false << all << QStringList{}
        << threePaths << aTimes << 0 << "lists";
    // With nothing left, no row is current and every control but Close is disabled.
    QTest::newRow("the only backup there is")
        << kOneBackup << kA << "key in backups" << 0 << true << false << one << kOneBackup
        << QStringList{} << QStringList{} << -1 << "none";
    QTest::newRow("all backups of the only list")
        << kThreeLists.mid(0, 3) << kA << "key in lists" << 0 << true << false << all << aFiles
        << QStringList{} << QStringList{} << -1 << "none";
}

void TestListWindows::backupsDelete()
{
    QFETCH(QStringList, files);
    QFETCH(QString, currentPath);
    QFETCH(QString, how);
    QFETCH(int, backupRow);
    QFETCH(bool, yes);
    QFETCH(bool, goneBefore);
    QFETCH(QString, caption);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, listPaths);
    QFETCH(QStringList, times);
    QFETCH(int, currentBackupRow);
    QFETCH(QString, focus);

    BackupsHome data(files);
    ScriptedPrompter prompter;
    BackupsWindow window(data.home.path(), prompter, currentPath, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTableWidget *lists = window.listsTable();
    QTableWidget *backups = window.backupsTable();

    // The same key and button act on the whole list when the lists table has focus, and on one
    // backup when the backups table has focus.
    const bool inLists = how.endsWith("lists");
    if (inLists) {
        lists->setFocus();
    } else {
        clickCell(backups, backupRow, false);
        QCOMPARE(QApplication::focusWidget(), backups);
    }
    if (goneBefore) {
        // Rebuilds the backup file name from the current list and the clicked time. For example,
        // "/home/u/a/movies.xls" gives "~home~u~a~movies%" followed by the time text and ".xls".
        const QString name = QString(currentPath).chopped(4).replace(u'/', u'~') + u'%'
                             + backups->item(backupRow, 0)->text() + ".xls";
        QVERIFY(QFile::remove(QDir(data.folder()).filePath(name)));
    }

    // The answer is queued before the action, because the question comes up during the key press
    // or click.
    yes ? prompter.answerYes() : prompter.answerNo();
    if (how.startsWith("key"))
        QTest::keyClick(inLists ? lists : backups, Qt::Key_Delete);
    else
        QTest::mouseClick(window.deleteButton(), Qt::LeftButton);

    // Exactly one yes/no question, even when the file was already gone.
    QCOMPARE(prompter.asked().size(), 1);
    const ScriptedPrompter::Asked &asked = prompter.asked().first();
    QCOMPARE(asked.kind, QString("yesno"));
    QCOMPARE(asked.caption, caption);
    QCOMPARE(asked.text, caption == "Deleting backup"
                             ? QString("Do you really want to delete backup?")
                             : QString("Do you really want to delete backups?"));
    QVERIFY(asked.icon == Prompter::Icon::Question);

    // Every file not in deleted must still be there, in name order.
    QStringList expectedFiles = files;
    for (const QString &f : deleted)
        expectedFiles.removeAll(f);
    expectedFiles.sort();
    QCOMPARE(data.files(), expectedFiles);

    QCOMPARE(cellData(lists), listPaths);
    QCOMPARE(cellTexts(backups), times);
    QCOMPARE(backups->currentRow(), currentBackupRow);
    if (focus == "lists") {
        QCOMPARE(QApplication::focusWidget(), lists);
        QCOMPARE(lists->currentRow(), 0);
    } else if (focus == "backups") {
        QCOMPARE(QApplication::focusWidget(), backups);
    }
    // The tables and the Delete and Restore buttons are enabled only while at least one list
    // remains.
    const bool anyLeft = !listPaths.isEmpty();
    QCOMPARE(lists->isEnabled(), anyLeft);
    QCOMPARE(backups->isEnabled(), anyLeft);
    QCOMPARE(window.deleteButton()->isEnabled(), anyLeft);
    QCOMPARE(window.restoreButton()->isEnabled(), anyLeft);
    // Deleting never closes the window.
    QVERIFY(window.isVisible());
}

void TestListWindows::backupsRestore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QString>("time");

    QTest::newRow("Enter in the backups") << "enter on row 1" << kA << "2026-01-02-10-00-00";
    QTest::newRow("double click on a backup") << "double click row 2" << kA
                                              << "2026-01-01-10-00-00";
    // Double-clicking a list restores its newest backup.
    QTest::newRow("double click on a list takes its newest")
        << "double click list 2" << kS << "2026-01-06-12-00-00";
    QTest::newRow("Restore button") << "button on row 0" << kA << "2026-01-03-09-30-00";
}

void TestListWindows::backupsRestore()
{
    QFETCH(QString, how);
    QFETCH(QString, listPath);
    QFETCH(QString, time);

    BackupsHome data(kThreeLists);
    ScriptedPrompter prompter;
    BackupsWindow window(data.home.path(), prompter, kA, false);
    QList<BackupEntry> requested;
    bool hiddenWhenRequested = false;
    // Records whether the window had already hidden itself when it emitted the signal.
    connect(&window, &BackupsWindow::restoreRequested, this, [&](const BackupEntry &e) {
        requested << e;
        hiddenWhenRequested = !window.isVisible();
    });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(BackupsWindow::isShowing());
    QTableWidget *backups = window.backupsTable();
    // The row is the last word of how: "enter on row 1" gives 1.
    const int row = how.section(' ', -1).toInt();

    if (how.startsWith("enter")) {
        clickCell(backups, row, false);
        QTest::keyClick(backups, Qt::Key_Return);
    } else if (how.startsWith("double click row")) {
        clickCell(backups, row, true);
    } else if (how.startsWith("double click list")) {
        clickCell(window.listsTable(), row, true);
    } else {
        clickCell(backups, row, false);
        QTest::mouseClick(window.restoreButton(), Qt::LeftButton);
    }

    QCOMPARE(requested.size(), 1);
    QVERIFY(hiddenWhenRequested);
    QVERIFY(!BackupsWindow::isShowing());
    const BackupEntry &e = requested.first();
    QCOMPARE(e.listPath, listPath);
    QCOMPARE(e.time, time);
    // fileName has no extension. The backup file is still there, because restoring only asks for a
    // restore and deletes nothing.
    QVERIFY(QFile::exists(QDir(data.folder()).filePath(e.fileName + ".xls")));
    QVERIFY(window.chosenBackup());
    QCOMPARE(window.chosenBackup()->fileName, e.fileName);
    QCOMPARE(data.files().size(), kThreeLists.size());
    // Restoring asks no question.
    QVERIFY(prompter.asked().isEmpty());
}

void TestListWindows::progressWindows()
{
    ProgressWindow opening(ProgressWindow::Opening);
    ProgressWindow completion(ProgressWindow::Completion);
    QCOMPARE(opening.label()->text(), QString("Opening list in progress..."));
    QCOMPARE(completion.label()->text(), QString("Finishing operation in progress..."));
    for (ProgressWindow *w : {&opening, &completion}) {
        // Runs without a value.
        QCOMPARE(w->bar()->minimum(), 0);
        QCOMPARE(w->bar()->maximum(), 0);
        QVERIFY(w->findChildren<QPushButton *>().isEmpty());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The window has no buttons, and Esc does not close it either.
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->hide();
    }
}

RK_TEST_CLASS(TestListWindows);
#include "tst_listwindows.moc"
