#include "titlesearch.h"

#include "imdb/imdbtext.h"

#include "intake/titlematching.h"

using namespace imdb;

namespace retrieval {

namespace {

const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");

void writeSlots(FoundRows &rows, int row, const std::array<Candidate, 4> &candidates)
{
    for (int s = 0; s < FoundSlotCount; ++s) {
        rows.setCell(slotTitleColumn(s), row, candidates[size_t(s)].title);
        rows.setCell(slotInfoColumn(s), row, candidates[size_t(s)].description);
        rows.setCell(slotIdColumn(s), row, candidates[size_t(s)].id);
    }
}

} // namespace

void writeAnswer(FoundRows &rows, int row, const SearchAnswer &answer)
{
    writeSlots(rows, row, answer.candidates);
    rows.setCell(FoundRest, row, answer.rest);
}

bool showNextResults(FoundRows &rows, int row)
{
    QString rest = rows.cell(FoundRest, row);
    writeSlots(rows, row, parseMoreResults(rest));
    rows.setCell(FoundRest, row, rest);
    rows.setCell(FoundChosenSlot, row, Zero);
    return hasMoreResults(rest);
}

TitleSearch::TitleSearch(ImdbConnection &connection, FoundRows &rows, Hooks hooks)
    : m_connection(connection), m_rows(rows), m_hooks(std::move(hooks))
{
}

void TitleSearch::clearWaiting(int row)
{
    if (m_rows.cell(FoundPending, row) == One)
        --m_rows.pendingCount;
    m_rows.setCell(FoundPending, row, Zero);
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
        current = last;
    }
    int row = current + 1;
    while (row <= m_rows.count() && m_rows.cell(FoundPending, row) != One)
        ++row;
    if (row > m_rows.count())
        return Outcome::NoMoreRows;
    current = row;
    clearWaiting(row);
    if (m_hooks.selectRow)
        m_hooks.selectRow(row);
    return search(row, m_rows.cell(FoundFile, row));
}

TitleSearch::Outcome TitleSearch::searchRow(int row, const QString &text)
{
    writeSlots(m_rows, row, {});
    clearWaiting(row);
    return search(row, text.isEmpty() ? m_rows.cell(FoundFile, row) : text);
}

TitleSearch::Outcome TitleSearch::search(int row, const QString &text)
{
    const PageResult page =
        m_connection.fetchPage(QStringLiteral("/xml/find?tt=on&q=") + searchQuery(text));
    if (page.outcome == Download::Ignored)
        return Outcome::Ignored;
    if (page.outcome == Download::Aborted)
        return Outcome::Aborted;
    const SearchAnswer answer = parseSearchAnswer(page.text);
    writeAnswer(m_rows, row, answer);
    if (answer.kind == SearchAnswer::Kind::VideoGame)
        return Outcome::EndJob;
    if (answer.kind != SearchAnswer::Kind::List && m_hooks.disableNextResults)
        m_hooks.disableNextResults();
    if (m_hooks.searched)
        m_hooks.searched(row);
    return Outcome::Searched;
}

} // namespace retrieval
