#pragma once

#include "imdb/moviesource.h"
#include "imdb/searchanswer.h"

#include "intake/foundrows.h"

#include <functional>

namespace retrieval {

// Writes one search answer into a found row: the four slots and the rest. The chosen slot is
// left alone.
void writeAnswer(FoundRows &rows, int row, const imdb::SearchAnswer &answer);

// "Next results" of a found row: up to four further candidates from the row's rest, video games
// included; slot 1 is chosen. Returns whether further results remain (the button stays
// enabled).
bool showNextResults(FoundRows &rows, int row);

// The title-search items of a retrieval job, written into the add window's found rows. The job
// owns the loop (progress, suspend, abort); this does one item per call.
class TitleSearch
{
public:
    // Steps the add window runs on its own thread; the job wires them. Any may be empty.
    struct Hooks
    {
        // A row took over the results of the row above it (and was coloured for them).
        std::function<void(int row)> tookOver;
        std::function<void(int row)> selectRow;  // the row about to be searched
        std::function<void(int row)> searched;   // a row got its answer: assign and colour
        std::function<void()> disableNextResults;  // after a title-page answer
    };

    enum class Outcome {
        Searched,    // the row got its answer
        Ignored,     // the page could not be fetched; the user chose Ignore
        Aborted,     // ... chose Abort: the job ends after this item
        EndJob,      // the exact match was a video game: the job ends at once
        NoMoreRows,  // an all-rows search found no further row waiting
    };

    TitleSearch(imdb::MovieSource &source, FoundRows &rows, Hooks hooks = {});

    // One item of the search over all waiting rows. current is the row searched last (0 before
    // the first): rows right below it with the same search text take over its results, then the
    // next waiting row is searched with its file title. current ends on that row.
    Outcome searchNextWaiting(int &current);

    // The search of one row with the text of the add window's search edit, or with the row's
    // file title when that text is empty. Its slots are cleared first.
    Outcome searchRow(int row, const QString &text);

private:
    Outcome search(int row, const QString &text);

    imdb::MovieSource &m_source;
    FoundRows &m_rows;
    Hooks m_hooks;
};

} // namespace retrieval
