/*
 * Ties a RenameJob's signals to the progress window's status label, progress bar and "Interrupt"
 * button, and reports the job's running state to the base window.
 */
#include "renamingwindow.h"

#include "media/renamejob.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

RenamingWindow::RenamingWindow(RenameJob &job, QWidget *parent)
    : JobProgressWindow(caption(), {}, parent), m_job(job)
{
    setObjectName(QStringLiteral("renamingWindow"));
    statusLabel()->setObjectName(QStringLiteral("renamingStatus"));
    progressBar()->setObjectName(QStringLiteral("renamingProgress"));
    progressBar()->setAccessibleName(QStringLiteral("Progress"));
    interruptButton()->setObjectName(QStringLiteral("renamingInterruptButton"));
    setActivatedWhenShown(true);

    connect(&m_job, &RenameJob::statusChanged, statusLabel(), &QLabel::setText);
    connect(&m_job, &RenameJob::progressChanged, progressBar(), &QProgressBar::setValue);
    // Once the last movie has begun, an interrupt would have no effect, so the button is disabled.
    connect(&m_job, &RenameJob::lastMovieStarted, this,
            [this] { interruptButton()->setEnabled(false); });
}

bool RenamingWindow::isJobRunning() const
{
    // Reports the job's own running flag, not whether its worker thread runs.
    return m_job.isRunning();
}

void RenamingWindow::closeEvent(QCloseEvent *event)
{
    // This window, unlike the retrieval window, empties its bar as it closes.
    progressBar()->setValue(0);
    JobProgressWindow::closeEvent(event);
}
