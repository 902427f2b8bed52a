/*
 * Keeps the add window's found rows apart from the window, together with the selection, the row
 * last shown, the marks and series mode. Intake fills the rows through a fresh FileDiscovery in
 * repeated passes, and reportNothingAdded() decides whether another pass follows. The search
 * methods prepare rows for retrieval jobs, and the jobs hand their results back through
 * replaceRows(), removeRow() and recolour(). Most changes end with rowsChanged, while
 * selectionRequested is emitted only when the batch itself moves the selection. Rows removed by
 * deleting or by a partial clear are recorded as item keys, which windowHidden() can turn into
 * ignore-list entries.
 */
#include "addbatch.h"

#include "retrieval/retrievalhost.h"
#include "retrieval/titlesearch.h"
#include "intake/filediscovery.h"
#include "intake/ignorelist.h"
#include "intake/titlematching.h"
#include "intake/videoextensions.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/prompter.h"
#include "model/sidefiles.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

namespace {

// The caption of the intake's messages and questions.
const QString AddingFiles = QStringLiteral("Adding files");

} // namespace

AddBatch::AddBatch(RetrievalHost &host, QObject *parent) : QObject(parent), m_host(host) {}

ListDocument &AddBatch::document() { return m_host.document(); }

Prompter &AddBatch::prompter() { return m_host.prompter(); }

bool AddBatch::firstRowHasFileTitle() const
{
    // Rows are numbered from 1, so row(1) is the first row. A row made from a typed title alone
    // has an empty file title.
    return count() > 0 && !m_rows.row(1).fileTitle.isEmpty();
}

bool AddBatch::anyFoundMovie() const
{
    for (int r = 1; r <= count(); ++r)
        if (!m_rows.row(r).movie.isEmpty())
            return true;
    return false;
}

bool AddBatch::firstSlotFilled() const
{
    // candidates[0] is the first slot; its title is empty until a search has filled it.
    return count() > 0 && !m_rows.row(1).candidates[0].title.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// Intake

void AddBatch::runPasses(const std::function<void(FileDiscovery &, bool)> &walk)
{
    // The first pass checks ignored folders, and later passes follow the report. For example, a
    // pass that finds only ignored files gives WithoutFolderCheck. A second pass then runs without
    // the folder check, and if it again adds nothing, the loop ends at the !checkFolder test.
    bool checkFolder = true;
    for (;;) {
        // The skipped records cover one pass only, so the report explains only this pass's files.
        m_rows.skipped.clear();
        // Built anew for each pass from the list's table and ignored side list at that moment, so
        // files un-ignored in the skipped-files window count in the next pass.
        FileDiscovery discovery(m_rows, &document().table(), document().sideList(SideFiles::Ignored));
        walk(discovery, checkFolder);
        emit rowsChanged();
        // Something waits for a search, so no report follows.
        if (m_rows.pendingCount() > 0)
            return;
        switch (reportNothingAdded()) {
        case NextPass::WithFolderCheck:
            checkFolder = true;
            break;
        case NextPass::WithoutFolderCheck:
            // A pass without the folder check that again found only ignored files would repeat
            // for ever: the files themselves are ignored, so the intake ends here.
            if (!checkFolder)
                return;
            checkFolder = false;
            break;
        case NextPass::None:
            return;
        }
    }
}

AddBatch::IntakeResult AddBatch::intake(const QStringList &paths, const QString &filter,
                                        const QString &extensions, bool fromAnotherWindow)
{
    // An empty batch, or one whose row 1 came from a typed title only, is cleared first (a partial
    // clear). Rows from earlier file intakes are kept.
    if (!firstRowHasFileTitle())
        clear(Clearing::Partial);
    const QString list = VideoExtensions::fromUserText(extensions);
    runPasses([&](FileDiscovery &discovery, bool checkFolder) {
        for (const QString &path : paths) {
            // A folder is scanned with the filter turned into a pattern, while a single file is
            // checked against the raw filter text.
            if (QFileInfo(path).isDir())
                discovery.scanFolder(path, FileDiscovery::filterPattern(filter), list,
                                     {.checkIgnoredFolders = checkFolder});
            else
                discovery.addSingleFile(path, filter, list);
        }
    });
    const int pending = m_rows.pendingCount();
    if (pending <= 0)
        return IntakeResult::Nothing;
    // The question is asked only for a drop from another window with several waiting rows. The
    // answer index follows the button list: 1 is Series, 2 is Movies, and any other value is
    // handled like Cancel.
    if (fromAnotherWindow && pending > 1) {
        const int answer = prompter().showMessage(
            AddingFiles, QStringLiteral("Are these files movies or series?"), 0,
            {QStringLiteral("&Cancel"), QStringLiteral("&Series"), QStringLiteral("&Movies")},
            Prompter::Icon::Question);
        if (answer == 1) {
            setSeriesMode(true);
        } else if (answer == 2) {
            setSeriesMode(false);
        } else {
            clear(Clearing::Partial);
            return IntakeResult::Cancelled;
        }
    }
    return IntakeResult::Search;
}

AddBatch::FolderResult AddBatch::folderSearch(const QString &folder, const QString &filter,
                                              const QString &extensions)
{
    // An empty folder name is not an error. Nothing is walked, and the result depends on rows
    // already present.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        prompter().inform(QStringLiteral("Search folder"), QStringLiteral("Folder does not exist."),
                          Prompter::Icon::Error);
        return FolderResult::Missing;
    }
    if (!folder.isEmpty()) {
        if (!firstRowHasFileTitle())
            clear(Clearing::Partial);
        const QString list = VideoExtensions::fromUserText(extensions);
        runPasses([&](FileDiscovery &discovery, bool checkFolder) {
            discovery.scanFolder(folder, FileDiscovery::filterPattern(filter), list,
                                 {.checkIgnoredFolders = checkFolder});
        });
    }
    return firstRowHasFileTitle() ? FolderResult::Search : FolderResult::Nothing;
}

