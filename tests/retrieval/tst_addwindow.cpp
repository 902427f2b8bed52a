#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "common/markinggestures.h"
#include "common/modalanswerer.h"
#include "retrieval/headlesshost.h"
#include "imdb/widgets/loginwindow.h"
#include "retrieval/widgets/retrievalwindow.h"
#include "retrieval/addbatch.h"
#include "intake/titlematching.h"
#include "retrieval/widgets/addcontroller.h"
#include "retrieval/widgets/addwindow.h"
#include "retrieval/foundrowsmodel.h"
#include "model/fileitem.h"
#include "model/listfile.h"
#include "model/sidefiles.h"
#include "model/widgets/progresswindows.h"
#include "common/treebuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace imdb;
using namespace retrieval;

namespace {

// The add window of a list that is open without a main window.
struct Window
{
    Window() : host(prompter, Settings(), home.path())
    {
        controller = std::make_unique<AddController>(host, nullptr);
        w = controller->addWindow();
    }

    // Opens a saved list holding these movies ("id|title").
    bool openList(const QStringList &movies)
    {
        std::vector<MovieRow> rows(1);
        rows[0] = MovieRow();
        const QStringList headers = MovieTable::defaultHeaders(false, Settings().customNames());
        for (int c = 0; c < headers.size(); ++c)
            rows[0][size_t(c)] = headers.at(c);
        for (const QString &m : movies) {
            MovieRow row;
            row[ColTitle] = m.section(u'|', 1);
            row[ColImdbId] = m.section(u'|', 0, 0);
            row[ColSeries] = QStringLiteral("0");
            rows.push_back(row);
        }
        const QString path = home.file(QStringLiteral("movies.xls"));
        if (!ListFile::writeRows(path, rows))
            return false;
        host.document().open(true, path);
        return host.document().currentPath() == path;
    }

    bool showWindow()
    {
        controller->showAddWindow();
        return QTest::qWaitForWindowActive(w);
    }

    // Starts something that runs a job and waits for the job's end.
    template <typename Action>
    bool runJob(Action action)
    {
        QSignalSpy finished(&controller->job(), &RetrievalJob::finished);
        action();
        return finished.wait(60000);
    }

    bool searchFolder(const QString &folder)
    {
        w->folderEdit()->setText(folder);
        return runJob([this] { QTest::mouseClick(w->folderSearchButton(), Qt::LeftButton); });
    }

    QStringList fileColumn() const
    {
        QStringList titles;
        for (int r = 1; r <= controller->batch().count(); ++r)
            titles << controller->batch().rows().row(r).fileTitle;
        return titles;
    }

    QColor cellColour(int row) const
    {
        const QModelIndex index = w->grid()->model()->index(row - 1, FoundRowsModel::FileColumn);
        return index.data(Qt::BackgroundRole).value<QBrush>().color();
    }

    void rightClick(int row)
    {
        const QModelIndex index = w->grid()->model()->index(row - 1, FoundRowsModel::FileColumn);
        const QRect cell = w->grid()->visualRect(index);
        QTest::mouseClick(w->grid()->viewport(), Qt::RightButton, {}, cell.center());
    }

