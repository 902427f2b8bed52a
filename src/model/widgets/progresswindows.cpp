#include "progresswindows.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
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