AddBatch::NextPass AddBatch::reportNothingAdded()
{
    // There are three cases. With nothing ignored, a message (or nothing) ends the intake. With
    // only ignored files, a pass without the folder check follows. With both kinds, the user is
    // asked, and a pass with the folder check follows only when the user un-ignored something.
    const int ignored = m_rows.ignoredCount;
    const int present = m_rows.presentCount;
    const auto showSkipped = [this] {
        // Without a skipped-files window, nothing counts as un-ignored.
        m_unIgnored = m_showSkipped ? m_showSkipped(m_rows.skipped) : 0;
        return m_unIgnored;
    };
    if (ignored == 0) {
        if (present == 0)
            return NextPass::None;
        // Distinct movie titles of the present files, in the order first seen. For example, files
        // in movies A, A and B give [A, B], so the user gets the question instead of a message.
        QStringList titles;
        for (const SkippedFile &s : std::as_const(m_rows.skipped))
            if (!s.ignored && !titles.contains(s.movieTitle))
                titles << s.movieTitle;
        // One present file, or several in the same movie, get a plain message. titles.value(0) is
        // empty when no title was collected.
        if (present == 1) {
            prompter().inform(AddingFiles,
                              QStringLiteral("The file is already present in the list in the movie: ")
                                  + titles.value(0),
                              Prompter::Icon::Information);
        } else if (titles.size() <= 1) {
            prompter().inform(AddingFiles,
                              QStringLiteral("The files are already present in the list in the movie: ")
                                  + titles.value(0),
                              Prompter::Icon::Information);
        } else if (prompter().askYesNo(AddingFiles,
                                       QStringLiteral("The files are already present in the list. "
                                                      "Do you want to find out more?"),
                                       Prompter::Icon::Question)) {
            // The un-ignored count is kept in m_unIgnored, but this branch still ends the intake.
            showSkipped();
        }
        return NextPass::None;
    }
    if (present == 0)
        return NextPass::WithoutFolderCheck;
    if (prompter().askYesNo(AddingFiles,
                            QStringLiteral("Some files are already present in the list, some are "
                                           "ignored. Do you want to find out more?"),
                            Prompter::Icon::Question))
        return showSkipped() > 0 ? NextPass::WithFolderCheck : NextPass::None;
    return NextPass::None;
}

// ---------------------------------------------------------------------------------------------
// Searching

