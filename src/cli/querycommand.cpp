// reelkeeper-cli query: the rows of a list that pass the strip's filters, in sorted order.

#include "cliio.h"
#include "commandline.h"

#include "browse/filterengine.h"
#include "browse/sorting.h"
#include "model/listfile.h"
#include "model/movietable.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace cli {

namespace {

// "FROM-TO" with FROM <= TO.
bool parseRange(const QString &text, NumberRange &range)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})-(\\d{1,9})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    range = {m.captured(1).toInt(), m.captured(2).toInt()};
    return range.from <= range.to;
}

bool parseYesNo(const QString &text, TriState &state)
{
    if (text == QLatin1String("yes"))
        state = TriState::Ticked;
    else if (text == QLatin1String("no"))
        state = TriState::Unticked;
    else
        return false;
    return true;
}

// The genre window's names for a comma-separated list of names in any case, in the window's
// order; false with the first name it does not offer in unknown.
bool parseGenres(const QString &text, QStringList &names, QString &unknown)
{
    QStringList wanted;
    for (const QString &part : text.split(u',')) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        const auto known = std::find_if(
            FilterLists::genres().begin(), FilterLists::genres().end(),
            [&](const QString &g) { return g.compare(name, Qt::CaseInsensitive) == 0; });
        if (known == FilterLists::genres().end()) {
            unknown = name;
            return false;
        }
        wanted << *known;
    }
    names.clear();
    for (const QString &g : FilterLists::genres())
        if (wanted.contains(g))
            names << g;
    return true;
}

// A column number 0..13 or its header ("my rating", "my-rating" and "My_Rating" alike).
int parseColumn(const QString &text)
{
    bool isNumber = false;
    const int n = text.toInt(&isNumber);
    if (isNumber)
        return n >= 0 && n <= ColCustom3 ? n : -1;
    QString name = text;
    name.replace(u'-', u' ').replace(u'_', u' ');
    const QStringList headers = MovieTable::defaultHeaders(true, {});
    for (int c = 0; c < headers.size(); ++c)
        if (name.compare(headers.at(c), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

int query(const QStringList &args, const Io &io)
{
    CommandLine line("query",
                     {{"title", "T", "titles or original titles that contain T"},
                      {"genres", "A,B", "movies of any of these genres"},
                      {"only", nullptr, "with --genres: of these genres and no other"},
                      {"all", nullptr, "with --genres: of all these genres"},
                      {"director", "T", "directors that contain all the names in T"},
                      {"people", "T", "actors or characters that contain all the names in T"},
                      {"year", "FROM-TO", "years in the range"},
                      {"length", "FROM-TO", "lengths in minutes in the range"},
                      {"rating", "FROM-TO", "ratings in the range"},
                      {"hd", "yes|no", "with or without HD files"},
                      {"series", "yes|no", "series or movies"},
                      {"sort", "COLUMN[:desc]", "sorted by the column, a number or a header; "
                                                "descending with :desc"}});
    if (const auto stop = line.parse(args, io))
        return *stop;

    FilterState state;
    state.title = line.value("title");
    state.director = line.value("director");
    state.people = line.value("people");
    if (line.isSet("genres")) {
        QString unknown;
        if (!parseGenres(line.value("genres"), state.genres.names, unknown))
            return usageError(io, QStringLiteral("unknown genre \"%1\"").arg(unknown));
    }
    const std::pair<const char *, std::optional<NumberRange> *> ranges[] = {
        {"year", &state.year}, {"length", &state.length}, {"rating", &state.rating}};
    for (const auto &[name, field] : ranges) {
        if (!line.isSet(name))
            continue;
        NumberRange range;
        if (!parseRange(line.value(name), range))
            return usageError(io, QStringLiteral("--%1 takes FROM-TO with FROM not above TO")
                                      .arg(QLatin1String(name)));
        *field = range;
    }
    const std::pair<const char *, TriState *> choices[] = {{"hd", &state.hd},
                                                           {"series", &state.series}};
    for (const auto &[name, choice] : choices)
        if (line.isSet(name) && !parseYesNo(line.value(name), *choice))
            return usageError(io, QStringLiteral("--%1 takes yes or no").arg(QLatin1String(name)));
    int sortColumn = -1;
    bool descending = false;
    if (line.isSet("sort")) {
        QString column = line.value("sort");
        if (column.endsWith(QLatin1String(":desc"))) {
            descending = true;
            column.chop(5);
        }
        sortColumn = parseColumn(column);
        if (sortColumn < 0)
            return usageError(io, QStringLiteral("unknown sort column \"%1\"")
                                      .arg(line.value("sort")));
    }

    const QStringList positional = line.positional();
    if (positional.size() != 1 || positional.first().isEmpty())
        return usageError(io, QStringLiteral("query takes one list file"));
    const QString &listPath = positional.first();
    const bool only = line.isSet("only");
    const bool all = line.isSet("all");
    if ((only || all) && state.genres.names.isEmpty())
        return usageError(io, QStringLiteral("--only and --all go with --genres"));
    if (only && all)
        return usageError(io, QStringLiteral("--only and --all exclude each other"));
    state.genres.onlySelected = only;
    state.genres.allSelected = all;

    QString error;
    auto rows = ListFile::read(listPath, &error);
    if (!rows)
        return failure(io, listPath, error, 2);
    MovieTable table;
    table.assign(std::move(*rows));
    if (sortColumn >= 0)
        table.reorderMovies(Sorting::sortedOrder(table, sortColumn, descending));

    QString text;
    for (int r : FilterEngine::shownRows(table, state, QDate::currentDate())) {
        appendEscaped(text, table.cell(ColImdbId, r));
        text += u'\t';
        appendEscaped(text, table.cell(ColTitle, r));
        text += u'\n';
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
