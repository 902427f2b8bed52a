// reelkeeper-cli search and fetch: the title search and the scraping of one movie, against the
// configured movie site.

#include "cliio.h"
#include "commandline.h"
#include "sourceoption.h"
#include "terminalprompter.h"

#include "imdb/alternativetitles.h"
#include "imdb/imdbconnection.h"
#include "imdb/imdbtext.h"
#include "imdb/moviescraper.h"
#include "imdb/moviesource.h"
#include "retrieval/moviesources.h"
#include "retrieval/titlesearch.h"
#include "intake/foundrows.h"
#include "model/listfile.h"
#include "model/prompter.h"
#include "model/settings.h"

namespace cli {

namespace {

Sites configuredSites()
{
    return SettingsFile::load(SettingsFile::defaultPath()).sites.effective();
}

// The chosen movie source over a connection of this process.
struct Source
{
    // The members are built in declaration order (settings, sites, connection, photos), so sites
    // is ready when connection and photos take it. The kind given replaces the one in the
    // settings; every other part of the choice comes from the settings.
    Source(MovieDataSource kind, Prompter &prompter)
        : connection(sites, prompter), photos(sites)
    {
        retrieval::SourceChoice choice = retrieval::SourceChoice::fromSettings(settings);
        choice.kind = kind;
        source = retrieval::makeMovieSource(choice, connection, photos, prompter);
    }
    Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    Sites sites = settings.sites.effective();
    imdb::ImdbConnection connection;
    imdb::PhotoClient photos;
    std::unique_ptr<imdb::MovieSource> source;
};

// The columns that scraping writes when adding a movie (the own rating needs a login, which
// the command line never does).
const int AddedColumns[] = {ColTitle,    ColOriginalTitle, ColGenre,      ColDirector,
                            ColCountry,  ColYear,          ColLength,     ColRating,
                            ColCast,     ColMainLength,    ColAltLength,  ColStoryline,
                            ColImdbId,   ColSeries};

} // namespace

int search(const QStringList &args, const Io &io)
{
    CommandLine line("search", {sourceOptionSpec()});
    if (const auto stop = line.parse(args, io))
        return *stop;
    int status = 0;
    // An empty result means --source was wrong; status then holds the exit status to return.
    const auto kind = chosenSource(line, io, SettingsFile::load(SettingsFile::defaultPath()), &status);
    if (!kind)
        return status;
    const QStringList positional = line.positional();
    if (positional.size() != 1 || positional.first().isEmpty())
        return usageError(io, QStringLiteral("search takes one title"));
    const QString &title = positional.first();
    TerminalPrompter prompter(io);
    Source source(*kind, prompter);
    FoundRows rows;
    // The title goes into a FoundRows table as one row, and the search fills that row's
    // candidates, read back below as row 1.
    rows.append(title, {});
    retrieval::TitleSearch search(*source.source, rows);
    const retrieval::TitleSearch::Outcome outcome = search.searchRow(1, title);
    // Only Ignored and Aborted are failures; any other outcome prints the candidates, which may be
    // none, and the "more" line.
    if (outcome == retrieval::TitleSearch::Outcome::Ignored
        || outcome == retrieval::TitleSearch::Outcome::Aborted)
        return failure(io, title, QStringLiteral("the search answer could not be fetched"), 2);

    QString text;
    // One line per candidate: title, info and id, each escaped, separated by tabs. A last line
    // "more\tyes" or "more\tno" tells whether the answer held further results.
    for (const FoundCandidate &candidate : rows.row(1).candidates) {
        appendEscaped(text, candidate.title);
        text += u'\t';
        appendEscaped(text, candidate.info);
        text += u'\t';
        appendEscaped(text, candidate.id);
        text += u'\n';
    }
    text += imdb::hasMoreResults(rows.row(1).rest) ? QLatin1String("more\tyes\n")
                                                   : QLatin1String("more\tno\n");
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

int fetch(const QStringList &args, const Io &io)
{
    CommandLine line("fetch",
                     {{"title", "T", "the title the search found, for a new movie"},
                      {"description", "D", "the description the search found, for a new movie"},
                      {"update", "LIST.xls", "update the movie with this id in the list instead "
                                             "of printing it"},
                      sourceOptionSpec()});
    if (const auto stop = line.parse(args, io))
        return *stop;
    int status = 0;
    const auto kind = chosenSource(line, io, SettingsFile::load(SettingsFile::defaultPath()), &status);
    if (!kind)
        return status;
    const QStringList positional = line.positional();
    if (positional.size() > 1)
        return usageError(io, QStringLiteral("fetch takes one id"));
    const QString id = positional.value(0);
    const QString title = line.value("title");
    const QString description = line.value("description");
    const QString listPath = line.value("update");
    // isSet rather than value, so "--title=" with an empty value still counts as given and still
    // clashes with --update.
    const bool candidateGiven = line.isSet("title") || line.isSet("description");
    if (!imdb::isAllDigits(id))
        return usageError(io, QStringLiteral("fetch takes the digits of a title id"));
    if (candidateGiven && !listPath.isEmpty())
        return usageError(io, QStringLiteral("--title and --description are for a new movie, "
                                             "not --update"));

    std::vector<MovieRow> list;
    MovieRow fresh;
    // For a new movie, row points at fresh; with --update, at the list row carrying the id.
    MovieRow *row = &fresh;
    int sheets = 1;
    if (!listPath.isEmpty()) {
        QString error;
        auto rows = ListFile::read(listPath, &error, &sheets);
        if (!rows)
            return failure(io, listPath, error, 2);
        list = std::move(*rows);
        row = nullptr;
        // The search starts at row 1, so row 0 is never matched; the first row with the id wins.
        for (size_t r = 1; r < list.size() && !row; ++r)
            if (list[r][ColImdbId] == id)
                row = &list[r];
        if (!row)
            return failure(io, listPath, QStringLiteral("no movie with the id %1").arg(id), 2);
    }
    (*row)[ColImdbId] = id;

    imdb::ScrapeInput input;
    // adding is true only when the movie is printed, not updated in a list.
    input.adding = listPath.isEmpty();
    input.candidateTitle = title;
    input.candidateDescription = description;
    TerminalPrompter prompter(io);
    Source source(*kind, prompter);
    const imdb::ScrapeOutcome outcome = source.source->fill(*row, input);
    // DoneAbortJob counts as success here just as Done does; any other outcome exits with 2.
    if (outcome != imdb::ScrapeOutcome::Done && outcome != imdb::ScrapeOutcome::DoneAbortJob)
        return failure(io, QStringLiteral("tt") + id,
                       *kind == MovieDataSource::Datasets
                           ? QStringLiteral("the movie could not be read from the datasets index")
                           : QStringLiteral("the title page could not be fetched"), 2);

    // With --update the whole list is written back and nothing is printed. A workbook of more than
    // one sheet needs a "yes" first; "no" exits with 1 and leaves the file untouched.
    if (!listPath.isEmpty()) {
        // The list is written back as one sheet: the workbook's other sheets would go.
        if (sheets > 1
            && !prompter.askYesNo(QStringLiteral("Saving the list"),
                                  ListFile::otherSheetsQuestion(listPath), Prompter::Icon::Warning))
            return failure(io, listPath, QStringLiteral("not saved; the file is left as it was"), 1);
        QString error;
        if (!ListFile::writeRows(listPath, list, &error))
            return failure(io, listPath, error, 1);
        return 0;
    }
    QString text;
    // One line per column in AddedColumns: the column number, a tab, then the row's escaped value.
    for (int c : AddedColumns) {
        text += QString::number(c) + u'\t';
        appendEscaped(text, (*row)[size_t(c)]);
        text += u'\n';
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

int titles(const QStringList &args, const Io &io)
{
    CommandLine line("titles", {{"current", "TEXT", "the target column's value: equal titles are left out"},
                                sourceOptionSpec()});
    if (const auto stop = line.parse(args, io))
        return *stop;
    int status = 0;
    const auto kind = chosenSource(line, io, SettingsFile::load(SettingsFile::defaultPath()), &status);
    if (!kind)
        return status;
    const QStringList positional = line.positional();
    if (positional.size() != 1 || !imdb::isAllDigits(positional.first()))
        return usageError(io, QStringLiteral("titles takes the digits of a title id"));
    const QString id = positional.first();
    TerminalPrompter prompter(io);
    Source source(*kind, prompter);
    bool got = false;
    // --current passes its value, or an empty text when it is not given; got tells whether the
    // titles could be read at all.
    const QList<imdb::AlternativeTitle> found = source.source->alternativeTitles(id, line.value("current"), &got);
    if (!got)
        return failure(io, QStringLiteral("tt") + id,
                       *kind == MovieDataSource::Datasets
                           ? QStringLiteral("the alternative titles could not be read from the datasets index")
                           : QStringLiteral("the release-information page could not be fetched"), 2);
    // The datasets name each title's region: it follows the title after a tab (empty for none).
    QString text;
    for (const imdb::AlternativeTitle &title : found) {
        appendEscaped(text, title.title);
        // Only the datasets source adds the region field, so its lines have two fields and the
        // others one.
        if (*kind == MovieDataSource::Datasets) {
            text += u'\t';
            appendEscaped(text, title.region);
        }
        text += u'\n';
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
