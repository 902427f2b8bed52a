/*
 * Runs "Rename files" from its first check to the end of the job. renameFiles checks that there is
 * a movie with a file and that the media library is available, then disables the main window and
 * shows the options window. When that window closes, optionsClosed either gives the main window
 * back or starts the job behind the "Renaming" window. While the job runs, each started movie's
 * row is selected, and choosePart answers the job's part questions. An interruption shows the
 * "Completion" window until jobFinished tears the windows down and returns focus to the grid.
 */
#include "renamecontroller.h"

#include "app/widgets/mainwindow.h"
#include "media/mediainfo.h"
#include "media/renamejob.h"
#include "media/widgets/partselectionwindow.h"
#include "media/widgets/renamefileswindow.h"
#include "media/widgets/renamingwindow.h"
#include "model/listdocument.h"
#include "model/prompter.h"
#include "model/widgets/progresswindows.h"
#include "retrieval/retrievalhost.h"

#include <QWidget>

RenameController::RenameController(RetrievalHost &host, QWidget *mainWindow)
    : QObject(mainWindow), m_host(host), m_mainWindow(mainWindow)
{
    // The job gets this controller, which as a PartChooser answers its questions through
    // choosePart.
    m_job = new RenameJob(*this, this);
    // The settings are read once, when the window is made.
    m_options = new RenameFilesWindow(host.settings(), host.prompter(), mainWindow);
    m_progress = new RenamingWindow(*m_job, mainWindow);
    m_completion = new ProgressWindow(ProgressWindow::Completion, mainWindow);

    connect(m_options, &QDialog::finished, this, &RenameController::optionsClosed);
    connect(m_job, &RenameJob::movieStarted, this, [this](int row) { m_host.selectRow(row); });
    connect(m_job, &RenameJob::finished, this, &RenameController::jobFinished);
    connect(m_progress, &RenamingWindow::interrupted, this, [this] {
        // The job finishes its movie first; meanwhile the "Completion" window shows, over the
        // main window where the "Renaming" window was.
        m_completion->adjustSize();
        // Puts the centre of the completion window on the centre of the main frame: with a frame
        // centre of (500,400) and a 200×100 window (rect centre (99,49)), the top-left corner goes
        // to (401,351).
        m_completion->move(m_mainWindow->frameGeometry().center() - m_completion->rect().center());
        m_completion->show();
        m_job->interrupt();
    });
    connect(m_progress, &RenamingWindow::closed, this, &RenameController::progressClosed);
    connect(m_progress, &RenamingWindow::minimised, this, [this] {
        m_host.setMainWindowEnabled(true);
        m_host.minimiseApplication();
    });
}

RenameController::~RenameController()
{
    // The job first: a running worker ends before the windows it reports to go.
    delete m_job;
    m_job = nullptr;
    delete m_options;
    delete m_progress;
    delete m_completion;
}

RenameFilesWindow *RenameController::optionsWindow() const { return m_options; }
RenamingWindow *RenameController::progressWindow() const { return m_progress; }
ProgressWindow *RenameController::completionWindow() const { return m_completion; }
PartSelectionWindow *RenameController::partWindow() const { return m_partWindow; }

void RenameController::renameFiles()
{
    // A second call is ignored while a job runs or while the options window is still open.
    if (m_job->isRunning() || m_options->isVisible())
        return;
    ListDocument &document = m_host.document();
    if (document.table().movieCount() == 0)
        return;
    Prompter &prompter = m_host.prompter();
    if (!RenameJob::anyFiles(document.table())) {
        prompter.inform(RenameFilesWindow::caption(), QStringLiteral("Movies do not contain any files."),
                        Prompter::Icon::Error);
        return;
    }
    if (!MediaLibrary::ensure(prompter))
        return;
    // The main window stays disabled until optionsClosed or jobFinished enables it again.
    m_host.setMainWindowEnabled(false);
    m_options->setPrompter(prompter);
    m_options->showCentred();
}

void RenameController::optionsClosed(int result)
{
    // Cancelling the options window starts nothing and gives the main window back.
    if (result != QDialog::Accepted) {
        m_host.setMainWindowEnabled(true);
        m_host.focusGrid();
        return;
    }
    m_progress->prepare();
    // The running flag is set before start and cleared again when start fails, so it never stays
    // set without a job.
    m_host.setJobRunning(true);
    if (!m_job->start(m_host.document(), m_options->options())) {
        m_host.setJobRunning(false);
        m_host.setMainWindowEnabled(true);
        m_host.focusGrid();
        return;
    }
    m_progress->showForJob();
}

PartChooser::Answer RenameController::choosePart(const QStringList &names, const QString &proposal)
{
    // The question opens over the window the user sees: the "Renaming" window while it is shown
    // and not minimised, otherwise the main window.
    QWidget *parent = m_progress && m_progress->isVisible() && !m_progress->isMinimized() ? m_progress.data()
                                                                                          : m_mainWindow;
    PartSelectionWindow window(names, proposal, parent);
    // The window lives on the stack only for exec, so the pointer is reset right after and
    // partWindow is null again.
    m_partWindow = &window;
    window.exec();
    m_partWindow = nullptr;
    return window.answer();
}

void RenameController::progressClosed(bool)
{
    // The byJobEnd flag is not used: each close of the progress window restores a minimised
    // application.
    m_host.restoreIfMinimised();
}

void RenameController::jobFinished()
{
    m_host.setJobRunning(false);
    // The completion window is hidden whether or not an interruption showed it.
    if (m_progress->isVisible())
        m_progress->closeAfterJob();
    m_completion->hide();
    m_host.setMainWindowEnabled(true);
    // The detail panel still shows the files of the movie that was current before the job (it
    // is not refreshed while the main window takes no input): show them as they are now.
    if (auto *window = qobject_cast<MainWindow *>(m_mainWindow))
        window->refresh();
    m_host.focusGrid();
}
