/*
 * Runs one job function on its own QThread and reports its end through stopped() on this object's
 * thread. runOnUi lets the worker run a step on this thread and blocks until it is done. The
 * destructor sets the interrupt and shutdown flags, disconnects so stopped() cannot fire, and
 * processes events until the worker ends.
 */
#include "workerthread.h"

#include <QCoreApplication>
#include <QThread>

WorkerThread::WorkerThread(QObject *parent) : QObject(parent)
{
}

WorkerThread::~WorkerThread()
{
    if (!m_thread)
        return;
    // The worker may be waiting for a step of this thread: keep serving (as no-ops) until it ends.
    m_shuttingDown = true;
    m_interrupt = true;
    disconnect(m_thread, nullptr, this, nullptr);
    // Processing events serves a worker blocked in runOnUi, which now skips its step, so wait()
    // can return.
    while (!m_thread->wait(20))
        QCoreApplication::processEvents();
    delete m_thread;
}

void WorkerThread::start(std::function<void()> work)
{
    if (m_thread)
        return;
    m_thread = QThread::create(std::move(work));
    connect(m_thread, &QThread::finished, this, &WorkerThread::workerFinished);
    m_thread->start();
}

void WorkerThread::workerFinished()
{
    QThread *thread = m_thread;
    // Cleared before stopped() so that isRunning() is false in its handlers and they may start() a
    // new worker.
    m_thread = nullptr;
    if (thread)
        thread->deleteLater();
    emit stopped();
}

void WorkerThread::runOnUi(const std::function<void()> &step)
{
    if (QThread::currentThread() == thread()) {
        step();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, &step] {
            if (!m_shuttingDown)
                step();
        },
        Qt::BlockingQueuedConnection);
}
