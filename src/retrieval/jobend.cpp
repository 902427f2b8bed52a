#include "jobend.h"

#include "imdb/imdbaccount.h"
#include "retrieval/addbatch.h"
#include "retrieval/retrievalhost.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/prompter.h"
#include "retrieval/ratingsender.h"

namespace retrieval {

namespace {

const QString Zero = QStringLiteral("0");

} // namespace

JobEnd::JobEnd(RetrievalHost &host, JobWindows *windows, AddBatch *batch)
    : m_host(host), m_windows(windows), m_batch(batch)
{
}

bool JobEnd::addWindowShown() const
{
    // Without windows the batch belongs to the caller, as if the add window were always shown.
    return !m_windows || m_windows->addWindowShown();
}

JobEnd::Next JobEnd::run(const Job &job)
{
    const JobRequest &request = job.request;
    if (request.kind == JobKind::SendRatings || request.kind == JobKind::AlternativeTitles)
        return endSiteJob(job);
    const bool adding = request.kind == JobKind::Add;
    const bool update = request.kind == JobKind::Update;
    m_host.setJobRunning(false);

    // The progress window, or after an interruption the "Completion" window.
    if (m_windows) {
        if (m_windows->progressShown()) {
            m_windows->closeProgress();
        } else {
            m_windows->hideCompletion();
            m_windows->setAddWindowEnabled(true);
        }
    }
    if (m_windows && !request.closeAfterwards)
        m_windows->addWindowAfterJob(request);
    // A rejected login that the user wants to retry: the same job again, asking for the password.
    if (job.retryLogin) {
        m_host.account().password.clear();
        return Next::RetryLogin;
    }
    if (request.kind == JobKind::TitleSearch && m_windows && m_windows->addWindowShown())
        m_windows->addWindowAfterSearch(request);
    if (adding || update)
        settleList(job);
    if (request.closeAfterwards) {
        m_host.setMainWindowEnabled(true);
        m_host.focusGrid();
    } else if (adding && m_windows && m_batch && !m_batch->rows().searched
               && m_windows->addWindowShown()) {
        m_windows->focusAddSearchBox();
    }
    m_host.applyColumnHiding();
    // An add window that is gone, or whose searched rows were all used up, starts afresh.
    if (!update && m_batch
        && (!addWindowShown() || (m_batch->rows().searched && m_batch->isEmpty())))
        m_batch->clear(AddBatch::Clearing::Full);
    return Next::Finished;
}

JobEnd::Next JobEnd::endSiteJob(const Job &job)
{
    m_host.setJobRunning(false);
    if (m_windows) {
        if (m_windows->progressShown())
            m_windows->closeProgress();
        else
            m_windows->hideCompletion();
    }
    if (job.request.kind == JobKind::AlternativeTitles)
        return Next::Finished;
    if (job.retryLogin) {
        m_host.account().password.clear();
        return Next::RetryLogin;
    }
    // Sending: no movie stays marked or checked for removal.
    ListDocument &document = m_host.document();
    const MovieTable &t = document.table();
    for (int r = 1; r <= t.movieCount(); ++r) {
        if (!t.isMarked(r) && t.cell(ColRemoval, r) == Zero)
            continue;
        document.movies().editRow(r, [&](MovieTable &table) {
            table.setMarked(r, false);
            table.setCell(ColRemoval, r, Zero);
        });
    }
    m_host.setMainWindowEnabled(true);
    const int current = m_host.currentRow();
    if (current >= 1)
        m_host.selectRow(current);  // the detail panel shows the row as it is now
    m_host.focusGrid();
    // Not a word about a movie that was not sent would report a failure as success.
    if (job.loginFailed) {
        m_host.prompter().inform(QStringLiteral("Sending data"),
                                 QStringLiteral("No rating was sent: the login to IMDb did not succeed."),
                                 Prompter::Icon::Warning);
    } else if (!job.notSent.isEmpty()) {
        m_host.prompter().inform(QStringLiteral("Sending data"), RatingSender::summary(job.notSent),
                                 Prompter::Icon::Warning);
    }
    return Next::Finished;
}

void JobEnd::settleList(const Job &job)
{
    ListDocument &document = m_host.document();
    const bool adding = job.request.kind == JobKind::Add;
    if (document.table().movieCount() == 0) {
        document.reselectRemembered();
        return;
    }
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
    document.reselectRemembered();
    if (document.isNewList())
        m_host.selectRow(1);
    if (adding)
        m_host.scrollToCurrent();
    else
        m_host.setTopRow(job.topRowAtStart);
    m_host.enableMovieControls(false);
}

} // namespace retrieval
