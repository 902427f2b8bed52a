/*
 * Runs update downloads one round at a time on a worker thread and decides on retries on the
 * user-interface thread. start stores the inputs and calls startRound, whose thread calls
 * UpdateDownload::round with a transport from the factory. The result returns through a queued
 * call to roundEnded, which joins the thread and then keeps the download, starts another round
 * after a Yes, or gives up. m_stop is shared with the worker and the transport.
 */
#include "updatedownloader.h"

#include "model/prompter.h"

#include <QPointer>
#include <QThread>

UpdateDownloader::UpdateDownloader(Prompter &prompter, QObject *parent)
    : QObject(parent), m_prompter(prompter), m_makeTransport(&UpdateDownload::networkTransport)
{ }

UpdateDownloader::~UpdateDownloader()
{
    // Set before waiting, so the round and its transport end their requests early instead of
    // running out their time-outs.
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void UpdateDownloader::start(const QStringList &hosts, int firstHost, const QString &programFile,
                             const QByteArray &publicKey)
{
    if (m_running || isFinished())
        return;
    m_hosts = hosts;
    // Clamps into range: with two hosts, 5 becomes 1 and -3 becomes 0; an empty list keeps 0.
    m_firstHost = hosts.isEmpty() ? 0 : qBound(0, firstHost, int(hosts.size()) - 1);
    m_programFile = programFile;
    m_publicKey = publicKey;
    m_running = true;
    startRound();
}

void UpdateDownloader::startRound()
{
    // The worker only downloads; it never waits for the user-interface thread, which asks the
    // retry question itself once the round is over.
    const QStringList hosts = m_hosts;
    const int first = m_firstHost;
    const QString programFile = m_programFile;
    const QByteArray key = m_publicKey;
    const TransportFactory makeTransport = m_makeTransport;
    // The worker gets copies of the inputs, so it reads no member that the user-interface thread
    // may change; through this it only uses m_stop and the signals.
    m_thread = QThread::create([this, hosts, first, programFile, key, makeTransport] {
        UpdateDownload::Observer observer;
        observer.progress = [this](int percent) { emit progress(percent); };
        observer.failed = [this] { emit tryFailed(); };
        const std::unique_ptr<UpdateDownload::Transport> transport = makeTransport(m_stop);
        auto result = UpdateDownload::round(hosts, first, programFile, key, *transport, observer, m_stop);
        // Queued to this object's thread, so roundEnded runs on the user-interface thread after
        // the worker's body has finished its last step.
        QMetaObject::invokeMethod(this, [this, result] { roundEnded(result); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void UpdateDownloader::roundEnded(std::optional<UpdateDownload::Downloaded> result)
{
    // Posting the result was the worker's last step, so wait returns promptly; the thread is
    // deleted before a retry makes a new one.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (result) {
        m_download = std::move(result);
        m_running = false;
        emit ended(true);
        return;
    }
    if (!m_closingPending
        && m_prompter.askYesNo(QStringLiteral("Update"),
                               QStringLiteral("Failed to download the new version. Do you want to try it again?"),
                               Prompter::Icon::Error)) {
        startRound();
        return;
    }
    m_running = false;
    emit ended(false);
}

QString UpdateDownloader::install()
{
    if (!m_download)
        return QString();
    const UpdateDownload::Downloaded download = *std::exchange(m_download, std::nullopt);
    return UpdateDownload::install(download, m_programFile, m_publicKey);
}
