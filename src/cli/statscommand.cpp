// reelkeeper-cli stats: the statistics window's summary and tables for the rows that pass the
// filters.

#include "cliio.h"
#include "commandline.h"
#include "filteroptions.h"

#include "browse/filterengine.h"
#include "browse/statistics.h"
#include "model/movietable.h"

#include <QDate>

#include <algorithm>

namespace cli {

namespace {

constexpr int TopRows = 20;

void appendTable(QString &text, const char *header, Statistics::Table table)
{
    table.erase(std::remove_if(table.begin(), table.end(),
                               [](const Statistics::NameCount &n) { return n.count == 0; }),
                table.end());
    Statistics::sortByCount(table, true);
    text += u'\n';
    text += QLatin1String(header);
    text += QLatin1String("\tCount\n");
    for (qsizetype i = 0; i < std::min<qsizetype>(table.size(), TopRows); ++i) {
        appendEscaped(text, table.at(i).name);
        text += u'\t' + QString::number(table.at(i).count) + u'\n';
    }
}

} // namespace

int stats(const QStringList &args, const Io &io)
{
    CommandLine line("stats", filterOptions());
    if (const auto stop = line.parse(args, io))
        return *stop;
    FilterState state;
    if (const auto stop = readFilterOptions(line, io, state))
        return *stop;
    MovieTable table;
    if (const auto stop = readListArgument(line, io, "stats", table))
        return *stop;

    // An empty list has no movie rows at all (its one row is empty).
    const QVector<int> shown = table.movieCount() > 0
                                   ? FilterEngine::shownRows(table, state, QDate::currentDate())
                                   : QVector<int>();
    const Statistics::Result result = Statistics::compute(table, shown);
    const Statistics::Table actors = Statistics::countActors(Statistics::castCells(table, shown));
    // The summary chooses its lines by the boxes as the options set them.
    QString text = Statistics::summaryLines(result, state.hd, state.series, int(actors.size()))
                       .join(u'\n');
    text += u'\n';
    appendTable(text, "Genre", result.genres);
    appendTable(text, "Country", result.countries);
    appendTable(text, "Director", result.directors);
    appendTable(text, "Actor", actors);
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
