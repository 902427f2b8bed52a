#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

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
