/*
 * Renames a movie's files on disk to names built by RenameNames and keeps the movie list's Files
 * cells in step. MovieRenamer::rename() splits a Files cell into entries, renames folders, single
 * files, groups of parts and matching subtitles through a RenameFileSystem, and records each step
 * as a RenameMove. applyRename() then writes the new cell to the movie's row and runs
 * followRenames() over every other row so their paths follow the moves. DiskFileSystem acts on the
 * real disk with renames that refuse to overwrite, while DryRunFileSystem only records moves and
 * answers queries by mapping paths back to the disk.
 */
#include "filerenamer.h"

#include "model/fileitem.h"
#include "model/movielist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Renames without overwriting an existing target and writes strerror() text to error when one is
// given. renameat2() with RENAME_NOREPLACE is tried first; only the errors that mean the flag is
// unsupported fall through to the fallback, and any other error is returned.
bool renameNoReplace(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    auto fail = [error](int code) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(code));
        return false;
    };
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return fail(errno);
    // The file system has no no-replace rename (some network and FUSE file systems).
    struct stat st;
    if (::lstat(source.constData(), &st) != 0)
        return fail(errno);
    if (!S_ISDIR(st.st_mode)) {
        // link() refuses an existing target; the old name goes only once the new one exists.
        if (::link(source.constData(), target.constData()) != 0)
            return fail(errno);
        // If the old name cannot be removed, the new link is taken away again so the file is not
        // left under two names. The unlink's errno is saved first because the cleanup call may
        // change errno.
        if (::unlink(source.constData()) != 0) {
            const int code = errno;
            ::unlink(target.constData());
            return fail(code);
        }
        return true;
    }
    // Folders cannot be hard-linked, so an existing target is refused with EEXIST before a plain
    // rename().
    if (::lstat(target.constData(), &st) == 0)
        return fail(EEXIST);
    if (::rename(source.constData(), target.constData()) != 0)
        return fail(errno);
    return true;
}

// ---------------------------------------------------------------------------------------------
// File systems

