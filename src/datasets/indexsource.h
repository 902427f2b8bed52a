#pragma once

#include "datasets/datasetindex.h"

#include "imdb/moviesource.h"

#include <memory>

class Prompter;

namespace datasets {

// Fills a movie row from an index record, as the site's scraper fills it from the pages: when
// adding, the title (titleFromFile when given, else the alternative title of the chosen region,
// else the primary title), the original title and the year; always the genres, the directors,
// the length (column 6 and both running-time columns), the rating times ten (empty without a
// rating), the cast ("Name (digits~Character)" joined by "|") and the series flag; the marked
// flag becomes "0". Country and storyline are not in the datasets: they are left as they are.
void fillRow(const DatasetIndex::Movie &movie, MovieRow &row, bool adding,
             const std::optional<QString> &titleFromFile = std::nullopt);

// The downloaded datasets' index as a job's movie source. It answers searches in the list form
// of the site (so "Next results" pages through up to 20 candidates) and fills rows with
// fillRow. When the index is missing or unreadable, the first request says so through the
// prompter and the job is aborted.
class IndexSource : public imdb::MovieSource
{
public:
    IndexSource(const QString &indexPath, const QString &region, Prompter &prompter);
    ~IndexSource() override;

    imdb::SearchResult search(const QString &text) override;
    imdb::ScrapeOutcome fill(MovieRow &row, const imdb::ScrapeInput &input) override;
    QList<imdb::AlternativeTitle> alternativeTitles(const QString &id, const QString &current,
                                                    bool *got = nullptr) override;
    bool canReadOwnRating() const override { return false; }

    // Candidates a search hands to the add window: four shown, the rest for "Next results".
    static constexpr int Candidates = 20;

private:
    bool ready();

    QString m_path;
    QString m_region;
    Prompter &m_prompter;
    std::unique_ptr<DatasetIndex> m_index;
    bool m_told = false;
};

} // namespace datasets
