/*
 * Builds two kinds of progress window. ProgressWindow shows a label over a busy bar and refuses
 * closes that come from the window system. JobProgressWindow lays out the status line, the bar,
 * the subclass's buttons and "Interrupt", and turns every close into closed(byJobEnd), emitting
 * interrupted() first when the close comes while isJobRunning() is true and not through
 * closeAfterJob(). A job calls prepare() and showForJob() before it runs and closeAfterJob() at
 * its end.
 */
#include "progresswindows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressWindow::ProgressWindow(Kind kind, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    if (kind == Opening) {
        setWindowTitle(tr("Opening"));
        m_label = new QLabel(tr("Opening list in progress..."), this);
    } else {
        setWindowTitle(tr("Completion"));
        m_label = new QLabel(tr("Finishing operation in progress..."), this);
    }
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 0);  // runs without a value
    m_bar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    // The width is at least 300 pixels and the height comes from the layout; the fixed size keeps
    // the user from resizing it.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // The user cannot end the step it reports on; the program hides the window itself.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

JobProgressWindow::JobProgressWindow(const QString &caption, const QStringList &otherButtons,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    m_status = new QLabel(this);
    m_status->setMinimumWidth(320);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    for (const QString &text : otherButtons)
        m_otherButtons << new QPushButton(text, this);
    m_interrupt = new QPushButton(QStringLiteral("Interrupt"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : std::as_const(m_otherButtons))
        buttons->addWidget(button);
    buttons->addWidget(m_interrupt);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    // The button goes through close(), the same path as Escape and the title bar, so closeEvent
    // alone decides whether this counts as an interruption.
    connect(m_interrupt, &QPushButton::clicked, this, &QWidget::close);
}

void JobProgressWindow::prepare()
{
    m_interrupt->setEnabled(true);
    m_status->clear();
    m_bar->setValue(0);
}

void JobProgressWindow::showForJob()
{
    if (QWidget *p = parentWidget())
        move(p->frameGeometry().center() - rect().center());
    m_closingAfterJob = false;
    show();
    raise();
    if (m_activateWhenShown)
        activateWindow();
    if (m_interrupt->isEnabled())
        m_interrupt->setFocus();
}

void JobProgressWindow::closeAfterJob()
{
    // The flag is true only during the synchronous close(), so closeEvent sees a job end; a later
    // close by the user counts as an interruption again.
    m_closingAfterJob = true;
    close();
    m_closingAfterJob = false;
}

void JobProgressWindow::closeEvent(QCloseEvent *event)
{
    // For example, Escape while the job runs gives false, so interrupted() then closed(false);
    // once isJobRunning() is false, any close gives only closed(true).
    const bool byJobEnd = m_closingAfterJob || !isJobRunning();
    event->accept();
    if (!byJobEnd)
        emit interrupted();
    emit closed(byJobEnd);
}

void JobProgressWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void JobProgressWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only a state change that leaves the window minimized emits the signal, not a restore.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimised();
}
