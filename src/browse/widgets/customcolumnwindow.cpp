/*
 * Runs the one-line entry window of a custom column, and leaves storing and moving between rows to
 * its owner through signals. showRow fills the caption, the text and the state of Next row for
 * each row. Enter, the two buttons and right clicks all route into pressNextRow or pressClose.
 * Each of these emits storeRequested with the edit's text before it asks for the next row or
 * accepts the dialog.
 */
#include "customcolumnwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

// Qt::Tool makes it a small tool window, and being modal it blocks its parent window while it is
// open.
CustomColumnWindow::CustomColumnWindow(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("customColumnWindow"));
    setModal(true);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("customColumnEdit"));
    m_edit->setMinimumWidth(100);
    m_next = new QPushButton(QStringLiteral("Next row"), this);
    m_next->setObjectName(QStringLiteral("customColumnNextRow"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("customColumnClose"));
    for (QPushButton *b : {m_next, m_close}) {
        // Enter is decided in keyPressEvent, not by a default button.
        b->setAutoDefault(false);
        b->setDefault(false);
        // Right clicks on the buttons are caught in eventFilter and close the window.
        b->installEventFilter(this);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(m_edit, 1);
    row->addWidget(m_next);
    row->addWidget(m_close);
    connect(m_next, &QPushButton::clicked, this, &CustomColumnWindow::pressNextRow);
    connect(m_close, &QPushButton::clicked, this, &CustomColumnWindow::pressClose);
}

void CustomColumnWindow::showRow(const QString &caption, const QString &text, bool hasNextRow)
{
    setWindowTitle(caption);
    setAccessibleName(caption);
    m_edit->setText(text);
    m_edit->setToolTip(text);
    m_edit->setAccessibleName(caption);
    m_next->setEnabled(hasNextRow);
    // The edit takes the focus for every new row, so typing goes on without a click.
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CustomColumnWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A tool window is not always made active when it shows; the typing goes to the edit.
    activateWindow();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void CustomColumnWindow::pressNextRow()
{
    // A disabled Next row does nothing, so nothing is stored when there is no row to move to.
    if (!m_next->isEnabled())
        return;
    // The text is stored before the move is requested, so it lands in the current row before the
    // owner shows the next one.
    emit storeRequested(m_edit->text());
    emit nextRowRequested();
}

void CustomColumnWindow::pressClose()
{
    emit storeRequested(m_edit->text());
    // The text is stored before accept() closes the window.
    accept();
}

void CustomColumnWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter with Ctrl or Shift, or Enter on the last row, closes the window; any other Enter
        // moves on to the next row.
        if (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier) || !m_next->isEnabled())
            pressClose();
        else
            pressNextRow();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects: nothing is stored
}

void CustomColumnWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // A right click anywhere on the window stores the text and closes it.
        pressClose();
        return;
    }
    QDialog::mousePressEvent(event);
}

bool CustomColumnWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_next || watched == m_close)
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        pressClose();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
