/*
 * Runs the export dialog loop for an .mht file: each round asks for a path, forces the .mht
 * ending, confirms overwriting, then calls the given save function. It ends with the saved path,
 * or empty when the dialog is cancelled or a retry is declined.
 */
#include "mhtexport.h"

#include "model/prompter.h"

#include <QFileInfo>

namespace MhtExport {

QString proposedName(const QString &listPath)
{
    const QString name = QFileInfo(listPath).fileName();
    // "films.xml" gives "films"; names of four characters or fewer are kept whole.
    return name.size() > 4 ? name.left(name.size() - 4) : name;
}

QString run(Prompter &prompter, const QString &folder, const QString &proposed,
            const std::function<QString(const QString &target)> &save)
{
    for (;;) {
        QString path = prompter.chooseSaveFile(folder, proposed, QStringLiteral("mht|*.mht"));
        if (path.isEmpty())
            return {};
        // Chopping before appending turns "x.MHT" into "x.mht" and "x" into "x.mht", never
        // "x.mht.mht".
        if (path.endsWith(QLatin1String(".mht"), Qt::CaseInsensitive))
            path.chop(4);
        path += QStringLiteral(".mht");
        if (QFileInfo::exists(path)
            && !prompter.askYesNo(QStringLiteral("Overwriting the file"),
                                  QStringLiteral("Do you want to overwrite the file?"),
                                  Prompter::Icon::Warning))
            continue;
        const QString why = save(path);
        if (why.isEmpty())
            return path;
        if (!prompter.askYesNo(QStringLiteral("Export list"),
                               QStringLiteral("Failed to export the list. Do you want to try it again?\n\n")
                                   + why,
                               Prompter::Icon::Error))
            return {};
    }
}

} // namespace MhtExport
