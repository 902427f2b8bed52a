/*
 * Moves the batch's found movies into the list one item at a time, and refreshes list movies from
 * a MovieSource one row at a time. Each step has three phases. A prepare step edits the document
 * and builds a plan, source.fill fills the plan's copy of the row without touching the document,
 * and a finish step writes the result back. Prepare and finish run through the OnDocumentThread
 * callback, or directly when none is given, while fill runs on the caller's thread. Adding always
 * works on batch row 1.
 */
#include "movieretrieval.h"

#include "retrieval/addbatch.h"
#include "retrieval/retrievalhost.h"
#include "intake/ignorelist.h"
#include "intake/moviefiles.h"
#include "intake/titlematching.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"

#include <QDate>

using namespace imdb;

namespace retrieval {

namespace {

const QString Zero = QStringLiteral("0");

bool scraped(ScrapeOutcome outcome)
{
    // Both successful outcomes keep the scraped data; DoneAbortJob also ends the job.
    return outcome == ScrapeOutcome::Done || outcome == ScrapeOutcome::DoneAbortJob;
}

bool abortsJob(ScrapeOutcome outcome)
{
    return outcome == ScrapeOutcome::Aborted || outcome == ScrapeOutcome::DoneAbortJob;
}

// Used when no OnDocumentThread is given: the step runs on the calling thread.
void runHere(const std::function<void()> &step) { step(); }

} // namespace

struct MovieRetrieval::AddPlan
{
    bool scrape = false;  // a new movie row waits for its pages
    // tableRow is the 1-based list row; row is a copy of it that fill writes into.
    int tableRow = 0;
    MovieRow row;
    ScrapeInput input;
    QString id;
    QString item;
};

struct MovieRetrieval::UpdatePlan
{
    bool found = false;
    int tableRow = 0;
    MovieRow row;
    ScrapeInput input;
};

MovieRetrieval::MovieRetrieval(RetrievalHost &host, AddBatch *batch, const Options &options)
    : m_host(host), m_batch(batch), m_options(options)
{
}

// ---------------------------------------------------------------------------------------------
// Adding

MovieRetrieval::AddOutcome MovieRetrieval::addNext(MovieSource &source, int itemsLeft, const OnDocumentThread &onDocumentThread)
{
    // An empty callback falls back to runHere; the const reference keeps the temporary alive for
    // the whole call.
    const OnDocumentThread &run = onDocumentThread ? onDocumentThread : OnDocumentThread(runHere);
    AddOutcome outcome;
    AddPlan plan;
    run([&] { plan = prepareAdd(itemsLeft, &outcome); });
    // No scrape happens for an empty batch, a skipped row or a merge; outcome already holds their
    // result, or its defaults when the batch was empty.
    if (!plan.scrape)
        return outcome;
    const ScrapeOutcome result = source.fill(plan.row, plan.input);
    run([&] { finishAdd(plan, result, &outcome); });
    outcome.abortJob = abortsJob(result);
    return outcome;
}

MovieRetrieval::AddPlan MovieRetrieval::prepareAdd(int itemsLeft, AddOutcome *outcome)
{
    AddPlan plan;
    if (!m_batch || m_batch->isEmpty())
        return plan;
    const FoundRows &rows = m_batch->rows();

    // A row for which nothing was found adds nothing, but it is an item.
    if (rows.row(1).candidates[0].title.isEmpty() && !m_options.seriesMode) {
        m_batch->removeRow(1);
        m_batch->recolour(1);
        outcome->result = AddResult::Skipped;
        outcome->consumed = 1;
        return plan;
    }

    const FoundCandidate chosen = rows.row(1).chosen();
    const QString id = chosen.id;
    ListDocument &document = m_host.document();
    int existing = -1;
    // In series mode, once the first movie has been added, every later row merges into that movie
    // whatever its own found id is.
    if (m_options.seriesMode && !m_seriesId.isEmpty())
        existing = document.table().findById(m_seriesId);
    else if (!id.isEmpty())
        existing = document.table().findById(id);
    if (existing > 0) {
        mergeInto(existing, itemsLeft, outcome);
        return plan;
    }

    const QString item = rows.row(1).fileItem;
    int r = 0;
    // The row is appended through reset, so views rebuild and the host loses its current row;
    // selectRow then makes the new row current.
    document.movies().reset([&](MovieTable &t) {
        r = t.appendMovie();
        t.setCell(ColFiles, r, item.isEmpty() ? QString() : FileItem::cellOf({item}));
        t.setCell(ColAdded, r, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
        t.setCell(ColImdbId, r, id);
        t.setCell(ColRemoval, r, Zero);
        t.setCell(ColMarked, r, Zero);
    });
    m_host.selectRow(r);

    plan.scrape = true;
    plan.tableRow = r;
    // A copy of the new row: fill writes into it, and only finishAdd puts it into the table.
    plan.row = document.table().row(r);
    plan.id = id;
    plan.item = item;
    plan.input.adding = true;
    plan.input.candidateTitle = chosen.title;
    plan.input.candidateDescription = chosen.info;
    plan.input.firstFile = item;
    plan.input.addedWithFiles = !item.isEmpty();
    plan.input.titleByFilename = m_options.titleByFilename;
    plan.input.titleFromPath = &TitleMatching::titleByFileName;
    plan.input.readMyRating = m_options.readMyRating;
    return plan;
}

void MovieRetrieval::finishAdd(const AddPlan &plan, ScrapeOutcome result, AddOutcome *outcome)
{
    ListDocument &document = m_host.document();
    const bool added = scraped(result);
    if (added) {
        writeRow(plan.tableRow, plan.row);
        if (MovieFiles::isSeries(document.table(), plan.tableRow))
            MovieFiles::arrangeFiles(document, m_host.settings(), plan.tableRow);
        MovieFiles::updateHdCount(document, m_host.settings(), plan.tableRow);
        IgnoreList::forgetFile(document, plan.item);
        // The first movie added in series mode sets m_seriesId, which prepareAdd then uses to
        // merge every later row.
        if (m_options.seriesMode && m_seriesId.isEmpty())
            m_seriesId = plan.id;
    } else {
        // No half-made movie stays behind.
        removeNewRow(plan.tableRow);
    }
    // The check is needed because removeNewRow may have cleared the table.
    if (document.table().movieCount() > 0)
        m_host.enableMovieControls(false);

    int extra = 0;
    if (m_batch) {
        // Row 1 goes whether or not the movie was added, so a failed item is not tried again.
        // Other rows with the same chosen id then join the new movie as files. For example, one
        // added row plus two more rows with its id gives consumed 3.
        m_batch->removeRow(1);
        if (added)
            extra = takeRowsWithId(plan.tableRow, plan.id);
        m_batch->recolour(1);
    }
    outcome->result = added ? AddResult::Added : AddResult::NotAdded;
    outcome->consumed = 1 + extra;
    if (added) {
        outcome->id = plan.id;
        outcome->title = document.table().cell(ColTitle, plan.tableRow);
    }
}

void MovieRetrieval::mergeInto(int tableRow, int itemsLeft, AddOutcome *outcome)
{
    ListDocument &document = m_host.document();
    const FoundRows &rows = m_batch->rows();
    const QString id = document.table().cell(ColImdbId, tableRow);
    int consumed = 0;
    int files = 0;
    // Each pass adds row 1's file, then goes on only while items are left, a second row exists
    // and, outside series mode, that row names the same movie. For example, itemsLeft 3 and rows
    // A, A, A, B give passes with consumed 1, 2 and 3, and the loop stops on 3 < 3 failing,
    // leaving B.
    for (;;) {
        const QString item = rows.row(1).fileItem;
        if (!item.isEmpty()) {
            addFile(tableRow, item);
            ++files;
        }
        ++consumed;
        // The rows below with the same found movie belong to it too (in series mode every row).
        const bool more = consumed < itemsLeft && m_batch->count() >= 2;
        if (!more || (!m_options.seriesMode && rows.row(2).movie != rows.row(1).movie))
            break;
        m_batch->removeRow(1);
        m_batch->recolour(1);
    }
    // The last row looked at is removed only after the loop, so rows.row(1) stays valid for the
    // comparison inside it.
    m_batch->removeRow(1);
    // Rows further down with the same id join as well, even when not adjacent and beyond
    // itemsLeft.
    const int taken = takeRowsWithId(tableRow, id);
    files += taken;
    consumed += taken;
    if (m_options.seriesMode || MovieFiles::isSeries(document.table(), tableRow))
        MovieFiles::arrangeFiles(document, m_host.settings(), tableRow);
    m_batch->recolour(1);
    outcome->result = AddResult::Merged;
    outcome->consumed = consumed;
    outcome->id = id;
    outcome->title = document.table().cell(ColTitle, tableRow);
    outcome->files = files;
}

int MovieRetrieval::takeRowsWithId(int tableRow, const QString &id)
{
    if (id.isEmpty())
        return 0;
    const FoundRows &rows = m_batch->rows();
    int taken = 0;
    // r moves on only when nothing was removed, because a removal shifts the next row into
    // position r.
    for (int r = 1; r <= rows.count();) {
        if (rows.row(r).chosen().id != id) {
            ++r;
            continue;
        }
        addFile(tableRow, rows.row(r).fileItem);
        m_batch->removeRow(r);
        ++taken;
    }
    if (taken > 0 && MovieFiles::isSeries(m_host.document().table(), tableRow))
        MovieFiles::arrangeFiles(m_host.document(), m_host.settings(), tableRow);
    return taken;
}

void MovieRetrieval::addFile(int tableRow, const QString &item)
{
    if (item.isEmpty())
        return;
    MovieFiles::addFileItem(m_host.document(), m_host.settings(), tableRow, item);
    IgnoreList::forgetFile(m_host.document(), item);
}

void MovieRetrieval::writeRow(int tableRow, const MovieRow &row)
{
    m_host.document().movies().editRow(tableRow, [&](MovieTable &t) {
        // Only cells that differ are written; equal cells are left untouched.
        for (int c = 0; c < ColumnCount; ++c)
            if (t.cell(c, tableRow) != row[size_t(c)])
                t.setCell(c, tableRow, row[size_t(c)]);
    });
}

void MovieRetrieval::removeNewRow(int tableRow)
{
    m_host.document().movies().reset([&](MovieTable &t) {
        // When the new movie is the only one, the table is simply cleared. Otherwise the row's
        // removal flag is set, so removeCheckedRows takes it out.
        if (t.movieCount() <= 1) {
            t.clear();
            return;
        }
        t.setCell(ColRemoval, tableRow, QStringLiteral("1"));
        t.removeCheckedRows();
    });
}

// ---------------------------------------------------------------------------------------------
// Updating

MovieRetrieval::UpdateOutcome MovieRetrieval::updateNext(MovieSource &source, bool marked, int done,
                                                         const OnDocumentThread &onDocumentThread)
{
    const OnDocumentThread &run = onDocumentThread ? onDocumentThread : OnDocumentThread(runHere);
    UpdateOutcome outcome;
    UpdatePlan plan;
    run([&] { plan = prepareUpdate(marked, done); });
    if (!plan.found)
        return outcome;
    const ScrapeOutcome result = source.fill(plan.row, plan.input);
    bool updated = false;
    run([&] { updated = finishUpdate(plan, result); });
    outcome.result = updated ? UpdateResult::Updated : UpdateResult::NotUpdated;
    outcome.abortJob = abortsJob(result);
    return outcome;
}

MovieRetrieval::UpdatePlan MovieRetrieval::prepareUpdate(bool marked, int done)
{
    UpdatePlan plan;
    const MovieTable &t = m_host.document().table();
    int r = 0;
    if (marked) {
        // A row whose update failed keeps its mark, but the walk goes on past it: the rows after
        // it still get their turn.
        for (int i = m_updateFrom; i <= t.movieCount() && r == 0; ++i)
            if (t.isMarked(i))
                r = i;
    } else if (done + 1 <= t.movieCount()) {
        // done counts the rows already finished. done 0 gives row 1, and done equal to movieCount
        // finds no row, so the outcome keeps its defaults.
        r = done + 1;
    }
    if (r == 0)
        return plan;
    // Selecting the row shows, in the host, which movie is being updated.
    m_host.selectRow(r);
    plan.found = true;
    plan.tableRow = r;
    plan.row = t.row(r);
    plan.input.adding = false;
    plan.input.readMyRating = m_options.readMyRating;
    return plan;
}

bool MovieRetrieval::finishUpdate(const UpdatePlan &plan, ScrapeOutcome result)
{
    // The start row advances even when the scrape fails, so the walk over marked rows resumes
    // after this row and does not pick it again.
    m_updateFrom = plan.tableRow + 1;
    if (!scraped(result))
        return false;  // left as it was, its mark too
    writeRow(plan.tableRow, plan.row);
    if (MovieFiles::isSeries(m_host.document().table(), plan.tableRow))
        MovieFiles::arrangeFiles(m_host.document(), m_host.settings(), plan.tableRow);
    return true;
}

} // namespace retrieval
