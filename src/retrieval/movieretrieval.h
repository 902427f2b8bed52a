#pragma once

#include "imdb/moviesource.h"
#include "model/movietable.h"

#include <QPointer>
#include <QString>

#include <functional>

class AddBatch;
class RetrievalHost;

namespace retrieval {

// The steps of adding and updating movies, one item at a time, on the open document. A step has
// three parts: prepare (reads and changes the list and the add window's rows), download (only the
// connection: no shared state), finish (writes the downloaded row into the list). Prepare and
// finish must run on the document's thread; the download may run anywhere. The job runner calls
// them across its worker thread; tests call addNext and updateNext without any thread.
//
// State that lasts from item to item (the series row of a series-mode add, where the walk over
// marked rows stands) lives here: one object per job.
class MovieRetrieval
{
public:
    struct Options
    {
        bool seriesMode = false;       // adding: every row goes into one movie, the series
        bool titleByFilename = false;  // adding: the title comes from the file name
        bool readMyRating = false;     // logged in: the user's own rating is read too
    };

    // What one add item did.
    enum class AddResult {
        NoRow,     // the add window has no row left: the job ends
        Skipped,   // a row without a found movie: removed, nothing added
        Merged,    // the files went into a movie already in the list, nothing downloaded
        Added,     // a new movie with its pages
        NotAdded,  // its pages could not be read: the new row was taken out again
    };
    struct AddOutcome
    {
        AddResult result = AddResult::NoRow;
        int consumed = 0;     // items (add window rows) used up
        bool abortJob = false;
        QString id;           // Merged, Added: the movie
        QString title;
        int files = 0;        // Merged: the files that went into it
    };
    // What one update item did.
    enum class UpdateResult { NoRow, Updated, NotUpdated };
    struct UpdateOutcome
    {
        UpdateResult result = UpdateResult::NoRow;
        bool abortJob = false;
    };

    // batch: the add window's rows (adding only; may be null for updating).
    MovieRetrieval(RetrievalHost &host, AddBatch *batch, const Options &options);

    // Whether the user's rating is read, known only after the login on the worker.
    void setReadMyRating(bool read) { m_options.readMyRating = read; }

    // Runs a part of a step on the document's thread (the job runner's blocking hand-over; by
    // default at once, on the calling thread).
    using OnDocumentThread = std::function<void(const std::function<void()> &)>;

    // Adds the add window's row 1 as a movie. itemsLeft: the items the job still means to process
    // (rows below with the same found movie are merged only within them).
    AddOutcome addNext(imdb::MovieSource &source, int itemsLeft,
                       const OnDocumentThread &onDocumentThread = {});
    // Updates the next row: with marked true the next marked row at or after the walk's position,
    // otherwise row done + 1.
    UpdateOutcome updateNext(imdb::MovieSource &source, bool marked, int done, const OnDocumentThread &onDocumentThread = {});

private:
    struct AddPlan;
    struct UpdatePlan;

    AddPlan prepareAdd(int itemsLeft, AddOutcome *outcome);
    void finishAdd(const AddPlan &plan, imdb::ScrapeOutcome scraped, AddOutcome *outcome);
    // Files of row 1 (and the rows below with the same found movie) go into tableRow.
    void mergeInto(int tableRow, int itemsLeft, AddOutcome *outcome);
    int takeRowsWithId(int tableRow, const QString &id);
    void addFile(int tableRow, const QString &item);
    UpdatePlan prepareUpdate(bool marked, int done);
    bool finishUpdate(const UpdatePlan &plan, imdb::ScrapeOutcome scraped);
    void writeRow(int tableRow, const MovieRow &row);
    void removeNewRow(int tableRow);

    RetrievalHost &m_host;
    QPointer<AddBatch> m_batch;
    Options m_options;
    QString m_seriesId;   // series mode: the id of the series row made for the first item
    int m_updateFrom = 1; // marked rows: the first row still to look at
};

} // namespace retrieval
