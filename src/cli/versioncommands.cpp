// reelkeeper-cli version and check-update: the program's version, and what the update hosts say
// of it.

#include "cliio.h"
#include "commandline.h"

#include "app/programversion.h"
#include "app/versioncheck.h"
#include "model/prompter.h"
#include "model/settings.h"

namespace cli {

namespace {

// Nobody to ask: no retries after the first round, no skipping, no download.
class NoQuestions : public Prompter
{
public:
    bool askYesNo(const QString &, const QString &, Icon) override { return false; }
    Answer askYesNoCancel(const QString &, const QString &, Icon) override { return Answer::Cancel; }
    Answer askAbortRetryIgnore(const QString &, const QString &) override { return Answer::Abort; }
    int showMessage(const QString &, const QString &, int defaultIndex, const QStringList &, Icon) override
    {
        return defaultIndex;
    }
    void inform(const QString &, const QString &, Icon) override {}
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

} // namespace

int version(const QStringList &args, const Io &io)
{
    CommandLine line("version", {});
    if (const auto stop = line.parse(args, io))
        return *stop;
    if (!line.positional().isEmpty())
        return usageError(io, QStringLiteral("version takes no arguments"));
    if (!writeOut(io.out, ProgramVersion::text() + u'\n') || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

int checkUpdate(const QStringList &args, const Io &io)
{
    CommandLine line("check-update", {});
    if (const auto stop = line.parse(args, io))
        return *stop;
    if (!line.positional().isEmpty())
        return usageError(io, QStringLiteral("check-update takes no arguments"));
    Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    NoQuestions nobody;
    const VersionCheck::Result result =
        VersionCheck::run(VersionCheck::hosts(settings), VersionCheck::networkFetcher(), nobody,
                          settings, ProgramVersion::number());
    QString text;
    int status = 2;
    switch (result.state) {
    case VersionState::Current:
        text = QStringLiteral("current\n");
        status = 0;
        break;
    case VersionState::Outdated:
        text = QStringLiteral("outdated %1\n").arg(result.newest);
        status = 1;
        break;
    default:
        text = QStringLiteral("failed\n");
        break;
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return status;
}

} // namespace cli
