// The assembled program driven as a user drives it: the real MainWindow with its real secondary
// windows and message boxes (no scripted prompter), the local movie site, video files made by
// ffmpeg, and the saved list read back by the command-line companion. Every button is pressed
// only when a user could press it.

#include "app/programversion.h"
#include "app/updatedownload.h"
#include "app/updatedownloader.h"
#include "app/widgets/aboutwindow.h"
#include "app/widgets/guidewindow.h"
#include "app/widgets/mainwindow.h"
#include "app/widgets/moviefileactions.h"
#include "app/widgets/personalcolumnactions.h"
#include "app/widgets/settingswindow.h"
#include "browse/clipboardtemplates.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "browse/widgets/ratingprompt.h"
#include "browse/widgets/templateeditor.h"
#include "common/libreofficebook.h"
#include "common/markinggestures.h"
#include "common/modalanswerer.h"
#include "common/program.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "common/updateserver.h"
#include "retrieval/retrievaljob.h"
#include "imdb/widgets/loginwindow.h"
#include "retrieval/widgets/retrievalwindow.h"
#include "retrieval/widgets/addcontroller.h"
#include "retrieval/widgets/addwindow.h"
#include "retrieval/widgets/changetitlewindow.h"
#include "model/listfile.h"
#include "model/passwordstore.h"
#include "model/settings.h"
#include "model/widgets/progresswindows.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QComboBox>
#include <QTextBrowser>
#include <QTextEdit>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <tuple>

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listFromCommandLine();
    void addFolderThroughTheWindows();
    void suspendContinueAndInterrupt();
    void pastedFilesTakeTheSameRoad();
    void updateOfMarkedRows();
    void filterTypedAndHeaderClicked();
    void settingsWindowChangesTheGrid();
    void closingAsksToSave();
    void escapeInAPopupClosesOnlyThePopup();
    void loginSavedInTheLoginWindowIsKept();
    void gridMenuRemoveAndDeleteFollowsOtherMenu();
    void customColumnNameFollowsTheText();
    void copyThroughTheTemplateEditor();
    void aboutWindowAndGuide();
    void firstRunLeadsFromTheGuideToTheAddWindow();
    void updateDownloadedAndPutInPlaceAtClosing();
    void updateWithABadSignatureKeepsTheProgram();
    void updateExplainedWhenItCannotBeInstalled();
    void widenedLibreOfficeListKeepsItsColumns();
    void changeTitleFromTheOtherMenu();
    void ownOriginalTitleFromTheGridMenu();
    void sendMyRatingOfMarkedMovies();
    void ratingPromptSendsTheRatedMovieOnly();
    void changeTitleInterruptedAndEmpty();

private:
    LocalSite m_site;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY2(m_site.start(), "the local movie site (tests/fixtures/site/server.py) did not start");
}

void TestEndToEnd::cleanupTestCase()
{
    m_site.stop();
}

void TestEndToEnd::init()
{
    QVERIFY(m_site->reset());
}

