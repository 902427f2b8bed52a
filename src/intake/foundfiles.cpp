/*
 * Plans and carries out renames and moves of the "Found files" window's rows, and rewrites paths
 * afterwards. A file row's path is folder + name + extension. A disc row is moved or renamed as
 * its movie folder, which discFolders splits off from the row's BDMV or VIDEO_TS folder.
 * renamePlan or locationPlan builds a Move, perform carries it out on the disk, and followMove and
 * followMoveInList then make other rows and the list's file items name the new place.
 */
#include "foundfiles.h"

#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/movietable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace FoundFiles {

namespace {

// Strips every trailing "/" but keeps the root: "/movies//" gives "/movies", and "/" stays "/".
QString withoutSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// The text before the last "/": "/m/Film" gives "/m". A path directly under the root, or one
// without any "/", gives "/".
QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash > 0 ? path.left(slash) : QStringLiteral("/");
}

// The text after the last "/", or the whole path when it has none.
QString nameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Only the first four characters are compared, in any case, so "bdmv" and "BDMV_2" both count.
bool isBluRayFolder(const QString &folder)
{
    return nameOf(folder).left(4).toUpper() == QLatin1String("BDMV");
}

bool endsWithDvdFolder(const QString &folder)
{
    return nameOf(folder).compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0;
}

// The folder that carries a disc's name and what lies between it and the row's folder.
struct DiscFolders
{
    QString movieFolder;
    QString rest;  // "/BDMV", "/VIDEO_TS" or empty
};

// Example: a folder of "/m/Film/BDMV/" gives movieFolder "/m/Film" and rest "/BDMV". A DVD row
// whose folder is "/m/Film" itself keeps that folder as movieFolder, with an empty rest.
DiscFolders discFolders(const FoundFileRow &row)
{
    const QString folder = withoutSlash(row.folder);
    if (isBluRayFolder(folder) || endsWithDvdFolder(folder))
        return {parentOf(folder), folder.mid(folder.lastIndexOf(u'/'))};
    return {folder, QString()};
}

} // namespace

QVector<FoundFileRow> searchMonitored(const QStringList &monitoredFolders, const QStringList &ignoreList,
                                      const MovieTable *list)
{
    QVector<FoundFileRow> rows;
    // FileDiscovery needs a FoundRows to write to, but this walk fills rows instead, so this one
    // is thrown away.
    FoundRows unused;
    // One discovery serves every folder, so the list and the ignore list are read only once for
    // the whole search.
    FileDiscovery discovery(unused, list, ignoreList);
    for (const QString &folder : monitoredFolders) {
        // The ignore test compares the folder's whole text, with case.
        if (!QFileInfo(folder).isDir() || isIgnored(folder, ignoreList))
            continue;
        discovery.scanMonitoredFolder(folder, rows);
    }
    return rows;
}

bool isDisc(const FoundFileRow &row)
{
    // Video files are known by their extensions: a row without one is a disc.
    return row.extension.isEmpty();
}

QString ignoreEntry(const FoundFileRow &row)
{
    // A disc's folder keeps no trailing "/", so its entry is the BDMV or VIDEO_TS folder itself.
    return isDisc(row) ? row.folder : row.folder + row.name + row.extension;
}

QString hint(const FoundFileRow &row)
{
    if (!isDisc(row))
        return row.folder + row.name + row.extension;
    // Blu-ray folders are returned as they stand; only VIDEO_TS folders are shortened.
    return endsWithDvdFolder(row.folder) ? FileItem::dvdMovieFolder(row.folder) : row.folder;
}

AddRow addRowFor(const FoundFileRow &row)
{
    const QString name = row.name + row.extension;
    const QString path = row.folder + name;
    if (!isDisc(row)) {
        // The title drops only the text after the last dot: "Film.2010.avi" gives "Film.2010".
        const qsizetype dot = name.lastIndexOf(u'.');
        return {dot < 0 ? name : name.left(dot), FileItem::format(path, FileDiscovery::fileSizeBytes(path))};
    }
    // A disc's size is the sum of everything below its row folder, read now.
    const qint64 size = FileDiscovery::folderSizeBytes(row.folder);
    if (isBluRayFolder(row.folder))
        return {name, FileItem::format(row.folder, size)};
    // A DVD's file item names its VIDEO_TS.IFO, not the folder.
    return {name, FileItem::format(row.folder + QStringLiteral("/VIDEO_TS.IFO"), size)};
}

bool isForbidden(QChar c)
{
    // Built once and then reused by every call.
    static const QString forbidden = QStringLiteral("#%&*/:<>?\\{|}");
    return forbidden.contains(c);
}

QString withoutForbidden(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isForbidden(c))
            out += c;
    return out;
}

