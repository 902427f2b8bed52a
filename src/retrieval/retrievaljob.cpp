#include "retrievaljob.h"

#include "imdb/imdbaccount.h"
#include "retrieval/retrievalhost.h"
#include "retrieval/titlesearch.h"
#include "retrieval/addbatch.h"
#include "intake/ignorelist.h"
#include "intake/moviefiles.h"
#include "intake/titlematching.h"
#include "browse/movietablemodel.h"
#include "model/fileitem.h"
#include "model/listdocument.h"

#include <QCoreApplication>
#include <QDate>
#include <QThread>
#include <QTimer>

using namespace imdb;

namespace retrieval {

namespace {

const QString Zero = QStringLiteral("0");

} // namespace

struct RetrievalJob::AddPlan
{
    enum Kind {
        NoRow,    // the add window has no row left
        Counted,  // handled without a download (skipped or merged into a movie in the list)
        Scrape,   // a new movie row waits for its pages
    };
    Kind kind = NoRow;
    int consumed = 0;  // Counted: items used up
    int tableRow = 0;
    MovieRow row;
    ScrapeInput input;
    QString id;
    QString item;
};

struct RetrievalJob::UpdatePlan
{
    bool found = false;
    int tableRow = 0;
    MovieRow row;
    ScrapeInput input;
};

RetrievalJob::RetrievalJob(RetrievalHost &host, AddBatch *batch, QObject *parent)
    : QObject(parent), m_host(host), m_batch(batch)
{
}

RetrievalJob::~RetrievalJob()
{
    if (!m_thread)
        return;
    // The worker may be waiting for a step of this thread: keep serving (as no-ops) until it ends.
    m_shuttingDown = true;
    m_abort = true;
    disconnect(m_thread, nullptr, this, nullptr);
    while (!m_thread->wait(20))
        QCoreApplication::processEvents();
    delete m_thread;
}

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
    if (m_running || m_thread)
        return;  // one job at a time
    m_request = request;
    m_done = 0;
    m_suspendRequested = false;
    m_stoppedForSuspend = false;
    m_abort = false;
    m_suspended = false;
    m_continuePending = false;
    m_retryLogin = false;

    const Settings &settings = m_host.settings();
    const ImdbAccount &account = m_host.account();
    m_sites = settings.sites.effective();
    m_titleByFilename = settings.titleByFilename;
    m_logIn = shouldLogIn(request.kind == JobKind::TitleSearch, settings, account);
    m_login = account.login;
    m_password = account.password;
    m_readMyRating = false;
    m_seriesMode = request.kind != JobKind::Update && m_batch && m_batch->seriesMode();
    m_seriesId.clear();
    m_searchCurrent = 0;
    m_updateFrom = 1;

