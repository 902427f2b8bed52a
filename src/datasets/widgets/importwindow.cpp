/*
 * Shows the progress of one import and closes only when the ImportJob reports its end. The job
 * starts on the first show. Progress signals update the label and the bar, and ended() turns the
 * result into accept() or reject(). Cancel, Escape and closing all go through reject(), which only
 * asks a running job to stop.
 */
#include "importwindow.h"

#include "model/prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace datasets {

ImportWindow::ImportWindow(const QString &folder, const QString &indexPath, Prompter &prompter,
                           QWidget *parent)
    : QDialog(parent), m_folder(folder), m_indexPath(indexPath), m_prompter(prompter)
{
    setObjectName(QStringLiteral("importWindow"));
    setWindowTitle(QStringLiteral("Importing the datasets"));
    m_file = new QLabel(QStringLiteral("Starting"), this);
    m_file->setObjectName(QStringLiteral("importFileLabel"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("importProgress"));
    m_progress->setRange(0, 100);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("importCancelButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_file);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(m_cancel, &QPushButton::clicked, this, &ImportWindow::reject);
    // A step that is not a file name gets its first letter capitalized, so "building the search
    // index" shows as "Building the search index".
    connect(&m_job, &ImportJob::progress, this, [this](const QString &step, int percent) {
        // A file being read, or the last step ("building the search index").
        m_file->setText(step.endsWith(QLatin1String(".tsv.gz"))
                            ? QStringLiteral("Reading %1").arg(step)
                            : step.left(1).toUpper() + step.mid(1));
        m_progress->setValue(percent);
    });
    connect(&m_job, &ImportJob::finished, this, &ImportWindow::ended);
}

void ImportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs again after a hide and a new show. m_started keeps the window to a single
    // import.
    if (m_started)
        return;
    m_started = true;
    // The zero timer lets start() run from the event loop that exec() runs, after the show event
    // has returned.
    QTimer::singleShot(0, this, [this] { m_job.start(m_folder, m_indexPath); });
}

void ImportWindow::reject()
{
    if (m_job.isRunning()) {
        // The import stops at its next line and the window closes when it has.
        m_cancel->setEnabled(false);
        m_file->setText(QStringLiteral("Cancelling"));
        m_job.cancel();
        return;
    }
    QDialog::reject();
}

void ImportWindow::ended(DatasetImport::Result result, const QString &error)
{
    m_result = result;
    if (result == DatasetImport::Result::Failed)
        m_prompter.inform(QStringLiteral("Importing the datasets"),
                          error + u'\n' + DatasetImport::whatStays(m_indexPath),
                          Prompter::Icon::Error);
    // QDialog's own slots are called directly, bypassing the reject() override above. A cancelled
    // or failed import closes with reject, and result() keeps the exact outcome.
    if (result == DatasetImport::Result::Done)
        QDialog::accept();
    else
        QDialog::reject();
}

} // namespace datasets
