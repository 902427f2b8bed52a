// reelkeeper-cli scan: the add window's intake of folders and files, printed.

#include "cliio.h"
#include "commandline.h"

#include "intake/filediscovery.h"
#include "intake/foundrows.h"
#include "intake/videoextensions.h"
#include "model/datafolder.h"
#include "model/listfile.h"
#include "model/movietable.h"
#include "model/sidefiles.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

// Absolute and cleaned: a relative "a/../b/" run from /home/u gives "/home/u/b".
QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// One pass of the intake over every path: folders are walked, files taken as dropped files.
void intakePass(FoundRows &found, const MovieTable *list, const QStringList &ignored,
                const QStringList &paths, const QString &filter, const QString &extensions,
                bool checkFolder)
{
    // Only the skipped list is cleared here, so the repeated pass does not list skips twice.
    found.skipped.clear();
    FileDiscovery discovery(found, list, ignored);
    for (const QString &path : paths) {
        // A path that is not a folder goes through the same filter and extensions as a single
        // dropped file.
        if (QFileInfo(path).isDir())
            discovery.scanFolder(path, FileDiscovery::filterPattern(filter), extensions,
                                 {.checkIgnoredFolders = checkFolder});
        else
            discovery.addSingleFile(path, filter, extensions);
    }
}

} // namespace

int scan(const QStringList &args, const Io &io)
{
    CommandLine line("scan",
                     {{"filter", "TEXT", "only the files whose names contain TEXT"},
                      {"ext", "LIST", "the extensions of video files, as in the add window "
                                      "(comma-separated; empty: the built-in ones)"},
                      {"list", "LIST.xls", "leave out the files already in the list and those "
                                           "its ignore list holds"}});
    if (const auto stop = line.parse(args, io))
        return *stop;
    QStringList paths = line.positional();
    const QString filter = line.value("filter");
    const QString extensionsBox = line.value("ext");
    const QString listPath = line.value("list");
    if (paths.isEmpty())
        return usageError(io, QStringLiteral("scan takes at least one folder"));
    // Each path must exist. It is then replaced by its absolute form, so that the printed file
    // items are absolute.
    for (QString &path : paths) {
        if (!QFileInfo::exists(path))
            return failure(io, path, QStringLiteral("Folder does not exist."), 2);
        path = absolute(path);
    }

    // With a list, its files count as already present and its ignore list applies.
    MovieTable table;
    QStringList ignored;
    if (!listPath.isEmpty()) {
        QString error;
        auto rows = ListFile::read(listPath, &error);
        if (!rows)
            return failure(io, listPath, error, 2);
        table.assign(std::move(*rows));
        // The ignore list lives in the data folder, under a key made from the list's absolute
        // path. Because of that, a relative and an absolute spelling of the same list reach the
        // same file.
        const QString sideFile = SideFiles::path(DataFolder::path(),
                                                 SideFiles::key(absolute(listPath)), SideFiles::Ignored);
        if (const auto lines = SideFiles::readLines(sideFile))
            ignored = *lines;
        else
            return failure(io, sideFile, QStringLiteral("cannot be read"), 2);
    }
    // A null list means that no file counts as already present.
    const MovieTable *list = listPath.isEmpty() ? nullptr : &table;
    // An empty box text gives the built-in extensions.
    const QString extensions = VideoExtensions::fromUserText(extensionsBox);

    FoundRows found;
    intakePass(found, list, ignored, paths, filter, extensions, true);
    // As in the add window: a pass that found nothing but ignored files (and nothing already
    // in the list) is repeated once without the folder check.
    if (found.pendingCount() == 0 && found.ignoredCount > 0 && found.presentCount == 0)
        intakePass(found, list, ignored, paths, filter, extensions, false);

    QString text;
    // Found rows are numbered from 1 to count().
    for (int r = 1; r <= found.count(); ++r) {
        appendEscaped(text, found.row(r).fileTitle);
        text += u'\t';
        appendEscaped(text, found.row(r).fileItem);
        text += u'\n';
    }
    // "skipped\t<name>\t<reason>\t<path>", where the reason is "ignored" or the title of the movie
    // that already holds the file.
    for (const SkippedFile &s : found.skipped) {
        text += QLatin1String("skipped\t");
        appendEscaped(text, s.displayName);
        text += u'\t';
        if (s.ignored)
            text += QLatin1String("ignored");
        else
            appendEscaped(text, s.movieTitle);
        text += u'\t';
        appendEscaped(text, s.path);
        text += u'\n';
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
