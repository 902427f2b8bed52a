/*
 * Stands in for a main window. It owns a copy of the settings, the movie list and the
 * ListDocument, and it answers RetrievalHost calls by setting plain fields instead of widgets. The
 * constructor connects the document's cleared, opened and reselectRequested signals to the
 * reactions a window would have. Code that drives the document therefore leaves the current row,
 * top row and control flags as a window would. Rows count from 1, and an m_current of 0 means
 * there is no current row.
 */
#include "headlesshost.h"

#include "browse/filterengine.h"
#include "browse/sorting.h"

HeadlessHost::HeadlessHost(Prompter &prompter, const Settings &settings, const QString &dataFolder)
    : m_settings(settings), m_prompter(prompter)
{
    // The document takes references to m_movies and m_settings, so it is built here in the body,
    // after both members exist.
    m_document = std::make_unique<ListDocument>(m_movies, m_settings, m_prompter, dataFolder);
    m_document->setCurrentMovie(this);
    ListDocument *document = m_document.get();
    // The document is the context object, so these connections end when the document is destroyed
    // together with this host.
    QObject::connect(document, &ListDocument::cleared, document, [this] { disableMovieControls(); });
    QObject::connect(document, &ListDocument::opened, document, [this](const OpenedList &list) {
        if (!list.hasMovies)
            return;
        // Sorting comes before enabling the controls, so enableMovieControls checks the kept
        // current row against the sorted list.
        sortAfterLoad(list.sortColumn, list.sortDescending, list.sortRuns);
        enableMovieControls(false);
    });
    QObject::connect(document, &ListDocument::reselectRequested, document,
                     [this](const QString &id, int top) { filterOnAndReselect(id, top); });
    m_movies.setHeaders(m_settings.seenWithDate, m_settings.customNames());
    // As in a grid view, a model rebuilt as a whole has no current row.
    QObject::connect(&m_movies, &MovieList::wasReset, &m_movies, [this] { m_current = 0; });
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::selectRow(int row)
{
    // Rows out of range, 0 included, are ignored and the current row stays as it was.
    if (row >= 1 && row <= table().movieCount())
        m_current = row;
}

void HeadlessHost::sortList()
{
    const std::vector<int> order =
        Sorting::sortedOrder(table(), m_settings.sortColumn, m_settings.sort == SortDirection::Descending);
    // Reordering goes through reset, which emits wasReset, so the current row drops to 0
    // afterwards.
    m_movies.reset([&](MovieTable &t) { t.reorderMovies(order); });
}

void HeadlessHost::enableMovieControls(bool selectFirst)
{
    if (table().movieCount() == 0)
        return;
    movieControlsEnabled = true;
    // For example, with 5 movies and m_current still 7 from a larger list, the current row becomes
    // 1.
    if (selectFirst || m_current < 1 || m_current > table().movieCount())
        m_current = 1;
}

CommandState HeadlessHost::commands() const
{
    ListState state;
    state.movieCount = table().movieCount();
    // While the controls are disabled no row counts as shown, as in an empty grid.
    state.shownCount = movieControlsEnabled ? state.movieCount : 0;
    state.markedCount = table().markedCount();
    state.modified = m_document->isModified();
    state.jobRunning = jobRunning;
    state.ignoredNonexistentListed = !m_document->sideList(SideFiles::IgnoredNonexistent).isEmpty();
    state.monitoredFoldersListed = !m_document->sideList(SideFiles::MonitoredFolders).isEmpty();
    return CommandState::of(state);
}

void HeadlessHost::filterOnAndReselect(const QString &rememberedId, int rememberedTopRow)
{
    if (table().movieCount() == 0) {
        m_current = 0;
        movieControlsEnabled = false;
        return;
    }
    enableMovieControls(false);
    // Without a filter every row is shown.
    const int row = FilterEngine::reselectedRow(table(), rememberedId);
    // A result of 0 or less keeps the row that enableMovieControls chose.
    if (row > 0)
        m_current = row;
    m_top = rememberedTopRow;
}

void HeadlessHost::sortAfterLoad(int column, bool descending, bool run)
{
    m_settings.sortColumn = column;
    m_settings.sort = descending ? SortDirection::Descending : SortDirection::Ascending;
    if (run)
        sortList();
}
