// reelkeeper-cli check: the check of the movies' files that follows the opening of a list,
// without windows. Every file item is looked at; a line is printed for every file whose size
// changed and for every missing file with what became of it. Missing files stay unless
// --remove-missing (their items are deleted) or --remove-movies (as that, and a movie whose
// last file goes is removed) is given; files on the ignored-nonexistent list are not reported.
// The list is saved only with --save.

#include "cliio.h"
#include "commandline.h"
#include "headlesslist.h"

#include "intake/filecheck.h"
#include "model/listdocument.h"
#include "model/settings.h"

#include <QFileInfo>

namespace cli {

namespace {

QString fateText(FileCheck::Fate fate)
{
    switch (fate) {
    case FileCheck::Fate::Kept: return QStringLiteral("missing");
    case FileCheck::Fate::LeftAlone: return QStringLiteral("left");
    case FileCheck::Fate::Removed: return QStringLiteral("removed");
    case FileCheck::Fate::MovieRemoved: return QStringLiteral("movie removed");
    case FileCheck::Fate::Replaced: return QStringLiteral("replaced");
    }
    return {};
}

} // namespace

int check(const QStringList &args, const Io &io)
{
    CommandLine line("check",
                     {{"remove-missing", nullptr, "delete the items of missing files"},
                      {"remove-movies", nullptr,
                       "delete the items of missing files, and remove a movie none of whose files is left"},
                      {"save", nullptr, "save the list with the changes (without it nothing is written)"}});
    if (const auto stop = line.parse(args, io))
        return *stop;
    QString listPath;
    if (const auto stop = xlsListArgument(line, io, "check", listPath))
        return *stop;
    if (line.isSet("remove-missing") && line.isSet("remove-movies"))
        return usageError(io, QStringLiteral("--remove-missing and --remove-movies exclude each other"));
    if (!QFileInfo(listPath).isFile())
        return failure(io, listPath, QStringLiteral("no such list file"), 2);

    // The settings' drive condition holds; what happens to missing files is the command's.
    Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    settings.ifDoesntExist = line.isSet("remove-movies")    ? MissingFiles::RemoveWithMovie
                             : line.isSet("remove-missing") ? MissingFiles::Remove
                                                            : MissingFiles::Keep;
    HeadlessList list(io, settings);
    if (const auto stop = list.open(listPath))
        return *stop;

    FileCheck fileCheck(list.document(), list.host().settings(), list.prompter());
    const FileCheck::Report report = fileCheck.run();

    // "resized<TAB>path<TAB>old size<TAB>new size", then per missing file
    // "<what became of it><TAB>path<TAB>title", then "not connected<TAB>path".
    QString out;
    for (const FileCheck::ResizedFile &r : report.resized) {
        out += QStringLiteral("resized\t");
        appendEscaped(out, r.path);
        out += QStringLiteral("\t%1\t%2\n").arg(r.oldSize).arg(r.newSize);
    }
    for (const FileCheck::MissingFile &m : report.missing) {
        out += fateText(m.fate) + u'\t';
        appendEscaped(out, m.path);
        out += u'\t';
        appendEscaped(out, m.title);
        out += u'\n';
    }
    for (const QString &path : report.onDisconnectedDrives) {
        out += QStringLiteral("not connected\t");
        appendEscaped(out, path);
        out += u'\n';
    }
    if (!writeOut(io.out, out) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    if (line.isSet("save"))
        if (const auto stop = list.saveChanges())
            return *stop;
    return 0;
}

} // namespace cli