void AddBatch::beginSearchAll()
{
    // From here on, currentRow() follows the selection instead of staying on row 1.
    m_rows.searched = true;
    std::vector<int> order(static_cast<size_t>(count()));
    std::iota(order.begin(), order.end(), 1);
    // Rows with equal file titles end up next to each other, so that they share one search.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const QString &x = m_rows.row(a).fileTitle;
        const QString &y = m_rows.row(b).fileTitle;
        const int c = QString::compare(x, y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    });
    // order starts as 1, 2, …, count and, after sorting, lists the row numbers in file-title
    // order.
    m_rows.reorder(order);
    m_selected = count() > 0 ? 1 : 0;
    // 0 makes the next showCurrentRow() treat the current row as changed.
    m_shownRow = 0;
    emit rowsChanged();
    emit selectionRequested(m_selected);
}

bool AddBatch::beginSingleSearch(const QString &text)
{
    // With no text, the row's file title is searched, and that is allowed only once the batch has
    // been searched.
    if (text.isEmpty() && !m_rows.searched)
        return false;
    if (isEmpty()) {
        // A title typed into an empty window: its results go to a row without any file.
        m_rows.append(QString(), QString());
        m_rows.row(1).pending = false;
        m_selected = 1;
        emit rowsChanged();
        emit selectionRequested(1);
    }
    FoundRow &row = m_rows.row(currentRow());
    // The slots are emptied and slot 0 is chosen before the job writes new results.
    row.candidates = {};
    row.chosenSlot = 0;
    emit rowsChanged();
    return true;
}

void AddBatch::rowSearched(int row, TitleMatching::AssignMode mode)
{
    // An answer written before the batch has been searched stays unassigned, but rowsChanged is
    // emitted either way.
    if (validRow(row) && m_rows.searched)
        TitleMatching::assignChosenMovie(m_rows, row, mode);
    emit rowsChanged();
}

bool AddBatch::nextResults()
{
    const int r = currentRow();
    if (!validRow(r))
        return false;
    const bool more = retrieval::showNextResults(m_rows, r);
    // When nothing further remains, the row's remaining results are dropped. Slot 0 is chosen
    // either way.
    if (!more)
        m_rows.row(r).rest.clear();
    TitleMatching::chooseSlot(m_rows, r, 0);
    TitleMatching::updateSelectionTextColour(m_rows, r);
    emit rowsChanged();
    return more;
}

// ---------------------------------------------------------------------------------------------
// Current row, slots, marks

int AddBatch::currentRow() const
{
    // With 5 rows in a searched batch, a selection of 7 gives 5, and a selection of 0 gives 1.
    if (isEmpty())
        return 0;
    if (!m_rows.searched || m_rows.seriesMode)
        return 1;
    return qBound(1, m_selected, count());
}

void AddBatch::setSelectedRow(int row)
{
    // Unlike select(), this emits no selectionRequested, because the grid has already moved.
    m_selected = row;
}

void AddBatch::select(int row)
{
    m_selected = row;
    emit selectionRequested(row);
}

bool AddBatch::showCurrentRow()
{
    const int r = currentRow();
    // Compared with the row last shown, so a repeated call for the same row only refreshes the
    // colour and does not choose its slot again.
    const bool changed = r != m_shownRow;
    m_shownRow = r;
    if (validRow(r)) {
        if (changed)
            TitleMatching::chooseSlot(m_rows, r, m_rows.row(r).chosenSlot);
        TitleMatching::updateSelectionTextColour(m_rows, r);
    }
    emit rowsChanged();
    return changed;
}

void AddBatch::chooseSlot(int slot)
{
    const int r = currentRow();
    if (!validRow(r))
        return;
    TitleMatching::chooseSlot(m_rows, r, slot);
    TitleMatching::updateSelectionTextColour(m_rows, r);
    emit rowsChanged();
}

void AddBatch::toggleMark(int row)
{
    if (validRow(row))
        setMark(row, !m_rows.row(row).marked);
}

void AddBatch::setMark(int row, bool marked)
{
    if (!validRow(row))
        return;
    TitleMatching::setMarked(m_rows, row, marked);
    // The colour is refreshed for the current row, which may not be the row just marked.
    TitleMatching::updateSelectionTextColour(m_rows, currentRow());
    emit rowsChanged();
}

void AddBatch::markAll(bool marked)
{
    for (int r = 1; r <= count(); ++r)
        TitleMatching::setMarked(m_rows, r, marked);
    TitleMatching::updateSelectionTextColour(m_rows, currentRow());
    emit rowsChanged();
}

