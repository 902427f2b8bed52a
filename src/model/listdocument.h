#pragma once

#include "backups.h"
#include "movietable.h"
#include "settings.h"
#include "sidefiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class MovieList;
class Prompter;

// What the document needs from the main window and from the subsystems that build on it. Every
// hook has a harmless default so that tests and the command line can run the document alone.
class DocumentView
{
public:
    virtual ~DocumentView() = default;

    // The grid's current movie row (0 when none) and top visible row.
    virtual int currentRow() const { return 0; }
    virtual int topRow() const { return 1; }
    // The filter: off shows rows 1..N; on again reselects the remembered movie by its id.
    virtual void filterOff() {}
    virtual void filterOnAndReselect(const QString &rememberedId, int rememberedTopRow)
    {
        Q_UNUSED(rememberedId);
        Q_UNUSED(rememberedTopRow);
    }
    virtual void resetFilterControls() {}
    // Columns: show every column while a list is read or written; hide again by the settings.
    virtual void showAllColumns() {}
    virtual void applyColumnHiding() {}
    // Movie controls (enabled with the first movie selected or not) and the window's commands.
    virtual void enableMovieControls(bool selectFirst) { Q_UNUSED(selectFirst); }
    virtual void disableMovieControls() {}
    virtual void setNewListEnabled(bool enabled) { Q_UNUSED(enabled); }
    virtual void setSaveEnabled(bool enabled) { Q_UNUSED(enabled); }
    virtual void setCaption(const QString &caption) { Q_UNUSED(caption); }
    // The "Opening" window around reading a list with movies.
    virtual void openingStarted() {}
    virtual void openingFinished() {}
    virtual void showOpenListWindow() {}
    virtual void restartAutoSave() {}
    // Sort at load: the sort column and direction when the sort is remembered; run says whether
    // a sort actually runs (column 0 ascending is only recorded otherwise).
    virtual void sortAfterLoad(int column, bool descending, bool run)
    {
        Q_UNUSED(column);
        Q_UNUSED(descending);
        Q_UNUSED(run);
    }
    // Later subsystems: the check that the movies' files exist and the monitored-folders search.
    virtual void checkFiles() {}
    virtual void searchMonitoredFolders(bool automatic) { Q_UNUSED(automatic); }
};

// The open list: the table, its file, its side files, the modified flag, the history. Opens,
// saves and starts new lists, asking every question through the Prompter.
class ListDocument
{
public:
    enum class SaveMode { Dialog = 0, BeforeOther = 1, Automatic = 2, Closing = 3 };

    ListDocument(MovieList &movies, Settings &settings, Prompter &prompter,
                 DocumentView &view, const QString &dataFolder);

    const MovieTable &table() const;
    MovieList &movies() { return m_movies; }

    // Saves the list (asking first when mode calls for it). True = go on; false = the caller
    // cancels its own action.
    bool save(SaveMode mode);
    // Opens a list: automatic opens path; otherwise the open dialog chooses the file.
    void open(bool automatic, const QString &path = {});
    // "New list".
    void newList();
    // Resets the filter controls unless they are remembered; without keepTable also empties the
    // table and disables the commands that need movies.
    void clear(bool keepTable);
    // Remembers the current movie and turns the filter off.
    void rememberMovie();
    // Turns the filter back on and reselects the remembered movie after an operation that
    // turned the filter off.
    void restoreFilter();
    // Sets the modified flag; the view's save command is enabled exactly while it is set.
    void setModified(bool modified);
    // The automatic save; blocked when a job runs or the "Backups" window is showing.
    bool autoSave(bool blocked);
    // Closing the program: saves a modified list with movies (asking unless automatic). False =
    // the program stays open.
    bool closeRequested();
    // Restores a backup over its list and opens that list (the "Backups" window's "Restore").
    void restoreBackup(const BackupEntry &backup);

    bool isModified() const { return m_modified; }
    bool isNewList() const { return m_newList; }
    QString currentPath() const { return m_currentPath; }
    QString caption() const { return m_caption; }
    QString sideFileKey() const { return m_sideKey; }
    QString rememberedId() const { return m_rememberedId; }
    QString dataFolder() const { return m_dataFolder; }

    // The side lists: monitored folders, ignored, ignored nonexistent.
    QStringList &sideList(SideFiles::Kind kind) { return m_sideLists[size_t(kind)]; }
    const QStringList &sideList(SideFiles::Kind kind) const { return m_sideLists[size_t(kind)]; }

    static QString captionFor(const QString &listPath);
    // The clock that names backups (tests make several backups within one second).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    bool writeWorkbook(const QString &path, QString *error);
    // "<failed>: <reason>. Do you want to try it again?"
    static QString failureText(const QString &failed, const QString &reason);
    void saveSideFiles();
    bool loadSideFile(SideFiles::Kind kind);
    void openExisting(const QString &path);
    void openMissing(const QString &path);
    bool copyBackupOver(const BackupEntry &backup);
    void deriveSideKey(const QString &listPath);
    void emptySideLists();
    void setCaption(const QString &caption);

    MovieList &m_movies;
    Settings &m_settings;
    Prompter &m_prompter;
    DocumentView &m_view;
    QString m_dataFolder;

    QString m_currentPath;
    QString m_caption;
    QString m_sideKey;
    bool m_newList = true;
    bool m_modified = false;
    QString m_rememberedId;
    int m_rememberedTopRow = 1;
    std::array<QStringList, SideFiles::KindCount> m_sideLists;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
