/*
 * Runs the title-search items of a retrieval job against a movie source and writes each answer
 * into the found rows. searchNextWaiting walks the rows in order. It first lets the rows below the
 * last searched row share its answer, then searches the next pending row. searchRow searches one
 * chosen row on demand. Both end in search, which maps the fetch outcome to an Outcome and reports
 * through whichever hooks are set. writeAnswer and showNextResults fill a row's four slots, from
 * an answer or from the row's leftover results.
 */
#include "titlesearch.h"

#include "imdb/imdbtext.h"

#include "intake/titlematching.h"

using namespace imdb;

namespace retrieval {

namespace {

// Copies each of the FoundSlotCount slots from the candidates array. Passing a value-initialised
// array, as searchRow does, overwrites every slot with a default candidate.
void writeSlots(FoundRow &row, const std::array<Candidate, 4> &candidates)
{
    for (int s = 0; s < FoundSlotCount; ++s) {
        const Candidate &c = candidates[size_t(s)];
        row.candidates[size_t(s)] = {c.title, c.description, c.id};
    }
}

} // namespace

void writeAnswer(FoundRows &rows, int row, const SearchAnswer &answer)
{
    writeSlots(rows.row(row), answer.candidates);
    rows.row(row).rest = answer.rest;
}

bool showNextResults(FoundRows &rows, int row)
{
    FoundRow &found = rows.row(row);
    // The next batch of candidates comes out of the row's rest, and the chosen slot goes back to
    // the first.
    writeSlots(found, parseMoreResults(found.rest));
    found.chosenSlot = 0;
    return hasMoreResults(found.rest);
}

TitleSearch::TitleSearch(MovieSource &source, FoundRows &rows, Hooks hooks)
    : m_source(source), m_rows(rows), m_hooks(std::move(hooks))
{
}

TitleSearch::Outcome TitleSearch::searchNextWaiting(int &current)
{
    // Equal search texts follow each other (the job sorts the rows first): the rows below a
    // searched row with its text share its answer instead of asking again.
    if (current >= 1) {
        const int last = TitleMatching::shareResults(m_rows, current);
        if (m_hooks.tookOver)
            for (int r = current + 1; r <= last; ++r)
                m_hooks.tookOver(r);
        // current jumps past the rows that shared the answer, so the scan below starts under them.
        // For example, if rows 3 and 4 take over row 2's answer, last is 4 and the scan starts at
        // row 5.
        current = last;
    }
    int row = current + 1;
    while (row <= m_rows.count() && !m_rows.row(row).pending)
        ++row;
    if (row > m_rows.count())
        return Outcome::NoMoreRows;
    current = row;
    // Cleared before the search, so the row is not picked again even when the fetch is ignored or
    // aborted.
    m_rows.row(row).pending = false;
    if (m_hooks.selectRow)
        m_hooks.selectRow(row);
    return search(row, m_rows.row(row).fileTitle);
}

TitleSearch::Outcome TitleSearch::searchRow(int row, const QString &text)
{
    FoundRow &found = m_rows.row(row);
    // The slots are cleared first, so an Ignored or Aborted fetch leaves the row empty rather than
    // showing its older candidates.
    writeSlots(found, {});
    found.pending = false;
    return search(row, text.isEmpty() ? found.fileTitle : text);
}

TitleSearch::Outcome TitleSearch::search(int row, const QString &text)
{
    const SearchResult result = m_source.search(text);
    // Ignored and Aborted return before anything is written, and no hook is called.
    if (result.outcome == Download::Ignored)
        return Outcome::Ignored;
    if (result.outcome == Download::Aborted)
        return Outcome::Aborted;
    const SearchAnswer &answer = result.answer;
    writeAnswer(m_rows, row, answer);
    // A video game still has its answer written to the row, but the job ends without the searched
    // hook being called.
    if (answer.kind == SearchAnswer::Kind::VideoGame)
        return Outcome::EndJob;
    // Every answer kind except a list disables the next-results button.
    if (answer.kind != SearchAnswer::Kind::List && m_hooks.disableNextResults)
        m_hooks.disableNextResults();
    if (m_hooks.searched)
        m_hooks.searched(row);
    return Outcome::Searched;
}

} // namespace retrieval
