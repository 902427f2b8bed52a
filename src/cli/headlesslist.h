#pragma once

#include "cliio.h"
#include "commandline.h"
#include "terminalprompter.h"

#include "retrieval/headlesshost.h"

#include <optional>

namespace cli {

// The one list file ending in .xls that a command of these works on (the only positional
// argument), as an absolute path in listPath. Returns the exit status (a usage error on err)
// when the argument is missing or not such a file name.
std::optional<int> xlsListArgument(const CommandLine &line, const Io &io, const char *command,
                                   QString &listPath);

// A list file opened by a command as the program opens it, with its document, side files and
// saving: for the commands that work on the list as the program does and may save it back
// (check, relocate, rename, send-ratings), where the commands that only read its rows use
// readListArgument. Questions go to the terminal; the settings are the ones given, the data
// folder the user's.
class HeadlessList
{
public:
    HeadlessList(const Io &io, const Settings &settings);

    // Opens the list file at path (absolute). Returns the exit status when it could not be read.
    std::optional<int> open(const QString &path);
    // Saves the list when it has changes (nothing when it has none). Returns the exit status,
    // with whyNot on err, when it could not be saved.
    std::optional<int> saveChanges(const QString &whyNot = QStringLiteral("the list could not be saved"));

    HeadlessHost &host() { return m_host; }
    ListDocument &document() { return m_host.document(); }
    TerminalPrompter &prompter() { return m_prompter; }

private:
    const Io &m_io;
    TerminalPrompter m_prompter;
    HeadlessHost m_host;
    QString m_path;
};

} // namespace cli
