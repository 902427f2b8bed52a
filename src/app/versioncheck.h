#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Prompter;
struct Settings;

// What is known of the newest version: the numbers are the states the about window shows.
enum class VersionState { Outdated = 0, Current = 1, Failed = 2, NotChecked = 3 };

// Asking the maker's update hosts for the newest version number.
namespace VersionCheck {

// The path of the newest version number on an update host (the answer is its decimal digits).
inline const QString VersionPath = QStringLiteral("/verze/reelkeeper-en.txt");

// One request: the answer's body, or nothing after an error or when timeoutMs passed.
using Fetcher = std::function<std::optional<QByteArray>(const QString &url, int timeoutMs)>;

// The update hosts: the setting "update" of the section "sites" (or REELKEEPER_UPDATE_URL),
// one or two addresses separated by blanks. None: the check fails at once, asking nothing.
QStringList hosts(const Settings &settings);

// The state before any check: outdated when the user skipped a version, else not checked.
VersionState initialState(const Settings &settings);

// The about window's line for a state.
QString stateLine(VersionState state);

struct Result
{
    VersionState state = VersionState::Failed;
    QString newest;               // the version the host announced
    bool updateRequested = false; // the user answered "&Yes" to the new version
    int hostIndex = 0;            // the host that answered: downloads start there
};

// The check: six tries, alternating between the hosts, with time-outs of 125 ms doubled after
// each failure; then the retry question ("Update"), Yes for six more. An answer equal to the
// skipped version is outdated without a question; a higher one asks with three buttons
// ("&Do not attention" stores it as skipped, "&Attention next time", "&Yes"); otherwise the
// program is current. An answer that is no decimal number counts as a failure.
Result run(const QStringList &hosts, const Fetcher &fetch, Prompter &prompter, Settings &settings,
           qint64 currentVersion);

// The fetcher over the network (blocks on an event loop until the answer or the time-out).
Fetcher networkFetcher();

} // namespace VersionCheck
