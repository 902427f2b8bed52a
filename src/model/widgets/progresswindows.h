#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// A small window with a label and a progress bar that runs without a value, shown while a
// longer step runs. It has no buttons and cannot be closed by the user: whoever shows it hides it.
class ProgressWindow : public QWidget
{
    Q_OBJECT
public:
    enum Kind {
        Opening,    // "Opening": while a list with movies is being opened
        Completion  // "Completion": while the retrieval or renaming work winds down
    };

    explicit ProgressWindow(Kind kind, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QProgressBar *bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QProgressBar *m_bar = nullptr;
};

// The window of a job that runs on a worker thread and can be interrupted (retrieving data,
// renaming files): the status line, the progress bar and a row of buttons ending in
// "Interrupt". Closing it while the job runs (the button, Escape, the title bar) is an
// interruption; closing it at the end of the job is not. Each job's window connects its job's
// signals to the line, the bar and the buttons.
class JobProgressWindow : public QWidget
{
    Q_OBJECT
public:
    // "Interrupt" enabled, the status line empty, progress 0.
    void prepare();
    // Shows the window centred on its parent, focus on "Interrupt".
    void showForJob();
    // Closes the window at the end of the job (not an interruption).
    void closeAfterJob();

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *interruptButton() const { return m_interrupt; }

signals:
    // The user closed the window while the job ran.
    void interrupted();
    // The window closed, whichever way.
    void closed(bool byJobEnd);
    void minimised();

protected:
    // caption: the window's title; otherButtons: the captions of the buttons before "Interrupt".
    JobProgressWindow(const QString &caption, const QStringList &otherButtons, QWidget *parent);

    // Whether the job runs, so that closing the window now interrupts it.
    virtual bool isJobRunning() const = 0;
    // The buttons before "Interrupt", in the order of their captions.
    QPushButton *otherButton(int index) const { return m_otherButtons.at(index); }
    // showForJob() also makes the window the active one.
    void setActivatedWhenShown(bool activate) { m_activateWhenShown = activate; }

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QList<QPushButton *> m_otherButtons;
    QPushButton *m_interrupt = nullptr;
    bool m_closingAfterJob = false;
    bool m_activateWhenShown = false;
};