    switch (request.kind) {
    case JobKind::Update:
        m_topRow = m_host.topRow();
        break;
    case JobKind::Add:
        m_host.document().rememberMovie();  // the filter goes off: rows 1..N are the whole list
        break;
    case JobKind::TitleSearch:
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
    m_continuePending = false;
    m_suspendRequested = true;
}

void RetrievalJob::resume()
{
    if (!m_running)
        return;
    m_suspendRequested = false;
    emit progressStateChanged(ProgressState::Normal);
    if (m_suspended) {
        m_suspended = false;
        startWorker();
    } else if (m_thread) {
        // The worker may already have taken the request and be on its way out.
        m_continuePending = true;
    }
    if (m_request.total - m_done == 1)
        emit lastItemStarted();
}

void RetrievalJob::interrupt()
{
    if (!m_running)
        return;
    m_suspendRequested = false;
    m_continuePending = false;
    if (m_suspended) {
        endOfJob();
        return;
    }
    m_abort = true;
}

void RetrievalJob::startWorker()
{
    m_stoppedForSuspend = false;
    m_thread = QThread::create([this] { work(); });
    connect(m_thread, &QThread::finished, this, &RetrievalJob::workerFinished);
    m_thread->start();
}

void RetrievalJob::workerFinished()
{
    QThread *thread = m_thread;
    m_thread = nullptr;
    if (thread)
        thread->deleteLater();
    emit workerStopped();
    if (m_stoppedForSuspend.exchange(false)) {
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
    QTimer::singleShot(EndDelayMs, this, &RetrievalJob::endOfJob);
}

void RetrievalJob::onUi(const std::function<void()> &step)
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

// ---------------------------------------------------------------------------------------------
// The worker

void RetrievalJob::work()
{
    JobFeedback feedback;
    feedback.progressError = [this](bool error) {
        emit progressStateChanged(error ? ProgressState::Error : ProgressState::Normal);
    };
    feedback.status = [this](const QString &text) { emit statusChanged(text); };
    // Made on this thread: its calls block here, never on the user interface.
    ImdbConnection connection(m_sites, m_host.prompter(), feedback);
    PhotoClient photos(m_sites);

    if (m_logIn) {
        const LoginResult result = connection.logIn(m_login, m_password);
        onUi([&] { m_host.account().noteLogin(result); });
        if (result == LoginResult::RejectedRetry) {
            m_retryLogin = true;
            return;
        }
        m_readMyRating = result == LoginResult::LoggedIn;
    }
    if (m_request.kind == JobKind::TitleSearch)
        onUi([&] { m_work = m_batch ? m_batch->rows() : FoundRows(); });

    const int total = m_request.total;
    while (m_done < total) {
        const int done = m_done;
        emit statusChanged(statusLine(m_seriesMode, done, total));
        if (done + 1 == total)
            emit lastItemStarted();
        emit itemStarted(done + 1);

        int consumed = 1;
        bool more = true;
        switch (m_request.kind) {
        case JobKind::TitleSearch:
            more = searchItem(connection, &consumed);
            break;
        case JobKind::Add:
            more = addItem(connection, photos, &consumed);
            break;
        case JobKind::Update:
            more = updateItem(connection, photos, &consumed);
            break;
        }
        if (m_abort)
            break;
        m_done = qMin(total, done + consumed);
        emit progressChanged(qRound(100.0 * m_done / total));
        if (!more)
            break;
        if (m_done < total && m_suspendRequested.exchange(false)) {
            m_stoppedForSuspend = true;
            break;
        }
    }
}

bool RetrievalJob::searchItem(ImdbConnection &connection, int *consumed)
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
    TitleSearch search(connection, m_work, hooks);
    TitleSearch::Outcome outcome;
    if (m_request.scope == JobScope::OneRow) {
        if (m_searchRow < 1 || m_searchRow > m_work.count()) {
            *consumed = 0;
            return false;
        }
        outcome = search.searchRow(m_searchRow, m_request.searchText);
    } else {
        outcome = search.searchNextWaiting(m_searchCurrent);
    }
    onUi([&] {
        if (m_batch)
            m_batch->replaceRows(m_work);
    });
    switch (outcome) {
    case TitleSearch::Outcome::Searched:
    case TitleSearch::Outcome::Ignored:
        return true;
    case TitleSearch::Outcome::Aborted:
        m_abort = true;
        return true;
    case TitleSearch::Outcome::EndJob:
        return false;
    case TitleSearch::Outcome::NoMoreRows:
        *consumed = 0;
        return false;
    }
    return false;
}

bool RetrievalJob::addItem(ImdbConnection &connection, PhotoClient &photos, int *consumed)
{
    AddPlan plan;
    onUi([&] { plan = prepareAdd(); });
    if (plan.kind == AddPlan::NoRow) {
        *consumed = 0;
        return false;
    }
    if (plan.kind == AddPlan::Counted) {
        *consumed = plan.consumed;
        return true;
    }
    const ScrapeOutcome outcome = scrapeMovie(connection, photos, plan.row, plan.input);
    int extra = 0;
    onUi([&] { extra = finishAdd(plan, outcome); });
    if (outcome == ScrapeOutcome::Aborted || outcome == ScrapeOutcome::DoneAbortJob)
        m_abort = true;
    *consumed = 1 + extra;
    return true;
}

bool RetrievalJob::updateItem(ImdbConnection &connection, PhotoClient &photos, int *consumed)
{
    UpdatePlan plan;
    onUi([&] { plan = prepareUpdate(); });
    if (!plan.found) {
        *consumed = 0;
        return false;
    }
    const ScrapeOutcome outcome = scrapeMovie(connection, photos, plan.row, plan.input);
    onUi([&] { finishUpdate(plan, outcome); });
    if (outcome == ScrapeOutcome::Aborted || outcome == ScrapeOutcome::DoneAbortJob)
        m_abort = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Adding, on the user-interface thread

RetrievalJob::AddPlan RetrievalJob::prepareAdd()
{
    AddPlan plan;
    if (!m_batch || m_batch->isEmpty())
        return plan;
    const FoundRows &rows = m_batch->rows();

    // A row for which nothing was found adds nothing, but it is an item.
    if (rows.cell(slotTitleColumn(0), 1).isEmpty() && !m_seriesMode) {
        m_batch->removeRow(1);
        m_batch->recolour(1);
        plan.kind = AddPlan::Counted;
        plan.consumed = 1;
        return plan;
    }

    const int slot = rows.chosenSlot(1);
    const QString id = rows.cell(slotIdColumn(slot), 1);
    ListDocument &document = m_host.document();
    int existing = -1;
    if (m_seriesMode && !m_seriesId.isEmpty())
        existing = document.table().findById(m_seriesId);
    else if (!id.isEmpty())
        existing = document.table().findById(id);
    if (existing > 0) {
        plan.kind = AddPlan::Counted;
        plan.consumed = mergeInto(existing);
        return plan;
    }

    const QString item = rows.cell(FoundItem, 1);
    int r = 0;
    document.movies().reset([&](MovieTable &t) {
        r = t.appendMovie();
        t.setCell(ColFiles, r, item.isEmpty() ? QString() : FileItem::cellOf({item}));
        t.setCell(ColAdded, r, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        t.setCell(ColImdbId, r, id);
        t.setCell(ColRemoval, r, Zero);
        t.setCell(ColMarked, r, Zero);
    });
    m_host.selectRow(r);

    plan.kind = AddPlan::Scrape;
    plan.tableRow = r;
    plan.row = document.table().row(r);
    plan.id = id;
    plan.item = item;
    plan.input.adding = true;
    plan.input.candidateTitle = rows.cell(slotTitleColumn(slot), 1);
    plan.input.candidateDescription = rows.cell(slotInfoColumn(slot), 1);
    plan.input.firstFile = item;
    plan.input.addedWithFiles = !item.isEmpty();
    plan.input.titleByFilename = m_titleByFilename;
    plan.input.titleFromPath = &TitleMatching::titleByFileName;
    plan.input.readMyRating = m_readMyRating;
    return plan;
}

int RetrievalJob::finishAdd(const AddPlan &plan, ScrapeOutcome outcome)
{
    ListDocument &document = m_host.document();
    const bool added = outcome == ScrapeOutcome::Done || outcome == ScrapeOutcome::DoneAbortJob;
    if (added) {
        writeRow(plan.tableRow, plan.row);
        if (MovieFiles::isSeries(document.table(), plan.tableRow))
            MovieFiles::arrangeFiles(document, m_host.settings(), plan.tableRow);
        MovieFiles::updateHdCount(document, m_host.settings(), plan.tableRow);
        IgnoreList::forgetFile(document, plan.item);
        if (m_seriesMode && m_seriesId.isEmpty())
            m_seriesId = plan.id;
    } else {
        // No half-made movie stays behind.
        removeNewRow(plan.tableRow);
    }
    if (document.table().movieCount() > 0)
        m_host.enableMovieControls(false);

    int extra = 0;
    if (m_batch) {
        m_batch->removeRow(1);
        if (added)
            extra = takeRowsWithId(plan.tableRow, plan.id);
        m_batch->recolour(1);
    }
    if (added)
        emit movieAdded(plan.id, document.table().cell(ColTitle, plan.tableRow));
    return extra;
}

int RetrievalJob::mergeInto(int tableRow)
{
    ListDocument &document = m_host.document();
    const FoundRows &rows = m_batch->rows();
    const QString id = document.table().cell(ColImdbId, tableRow);
    int consumed = 0;
    int files = 0;
    for (;;) {
        const QString item = rows.cell(FoundItem, 1);
        if (!item.isEmpty()) {
            addFile(tableRow, item);
            ++files;
        }
        ++consumed;
        // The rows below with the same found movie belong to it too (in series mode every row).
        const bool more = m_done + consumed < m_request.total && m_batch->count() >= 2;
        if (!more || (!m_seriesMode && rows.cell(FoundMovie, 2) != rows.cell(FoundMovie, 1)))
            break;
        m_batch->removeRow(1);
        m_batch->recolour(1);
    }
    m_batch->removeRow(1);
    const int taken = takeRowsWithId(tableRow, id);
    files += taken;
    consumed += taken;
    if (m_seriesMode || MovieFiles::isSeries(document.table(), tableRow))
        MovieFiles::arrangeFiles(document, m_host.settings(), tableRow);
    m_batch->recolour(1);
    emit filesMerged(id, document.table().cell(ColTitle, tableRow), files);
    return consumed;
}

int RetrievalJob::takeRowsWithId(int tableRow, const QString &id)
{
    if (id.isEmpty())
        return 0;
    const FoundRows &rows = m_batch->rows();
    int taken = 0;
    for (int r = 1; r <= rows.count();) {
        if (rows.cell(slotIdColumn(rows.chosenSlot(r)), r) != id) {
            ++r;
            continue;
        }
        addFile(tableRow, rows.cell(FoundItem, r));
        m_batch->removeRow(r);
        ++taken;
    }
    if (taken > 0 && MovieFiles::isSeries(m_host.document().table(), tableRow))
        MovieFiles::arrangeFiles(m_host.document(), m_host.settings(), tableRow);
    return taken;
}

void RetrievalJob::addFile(int tableRow, const QString &item)
{
    if (item.isEmpty())
        return;
    MovieFiles::addFileItem(m_host.document(), m_host.settings(), tableRow, item);
    IgnoreList::forgetFile(m_host.document(), item);
}

void RetrievalJob::writeRow(int tableRow, const MovieRow &row)
{
    m_host.document().movies().editRow(tableRow, [&](MovieTable &t) {
        for (int c = 0; c < ColumnCount; ++c)
            if (t.cell(c, tableRow) != row[size_t(c)])
                t.setCell(c, tableRow, row[size_t(c)]);
    });
}

void RetrievalJob::removeNewRow(int tableRow)
{
    m_host.document().movies().reset([&](MovieTable &t) {
        if (t.movieCount() <= 1) {
            t.clear();
            return;
        }
        t.setCell(ColRemoval, tableRow, QStringLiteral("1"));
        t.removeCheckedRows();
    });
}

// ---------------------------------------------------------------------------------------------
// Updating, on the user-interface thread

RetrievalJob::UpdatePlan RetrievalJob::prepareUpdate()
{
    UpdatePlan plan;
    const MovieTable &t = m_host.document().table();
    int r = 0;
    if (m_request.scope == JobScope::MarkedRows) {
        // A row whose update failed keeps its mark, but the walk goes on past it: the rows after
        // it still get their turn.
        for (int i = m_updateFrom; i <= t.movieCount() && r == 0; ++i)
            if (t.isMarked(i))
                r = i;
    } else if (m_done + 1 <= t.movieCount()) {
        r = m_done + 1;
    }
    if (r == 0)
        return plan;
    m_host.selectRow(r);
    plan.found = true;
    plan.tableRow = r;
    plan.row = t.row(r);
    plan.input.adding = false;
    plan.input.readMyRating = m_readMyRating;
    return plan;
}

void RetrievalJob::finishUpdate(const UpdatePlan &plan, ScrapeOutcome outcome)
{
    m_updateFrom = plan.tableRow + 1;
    if (outcome != ScrapeOutcome::Done && outcome != ScrapeOutcome::DoneAbortJob)
        return;  // left as it was, its mark too
    writeRow(plan.tableRow, plan.row);
    if (MovieFiles::isSeries(m_host.document().table(), plan.tableRow))
        MovieFiles::arrangeFiles(m_host.document(), m_host.settings(), plan.tableRow);
}

// ---------------------------------------------------------------------------------------------
// The end of a job

void RetrievalJob::endOfJob()
{
    if (!m_running)
        return;
    m_running = false;
    m_suspended = false;
    m_host.setJobRunning(false);
    const JobRequest request = m_request;
    const bool adding = request.kind == JobKind::Add;
    const bool update = request.kind == JobKind::Update;
    ListDocument &document = m_host.document();
    const auto hasMovies = [&document] { return document.table().movieCount() > 0; };
    // Without windows (the command line) the batch belongs to the caller, as if always shown.
    const auto addWindowShown = [this] { return !m_windows || m_windows->addWindowShown(); };

    // 1. The progress window, or after an interruption the "Completion" window.
    if (m_windows) {
        if (m_windows->progressShown()) {
            m_windows->closeProgress();
        } else {
            m_windows->hideCompletion();
            m_windows->setAddWindowEnabled(true);
        }
    }
    // 2.
    m_host.setAddEnabled(true);
    if (hasMovies())
        m_host.setNetworkCommandsEnabled(true);
    // 3.
    if (m_windows && !request.closeAfterwards)
        m_windows->addWindowAfterJob(request);
    // 4. A rejected login that the user wants to retry: the same job again, asking for the
    // password.
    if (m_retryLogin.exchange(false)) {
        m_host.account().password.clear();
        QTimer::singleShot(1, this, [this, request] {
            if (m_windows)
                m_windows->activate(request);
            else
                start(request);
        });
        return;
    }
    // 5.
    if (request.kind == JobKind::TitleSearch && m_windows && m_windows->addWindowShown())
        m_windows->addWindowAfterSearch(request);
    // 6.
    if (adding || update) {
        if (hasMovies()) {
            // The selected movie is remembered first: nothing below may lose the selection.
            document.rememberMovie();
            const MovieTable &t = document.table();
            for (int r = 1; r <= t.movieCount(); ++r) {
                const bool seen = adding && t.cell(ColSeen, r).isEmpty();
                const bool removal = t.cell(ColRemoval, r) != Zero;
                if (!seen && !removal)
                    continue;
                document.movies().editRow(r, [&](MovieTable &table) {
                    if (seen)
                        table.setCell(ColSeen, r, Zero);
                    if (removal)
                        table.setCell(ColRemoval, r, Zero);
                });
            }
            document.setModified(true);
            m_host.sortList();
            document.restoreFilter();
            if (document.isNewList())
                m_host.selectRow(1);
            if (update)
                m_host.setTopRow(m_topRow);
            else
                m_host.scrollToCurrent();
            m_host.enableMovieControls(false);
            m_host.setNewListEnabled(true);
        } else {
            document.restoreFilter();
        }
    }
    // 7.
    if (request.closeAfterwards) {
        m_host.setMainWindowEnabled(true);
        m_host.focusGrid();
    } else if (adding && m_windows && m_batch && !m_batch->rows().searched
               && m_windows->addWindowShown()) {
        m_windows->focusAddSearchBox();
    }
    // 8.
    m_host.applyColumnHiding();
    // 9. An add window that is gone, or whose searched rows were all used up, starts afresh.
    if (!update && m_batch
        && (!addWindowShown() || (m_batch->rows().searched && m_batch->isEmpty())))
        m_batch->clear(AddBatch::Clearing::Full);
    // 10.
    m_abort = false;
    emit finished();
}

} // namespace retrieval