    TestHome home;
    ScriptedPrompter prompter;
    HeadlessHost host;
    std::unique_ptr<AddController> controller;
    AddWindow *w = nullptr;
};

QColor similarityColour(const QString &fileTitle, const QString &foundTitle)
{
    return TitleMatching::coloursFor(TitleMatching::similarity(fileTitle, foundTitle)).cell;
}

QString sample(int n)
{
    return QStringLiteral("Sample Movie %1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace

class TestAddWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void folderOfPartsAndDisc();
    void suspendAndContinue_data();
    void suspendAndContinue();
    void interruptLeavesRemainingRows();
    void failedTitlePageLeavesNoRow();
    void movieWithoutFiles();
    void deletingAndIgnoringRemoved();
    void controlsAtStartAndKeys();
    void seriesMode();
    void loginBeforeUpdate();
    void markingGestures_data();
    void markingGestures();
    void rightKeyHeldKeepsTheRow();

private:
    LocalSite m_site;
};

void TestAddWindow::initTestCase()
{
    QVERIFY2(m_site.start(), "the local site server did not start");
}

void TestAddWindow::cleanupTestCase()
{
    m_site.stop();
}

void TestAddWindow::init()
{
    QVERIFY(m_site->reset());
}

// A picture address the site never published, or a failing handler, shows here.
void TestAddWindow::cleanup()
{
    const QString errors = m_site->errors();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// Two parts of one movie whose name the site does not know, and a DVD it does: the rows are
// coloured by similarity; a typed title searched for both marked parts gives both its movies;
// "Close and add" (Enter) makes the movies with their files, date and id, stores the pictures,
// sorts the list and selects the movie added last.
void TestAddWindow::folderOfPartsAndDisc()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("Metrpolis CD2.avi"), 700);
    tree.file(QStringLiteral("Metrpolis CD1.avi"), 800);
    tree.file(QStringLiteral("Nosferatu/VIDEO_TS/VIDEO_TS.IFO"), 3000);

    Window win;
    QVERIFY(win.openList({"1234567|Zorro"}));
    QVERIFY(win.showWindow());
    QVERIFY(!win.host.mainWindowEnabled);
    QVERIFY(win.searchFolder(tree.root()));

    // Sorted by file title; the parts found nothing, the DVD its movie exactly.
    QCOMPARE(win.fileColumn(), (QStringList{"Metrpolis CD1", "Metrpolis CD2", "Nosferatu"}));
    QCOMPARE(win.cellColour(1), QColor(Qt::white));
    QCOMPARE(win.cellColour(2), QColor(Qt::white));
    QCOMPARE(win.cellColour(3), TitleMatching::ExactColour);
    QCOMPARE(win.w->grid()->currentIndex().row(), 0);
    QVERIFY(win.w->addButton()->isEnabled());
    QVERIFY(win.w->deleteButton()->isEnabled());
    QVERIFY(!win.w->slotButton(0)->isEnabled());

    // Both parts marked, the right title typed.
    win.rightClick(1);
    win.rightClick(2);
    QCOMPARE(win.cellColour(1), TitleMatching::MarkColour);
    QCOMPARE(win.controller->batch().rows().markedRowCount(), 2);
    QTest::keyClicks(win.w->searchEdit(), QStringLiteral("Metropolis"));
    QVERIFY(win.runJob([&] { QTest::keyClick(win.w->searchEdit(), Qt::Key_Return); }));

    const FoundRows &rows = win.controller->batch().rows();
    for (int r : {1, 2}) {
        QCOMPARE(rows.row(r).candidates[0].title, QStringLiteral("Metropolis"));
        QCOMPARE(rows.row(r).candidates[0].id, QStringLiteral("9000001"));
        QCOMPARE(rows.row(r).candidates[0].info, QStringLiteral("1927 - Fritz Lang"));
        QCOMPARE(rows.row(r).movie, QStringLiteral("Metropolis"));
        QVERIFY(!rows.row(r).marked);
        QCOMPARE(win.cellColour(r), similarityColour(rows.row(r).fileTitle, "Metropolis"));
    }
    QCOMPARE(win.w->slotTitle(0)->text(), QStringLiteral("Metropolis"));
    QVERIFY(win.w->slotButton(0)->isEnabled());
    QCOMPARE(win.w->focusWidget(), win.w->slotButton(0));

    // Enter in the grid is "Close and add".
    win.w->grid()->setFocus();
    QVERIFY(win.runJob([&] { QTest::keyClick(win.w->grid(), Qt::Key_Return); }));
    QVERIFY(!win.w->isVisible());
    QVERIFY(win.host.mainWindowEnabled);
    QVERIFY(win.controller->batch().isEmpty());

    const MovieTable &t = win.host.table();
    QCOMPARE(t.movieCount(), 3);
    QStringList titles;
    for (int r = 1; r <= 3; ++r)
        titles << t.cell(ColTitle, r);
    QCOMPARE(titles, (QStringList{"Metropolis", "Nosferatu", "Zorro"}));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QCOMPARE(t.cell(ColImdbId, 1), QStringLiteral("9000001"));
    QCOMPARE(t.cell(ColAdded, 1), today);
    // Movie files in order of size, largest first.
    QCOMPARE(t.cell(ColFiles, 1), tree.path("Metrpolis CD1.avi") + QStringLiteral(" (800)|")
                                      + tree.path("Metrpolis CD2.avi") + QStringLiteral(" (700)|"));
    QCOMPARE(t.cell(ColImdbId, 2), QStringLiteral("9000002"));
    QCOMPARE(t.cell(ColAdded, 2), today);
    QCOMPARE(t.cell(ColFiles, 2),
             tree.path("Nosferatu/VIDEO_TS/VIDEO_TS.IFO") + QStringLiteral(" (3000)|"));
    QCOMPARE(t.cell(ColDirector, 2), QStringLiteral("F.W. Murnau"));
    QCOMPARE(t.cell(ColSeen, 2), QStringLiteral("0"));
    QCOMPARE(t.cell(ColAdded, 3), QString());
    QVERIFY(QFile::exists(win.home.file("pictures/9000001.jpg")));
    QVERIFY(QFile::exists(win.home.file("pictures/9000002.jpg")));
    QVERIFY(QFile::exists(win.home.file("pictures/actors/9200001.jpg")));
    QVERIFY(QFile::exists(win.home.file("pictures/actors/9200004.jpg")));
    QCOMPARE(win.host.currentRow(), 2);  // the movie added last, after sorting
    QVERIFY(win.host.document().isModified());
    QVERIFY(win.host.commands().isEnabled(Command::Update));  // the job is over
    QVERIFY(win.host.commands().isEnabled(Command::NewList));
    QVERIFY(win.prompter.asked().isEmpty());
}

void TestAddWindow::suspendAndContinue_data()
{
    QTest::addColumn<bool>("interrupt");
    QTest::newRow("continue") << false;
    QTest::newRow("interrupt while suspended") << true;
}

void TestAddWindow::suspendAndContinue()
{
    QFETCH(bool, interrupt);
    TreeBuilder tree;
    for (int n = 21; n <= 25; ++n)
        tree.file(sample(n) + QStringLiteral(".mkv"));
    Window win;
    QVERIFY(win.showWindow());
    QVERIFY(win.searchFolder(tree.root()));
    QCOMPARE(win.controller->batch().count(), 5);

    RetrievalWindow *progress = win.controller->progressWindow();
    RetrievalJob &job = win.controller->job();
    // The request comes while the second movie is being retrieved.
    connect(&job, &RetrievalJob::itemStarted, this, [progress](int n) {
        if (n == 2)
            progress->suspendButton()->click();
    });
    QSignalSpy suspended(&job, &RetrievalJob::suspended);
    QSignalSpy finished(&job, &RetrievalJob::finished);
    QTest::mouseClick(win.w->addButton(), Qt::LeftButton);
    QVERIFY(suspended.wait(60000));

    QCOMPARE(win.host.table().movieCount(), 2);
    QCOMPARE(win.controller->batch().count(), 3);
    QCOMPARE(job.done(), 2);
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), QStringLiteral("Retrieving data (suspended)"));
    QCOMPARE(progress->suspendButton()->text(), QStringLiteral("Continue"));
    QCOMPARE(progress->progressBar()->value(), 40);
    QCOMPARE(progress->progressState(), ProgressState::Paused);
    QCOMPARE(progress->statusLabel()->text(), QStringLiteral("Retrieving data about movie 2 of 5 in progress"));
    // The add window waits for the job: its controls are greyed.
    QVERIFY(!win.w->searchEdit()->isEnabled());
    QVERIFY(!win.w->closeButton()->isEnabled());
    QVERIFY(finished.isEmpty());

    disconnect(&job, &RetrievalJob::itemStarted, this, nullptr);
    if (interrupt) {
        // A suspended job ends at once: no item more, no "Completion" window.
        QTest::mouseClick(progress->interruptButton(), Qt::LeftButton);
        QVERIFY(finished.wait(10000));
        QVERIFY(!win.controller->completionWindow()->isVisible());
        QVERIFY(!progress->isVisible());
        QCOMPARE(win.host.table().movieCount(), 2);
        QCOMPARE(win.controller->batch().count(), 3);
        QVERIFY(win.w->searchEdit()->isEnabled());
        QVERIFY(win.w->addButton()->isEnabled());
        QVERIFY(!job.isRunning());
        return;
    }
    QTest::mouseClick(progress->suspendButton(), Qt::LeftButton);
    QCOMPARE(progress->windowTitle(), QStringLiteral("Retrieving data"));
    QCOMPARE(progress->suspendButton()->text(), QStringLiteral("Suspend"));
    QVERIFY(finished.wait(60000));

    QCOMPARE(win.host.table().movieCount(), 5);
    QCOMPARE(progress->progressBar()->value(), 100);
    QVERIFY(!progress->isVisible());
    QVERIFY(win.controller->batch().isEmpty());
    QVERIFY(win.w->isVisible());
    QVERIFY(win.w->searchEdit()->isEnabled());  // ready for the next title
    QVERIFY(!win.w->addButton()->isEnabled());
}

