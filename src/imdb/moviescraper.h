#pragma once

#include "imdbconnection.h"
#include "titlepages.h"

#include "model/movietable.h"

#include <QString>

#include <functional>

namespace imdb {

// What a retrieval job knows about the movie it scrapes.
struct ScrapeInput
{
    bool adding = false;  // false: updating
    // Adding only: the chosen candidate, and the movie's first file item "<path> (<size>)".
    QString candidateTitle;
    QString candidateDescription;
    QString firstFile;
    bool addedWithFiles = false;
    // The setting title_by_filename, and the rule that makes a list title from a file's path
    // (both from the add window). Used when adding a movie that came with files.
    bool titleByFilename = false;
    std::function<QString(const QString &path)> titleFromPath;
    // download_my_rating on, the login succeeded and a password is known.
    bool readMyRating = false;
};

// Steps of other parts that follow a scrape; each may be empty.
struct ScrapeHooks
{
    std::function<void(MovieRow &row)> arrangeFiles;  // a series' files, after the pages
    std::function<void(MovieRow &row)> hdCheck;       // after adding
};

enum class ScrapeOutcome {
    Done,
    DoneAbortJob,  // done, but the user chose Abort on the credits page: end the job after it
    Ignored,    // the title page could not be fetched; the user chose Ignore: skip the movie
    Aborted,    // ... chose Abort: skip the movie and end the job
    InvalidId,  // the row's id is not all digits: nothing was fetched
};

// Folder of the pictures: "pictures" in the data folder, actor photos in "pictures/actors".
QString picturesFolder();

// Scrapes one movie into row, whose id (column 19) names it: the title page (an empty answer
// counts as a failure), the poster, the full-credits page (on Ignore or Abort there only the
// directors and the cast are skipped) and the cast photos through photos. Pictures are written
// once and never replaced; folder and write failures are asked about (Yes / No) through the
// connection's Prompter. Ends with the series' files arranged, the HD check when adding, and the
// marked flag "0".
ScrapeOutcome scrapeMovie(ImdbConnection &connection, PhotoClient &photos, MovieRow &row,
                          const ScrapeInput &input, const ScrapeHooks &hooks = {});

} // namespace imdb
