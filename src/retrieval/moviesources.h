#pragma once

#include "imdb/moviesource.h"
#include "model/settings.h"

#include <memory>

class Prompter;

namespace retrieval {

// Which movie source a job uses, copied from the settings when it starts (the worker never reads
// the settings).
struct SourceChoice
{
    MovieDataSource kind = MovieDataSource::Site;
    QString indexPath;  // the datasets index
    QString region;     // the preferred title region

    static SourceChoice fromSettings(const Settings &settings);
};

// Makes the chosen source for one job, on the job's worker thread: the site through the job's
// connection and photo client, or the datasets index.
std::unique_ptr<imdb::MovieSource> makeMovieSource(const SourceChoice &choice,
                                                   imdb::ImdbConnection &connection,
                                                   imdb::PhotoClient &photos, Prompter &prompter);

} // namespace retrieval
