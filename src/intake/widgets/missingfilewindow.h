#pragma once

#include "intake/filecheck.h"

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

// "File does not exist": the file check's question about one missing file, with its seven
// answers in a row. Closing the window without a button (close box, Esc) answers "Leave all",
// which keeps every further missing file and asks nothing more.
class MissingFileWindow : public QDialog
{
    Q_OBJECT
public:
    MissingFileWindow(const QString &title, bool series, const QString &path, QWidget *parent = nullptr);

    // Shows the window modally and returns the answer.
    static MissingAnswer ask(QWidget *parent, const QString &title, bool series, const QString &path);

    MissingAnswer answer() const { return m_answer; }
    QLabel *textLabel() const { return m_text; }
    QPushButton *button(MissingAnswer answer) const { return m_buttons.value(int(answer)); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QList<QPushButton *> m_buttons;
    MissingAnswer m_answer = MissingAnswer::LeaveAll;
};
