// reelkeeper-cli add: the add window's road without windows. The files and folders are taken in
// as a drop on the add window would take them, every row is searched on the movie site, the
// first found movie of each row is added (or its files go to the movie already in the list), and
// the list is saved.

#include "cliio.h"
#include "commandline.h"
#include "sourceoption.h"
#include "terminalprompter.h"

#include "retrieval/headlesshost.h"
#include "retrieval/retrievaljob.h"
#include "retrieval/addbatch.h"
#include "intake/titlematching.h"
#include "model/datafolder.h"
#include "model/listdocument.h"
#include "model/settings.h"

#include <QEventLoop>
#include <QFileInfo>

namespace cli {

namespace {

// Runs a job to its end (the end-of-job step included) while this thread serves its calls.
void runJob(retrieval::RetrievalJob &job, const retrieval::JobRequest &request)
{
    // The loop is connected to finished before the job starts, so a finished signal sent while the
    // job runs will quit it. When start has already run the job to its end, isRunning is false and
    // exec is skipped; a loop started after finished was sent would never be quit.
    QEventLoop loop;
    QObject::connect(&job, &retrieval::RetrievalJob::finished, &loop, &QEventLoop::quit);
    job.start(request);
    if (job.isRunning())
        loop.exec();
}

} // namespace

// The order is fixed: parse and check arguments, prepare the host, open the list if it exists,
// read in the files, search every row, choose a movie per row, add, save, then print. Each early
// return gives status 2 for bad input or an empty result, and 1 when writing or saving fails.
int add(const QStringList &args, const Io &io)
{
    CommandLine line("add",
                     {{"series", nullptr, "one row for every file, as for the episodes of a series"},
                      {"filter", "TEXT", "only the files whose names contain TEXT"},
                      {"ext", "LIST", "the extensions of video files, as in the add window "
                                      "(comma-separated; empty: the built-in ones)"},
                      sourceOptionSpec()});
    if (const auto stop = line.parse(args, io))
        return *stop;
    QStringList paths = line.positional();
    // The first positional argument is the list and the rest are files or folders. With no
    // positionals, listPath stays empty and fails the .xls check below.
    QString listPath = paths.isEmpty() ? QString() : paths.takeFirst();
    const QString filter = line.value("filter");
    const QString extensions = line.value("ext");
    const bool series = line.isSet("series");
    // endsWith compares case-sensitively here, so a name ending in ".XLS" is refused.
    if (!listPath.endsWith(QLatin1String(".xls")))
        return usageError(io, QStringLiteral("add takes a list file ending in .xls"));
    if (paths.isEmpty())
        return usageError(io, QStringLiteral("add takes files or folders to add"));
    // The first path that does not exist stops the command with status 2 before anything is read.
    // The others are turned into absolute paths for the intake.
    for (QString &p : paths) {
        const QFileInfo info(p);
        if (!info.exists())
            return failure(io, p, QStringLiteral("no such file or folder"), 2);
        p = info.absoluteFilePath();
    }
    // The list path is made absolute before it goes to the prompter and is compared with the
    // document's path after opening.
    listPath = QFileInfo(listPath).absoluteFilePath();

    Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    int status = 0;
    // When no source is chosen, chosenSource has put the exit status to return into status.
    const auto kind = chosenSource(line, io, settings, &status);
    if (!kind)
        return status;
    // This changes only the local copy of the settings, which the host is built from next.
    settings.datasets.source = *kind;
    TerminalPrompter prompter(io);
    prompter.setSavePath(listPath);
    // After the host is built, the sort is changed through host.settings() rather than the local
    // settings.
    HeadlessHost host(prompter, settings, DataFolder::path());
    // The current sort: the remembered one, or column 0 ascending until a list brings its own.
    if (!settings.rememberSort) {
        host.settings().sortColumn = 0;
        host.settings().sort = SortDirection::Ascending;
    }
    ListDocument &document = host.document();
    // A list file that does not exist is not opened, so the document stays new. The save at the
    // end then goes through the prompter, which was given listPath.
    if (QFileInfo(listPath).isFile()) {
        document.open(true, listPath);
        // open returns nothing, so success is judged by whether the document took the path.
        if (document.currentPath() != listPath)
            return failure(io, listPath, QStringLiteral("the list could not be read"), 2);
    }

    AddBatch batch(host);
    batch.setSeriesMode(series);
    // The skipped rows are printed below whatever the intake result is.
    const AddBatch::IntakeResult intake = batch.intake(paths, filter, extensions, false);
    QString out;
    // Each line is "skipped", the file's display name, "(ignored)" or the title of the movie that
    // already holds the file, and the path, separated by tabs.
    for (const SkippedFile &s : std::as_const(batch.rows().skipped)) {
        out += QStringLiteral("skipped\t");
        appendEscaped(out, s.displayName);
        out += u'\t';
        appendEscaped(out, s.ignored ? QStringLiteral("(ignored)") : s.movieTitle);
        out += u'\t';
        appendEscaped(out, s.path);
        out += u'\n';
    }
    // The skipped lines go out before the search, so they appear even when the command then fails.
    if (!writeOut(io.out, out))
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    out.clear();
    // Any result other than Search means there is no row to search, so the command exits with 2.
    if (intake != AddBatch::IntakeResult::Search)
        return failure(io, listPath, QStringLiteral("nothing could be added: no new video files"), 2);

    // out collects the "added" and "merged" lines from the job's signals. They are printed only
    // after the list has been saved.
    retrieval::RetrievalJob job(host, &batch);
    QObject::connect(&job, &retrieval::RetrievalJob::movieAdded, [&out](const QString &id, const QString &title) {
        out += QStringLiteral("added\t") + id + u'\t';
        appendEscaped(out, title);
        out += u'\n';
    });
    QObject::connect(&job, &retrieval::RetrievalJob::filesMerged,
                     [&out](const QString &id, const QString &title, int files) {
                         out += QStringLiteral("merged\t") + id + u'\t';
                         appendEscaped(out, title);
                         out += u'\t' + QString::number(files) + u'\n';
                     });

    // The search covers every row, with searchTotal as the job's total.
    retrieval::JobRequest search;
    search.kind = retrieval::JobKind::TitleSearch;
    search.scope = retrieval::JobScope::AllRows;
    search.total = batch.searchTotal();
    runJob(job, search);

    // The first found movie of every row.
    for (int r = 1; r <= batch.count(); ++r)
        TitleMatching::chooseSlot(batch.rows(), r, 0);

    // The add job's total is the row count, and rows are numbered 1 to count, as in the choosing
    // loop above.
    retrieval::JobRequest add;
    add.kind = retrieval::JobKind::Add;
    add.scope = retrieval::JobScope::AllRows;
    add.total = batch.count();
    runJob(job, add);

    // An empty out means neither movieAdded nor filesMerged was emitted, so the list is left
    // unsaved.
    if (out.isEmpty())
        return failure(io, listPath,
                       QStringLiteral("nothing could be added: no movie was found for the files"), 2);
    // A new list is saved in Dialog mode, which the prompter answers with the save path. A list
    // that was opened is saved in place.
    const bool saved = document.save(document.isNewList() ? ListDocument::SaveMode::Dialog
                                                          : ListDocument::SaveMode::Automatic);
    if (!saved)
        return failure(io, listPath, QStringLiteral("the list could not be saved"), 1);
    // Printing after the save means every added or merged line printed belongs to a list that was
    // written.
    if (!writeOut(io.out, out) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
