/*
 * Opens a list file through a HeadlessHost with a terminal prompter, for the commands that change
 * a list, and saves it back when it has changes. xlsListArgument checks the file name first. open
 * must come before saveChanges, because open sets m_path, which names the file in saveChanges'
 * error.
 */
#include "headlesslist.h"

#include "model/datafolder.h"
#include "model/listdocument.h"

#include <QFileInfo>

namespace cli {

std::optional<int> xlsListArgument(const CommandLine &line, const Io &io, const char *command,
                                   QString &listPath)
{
    const QStringList positional = line.positional();
    // endsWith compares case-sensitively here, so "LIST.XLS" is refused.
    if (positional.size() != 1 || !positional.first().endsWith(QLatin1String(".xls")))
        return usageError(io, QStringLiteral("%1 takes one list file ending in .xls")
                                  .arg(QLatin1String(command)));
    listPath = QFileInfo(positional.first()).absoluteFilePath();
    return std::nullopt;
}

HeadlessList::HeadlessList(const Io &io, const Settings &settings)
    : m_io(io), m_prompter(io), m_host(m_prompter, settings, DataFolder::path())
{
}

std::optional<int> HeadlessList::open(const QString &path)
{
    m_path = path;
    ListDocument &list = document();
    list.open(true, path);
    // The document's open gives no result; a currentPath other than path is taken as a failed
    // read.
    if (list.currentPath() != path)
        return failure(m_io, path, QStringLiteral("the list could not be read"), 2);
    return std::nullopt;
}

std::optional<int> HeadlessList::saveChanges(const QString &whyNot)
{
    ListDocument &list = document();
    // Saving is tried only when the document is modified; a failed save exits with 1 and prints
    // whyNot.
    if (list.isModified() && !list.save(ListDocument::SaveMode::Automatic))
        return failure(m_io, m_path, whyNot, 1);
    return std::nullopt;
}

} // namespace cli
