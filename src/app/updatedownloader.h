#pragma once

#include "app/updatedownload.h"

#include <QObject>

#include <atomic>
#include <memory>

class Prompter;
class QThread;

// The download of a new program version as the main window runs it: rounds of six tries on a
// worker thread, the retry question on the user-interface thread between rounds, and the state
// the closing needs (running, finished, closing pending). Progress arrives as signals on the
// user-interface thread.
class UpdateDownloader : public QObject
{
    Q_OBJECT
public:
    using TransportFactory = std::function<std::unique_ptr<UpdateDownload::Transport>(const std::atomic<bool> &stop)>;

    explicit UpdateDownloader(Prompter &prompter, QObject *parent = nullptr);
    // Stops a running download and waits for its thread.
    ~UpdateDownloader() override;

    // Starts the download (nothing when one runs or has finished). programFile: the file the
    // download will replace; publicKey: what its signature must verify against.
    void start(const QStringList &hosts, int firstHost, const QString &programFile,
               const QByteArray &publicKey);
    bool isRunning() const { return m_running; }
    bool isFinished() const { return m_download.has_value(); }
    // The user closed the program during the download: no retry question any more; ended()
    // tells when to close.
    void setClosingPending() { m_closingPending = true; }
    bool isClosingPending() const { return m_closingPending; }

    // The hand-over at closing; empty on success, else why it failed.
    QString install();

    // Tests replace the network.
    void setTransportFactory(TransportFactory factory) { m_makeTransport = std::move(factory); }

signals:
    // The percentage of the running transfer.
    void progress(int percent);
    // A try failed: the progress shown so far is void.
    void tryFailed();
    // The download has ended: finished (success) or given up.
    void ended(bool success);

private:
    void startRound();
    void roundEnded(std::optional<UpdateDownload::Downloaded> result);

    Prompter &m_prompter;
    TransportFactory m_makeTransport;
    QStringList m_hosts;
    int m_firstHost = 0;
    QString m_programFile;
    QByteArray m_publicKey;
    bool m_running = false;
    bool m_closingPending = false;
    std::optional<UpdateDownload::Downloaded> m_download;
    std::atomic<bool> m_stop{false};
    QThread *m_thread = nullptr;
};
