// reelkeeper-cli relocate: the window "Change the location of files" without windows. The new
// tree is searched once for the files of the marked movies (of all movies when none is marked),
// and every file item that would change is printed "<old path> → <new path>" ("→ (removed)" for
// a missing file that was not found, with --drop-unfound). The list is saved only with --save.

#include "cliio.h"
#include "commandline.h"
#include "headlesslist.h"

#include "intake/relocation.h"
#include "model/listdocument.h"
#include "model/settings.h"

#include <QFileInfo>

namespace cli {

int relocate(const QStringList &args, const Io &io)
{
    CommandLine line("relocate",
                     {{"only-missing", nullptr, "change only the items whose files do not exist now"},
                      {"drop-unfound", nullptr, "delete the items of missing files that the new tree does not hold"},
                      {"save", nullptr, "save the list with the changes (without it nothing is written)"}});
    if (const auto stop = line.parse(args, io))
        return *stop;
    const QStringList positional = line.positional();
    if (positional.size() != 2 || !positional.first().endsWith(QLatin1String(".xls")))
        return usageError(io, QStringLiteral("relocate takes a list file ending in .xls and a folder"));
    const QString listPath = QFileInfo(positional.at(0)).absoluteFilePath();
    QString root = QFileInfo(positional.at(1)).absoluteFilePath();
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    if (!QFileInfo(listPath).isFile())
        return failure(io, listPath, QStringLiteral("no such list file"), 2);
    if (!QFileInfo(root).isDir())
        return failure(io, root, QStringLiteral("Folder does not exist."), 2);

    const Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    HeadlessList list(io, settings);
    if (const auto stop = list.open(listPath))
        return *stop;
    ListDocument &document = list.document();

    QVector<RelocationRow> rows = Relocation::rowsFor(document.table());
    QStringList files;
    files.reserve(rows.size());
    for (const RelocationRow &row : std::as_const(rows))
        files << row.file;
    const QStringList found = RelocationSearch::searchNow(root, files);
    QVector<int> all;
    all.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        rows[i].newLocation = found.value(i);
        all << i;
    }
    Relocation::ChangeOptions options;
    options.onlyNonexistent = line.isSet("only-missing");
    options.dropUnfound = line.isSet("drop-unfound");
    const Relocation::ChangeResult result = Relocation::change(document, settings, rows, all, options);

    QString out;
    for (const Relocation::ItemChange &item : result.items) {
        appendEscaped(out, item.oldPath);
        out += QStringLiteral(" → ");
        if (item.newPath.isEmpty())
            out += QStringLiteral("(removed)");
        else
            appendEscaped(out, item.newPath);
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
