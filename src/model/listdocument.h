#pragma once

#include "backups.h"
#include "movietable.h"
#include "settings.h"
#include "sidefiles.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class MovieList;
class Prompter;

// The grid's position, which the document reads to remember the current movie before an
// operation that reorders or removes rows. Rows are table rows (1-based); 0 = no current movie.
class CurrentMovie
{
public:
    virtual ~CurrentMovie() = default;
    virtual int currentRow() const = 0;
    virtual int topRow() const = 0;
};

// What a list that has just been read asks of the window that shows it.
struct OpenedList
{
    bool hasMovies = false;
    // The sort to apply: column and direction; sortRuns says whether the rows are sorted (the
    // sort is remembered) or column 0 ascending is only recorded.
    int sortColumn = 0;
    bool sortDescending = false;
    bool sortRuns = false;
};

// The open list: the table, its file, its side files, the modified flag, the history. Opens,
// saves and starts new lists, asking every question through the Prompter. It shows nothing:
// it announces what happened, and what it needs done during an operation, as signals; the
// window (or a headless host) reacts.
class ListDocument : public QObject
{
    Q_OBJECT
public:
    enum class SaveMode { Dialog = 0, BeforeOther = 1, Automatic = 2, Closing = 3 };

    ListDocument(MovieList &movies, Settings &settings, Prompter &prompter,
                 const QString &dataFolder, QObject *parent = nullptr);

    // Where the grid stands; without one no movie is remembered (row 0, top row 1).
    void setCurrentMovie(const CurrentMovie *current) { m_current = current; }

    const MovieTable &table() const;
    MovieList &movies() { return m_movies; }

    // Saves the list (asking first when mode calls for it). True = go on; false = the caller
    // cancels its own action.
    bool save(SaveMode mode);
    // Opens a list: automatic opens path; otherwise the open dialog chooses the file.
    void open(bool automatic, const QString &path = {});
    // "New list".
    void newList();
    // Asks for the filter controls' reset unless they are remembered; without keepTable also
    // empties the table (cleared()).
    void clear(bool keepTable);
    // Remembers the current movie (by its IMDb id) and the top row before an operation that
    // reorders or removes rows.
    void rememberMovie();
    // After such an operation: asks for the filter to be applied again and the remembered movie
    // to be current (reselectRequested()).
    void reselectRemembered();
    // Sets the modified flag (modifiedChanged(), the save command follows it).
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

signals:
    void captionChanged(const QString &caption);
    // Emitted on every setModified, changed or not.
    void modifiedChanged(bool modified);
    // The table was emptied: a new list, a list that failed to read, the last movie removed.
    void cleared();
    // Around applying a list with movies that has just been read.
    void openingStarted();
    void openingFinished();
    // A list was read and is now the open list (between openingStarted and openingFinished
    // when it has movies).
    void opened(const OpenedList &list);
    void saved(const QString &path);

    // Requests made during an operation.
    void filterResetRequested();
    // Apply the filter again (rows may have moved) and make the movie with rememberedId current.
    void reselectRequested(const QString &rememberedId, int rememberedTopRow);
    void openListWindowRequested();
    void fileCheckRequested();
    void monitoredSearchRequested(bool automatic);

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
    const CurrentMovie *m_current = nullptr;
    QString m_dataFolder;

    QString m_currentPath;
    QString m_caption;
    QString m_sideKey;
    bool m_newList = true;
    bool m_modified = false;
    QString m_rememberedId;
    int m_rememberedTopRow = 1;
    // The open list's file when it is a workbook of several sheets that has not been saved
    // over yet (saving writes the list's sheet alone: asked before the first such save).
    QString m_otherSheetsPath;
    std::array<QStringList, SideFiles::KindCount> m_sideLists;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
