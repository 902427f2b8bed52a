// reelkeeper-cli query: the rows of a list that pass the strip's filters, in sorted order.

#include "cliio.h"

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
    QString listPath;
    FilterState state;
    bool only = false, all = false;
    int sortColumn = -1;
    bool descending = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--only")) {
            only = true;
            continue;
        }
        if (a == QLatin1String("--all")) {
            all = true;
            continue;
        }
        if (!a.startsWith(QLatin1String("--"))) {
            if (!listPath.isEmpty())
                return usageError(io, QStringLiteral("query takes one list file"));
            listPath = a;
            continue;
        }
        static const QStringList valued{"--title", "--genres", "--director", "--people",
                                        "--year",  "--length", "--rating",   "--hd",
                                        "--series", "--sort"};
        if (!valued.contains(a))
            return usageError(io, QStringLiteral("query does not know %1").arg(a));
        if (++i >= args.size())
            return usageError(io, QStringLiteral("%1 needs a value").arg(a));
        const QString &v = args.at(i);

        if (a == QLatin1String("--title")) {
            state.title = v;
        } else if (a == QLatin1String("--director")) {
            state.director = v;
        } else if (a == QLatin1String("--people")) {
            state.people = v;
        } else if (a == QLatin1String("--genres")) {
            // The names as the genre window offers them, in its order.
            QStringList wanted;
            for (const QString &part : v.split(u',')) {
                const QString name = part.trimmed();
                if (name.isEmpty())
                    continue;
                const auto known = std::find_if(
                    FilterLists::genres().begin(), FilterLists::genres().end(),
                    [&](const QString &g) { return g.compare(name, Qt::CaseInsensitive) == 0; });
                if (known == FilterLists::genres().end())
                    return usageError(io, QStringLiteral("unknown genre \"%1\"").arg(name));
                wanted << *known;
            }
            state.genres.names.clear();
            for (const QString &g : FilterLists::genres())
                if (wanted.contains(g))
                    state.genres.names << g;
        } else if (a == QLatin1String("--year") || a == QLatin1String("--length")
                   || a == QLatin1String("--rating")) {
            NumberRange range;
            if (!parseRange(v, range))
                return usageError(io, QStringLiteral("%1 takes FROM-TO with FROM not above TO").arg(a));
            (a == QLatin1String("--year")     ? state.year
             : a == QLatin1String("--length") ? state.length
                                              : state.rating) = range;
        } else if (a == QLatin1String("--hd") || a == QLatin1String("--series")) {
            if (!parseYesNo(v, a == QLatin1String("--hd") ? state.hd : state.series))
                return usageError(io, QStringLiteral("%1 takes yes or no").arg(a));
        } else if (a == QLatin1String("--sort")) {
            QString column = v;
            if (column.endsWith(QLatin1String(":desc"))) {
                descending = true;
                column.chop(5);
            }
            sortColumn = parseColumn(column);
            if (sortColumn < 0)
                return usageError(io, QStringLiteral("unknown sort column \"%1\"").arg(v));
        }
    }
    if (listPath.isEmpty())
        return usageError(io, QStringLiteral("query takes one list file"));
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
