#pragma once

#include "media/mediainfo.h"
#include "media/renamenames.h"
#include "model/movietable.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class MovieList;

// Renames a file or folder only when nothing exists under the new name: on Linux rename(2)
// silently replaces an existing file (and an empty folder), where renaming must leave both
// untouched. Uses renameat2 with RENAME_NOREPLACE; on a file system without it, a hard link and
// an unlink for files, and a check right before the rename for folders. False (with the reason
// in *error) when the target exists or the system refuses.
bool renameNoReplace(const QString &from, const QString &to, QString *error = nullptr);

// The file system as renaming sees it. The disk is one; a dry run is another that only
// pretends, so that the command line can show what a rename would do.
class RenameFileSystem
{
public:
    virtual ~RenameFileSystem() = default;
    virtual bool isFile(const QString &path) const = 0;
    virtual bool isFolder(const QString &path) const = 0;
    bool exists(const QString &path) const { return isFile(path) || isFolder(path); }
    // A folder that is the root of a mounted file system (or "/"): never renamed.
    virtual bool isMountRoot(const QString &folder) const = 0;
    // The names of the files in folder.
    virtual QStringList fileNames(const QString &folder) const = 0;
    // Refuses an existing target (renameNoReplace).
    virtual bool rename(const QString &from, const QString &to) = 0;
    // Where the file that path names lies on the disk now (a dry run has not moved it).
    virtual QString diskPath(const QString &path) const { return path; }
};

class DiskFileSystem : public RenameFileSystem
{
public:
    bool isFile(const QString &path) const override;
    bool isFolder(const QString &path) const override;
    bool isMountRoot(const QString &folder) const override;
    QStringList fileNames(const QString &folder) const override;
    bool rename(const QString &from, const QString &to) override;
};

// Records the renames instead of making them; answers every question as if they had been made.
class DryRunFileSystem : public RenameFileSystem
{
public:
    bool isFile(const QString &path) const override;
    bool isFolder(const QString &path) const override;
    bool isMountRoot(const QString &folder) const override { return m_disk.isMountRoot(diskPath(folder)); }
    QStringList fileNames(const QString &folder) const override;
    bool rename(const QString &from, const QString &to) override;
    // The disk path of a path after the recorded renames; empty when the recorded renames moved
    // it away.
    QString diskPath(const QString &path) const override;

private:
    struct Move
    {
        QString from, to;
    };
    QVector<Move> m_moves;
    DiskFileSystem m_disk;
};

// The "Selection of part of the name" question: which part of a group's names to replace.
class PartChooser
{
public:
    enum class Choice { Ok, Skip, Interrupt };
    struct Answer
    {
        Choice choice = Choice::Ok;
        QString part;  // with Ok: the text to replace (empty: the name goes in front)
    };
    virtual ~PartChooser() = default;
    // names: file names without extension, the current file's first; proposal: the part that
    // RenameNames::proposePart found.
    virtual Answer choosePart(const QStringList &names, const QString &proposal) = 0;
};

// One rename that was made: a file, a subtitle or a folder.
struct RenameMove
{
    QString from;
    QString to;
    bool folder = false;
};

// What renaming one movie's files did.
struct MovieRenameResult
{
    QString filesCell;           // the movie's files cell afterwards
    bool cellChanged = false;    // filesCell differs from the cell before
    QVector<RenameMove> moves;   // every rename made, in order
    bool interrupted = false;    // the user ended the job in the part window
};

// Renames the files of one movie after its title: DVD and Blu-ray movies get their folder
// renamed, ordinary files (with their subtitles) get the movie's name and suffix, files of one
// folder and extension are renamed together as parts of the movie, and "Rename folder" renames
// an ordinary file's folder too. A missing file is skipped; a rename the file system refuses
// (the target exists, no permission) leaves the entry as it was. The movie's entries follow
// every rename made, so the cell never names a path that has gone. Works on a copy of the row;
// the caller puts the result into the list (applyRename).
class MovieRenamer
{
public:
    using MediaReader = std::function<std::optional<MediaFileInfo>(const QString &path)>;

    MovieRenamer(const RenameOptions &options, RenameFileSystem &files, PartChooser &chooser,
                 MediaReader readMedia = MediaLibrary::readFile);

    MovieRenameResult rename(const MovieRow &row);

private:
    struct Entry
    {
        QString path;
        QString sizePart;  // from the item's last " (" on, kept as it was
        // The path before this movie's renames: "leave" looks for its text here, so that a
        // text in the name of a folder that "Rename folder" has just renamed is still kept.
        QString before;
        bool done = false;
    };

    bool renameFolder(QVector<Entry> &entries, const QString &folder, const QString &name,
                      MovieRenameResult &result);
    bool renameFile(Entry &entry, const QString &newName, MovieRenameResult &result);
    void renameSubtitles(const QString &folder, const QString &oldBase, const QString &newBase,
                         MovieRenameResult &result);
    QString suffixFor(const MovieRow &row, const Entry &entry);

    RenameOptions m_options;
    RenameFileSystem &m_files;
    PartChooser &m_chooser;
    MediaReader m_readMedia;
};

// The path after the rename of from to to: from itself, or anything inside the folder from,
// follows it; any other path stays.
QString followRename(const QString &path, const RenameMove &move);
// The files cell with every item's path following the moves in order.
QString followRenames(const QString &filesCell, const QVector<RenameMove> &moves);

// Puts a movie's result into the list on the user-interface thread: the movie's files cell
// (found by row, or by its IMDb id when the row no longer holds it), and the items of every
// other movie that lay in a renamed folder or were a renamed file, so that no movie names a
// path that has gone. Returns whether any cell changed (the list is then modified).
bool applyRename(MovieList &list, int row, const QString &id, const MovieRenameResult &result);
