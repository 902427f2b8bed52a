#pragma once

#include "imdb/imdbconnection.h"
#include "imdb/moviescraper.h"
#include "intake/foundrows.h"
#include "model/movietable.h"
#include "model/settings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>

class AddBatch;
class QThread;
class RetrievalHost;

namespace retrieval {

enum class JobKind { TitleSearch, Add, Update };
enum class JobScope {
    AllRows,     // search: every waiting row; update: every movie row
    OneRow,      // search: the add window's current row
    MarkedRows,  // update: the marked rows
};
enum class ProgressState { Normal, Error, Paused };

// What a job is asked to do.
struct JobRequest
{
    JobKind kind = JobKind::TitleSearch;
    JobScope scope = JobScope::AllRows;
    int total = 0;                 // items the job is meant to process
    bool closeAfterwards = false;  // "Close and add", and every update
    QString searchText;            // one-row search: the search box's text (empty: file title)
    // The first search since the add window was shown: its row 1 becomes current afterwards.
    bool firstSearchSinceShown = false;
};

// The windows around a job as its end sees them: the progress window, the "Completion" window and
// the add window. The command line has none.
class JobWindows
{
public:
    virtual ~JobWindows() = default;
    virtual bool progressShown() const = 0;
    // Closes the progress window after the job (not an interruption).
    virtual void closeProgress() = 0;
    virtual void hideCompletion() = 0;
    virtual bool addWindowShown() const = 0;
    virtual void setAddWindowEnabled(bool enabled) = 0;
    // The add window stays open after the job: its buttons follow the batch.
    virtual void addWindowAfterJob(const JobRequest &request) = 0;
    // After a title search while the add window is visible: focus, current row, slot 1.
    virtual void addWindowAfterSearch(const JobRequest &request) = 0;
    // After adding a movie without files, the search box gets the focus.
    virtual void focusAddSearchBox() = 0;
    // "Next results" is disabled (an exact match answered the search).
    virtual void disableNextResults() = 0;
    // Starts the job again through the progress window (after a rejected login).
    virtual void activate(const JobRequest &request) = 0;
};

// One retrieval job at a time: title search, adding or updating movies. The network
// work runs on a worker thread; every change to the list and to the add window's rows is made on
// the user-interface thread, which the worker calls synchronously between its downloads. The
// user interface only sets requests (suspend, abort), which the worker reads between items.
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
    bool isWorking() const { return m_thread != nullptr; }
    bool abortRequested() const { return m_abort; }
    int done() const { return m_done; }
    int total() const { return m_request.total; }
    const JobRequest &request() const { return m_request; }

    // The status line of the item after done items of total.
    static QString statusLine(bool seriesMode, int done, int total);
    // Delay between the worker's end and the end-of-job step.
    static constexpr int EndDelayMs = 600;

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
    struct AddPlan;
    struct UpdatePlan;

    void startWorker();
    void work();
    void workerFinished();
    void endOfJob();
    // Runs step on the user-interface thread and waits for it.
    void onUi(const std::function<void()> &step);

    // Worker side of the items; false when the job has no further item.
    bool searchItem(imdb::ImdbConnection &connection, int *consumed);
    bool addItem(imdb::ImdbConnection &connection, imdb::PhotoClient &photos, int *consumed);
    bool updateItem(imdb::ImdbConnection &connection, imdb::PhotoClient &photos, int *consumed);

    // User-interface side.
    AddPlan prepareAdd();
    int finishAdd(const AddPlan &plan, imdb::ScrapeOutcome outcome);
    int mergeInto(int tableRow);
    int takeRowsWithId(int tableRow, const QString &id);
    void addFile(int tableRow, const QString &item);
    UpdatePlan prepareUpdate();
    void finishUpdate(const UpdatePlan &plan, imdb::ScrapeOutcome outcome);
    void writeRow(int tableRow, const MovieRow &row);
    void removeNewRow(int tableRow);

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
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_shuttingDown{false};
    std::atomic<bool> m_retryLogin{false};
    QThread *m_thread = nullptr;

    // Copied when the job starts, so that the worker never reads shared state.
    Sites m_sites;
    bool m_seriesMode = false;
    bool m_logIn = false;
    QString m_login;
    QString m_password;
    bool m_readMyRating = false;
    bool m_titleByFilename = false;

    // Where the items stand; kept across a suspension.
    FoundRows m_work;        // the worker's copy of the add window's rows during a search
    int m_searchCurrent = 0; // the row searched last
    int m_searchRow = 0;     // one-row search: its row
    int m_updateFrom = 1;    // marked rows: the first row still to look at
    QString m_seriesId;      // series mode: the id of the series row made for the first item
    int m_topRow = 1;
};

} // namespace retrieval
