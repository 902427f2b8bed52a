#pragma once

#include "print/printpage.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

class QThread;

// Building the print page on a worker thread, one build at a time, and writing it as
// "print.htm" in the data folder (atomically). A request while a build runs asks it to
// restart: the running build stops at its next movie and a new one starts with fresh input.
// stop() asks a running build to end without writing anything. Signals come on the thread this
// object lives on.
class PrintJob : public QObject
{
    Q_OBJECT
public:
    // What a build works on, taken on this object's thread at the start of every build (so a
    // restart sees the options and the text as they are then). The template comes from the
    // data folder; prepare leaves Input::templateText empty.
    using Prepare = std::function<PrintPage::Input()>;

    PrintJob(const QString &dataFolder, Prepare prepare, QObject *parent = nullptr);
    ~PrintJob() override;  // stops and waits for a running build

    // Starts a build, or asks the running one to restart.
    void request();
    // Asks a running build to end without result.
    void stop();
    bool isRunning() const { return m_running; }
    bool restartRequested() const { return m_restart; }
    QString pagePath() const;

signals:
    void started();
    void progressChanged(int percent);
    // The page is written at pagePath.
    void finished(const QString &pagePath);
    // The template could not be used or the page not written.
    void failed(const QString &message);

private:
    void run();
    void ended(PrintPage::Status status, const QString &error);

    QString m_folder;
    Prepare m_prepare;
    QThread *m_thread = nullptr;
    bool m_running = false;
    std::atomic<bool> m_restart{false};
    std::atomic<bool> m_stop{false};
};
