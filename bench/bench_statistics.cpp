// The statistics of a 20,000-movie list: everything the window computes when it opens (the
// actor table aside), and the actor count of 20,000 movies with 15 actors each, which runs on
// a worker thread while the window is already usable.

#include "browse/actorcountjob.h"
#include "browse/statistics.h"
#include "model/movietable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Genres, countries and directors as a large list has them: thousands of directors (most with
// one or two movies), some co-directed; 15 actors a movie from a pool of 40,000 names.
MovieTable makeList(int movies)
{
    static const char *const genres[] = {"Drama", "Comedy, Drama", "Action, Crime, Thriller",
                                         "Comedy, Romance", "Horror, Mystery", "Documentary",
                                         "Musical, Romance", "Animation, Family, Fantasy"};
    static const char *const countries[] = {"USA", "UK", "Czech Republic", "France, Germany",
                                            "USA, UK", "Japan", "Italy", "Česko, Slovensko"};
    std::mt19937 rng(20130315);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    MovieTable t;
    t.setHeaders(true, {});
    for (int i = 1; i <= movies; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(i));
        t.setCell(ColGenre, r, QString::fromUtf8(genres[pick(int(std::size(genres)))]));
        QString director = QStringLiteral("Director Žluťoučký %1").arg(pick(12000));
        if (i % 10 == 0)
            director += QStringLiteral(", Director %1").arg(pick(12000));
        t.setCell(ColDirector, r, director);
        t.setCell(ColCountry, r, QString::fromUtf8(countries[pick(int(std::size(countries)))]));
        t.setCell(ColYear, r, i % 50 ? QString::number(1930 + pick(84)) : QString());
        const int minutes = 80 + pick(100);
        t.setCell(ColMainLength, r, QString::number(minutes));
        t.setCell(ColAltLength, r, QString::number(minutes + pick(10)));
        t.setCell(ColRating, r, QString::number(pick(101)));
        t.setCell(ColMyRating, r, i % 3 ? QString::number(1 + pick(10)) : QString());
        t.setCell(ColSeen, r, i % 4 ? QStringLiteral("0") : QStringLiteral("201302"));
        QStringList cast;
        for (int a = 0; a < 15; ++a)
            cast << QStringLiteral("Actor Name %1 (%2~Character %3)").arg(pick(40000)).arg(1000000 + a).arg(a);
        t.setCell(ColCast, r, cast.join(u'|'));
        t.setCell(ColFiles, r, QStringLiteral("/movies/%1.mkv (4000000000)|").arg(i));
        t.setCell(ColHdCount, r, QString::number(i % 2));
        t.setCell(ColSeries, r, i % 20 ? QStringLiteral("0") : QStringLiteral("1"));
    }
    return t;
}

QVector<int> allRows(const MovieTable &t)
{
    QVector<int> rows;
    for (int r = 1; r <= t.movieCount(); ++r)
        rows << r;
    return rows;
}

// What the window computes when it opens: counts, sums, the genre, country and director tables
// with their sorts, and the summary lines.
void BM_StatisticsWithoutActors(benchmark::State &state)
{
    const MovieTable table = makeList(20000);
    const QVector<int> rows = allRows(table);
    Statistics::Result last;
    for (auto _ : state) {
        last = Statistics::compute(table, rows);
        benchmark::DoNotOptimize(
            Statistics::summaryLines(last, TriState::Grey, TriState::Grey, std::nullopt));
    }
    state.counters["directors"] = double(last.directors.size());
    state.counters["countries"] = double(last.countries.size());
}
BENCHMARK(BM_StatisticsWithoutActors)->Unit(benchmark::kMillisecond);

// The worker's part of the actor count: the snapshot of the cast cells (taken on the user
// interface thread when the window opens) and the counting itself.
void BM_ActorSnapshot(benchmark::State &state)
{
    const MovieTable table = makeList(20000);
    const QVector<int> rows = allRows(table);
    for (auto _ : state)
        benchmark::DoNotOptimize(Statistics::castCells(table, rows));
}
BENCHMARK(BM_ActorSnapshot)->Unit(benchmark::kMillisecond);

void BM_ActorCount(benchmark::State &state)
{
    const MovieTable table = makeList(20000);
    const QStringList casts = Statistics::castCells(table, allRows(table));
    qsizetype names = 0;
    for (auto _ : state)
        names = Statistics::countActors(casts).size();
    state.counters["actors"] = double(names);
}
BENCHMARK(BM_ActorCount)->Unit(benchmark::kMillisecond);

// The user-interface thread's part when the count arrives: sorting the actor table by count
// and name.
void BM_ActorTableSort(benchmark::State &state)
{
    const MovieTable table = makeList(20000);
    const Statistics::Table actors = Statistics::countActors(Statistics::castCells(table, allRows(table)));
    for (auto _ : state) {
        Statistics::Table sorted = actors;
        Statistics::sortByCount(sorted, true);
        benchmark::DoNotOptimize(sorted);
    }
}
BENCHMARK(BM_ActorTableSort)->Unit(benchmark::kMillisecond);

// The whole road through the job: start() on this thread (which must return at once) until the
// table arrives through the event loop. ui_block_ms: how long start() held this thread.
void BM_ActorCountJob(benchmark::State &state)
{
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "reelkeeper_bench";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    const MovieTable table = makeList(20000);
    const QStringList casts = Statistics::castCells(table, allRows(table));
    ActorCountJob job;
    job.setReceiverShown(true);
    QEventLoop loop;
    QObject::connect(&job, &ActorCountJob::counted, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    qint64 blockedNs = 0;
    for (auto _ : state) {
        clock.start();
        job.start(casts);
        blockedNs += clock.nsecsElapsed();
        loop.exec();
    }
    state.counters["ui_block_ms"] = double(blockedNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_ActorCountJob)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
