// The search of the window "Change the location of files": 2,000 file items looked for in a
// new tree of 100,000 files, side by side with `find TREE` listing the same tree.
//
// Tree: 5,000 movie folders of 20 files in 100 group folders (4,900 ordinary movies, 50 DVD
// VIDEO_TS folders, 50 Blu-ray discs). Items: the main videos of 1,960 movies, 20 DVDs and 20
// Blu-ray discs, as a list that lived on another disk holds them; the search indexes the tree
// once and answers every item from that index.

#include "intake/relocation.h"

#include "findoutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Folders = 5000;
constexpr int FilesPerFolder = 20;
constexpr int DvdFolders = 50;
constexpr int BluRayFolders = 50;
constexpr int WantedVideos = 1960;
constexpr int WantedDiscs = 20;  // of each kind

void touch(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

struct Fixture
{
    QTemporaryDir dir;
    QString tree = dir.filePath(QStringLiteral("new disk"));
    QStringList files;  // the "File" texts of the rows
    int folderCount = 1;
    int fileCount = 0;

    Fixture()
    {
        QStringList videos, dvds, discs;
        for (int i = 0; i < Folders; ++i) {
            const QString group = QStringLiteral("%1/Group %2").arg(tree).arg(i / 50, 3, 10, QLatin1Char('0'));
            if (i % 50 == 0)
                ++folderCount;
            const QString title = QStringLiteral("Movie %1 (%2)").arg(i).arg(1950 + i % 70);
            const QString folder = group + u'/' + title;
            ++folderCount;
            if (i < DvdFolders) {
                QDir().mkpath(folder + QStringLiteral("/VIDEO_TS"));
                ++folderCount;
                for (int f = 0; f < FilesPerFolder; ++f)
                    touch(folder + (f == 0 ? QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")
                                           : QStringLiteral("/VIDEO_TS/VTS_01_%1.VOB").arg(f)));
                dvds << title + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO");
            } else if (i < DvdFolders + BluRayFolders) {
                QDir().mkpath(folder + QStringLiteral("/BDMV/STREAM"));
                folderCount += 2;
                touch(folder + QStringLiteral("/BDMV/index.bdmv"));
                for (int f = 1; f < FilesPerFolder; ++f)
                    touch(folder + QStringLiteral("/BDMV/STREAM/%1.m2ts").arg(f, 5, 10, QLatin1Char('0')));
                discs << title + QStringLiteral("/BDMV");
            } else {
                QDir().mkpath(folder);
                videos << title + QStringLiteral(".mkv");
                touch(folder + u'/' + videos.last());
                for (int f = 1; f < FilesPerFolder; ++f)
                    touch(folder + QStringLiteral("/%1 extra %2.srt").arg(title).arg(f));
            }
            fileCount += FilesPerFolder;
        }
        // Spread over the tree, in list order (not walk order).
        for (int k = 0; k < WantedVideos; ++k)
            files << videos.at((k * 7) % videos.size());
        for (int k = 0; k < WantedDiscs; ++k)
            files << dvds.at(k * 2) << discs.at(k * 2);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_RelocationSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    int found = 0;
    for (auto _ : state) {
        const QStringList locations = RelocationSearch::searchNow(f.tree, f.files);
        found = 0;
        for (const QString &l : locations)
            found += l.isEmpty() ? 0 : 1;
        benchmark::DoNotOptimize(locations);
    }
    // One walk: the index visits every folder of the tree exactly once.
    const FolderIndex index(f.tree);
    state.counters["items"] = f.files.size();
    state.counters["found"] = found;
    state.counters["files"] = f.fileCount;
    state.counters["tree_folders"] = f.folderCount;
    state.counters["folders_walked"] = index.folderCount();
}
BENCHMARK(BM_RelocationSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

// find listing every entry of the tree, its output read through a pipe as a caller would.
void BM_FindTree(benchmark::State &state)
{
    runFind(state, {fixture().tree});
}
BENCHMARK(BM_FindTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
