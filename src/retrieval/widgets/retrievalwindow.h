#pragma once

#include "retrieval/retrievaljob.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// The "Retrieving data" window of a job: the status line, the progress bar (normal, error or
// paused), "Suspend" / "Continue" and "Interrupt". Closing it while the job runs (the button,
// Escape, the title bar) interrupts the job.
class RetrievalWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RetrievalWindow(retrieval::RetrievalJob &job, QWidget *parent = nullptr);

    // The window's part of starting a job: both buttons enabled, "Suspend", progress 0;
    // sending: the captions of the rating-sending job.
    void prepare(bool sending = false);
    // Shows the window centred on its parent, focus on "Interrupt".
    void showForJob();
    // Closes the window at the end of a job (not an interruption).
    void closeAfterJob();

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *suspendButton() const { return m_suspend; }
    QPushButton *interruptButton() const { return m_interrupt; }
    retrieval::ProgressState progressState() const { return m_state; }

    static QString caption() { return QStringLiteral("Retrieving data"); }
    static QString suspendedCaption() { return QStringLiteral("Retrieving data (suspended)"); }
    static QString sendingCaption() { return QStringLiteral("Sending data"); }
    static QString sendingSuspendedCaption() { return QStringLiteral("Sending data (suspended)"); }

signals:
    // The user closed the window while the job ran.
    void interrupted();
    // The window closed, whichever way.
    void closed(bool byJobEnd);
    void minimised();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void suspendClicked();
    void setProgressState(retrieval::ProgressState state);

    retrieval::RetrievalJob &m_job;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_suspend = nullptr;
    bool m_suspending = false;  // "Suspend" was pressed: the button reads "Continue"
    QPushButton *m_interrupt = nullptr;
    retrieval::ProgressState m_state = retrieval::ProgressState::Normal;
    bool m_closingAfterJob = false;
    bool m_sending = false;
};