bool DiskFileSystem::isFile(const QString &path) const
{
    // Anything that exists and is not a folder counts as a file.
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool DiskFileSystem::isFolder(const QString &path) const { return QFileInfo(path).isDir(); }

bool DiskFileSystem::isMountRoot(const QString &folder) const
{
    // An empty path or "/" counts as a root outright. Any other path is a root when QStorageInfo's
    // root path, cleaned the same way, equals it; example: "/mnt/usb/" cleans to "/mnt/usb", which
    // matches a volume mounted there.
    const QString clean = QDir::cleanPath(folder);
    if (clean == QLatin1String("/") || clean.isEmpty())
        return true;
    const QStorageInfo storage(clean);
    return storage.isValid() && QDir::cleanPath(storage.rootPath()) == clean;
}

QStringList DiskFileSystem::fileNames(const QString &folder) const
{
    // Lists hidden and system files too, sorted by name.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool DiskFileSystem::rename(const QString &from, const QString &to) { return renameNoReplace(from, to); }

QString DryRunFileSystem::diskPath(const QString &path) const
{
    QString p = path;
    // Back through the recorded renames, the latest first: a path inside a renamed target came
    // from its source; a path inside a renamed source has gone.
    for (auto m = m_moves.crbegin(); m != m_moves.crend(); ++m) {
        // Example: after one move "/m/A" to "/m/B", "/m/B/f" maps back to "/m/A/f", while "/m/A/f"
        // gives an empty path because it has moved away.
        const QString back = followRename(p, {m->to, m->from, false});
        if (back != p) {
            p = back;
            continue;
        }
        if (followRename(p, {m->from, m->to, false}) != p)
            return {};
    }
    return p;
}

bool DryRunFileSystem::isFile(const QString &path) const
{
    const QString disk = diskPath(path);
    // An empty disk path means the path was renamed away, so it is neither a file nor a folder.
    return !disk.isEmpty() && m_disk.isFile(disk);
}

bool DryRunFileSystem::isFolder(const QString &path) const
{
    const QString disk = diskPath(path);
    return !disk.isEmpty() && m_disk.isFolder(disk);
}

QStringList DryRunFileSystem::fileNames(const QString &folder) const
{
    QStringList names;
    const QString disk = diskPath(folder);
    // Disk names are kept only while their dry-run path still holds a file. Then each move whose
    // target lies directly in this folder adds its name if that target is a file. Example: after a
    // move "/m/a.mkv" to "/m/b.mkv", listing "/m" drops a.mkv and adds b.mkv.
    if (!disk.isEmpty())
        for (const QString &n : m_disk.fileNames(disk))
            if (isFile(folder + u'/' + n))
                names << n;
    for (const Move &m : m_moves) {
        const qsizetype slash = m.to.lastIndexOf(u'/');
        if (slash >= 0 && m.to.left(slash) == folder && isFile(m.to) && !names.contains(m.to.mid(slash + 1)))
            names << m.to.mid(slash + 1);
    }
    return names;
}

bool DryRunFileSystem::rename(const QString &from, const QString &to)
{
    // Only a move that passes these checks is recorded; nothing on disk is touched, and later
    // queries see it through diskPath().
    if (!exists(from) || exists(to) || from == to)
        return false;
    m_moves.append({from, to});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Following renames

QString followRename(const QString &path, const RenameMove &move)
{
    // Maps a path through one move: the moved path itself, or anything below it as a folder, takes
    // the new prefix. The separator check keeps "/m/A" from matching "/m/AB", and an empty from
    // matches only an empty path.
    if (path == move.from)
        return move.to;
    if (path.size() > move.from.size() && path.startsWith(move.from) && path[move.from.size()] == u'/'
        && !move.from.isEmpty())
        return move.to + path.mid(move.from.size());
    return path;
}

QString followRenames(const QString &filesCell, const QVector<RenameMove> &moves)
{
    // Each item may end in a " (...)" tail, found at its last " (". The tail is kept as it is
    // while only the path before it follows the moves, in order. The cell is rebuilt only if some
    // path changed, so an untouched cell keeps its exact text.
    QStringList items = FileItem::itemsOf(filesCell);
    bool changed = false;
    for (QString &item : items) {
        const qsizetype open = item.lastIndexOf(QLatin1String(" ("));
        QString path = open < 0 ? item : item.left(open);
        const QString rest = open < 0 ? QString() : item.mid(open);
        const QString before = path;
        for (const RenameMove &m : moves)
            path = followRename(path, m);
        if (path != before) {
            item = path + rest;
            changed = true;
        }
    }
    return changed ? FileItem::cellOf(items) : filesCell;
}

bool applyRename(MovieList &list, int row, const QString &id, const MovieRenameResult &result)
{
    const MovieTable &table = list.table();
    // The given row is used only if it is in range and still carries id; otherwise it is looked up
    // by id. An empty id leaves row 0, which skips the write of the movie's own cell.
    if (row < 1 || row > table.movieCount() || table.cell(ColImdbId, row) != id)
        row = id.isEmpty() ? 0 : table.findById(id);
    bool changed = false;
    if (row >= 1 && result.cellChanged && table.cell(ColFiles, row) != result.filesCell) {
        list.setCell(ColFiles, row, result.filesCell);
        changed = true;
    }
    if (result.moves.isEmpty())
        return changed;
    // Every other row follows the moves, so a file renamed here is also corrected where another
    // movie lists it. The movie's own row is skipped because its cell came from result.
    for (int r = 1; r <= table.movieCount(); ++r) {
        if (r == row)
            continue;
        const QString &cell = table.cell(ColFiles, r);
        if (cell.isEmpty())
            continue;
        const QString followed = followRenames(cell, result.moves);
        if (followed != cell) {
            list.setCell(ColFiles, r, followed);
            changed = true;
        }
    }
    return changed;
}

// ---------------------------------------------------------------------------------------------
// One movie

namespace {

QString parentOf(const QString &path)
{
    // The parent of "/a" is "/", and a path with no slash has an empty parent, which
    // renameFolder() refuses.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// With no slash, lastIndexOf() gives -1, so the whole path is the name.
QString nameOf(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString childOf(const QString &folder, const QString &name)
{
    // Avoids a double slash when the folder is "/".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// A name a file may get: not empty, not "." or "..", no separator.
bool isUsableName(const QString &name)
{
    // Also refuses a NUL character.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

MovieRenamer::MovieRenamer(const RenameOptions &options, RenameFileSystem &files,
                           PartChooser &chooser, MediaReader readMedia)
    : m_options(options), m_files(files), m_chooser(chooser), m_readMedia(std::move(readMedia))
{
}

QString MovieRenamer::suffixFor(const MovieRow &row, const Entry &entry)
{
    // Media info is read only when the data template needs it. The file is read through
    // m_files.diskPath(), so a dry run reads it where it still lies, and a failed read gives an
    // empty MediaFileInfo rather than stopping.
    if (!RenameNames::needsMedia(m_options.dataTemplate))
        return RenameNames::suffix(m_options, row, nullptr, entry.before);
    const std::optional<MediaFileInfo> info = m_readMedia(m_files.diskPath(entry.path));
    const MediaPlaceholders media = fileTexts(info.value_or(MediaFileInfo()));
    return RenameNames::suffix(m_options, row, &media, entry.before);
}

bool MovieRenamer::renameFolder(QVector<Entry> &entries, const QString &folder, const QString &name,
                                MovieRenameResult &result)
{
    const QString parent = parentOf(folder);
    // Refuses a folder with no parent, a mount root and an unusable name. A folder that already
    // has the name succeeds with no move recorded.
    if (parent.isEmpty() || m_files.isMountRoot(folder) || !isUsableName(name))
        return false;
    const QString target = childOf(parent, name);
    if (target == folder)
        return true;  // already named so
    if (!m_files.rename(folder, target))
        return false;
    const RenameMove move{folder, target, true};
    result.moves << move;
    // Every entry, not just the caller's, is mapped through the move, so later entries in the same
    // folder keep valid paths.
    for (Entry &e : entries)
        e.path = followRename(e.path, move);
    return true;
}

bool MovieRenamer::renameFile(Entry &entry, const QString &newName, MovieRenameResult &result)
{
    // Renames within the same folder only. The move is recorded before the entry's path changes,
    // and subtitles sharing the old base name follow; a rename refused by m_files returns false
    // and leaves the entry as it was.
    if (!isUsableName(newName))
        return false;
    const QString folder = parentOf(entry.path);
    const QString target = childOf(folder, newName);
    if (target == entry.path)
        return true;
    if (!m_files.rename(entry.path, target))
        return false;
    result.moves << RenameMove{entry.path, target, false};
    const QString oldName = nameOf(entry.path);
    entry.path = target;
    renameSubtitles(folder, RenameNames::baseName(oldName), RenameNames::baseName(newName), result);
    return true;
}

void MovieRenamer::renameSubtitles(const QString &folder, const QString &oldBase, const QString &newBase,
                                   MovieRenameResult &result)
{
    // Matches names made of oldBase, a dot and ext, where ext must be a subtitle extension,
    // compared case-insensitively. ext is everything after that dot, so "Film.en.srt" under base
    // "Film" gives "en.srt", which matches only if that whole string is in the list. A failed
    // rename is skipped.
    const QString start = oldBase + u'.';
    for (const QString &name : m_files.fileNames(folder)) {
        if (!name.startsWith(start))
            continue;
        const QString ext = name.mid(start.size());
        if (!RenameNames::subtitleExtensions().contains(ext, Qt::CaseInsensitive))
            continue;
        const QString from = childOf(folder, name);
        const QString to = childOf(folder, newBase + u'.' + ext);
        if (m_files.rename(from, to))
            result.moves << RenameMove{from, to, false};
    }
}

MovieRenameResult MovieRenamer::rename(const MovieRow &row)
{
    MovieRenameResult result;
    // Trailing blanks are removed before splitting, while filesCell starts as the untouched cell,
    // so a call that renames nothing hands it back unchanged.
    QString cell = row[ColFiles];
    while (cell.endsWith(u' '))
        cell.chop(1);
    result.filesCell = row[ColFiles];
    const QString name = RenameNames::movieName(row, m_options);
    if (name.isEmpty())
        return result;

    QVector<Entry> entries;
    for (const QString &item : FileItem::itemsOf(cell)) {
        const qsizetype open = item.lastIndexOf(QLatin1String(" ("));
        const QString path = open < 0 ? item : item.left(open);
        // Each entry keeps its path, its " (...)" tail and, as the third field, its path before
        // any rename, which suffixFor() passes on.
        entries.append({path, open < 0 ? QString() : item.mid(open), path});
    }

    // Entries marked done are skipped; this covers parts of a group already handled and entries
    // whose folder rename succeeded. An interrupt ends the loop.
    for (qsizetype i = 0; i < entries.size() && !result.interrupted; ++i) {
        if (entries[i].done)
            continue;
        const QString path = entries[i].path;
        if (FileItem::isBluRayItem(path)) {
            // The disc's folder (the one that holds BDMV) carries the name; no suffix.
            if (m_files.isFolder(path))
                entries[i].done = renameFolder(entries, parentOf(path), name, result);
            continue;
        }
        if (FileItem::isDvdItem(path)) {
            // For a DVD, the folder to rename comes from dvdMovieFolder() of the item's folder.
            if (m_files.isFile(path))
                entries[i].done = renameFolder(entries, FileItem::dvdMovieFolder(parentOf(path)), name, result);
            continue;
        }
        if (!m_files.isFile(path))
            continue;
        // The folder rename's result is ignored. When it succeeds, entries[i].path has already
        // been mapped through the move, which is why the lines below re-read it instead of using
        // path.
        if (m_options.renameFolder)
            renameFolder(entries, parentOf(path), name, result);

        const QString folder = parentOf(entries[i].path);
        const QString ext = RenameNames::extension(nameOf(entries[i].path));
        // Collects later pending entries that are plain files in the same folder with the same
        // extension, as parts of one movie. Example: "cd1.avi" and "cd2.avi" in one folder form a
        // group of two.
        QVector<qsizetype> group{i};
        for (qsizetype j = i + 1; j < entries.size(); ++j)
            if (!entries[j].done && !FileItem::isDvdItem(entries[j].path)
                && !FileItem::isBluRayItem(entries[j].path) && parentOf(entries[j].path) == folder
                && RenameNames::extension(nameOf(entries[j].path)) == ext)
                group << j;

        if (group.size() == 1) {
            // A lone file gets the movie name, its suffix and its own extension.
            const QString newName = name + suffixFor(row, entries[i]) + ext;
            entries[i].done = renameFile(entries[i], newName, result);
            continue;
        }

        QStringList names;
        for (qsizetype j : group)
            names << RenameNames::baseName(nameOf(entries[j].path));
        const RenameNames::PartProposal proposal = RenameNames::proposePart(names);
        PartChooser::Answer answer;
        // When proposePart() does not ask, answer stays default-constructed.
        if (proposal.ask)
            answer = m_chooser.choosePart(names, proposal.part);
        if (answer.choice == PartChooser::Choice::Interrupt) {
            result.interrupted = true;
            break;
        }
        // A skipped group is skipped whole: its parts are not offered again one by one.
        for (qsizetype j : group)
            entries[j].done = true;
        if (answer.choice == PartChooser::Choice::Skip)
            continue;
        // Each part still present is renamed by partName() from its current name, the chosen part,
        // and the movie name plus that part's own suffix.
        for (qsizetype j : group) {
            if (!m_files.isFile(entries[j].path))
                continue;
            const QString nameAndSuffix = name + suffixFor(row, entries[j]);
            renameFile(entries[j], RenameNames::partName(nameOf(entries[j].path), answer.part, nameAndSuffix),
                       result);
        }
    }

    QStringList items;
    // Each entry's current path is joined with its original tail to rebuild the cell.
    for (const Entry &e : std::as_const(entries))
        items << e.path + e.sizePart;
    const QString newCell = FileItem::cellOf(items);
    // Only a cell whose entries changed is rewritten (its trailing blanks and empty pieces go
    // with it); any other stays exactly as it was.
    if (!result.moves.isEmpty() && newCell != FileItem::cellOf(FileItem::itemsOf(cell))) {
        result.filesCell = newCell;
        result.cellChanged = true;
    }
    return result;
}