void TestAddWindow::interruptLeavesRemainingRows()
{
    TreeBuilder tree;
    for (int n = 31; n <= 35; ++n)
        tree.file(sample(n) + QStringLiteral(".mkv"));
    Window win;
    QVERIFY(win.showWindow());
    QVERIFY(win.searchFolder(tree.root()));

    RetrievalWindow *progress = win.controller->progressWindow();
    connect(&win.controller->job(), &RetrievalJob::itemStarted, this, [&](int n) {
        if (n == 2)
            QTest::mouseClick(progress->interruptButton(), Qt::LeftButton);
    });
    // While the worker winds down, the "Completion" window stands in for the progress window.
    bool completionShown = false;
    connect(&win.controller->job(), &RetrievalJob::workerStopped, this, [&] {
        completionShown = win.controller->completionWindow()->isVisible() && !progress->isVisible();
    });
    QVERIFY(win.runJob([&] { QTest::mouseClick(win.w->addButton(), Qt::LeftButton); }));

    QVERIFY(completionShown);
    QVERIFY(!win.controller->completionWindow()->isVisible());
    QVERIFY(!progress->isVisible());
    // The movie being retrieved was completed; the others wait.
    QCOMPARE(win.host.table().movieCount(), 2);
    QCOMPARE(win.fileColumn(), (QStringList{sample(33), sample(34), sample(35)}));
    QVERIFY(win.w->isVisible());
    QVERIFY(win.w->addButton()->isEnabled());
    QVERIFY(!win.controller->job().abortRequested());
}

