#pragma once

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

// The worker thread of a long job that the user interface watches and may interrupt (the
// retrieval and the renaming jobs): one worker at a time, started on a function and reported
// back on the user-interface thread when it has stopped. The worker runs its steps that touch
// the list or ask the user on the user-interface thread through runOnUi(), and only the worker
// waits. The user interface only sets the interrupt request, which the worker reads between its
// items. Destroying this while the worker runs interrupts it and waits for its end, serving the
// steps it still sends as no-ops meanwhile, so that neither thread waits for the other forever;
// its owner declares it last, so that the job's other members outlive the worker.
class WorkerThread : public QObject
{
    Q_OBJECT
public:
    explicit WorkerThread(QObject *parent = nullptr);
    ~WorkerThread() override;

    // Starts work on a new worker thread; nothing when one runs already.
    void start(std::function<void()> work);
    bool isRunning() const { return m_thread != nullptr; }

    // Runs step on the user-interface thread and waits for it; at once when called there.
    // Once shutting down the step does not run.
    void runOnUi(const std::function<void()> &step);
    bool isShuttingDown() const { return m_shuttingDown; }

    // The request to stop early, read by the worker; the owner clears it when a job starts.
    void requestInterrupt() { m_interrupt = true; }
    void clearInterrupt() { m_interrupt = false; }
    bool interruptRequested() const { return m_interrupt; }

    // Delay between the worker's end and the job's end-of-job step.
    static constexpr int EndDelayMs = 600;

signals:
    // On the user-interface thread, after the worker has ended (isRunning() is false again);
    // never at destruction.
    void stopped();

private:
    void workerFinished();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_interrupt{false};
    std::atomic<bool> m_shuttingDown{false};
};
