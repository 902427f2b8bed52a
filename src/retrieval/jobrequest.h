#pragma once

#include <QString>

namespace retrieval {

enum class JobKind { TitleSearch, Add, Update, SendRatings, AlternativeTitles };
enum class JobScope {
    AllRows,     // search: every waiting row; update: every movie row
    OneRow,      // search: the add window's current row
    MarkedRows,  // update and sending: the marked rows
    CurrentRow,  // sending: the movie in row only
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
    // Sending one movie and the alternative titles: the movie's row.
    int row = 0;
    // Alternative titles: the column the chosen title goes to (title or original title).
    int column = 0;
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

} // namespace retrieval