void TestAddWindow::failedTitlePageLeavesNoRow()
{
    TreeBuilder tree;
    for (int n = 41; n <= 43; ++n)
        tree.file(sample(n) + QStringLiteral(".mkv"));
    Window win;
    QVERIFY(win.openList({"1234567|Zorro"}));
    QVERIFY(win.showWindow());
    QVERIFY(win.searchFolder(tree.root()));
    QVERIFY(m_site->configure(QStringLiteral("empty_title=1")));
    // Every title page comes empty: each movie is asked about once and ignored.
    for (int i = 0; i < 3; ++i)
        win.prompter.answer(Prompter::Answer::Ignore);
    QVERIFY(win.runJob([&] { QTest::mouseClick(win.w->closeAndAddButton(), Qt::LeftButton); }));

    QCOMPARE(win.prompter.captions(),
             (QStringList{"Downloading data", "Downloading data", "Downloading data"}));
    QCOMPARE(win.host.table().movieCount(), 1);
    QCOMPARE(win.host.table().cell(ColTitle, 1), QStringLiteral("Zorro"));
    QCOMPARE(win.host.table().rowCount(), 2);
    QCOMPARE(win.host.currentRow(), 1);
}

// An empty window: a typed title is searched, its first movie chosen and added without files.
void TestAddWindow::movieWithoutFiles()
{
    Window win;
    QVERIFY(win.openList({"1234567|Zorro"}));
    QVERIFY(win.showWindow());
    QVERIFY(!win.w->searchButton()->isEnabled());
    QTest::keyClicks(win.w->searchEdit(), QStringLiteral("The General"));
    QVERIFY(win.w->searchButton()->isEnabled());
    QVERIFY(win.runJob([&] { QTest::mouseClick(win.w->searchButton(), Qt::LeftButton); }));

    QCOMPARE(win.w->slotTitle(0)->text(), QStringLiteral("The General"));
    QCOMPARE(win.w->slotText(0)->text(), QStringLiteral("1926 - Clyde Bruckman"));
    QVERIFY(win.w->slotButton(0)->isChecked());
    QVERIFY(win.w->addButton()->isEnabled());
    QVERIFY(win.w->closeAndAddButton()->isEnabled());
    QCOMPARE(win.controller->batch().rows().row(1).fileTitle, QString());

    QVERIFY(win.runJob([&] { QTest::mouseClick(win.w->addButton(), Qt::LeftButton); }));
    const MovieTable &t = win.host.table();
    QCOMPARE(t.movieCount(), 2);
    const int row = t.findById(QStringLiteral("9000003"));
    QVERIFY(row > 0);
    QCOMPARE(t.cell(ColTitle, row), QStringLiteral("The General"));
    QCOMPARE(t.cell(ColFiles, row), QString());
    QCOMPARE(t.cell(ColHdCount, row), QStringLiteral("0"));
    // The window stays, ready for the next title in its search box.
    QVERIFY(win.w->isVisible());
    QVERIFY(win.controller->batch().isEmpty());
    QVERIFY(!win.w->addButton()->isEnabled());
    QCOMPARE(win.w->focusWidget(), win.w->searchEdit());

    // A title that finds nothing leaves no row behind.
    win.w->searchEdit()->setText(QStringLiteral("Nothing like it"));
    QVERIFY(win.runJob([&] { QTest::keyClick(win.w->searchEdit(), Qt::Key_Return); }));
    QVERIFY(win.controller->batch().isEmpty());
    QVERIFY(!win.w->addButton()->isEnabled());
    QVERIFY(!win.w->slotButton(0)->isEnabled());
    QCOMPARE(win.w->focusWidget(), win.w->searchEdit());
}

