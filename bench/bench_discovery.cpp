// The add window's folder walk over a large movie tree, against a large list, side by side
// with `find TREE -type f -printf '%s %p\n'` on the same tree.
//
// Tree: 100,000 files, 20 for each of 5,000 movies. 4,900 are ordinary movie folders (3 video
// files, 17 subtitles, pictures and notes), 50 are DVD VIDEO_TS folders and 50 are Blu-ray discs
// (15 streams and 5 files of the BDMV layout around them). List: 10,000 movies, 4,020 of them
// holding a main video, a DVD or a disc of the tree, the rest files elsewhere.

#include "intake/filediscovery.h"
#include "intake/foundrows.h"
#include "intake/videoextensions.h"
#include "model/movietable.h"

#include "findoutput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Folders = 5000;
constexpr int FilesPerFolder = 20;
constexpr int DvdFolders = 50;
constexpr int BluRayFolders = 50;
constexpr int Movies = 10000;
constexpr int ListedVideos = 4000;  // movies holding a main video of the tree
constexpr int ListedDiscs = 20;     // and movies holding every fifth DVD and Blu-ray disc

// A sparse file: a size without data.
void touch(const QString &path, qint64 size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        if (::ftruncate(fd, size) != 0)
            qWarning("cannot size %s", qPrintable(path));
        ::close(fd);
    }
}

struct Fixture
{
    QTemporaryDir dir;
    QString tree = dir.filePath(QStringLiteral("movies"));
    MovieTable list;
    int fileCount = 0;

    Fixture()
    {
        QRandomGenerator random(4321);
        const auto size = [&random] { return qint64(random.bounded(1 << 30)) * 4; };
        QStringList mainVideos, discs;
        static const char *const others[] = {".srt", ".cz.srt", ".en.srt", ".sub", ".idx", ".nfo",
                                             ".jpg", "-poster.jpg", "-fanart.jpg", ".txt", ".sfv",
                                             ".md5", ".url", "-thumb.png", ".xml", ".log", ".par2"};
        static const char *const videoExts[] = {".mkv", ".AVI", ".mp4", ".m4v", ".Mkv"};
        for (int i = 0; i < Folders; ++i) {
            const QString group = QStringLiteral("%1/Group %2").arg(tree).arg(i / 50, 3, 10, QLatin1Char('0'));
            const QString title = QStringLiteral("Movie %1 (%2)").arg(i).arg(1950 + i % 70);
            QString folder = group + u'/' + title;
            if (i < DvdFolders) {
                folder += QStringLiteral("/VIDEO_TS");
                QDir().mkpath(folder);
                discs << folder + QStringLiteral("/VIDEO_TS.IFO");
                const char *names[] = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB"};
                for (const char *n : names)
                    touch(folder + u'/' + QLatin1String(n), size() / 100);
                for (int f = 3; f < FilesPerFolder; ++f)
                    touch(folder + QStringLiteral("/VTS_%1_%2.%3")
                                       .arg(f / 6 + 1, 2, 10, QLatin1Char('0'))
                                       .arg(f % 6)
                                       .arg(f % 6 == 0 ? QStringLiteral("IFO") : QStringLiteral("VOB")),
                          size());
            } else if (i < DvdFolders + BluRayFolders) {
                const QString bdmv = folder + QStringLiteral("/BDMV");
                discs << bdmv;
                folder = bdmv + QStringLiteral("/STREAM");
                for (const char *sub : {"PLAYLIST", "CLIPINF", "META/DL", "BACKUP", "AUXDATA"})
                    QDir().mkpath(bdmv + u'/' + QLatin1String(sub));
                QDir().mkpath(folder);
                touch(bdmv + QStringLiteral("/index.bdmv"), 300);
                touch(bdmv + QStringLiteral("/MovieObject.bdmv"), 3000);
                touch(bdmv + QStringLiteral("/PLAYLIST/00000.mpls"), 400);
                touch(bdmv + QStringLiteral("/CLIPINF/00000.clpi"), 500);
                QFile xml(bdmv + QStringLiteral("/META/DL/bdmt_eng.xml"));
                if (xml.open(QIODevice::WriteOnly))
                    xml.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<disclib xmlns:di=\"urn:BDA:bdmv;discinfo\">\n"
                              "<di:discinfo><di:title><di:name>" + title.toUtf8() + "</di:name></di:title>"
                              "</di:discinfo>\n</disclib>\n");
                // Five files around the stream folder, fifteen streams: twenty per disc.
                for (int f = 0; f < FilesPerFolder - 5; ++f)
                    touch(folder + QStringLiteral("/%1.m2ts").arg(f, 5, 10, QLatin1Char('0')), size());
            } else {
                QDir().mkpath(folder);
                const QString main = folder + u'/' + title + QLatin1String(videoExts[i % 5]);
                touch(main, size());
                mainVideos << main;
                touch(folder + QStringLiteral("/sample.avi"), size() / 100);
                touch(folder + QStringLiteral("/%1 - trailer.mp4").arg(title), size() / 50);
                for (int f = 3; f < FilesPerFolder; ++f)
                    touch(folder + u'/' + title + QLatin1String(others[f - 3]), 2000);
            }
            fileCount += FilesPerFolder;
        }
        // Every movie of the list holds one or two files.
        for (int m = 0; m < Movies; ++m) {
            const int r = list.appendMovie();
            list.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(m));
            list.setCell(ColImdbId, r, QString::number(100000 + m));
            QString cell;
            if (m < ListedVideos)
                cell = mainVideos.at(m) + QStringLiteral(" (1000)|");
            else if (m < ListedVideos + ListedDiscs)
                cell = discs.at((m - ListedVideos) * 5) + QStringLiteral(" (1000)|");
            else
                cell = QStringLiteral("/media/disk2/Old/Movie %1/Movie %1.avi (700000000)|").arg(m);
            if (m % 3 == 0)
                cell += QStringLiteral("/media/disk3/Extras/Movie %1 extras.mkv (1200000)|").arg(m);
            list.setCell(ColFiles, r, cell);
        }
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The whole intake of the add window's "Search": index the list, walk, fill the found rows.
void BM_DiscoveryWalk(benchmark::State &state)
{
    Fixture &f = fixture();
    int rows = 0, present = 0;
    for (auto _ : state) {
        FoundRows found;
        FileDiscovery(found, &f.list, {})
            .scanFolder(f.tree, FileDiscovery::filterPattern(QString()), VideoExtensions::builtIn(),
                        {.checkIgnoredFolders = true});
        rows = found.count();
        present = found.presentCount;
        benchmark::DoNotOptimize(found);
    }
    state.counters["files"] = f.fileCount;
    state.counters["found_rows"] = rows;
    state.counters["already_present"] = present;
}
BENCHMARK(BM_DiscoveryWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

// find listing every file with its size, its output read through a pipe as a caller would.
void BM_FindPrintf(benchmark::State &state)
{
    runFind(state, {fixture().tree, QStringLiteral("-type"), QStringLiteral("f"),
                      QStringLiteral("-printf"), QStringLiteral("%s %p\\n")});
}
BENCHMARK(BM_FindPrintf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing alone through Qt's iterator, with each file's size: what a walk built on
// QDirIterator would pay before any of its own work.
void BM_ListingQDirIterator(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 total = 0;
    for (auto _ : state) {
        total = 0;
        QDirIterator it(f.tree, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isFile())
                total += info.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ListingQDirIterator)->Unit(benchmark::kMillisecond)->UseRealTime();

// Building the index of the list's item paths, part of every walk above.
void BM_ListIndex(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        ItemPathIndex index(f.list);
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_ListIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
