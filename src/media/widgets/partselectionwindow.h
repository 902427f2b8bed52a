#pragma once

#include "media/filerenamer.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

// The "Selection of part of the name" window: the names of a group of parts (the current file's
// first), the proposed common part in a read-only edit, and "Interrupt", "Skip", "OK". The part
// to replace is the proposal, or, once the user has been in the edit, what is selected there
// when the mouse is released (possibly nothing: the movie's name then goes in front). Enter and
// Escape close the window as "OK" does.
class PartSelectionWindow : public QDialog
{
    Q_OBJECT
public:
    PartSelectionWindow(const QStringList &names, const QString &proposal, QWidget *parent = nullptr);

    PartChooser::Answer answer() const { return m_answer; }

    static QString caption() { return QStringLiteral("Selection of part of the name"); }

    QListWidget *nameList() const { return m_names; }
    QLineEdit *partEdit() const { return m_part; }
    QPushButton *interruptButton() const { return m_interrupt; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *okButton() const { return m_ok; }

    void reject() override;  // Escape and the title bar: as "OK"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(PartChooser::Choice choice);

    QListWidget *m_names = nullptr;
    QLineEdit *m_part = nullptr;
    QPushButton *m_interrupt = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_ok = nullptr;
    QString m_chosen;
    bool m_entered = false;  // the edit has had the focus
    PartChooser::Answer m_answer{PartChooser::Choice::Ok, QString()};
};