// Delete removes the marked rows or the selected one; with "Ignore removed" ticked, hiding the
// window puts them on the ignore list, so the next walk skips them.
void TestAddWindow::deletingAndIgnoringRemoved()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("Sample Movie 051.avi"));
    tree.file(QStringLiteral("Sample Movie 052.avi"));
    tree.file(QStringLiteral("Sample Movie 053.avi"));
    tree.file(QStringLiteral("Sample Movie 054.avi"));
    Window win;
    QVERIFY(win.showWindow());
    QVERIFY(win.w->ignoreRemovedBox()->isChecked());  // the setting's default
    QVERIFY(win.searchFolder(tree.root()));

    win.w->grid()->setFocus();
    win.w->grid()->setCurrentIndex(win.w->grid()->model()->index(1, 0));
    QTest::keyClick(win.w->grid(), Qt::Key_Insert);
    QTest::keyClick(win.w->grid(), Qt::Key_Down);
    QTest::keyClick(win.w->grid(), Qt::Key_Down);
    QTest::keyClick(win.w->grid(), Qt::Key_Insert);
    QCOMPARE(win.controller->batch().rows().markedRowCount(), 2);
    QTest::keyClick(win.w->grid(), Qt::Key_Delete);
    QCOMPARE(win.fileColumn(), (QStringList{"Sample Movie 051", "Sample Movie 053"}));
    // Nothing marked: the selected row goes.
    win.w->grid()->setCurrentIndex(win.w->grid()->model()->index(0, 0));
    QTest::mouseClick(win.w->deleteButton(), Qt::LeftButton);
    QCOMPARE(win.fileColumn(), QStringList{"Sample Movie 053"});
    QCOMPARE(win.controller->batch().rows().removedFiles.size(), 3);

    QTest::mouseClick(win.w->closeButton(), Qt::LeftButton);
    QVERIFY(!win.w->isVisible());
    QVERIFY(win.host.mainWindowEnabled);
    QVERIFY(win.controller->batch().isEmpty());
    QStringList ignored = win.host.document().sideList(SideFiles::Ignored);
    ignored.sort();
    QCOMPARE(ignored, (QStringList{tree.path("Sample Movie 051.avi"), tree.path("Sample Movie 052.avi"),
                                   tree.path("Sample Movie 054.avi")}));

    // The same folder again offers only the file that was not removed; the ignored ones are
    // reported by the pass with the folder check, which finds nothing else.
    QVERIFY(win.showWindow());
    QVERIFY(win.searchFolder(tree.root()));
    QCOMPARE(win.fileColumn(), QStringList{"Sample Movie 053"});
}

