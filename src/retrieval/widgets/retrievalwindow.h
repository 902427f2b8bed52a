#pragma once

#include "model/widgets/progresswindows.h"
#include "retrieval/retrievaljob.h"

class QPushButton;

// The "Retrieving data" window of a job: the status line, the progress bar (normal, error or
// paused), "Suspend" / "Continue" and "Interrupt". Closing it while the job runs (the button,
// Escape, the title bar) interrupts the job.
class RetrievalWindow : public JobProgressWindow
{
    Q_OBJECT
public:
    explicit RetrievalWindow(retrieval::RetrievalJob &job, QWidget *parent = nullptr);

    // The window's part of starting a job: both buttons enabled, "Suspend", progress 0;
    // sending: the captions of the rating-sending job.
    void prepare(bool sending = false);

    QPushButton *suspendButton() const { return m_suspend; }
    retrieval::ProgressState progressState() const { return m_state; }

    static QString caption() { return QStringLiteral("Retrieving data"); }
    static QString suspendedCaption() { return QStringLiteral("Retrieving data (suspended)"); }
    static QString sendingCaption() { return QStringLiteral("Sending data"); }
    static QString sendingSuspendedCaption() { return QStringLiteral("Sending data (suspended)"); }

protected:
    bool isJobRunning() const override;

private:
    void suspendClicked();
    void setProgressState(retrieval::ProgressState state);

    retrieval::RetrievalJob &m_job;
    QPushButton *m_suspend = nullptr;
    bool m_suspending = false;  // "Suspend" was pressed: the button reads "Continue"
    retrieval::ProgressState m_state = retrieval::ProgressState::Normal;
    bool m_sending = false;
};
