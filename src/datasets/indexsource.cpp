/*
 * Serves the datasets index through the movie-source interface. search() turns index matches into
 * the site's list answer. fill() loads one record into a row with fillRow(). alternativeTitles()
 * lists a record's akas. Each of them first calls ready(), which opens the index on demand. If
 * opening fails, ready() informs the user once and drops the index so the next request tries
 * again.
 */
#include "indexsource.h"

#include "datasets/datasettext.h"

#include "imdb/imdbtext.h"
#include "model/fileitem.h"
#include "model/prompter.h"

namespace datasets {

// When adding is false, the title, original title and year cells keep their contents. The other
// columns are overwritten even with empty text, so a missing length or rating clears the old
// value.
void fillRow(const DatasetIndex::Movie &movie, MovieRow &row, bool adding,
             const std::optional<QString> &titleFromFile)
{
    if (adding) {
        if (titleFromFile && !titleFromFile->isEmpty())
            row[ColTitle] = *titleFromFile;
        else
            row[ColTitle] = movie.regionalTitle.isEmpty() ? movie.title : movie.regionalTitle;
        row[ColOriginalTitle] = movie.original.isEmpty() ? movie.title : movie.original;
        row[ColYear] = movie.year > 0 ? QString::number(movie.year) : QString();
    }
    row[ColGenre] = movie.genres;
    row[ColDirector] = movie.directors.join(QStringLiteral(", "));
    // A negative minutes value means the length is unknown. The same text goes into all three
    // length columns.
    const QString minutes = movie.minutes >= 0 ? QString::number(movie.minutes) : QString();
    row[ColLength] = minutes;
    row[ColMainLength] = minutes;
    row[ColAltLength] = minutes;
    row[ColRating] = movie.rating >= 0 ? QString::number(movie.rating) : QString();
    // "|" parts the items of the cast cell: a name or character cannot carry one.
    const auto plain = [](QString text) { return text.replace(u'|', u'/').trimmed(); };
    QStringList cast;
    for (const DatasetIndex::CastMember &c : movie.cast) {
        // Each item has the form "Name (digits~Character)". For example, a name "A|B" becomes
        // "A/B", and the "~" part is left out when there are no characters.
        QString item = plain(c.name) + QStringLiteral(" (") + idDigits(c.person);
        const QString character = plain(c.characters);
        if (!character.isEmpty())
            item += u'~' + character;
        cast << item + u')';
    }
    row[ColCast] = cast.join(u'|');
    row[ColSeries] = movie.isSeries() ? QStringLiteral("1") : QStringLiteral("0");
    row[ColMarked] = QStringLiteral("0");
}

IndexSource::IndexSource(const QString &indexPath, const QString &region, Prompter &prompter)
    : m_path(indexPath), m_region(region.trimmed().toUpper()), m_prompter(prompter)
{
}

IndexSource::~IndexSource() = default;

bool IndexSource::ready()
{
    // The index is created on demand and reset on failure, so an index imported later is found
    // without making a new source.
    if (!m_index)
        m_index = std::make_unique<DatasetIndex>(m_path);
    if (m_index->isOpen())
        return true;
    if (!m_told) {
        m_told = true;
        m_prompter.inform(QStringLiteral("Movie data source"),
                          m_index->error()
                              + QStringLiteral(" Import the datasets in the settings (\"Import now\") "
                                               "or choose the movie site as the data source."),
                          Prompter::Icon::Error);
    }
    m_index.reset();  // looked for again next time
    return false;
}

imdb::SearchResult IndexSource::search(const QString &text)
{
    imdb::SearchResult result;
    if (!ready()) {
        result.outcome = imdb::Download::Aborted;
        return result;
    }
    bool exact = false;
    // Up to Candidates matches come back. They are written in the site's list text and parsed
    // again, so the answer has the same shape as a downloaded one.
    const QList<DatasetIndex::Found> found = m_index->search(text, Candidates, &exact);
    QList<imdb::ListEntry> entries;
    for (const DatasetIndex::Found &f : found)
        entries << imdb::ListEntry{idDigits(f.id), f.title, f.year, f.director};
    result.answer = imdb::parseSearchAnswer(imdb::writeSearchList(entries));
    if (exact) {
        // An exact id names one movie, as the site's title-page answer does.
        result.answer.kind = imdb::SearchAnswer::Kind::TitlePage;
        result.answer.rest.clear();
    }
    return result;
}

imdb::ScrapeOutcome IndexSource::fill(MovieRow &row, const imdb::ScrapeInput &input)
{
    const QString id = row[ColImdbId];
    // A non-digit id returns before the index is opened, so it never triggers the missing-index
    // message.
    if (!imdb::isAllDigits(id))
        return imdb::ScrapeOutcome::InvalidId;
    if (!ready())
        return imdb::ScrapeOutcome::Aborted;
    const std::optional<DatasetIndex::Movie> movie = m_index->movie(id.toLongLong(), m_region);
    if (!movie) {
        m_prompter.inform(QStringLiteral("Movie data source"),
                          QStringLiteral("The movie tt%1 is not in the datasets index.").arg(id),
                          Prompter::Icon::Warning);
        return imdb::ScrapeOutcome::Ignored;
    }
    std::optional<QString> titleFromFile;
    // The file-name title is used only when a row is being added from files, titleByFilename is
    // set and a titleFromPath function is given.
    if (input.adding && input.addedWithFiles && input.titleByFilename && input.titleFromPath)
        titleFromFile = input.titleFromPath(FileItem::parse(input.firstFile).path);
    fillRow(*movie, row, input.adding, titleFromFile);
    return imdb::ScrapeOutcome::Done;
}

QList<imdb::AlternativeTitle> IndexSource::alternativeTitles(const QString &id, const QString &current, bool *got)
{
    QList<imdb::AlternativeTitle> titles;
    // *got stays false for a bad id or an index that cannot be opened. It becomes true even when
    // no aka differs from current.
    if (got)
        *got = false;
    if (!imdb::isAllDigits(id) || !ready())
        return titles;
    if (got)
        *got = true;
    for (const DatasetIndex::Aka &aka : m_index->akas(id.toLongLong()))
        if (aka.title != current)
            titles << imdb::AlternativeTitle{aka.title, aka.region};
    return titles;
}

} // namespace datasets