void TestAddWindow::controlsAtStartAndKeys()
{
    Window win;
    QVERIFY(win.showWindow());
    AddWindow *w = win.w;
    QCOMPARE(w->windowTitle(), QStringLiteral("Add"));
    QCOMPARE(w->locationLabel()->text(),
             QStringLiteral("You can add movies from the location or by searching below:"));
    QCOMPARE(w->gridLabel()->text(),
             QStringLiteral("Here you can check and possibly change movies to match files:"));
    QCOMPARE(w->foundLabel()->text(), QStringLiteral("Found movies:"));
    QVERIFY(w->chooseButton()->isEnabled());
    QVERIFY(!w->folderSearchButton()->isEnabled());
    QVERIFY(!w->grid()->isEnabled());
    QVERIFY(!w->deleteButton()->isEnabled());
    QVERIFY(!w->searchButton()->isEnabled());
    QVERIFY(!w->nextResultsButton()->isEnabled());
    QVERIFY(w->closeButton()->isEnabled());
    QVERIFY(!w->addButton()->isEnabled());
    QVERIFY(!w->closeAndAddButton()->isEnabled());
    for (int k = 0; k < 4; ++k)
        QVERIFY(!w->slotButton(k)->isEnabled());
    QVERIFY(w->slotButton(0)->isChecked());
    QVERIFY(!w->seriesBox()->isChecked());
    // The grid shows "File" and "Found movie", nothing else.
    QCOMPARE(w->grid()->model()->columnCount(), int(FoundRowsModel::ColumnCount));
    QVERIFY(!w->grid()->isColumnHidden(FoundRowsModel::FileColumn));
    QVERIFY(!w->grid()->isColumnHidden(FoundRowsModel::MovieColumn));

    // The extensions box takes letters, digits and single commas between them.
    QTest::keyClicks(w->extensionsEdit(), QStringLiteral(",avi,,m-kv.,"));
    QCOMPARE(w->extensionsEdit()->text(), QStringLiteral("avi,mkv,"));
    QCOMPARE(w->extensionsEdit()->toolTip(), QStringLiteral("avi,mkv,"));
    // Enter moves on to the folder box; the folder button follows its text.
    QTest::keyClick(w->extensionsEdit(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->folderEdit());
    QTest::keyClicks(w->folderEdit(), QStringLiteral("/no/such/folder"));
    QVERIFY(w->folderSearchButton()->isEnabled());
    QTest::mouseClick(w->folderSearchButton(), Qt::LeftButton);
    QCOMPARE(win.prompter.texts(), QStringList{"Folder does not exist."});
    QCOMPARE(win.prompter.captions(), QStringList{"Search folder"});
    QVERIFY(win.controller->batch().isEmpty());

    // "Title by filename" changes the setting at once.
    const bool before = win.host.settings().titleByFilename;
    QTest::mouseClick(w->titleByFilenameBox(), Qt::LeftButton);
    QCOMPARE(win.host.settings().titleByFilename, !before);

    // Escape closes the window and gives the main window back.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(win.host.mainWindowEnabled);
}

void TestAddWindow::seriesMode()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("Sample Movie 061 e1.avi"));
    tree.file(QStringLiteral("Sample Movie 061 e2.avi"));
    Window win;
    QVERIFY(win.showWindow());
    QTest::mouseClick(win.w->seriesBox(), Qt::LeftButton);
    QVERIFY(win.controller->batch().seriesMode());
    QVERIFY(win.w->grid()->isColumnHidden(FoundRowsModel::MovieColumn));
    QCOMPARE(win.w->locationLabel()->text(),
             QStringLiteral("Series can be add from the location or search below:"));
    QCOMPARE(win.w->gridLabel()->text(),
             QStringLiteral("Here you can check and possibly change series to match files:"));
    QCOMPARE(win.w->foundLabel()->text(), QStringLiteral("Found series:"));

    QSignalSpy status(&win.controller->job(), &RetrievalJob::statusChanged);
    QVERIFY(win.searchFolder(tree.root()));
    // One search for the whole batch, the first row's.
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first().first().toString(), QStringLiteral("Retrieving data about serien in progress"));
    QCOMPARE(win.cellColour(1), QColor(Qt::white));
    QVERIFY(win.runJob([&] { QTest::mouseClick(win.w->closeAndAddButton(), Qt::LeftButton); }));
    const MovieTable &t = win.host.table();
    QCOMPARE(t.movieCount(), 1);
    QCOMPARE(FileItem::itemsOf(t.cell(ColFiles, 1)).size(), 2);

    // Unticked again, the found movie column comes back with its labels.
    QVERIFY(win.showWindow());
    QVERIFY(!win.w->seriesBox()->isChecked());
    QVERIFY(!win.w->grid()->isColumnHidden(FoundRowsModel::MovieColumn));
    QCOMPARE(win.w->foundLabel()->text(), QStringLiteral("Found movies:"));
    QCOMPARE(win.w->locationLabel()->text(),
             QStringLiteral("Movies can be add from the location or search below:"));
}

