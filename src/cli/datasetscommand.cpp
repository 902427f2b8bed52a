// reelkeeper-cli datasets: importing the downloaded movie datasets into the program's index, and
// what the index holds.

#include "cliio.h"
#include "commandline.h"

#include "datasets/datasetimport.h"
#include "datasets/datasetindex.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

#include <signal.h>

namespace cli {

namespace {

// Ctrl+C (or a TERM) during an import cancels it, so that the unfinished index is removed
// instead of being left beside the index.
std::atomic<bool> interrupted{false};

// Runs as the signal handler, so it only stores into the atomic flag; the import reads that flag
// through setCancelFlag and stops by itself.
extern "C" void interruptImport(int)
{
    interrupted.store(true);
}

// While an instance lives, SIGINT and SIGTERM go to interruptImport; the destructor puts back the
// actions that were in place before, so the handling covers one import and no more.
class InterruptCancels
{
public:
    InterruptCancels()
    {
        struct sigaction action = {};
        action.sa_handler = interruptImport;
        sigemptyset(&action.sa_mask);
        // The previous actions are kept in m_int and m_term, which the destructor hands back to
        // sigaction.
        sigaction(SIGINT, &action, &m_int);
        sigaction(SIGTERM, &action, &m_term);
    }
    ~InterruptCancels()
    {
        sigaction(SIGINT, &m_int, nullptr);
        sigaction(SIGTERM, &m_term, nullptr);
    }

private:
    struct sigaction m_int = {};
    struct sigaction m_term = {};
};

int importDatasets(const QString &folder, const Io &io)
{
    const QString index = datasets::DatasetIndex::defaultPath();
    datasets::DatasetImport import(QFileInfo(folder).absoluteFilePath(), index);
    // Cleared before the handlers go in, so a flag left set by an earlier import in the same
    // process cannot cancel this one at once.
    interrupted = false;
    const InterruptCancels cancelling;
    import.setCancelFlag(&interrupted);
    QString lastFile;
    int lastPercent = -1;
    import.setProgress([&](const QString &file, int percent) {
        if (file == lastFile && percent == lastPercent)
            return;
        lastFile = file;
        lastPercent = percent;
        std::fprintf(io.err, "%3d%%  %s\n", percent, file.toUtf8().constData());
        // Flushed at once, so progress appears even when err is buffered.
        std::fflush(io.err);
    });
    switch (import.run()) {
    case datasets::DatasetImport::Result::Done: {
        const datasets::DatasetImport::Counts c = import.counts();
        // One tab-separated name and value per line: first the index path in native separators,
        // then the four counts.
        const QString text = QStringLiteral("imported\t%1\ntitles\t%2\nakas\t%3\ncast\t%4\nnames\t%5\n")
                                 .arg(QDir::toNativeSeparators(index))
                                 .arg(c.titles)
                                 .arg(c.akas)
                                 .arg(c.cast)
                                 .arg(c.names);
        if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
            return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
        return 0;
    }
    case datasets::DatasetImport::Result::Cancelled:
        // A cancelled import and a failed one both exit with 2, naming the folder and adding
        // whatStays' text about the index.
        return failure(io, folder, QStringLiteral("The import was cancelled. ") + datasets::DatasetImport::whatStays(index), 2);
    case datasets::DatasetImport::Result::Failed:
        // Leaves the switch for the return below, which gives the import's own error text.
        break;
    }
    return failure(io, folder, import.error() + u' ' + datasets::DatasetImport::whatStays(index), 2);
}

int showInfo(const Io &io)
{
    const datasets::IndexInfo info = datasets::DatasetIndex::info(datasets::DatasetIndex::defaultPath());
    QString text = QStringLiteral("index\t%1\n").arg(QDir::toNativeSeparators(info.path));
    // Three states. Only a readable index prints its dates, its size and its counts; the other two
    // print the path and the state.
    if (!info.exists) {
        text += QStringLiteral("state\tnot imported\n");
    } else if (!info.error.isEmpty()) {
        text += QStringLiteral("state\tunreadable\t") + info.error + u'\n';
    } else {
        text += QStringLiteral("state\tready\n");
        text += QStringLiteral("imported\t%1\n").arg(info.imported.toString(Qt::ISODate));
        text += QStringLiteral("data date\t%1\n").arg(info.dataDate.toString(Qt::ISODate));
        text += QStringLiteral("size\t%1\n").arg(info.bytes);
        text += QStringLiteral("titles\t%1\nakas\t%2\ncast\t%3\nnames\t%4\n")
                    .arg(info.titles)
                    .arg(info.akas)
                    .arg(info.cast)
                    .arg(info.names);
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    // Every state prints its lines, but only a readable index exits with 0; a missing or
    // unreadable one exits with 2, so a script can test the status alone.
    return info.exists && info.error.isEmpty() ? 0 : 2;
}

} // namespace

int datasetsCommand(const QStringList &args, const Io &io)
{
    // The command has no options of its own: the action and its folder come as positional
    // arguments, "import FOLDER" or "info".
    CommandLine line("datasets", {});
    if (const auto stop = line.parse(args, io))
        return *stop;
    const QStringList positional = line.positional();
    const QString action = positional.value(0);
    if (action == QLatin1String("import")) {
        // Exactly two positional arguments with a non-empty folder; "datasets import" alone, or
        // with two folders, is a usage error.
        if (positional.size() != 2 || positional.at(1).isEmpty())
            return usageError(io, QStringLiteral("datasets import takes the folder of the downloaded .tsv.gz files"));
        return importDatasets(positional.at(1), io);
    }
    if (action == QLatin1String("info")) {
        if (positional.size() != 1)
            return usageError(io, QStringLiteral("datasets info takes nothing more"));
        return showInfo(io);
    }
    return usageError(io, QStringLiteral("datasets takes import FOLDER or info"));
}

} // namespace cli
