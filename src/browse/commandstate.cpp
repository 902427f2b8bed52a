#include "commandstate.h"

CommandState CommandState::of(const ListState &s)
{
    CommandState c;
    const bool shown = s.movieCount > 0 && s.shownCount > 0;
    c.m_moviesShown = shown;

    // A new list replaces one with movies; adding starts no second job.
    c.set(Command::NewList, s.movieCount > 0);
    c.set(Command::Add, !s.jobRunning);

    // Commands on the shown movies.
    c.set(Command::Remove, shown && s.markedCount > 0);
    for (Command m : {Command::RemoveAndDeleteFiles, Command::Statistics, Command::ExportPrint,
                      Command::Play, Command::AddFile, Command::Copy})
        c.set(m, shown);

    // Commands that use the site or start a job: on or off together, never during a job.
    for (Command m : {Command::Update, Command::Paste, Command::SendMyRating, Command::ChangeTitle,
                      Command::ChangeOriginalTitle, Command::RenameFiles, Command::ChangeLocation})
        c.set(m, shown && !s.jobRunning);

    // A modified list can always be saved, even when the filter shows nothing or the last
    // movie was removed: greying "Save" then would leave no way to keep the change.
    c.set(Command::Save, s.modified);

    c.set(Command::MonitoredFolders, true);
    c.set(Command::IgnoredNonexistent, s.ignoredNonexistentListed);
    c.set(Command::SearchMonitoredFolders, s.monitoredFoldersListed && !s.jobRunning);
    return c;
}