// With the own ratings downloaded and no password known, an update first shows the "Login"
// window. A rejected login that the user wants to retry runs the job again, asking once more.
void TestAddWindow::loginBeforeUpdate()
{
    Window win;
    QVERIFY(win.openList({"9000001|Metropolis", "9000002|Nosferatu"}));
    win.host.settings().downloadMyRating = true;
    win.host.account().login = QStringLiteral("user");
    // Rejected: "Do you want to try it again?" Yes.
    win.prompter.answerYes();

    const auto logIn = [](const QString &password) {
        return [password](QWidget *modal) {
            auto *login = qobject_cast<LoginWindow *>(modal);
            if (!login) {
                modal->close();
                return;
            }
            QCOMPARE(login->loginEdit()->text(), QStringLiteral("user"));
            QTest::keyClicks(login->passwordEdit(), password);
            QTest::mouseClick(login->middleButton(), Qt::LeftButton);
        };
    };
    ModalAnswerer answerer({logIn(QStringLiteral("wrong")), logIn(QStringLiteral("secret"))});
    QVERIFY(win.runJob([&] { win.controller->update(); }));

    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(win.prompter.texts(),
             QStringList{"Failed to login to IMDb. Do you want to try it again?"});
    QCOMPARE(win.host.account().password, QStringLiteral("secret"));
    // The site shows a logged-in visitor nine own stars.
    const MovieTable &t = win.host.table();
    for (int r = 1; r <= t.movieCount(); ++r)
        QCOMPARE(t.cell(ColMyRating, r), QStringLiteral("9"));
    int logins = 0;
    for (const SiteServer::Request &r : m_site->requests())
        logins += r.method == QLatin1String("POST");
    QCOMPARE(logins, 2);
    QVERIFY(win.host.mainWindowEnabled);
}

