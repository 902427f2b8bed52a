/*
 * Builds the "Rename files" dialog, fills its controls from the settings through RenameOptions,
 * and writes them back through options() whenever it closes. accept checks the four edits for
 * forbidden characters before the dialog may close as accepted. done, reached through both accept
 * and reject, stores the values. showEvent puts the focus on the checked title button.
 */
#include "renamefileswindow.h"

#include "model/prompter.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

RenameFilesWindow::RenameFilesWindow(Settings &settings, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_prompter(&prompter)
{
    setWindowTitle(caption());
    setObjectName(QStringLiteral("renameFilesWindow"));

    m_byTitle = new QRadioButton(QStringLiteral("By title"), this);
    m_byTitle->setObjectName(QStringLiteral("renameByTitleButton"));
    m_byOriginal = new QRadioButton(QStringLiteral("By original title"), this);
    m_byOriginal->setObjectName(QStringLiteral("renameByOriginalTitleButton"));
    // Each edit comes from addEdit, which connects its tool tip before the texts are set further
    // down, so every edit starts with its text as its tool tip.
    m_colon = addEdit(QStringLiteral("replaceColonEdit"));
    m_slash = addEdit(QStringLiteral("replaceSlashEdit"));
    m_renameFolder = new QCheckBox(QStringLiteral("Rename folder"), this);
    m_renameFolder->setObjectName(QStringLiteral("renameFolderBox"));
    m_data = addEdit(QStringLiteral("renamingDataEdit"));
    m_leave = addEdit(QStringLiteral("renamingLeaveEdit"));
    m_placeholders = new QListWidget(this);
    m_placeholders->setObjectName(QStringLiteral("placeholderList"));
    m_placeholders->setAccessibleName(QStringLiteral("Placeholders"));
    m_placeholders->addItems(placeholders());
    // The placeholder list is for reading only: it allows no selection and takes no focus, so Tab
    // skips it.
    m_placeholders->setSelectionMode(QAbstractItemView::NoSelection);
    m_placeholders->setFocusPolicy(Qt::NoFocus);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("renameOkButton"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("renameCancelButton"));

    auto *titles = new QHBoxLayout;
    titles->addWidget(m_byTitle);
    titles->addWidget(m_byOriginal);
    titles->addStretch();
    auto *form = new QFormLayout;
    form->addRow(titles);
    auto row = [&](const QString &text, QLineEdit *edit) {
        auto *label = new QLabel(text, this);
        label->setBuddy(edit);
        // The accessible name is the label without its colon, for example "Replace the colon by".
        edit->setAccessibleName(QString(text).remove(u':'));
        form->addRow(label, edit);
    };
    row(QStringLiteral("Replace the colon by:"), m_colon);
    row(QStringLiteral("Replace the slash by:"), m_slash);
    form->addRow(m_renameFolder);
    row(QStringLiteral("Add data after title:"), m_data);
    row(QStringLiteral("Leave (e.g. FRdub):"), m_leave);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    body->addLayout(form, 1);
    body->addWidget(m_placeholders);
    layout->addLayout(body);
    layout->addLayout(buttons);

    // The controls start from the settings. Because done stores options() back, a dialog closed
    // without edits leaves the settings as they were.
    const RenameOptions o = RenameOptions::fromSettings(settings);
    (o.byOriginalTitle ? m_byOriginal : m_byTitle)->setChecked(true);
    m_colon->setText(o.colonReplacement);
    m_slash->setText(o.slashReplacement);
    m_renameFolder->setChecked(o.renameFolder);
    m_data->setText(o.dataTemplate);
    m_leave->setText(o.leave);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList RenameFilesWindow::placeholders()
{
    return {QStringLiteral("%second_title"), QStringLiteral("%HD"), QStringLiteral("%width"),
            QStringLiteral("%height"), QStringLiteral("%audio_format"), QStringLiteral("%audio_channels"),
            QStringLiteral("%languages"), QStringLiteral("%languages_channels"),
            QStringLiteral("%languages_channels_formats"), QStringLiteral("%genre"), QStringLiteral("%year"),
            QStringLiteral("%leave")};
}

QLineEdit *RenameFilesWindow::addEdit(const QString &name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Each edit shows its whole text as its tool tip (a long template does not fit).
    connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
    return edit;
}

RenameOptions RenameFilesWindow::options() const
{
    RenameOptions o;
    o.byOriginalTitle = m_byOriginal->isChecked();
    o.colonReplacement = m_colon->text();
    o.slashReplacement = m_slash->text();
    o.renameFolder = m_renameFolder->isChecked();
    o.dataTemplate = m_data->text();
    o.leave = m_leave->text();
    return o;
}

void RenameFilesWindow::showCentred()
{
    // adjustSize runs first so that rect() has the final size when the window is centred on the
    // parent's frame. Without a parent the window is not moved, only shown, raised and activated.
    if (QWidget *p = parentWidget()) {
        adjustSize();
        move(p->frameGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void RenameFilesWindow::accept()
{
    // The edits are checked in this order, and the first one holding a forbidden character takes
    // the focus. The dialog then stays open, and nothing is stored because done is not reached.
    for (QLineEdit *edit : {m_colon, m_slash, m_data, m_leave}) {
        if (RenameNames::holdsForbidden(edit->text())) {
            m_prompter->inform(caption(), RenameNames::forbiddenMessage(), Prompter::Icon::Error);
            edit->setFocus();
            return;
        }
    }
    QDialog::accept();
}

void RenameFilesWindow::done(int result)
{
    // The window's values are what the settings file keeps, whichever way it closes.
    options().storeIn(m_settings);
    QDialog::done(result);
}

void RenameFilesWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    (m_byOriginal->isChecked() ? m_byOriginal : m_byTitle)->setFocus();
}
