/*
 * Shows a group's part names with a proposed common part and turns the button the user presses
 * into a PartChooser answer. The constructor seeds the chosen part with the proposal. The event
 * filter replaces it with the edit's mouse selection once the edit has had the focus. finish packs
 * the choice and that part into the answer and closes the dialog.
 */
#include "partselectionwindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PartSelectionWindow::PartSelectionWindow(const QStringList &names, const QString &proposal, QWidget *parent)
    : QDialog(parent), m_chosen(proposal)
{
    setWindowTitle(caption());
    setObjectName(QStringLiteral("partSelectionWindow"));
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("partNameList"));
    m_names->setAccessibleName(QStringLiteral("Names of the parts"));
    m_names->addItems(names);
    m_names->setCurrentRow(0);
    m_names->installEventFilter(this);
    auto *label = new QLabel(QStringLiteral("Replaces the selection or the name inserts at the beginning:"), this);
    m_part = new QLineEdit(proposal, this);
    m_part->setObjectName(QStringLiteral("partEdit"));
    m_part->setReadOnly(true);
    m_part->setAccessibleName(QStringLiteral("Part of the name"));
    label->setBuddy(m_part);
    m_part->installEventFilter(this);
    m_interrupt = new QPushButton(QStringLiteral("Interrupt"), this);
    m_interrupt->setObjectName(QStringLiteral("partInterruptButton"));
    m_skip = new QPushButton(QStringLiteral("Skip"), this);
    m_skip->setObjectName(QStringLiteral("partSkipButton"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("partOkButton"));
    m_ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_interrupt);
    buttons->addStretch();
    buttons->addWidget(m_skip);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_names, 1);
    layout->addWidget(label);
    layout->addWidget(m_part);
    layout->addLayout(buttons);
    resize(420, 300);

    connect(m_interrupt, &QPushButton::clicked, this, [this] { finish(PartChooser::Choice::Interrupt); });
    connect(m_skip, &QPushButton::clicked, this, [this] { finish(PartChooser::Choice::Skip); });
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(PartChooser::Choice::Ok); });
}

// Ends through finish with OK, so the answer carries the chosen part and the dialog result is
// Accepted.
void PartSelectionWindow::reject() { finish(PartChooser::Choice::Ok); }

void PartSelectionWindow::finish(PartChooser::Choice choice)
{
    // Only OK carries the chosen part, while Interrupt and Skip carry empty text. Only OK makes
    // the dialog result Accepted.
    m_answer = {choice, choice == PartChooser::Choice::Ok ? m_chosen : QString()};
    QDialog::done(choice == PartChooser::Choice::Ok ? Accepted : Rejected);
}

bool PartSelectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_names && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll))
        return true;  // one name is current; there is nothing to select all of
    if (watched == m_part) {
        // Only a mouse release updates the choice, and only after the first focus-in. A selection
        // made with the keyboard therefore leaves the proposal or the last mouse selection in
        // place. An empty selection is taken as it is.
        if (event->type() == QEvent::FocusIn)
            m_entered = true;
        else if (m_entered && event->type() == QEvent::MouseButtonRelease)
            m_chosen = m_part->selectedText();  // the press and the moves have made it already
    }
    // Events go on to the base filter, so the edit still handles its own presses and focus
    // changes.
    return QDialog::eventFilter(watched, event);
}
