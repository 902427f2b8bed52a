/*
 * Builds the movie source a job uses: fromSettings copies the source kind and region from the
 * settings, and makeMovieSource turns that choice into the datasets index or the site source.
 */
#include "moviesources.h"

#include "datasets/datasetindex.h"
#include "datasets/indexsource.h"

namespace retrieval {

SourceChoice SourceChoice::fromSettings(const Settings &settings)
{
    SourceChoice choice;
    choice.kind = settings.datasets.source;
    // The index path is always the default path, never a setting.
    choice.indexPath = datasets::DatasetIndex::defaultPath();
    choice.region = settings.datasets.region;
    return choice;
}

std::unique_ptr<imdb::MovieSource> makeMovieSource(const SourceChoice &choice,
                                                   imdb::ImdbConnection &connection,
                                                   imdb::PhotoClient &photos, Prompter &prompter)
{
    // Only the datasets kind gets the index; any other kind falls through to the site.
    if (choice.kind == MovieDataSource::Datasets)
        return std::make_unique<datasets::IndexSource>(choice.indexPath, choice.region, prompter);
    return std::make_unique<imdb::SiteSource>(connection, photos);
}

} // namespace retrieval
