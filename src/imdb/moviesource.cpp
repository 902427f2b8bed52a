/*
 * SiteSource serves MovieSource through the job's connection and photo client. search parses the
 * site's answer only when the page arrived, fill runs scrapeMovie without hooks, and alternative
 * titles come back with an empty region.
 */
#include "moviesource.h"

#include "alternativetitles.h"
#include "imdbtext.h"

namespace imdb {

SearchResult SiteSource::search(const QString &text)
{
    SearchResult result;
    const PageResult page = m_connection.fetchPage(QStringLiteral("/xml/find?tt=on&q=") + searchQuery(text));
    result.outcome = page.outcome;
    if (page.outcome == Download::Done)
        result.answer = parseSearchAnswer(page.text);
    return result;
}

ScrapeOutcome SiteSource::fill(MovieRow &row, const ScrapeInput &input)
{
    return scrapeMovie(m_connection, m_photos, row, input);
}

QList<AlternativeTitle> SiteSource::alternativeTitles(const QString &id, const QString &current, bool *got)
{
    QList<AlternativeTitle> titles;
    for (const QString &t : downloadAlternativeTitles(m_connection, id, current, got))
        titles << AlternativeTitle{t, QString()};
    return titles;
}

} // namespace imdb
