/*
 * Wires the add window, the batch, the retrieval job and the progress and completion windows of
 * one main window, and turns user commands into job requests. Most entry points do nothing while a
 * job runs. Otherwise they fill a JobRequest with kind, scope and total and pass it to activate.
 * activate prepares the progress window, runs the login steps the job kind needs, then starts the
 * job and shows the progress window. The job reads and changes the windows through the JobWindows
 * methods. When the progress window closes at a job's end, progressClosed gives the main window,
 * the add window and the keyboard back.
 */
#include "addcontroller.h"

#include "imdb/imdbaccount.h"
#include "retrieval/retrievalhost.h"
#include "imdb/widgets/loginwindow.h"
#include "retrieval/widgets/changetitlewindow.h"
#include "retrieval/widgets/retrievalwindow.h"
#include "retrieval/addbatch.h"
#include "retrieval/widgets/addwindow.h"
#include "intake/widgets/skippedfileswindow.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/listchoice.h"
#include "model/settings.h"
#include "model/widgets/progresswindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using retrieval::JobKind;
using retrieval::JobRequest;
using retrieval::JobScope;

AddController::AddController(RetrievalHost &host, QWidget *mainWindow)
    : QObject(mainWindow), m_host(host), m_mainWindow(mainWindow)
{
    // The batch is made first because the job and the add window both take it.
    m_batch = new AddBatch(host, this);
    m_job = new retrieval::RetrievalJob(host, m_batch, this);
    // The job reaches the windows only through this object's JobWindows methods.
    m_job->setWindows(this);
    m_window = new AddWindow(*m_batch, host, mainWindow);
    // The add window asks whether a job runs through this callback rather than holding the job
    // itself.
    m_window->setJobRunning([this] { return m_job->isRunning(); });
    m_progress = new RetrievalWindow(*m_job, mainWindow);
    m_completion = new ProgressWindow(ProgressWindow::Completion, mainWindow);

    // The batch shows its skipped files through showSkippedFiles and gets back the count that the
    // window reports as un-ignored.
    m_batch->setSkippedFilesWindow(
        [this](const QVector<SkippedFile> &records) { return showSkippedFiles(records); });
    connect(m_window, &AddWindow::intakeRequested, this,
            [this](const QStringList &paths) { intake(paths, false); });
    connect(m_window, &AddWindow::folderSearchRequested, this, &AddController::folderSearch);
    connect(m_window, &AddWindow::singleSearchRequested, this, &AddController::singleSearch);
    connect(m_window, &AddWindow::addRequested, this, &AddController::add);
    // A freshly shown window resets this flag, so the next all-rows search is sent as the first
    // since the window was shown (see searchAll).
    connect(m_window, &AddWindow::shownToUser, this, [this] { m_searchedSinceShown = false; });
    // After the window's close has finished: a suspended job ends at once, and its end must see
    // the window gone.
    connect(
        m_progress, &RetrievalWindow::interrupted, this,
        [this] {
            m_job->interrupt();
            // A working job finishes its item first; meanwhile the "Completion" window shows.
            // The alternative titles are still read, with no window.
            if (m_job->isWorking() && m_job->request().kind != JobKind::AlternativeTitles)
                m_completion->show();
        },
        Qt::QueuedConnection);
    // progressClosed learns from its argument whether the close came from the job's end or from
    // the user.
    connect(m_progress, &RetrievalWindow::closed, this, &AddController::progressClosed);
    // The whole program goes down with the progress window; the main window is enabled so that
    // it can be brought back, and locked again when it is while the job is on.
    connect(m_progress, &RetrievalWindow::minimised, this, [this] {
        m_host.setMainWindowEnabled(true);
        m_host.minimiseApplication();
    });
}

AddController::~AddController()
{
    // The QPointers are null if the main window has deleted these windows already, and deleting
    // null does nothing.
    delete m_window;
    delete m_progress;
    delete m_completion;
}

AddWindow *AddController::addWindow() const { return m_window; }

RetrievalWindow *AddController::progressWindow() const { return m_progress; }

ProgressWindow *AddController::completionWindow() const { return m_completion; }

// ---------------------------------------------------------------------------------------------
// Entry points

