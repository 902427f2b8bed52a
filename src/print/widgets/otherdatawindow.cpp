/*
 * A modal dialog for editing the "Other data" text as plain HTML, with a list beside it of the
 * placeholder names the user may type. The list only shows the names: selection is off and nothing
 * inserts them. setText and text move the text in and out, leaving loading and saving to the
 * caller; Close accepts the dialog.
 */
#include "otherdatawindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

OtherDataWindow::OtherDataWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("otherDataWindow"));
    setWindowTitle(QStringLiteral("Other data"));
    setModal(true);
    auto *label = new QLabel(QStringLiteral("These data will be inserted on the right. Format is HTML."), this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("otherDataEdit"));
    m_placeholders = new QListWidget(this);
    m_placeholders->setObjectName(QStringLiteral("otherDataPlaceholders"));
    // Typed in the text, these are filled per movie, because the text goes into the movie block
    // before its placeholders are replaced.
    m_placeholders->addItems({"%my", "%note", "%custom1", "%custom2", "%custom3", "%files", "%HD",
                              "%width", "%height", "%audio_format", "%audio_channels", "%languages",
                              "%languages_channels", "%languages_channels_formats"});
    m_placeholders->setSelectionMode(QAbstractItemView::NoSelection);
    m_placeholders->setMaximumWidth(220);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("otherDataCloseButton"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *body = new QHBoxLayout;
    body->addWidget(m_edit, 1);
    body->addWidget(m_placeholders);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(640, 360);
}

void OtherDataWindow::setText(const QString &text) { m_edit->setPlainText(text); }

QString OtherDataWindow::text() const { return m_edit->toPlainText(); }
