#pragma once

#include "model/widgets/progresswindows.h"

class RenameJob;

// The "Renaming" window of a rename job: the status line, the progress bar and "Interrupt".
// Closing it while the job runs (the button, Escape, the title bar) interrupts the job, which
// stops once its current movie is done.
class RenamingWindow : public JobProgressWindow
{
    Q_OBJECT
public:
    explicit RenamingWindow(RenameJob &job, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Renaming"); }

protected:
    bool isJobRunning() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    RenameJob &m_job;
};
