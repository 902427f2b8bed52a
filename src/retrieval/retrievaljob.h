#pragma once

#include "imdb/imdbconnection.h"
#include "intake/foundrows.h"
#include "model/settings.h"
#include "model/workerthread.h"
#include "retrieval/jobrequest.h"
#include "retrieval/movieretrieval.h"
#include "retrieval/moviesources.h"
#include "retrieval/ratingsender.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class AddBatch;
class RetrievalHost;

namespace retrieval {

// Runs one retrieval job at a time: title search, adding or updating movies, sending the user's
// ratings, or reading a movie's alternative titles. It owns the worker
// thread, suspending, continuing and interrupting, and the progress the progress window shows.
// The network work runs on the worker; every change to the list and to the add window's rows is
// made on the user-interface thread, which the worker calls synchronously between its downloads
// (the steps themselves are MovieRetrieval's and TitleSearch's). The user interface only sets
// requests (suspend, abort), which the worker reads between items. The end of a job is JobEnd's,
// 600 ms after the worker stops.
class RetrievalJob : public QObject
{
    Q_OBJECT
public:
    RetrievalJob(RetrievalHost &host, AddBatch *batch = nullptr, QObject *parent = nullptr);
    ~RetrievalJob() override;

    void setWindows(JobWindows *windows) { m_windows = windows; }

    // Starts a job (its windows are the caller's part): resets the job state, switches the
    // filter off for adding, sorts the add window's rows for a search over all rows, and starts
    // the worker.
    void start(const JobRequest &request);
    // "Suspend": the worker stops after its current item.
    void requestSuspend();
    // "Continue": a stopped worker is started again at the next item.
    void resume();
    // Interrupt (button, Escape, closing the window): a suspended job ends at once, a working
    // one after its current item.
    void interrupt();

    bool isRunning() const { return m_running; }
    bool isWorking() const { return m_worker.isRunning(); }
    bool abortRequested() const { return m_worker.interruptRequested(); }
    int done() const { return m_done; }
    int total() const { return m_request.total; }
    const JobRequest &request() const { return m_request; }
    // The titles the last alternative-titles job found, in page order.
    const QStringList &alternativeTitles() const { return m_titles; }
    // The same with the region each came from, where the source knows it.
    const QList<imdb::AlternativeTitle> &alternativeTitleList() const { return m_titleList; }
    // What the last rating-sending job did with each movie it reached.
    QList<RatingSender::Record> sentRatings() const
    {
        return m_sender ? m_sender->records() : QList<RatingSender::Record>();
    }

    static QString alternativeTitlesStatus() { return QStringLiteral("Retrieving names in progress"); }

    // The status line of the item after done items of total.
    static QString statusLine(bool seriesMode, int done, int total);
    // Delay between the worker's end and the end-of-job step.
    static constexpr int EndDelayMs = WorkerThread::EndDelayMs;

signals:
    void statusChanged(const QString &text);
    void progressChanged(int percent);
    void progressStateChanged(retrieval::ProgressState state);
    // Item number (1-based) starts; lastItemStarted: it is the last one ("Interrupt" and
    // "Suspend" are disabled).
    void itemStarted(int number);
    void lastItemStarted();
    void suspended();
    void workerStopped();
    // The end-of-job step has run.
    void finished();
    // A movie was added to the list, or files went into a movie already there.
    void movieAdded(const QString &id, const QString &title);
    void filesMerged(const QString &id, const QString &title, int files);

private:
    void startWorker();
    void work();
    void workerFinished();
    void endOfJob();
    // Runs step on the user-interface thread and waits for it.
    void onUi(const std::function<void()> &step) { m_worker.runOnUi(step); }

    // Worker side of the items; false when the job has no further item.
    bool searchItem(imdb::MovieSource &source, int *consumed);
    bool addItem(imdb::MovieSource &source, int *consumed);
    bool updateItem(imdb::MovieSource &source, int *consumed);
    bool sendItem(imdb::ImdbConnection &connection, int *consumed);
    // The whole one-item alternative-titles job.
    void readAlternativeTitles(imdb::MovieSource &source);

    RetrievalHost &m_host;
    QPointer<AddBatch> m_batch;
    JobWindows *m_windows = nullptr;

    JobRequest m_request;
    bool m_running = false;
    bool m_suspended = false;
    bool m_continuePending = false;  // "Continue" came while the worker was still stopping
    std::atomic<int> m_done{0};
    std::atomic<bool> m_suspendRequested{false};
    std::atomic<bool> m_stoppedForSuspend{false};
    std::atomic<bool> m_retryLogin{false};

    // Copied when the job starts, so that the worker never reads shared state.
    Sites m_sites;
    SourceChoice m_source;  // where the movie data comes from
    bool m_seriesMode = false;
    bool m_logIn = false;
    QString m_login;
    QString m_password;
    // The add and update steps of this job, made when it starts.
    std::optional<MovieRetrieval> m_steps;
    // Sending ratings: the walk over the movies, and whether the login failed.
    std::optional<RatingSender> m_sender;
    bool m_loginFailed = false;
    // Alternative titles: the movie, the target column's value, and what was found.
    QString m_titlesId;
    QString m_titlesCurrent;
    QStringList m_titles;
    QList<imdb::AlternativeTitle> m_titleList;

    // Where the items stand; kept across a suspension.
    FoundRows m_work;        // the worker's copy of the add window's rows during a search
    int m_searchCurrent = 0; // the row searched last
    int m_searchRow = 0;     // one-row search: its row
    int m_topRow = 1;

    // Last: destroyed first, it ends the worker while the rest is still there.
    WorkerThread m_worker{this};
};

} // namespace retrieval