void AddBatch::setSeriesMode(bool on)
{
    if (m_rows.seriesMode == on)
        return;
    m_rows.seriesMode = on;
    if (on) {
        // In series mode only row 1 counts, and the selection text gets the no-match colour.
        m_rows.selectionTextColour = TitleMatching::NoMatchTextColour;
    } else if (!isEmpty()) {
        select(1);
        // Leaving series mode selects row 1 and forces it to be shown as a changed row.
        m_shownRow = 0;
        showCurrentRow();
    }
    emit seriesModeChanged(on);
    emit rowsChanged();
}

// ---------------------------------------------------------------------------------------------
// Deleting and clearing

void AddBatch::recordRemoved(int row)
{
    const QString &item = m_rows.row(row).fileItem;
    // A row without a file item, such as one from a typed title, leaves no record. Other rows
    // record the key of the item's path.
    if (!item.isEmpty())
        m_rows.removedFiles.append(FileItem::itemKey(FileItem::parse(item).path));
}

void AddBatch::clampSelection()
{
    // For example, 4 rows and a selection of 6 give 4; an empty batch gives 0.
    m_selected = isEmpty() ? 0 : qBound(1, m_selected, count());
}

AddBatch::DeleteResult AddBatch::deleteRows()
{
    const int marked = m_rows.markedRowCount();
    if (marked > 0) {
        // When every row is marked, a partial clear removes them all and records each one.
        if (marked == count()) {
            clear(Clearing::Partial);
            return DeleteResult::ClearedAll;
        }
        // Removing from the bottom up keeps the numbers of the marked rows still to be visited
        // unchanged.
        for (int r = count(); r >= 1; --r) {
            if (!m_rows.row(r).marked)
                continue;
            recordRemoved(r);
            m_rows.remove(r);
        }
    } else {
        // With no marks and at most one row left, the batch is cleared instead.
        if (count() <= 1) {
            clear(Clearing::Partial);
            return DeleteResult::ClearedAll;
        }
        // The selection is clamped first, so a stale number still removes an existing row.
        const int r = qBound(1, m_selected, count());
        recordRemoved(r);
        m_rows.remove(r);
    }
    clampSelection();
    emit selectionRequested(m_selected);
    // The rows below moved up: the current row is shown again even when its number stayed.
    m_shownRow = 0;
    showCurrentRow();
    // The new current row is recoloured by similarity, since rows above it may have moved.
    TitleMatching::colourBySimilarity(m_rows, currentRow());
    emit rowsChanged();
    return DeleteResult::Removed;
}

void AddBatch::clear(Clearing kind)
{
    // A partial clear records every row's file before the rows go; a full clear leaves the record
    // as it is.
    if (kind == Clearing::Partial)
        for (int r = 1; r <= count(); ++r)
            recordRemoved(r);
    m_rows.clear();
    m_selected = 0;
    m_shownRow = 0;
    if (kind == Clearing::Full)
        setSeriesMode(false);
    emit cleared(kind == Clearing::Full);
    emit rowsChanged();
}

void AddBatch::windowShown()
{
    // Each showing starts an empty record, so windowHidden() only ignores files removed during
    // this showing.
    m_rows.removedFiles.clear();
    for (int r = 1; r <= count(); ++r)
        if (m_rows.row(r).marked)
            TitleMatching::setMarked(m_rows, r, false);
    // A running intake may have set series mode through its question, so the mode is kept.
    if (!m_intakeRunning)
        setSeriesMode(false);
    emit rowsChanged();
}

void AddBatch::windowHidden(bool ignoreRemoved)
{
    // Without ignoreRemoved, the record stays until the next windowShown() empties it.
    if (!ignoreRemoved)
        return;
    for (const QString &key : std::as_const(m_rows.removedFiles))
        IgnoreList::add(document(), key);
}

// ---------------------------------------------------------------------------------------------
// Retrieval jobs

void AddBatch::replaceRows(const FoundRows &rows)
{
    // The selection is clamped to the new row count; m_shownRow is left as it was.
    m_rows = rows;
    clampSelection();
    emit rowsChanged();
}

void AddBatch::removeRow(int row)
{
    if (!validRow(row))
        return;
    // Unlike deleteRows(), this writes no removed-files record.
    m_rows.remove(row);
    clampSelection();
    emit rowsChanged();
}

void AddBatch::recolour(int row)
{
    // rowsChanged is emitted even for an invalid row.
    if (validRow(row))
        TitleMatching::colourBySimilarity(m_rows, row);
    emit rowsChanged();
}
