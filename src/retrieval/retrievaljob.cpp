/*
 * Drives one retrieval job from the user-interface thread and runs its items on a worker thread.
 * start copies the settings, account and request into members, makes the per-job step objects and
 * launches work. work builds its own connection and source, logs in when needed, then loops over
 * items by job kind through searchItem, addItem, updateItem or sendItem, which route every list or
 * add-window change through onUi. Suspend and interrupt are flags read between items;
 * workerFinished decides whether the worker stopped for a suspension, which parks the job, or for
 * good, which schedules endOfJob.
 */
#include "retrievaljob.h"

#include "imdb/alternativetitles.h"
#include "imdb/imdbaccount.h"
#include "retrieval/retrievalhost.h"
#include "retrieval/addbatch.h"
#include "retrieval/jobend.h"
#include "retrieval/titlesearch.h"
#include "intake/titlematching.h"
#include "model/listdocument.h"

#include <QTimer>

using namespace imdb;

namespace retrieval {

RetrievalJob::RetrievalJob(RetrievalHost &host, AddBatch *batch, QObject *parent)
    : QObject(parent), m_host(host), m_batch(batch)
{
    // Every stop of the worker, for a suspension, an interruption or the end of the items, comes
    // back through workerFinished.
    connect(&m_worker, &WorkerThread::stopped, this, &RetrievalJob::workerFinished);
}

// A running worker is interrupted and waited for by m_worker.
RetrievalJob::~RetrievalJob() = default;

QString RetrievalJob::statusLine(bool seriesMode, int done, int total)
{
    if (seriesMode)
        return QStringLiteral("Retrieving data about serien in progress");
    if (total < 2)
        return QStringLiteral("Retrieving data about movie in progress");
    return QStringLiteral("Retrieving data about movie %1 of %2 in progress").arg(done + 1).arg(total);
}

// ---------------------------------------------------------------------------------------------
// Control (user-interface thread)

void RetrievalJob::start(const JobRequest &request)
{
    if (m_running || m_worker.isRunning())
        return;  // one job at a time
    m_request = request;
    m_done = 0;
    m_suspendRequested = false;
    m_stoppedForSuspend = false;
    m_worker.clearInterrupt();
    m_suspended = false;
    m_continuePending = false;
    m_retryLogin = false;

    const Settings &settings = m_host.settings();
    const ImdbAccount &account = m_host.account();
    m_sites = settings.sites.effective();
    m_source = SourceChoice::fromSettings(settings);
    switch (request.kind) {
    case JobKind::SendRatings:
        // Sending starts only with a known password (the progress window's part).
        m_logIn = !account.password.isEmpty();
        break;
    case JobKind::AlternativeTitles:
        m_logIn = false;
        break;
    default:
        // Other jobs ask shouldLogIn, telling it whether this is a title search.
        m_logIn = shouldLogIn(request.kind == JobKind::TitleSearch, settings, account);
        break;
    }
    m_loginFailed = false;
    m_sender.reset();
    m_login = account.login;
    m_password = account.password;
    // Series mode needs an add window in series mode and a job that is not an update.
    m_seriesMode = request.kind != JobKind::Update && m_batch && m_batch->seriesMode();
    MovieRetrieval::Options options;
    options.seriesMode = m_seriesMode;
    options.titleByFilename = settings.titleByFilename;
    // A fresh MovieRetrieval per start, so the series row and the marked-row position of an
    // earlier job never carry over.
    m_steps.emplace(m_host, m_batch, options);
    m_searchCurrent = 0;

    switch (request.kind) {
    case JobKind::Update:
        // Kept for JobEnd, which gets it as topRowAtStart.
        m_topRow = m_host.topRow();
        break;
    case JobKind::Add:
        m_host.document().rememberMovie();  // reselected when the job ends
        break;
    case JobKind::SendRatings:
        m_sender.emplace(m_host, request.scope, request.row);
        break;
    case JobKind::AlternativeTitles: {
        const MovieTable &table = m_host.document().table();
        const bool valid = request.row >= 1 && request.row <= table.movieCount();
        m_titlesId = valid ? table.cell(ColImdbId, request.row).trimmed() : QString();
        m_titlesCurrent = valid ? table.cell(request.column, request.row) : QString();
        m_titles.clear();
        m_titleList.clear();
        break;
    }
    case JobKind::TitleSearch:
        // beginSearchAll runs before currentRow is read, so the starting row reflects whatever it
        // changed.
        if (m_batch && request.scope == JobScope::AllRows)
            m_batch->beginSearchAll();
        m_searchRow = m_batch ? m_batch->currentRow() : 0;
        break;
    }

    m_running = true;
    m_host.setJobRunning(true);
    emit progressStateChanged(ProgressState::Normal);
    emit progressChanged(0);
    startWorker();
}

void RetrievalJob::requestSuspend()
{
    if (!m_running || m_suspended)
        return;
    // A pending continue is dropped so that the later suspend request wins.
    m_continuePending = false;
    m_suspendRequested = true;
}

void RetrievalJob::resume()
{
    if (!m_running)
        return;
    m_suspendRequested = false;
    emit progressStateChanged(ProgressState::Normal);
    // A parked job restarts its worker at m_done. A worker still running may have taken the
    // request already, so m_continuePending tells workerFinished to restart it should it stop for
    // the suspension.
    if (m_suspended) {
        m_suspended = false;
        startWorker();
    } else if (m_worker.isRunning()) {
        // The worker may already have taken the request and be on its way out.
        m_continuePending = true;
    }
    // With one item left, e.g. total 5 and done 4, the window is told again that the last item is
    // under way.
    if (m_request.total - m_done == 1)
        emit lastItemStarted();
}

void RetrievalJob::interrupt()
{
    if (!m_running)
        return;
    m_suspendRequested = false;
    m_continuePending = false;
    // A parked job has no worker to wait for, so it ends at once; a working one is flagged and
    // stops after its current item.
    if (m_suspended) {
        endOfJob();
        return;
    }
    m_worker.requestInterrupt();
}

void RetrievalJob::startWorker()
{
    // Cleared before each start, so a flag left from an earlier suspension cannot make this run's
    // stop look like a pause.
    m_stoppedForSuspend = false;
    m_worker.start([this] { work(); });
}

void RetrievalJob::workerFinished()
{
    emit workerStopped();
    // exchange reads and clears the flag in one step.
    if (m_stoppedForSuspend.exchange(false)) {
        // Continue arrived while the worker was stopping: start again at once instead of pausing.
        if (m_continuePending) {
            m_continuePending = false;
            startWorker();
            return;
        }
        m_suspended = true;
        emit progressStateChanged(ProgressState::Paused);
        emit suspended();
        return;
    }
    // Any other stop, whether the items ran out, a row was missing, the user interrupted or the
    // login failed, ends the job after EndDelayMs.
    QTimer::singleShot(EndDelayMs, this, &RetrievalJob::endOfJob);
}

// ---------------------------------------------------------------------------------------------
// The worker

void RetrievalJob::work()
{
    JobFeedback feedback;
    // These callbacks run on the worker and only emit signals.
    feedback.progressError = [this](bool error) {
        emit progressStateChanged(error ? ProgressState::Error : ProgressState::Normal);
    };
    feedback.status = [this](const QString &text) { emit statusChanged(text); };
    // Made on this thread: its calls block here, never on the user interface.
    ImdbConnection connection(m_sites, m_host.prompter(), feedback);
    PhotoClient photos(m_sites);
    const std::unique_ptr<MovieSource> source =
        makeMovieSource(m_source, connection, photos, m_host.prompter());

    // Alternative titles are one item with no login and no item loop.
    if (m_request.kind == JobKind::AlternativeTitles) {
        readAlternativeTitles(*source);
        return;
    }
    const bool sending = m_request.kind == JobKind::SendRatings;
    // The user's own rating comes only with a source that can read it: no login otherwise.
    const bool logIn = m_logIn && (sending || source->canReadOwnRating());
    // For sending, logIn equals m_logIn, so this means no password was known: the worker stops
    // with loginFailed set and nothing is sent.
    if (sending && !logIn) {
        m_loginFailed = true;
        return;
    }
    // The login cookies belong to the worker's connection: a sending worker started again after
    // a suspension logs in again.
    if (logIn) {
        const LoginResult result = connection.logIn(m_login, m_password);
        // The account records the result on the user-interface thread while the worker waits.
        onUi([&] { m_host.account().noteLogin(result); });
        // The flag reaches JobEnd when the job ends, which may start the same job again.
        if (result == LoginResult::RejectedRetry) {
            m_retryLogin = true;
            return;
        }
        if (sending && result != LoginResult::LoggedIn) {
            m_loginFailed = true;  // nothing is sent
            return;
        }
        // Adding and updating go on without a login; only a successful one reads the user's
        // rating.
        m_steps->setReadMyRating(result == LoginResult::LoggedIn);
    }
    if (m_request.kind == JobKind::TitleSearch)
        onUi([&] { m_work = m_batch ? m_batch->rows() : FoundRows(); });

    const int total = m_request.total;
    // m_done survives a suspension, so a restarted worker picks up at the next item.
    while (m_done < total) {
        const int done = m_done;
        emit statusChanged(sending ? RatingSender::statusLine(done, total)
                                   : statusLine(m_seriesMode, done, total));
        if (done + 1 == total)
            emit lastItemStarted();
        emit itemStarted(done + 1);

        // consumed stays 1 unless the step changes it: a merging add may use up more, a step that
        // found no row sets 0.
        int consumed = 1;
        bool more = true;
        switch (m_request.kind) {
        case JobKind::TitleSearch:
            more = searchItem(*source, &consumed);
            break;
        case JobKind::Add:
            more = addItem(*source, &consumed);
            break;
        case JobKind::Update:
            more = updateItem(*source, &consumed);
            break;
        case JobKind::SendRatings:
            more = sendItem(connection, &consumed);
            break;
        case JobKind::AlternativeTitles:
            more = false;
            break;
        }
        // An interruption drops this item's progress: the loop leaves before m_done moves.
        if (m_worker.interruptRequested())
            break;
        // Clamped to total: e.g. total 5, done 3 and an add consuming 4 rows give 5, that is 100%.
        m_done = qMin(total, done + consumed);
        emit progressChanged(qRound(100.0 * m_done / total));
        if (!more)
            break;
        // The suspend request is taken only while items remain, so it never turns the end of the
        // job into a pause.
        if (m_done < total && m_suspendRequested.exchange(false)) {
            m_stoppedForSuspend = true;
            break;
        }
    }
}

bool RetrievalJob::searchItem(MovieSource &source, int *consumed)
{
    if (!m_batch) {
        *consumed = 0;
        return false;
    }
    // The search works on the worker's copy of the rows; each step that the add window shows
    // hands the copy over first, and takes back what the window's assignment changed.
    const auto mode = m_request.scope == JobScope::OneRow ? TitleMatching::AssignMode::ShareWithMarked
                                                          : TitleMatching::AssignMode::Unmark;
    TitleSearch::Hooks hooks;
    // m_batch is checked inside each hand-over, since the add window may be gone by the time the
    // step runs.
    hooks.selectRow = [this](int row) {
        onUi([&] {
            if (!m_batch)
                return;
            m_batch->replaceRows(m_work);
            m_batch->select(row);
        });
    };
    hooks.searched = [this, mode](int row) {
        onUi([&] {
            if (!m_batch)
                return;
            m_batch->replaceRows(m_work);
            m_batch->rowSearched(row, mode);
            m_work = m_batch->rows();
        });
    };
    hooks.disableNextResults = [this] {
        onUi([&] {
            if (m_windows)
                m_windows->disableNextResults();
        });
    };
    TitleSearch search(source, m_work, hooks);
    TitleSearch::Outcome outcome;
    if (m_request.scope == JobScope::OneRow) {
        // A one-row search whose row no longer lies within the rows ends the job without consuming
        // an item.
        if (m_searchRow < 1 || m_searchRow > m_work.count()) {
            *consumed = 0;
            return false;
        }
        outcome = search.searchRow(m_searchRow, m_request.searchText);
    } else {
        outcome = search.searchNextWaiting(m_searchCurrent);
    }
    // The final state of m_work goes back to the window whatever the outcome.
    onUi([&] {
        if (m_batch)
            m_batch->replaceRows(m_work);
    });
    switch (outcome) {
    case TitleSearch::Outcome::Searched:
    case TitleSearch::Outcome::Ignored:
        return true;
    case TitleSearch::Outcome::Aborted:
        // The item counts as done by the search, but the flag makes the loop leave before m_done
        // advances.
        m_worker.requestInterrupt();
        return true;
    case TitleSearch::Outcome::EndJob:
        return false;
    // No waiting row is left: nothing consumed, the job ends.
    case TitleSearch::Outcome::NoMoreRows:
        *consumed = 0;
        return false;
    }
    return false;
}

bool RetrievalJob::addItem(MovieSource &source, int *consumed)
{
    // itemsLeft is total - m_done, so a merge never takes rows beyond the job's count.
    const MovieRetrieval::AddOutcome outcome =
        m_steps->addNext(source, m_request.total - m_done, [this](const auto &step) { onUi(step); });
    *consumed = outcome.consumed;
    // The signal below still goes out; the loop then stops before advancing m_done.
    if (outcome.abortJob)
        m_worker.requestInterrupt();
    switch (outcome.result) {
    case MovieRetrieval::AddResult::NoRow:
        return false;
    case MovieRetrieval::AddResult::Added:
        // Emitted inside onUi, so the signal is sent from the user-interface thread while the
        // worker waits.
        onUi([&] { emit movieAdded(outcome.id, outcome.title); });
        break;
    case MovieRetrieval::AddResult::Merged:
        onUi([&] { emit filesMerged(outcome.id, outcome.title, outcome.files); });
        break;
    case MovieRetrieval::AddResult::Skipped:
    case MovieRetrieval::AddResult::NotAdded:
        break;
    }
    return true;
}

bool RetrievalJob::updateItem(MovieSource &source, int *consumed)
{
    const MovieRetrieval::UpdateOutcome outcome =
        m_steps->updateNext(source, m_request.scope == JobScope::MarkedRows, m_done,
                            [this](const auto &step) { onUi(step); });
    if (outcome.abortJob)
        m_worker.requestInterrupt();
    if (outcome.result == MovieRetrieval::UpdateResult::NoRow) {
        *consumed = 0;
        return false;
    }
    return true;
}

bool RetrievalJob::sendItem(ImdbConnection &connection, int *consumed)
{
    const RatingSender::Outcome outcome =
        m_sender->sendNext(connection, m_done, [this](const auto &step) { onUi(step); });
    if (outcome.abortJob)
        m_worker.requestInterrupt();
    if (outcome.result == RatingSender::Result::NoRow) {
        *consumed = 0;
        return false;
    }
    return true;
}

void RetrievalJob::readAlternativeTitles(MovieSource &source)
{
    // One item that neither suspends nor aborts: an interruption only closes the window.
    emit statusChanged(alternativeTitlesStatus());
    emit itemStarted(1);
    const QList<AlternativeTitle> found = source.alternativeTitles(m_titlesId, m_titlesCurrent);
    QStringList titles;
    for (const AlternativeTitle &t : found)
        titles << t.title;
    // The single item is marked done before the results are handed over.
    m_done = 1;
    emit progressChanged(100);
    // The results are stored on the user-interface thread, where the accessors read them.
    onUi([&] {
        m_titles = titles;
        m_titleList = found;
    });
}

// ---------------------------------------------------------------------------------------------
// The end of a job

void RetrievalJob::endOfJob()
{
    if (!m_running)
        return;
    // Cleared here, so a repeat call returns at once through the guard above.
    m_running = false;
    m_suspended = false;
    JobEnd::Job job;
    job.request = m_request;
    // exchange clears the retry flag, so it applies to this end only.
    job.retryLogin = m_retryLogin.exchange(false);
    job.topRowAtStart = m_topRow;
    if (m_sender)
        job.notSent = m_sender->notSent();
    job.loginFailed = m_loginFailed;
    // On RetryLogin the same request starts again after a 1 ms timer, through the job windows when
    // they are set, and finished is not emitted.
    if (JobEnd(m_host, m_windows, m_batch).run(job) == JobEnd::Next::RetryLogin) {
        // The same job again, asking for the password.
        const JobRequest request = m_request;
        QTimer::singleShot(1, this, [this, request] {
            if (m_windows)
                m_windows->activate(request);
            else
                start(request);
        });
        return;
    }
    // The interrupt flag is cleared only on a real end, ready for the next job.
    m_worker.clearInterrupt();
    emit finished();
}

} // namespace retrieval
