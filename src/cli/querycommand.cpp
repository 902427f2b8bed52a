// reelkeeper-cli query: the rows of a list that pass the strip's filters, in sorted order.

#include "cliio.h"
#include "commandline.h"
#include "filteroptions.h"

#include "browse/filterengine.h"
#include "browse/sorting.h"
#include "model/movietable.h"

#include <QDate>

#include <algorithm>

namespace cli {

// Prints "<id>\t<title>" for each row that passes the filters. Sorting reorders the table itself
// before filtering, so the filtered rows come out in sorted order.
int query(const QStringList &args, const Io &io)
{
    CommandLine line("query", withFilterOptions({{"sort", "COLUMN[:desc]",
                                                  "sorted by the column, a number or a header; "
                                                  "descending with :desc"}}));
    if (const auto stop = line.parse(args, io))
        return *stop;
    FilterState state;
    if (const auto stop = readFilterOptions(line, io, state))
        return *stop;
    int sortColumn = -1;
    bool descending = false;
    if (line.isSet("sort")) {
        QString column = line.value("sort");
        // ":desc" is cut off by its five characters: "Year:desc" sorts by "Year", descending.
        if (column.endsWith(QLatin1String(":desc"))) {
            descending = true;
            column.chop(5);
        }
        sortColumn = parseColumn(column);
        // parseColumn gives a negative number for an unknown column. The message quotes the whole
        // value, suffix included.
        if (sortColumn < 0)
            return usageError(io, QStringLiteral("unknown sort column \"%1\"")
                                      .arg(line.value("sort")));
    }

    MovieTable table;
    if (const auto stop = readListArgument(line, io, "query", table))
        return *stop;
    if (sortColumn >= 0)
        table.reorderMovies(Sorting::sortedOrder(table, sortColumn, descending));

    QString text;
    for (int r : FilterEngine::shownRows(table, state, QDate::currentDate())) {
        appendEscaped(text, table.cell(ColImdbId, r));
        text += u'\t';
        appendEscaped(text, table.cell(ColTitle, r));
        text += u'\n';
    }
    // The table is handed to keepUntilExit only after every cell has been copied into the text.
    keepUntilExit(std::move(table));
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
