#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

// The main window's commands whose availability follows the list. A window binds its buttons
// and menu entries to these; a command nothing is bound to (its feature has not arrived) stays
// disabled.
enum class Command : std::uint8_t {
    NewList,
    Add,
    Remove,
    RemoveAndDeleteFiles,
    Update,
    Paste,
    Copy,
    SendMyRating,
    ChangeTitle,
    ChangeOriginalTitle,
    RenameFiles,
    ChangeLocation,
    Statistics,
    ExportPrint,
    Save,
    Play,
    AddFile,
    MonitoredFolders,
    IgnoredNonexistent,
    SearchMonitoredFolders,
    Count
};

// What the commands depend on: the list, what the filter shows, the marks, the job.
struct ListState
{
    int movieCount = 0;
    int shownCount = 0;  // rows the filter shows
    int markedCount = 0;
    bool modified = false;
    bool jobRunning = false;
    bool ignoredNonexistentListed = false;  // the ignored-nonexistent list has entries
    bool monitoredFoldersListed = false;
};

// Which commands a list state allows. One rule per command, so the main window, the headless
// host and the tests agree.
class CommandState
{
public:
    static CommandState of(const ListState &state);

    // The grid and the detail panel are usable: the filter shows at least one movie.
    bool moviesShown() const { return m_moviesShown; }
    bool isEnabled(Command command) const { return m_enabled.test(std::size_t(command)); }

private:
    void set(Command command, bool enabled) { m_enabled.set(std::size_t(command), enabled); }

    std::bitset<std::size_t(Command::Count)> m_enabled;
    bool m_moviesShown = false;
};
