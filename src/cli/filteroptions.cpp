/*
 * Turns the filter options that several commands share into a FilterState, and reads the one list
 * file those commands take. filterOptions is the option list handed to CommandLine, and
 * withFilterOptions appends a command's own options after it. Once CommandLine::parse has run,
 * readFilterOptions checks each value and copies it into state. The first wrong value returns a
 * usage-error status and leaves state partly filled. parseColumn is separate: it maps a column
 * number or header to a column index.
 */
#include "filteroptions.h"

#include "model/listfile.h"
#include "model/movietable.h"

#include <QRegularExpression>

#include <algorithm>

namespace cli {

namespace {

// "FROM-TO" with FROM <= TO.
bool parseRange(const QString &text, NumberRange &range)
{
    // At most nine digits a side, so toInt cannot overflow an int. The anchors refuse signs and
    // spaces, so "1990 - 2000" fails. "1990-2000" gives {1990, 2000}; "2000-1990" fills range but
    // returns false.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})-(\\d{1,9})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    range = {m.captured(1).toInt(), m.captured(2).toInt()};
    return range.from <= range.to;
}

// Only the lower-case words "yes" and "no" are accepted; anything else leaves state as it was and
// returns false.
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
    // Empty parts are skipped, so "drama,,comedy" and a trailing comma pass, and a text of commas
    // alone gives an empty list with true.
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
        // The window's own spelling is kept, so "DRAMA" is stored as the list writes that genre.
        wanted << *known;
    }
    // names is cleared only once every part is known, so on false it keeps what it held.
    // Rebuilding it from genres() puts the names in the window's order and keeps each one once,
    // even when the text repeats it.
    names.clear();
    for (const QString &g : FilterLists::genres())
        if (wanted.contains(g))
            names << g;
    return true;
}

} // namespace

int parseColumn(const QString &text)
{
    bool isNumber = false;
    const int n = text.toInt(&isNumber);
    // A number counts only when it lies in 0..ColCustom3; "99" or "-1" give -1 without trying the
    // headers.
    if (isNumber)
        return n >= 0 && n <= ColCustom3 ? n : -1;
    QString name = text;
    // Dashes and underscores become spaces before the case-blind comparison, so "my-rating" and
    // "My_Rating" both match a header "My rating". The first header that matches gives the column.
    name.replace(u'-', u' ').replace(u'_', u' ');
    // The column returned is the header's position in this list.
    const QStringList headers = MovieTable::defaultHeaders(true, {});
    for (int c = 0; c < headers.size(); ++c)
        if (name.compare(headers.at(c), Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

std::optional<int> readListArgument(const CommandLine &line, const Io &io, const char *command,
                                    MovieTable &table)
{
    const QStringList positional = line.positional();
    // Exactly one non-empty positional argument; the command's name goes into the message.
    if (positional.size() != 1 || positional.first().isEmpty())
        return usageError(io, QStringLiteral("%1 takes one list file").arg(QLatin1String(command)));
    const QString &listPath = positional.first();
    QString error;
    // An empty result means the file could not be read: exit 2 with the path and error. Otherwise
    // the rows move into table.
    auto rows = ListFile::read(listPath, &error);
    if (!rows)
        return failure(io, listPath, error, 2);
    table.assign(std::move(*rows));
    return std::nullopt;
}

std::vector<CommandLine::Option> filterOptions()
{
    // Switches have a null valueName; only, all, hd and series are in the help as modifiers or
    // choices of the others.
    return {{"title", "T", "titles or original titles that contain T"},
            {"genres", "A,B", "movies of any of these genres"},
            {"only", nullptr, "with --genres: of these genres and no other"},
            {"all", nullptr, "with --genres: of all these genres"},
            {"director", "T", "directors that contain all the names in T"},
            {"people", "T", "actors or characters that contain all the names in T"},
            {"year", "FROM-TO", "years in the range"},
            {"length", "FROM-TO", "lengths in minutes in the range"},
            {"rating", "FROM-TO", "ratings in the range"},
            {"hd", "yes|no", "with or without HD files"},
            {"series", "yes|no", "series or movies"}};
}

std::vector<CommandLine::Option> withFilterOptions(std::initializer_list<CommandLine::Option> more)
{
    std::vector<CommandLine::Option> options = filterOptions();
    // Nothing checks the added names against the filter names.
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

std::optional<int> readFilterOptions(const CommandLine &line, const Io &io, FilterState &state)
{
    // value() is empty for an option not given, so these three text fields are always overwritten,
    // cleared when absent.
    state.title = line.value("title");
    state.director = line.value("director");
    state.people = line.value("people");
    if (line.isSet("genres")) {
        QString unknown;
        if (!parseGenres(line.value("genres"), state.genres.names, unknown))
            return usageError(io, QStringLiteral("unknown genre \"%1\"").arg(unknown));
    }
    // A range option writes its optional only when given; an option not given leaves the field as
    // state had it.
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
    // Same rule for the two yes/no choices: a choice not given keeps its value.
    const std::pair<const char *, TriState *> choices[] = {{"hd", &state.hd},
                                                           {"series", &state.series}};
    for (const auto &[name, choice] : choices)
        if (line.isSet(name) && !parseYesNo(line.value(name), *choice))
            return usageError(io, QStringLiteral("--%1 takes yes or no").arg(QLatin1String(name)));
    const bool only = line.isSet("only");
    const bool all = line.isSet("all");
    // Checked after the genres are read, so "--genres , --only" fails too, since that list comes
    // out empty.
    if ((only || all) && state.genres.names.isEmpty())
        return usageError(io, QStringLiteral("--only and --all go with --genres"));
    if (only && all)
        return usageError(io, QStringLiteral("--only and --all exclude each other"));
    // Both flags are written only after every check has passed.
    state.genres.onlySelected = only;
    state.genres.allSelected = all;
    return std::nullopt;
}

} // namespace cli
