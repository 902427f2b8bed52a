#pragma once

#include "imdbconnection.h"
#include "moviescraper.h"
#include "searchanswer.h"

#include "model/movietable.h"

#include <QList>
#include <QString>

namespace imdb {

// One alternative title: the text and, where the source knows it, the region's code ("CZ").
struct AlternativeTitle
{
    QString title;
    QString region;
    bool operator==(const AlternativeTitle &) const = default;
};

struct SearchResult
{
    Download outcome = Download::Done;  // Ignored / Aborted: the user gave up (no answer)
    SearchAnswer answer;
};

// Where a retrieval job gets its movie data: the title search, filling a movie row and the
// alternative titles. The movie site is one source (SiteSource); the downloaded datasets' index
// is another. The jobs and windows see only this interface. A source is made for one job on the
// job's worker thread and used and destroyed there.
class MovieSource
{
public:
    virtual ~MovieSource() = default;

    // Up to four candidates for the text, and a rest that "Next results" reads further
    // candidates from (parseMoreResults). An answer that is not a list (an exact match)
    // disables "Next results".
    virtual SearchResult search(const QString &text) = 0;
    // Fills the row whose id (column 19) names the movie, adding or updating as input says.
    virtual ScrapeOutcome fill(MovieRow &row, const ScrapeInput &input) = 0;
    // The titles under which the movie is known elsewhere, leaving out those equal (exact case)
    // to current. got tells whether the source answered (false: the user gave up).
    virtual QList<AlternativeTitle> alternativeTitles(const QString &id, const QString &current,
                                                      bool *got = nullptr) = 0;
    // Whether the user's own rating can come with a movie (the site after a login).
    virtual bool canReadOwnRating() const = 0;
};

// The movie site through a job's connection.
class SiteSource : public MovieSource
{
public:
    SiteSource(ImdbConnection &connection, PhotoClient &photos)
        : m_connection(connection), m_photos(photos)
    {
    }
    SearchResult search(const QString &text) override;
    ScrapeOutcome fill(MovieRow &row, const ScrapeInput &input) override;
    QList<AlternativeTitle> alternativeTitles(const QString &id, const QString &current,
                                              bool *got = nullptr) override;
    bool canReadOwnRating() const override { return true; }

private:
    ImdbConnection &m_connection;
    PhotoClient &m_photos;
};

} // namespace imdb
