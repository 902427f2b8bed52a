// The check of the movies' files after a list is opened, on a list of 20,000 movies with two
// files each (40,000 sparse files in 2,000 folders of a local tree, page cache warm).
//
// The program splits the check in two: the look at the disk (one stat per item path) runs on a
// worker thread, and only the changes run on the user-interface thread, with the looks handed
// in. The parts are measured apart, so the figure that matters for a frozen window is the
// "apply" one:
//   BM_ProbeAll              the worker's part: stat of 40,000 paths
//   BM_Apply/<case>          the user-interface part, looks handed in
//   BM_WholeCheckOneThread   both on one thread (what the window would pay without the worker)
//   BM_Runner                the real runner: start, worker, apply; wall time to "finished"
// Cases of the apply part: 0 every file as listed (the usual opening), 1 every size changed
// (every row rewritten and its files sorted), 2 every file missing with "Ask" answered
// "Leave all" once (40,000 paths join the ignored-nonexistent list).

#include "intake/filecheck.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/movietable.h"
#include "model/prompter.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Movies = 20000;
constexpr int FilesPerMovie = 2;
constexpr int MoviesPerFolder = 10;

void touch(const QString &path, qint64 size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (::ftruncate(fd, size) != 0)
            qWarning("cannot size %s", qPrintable(path));
        ::close(fd);
    }
}

// Answers every question with the given button; nothing else is asked by the check.
class FixedAnswers : public Prompter
{
public:
    int button = int(MissingAnswer::LeaveAll);
    int asked = 0;
    bool askYesNo(const QString &, const QString &, Icon) override { return false; }
    Answer askYesNoCancel(const QString &, const QString &, Icon) override { return Answer::Cancel; }
    Answer askAbortRetryIgnore(const QString &, const QString &) override { return Answer::Ignore; }
    int showMessage(const QString &, const QString &, int, const QStringList &, Icon) override
    {
        ++asked;
        return button;
    }
    void inform(const QString &, const QString &, Icon) override {}
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

std::vector<MovieRow> rowsOf(const MovieTable &table)
{
    std::vector<MovieRow> rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows.push_back(table.row(r));
    return rows;
}

struct Fixture
{
    QTemporaryDir dir;
    QString tree = dir.filePath(QStringLiteral("movies"));
    // The list as the disk holds it, with every size doubled, and with every file elsewhere.
    std::vector<MovieRow> asListed, resized, missing;
    QStringList paths;

    Fixture()
    {
        MovieTable listed, grown, gone;
        for (int m = 0; m < Movies; ++m) {
            const QString folder = QStringLiteral("%1/Group %2/Movie %3")
                                       .arg(tree)
                                       .arg(m / 1000, 2, 10, QLatin1Char('0'))
                                       .arg(m / MoviesPerFolder);
            if (m % MoviesPerFolder == 0)
                QDir().mkpath(folder);
            QStringList items, grownItems, goneItems;
            for (int f = 0; f < FilesPerMovie; ++f) {
                const QString path = QStringLiteral("%1/Movie %2 cd%3.mkv").arg(folder).arg(m).arg(f + 1);
                const qint64 size = 700000000 + qint64(m) * 10 + f;
                touch(path, size);
                paths << path;
                items << FileItem::format(path, size);
                grownItems << FileItem::format(path, size / 2);
                goneItems << FileItem::format(path + QStringLiteral(".moved"), size);
            }
            for (auto [table, cell] : {std::pair{&listed, &items}, {&grown, &grownItems}, {&gone, &goneItems}}) {
                const int r = table->appendMovie();
                table->setCell(ColTitle, r, QStringLiteral("Movie %1").arg(m));
                table->setCell(ColImdbId, r, QString::number(1000000 + m));
                table->setCell(ColSeries, r, QStringLiteral("0"));
                table->setCell(ColHdCount, r, QStringLiteral("2"));
                table->setCell(ColRemoval, r, QStringLiteral("0"));
                table->setCell(ColFiles, r, FileItem::cellOf(*cell));
            }
        }
        asListed = rowsOf(listed);
        resized = rowsOf(grown);
        missing = rowsOf(gone);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// An open list over a copy of rows.
struct OpenList
{
    QTemporaryDir home;
    MovieList movies;
    Settings settings;
    FixedAnswers prompter;
    ListDocument document{movies, settings, prompter, home.path()};

    void load(const std::vector<MovieRow> &rows)
    {
        movies.reset([&](MovieTable &t) { t.assign(std::vector<MovieRow>(rows)); });
        document.sideList(SideFiles::IgnoredNonexistent).clear();
        document.setModified(false);
    }
};

void BM_ProbeAll(benchmark::State &state)
{
    Fixture &f = fixture();
    int existing = 0;
    for (auto _ : state) {
        const PathStates states = FileProbe::probeAll(f.paths);
        existing = 0;
        for (const PathState &s : states)
            existing += int(s.exists);
    }
    state.counters["paths"] = f.paths.size();
    state.counters["existing"] = existing;
}
BENCHMARK(BM_ProbeAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Apply(benchmark::State &state)
{
    Fixture &f = fixture();
    const std::vector<MovieRow> &rows = state.range(0) == 0 ? f.asListed : state.range(0) == 1 ? f.resized : f.missing;
    OpenList list;
    list.settings.ifDoesntExist = state.range(0) == 2 ? MissingFiles::Ask : MissingFiles::Keep;
    list.load(rows);
    const PathStates states = FileProbe::probeAll(FileProbe::itemPaths(list.document.table()));
    FileCheck::Report report;
    for (auto _ : state) {
        state.PauseTiming();
        list.load(rows);
        PathStates known = states;
        state.ResumeTiming();
        FileCheck check(list.document, list.settings, list.prompter);
        check.setKnownStates(std::move(known));
        report = check.run();
    }
    state.counters["resized"] = report.resized.size();
    state.counters["missing"] = report.missing.size();
    state.counters["ignored_after"] = list.document.sideList(SideFiles::IgnoredNonexistent).size();
}
BENCHMARK(BM_Apply)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeCheckOneThread(benchmark::State &state)
{
    Fixture &f = fixture();
    OpenList list;
    list.load(f.asListed);
    for (auto _ : state) {
        FileCheck check(list.document, list.settings, list.prompter);
        benchmark::DoNotOptimize(check.run());
    }
}
BENCHMARK(BM_WholeCheckOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Runner(benchmark::State &state)
{
    Fixture &f = fixture();
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    OpenList list;
    list.load(f.asListed);
    FileCheckRunner runner(list.document, list.settings, list.prompter);
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&runner, &FileCheckRunner::finished, &loop, &QEventLoop::quit);
        runner.start();
        loop.exec();
    }
}
BENCHMARK(BM_Runner)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
