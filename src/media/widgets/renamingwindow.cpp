#include "renamingwindow.h"

#include "media/renamejob.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

RenamingWindow::RenamingWindow(RenameJob &job, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_job(job)
{
    setWindowTitle(caption());
    setObjectName(QStringLiteral("renamingWindow"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("renamingStatus"));
    m_status->setMinimumWidth(320);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("renamingProgress"));
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_interrupt = new QPushButton(QStringLiteral("Interrupt"), this);
    m_interrupt->setObjectName(QStringLiteral("renamingInterruptButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_interrupt);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(m_interrupt, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_job, &RenameJob::statusChanged, m_status, &QLabel::setText);
    connect(&m_job, &RenameJob::progressChanged, m_bar, &QProgressBar::setValue);
    connect(&m_job, &RenameJob::lastMovieStarted, this, [this] { m_interrupt->setEnabled(false); });
}

void RenamingWindow::prepare()
{
    m_interrupt->setEnabled(true);
    m_status->clear();
    m_bar->setValue(0);
}

void RenamingWindow::showForJob()
{
    if (QWidget *p = parentWidget())
        move(p->frameGeometry().center() - rect().center());
    m_closingAfterJob = false;
    show();
    raise();
    activateWindow();
    if (m_interrupt->isEnabled())
        m_interrupt->setFocus();
}

void RenamingWindow::closeAfterJob()
{
    m_closingAfterJob = true;
    close();
    m_closingAfterJob = false;
}

void RenamingWindow::closeEvent(QCloseEvent *event)
{
    const bool byJobEnd = m_closingAfterJob || !m_job.isRunning();
    event->accept();
    m_bar->setValue(0);
    if (!byJobEnd)
        emit interrupted();
    emit closed(byJobEnd);
}

void RenamingWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RenamingWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimised();
}