std::optional<Move> renamePlan(const FoundFileRow &row, const QString &newName)
{
    // The cleaned name is what gets compared. For a row named "Film", the new name "Film?" cleans
    // to "Film" and yields nullopt.
    const QString name = withoutForbidden(newName);
    if (name.isEmpty() || name == row.name)
        return std::nullopt;
    Move move;
    move.after = row;
    move.after.name = name;
    if (!isDisc(row)) {
        move.from = row.folder + row.name + row.extension;
        move.to = row.folder + name + row.extension;
        return move;
    }
    // Example: the DVD row "/m/Old/VIDEO_TS" renamed "New" moves "/m/Old" to "/m/New", and the
    // row's folder becomes "/m/New/VIDEO_TS".
    const DiscFolders d = discFolders(row);
    move.from = d.movieFolder;
    move.to = joinPath(parentOf(d.movieFolder), name);
    move.after.folder = move.to + d.rest;
    return move;
}

Move locationPlan(const FoundFileRow &row, const QString &folder)
{
    const QString target = withoutSlash(folder);
    Move move;
    move.after = row;
    if (!isDisc(row)) {
        move.from = row.folder + row.name + row.extension;
        move.to = joinPath(target, row.name + row.extension);
        // Row folders end in "/", but the root gets no second one.
        move.after.folder = target == QLatin1String("/") ? target : target + u'/';
        return move;
    }
    const DiscFolders d = discFolders(row);
    move.from = d.movieFolder;
    // Example: "/m/Film/BDMV" moved into "/backup" moves "/m/Film" to "/backup/Film", and the row
    // becomes "/backup/Film/BDMV".
    move.to = joinPath(target, nameOf(d.movieFolder));
    move.after.folder = move.to + d.rest;
    return move;
}

QString locationStart(const FoundFileRow &row)
{
    if (!isDisc(row))
        return withoutSlash(row.folder);
    return parentOf(discFolders(row).movieFolder);
}

namespace {

// path after the move: the moved path itself, or a path inside a moved folder, follows it.
QString followed(const QString &path, const Move &move)
{
    if (move.from.isEmpty())
        return path;
    if (path == move.from)
        return move.to;
    // The "/" check keeps "/m/Film2" from following a move of "/m/Film".
    if (path.size() > move.from.size() && path.startsWith(move.from) && path.at(move.from.size()) == u'/')
        return move.to + path.mid(move.from.size());
    return path;
}

} // namespace

void followMove(QVector<FoundFileRow> &rows, const Move &move)
{
    for (FoundFileRow &row : rows) {
        // A file row's folder ends in "/": its path is what follows.
        if (isDisc(row)) {
            row.folder = followed(row.folder, move);
        } else {
            const QString path = followed(row.folder + row.name + row.extension, move);
            // The followed path is cut by the length of the row's unchanged name and extension, so
            // the folder keeps its trailing "/".
            row.folder = path.left(path.size() - row.name.size() - row.extension.size());
        }
    }
}

bool followMoveInList(ListDocument &document, const Move &move)
{
    bool changed = false;
    const MovieTable &table = document.table();
    for (int r = 1; r <= table.movieCount(); ++r) {
        const QString &cell = table.cell(ColFiles, r);
        if (cell.isEmpty())
            continue;
        QStringList items = FileItem::itemsOf(cell);
        bool rowChanged = false;
        for (QString &item : items) {
            const FileItem parsed = FileItem::parse(item);
            const QString path = followed(parsed.path, move);
            if (path != parsed.path) {
                // Only the path part is replaced; whatever follows it in the item text, such as
                // the size, is kept.
                item = path + item.mid(parsed.path.size());
                rowChanged = true;
            }
        }
        // Only changed rows are written back, and the list is marked modified only when at least
        // one was.
        if (rowChanged) {
            document.movies().setCell(ColFiles, r, FileItem::cellOf(items));
            changed = true;
        }
    }
    if (changed)
        document.setModified(true);
    return changed;
}

bool perform(const Move &move, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo from(move.from);
    // A broken symbolic link still counts as present and can be moved.
    if (!from.exists() && !from.isSymLink())
        return fail(QStringLiteral("%1 does not exist").arg(move.from));
    // A destination that exists, even as a broken link, is refused, so nothing is ever
    // overwritten.
    if (QFileInfo::exists(move.to) || QFileInfo(move.to).isSymLink())
        return fail(QStringLiteral("%1 already exists").arg(move.to));
    if (from.isDir() && !from.isSymLink()) {
        // A real folder goes through rename(), which does not cross file systems. Its failure
        // reason comes from errno.
        if (std::rename(QFile::encodeName(move.from).constData(), QFile::encodeName(move.to).constData()) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
        return true;
    }
    QFile file(move.from);
    // Files and symbolic links, including links to folders, go through QFile::rename.
    if (!file.rename(move.to))
        return fail(file.errorString());
    return true;
}

} // namespace FoundFiles