void AddController::showAddWindow()
{
    // Does nothing while a job runs.
    if (m_job->isRunning())
        return;
    m_host.setMainWindowEnabled(false);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void AddController::update()
{
    const MovieTable &table = m_host.document().table();
    if (m_job->isRunning() || table.movieCount() == 0)
        return;
    JobRequest request;
    request.kind = JobKind::Update;
    // Marked movies take precedence. With 3 of 10 marked, the scope is MarkedRows and the total 3;
    // with none marked, it is AllRows and 10.
    request.scope = table.markedCount() > 0 ? JobScope::MarkedRows : JobScope::AllRows;
    request.total = table.markedCount() > 0 ? table.markedCount() : table.movieCount();
    // closeAfterwards makes activate keep the main window disabled for the whole job.
    request.closeAfterwards = true;
    activate(request);
}

void AddController::sendRatings()
{
    const MovieTable &table = m_host.document().table();
    if (m_job->isRunning() || table.movieCount() == 0)
        return;
    JobRequest request;
    request.kind = JobKind::SendRatings;
    request.scope = table.markedCount() > 0 ? JobScope::MarkedRows : JobScope::AllRows;
    request.total = table.markedCount() > 0 ? table.markedCount() : table.movieCount();
    request.closeAfterwards = true;
    activate(request);
}

void AddController::sendRating(int row)
{
    const MovieTable &table = m_host.document().table();
    // Rows are 1-based, so row must lie in 1..movieCount.
    if (m_job->isRunning() || row < 1 || row > table.movieCount())
        return;
    JobRequest request;
    request.kind = JobKind::SendRatings;
    request.scope = JobScope::CurrentRow;
    request.total = 1;
    request.row = row;
    request.closeAfterwards = true;
    activate(request);
}

void AddController::changeTitle(int column)
{
    ListDocument &document = m_host.document();
    const int row = m_host.currentRow();
    if (m_job->isRunning() || row < 1 || row > document.table().movieCount())
        return;
    ChangeTitleWindow window(column, m_mainWindow);
    // Kept so that the progress window can be reparented twice with the same flags, since
    // QWidget::setParent takes the window flags along with the parent.
    const Qt::WindowFlags progressFlags = m_progress->windowFlags();
    // The lambdas capture locals by reference, which holds only because exec below blocks until
    // the change-title window closes.
    connect(&window, &ChangeTitleWindow::startRequested, this, [&] {
        // The progress window belongs to the modal window meanwhile, so that it can be used.
        m_progress->setParent(&window, progressFlags);
        JobRequest request;
        request.kind = JobKind::AlternativeTitles;
        request.total = 1;
        request.row = row;
        request.column = column;
        activate(request);
    });
    // The window is the context object, so this connection ends with the window when the method
    // returns.
    connect(m_job, &retrieval::RetrievalJob::finished, &window, [&] {
        if (m_job->request().kind == JobKind::AlternativeTitles)
            window.jobEnded(m_job->alternativeTitleList());
    });
    const int result = window.exec();
    // m_progress is a QPointer, so a deleted progress window is not touched when it is handed back
    // to the main window.
    if (m_progress && m_progress->parentWidget() == &window)
        m_progress->setParent(m_mainWindow, progressFlags);
    if (result == QDialog::Accepted) {
        if (window.chosenTitle())
            document.movies().setCell(column, row, *window.chosenTitle());
        document.setModified(true);
    }
    m_host.focusGrid();
}

void AddController::intakeFromOtherWindow(const QStringList &paths)
{
    intake(paths, true);
}

void AddController::intake(const QStringList &paths, bool fromAnotherWindow)
{
    if (m_job->isRunning() || paths.isEmpty())
        return;
    m_batch->setIntakeRunning(true);
    m_host.setMainWindowEnabled(false);
    // The intake runs between the two setIntakeRunning calls, including the search it may start.
    const AddBatch::IntakeResult result = m_batch->intake(
        paths, m_window->filterText(), m_window->extensionsText(), fromAnotherWindow);
    if (result == AddBatch::IntakeResult::Search)
        searchAll(fromAnotherWindow);
    else if (fromAnotherWindow && !m_window->isVisible())
        m_host.setMainWindowEnabled(true);
    m_batch->setIntakeRunning(false);
}

void AddController::folderSearch()
{
    const AddBatch::FolderResult result = m_batch->folderSearch(
        m_window->folderEdit()->text(), m_window->filterText(), m_window->extensionsText());
    if (result == AddBatch::FolderResult::Search)
        searchAll(false);
}

void AddController::searchAll(bool showWindow)
{
    // The add window stays disabled until the job calls back at its end.
    m_window->setEnabled(false);
    if (showWindow && !m_window->isVisible()) {
        m_host.setMainWindowEnabled(false);
        m_window->show();
    }
    JobRequest request;
    request.kind = JobKind::TitleSearch;
    request.scope = JobScope::AllRows;
    request.total = m_batch->searchTotal();
    // Only the first all-rows search after the window is shown has firstSearchSinceShown set, and
    // afterSearch then selects row 1.
    request.firstSearchSinceShown = !m_searchedSinceShown;
    m_searchedSinceShown = true;
    activate(request);
}

void AddController::singleSearch()
{
    const QString text = m_window->searchEdit()->text();
    // beginSingleSearch may refuse the text, and then no job starts.
    if (m_job->isRunning() || !m_batch->beginSingleSearch(text))
        return;
    m_window->setEnabled(false);
    m_window->nextResultsButton()->setEnabled(false);
    JobRequest request;
    request.kind = JobKind::TitleSearch;
    request.scope = JobScope::OneRow;
    request.total = 1;
    request.searchText = text;
    activate(request);
}

void AddController::add(bool closeAfterwards)
{
    if (m_job->isRunning() || m_batch->isEmpty())
        return;
    if (closeAfterwards) {
        m_window->searchEdit()->setFocus();
        // Focus moves to the search box before the window hides.
        m_window->hide();
    }
    m_window->setEnabled(false);
    // The batch's selection is put on row 1 before the add job starts.
    m_batch->select(1);
    JobRequest request;
    request.kind = JobKind::Add;
    request.scope = JobScope::AllRows;
    request.total = m_batch->count();
    request.closeAfterwards = closeAfterwards;
    activate(request);
}

// Starts a job: the window's part, the "Login" window, then the job.
void AddController::activate(const JobRequest &request)
{
    // A job that ends with the main window (an update, "Close and add") keeps it disabled until
    // then, also when it starts again after a rejected login.
    if (request.closeAfterwards)
        m_host.setMainWindowEnabled(false);
    // prepare is told only whether the job sends ratings.
    m_progress->prepare(request.kind == JobKind::SendRatings);
    if (request.kind == JobKind::SendRatings) {
        // Sending needs TLS and a password; without them it does not start.
        imdb::ImdbAccount &account = m_host.account();
        // TLS is checked first. The login window is shown only when TLS is ready and no password
        // is stored.
        bool ready = imdb::ensureTls(m_host.prompter());
        if (ready && account.password.isEmpty()) {
            LoginWindow login(m_mainWindow);
            const imdb::LoginChoice choice = login.ask(account.login);
            imdb::applyLoginChoice(choice, login.login(), login.password(), account, m_host.settings());
        }
        // The password is checked again after the login window, since the user may have left it
        // empty.
        ready = ready && !account.password.isEmpty();
        if (!ready) {
            // Not starting undoes any disabling above and gives the grid the keyboard.
            m_host.setMainWindowEnabled(true);
            m_host.focusGrid();
            return;
        }
    } else if (request.kind != JobKind::TitleSearch && request.kind != JobKind::AlternativeTitles) {
        Settings &settings = m_host.settings();
        imdb::ImdbAccount &account = m_host.account();
        // For kinds other than title search and alternative titles, a login is wanted only when
        // ratings are downloaded and no password is stored. Because of the &&, ensureTls is asked
        // only in that case.
        const bool wanted = settings.downloadMyRating && account.password.isEmpty();
        if (imdb::needsLoginWindow(settings, account,
                                   wanted && imdb::ensureTls(m_host.prompter()))) {
            LoginWindow login(m_mainWindow);
            const imdb::LoginChoice choice = login.ask(account.login);
            imdb::applyLoginChoice(choice, login.login(), login.password(), account, settings);
        }
    }
    // The job starts only after every login step, so it reads the account as the user left it.
    m_job->start(request);
    m_progress->showForJob();
}

int AddController::showSkippedFiles(const QVector<SkippedFile> &records)
{
    // The skipped-files window is parented to the add window when that is visible. Otherwise it is
    // parented to the main window, which stays disabled while the modal window runs.
    const bool addShown = m_window->isVisible();
    if (!addShown)
        m_host.setMainWindowEnabled(false);
    SkippedFilesWindow window(records, m_host.document(), addShown ? m_window : m_mainWindow);
    window.exec();
    if (!addShown)
        m_host.setMainWindowEnabled(true);
    return window.unIgnoredCount();
}

void AddController::progressClosed(bool byJobEnd)
{
    m_host.restoreIfMinimised();
    // A close by the user, or the end of an alternative-titles job (which the change-title window
    // handles), leaves the main and add windows as they are.
    if (!byJobEnd || m_job->request().kind == JobKind::AlternativeTitles)
        return;
    if (!m_window->isVisible())
        m_host.setMainWindowEnabled(true);
    m_window->setEnabled(true);
    // The add window takes the keyboard back from the progress window; without it the main
    // window's grid does, once the progress window is gone.
    if (m_window->isVisible())
        m_window->activateWindow();
    else
        QTimer::singleShot(0, this, [this] {
            if (!m_window->isVisible())
                m_host.focusGrid();
        });
}

// ---------------------------------------------------------------------------------------------
// retrieval::JobWindows

bool AddController::progressShown() const { return m_progress->isVisible(); }

void AddController::closeProgress() { m_progress->closeAfterJob(); }

void AddController::hideCompletion() { m_completion->hide(); }

bool AddController::addWindowShown() const { return m_window->isVisible(); }

void AddController::setAddWindowEnabled(bool enabled) { m_window->setEnabled(enabled); }

void AddController::addWindowAfterJob(const JobRequest &request) { m_window->afterJob(request); }

void AddController::addWindowAfterSearch(const JobRequest &request)
{
    m_window->afterSearch(request);
}

void AddController::focusAddSearchBox() { m_window->searchEdit()->setFocus(); }

// Called by the job after a title-page answer, through the TitleSearch hook wiring.
void AddController::disableNextResults() { m_window->nextResultsButton()->setEnabled(false); }
