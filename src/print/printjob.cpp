/*
 * Runs the print-page build on one worker thread at a time and reports the outcome through signals
 * on this object's thread. request() starts run() or, while a build runs, sets m_restart, which
 * the worker's stop check also sees, so the build ends early. The worker's queued call to ended()
 * then either starts run() again with fresh input, or clears m_running and emits finished or
 * failed. stop() sets m_stop, and ended() then returns without emitting anything.
 */
#include "printjob.h"

#include "print/printtemplate.h"
#include "model/safefile.h"

#include <QDir>
#include <QThread>

PrintJob::PrintJob(const QString &dataFolder, Prepare prepare, QObject *parent)
    : QObject(parent), m_folder(dataFolder), m_prepare(std::move(prepare))
{
}

PrintJob::~PrintJob()
{
    // Set before waiting so the worker's stop check ends the build at its next movie and wait()
    // returns sooner.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QString PrintJob::pagePath() const { return QDir(m_folder).filePath(PrintTemplate::pageFileName()); }

void PrintJob::request()
{
    if (m_running) {
        // A request after a stop (the window closed and opened again while the stopped build
        // was still ending) wins over the stop: the build restarts instead of ending unseen.
        m_stop = false;
        m_restart = true;
        return;
    }
    run();
}

void PrintJob::stop()
{
    if (m_running)
        m_stop = true;
}

void PrintJob::run()
{
    // ended() is reached through a call the worker posts before it returns, so the thread may
    // still be finishing; waiting first keeps the delete from hitting a running thread.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_running = true;
    m_restart = false;
    m_stop = false;
    emit started();
    // Called on this object's thread for each build, so a restarted build takes the options and
    // text as they are now.
    PrintPage::Input input = m_prepare();
    // The worker owns its copy of the input and hands its end back through this object's
    // event loop; the destructor waits for it, so this outlives it.
    m_thread = QThread::create([this, input = std::move(input), folder = m_folder,
                                path = pagePath()]() mutable {
        QString error;
        input.templateText = PrintTemplate::loadOrCreate(folder, &error);
        // A pending restart counts as a stop too, so a superseded build neither finishes its
        // movies nor writes the page.
        const auto stopRequested = [this] { return m_stop || m_restart; };
        const auto progress = [this](int percent) {
            QMetaObject::invokeMethod(this, [this, percent] { emit progressChanged(percent); },
                                      Qt::QueuedConnection);
        };
        PrintPage::Result result = PrintPage::build(input, stopRequested, progress);
        // Prefixed with the template's path so the message names the file to edit.
        if (result.status == PrintPage::Status::BadTemplate)
            result.error = QDir::toNativeSeparators(QDir(folder).filePath(PrintTemplate::templateFileName()))
                           + QStringLiteral(": ") + result.error;
        // Checked again after the build: a stop or request arriving after the last movie still
        // keeps a page that would be dropped or rebuilt from being written.
        if (result.status == PrintPage::Status::Done && !stopRequested()) {
            const QString refused = SafeFile::whyNotReplaceable(path);
            if (!refused.isEmpty() || !SafeFile::write(path, result.html.toUtf8())) {
                // A refused or failed write reuses BadTemplate, so ended() emits failed with this
                // message.
                result.status = PrintPage::Status::BadTemplate;
                result.error = QStringLiteral("Failed to write %1. %2")
                                   .arg(QDir::toNativeSeparators(path), refused);
            }
        }
        // Queued to this object's thread, so m_running and m_thread change only there and never on
        // the worker.
        QMetaObject::invokeMethod(
            this, [this, status = result.status, message = result.error] { ended(status, message); },
            Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("print page"));
    m_thread->start(QThread::LowPriority);
}

void PrintJob::ended(PrintPage::Status status, const QString &error)
{
    // A request during a build leaves m_restart set, and the new build starts here instead of
    // signalling the old result.
    if (m_restart && !m_stop) {
        run();
        return;
    }
    m_running = false;
    if (m_stop) {
        // Cleared so the next request starts from a clean state.
        m_stop = false;
        return;
    }
    if (status == PrintPage::Status::Done)
        emit finished(pagePath());
    else if (status == PrintPage::Status::BadTemplate)
        emit failed(error);
}