// A picture address the site never published, or a failing handler, shows here.
void TestEndToEnd::cleanup()
{
    const QString errors = m_site->errors();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

void TestEndToEnd::listFromCommandLine()
{
    Program p;
    const QString list = writeList(p.home.file("classics.xls"),
                                   {"9000001|Metropolis", "9000002|Nosferatu"});
    p.w().start({list});
    QTRY_COMPARE(p.shownTitles(), (QStringList{"Metropolis", "Nosferatu"}));
    QCOMPARE(p.w().windowTitle(), QStringLiteral("classics - Reelkeeper"));
    QVERIFY(!p.w().isInputLocked());
    QVERIFY(p.w().grid()->isEnabled());
    QVERIFY(p.w().addButton()->isEnabled());
    QVERIFY(p.w().updateButton()->isEnabled());
    QVERIFY(p.w().detailPanel()->titleLabel()->text().contains(QStringLiteral("Metropolis")));
}

// "Add", the folder typed, "Search", the found movies coloured, "Close and add": the movies are
// in the grid with poster and cast, and Ctrl+S writes them to the list file.
void TestEndToEnd::addFolderThroughTheWindows()
{
    SampleVideos videos;
    QVERIFY2(videos.make({"Metropolis (1927).avi", "Nosferatu/Nosferatu.mkv"}), qPrintable(videos.error()));
    Program p;
    const QString list = writeList(p.home.file("movies.xls"), {"1234567|Zorro"});
    p.w().start({list});
    QTRY_COMPARE(p.table().movieCount(), 1);

    QVERIFY(userClick(p.w().addButton()));
    AddWindow *add = p.addWindow();
    QTRY_VERIFY(add->isVisible());
    QVERIFY2(add->isEnabled(), "the add window opened greyed");
    QVERIFY(p.w().isInputLocked());
    QVERIFY(!p.w().grid()->isEnabled());
    QVERIFY(add->folderEdit()->isEnabled());

    QTest::keyClicks(add->folderEdit(), videos.root());
    QVERIFY(userClick(add->folderSearchButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(add->isEnabled());
    QCOMPARE(add->grid()->model()->rowCount(), 2);
    // The found movies exactly match the file titles: both rows green.
    for (int r = 0; r < 2; ++r) {
        const QModelIndex cell = add->grid()->model()->index(r, 0);
        QVERIFY2(cell.data(Qt::BackgroundRole).value<QBrush>().color() != QColor(Qt::white),
                 qPrintable(cell.data().toString()));
    }
    QVERIFY(userClick(add->closeAndAddButton()));
    RetrievalWindow *progress = p.w().adding()->progressWindow();
    QTRY_VERIFY(progress->isVisible() || !p.job().isRunning());
    QVERIFY(p.waitForJob());

    QTRY_VERIFY(!add->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    QCOMPARE(p.shownTitles(), (QStringList{"Metropolis", "Nosferatu", "Zorro"}));
    // The movie added last is current, with its poster and cast.
    QVERIFY2(p.w().detailPanel()->titleLabel()->text().contains(QStringLiteral("Nosferatu")),
             qPrintable(p.w().detailPanel()->titleLabel()->text()));
    QVERIFY(!p.w().detailPanel()->poster()->pixmap().isNull());
    QVERIFY(p.w().sidebar()->list()->count() > 0);
    QVERIFY(p.w().windowTitle().startsWith(u'*') || p.w().document().isModified());

    // Ctrl+S saves; the command-line companion reads the movies back from the file.
    // Ctrl+S is "Save" of the "Other..." menu: the save dialog offers the list's own file,
    // and the program asks once whether to overwrite it.
    QTRY_VERIFY(p.w().isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), p.w().grid());
    ModalAnswerer save({ModalAnswerer::pressButton(QStringLiteral("Save")),
                        ModalAnswerer::pressButton(QStringLiteral("Yes"))});
    QTest::keyClick(p.w().grid(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!p.w().document().isModified());
    QVERIFY2(save.verify(), qPrintable(save.report()));
    QCOMPARE(save.answered().last(), QStringLiteral("Overwriting the list"));
    const QStringList lines = dumpedLines(list);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Metropolis\t")), qPrintable(lines.at(1)));
    QVERIFY(lines.at(1).contains(videos.path("Metropolis (1927).avi") + QStringLiteral(" (")));
    QVERIFY(lines.at(1).contains(QStringLiteral("\t9000001\t")));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("Nosferatu\t")), qPrintable(lines.at(2)));
    QVERIFY(lines.at(2).contains(QStringLiteral("\t9000002\t")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("Zorro\t")));
}

// The progress window of a running job takes the user's presses: "Suspend" and "Continue",
// then "Interrupt", which leaves the movies not yet added in the add window.
void TestEndToEnd::suspendContinueAndInterrupt()
{
    QStringList names;
    for (int n = 41; n <= 46; ++n)
        names << QStringLiteral("Sample Movie %1.mkv").arg(n, 3, 10, QChar(u'0'));
    SampleVideos videos;
    QVERIFY2(videos.make(names), qPrintable(videos.error()));
    Program p;
    p.w().start({writeList(p.home.file("samples.xls"), {"1234567|Zorro"})});
    QTRY_COMPARE(p.table().movieCount(), 1);

    QVERIFY(userClick(p.w().addButton()));
    AddWindow *add = p.addWindow();
    QTRY_VERIFY(add->isVisible());
    QTest::keyClicks(add->folderEdit(), videos.root());
    QVERIFY(userClick(add->folderSearchButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(add->isEnabled());
    QCOMPARE(add->grid()->model()->rowCount(), 6);

    // Title pages answer slowly, so the user has time to press.
    QVERIFY(m_site->configure(QStringLiteral("slow=0.3&slow_path=/title/")));
    RetrievalWindow *progress = p.w().adding()->progressWindow();
    QSignalSpy suspended(&p.job(), &retrieval::RetrievalJob::suspended);
    QVERIFY(userClick(add->addButton()));
    QTRY_VERIFY(progress->isVisible());
    QVERIFY2(progress->isEnabled(), "the progress window is greyed");
    QVERIFY(!add->isEnabled());  // the add window waits for the job
    QVERIFY(userClick(progress->suspendButton()));
    QVERIFY(suspended.wait(30000));
    QCOMPARE(progress->suspendButton()->text(), QStringLiteral("Continue"));
    const int whileSuspended = p.table().movieCount();
    QTest::qWait(700);  // nothing is retrieved while suspended
    QCOMPARE(p.table().movieCount(), whileSuspended);
    // Minimising the progress window takes the whole program down and frees the main window
    // for that; brought back while the job is still on, the main window takes no input again.
    progress->setWindowState(progress->windowState() | Qt::WindowMinimized);
    QTRY_VERIFY(p.w().isMinimized());
    QVERIFY(!p.w().isInputLocked());
    p.w().setWindowState(Qt::WindowNoState);
    QVERIFY(p.w().isInputLocked());
    // Closed from the taskbar while minimised with the job, the program stays and comes back.
    progress->setWindowState(Qt::WindowNoState);
    progress->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(p.w().isMinimized());
    QVERIFY(!p.w().close());
    QVERIFY(p.w().isVisible());
    QVERIFY(!p.w().isMinimized());
    QVERIFY(p.w().isInputLocked());
    progress->setWindowState(Qt::WindowNoState);

    QVERIFY(userClick(progress->suspendButton()));
    QCOMPARE(progress->suspendButton()->text(), QStringLiteral("Suspend"));
    QTRY_VERIFY_WITH_TIMEOUT(p.table().movieCount() > whileSuspended, 30000);
    QVERIFY(userClick(progress->interruptButton()));
    QVERIFY(p.waitForJob());

    QTRY_VERIFY(!progress->isVisible());
    const int added = p.table().movieCount() - 1;
    QVERIFY2(added >= 2 && added < 6, qPrintable(QString::number(added)));
    // What was not added waits in the add window, which is usable again.
    QCOMPARE(add->grid()->model()->rowCount(), 6 - added);
    QTRY_VERIFY(add->isEnabled());
    QVERIFY(add->addButton()->isEnabled());
    QVERIFY(p.w().isInputLocked());  // the add window is still open
    QVERIFY(userClick(add->closeButton()));
    QTRY_VERIFY(!p.w().isInputLocked());
    QVERIFY(p.w().grid()->isEnabled());
}

// Files pasted with Ctrl+V on the main window: the movies-or-series question, the search, the
// add window with the found movies.
void TestEndToEnd::pastedFilesTakeTheSameRoad()
{
    SampleVideos videos;
    QVERIFY2(videos.make({"The General.avi", "Sherlock Jr.mkv"}), qPrintable(videos.error()));
    Program p;
    p.w().start({writeList(p.home.file("pasted.xls"), {"1234567|Zorro"})});
    QTRY_COMPARE(p.table().movieCount(), 1);

    auto *mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(videos.path("The General.avi")),
                   QUrl::fromLocalFile(videos.path("Sherlock Jr.mkv"))});
    QGuiApplication::clipboard()->setMimeData(mime);
    ModalAnswerer answers({ModalAnswerer::pressButton(QStringLiteral("&Movies"))});
    p.w().grid()->setFocus();
    QTest::keyClick(p.w().grid(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(answers.pending() == 0);
    QVERIFY2(answers.failures().isEmpty(), qPrintable(answers.report()));
    AddWindow *add = p.addWindow();
    QTRY_VERIFY(add->isVisible());
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(add->isEnabled());
    QCOMPARE(add->grid()->model()->rowCount(), 2);
    QVERIFY(userClick(add->closeAndAddButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(!p.w().isInputLocked());
    QCOMPARE(p.titles(), (QStringList{"Sherlock Jr.", "The General", "Zorro"}));
}

// Two movies marked with a right press, "Update": only they get the site's data.
void TestEndToEnd::updateOfMarkedRows()
{
    Program p;
    p.w().start({writeList(p.home.file("update.xls"),
                           {"9000001|Metropolis", "9000002|Nosferatu", "9000003|Old Title"})});
    QTRY_COMPARE(p.table().movieCount(), 3);
    GridView *grid = p.w().grid();
    for (int row : {0, 2}) {
        const QRect cell = grid->visualRect(grid->model()->index(row, ColTitle));
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    }
    QTRY_COMPARE(p.table().markedCount(), 2);
    QVERIFY(userClick(p.w().updateButton()));
    RetrievalWindow *progress = p.w().adding()->progressWindow();
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(!progress->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    // Rows 1 and 3 were updated from their pages, row 2 was not touched.
    QCOMPARE(p.table().cell(ColDirector, 1), QStringLiteral("Fritz Lang"));
    QCOMPARE(p.table().cell(ColDirector, 2), QString());
    QVERIFY(!p.table().cell(ColDirector, 3).isEmpty());
    QCOMPARE(p.table().markedCount(), 0);
    QVERIFY(p.w().document().isModified());
    QVERIFY(grid->isEnabled());
}

void TestEndToEnd::filterTypedAndHeaderClicked()
{
    Program p;
    p.w().start({writeList(p.home.file("filter.xls"),
                           {"9000001|Metropolis", "9000002|Nosferatu", "9000004|Sherlock Jr."})});
    QTRY_COMPARE(p.table().movieCount(), 3);
    QLineEdit *title = p.w().filterStrip()->titleEdit();
    QVERIFY(title->isEnabled());
    QTest::keyClicks(title, QStringLiteral("er"));
    QTRY_COMPARE(p.shownTitles(), (QStringList{"Nosferatu", "Sherlock Jr."}));
    QHeaderView *header = p.w().grid()->horizontalHeader();
    const int x = header->sectionViewportPosition(ColTitle) + header->sectionSize(ColTitle) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QTRY_COMPARE(p.shownTitles(), (QStringList{"Sherlock Jr.", "Nosferatu"}));
    title->clear();
    QTRY_COMPARE(p.shownTitles(), (QStringList{"Sherlock Jr.", "Nosferatu", "Metropolis"}));
}

void TestEndToEnd::settingsWindowChangesTheGrid()
{
    Program p;
    p.w().start({writeList(p.home.file("settings.xls"), {"9000001|Metropolis"})});
    QTRY_COMPARE(p.table().movieCount(), 1);
    QVERIFY(p.w().grid()->isColumnHidden(ColOriginalTitle));
    ModalAnswerer answers({[](QWidget *modal) {
        auto *settings = qobject_cast<SettingsWindow *>(modal);
        if (!settings) {
            modal->close();
            return;
        }
        ModalAnswerer::press(settings->checkBox("originalTitleCheck"));
        ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
    }});
    QVERIFY(userClick(p.w().settingsButton()));
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QVERIFY(!p.w().grid()->isColumnHidden(ColOriginalTitle));
    QVERIFY(p.w().settings().originalTitle);
    QVERIFY(!p.w().isInputLocked());
}

// Closing a modified list asks whether to save it; "Yes" writes the file and the window closes.
void TestEndToEnd::closingAsksToSave()
{
    Settings s;
    s.autoSaveOnClose = false;
    Program p(s);
    const QString list = writeList(p.home.file("closing.xls"), {"9000001|Metropolis"});
    p.w().start({list});
    QTRY_COMPARE(p.table().movieCount(), 1);
    QTest::keyClicks(p.w().detailPanel()->note(), QStringLiteral("seen twice"));
    QTRY_VERIFY(p.w().document().isModified());

    ModalAnswerer cancel({ModalAnswerer::pressButton(QStringLiteral("Cancel"))});
    QVERIFY(!p.w().close());
    QVERIFY2(cancel.verify(), qPrintable(cancel.report()));
    QVERIFY(p.w().isVisible());

    // "Yes" saves through the save dialog, which offers the list's own file; the program asks
    // once whether to overwrite it (the dialog itself does not ask).
    ModalAnswerer yes({ModalAnswerer::pressButton(QStringLiteral("Yes")),
                       ModalAnswerer::pressButton(QStringLiteral("Save")),
                       ModalAnswerer::pressButton(QStringLiteral("Yes"))});
    QVERIFY(p.w().close());
    QVERIFY2(yes.verify(), qPrintable(yes.report()));
    QCOMPARE(yes.answered().first(), QStringLiteral("Saving the list"));
    QCOMPARE(yes.answered().last(), QStringLiteral("Overwriting the list"));
    QVERIFY(!QApplication::activeModalWidget());
    const QStringList lines = dumpedLines(list);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).contains(QStringLiteral("seen twice")), qPrintable(lines.at(1)));
    QVERIFY(QFile::exists(p.home.file(QStringLiteral("Reelkeeper.ini"))));
}

// Escape in the open files drop-down closes the drop-down; the program stays. Escape in the
// grid still closes the program.
void TestEndToEnd::escapeInAPopupClosesOnlyThePopup()
{
    MovieTable t;
    t.setHeaders(false, {});
    const int r = t.appendMovie();
    t.setCell(ColTitle, r, QStringLiteral("Metropolis"));
    t.setCell(ColImdbId, r, QStringLiteral("9000001"));
    t.setCell(ColFiles, r, QStringLiteral("/movies/a.avi (100)|/movies/b.avi (50)|"));
    Program p;
    const QString list = p.home.file("popup.xls");
    QVERIFY(ListFile::write(list, t));
    p.w().start({list});
    QTRY_COMPARE(p.table().movieCount(), 1);
    QVERIFY(p.w().isActiveWindow() || QTest::qWaitForWindowActive(&p.w()));

    QComboBox *files = p.w().detailPanel()->files();
    QCOMPARE(files->count(), 2);
    files->setFocus();
    files->showPopup();
    QAbstractItemView *popup = files->view();
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : popup, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(p.w().isVisible());
    QTest::qWait(50);
    QVERIFY(p.w().isVisible());

    QMenu *menu = p.w().gridMenu();
    menu->popup(p.w().grid()->mapToGlobal(QPoint(20, 40)));
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(p.w().isVisible());

    // In the grid, Escape closes the program (the list is not modified: nothing to ask).
    p.w().grid()->setFocus();
    QTest::keyClick(p.w().grid(), Qt::Key_Escape);
    QTRY_VERIFY(!p.w().isVisible());
}

// A login and password saved in the "Login" window before an update are kept: the settings
// window shows the login, closing it untouched (Escape, then "OK") loses nothing, and the next
// update asks nothing.
void TestEndToEnd::loginSavedInTheLoginWindowIsKept()
{
    QVERIFY(m_site->configure(QStringLiteral("account=user:secret")));
    Settings s;
    s.downloadMyRating = true;
    Program p(s);
    p.w().start({writeList(p.home.file("login.xls"), {"9000001|Metropolis"})});
    QTRY_COMPARE(p.table().movieCount(), 1);

    ModalAnswerer login({[](QWidget *modal) {
        auto *window = qobject_cast<LoginWindow *>(modal);
        if (!window) {
            modal->close();
            return;
        }
        QTest::keyClicks(window->loginEdit(), QStringLiteral("user"));
        QTest::keyClicks(window->passwordEdit(), QStringLiteral("secret"));
        ModalAnswerer::press(window->saveButton());
    }});
    QVERIFY(userClick(p.w().updateButton()));
    QVERIFY(p.waitForJob());
    QVERIFY2(login.verify(), qPrintable(login.report()));
    QTRY_VERIFY(!p.w().isInputLocked());
    QCOMPARE(p.w().account().password, QStringLiteral("secret"));

    QString shownLogin;
    auto settingsAnswer = [&shownLogin](bool escape) {
        return [&shownLogin, escape](QWidget *modal) {
            auto *settings = qobject_cast<SettingsWindow *>(modal);
            if (!settings) {
                modal->close();
                return;
            }
            shownLogin = settings->loginField()->text();
            if (escape)
                QTest::keyClick(settings, Qt::Key_Escape);
            else
                ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
        };
    };
    for (bool escape : {true, false}) {
        shownLogin.clear();
        ModalAnswerer settings({settingsAnswer(escape)});
        QVERIFY(userClick(p.w().settingsButton()));
        QVERIFY2(settings.verify(), qPrintable(settings.report()));
        QCOMPARE(shownLogin, QStringLiteral("user"));
        QCOMPARE(p.passwords.load(QStringLiteral("user")), QStringLiteral("secret"));
        QCOMPARE(p.w().account().password, QStringLiteral("secret"));
    }

    // The next update logs in with the kept password and asks nothing.
    ModalAnswerer nothing({}, 3000);
    QVERIFY(userClick(p.w().updateButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(!p.w().isInputLocked());
    QVERIFY2(nothing.failures().isEmpty(), qPrintable(nothing.report()));
    QCOMPARE(p.table().cell(ColMyRating, 1), QStringLiteral("9"));
}

void TestEndToEnd::gridMenuRemoveAndDeleteFollowsOtherMenu()
{
    Program p;
    const QString list = writeList(p.home.file("menus.xls"), {"9000001|Metropolis"});
    // Before a list with movies is open, and after.
    QMenu *grid = p.w().gridMenu();
    QAction *gridEntry = grid->findChild<QAction *>("gridRemoveAndDeleteFilesAction");
    QAction *otherEntry = p.w().otherMenu()->findChild<QAction *>("removeAndDeleteFilesAction");
    QVERIFY(gridEntry && otherEntry);
    for (int step = 0; step < 2; ++step) {
        if (step == 1) {
            p.w().start({list});
            QTRY_COMPARE(p.table().movieCount(), 1);
        }
        grid->popup(p.w().grid()->mapToGlobal(QPoint(20, 40)));
        QTRY_VERIFY(grid->isVisible());
        QCOMPARE(gridEntry->isEnabled(), otherEntry->isEnabled());
        grid->close();
    }
    QVERIFY(gridEntry->isEnabled());
}

// The header of a custom column follows its name however the text was entered (here set
// directly, as assistive technology or a paste does, without key presses).
// The template edited in the settings window (the title made bold with Ctrl+B, a separator
// typed, the pair saved under a name), then Ctrl+C on a filtered list, without and with a
// marked row: the clipboard holds the shown (or marked) movies in grid order, in three forms.
void TestEndToEnd::copyThroughTheTemplateEditor()
{
    Program p;
    p.w().start({writeList(p.home.file("copy.xls"),
                           {"9000001|Metropolis", "9000002|Nosferatu", "9000003|Sherlock Jr."})});
    QTRY_COMPARE(p.table().movieCount(), 3);
    QApplication::setActiveWindow(&p.w());

    ModalAnswerer answers({[](QWidget *modal) {
                               auto *settings = qobject_cast<SettingsWindow *>(modal);
                               TemplateEditor *editor = settings ? settings->templateEditor() : nullptr;
                               if (!editor) {
                                   modal->close();
                                   return;
                               }
                               QTextEdit *movie = editor->movieEditor();
                               movie->setFocus();
                               QTest::keyClick(movie, Qt::Key_A, Qt::ControlModifier);
                               QTest::keyClick(movie, Qt::Key_B, Qt::ControlModifier);
                               QTest::keyClick(movie, Qt::Key_End, Qt::ControlModifier);
                               QTest::keyClick(movie, Qt::Key_B, Qt::ControlModifier);
                               QTest::keyClicks(movie, QStringLiteral(" [%imdb_address]"));
                               // Escape stays in the editor: the window is still open.
                               QTest::keyClick(movie, Qt::Key_Escape);
                               if (!settings->isVisible())
                                   return;
                               QTextEdit *separator = editor->separatorEditor();
                               separator->setFocus();
                               QTest::keyClick(separator, Qt::Key_A, Qt::ControlModifier);
                               QTest::keyClicks(separator, QStringLiteral(" / "));
                               // Ctrl+S in an editor opens the name window, answered from
                               // within this window.
                               ModalAnswerer naming({[](QWidget *modal) {
                                   auto *name = qobject_cast<TemplateNameWindow *>(modal);
                                   if (!name) {
                                       modal->close();
                                       return;
                                   }
                                   name->nameField()->selectAll();
                                   QTest::keyClicks(name->nameField(), QStringLiteral("bold titles"));
                                   ModalAnswerer::press(name->okButton());
                               }});
                               QTest::keyClick(separator, Qt::Key_S, Qt::ControlModifier);
                               if (naming.verify())
                                   ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
                           }});
    QVERIFY(userClick(p.w().settingsButton()));
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QVERIFY(QFile::exists(p.home.file("bold titles.rtf")));
    QVERIFY(QFile::exists(p.home.file("bold titles-separator.rtf")));
    QCOMPARE(p.w().clipboardTemplates().activeName(), QStringLiteral("bold titles"));

    // A filter that leaves two of the three movies.
    QTest::keyClicks(p.w().filterStrip()->titleEdit(), QStringLiteral("er"));
    QTRY_COMPARE(p.shownTitles(), (QStringList{"Nosferatu", "Sherlock Jr."}));
    p.w().grid()->setFocus();
    QGuiApplication::clipboard()->clear();

    // Nothing marked: every shown movie.
    QTest::keyClick(p.w().grid(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    const QString site = p.w().settings().sites.effective().imdbUrl;
    QCOMPARE(data->text(), QStringLiteral("Nosferatu [%1/title/tt9000002/] / Sherlock Jr. [%1/title/tt9000003/]")
                               .arg(site));
    QVERIFY2(data->html().contains(QStringLiteral("font-weight:700;\">Nosferatu</span>")),
             qPrintable(data->html()));
    QVERIFY(data->data(QStringLiteral("text/rtf")).contains("\\b Sherlock Jr.}"));

    // With a marked row, only the marked movies.
    QVERIFY(playMarkingGesture(p.w().grid(), ColTitle, QStringLiteral("I2")));
    QCOMPARE(p.table().markedCount(), 1);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(p.w().grid(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->text(),
             QStringLiteral("Sherlock Jr. [%1/title/tt9000003/]").arg(site));
}

// "About the program" from the "Other..." menu: the version line, a check against an update
// host that announces this very version (the button goes), then "Guide" and its five pages.
void TestEndToEnd::aboutWindowAndGuide()
{
    Settings s;
    s.sites.updateUrl = QStringLiteral("http://updates.invalid");
    Program p(s);
    QStringList asked;
    p.w().setVersionFetcher([&asked](const QString &url, int) -> std::optional<QByteArray> {
        asked << url;
        return ProgramVersion::text().toLatin1() + '\n';
    });
    ModalAnswerer answers(
        {[](QWidget *modal) {
             auto *about = qobject_cast<AboutWindow *>(modal);
             if (!about || about->versionLabel()->text() != ProgramVersion::versionLine()
                 || !about->checkButton()->isVisible()) {
                 modal->close();
                 return;
             }
             ModalAnswerer::press(about->checkButton());
             if (about->stateLabel()->text() != QLatin1String("The current version.")
                 || about->checkButton()->isVisible()) {
                 modal->close();
                 return;
             }
             ModalAnswerer::press(ModalAnswerer::button(about, QStringLiteral("Guide")));
         },
         [](QWidget *modal) {
             auto *guide = qobject_cast<GuideWindow *>(modal);
             if (!guide || guide->titleLabel()->text() != QLatin1String("Reelkeeper")
                 || guide->backButton()->isEnabled()) {
                 modal->close();
                 return;
             }
             for (int i = 0; i < 4; ++i)
                 ModalAnswerer::press(guide->nextButton());
             // The last page: "Next" is greyed and the focus is on "Close guide".
             if (guide->page() != 4 || guide->nextButton()->isEnabled()
                 || !guide->text()->toPlainText().contains(QStringLiteral("Backups"))) {
                 modal->close();
                 return;
             }
             // Minimising the guide takes the program with it; Escape then closes the guide.
             guide->setWindowState(Qt::WindowMinimized);
             if (!guide->parentWidget()->window()->isMinimized()) {
                 modal->close();
                 return;
             }
             guide->parentWidget()->window()->setWindowState(Qt::WindowNoState);
             guide->setWindowState(Qt::WindowNoState);
             QTest::keyClick(guide, Qt::Key_Escape);
         }});
    QAction *about = p.w().otherActions().about;
    QVERIFY(about->isEnabled());
    about->trigger();
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(asked, QStringList{"http://updates.invalid/verze/reelkeeper-en.txt"});
    QCOMPARE(int(p.w().versionState()), int(VersionState::Current));
    QVERIFY(!p.w().isInputLocked());
}

// The very first run (no settings file yet): the guide, then the settings window, the desktop
// shortcut question and the add window.
void TestEndToEnd::firstRunLeadsFromTheGuideToTheAddWindow()
{
    TestHome home;
    MemoryPasswordStore passwords;
    const QString ini = home.file(QStringLiteral("Reelkeeper.ini"));
    QVERIFY(!QFile::exists(ini));
    MainWindow w(ini, home.path(), &passwords);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ModalAnswerer answers(
        {[](QWidget *modal) {
             auto *guide = qobject_cast<GuideWindow *>(modal);
             if (!guide || guide->titleLabel()->text() != QLatin1String("Welcome to the program Reelkeeper")) {
                 modal->close();
                 return;
             }
             for (int i = 0; i < 4; ++i)
                 ModalAnswerer::press(guide->nextButton());
             if (!guide->text()->toPlainText().contains(QStringLiteral("Now follows the program setting..."))) {
                 modal->close();
                 return;
             }
             ModalAnswerer::press(guide->nextButton());  // on the first run it hands over
         },
         [](QWidget *modal) {
             if (!qobject_cast<SettingsWindow *>(modal)) {
                 modal->close();
                 return;
             }
             ModalAnswerer::press(ModalAnswerer::button(modal, QStringLiteral("OK")));
         },
         ModalAnswerer::pressButton(QStringLiteral("No"))});
    w.start({});
    QTRY_VERIFY(w.adding()->addWindow() && w.adding()->addWindow()->isVisible());
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(answers.answered().value(2), QStringLiteral("Create a shortcut on the desktop"));
    QVERIFY(w.adding()->addWindow()->isEnabled());
    w.adding()->addWindow()->close();
}

void TestEndToEnd::customColumnNameFollowsTheText()
{
    Settings s;
    s.custom[0] = true;
    Program p(s);
    p.w().start({writeList(p.home.file("custom.xls"), {"9000001|Metropolis"})});
    QTRY_COMPARE(p.table().movieCount(), 1);
    ModalAnswerer answers({[](QWidget *modal) {
        auto *settings = qobject_cast<SettingsWindow *>(modal);
        if (!settings) {
            modal->close();
            return;
        }
        settings->customNameField(0)->setText(QStringLiteral("Shelf"));
        ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
    }});
    QVERIFY(userClick(p.w().settingsButton()));
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(p.w().grid()->model()->headerData(ColCustom1, Qt::Horizontal).toString(),
             QStringLiteral("Shelf"));
}

// A list that a LibreOffice user widened with two columns of their own and gave a second sheet:
// the program says once, on opening, that only the first sheet is kept; a movie is added
// through the add window, the list is sorted by a click on a header and saved over its file
// after the question about the other sheets. xlrd then reads one sheet in which every extra
// cell is still beside its movie and the new movie's extra cells are empty.
// A folder that stands for the program's folder, with an old program file, and an update host
// that serves a newer version signed with a key made for the test.
struct UpdateScene
{
    UpdateScene() : key(keys.path()) { }

    bool setUp(const QByteArray &newProgram)
    {
        QFile f(program());
        return key.isValid() && f.open(QIODevice::WriteOnly) && f.write("old program") == 11
               && f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
               && publishProgram(hostFolder.path(), newProgram, key);
    }
    QString program() const { return programFolder.filePath(QStringLiteral("reelkeeper")); }
    QByteArray programBytes() const
    {
        QFile f(program());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir keys, programFolder, hostFolder;
    SigningKey key;
};

// The check at start finds a new version, "&Yes" downloads it (its progress in the caption),
// closing during the download hides the window, and the download's end closes the program and
// puts the new program file in place.
void TestEndToEnd::updateDownloadedAndPutInPlaceAtClosing()
{
    UpdateScene scene;
    const QByteArray newProgram(200000, 'n');
    QVERIFY2(scene.setUp(newProgram), qPrintable(scene.key.error()));
    UpdateServer host(scene.hostFolder.path(), {QStringLiteral("--version"), QStringLiteral("9912310"),
                                                QStringLiteral("--slow"), QStringLiteral("200")});
    QVERIFY(host.isRunning());
    Settings s;
    s.sites.updateUrl = host.url();
    Program p(s);
    const QString ini = p.home.file(QStringLiteral("Reelkeeper.ini"));
    const QDateTime settingsWritten = QFileInfo(ini).lastModified();
    p.w().setUpdateTarget(scene.program(), scene.key.publicKey());
    const QString list = writeList(p.home.file("classics.xls"), {"9000001|Metropolis"});
    ModalAnswerer answers({ModalAnswerer::pressButton(QStringLiteral("&Yes"))});
    p.w().start({list});
    QTRY_VERIFY2(answers.verify(), qPrintable(answers.report()));
    QTRY_COMPARE(p.table().movieCount(), 1);
    QTRY_VERIFY2(p.w().windowTitle().startsWith(QStringLiteral("classics - Reelkeeper (downloading the new version: ")),
                 qPrintable(p.w().windowTitle()));
    UpdateDownloader *download = p.w().updateDownloader();
    QVERIFY(download && download->isRunning());

    QVERIFY(!p.w().close());
    QVERIFY(!p.w().isVisible());
    QCOMPARE(scene.programBytes(), QByteArray("old program"));
    QTRY_COMPARE_WITH_TIMEOUT(scene.programBytes(), newProgram, 30000);
    QVERIFY(!download->isRunning());
    QCOMPARE(p.w().windowTitle(), QStringLiteral("classics - Reelkeeper (downloading the new version: 100%)"));
    QVERIFY(!QFile::exists(UpdateDownload::downloadedFile(scene.program())));
    // The program closed and wrote its settings.
    QTRY_VERIFY(QFileInfo(ini).lastModified() > settingsWritten);
    QVERIFY(p.w().isHidden());
}

// "Update" in the about window with a skipped version; the host's signature does not fit the
// file: six tries, the retry question answered "No", the caption without progress, nothing left
// beside the old program.
void TestEndToEnd::updateWithABadSignatureKeepsTheProgram()
{
    UpdateScene scene;
    QVERIFY2(scene.setUp(QByteArray(50000, 'b')), qPrintable(scene.key.error()));
    UpdateServer host(scene.hostFolder.path(), {QStringLiteral("--bad-signature")});
    QVERIFY(host.isRunning());
    Settings s;
    s.sites.updateUrl = host.url();
    s.ignoredVersion = QStringLiteral("9912310");
    Program p(s);
    p.w().setUpdateTarget(scene.program(), scene.key.publicKey());
    ModalAnswerer answers(
        {[](QWidget *modal) {
             auto *about = qobject_cast<AboutWindow *>(modal);
             if (!about || about->checkButton()->text() != QLatin1String("Update")
                 || about->stateLabel()->text() != QLatin1String("Outdated version.")) {
                 modal->close();
                 return;
             }
             ModalAnswerer::press(about->checkButton());
             ModalAnswerer::press(ModalAnswerer::button(about, QStringLiteral("Close")));
         },
         [](QWidget *modal) {
             auto *box = qobject_cast<QMessageBox *>(modal);
             if (!box || box->windowTitle() != QLatin1String("Update")
                 || box->text() != QLatin1String("Failed to download the new version. Do you want to try it again?")) {
                 modal->close();
                 return;
             }
             ModalAnswerer::press(box->button(QMessageBox::No));
         }});
    p.w().otherActions().about->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(answers.pending() == 0, 30000);
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QTRY_VERIFY(!p.w().updateDownloader()->isRunning());
    QVERIFY(!p.w().updateDownloader()->isFinished());
    QCOMPARE(p.w().windowTitle(), QStringLiteral("Reelkeeper"));
    QCOMPARE(scene.programBytes(), QByteArray("old program"));
    QVERIFY(!QFile::exists(UpdateDownload::downloadedFile(scene.program())));
    QCOMPARE(int(host.requests().count(QStringLiteral("GET ") + UpdateDownload::ProgramPath)), 6);
    // "Update" gave up the skipped version; closing replaces nothing.
    QVERIFY(p.w().settings().ignoredVersion.isEmpty());
    QVERIFY(p.w().close());
    QCOMPARE(scene.programBytes(), QByteArray("old program"));
}

// A program file this user may not replace (installed by the system), or a build without the
// key that updates are signed with: "Update" explains instead of downloading.
void TestEndToEnd::updateExplainedWhenItCannotBeInstalled()
{
    UpdateScene scene;
    QVERIFY2(scene.setUp(QByteArray(1000, 'x')), qPrintable(scene.key.error()));
    UpdateServer host(scene.hostFolder.path());
    Settings s;
    s.sites.updateUrl = host.url();
    Program p(s);
    const struct {
        QString program;
        QByteArray key;
        QString explanation;
    } cases[] = {{QStringLiteral("/nonexistent/reelkeeper"), scene.key.publicKey(), QStringLiteral("package manager")},
                 {scene.program(), QByteArray(), QStringLiteral("cannot verify")}};
    for (const auto &c : cases) {
        p.w().setUpdateTarget(c.program, c.key);
        QString shown;
        ModalAnswerer answers({[&shown](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            shown = box ? box->text() : QString();
            if (box)
                ModalAnswerer::press(box->button(QMessageBox::Ok));
            else
                modal->close();
        }});
        p.w().startUpdate();
        QVERIFY2(answers.verify(), qPrintable(answers.report()));
        QVERIFY2(shown.contains(c.explanation), qPrintable(shown));
        QVERIFY(!p.w().updateDownloader());
    }
    QVERIFY(host.requests().isEmpty());
    QCOMPARE(scene.programBytes(), QByteArray("old program"));
}

void TestEndToEnd::widenedLibreOfficeListKeepsItsColumns()
{
    SampleVideos videos;
    QVERIFY2(videos.make({"Metropolis (1927).avi"}), qPrintable(videos.error()));
    Program p;
    std::vector<MovieRow> rows(3);
    const QStringList header = MovieTable::defaultHeaders(false, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    rows[0].extra = QStringList{QStringLiteral("Loaned to"), QStringLiteral("Shelf")};
    for (const auto &[r, id, title] : {std::tuple{1, "9000002", "Nosferatu"}, std::tuple{2, "9000004", "Sherlock Jr."}}) {
        rows[size_t(r)][ColTitle] = QString::fromUtf8(title);
        rows[size_t(r)][ColImdbId] = QString::fromUtf8(id);
        rows[size_t(r)][ColSeries] = QStringLiteral("0");
    }
    rows[1].extra = QStringList{QStringLiteral("Petr"), QStringLiteral("3")};
    rows[2].extra = QStringList{QString(), QStringLiteral("7")};
    QString error;
    const QString list = libreoffice::makeWorkbook(
        p.home.path(), QStringLiteral("widened"),
        {{QStringLiteral("Movies"), libreoffice::sheetOf(rows)},
         {QStringLiteral("Notes"), {{QStringLiteral("my notes")}}}},
        &error);
    QVERIFY2(!list.isEmpty(), qPrintable(error));

    ModalAnswerer opening({ModalAnswerer::pressButton(QStringLiteral("OK"))});
    p.w().start({list});
    QTRY_COMPARE(p.table().movieCount(), 2);
    QTRY_VERIFY2(opening.verify(), qPrintable(opening.report()));
    QCOMPARE(opening.answered(), QStringList{QStringLiteral("Opening the list")});

    QVERIFY(userClick(p.w().addButton()));
    AddWindow *add = p.addWindow();
    QTRY_VERIFY(add->isVisible() && add->isEnabled());
    QTest::keyClicks(add->folderEdit(), videos.root());
    QVERIFY(userClick(add->folderSearchButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(add->isEnabled());
    QCOMPARE(add->grid()->model()->rowCount(), 1);
    QVERIFY(userClick(add->closeAndAddButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(!add->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    QCOMPARE(p.shownTitles(), (QStringList{"Metropolis", "Nosferatu", "Sherlock Jr."}));

    QHeaderView *headerView = p.w().grid()->horizontalHeader();
    const int x = headerView->sectionViewportPosition(ColTitle) + headerView->sectionSize(ColTitle) / 2;
    QTest::mouseClick(headerView->viewport(), Qt::LeftButton, {}, QPoint(x, headerView->height() / 2));
    QTRY_COMPARE(p.shownTitles(), (QStringList{"Sherlock Jr.", "Nosferatu", "Metropolis"}));

    QTRY_VERIFY(p.w().isActiveWindow());
    ModalAnswerer save({ModalAnswerer::pressButton(QStringLiteral("Save")),
                        ModalAnswerer::pressButton(QStringLiteral("Yes")),
                        ModalAnswerer::pressButton(QStringLiteral("Yes"))});
    QTest::keyClick(p.w().grid(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!p.w().document().isModified());
    QVERIFY2(save.verify(), qPrintable(save.report()));
    QCOMPARE(save.answered().mid(1), (QStringList{"Overwriting the list", "Saving the list"}));

    const char *const script = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
rows = [[str(int(v)) if isinstance(v, float) else v for v in sheet.row_values(r)] for r in range(sheet.nrows)]
sys.stdout.write(json.dumps({"sheets": book.nsheets, "rows": rows}))
)";
    QByteArray out, err;
    QCOMPARE(runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), list},
                        &out, &err),
             0);
    const QJsonObject doc = QJsonDocument::fromJson(out).object();
    QCOMPARE(doc.value(QStringLiteral("sheets")).toInt(), 1);
    const QJsonArray sheetRows = doc.value(QStringLiteral("rows")).toArray();
    const QList<QStringList> expected{{"Title", "", "Loaned to", "Shelf"},
                                      {"Sherlock Jr.", "9000004", "", "7"},
                                      {"Nosferatu", "9000002", "Petr", "3"},
                                      {"Metropolis", "9000001", "", ""}};
    QCOMPARE(sheetRows.size(), qsizetype(expected.size()));
    for (int r = 0; r < expected.size(); ++r) {
        const QJsonArray row = sheetRows.at(r).toArray();
        QCOMPARE(row.size(), qsizetype(StoredColumnCount + 2));
        const QStringList got{row.at(ColTitle).toString(), row.at(ColImdbId).toString(),
                              row.at(StoredColumnCount).toString(), row.at(StoredColumnCount + 1).toString()};
        QCOMPARE(got, expected.at(r));
    }
}

namespace {

// The "Change the title" window is greyed while its job runs: once it takes input (inside its
// own event loop), act does what the user does. A window that never takes input is closed, so
// that the test fails instead of hanging.
void whenChangeTitleWindowReady(std::function<void(ChangeTitleWindow *)> act)
{
    QTimer::singleShot(0, [act] {
        ChangeTitleWindow *window = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                window = qobject_cast<ChangeTitleWindow *>(QApplication::activeModalWidget());
                return window && window->isEnabled();
            },
            30000);
        if (!ready) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        act(window);
    });
}

QStringList listedTitles(const ChangeTitleWindow *window)
{
    QStringList out;
    for (int i = 0; i < window->titleList()->count(); ++i)
        out << window->titleList()->item(i)->text();
    return out;
}

QStringList siteLog(const SiteServer &server)
{
    QStringList out;
    for (const SiteServer::Request &r : server.requests())
        out << r.method + u' ' + r.path;
    return out;
}

// Movies "id|title|my rating".
QString writeRatedList(const QString &path, const QStringList &movies)
{
    MovieTable t;
    t.setHeaders(false, {});
    for (const QString &m : movies) {
        const int r = t.appendMovie();
        t.setCell(ColImdbId, r, m.section(u'|', 0, 0));
        t.setCell(ColTitle, r, m.section(u'|', 1, 1));
        t.setCell(ColMyRating, r, m.section(u'|', 2, 2));
        t.setCell(ColSeries, r, QStringLiteral("0"));
    }
    if (!ListFile::write(path, t))
        qFatal("fixture list not written");
    return path;
}

void clickRow(GridView *grid, int shownRow, Qt::MouseButton button)
{
    const QRect cell = grid->visualRect(grid->model()->index(shownRow, ColTitle));
    QTest::mouseClick(grid->viewport(), button, {}, cell.center());
}

} // namespace

// "Change the title" from the "Other..." menu: the window lists the movie's other titles (not
// the current one), the user picks one and "OK" writes it into the title.
void TestEndToEnd::changeTitleFromTheOtherMenu()
{
    Program p;
    p.w().start({writeList(p.home.file("titles.xls"), {"9000001|Metropolis", "9000002|Nosferatu"})});
    QTRY_COMPARE(p.table().movieCount(), 2);
    clickRow(p.w().grid(), 0, Qt::LeftButton);
    QTRY_COMPARE(p.w().currentRow(), 1);
    QVERIFY(!p.w().document().isModified());
    QVERIFY(m_site->reset());

    QStringList listed;
    QString caption;
    bool listFocused = false;
    bool reached = false;
    whenChangeTitleWindowReady([&](ChangeTitleWindow *window) {
        reached = true;
        listed = listedTitles(window);
        caption = window->windowTitle();
        listFocused = window->focusWidget() == window->titleList();
        QListWidget *list = window->titleList();
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        ModalAnswerer::press(window->okButton());
    });
    QAction *change = p.w().otherActions().changeTitle;
    QVERIFY(change->isEnabled());
    change->trigger();

    QVERIFY(reached);
    QCOMPARE(caption, QStringLiteral("Change the title"));
    QCOMPARE(listed, (QStringList{"Métropolis", "Metrópolis", "Metrópolis", "Metropolis & the Machine-Man"}));
    QVERIFY(listFocused);
    QCOMPARE(p.table().cell(ColTitle, 1), QStringLiteral("Metrópolis"));
    QCOMPARE(p.table().cell(ColOriginalTitle, 1), QString());
    QVERIFY(p.w().document().isModified());
    QCOMPARE(siteLog(m_site.server()), QStringList{"GET /title/tt9000001/releaseinfo"});
    QVERIFY(!p.w().adding()->progressWindow()->isVisible());
    QVERIFY(!p.job().isRunning());
    QVERIFY(change->isEnabled());
}

// "Change the original title" from the grid's menu: an own title typed and Enter pressed goes
// into the original title; the title stays.
void TestEndToEnd::ownOriginalTitleFromTheGridMenu()
{
    Program p;
    p.w().start({writeList(p.home.file("own.xls"), {"9000001|Metropolis"})});
    QTRY_COMPARE(p.table().movieCount(), 1);
    clickRow(p.w().grid(), 0, Qt::LeftButton);
    QTRY_COMPARE(p.w().currentRow(), 1);

    QStringList listed;
    QString caption;
    bool reached = false;
    whenChangeTitleWindowReady([&](ChangeTitleWindow *window) {
        reached = true;
        listed = listedTitles(window);
        caption = window->windowTitle();
        QTest::keyClicks(window->ownEdit(), QStringLiteral("Die Stadt der Zukunft"));
        QTest::keyClick(window->ownEdit(), Qt::Key_Return);
    });
    QAction *change = p.w().gridActions().changeOriginalTitle;
    QVERIFY(change->isEnabled());
    change->trigger();

    QVERIFY(reached);
    QCOMPARE(caption, QStringLiteral("Change the original title"));
    // The original title is empty: the movie's own title is listed too.
    QCOMPARE(listed.size(), 5);
    QCOMPARE(listed.first(), QStringLiteral("Metropolis"));
    QCOMPARE(p.table().cell(ColOriginalTitle, 1), QStringLiteral("Die Stadt der Zukunft"));
    QCOMPARE(p.table().cell(ColTitle, 1), QStringLiteral("Metropolis"));
    QVERIFY(p.w().document().isModified());
}

// "Send my rating" with two marked movies and no password yet: the "Login" window, then the two
// movies only; the one whose page has no vote link is named afterwards, and nothing stays marked.
void TestEndToEnd::sendMyRatingOfMarkedMovies()
{
    Program p;
    p.w().start({writeRatedList(p.home.file("ratings.xls"),
                                {"9000001|Metropolis|7", "9000002|Nosferatu|", "9000009|Unrated Short|8"})});
    QTRY_COMPARE(p.table().movieCount(), 3);
    QCOMPARE(p.shownTitles(), (QStringList{"Metropolis", "Nosferatu", "Unrated Short"}));
    for (int row : {1, 2})
        clickRow(p.w().grid(), row, Qt::RightButton);
    QTRY_COMPARE(p.table().markedCount(), 2);
    QVERIFY(m_site->reset());

    QString message;
    ModalAnswerer answers({[](QWidget *modal) {
                               auto *login = qobject_cast<LoginWindow *>(modal);
                               if (!login) {
                                   modal->close();
                                   return;
                               }
                               QTest::keyClicks(login->loginEdit(), QStringLiteral("user"));
                               QTest::keyClicks(login->passwordEdit(), QStringLiteral("secret"));
                               ModalAnswerer::press(login->middleButton());
                           },
                           [&message](QWidget *modal) {
                               for (const QLabel *label : modal->findChildren<QLabel *>())
                                   message += label->text() + u'\n';
                               ModalAnswerer::press(ModalAnswerer::button(modal, QStringLiteral("OK")));
                           }},
                          30000);
    QAction *send = p.w().otherActions().sendMyRating;
    QVERIFY(send->isEnabled());
    send->trigger();
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(answers.pending() == 0);
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QTRY_VERIFY(!p.w().isInputLocked());

    QCOMPARE(siteLog(m_site.server()),
             (QStringList{"POST /register-imdb/login", "GET /title/tt9000002/",
                          "POST /title/tt9000002/vote?v=X;k=x", "GET /title/tt9000009/"}));
    QVERIFY2(message.contains(QStringLiteral("Unrated Short")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("Nosferatu")));
    QCOMPARE(p.table().markedCount(), 0);
    QVERIFY(!p.w().adding()->progressWindow()->isVisible());
    QVERIFY(p.w().grid()->isEnabled());
    QVERIFY(send->isEnabled());
}

// The rating prompt after playing: "Send" sends that movie's new rating and no other, although
// other movies are marked; the marks are gone afterwards.
void TestEndToEnd::ratingPromptSendsTheRatedMovieOnly()
{
    Settings s;
    s.seen = true;
    s.myRating = true;
    s.challengeToRank = true;
    Program p(s);
    p.w().start({writeRatedList(p.home.file("prompt.xls"),
                                {"9000001|Metropolis|7", "9000002|Nosferatu|", "9000003|The General|5"})});
    QTRY_COMPARE(p.table().movieCount(), 3);
    for (int row : {0, 2})
        clickRow(p.w().grid(), row, Qt::RightButton);
    QTRY_COMPARE(p.table().markedCount(), 2);
    p.w().account().login = QStringLiteral("user");
    p.w().account().password = QStringLiteral("secret");  // given earlier in this run
    p.w().personalColumns()->setMinuteMs(20);
    QVERIFY(m_site->reset());

    ModalAnswerer answers({[](QWidget *modal) {
        auto *prompt = qobject_cast<RatingPrompt *>(modal);
        if (!prompt) {
            modal->close();
            return;
        }
        const QPoint four(40 - RatingBand::OffsetX, 10 - RatingBand::OffsetY);
        QTest::mouseClick(prompt->band(), Qt::LeftButton, {}, four);
        ModalAnswerer::press(prompt->sendButton());
    }});
    emit p.w().fileActions()->played(2, 1);
    QTRY_VERIFY2(answers.verify(), qPrintable(answers.report()));
    QTRY_VERIFY(!p.job().isRunning());
    QTRY_VERIFY(!p.w().isInputLocked());

    QCOMPARE(p.table().cell(ColMyRating, 2), QStringLiteral("4"));
    QCOMPARE(siteLog(m_site.server()), (QStringList{"POST /register-imdb/login", "GET /title/tt9000002/",
                                                    "POST /title/tt9000002/vote?v=4;k=x"}));
    QCOMPARE(p.table().markedCount(), 0);
}

// While the titles are read, "Interrupt" in the progress window (usable beside the modal
// window) closes it at once; the page is still read. A movie without other titles: "OK" with
// nothing typed changes no title but marks the list modified.
void TestEndToEnd::changeTitleInterruptedAndEmpty()
{
    Program p;
    p.w().start({writeList(p.home.file("interrupt.xls"), {"9000001|Metropolis", "9000002|Nosferatu"})});
    QTRY_COMPARE(p.table().movieCount(), 2);
    clickRow(p.w().grid(), 0, Qt::LeftButton);
    QTRY_COMPARE(p.w().currentRow(), 1);
    QVERIFY(m_site->configure(QStringLiteral("slow=1&slow_path=/title/")));

    RetrievalWindow *progress = p.w().adding()->progressWindow();
    bool interrupted = false, closedAtOnce = false, readyAfterwards = false;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitFor([&] { return progress->isVisible(); }, 10000))
            return;
        interrupted = userClick(progress->interruptButton());
        closedAtOnce = !progress->isVisible();
        auto *window = qobject_cast<ChangeTitleWindow *>(QApplication::activeModalWidget());
        readyAfterwards = window && QTest::qWaitFor([&] { return window->isEnabled(); }, 30000);
        if (window) {
            listed = listedTitles(window);
            ModalAnswerer::press(window->okButton());
        }
    });
    p.w().otherActions().changeTitle->trigger();
    QVERIFY(interrupted);
    QVERIFY(closedAtOnce);
    QVERIFY(readyAfterwards);
    QCOMPARE(listed.size(), 4);
    QCOMPARE(p.table().cell(ColTitle, 1), listed.first());
    QVERIFY(!p.w().adding()->completionWindow()->isVisible());
    QVERIFY(m_site->reset());

    // Nosferatu's page lists no other titles.
    clickRow(p.w().grid(), 1, Qt::LeftButton);
    QTRY_COMPARE(p.table().cell(ColTitle, p.w().currentRow()), QStringLiteral("Nosferatu"));
    p.w().document().setModified(false);
    const QStringList titlesBefore = p.titles();
    bool ownFocused = false;
    whenChangeTitleWindowReady([&](ChangeTitleWindow *window) {
        ownFocused = window->focusWidget() == window->ownEdit();
        listed = listedTitles(window);
        ModalAnswerer::press(window->okButton());
    });
    p.w().gridActions().changeTitle->trigger();
    QVERIFY(listed.isEmpty());
    QVERIFY(ownFocused);
    QCOMPARE(p.titles(), titlesBefore);
    QVERIFY(p.w().document().isModified());
}

RK_TEST_CLASS(TestEndToEnd);
#include "tst_endtoend.moc"