// The marking gestures on four rows that found nothing (steps as playMarkingGesture reads
// them). A marked row shows the mark colour, and the selected row's text turns red while it is
// marked.
void TestAddWindow::markingGestures_data()
{
    QTest::addColumn<QString>("before");  // marks of rows 1 to 4 first
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("marks");
    QTest::newRow("a right drag marks every row passed") << "0000" << "R1 M3 U3" << "1110";
    QTest::newRow("a right drag from a marked row unmarks") << "1110" << "R2 M3 U3" << "1000";
    QTest::newRow("Ctrl+A marks every row") << "0000" << "^A" << "1111";
    QTest::newRow("Ctrl+Q unmarks every row") << "1010" << "^Q" << "0000";
    QTest::newRow("Insert toggles the selected row once however long it is held")
        << "0000" << "I4" << "0001";
    QTest::newRow("Insert on a marked row unmarks it") << "0101" << "I4" << "0100";
}

void TestAddWindow::markingGestures()
{
    QFETCH(QString, before);
    QFETCH(QString, gesture);
    QFETCH(QString, marks);
    TreeBuilder tree;
    for (int n = 1; n <= 4; ++n)
        tree.file(QStringLiteral("Unknown %1.avi").arg(n));
    Window win;
    QVERIFY(win.showWindow());
    QVERIFY(win.searchFolder(tree.root()));
    QTableView *grid = win.w->grid();
    AddBatch &batch = win.controller->batch();
    for (int r = 1; r <= before.size(); ++r)
        batch.setMark(r, before.at(r - 1) == u'1');
    grid->setFocus();

    QVERIFY(playMarkingGesture(grid, 0, gesture));

    QString shown;
    for (int r = 1; r <= batch.count(); ++r) {
        shown += batch.rows().row(r).marked ? u'1' : u'0';
        QCOMPARE(win.cellColour(r), marks.at(r - 1) == u'1' ? TitleMatching::MarkColour : QColor(Qt::white));
    }
    QCOMPARE(shown, marks);
    const bool currentMarked = marks.at(batch.currentRow() - 1) == u'1';
    QCOMPARE(batch.rows().selectionTextColour == TitleMatching::MarkedTextColour, currentMarked);
}

// While Right is held, the selected row stays where it is.
void TestAddWindow::rightKeyHeldKeepsTheRow()
{
    TreeBuilder tree;
    for (int n = 1; n <= 4; ++n)
        tree.file(QStringLiteral("Unknown %1.avi").arg(n));
    Window win;
    QVERIFY(win.showWindow());
    QVERIFY(win.searchFolder(tree.root()));
    QTableView *grid = win.w->grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(3, 0));
    QTest::keyPress(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->currentIndex().row(), 3);
    QTest::keyRelease(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Up);
    QCOMPARE(grid->currentIndex().row(), 2);
}

RK_TEST_CLASS(TestAddWindow);
#include "tst_addwindow.moc"
