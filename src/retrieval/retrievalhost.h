#pragma once

class ListDocument;
class Prompter;
struct Settings;

namespace imdb {
struct ImdbAccount;
}

// What retrieval jobs and the add window need from the main window. The main window implements
// it; the command line and the tests implement it without a window (HeadlessHost). Every call
// comes on the user-interface thread. Rows are table rows (1-based), whatever the filter shows.
//
// currentRow and topRow carry the names and meanings of CurrentMovie's, so that a window that is
// both implements them once.
class RetrievalHost
{
public:
    virtual ~RetrievalHost() = default;

    // The open list and what goes with it.
    virtual ListDocument &document() = 0;
    virtual Settings &settings() = 0;
    virtual Prompter &prompter() const = 0;
    // The user's IMDb account of this run (login, password known or not).
    virtual imdb::ImdbAccount &account() = 0;

    // The grid: its current row (0 when none), its top visible row, and making row current.
    virtual int currentRow() const = 0;
    virtual int topRow() const = 0;
    virtual void setTopRow(int row) = 0;
    virtual void selectRow(int row) = 0;
    // Scrolls the current row into view.
    virtual void scrollToCurrent() = 0;
    // Sorts the list by the current sort column and direction (the filter is off meanwhile).
    virtual void sortList() = 0;
    // Enables the grid and the commands that need movies once the list holds some;
    // selectFirst makes row 1 current.
    virtual void enableMovieControls(bool selectFirst) = 0;
    // Hides the grid's columns again as the settings say.
    virtual void applyColumnHiding() = 0;
    virtual void focusGrid() = 0;

    // The window and its commands.
    virtual void setMainWindowEnabled(bool enabled) = 0;
    // When the main window is minimised: flash it and bring it back.
    virtual void restoreIfMinimised() = 0;
    virtual void minimiseApplication() = 0;
    // A job started or ended: while one runs, drops and pastes start no intake, the list is not
    // saved automatically, and the commands that start jobs are off (CommandState).
    virtual void setJobRunning(bool running) = 0;
};
