/*
 * Shows the progress of a RetrievalJob with an extra Suspend/Continue button. The job's signals
 * drive the status text, the bar value, the bar colour and the disabling of buttons near the end.
 * prepare must run before each job to reset the suspend toggle, the button and the caption;
 * m_sending picks between the sending and normal captions throughout.
 */
#include "retrievalwindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

using retrieval::ProgressState;

RetrievalWindow::RetrievalWindow(retrieval::RetrievalJob &job, QWidget *parent)
    : JobProgressWindow(caption(), {QStringLiteral("Suspend")}, parent), m_job(job)
{
    // Index 0 is the single extra button named in the list passed to the base constructor.
    m_suspend = otherButton(0);

    connect(m_suspend, &QPushButton::clicked, this, &RetrievalWindow::suspendClicked);
    connect(&m_job, &retrieval::RetrievalJob::statusChanged, statusLabel(), &QLabel::setText);
    connect(&m_job, &retrieval::RetrievalJob::progressChanged, progressBar(),
            &QProgressBar::setValue);
    connect(&m_job, &retrieval::RetrievalJob::progressStateChanged, this,
            &RetrievalWindow::setProgressState);
    // Once the last item starts, neither interrupting nor suspending is offered; prepare
    // re-enables Suspend for the next run.
    connect(&m_job, &retrieval::RetrievalJob::lastItemStarted, this, [this] {
        interruptButton()->setEnabled(false);
        m_suspend->setEnabled(false);
    });
    // The suspended caption appears only when the job reports it is suspended, not when the button
    // is clicked.
    connect(&m_job, &retrieval::RetrievalJob::suspended, this,
            [this] { setWindowTitle(m_sending ? sendingSuspendedCaption() : suspendedCaption()); });
}

void RetrievalWindow::prepare(bool sending)
{
    m_sending = sending;
    // The base reset runs before this class resets its own suspend state.
    JobProgressWindow::prepare();
    m_suspending = false;
    m_suspend->setText(QStringLiteral("Suspend"));
    m_suspend->setEnabled(true);
    setWindowTitle(sending ? sendingCaption() : caption());
    setProgressState(ProgressState::Normal);
}

bool RetrievalWindow::isJobRunning() const
{
    return m_job.isRunning();
}

void RetrievalWindow::suspendClicked()
{
    // This is a toggle: the first click asks for a suspend and offers "Continue"; the next
    // restores the running caption and resumes the job.
    m_suspending = !m_suspending;
    if (m_suspending) {
        m_suspend->setText(QStringLiteral("Continue"));
        m_job.requestSuspend();
        return;
    }
    m_suspend->setText(QStringLiteral("Suspend"));
    setWindowTitle(m_sending ? sendingCaption() : caption());
    m_job.resume();
}

void RetrievalWindow::setProgressState(ProgressState state)
{
    // Normal clears the style sheet; Error and Paused each colour the bar's chunk differently.
    m_state = state;
    switch (state) {
    case ProgressState::Normal:
        progressBar()->setStyleSheet(QString());
        break;
    case ProgressState::Error:
        progressBar()->setStyleSheet(
            QStringLiteral("QProgressBar::chunk { background-color: #d03030; }"));
        break;
    case ProgressState::Paused:
        progressBar()->setStyleSheet(
            QStringLiteral("QProgressBar::chunk { background-color: #d0b030; }"));
        break;
    }
}
