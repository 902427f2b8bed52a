#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class RenameJob;

// The "Renaming" window of a rename job: the status line, the progress bar and "Interrupt".
// Closing it while the job runs (the button, Escape, the title bar) interrupts the job, which
// stops once its current movie is done.
class RenamingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RenamingWindow(RenameJob &job, QWidget *parent = nullptr);

    // "Interrupt" enabled, the status line empty, progress 0.
    void prepare();
    // Shows the window centred on its parent, focus on "Interrupt".
    void showForJob();
    // Closes the window at the end of the job (not an interruption).
    void closeAfterJob();

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *interruptButton() const { return m_interrupt; }

    static QString caption() { return QStringLiteral("Renaming"); }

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
    RenameJob &m_job;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_interrupt = nullptr;
    bool m_closingAfterJob = false;
};
