/*
 * Builds the modal login dialog and turns its three buttons into a LoginChoice. ask() resets the
 * choice, runs exec() and returns what finish() stored; exec()'s own result is not used. Both
 * edits' textChanged signals run updateButtons, so the middle button's caption and Save's enabled
 * state always follow bothFilled(). showEvent clears the password each time the window appears.
 */
#include "loginwindow.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LoginWindow::LoginWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    m_login = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_doNotDownload = new QPushButton(QStringLiteral("Do not download"), this);
    m_middle = new QPushButton(QStringLiteral("Cancel"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    // Enter belongs to the edits (next field, middle button), never to a default button.
    for (QPushButton *b : {m_doNotDownload, m_middle, m_save}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Login:"), m_login);
    form->addRow(QStringLiteral("Password:"), m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_doNotDownload);
    buttons->addWidget(m_middle);
    buttons->addWidget(m_save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("If you want to download your rating:"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The login's text is its tool-tip; the password's never is, it would show it in clear.
    connect(m_login, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_login->setToolTip(text);
        updateButtons();
    });
    connect(m_password, &QLineEdit::textChanged, this, &LoginWindow::updateButtons);
    connect(m_login, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(); });
    // Enter in the password therefore gives Ok when both edits have text and Closed otherwise,
    // exactly like a click on the middle button.
    connect(m_password, &QLineEdit::returnPressed, m_middle, &QPushButton::click);
    connect(m_doNotDownload, &QPushButton::clicked, this,
            [this] { finish(imdb::LoginChoice::DoNotDownload); });
    connect(m_middle, &QPushButton::clicked, this, [this] {
        // The caption shown and the choice made come from the same test: "OK" leads to Ok and
        // accept(), "Cancel" leads to Closed and reject().
        finish(bothFilled() ? imdb::LoginChoice::Ok : imdb::LoginChoice::Closed);
    });
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The test is repeated here, so a click that reaches this slot while an edit is empty
        // closes nothing.
        if (bothFilled())
            finish(imdb::LoginChoice::Save);
    });
    updateButtons();
}

imdb::LoginChoice LoginWindow::ask(const QString &knownLogin)
{
    m_login->setText(knownLogin);
    // Escape and the title-bar close button never pass through finish(), so this reset makes them
    // return Closed.
    m_choice = imdb::LoginChoice::Closed;
    exec();
    return m_choice;
}

QString LoginWindow::login() const
{
    return m_login->text();
}

QString LoginWindow::password() const
{
    return m_password->text();
}

void LoginWindow::showEvent(QShowEvent *event)
{
    m_password->clear();
    // Resets the choice on every showing as well, so a window shown without ask() starts at Closed
    // too.
    m_choice = imdb::LoginChoice::Closed;
    if (QWidget *p = parentWidget())
        move(p->window()->frameGeometry().center() - rect().center());
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so the login edit holds it once the window is
    // visible.
    m_login->setFocus();
}

bool LoginWindow::bothFilled() const
{
    return !m_login->text().isEmpty() && !m_password->text().isEmpty();
}

void LoginWindow::updateButtons()
{
    const bool filled = bothFilled();
    m_middle->setText(filled ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    m_save->setEnabled(filled);
}

void LoginWindow::finish(imdb::LoginChoice choice)
{
    m_choice = choice;
    // Only Closed rejects; DoNotDownload, Ok and Save all accept.
    if (choice == imdb::LoginChoice::Closed)
        reject();
    else
        accept();
}
