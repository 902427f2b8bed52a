#include "retrievalwindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using retrieval::ProgressState;

RetrievalWindow::RetrievalWindow(retrieval::RetrievalJob &job, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_job(job)
{
    setWindowTitle(caption());
    m_status = new QLabel(this);
    m_status->setMinimumWidth(320);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_suspend = new QPushButton(QStringLiteral("Suspend"), this);
    m_interrupt = new QPushButton(QStringLiteral("Interrupt"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_suspend);
    buttons->addWidget(m_interrupt);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(m_suspend, &QPushButton::clicked, this, &RetrievalWindow::suspendClicked);
    connect(m_interrupt, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_job, &retrieval::RetrievalJob::statusChanged, m_status, &QLabel::setText);
    connect(&m_job, &retrieval::RetrievalJob::progressChanged, m_bar, &QProgressBar::setValue);
    connect(&m_job, &retrieval::RetrievalJob::progressStateChanged, this,
            &RetrievalWindow::setProgressState);
    connect(&m_job, &retrieval::RetrievalJob::lastItemStarted, this, [this] {
        m_interrupt->setEnabled(false);
        m_suspend->setEnabled(false);
    });
    connect(&m_job, &retrieval::RetrievalJob::suspended, this,
            [this] { setWindowTitle(m_sending ? sendingSuspendedCaption() : suspendedCaption()); });
}

void RetrievalWindow::prepare(bool sending)
{
    m_sending = sending;
    m_interrupt->setEnabled(true);
    m_suspending = false;
    m_suspend->setText(QStringLiteral("Suspend"));
    m_suspend->setEnabled(true);
    setWindowTitle(sending ? sendingCaption() : caption());
    m_status->clear();
    m_bar->setValue(0);
    setProgressState(ProgressState::Normal);
}

void RetrievalWindow::showForJob()
{
    if (QWidget *p = parentWidget()) {
        const QRect frame = p->frameGeometry();
        move(frame.center() - rect().center());
    }
    m_closingAfterJob = false;
    show();
    raise();
    if (m_interrupt->isEnabled())
        m_interrupt->setFocus();
}

void RetrievalWindow::closeAfterJob()
{
    m_closingAfterJob = true;
    close();
    m_closingAfterJob = false;
}

void RetrievalWindow::suspendClicked()
{
    m_suspending = !m_suspending;
    if (m_suspending) {
        m_suspend->setText(QStringLiteral("Continue"));
        m_job.requestSuspend();
        return;
    }
    m_suspend->setText(QStringLiteral("Suspend"));
    setWindowTitle(m_sending ? sendingCaption() : caption());
    m_job.resume();
}

void RetrievalWindow::setProgressState(ProgressState state)
{
    m_state = state;
    switch (state) {
    case ProgressState::Normal:
        m_bar->setStyleSheet(QString());
        break;
    case ProgressState::Error:
        m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #d03030; }"));
        break;
    case ProgressState::Paused:
        m_bar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #d0b030; }"));
        break;
    }
}

void RetrievalWindow::closeEvent(QCloseEvent *event)
{
    const bool byJobEnd = m_closingAfterJob || !m_job.isRunning();
    event->accept();
    if (!byJobEnd)
        emit interrupted();
    emit closed(byJobEnd);
}

void RetrievalWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RetrievalWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimised();
}
