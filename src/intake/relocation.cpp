/*
 * Backs the window "Change the location of files". It splits each file item of the chosen movies
 * into a location and a trailing "File" part, writes the new locations (or drops unfound items)
 * back into the files cells, and searches a new folder tree for the File parts. The search walks
 * the tree once with POSIX directory calls into a FolderIndex. The index records each folder in
 * visit order and, for each entry name, the folders that hold one; find() then answers each File
 * with the match visited last. RelocationSearch runs this on a QThread, and a generation counter
 * drops the queued progress and results of a search that start() or stop() replaced.
 */
#include "relocation.h"

#include "intake/filediscovery.h"
#include "intake/ignorelist.h"
#include "intake/moviefiles.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/movietable.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives the text after the last "/", or the whole path when there is none. Used for the names the
// walk records.
QStringView lastComponent(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// path split at its last "/": the folder ("" for a path right under the root) and the name.
std::pair<QString, QString> cutLast(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

} // namespace

// An empty folder gives "/" + relative. So a split() location of "" for a disc right under the
// root gets its leading slash back: "" and "Film/BDMV" give "/Film/BDMV".
QString RelocationRow::joinPath(const QString &folder, const QString &relative)
{
    if (folder.endsWith(u'/'))
        return folder + relative;
    return folder + u'/' + relative;
}

namespace Relocation {

Split split(const QString &itemPath)
{
    // How many trailing components make up "File": 1 for an ordinary file, 2 for a Blu-ray
    // folder and a DVD file in its movie folder, 3 for a DVD file in a VIDEO_TS folder.
    int parts = 1;
    if (FileItem::isBluRayItem(itemPath)) {
        parts = 2;
    } else if (FileItem::isDvdItem(itemPath)) {
        const QString folder = cutLast(itemPath).first;
        parts = FileItem::dvdMovieFolder(folder) != folder ? 3 : 2;
    }
    QString location = itemPath;
    QStringList file;
    // Peels parts names off the end. With parts 2, "/m/Film/BDMV" goes to location "/m/Film" with
    // file ["BDMV"], then to location "/m" with file ["Film", "BDMV"].
    for (int i = 0; i < parts; ++i) {
        auto [folder, name] = cutLast(location);
        file.prepend(name);
        location = folder;
        // Once the location has no "/" (for example "" after cutting "/Film"), cutting again would
        // only prepend empty names, so the loop stops with fewer parts.
        if (!location.contains(u'/'))
            break;
    }
    return {location, file.join(u'/')};
}

QVector<RelocationRow> rowsFor(const MovieTable &table)
{
    QVector<RelocationRow> rows;
    // With any mark set, only marked movies contribute rows; otherwise every movie does.
    const bool marked = table.markedCount() > 0;
    for (int r = 1; r <= table.movieCount(); ++r) {
        if (marked && !table.isMarked(r))
            continue;
        for (const QString &path : MovieFiles::itemPaths(table.cell(ColFiles, r))) {
            const Split s = split(path);
            RelocationRow row;
            row.title = table.cell(ColTitle, r);
            row.file = s.file;
            row.oldLocation = s.location;
            row.movieRow = r;
            // Existence is checked once here. Later changes on disk do not update it, and change()
            // and canChange() use this value.
            row.existed = QFileInfo::exists(path);
            rows.append(std::move(row));
        }
    }
    return rows;
}

QVector<int> visibleRows(const QVector<RelocationRow> &rows, const QString &filter)
{
    QVector<int> shown;
    for (int i = 0; i < rows.size(); ++i)
        if (filter.isEmpty() || rows.at(i).oldLocation.contains(filter, Qt::CaseInsensitive))
            shown.append(i);
    return shown;
}

bool canChange(const QVector<RelocationRow> &rows, const QVector<int> &which, const ChangeOptions &options)
{
    for (int i : which) {
        const RelocationRow &row = rows.at(i);
        // Returns true for the first row that change() would act on by its options. A row with a
        // new location counts even when change() may still skip it.
        if (!row.newLocation.isEmpty() || (options.dropUnfound && !row.existed))
            return true;
    }
    return false;
}

ChangeResult change(ListDocument &document, const Settings &settings, QVector<RelocationRow> &rows,
                    const QVector<int> &which, const ChangeOptions &options)
{
    ChangeResult result;
    QVector<int> leaving;
    for (int i : which) {
        RelocationRow &row = rows[i];
        const QString oldPath = row.oldPath();
        // The cell is read again on every pass because an earlier row of the same movie may
        // already have rewritten it.
        const MovieTable &table = document.table();
        const bool validRow = row.movieRow >= 1 && row.movieRow <= table.movieCount();
        const QString cell = validRow ? table.cell(ColFiles, row.movieRow) : QString();
        QStringList items = FileItem::itemsOf(cell);
        qsizetype at = -1;
        // Matches the parsed path of a whole item, not a substring, so "/a/b.avi" cannot hit
        // "/x/a/b.avi". When no item matches, at stays -1 and nothing is written for the row.
        for (qsizetype k = 0; k < items.size(); ++k) {
            if (FileItem::parse(items.at(k)).path == oldPath) {
                at = k;
                break;
            }
        }

        if (!row.newLocation.isEmpty()) {
            // A row with a new location leaves the window even when it is skipped below (item
            // gone, same location, or existing while onlyNonexistent is on).
            leaving.append(i);
            if (at < 0 || row.newLocation == row.oldLocation || (options.onlyNonexistent && row.existed))
                continue;
            const QString newPath = RelocationRow::joinPath(row.newLocation, row.file);
            // Only the path changes; the item keeps its recorded size in bytes.
            items[at] = FileItem::format(newPath, FileItem::parse(items.at(at)).sizeBytes);
            document.movies().setCell(ColFiles, row.movieRow, FileItem::cellOf(items));
            // The old path is in no movie any more.
            IgnoreList::removeNonexistent(document, oldPath);
            // filesChanged runs after the cell is written so that the series sort and the HD count
            // see the new path.
            MovieFiles::filesChanged(document, settings, row.movieRow);
            document.setModified(true);
            result.items.append({oldPath, newPath});
            ++result.changed;
        } else if (options.dropUnfound && !row.existed) {
            leaving.append(i);
            if (at < 0)
                continue;
            items.removeAt(at);
            document.movies().setCell(ColFiles, row.movieRow, FileItem::cellOf(items));
            IgnoreList::removeNonexistent(document, oldPath);
            MovieFiles::filesChanged(document, settings, row.movieRow);
            document.setModified(true);
            result.items.append({oldPath, QString()});
            ++result.dropped;
        }
    }
    // The rows are deleted from the highest index down, so the indexes still to delete stay valid.
    // The sort is needed because which may come in any order.
    std::sort(leaving.begin(), leaving.end());
    for (auto it = leaving.crbegin(); it != leaving.crend(); ++it)
        rows.removeAt(*it);

    // This is tested after the changes. When any mark exists, every marked row is unmarked and
    // column ColRemoval is set to "0" on every row, marked or not.
    if (document.table().markedCount() > 0) {
        document.movies().reset([](MovieTable &t) {
            for (int r = 1; r <= t.movieCount(); ++r) {
                if (t.isMarked(r))
                    t.setCell(ColMarked, r, QStringLiteral("0"));
                t.setCell(ColRemoval, r, QStringLiteral("0"));
            }
        });
    }
    return result;
}

} // namespace Relocation

// ---------------------------------------------------------------------------------------------

struct FolderIndex::Walker
{
    FolderIndex &index;
    const QSet<QByteArray> &wanted;
    const std::atomic<bool> *stop;

    struct DirCloser
    {
        void operator()(DIR *d) const { closedir(d); }
    };

    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }

    // Visits folder (open as dir), then its subfolders in listing order. False: stopped.
    bool visit(DIR *dir, const QString &folder)
    {
        if (stopped())
            return false;
        // A folder gets its order before its subfolders are visited, so each folder's number is
        // lower than that of any folder below it.
        const int order = int(index.m_folders.size());
        index.m_folders.append(folder);
        index.m_folderOrder.insert(folder, order);
        const int fd = dirfd(dir);
        std::vector<std::pair<QString, QByteArray>> subfolders;
        while (const dirent *e = readdir(dir)) {
            const char *n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            // This wraps readdir's buffer without copying. The next readdir may overwrite that
            // buffer, so it is used only within this pass, and subfolders keep their own copy
            // (QByteArray(n)).
            const QByteArray raw = QByteArray::fromRawData(n, qsizetype(strlen(n)));
            bool isFolder = e->d_type == DT_DIR;
            // Some file systems leave d_type unset. fstatat without following links then decides,
            // so a link to a folder is not counted as a folder.
            if (e->d_type == DT_UNKNOWN) {
                struct stat st;
                isFolder = fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            // Every entry counts here, files, folders and hidden names alike, under the order of
            // the folder being visited. The byte comparison avoids decoding names that are not
            // wanted.
            if (wanted.isEmpty() || wanted.contains(raw))
                index.m_byName[QFile::decodeName(raw)].append(order);
            // Hidden folders are still recorded by name above; they are only not entered.
            if (isFolder && n[0] != '.')
                subfolders.emplace_back(QFile::decodeName(raw), QByteArray(n));
        }
        // Subfolders are entered in listing order, so the walk order, and with it find()'s choice,
        // does not depend on readdir's order.
        std::sort(subfolders.begin(), subfolders.end(), [](const auto &a, const auto &b) {
            return FileDiscovery::listingLess(a.first, b.first);
        });
        for (const auto &[name, raw] : subfolders) {
            // O_NOFOLLOW refuses a folder that was swapped for a link after it was listed. A
            // folder that cannot be opened is skipped and does not end the walk.
            const int subFd = openat(fd, raw.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (subFd < 0)
                continue;
            // On success the DIR owns subFd, and closedir (through DirCloser) closes it. Only on
            // failure must the descriptor be closed by hand.
            std::unique_ptr<DIR, DirCloser> sub(fdopendir(subFd));
            if (!sub) {
                ::close(subFd);
                continue;
            }
            // Avoids "//" when the root itself is "/".
            const QString path = folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name;
            // A stop deep in the tree unwinds every level at once.
            if (!visit(sub.get(), path))
                return false;
        }
        return true;
    }
};

FolderIndex::FolderIndex(const QString &root, const QSet<QString> &wantedNames, const std::atomic<bool> *stop)
{
    QString start = root;
    // Trailing slashes are dropped, but "/" stays as it is, so "/m/" and "/m" index the same
    // folders.
    while (start.size() > 1 && start.endsWith(u'/'))
        start.chop(1);
    QSet<QByteArray> wanted;
    for (const QString &name : wantedNames)
        wanted.insert(QFile::encodeName(name));
    std::unique_ptr<DIR, Walker::DirCloser> dir(opendir(QFile::encodeName(start).constData()));
    // When the root cannot be opened, the index stays empty and completed() is false; it is also
    // false after a stop.
    if (!dir)
        return;
    Walker walker{*this, wanted, stop};
    m_completed = walker.visit(dir.get(), start);
}

QString FolderIndex::find(const QString &relative) const
{
    // For "Film/BDMV" the prefix is "Film" and the name is "BDMV". For "a.avi" the prefix is empty
    // and the parent folder itself is the answer.
    const auto [prefix, name] = cutLast(relative);
    const auto matches = m_byName.constFind(name);
    if (matches == m_byName.cend())
        return {};
    int best = -1;
    for (int parentOrder : *matches) {
        const QString &parent = m_folders.at(parentOrder);
        int order = parentOrder;
        if (!prefix.isEmpty()) {
            // parent must be D + "/" + prefix for a folder D of the walk.
            if (!parent.endsWith(prefix) || parent.size() <= prefix.size()
                || parent.at(parent.size() - prefix.size() - 1) != u'/')
                continue;
            // D is the parent without "/" + prefix. The parent "/Film" gives "", which stands for
            // the root "/". D must itself have been walked to count.
            QString d = parent.left(parent.size() - prefix.size() - 1);
            if (d.isEmpty())
                d = QStringLiteral("/");
            order = m_folderOrder.value(d, -1);
            if (order < 0)
                continue;
        }
        // The highest order wins. "a.avi" found in "/x" (order 2) and "/x/y" (order 5) gives
        // "/x/y".
        best = std::max(best, order);
    }
    return best < 0 ? QString() : m_folders.at(best);
}

// ---------------------------------------------------------------------------------------------

RelocationSearch::RelocationSearch(QObject *parent) : QObject(parent) {}

RelocationSearch::~RelocationSearch()
{
    stopThread();
}

QStringList RelocationSearch::searchNow(const QString &root, const QStringList &files,
                                        const std::atomic<bool> *stop,
                                        const std::function<void(int)> &progress)
{
    QSet<QString> names;
    for (const QString &file : files)
        names.insert(lastComponent(file).toString());
    // Only the last components of the files are recorded, which keeps the index small for large
    // trees.
    const FolderIndex index(root, names, stop);
    QStringList results;
    results.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A stop ends the loop early, so the list can be shorter than files.
        if (stop && stop->load())
            break;
        results.append(index.find(files.at(i)));
        // With 3 files the percentages are 33, 67 and 100 (lround of 33.3, 66.7 and 100).
        if (progress)
            progress(int(std::lround(double(i + 1) / double(files.size()) * 100.0)));
    }
    return results;
}

void RelocationSearch::stopThread()
{
    if (!m_thread)
        return;
    // Blocks the caller until the walk notices the flag, which it checks once per folder. It also
    // keeps the thread from outliving this object, whose members the thread uses.
    m_stop->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void RelocationSearch::stop()
{
    // Raising the generation first makes the queued progress and finished calls of the old thread
    // do nothing.
    ++m_generation;
    stopThread();
}

void RelocationSearch::start(const QString &root, const QStringList &files)
{
    stop();
    const quint64 generation = m_generation;
    // The flag and the results are shared with the thread and the finished handler, so they
    // outlive a later start() replacing m_stop.
    auto stopFlag = std::make_shared<std::atomic<bool>>(false);
    auto results = std::make_shared<QStringList>();
    m_stop = stopFlag;
    m_thread = QThread::create([this, root, files, stopFlag, results, generation] {
        int last = -1;
        *results = searchNow(root, files, stopFlag.get(), [&](int percent) {
            // Only a change of percentage is posted, so at most about 101 calls cross threads.
            if (percent != last) {
                last = percent;
                // The call is queued onto this object's thread, where the generation is compared
                // again before anything is emitted.
                QMetaObject::invokeMethod(this, [this, percent, generation] {
                    if (generation == m_generation)
                        emit progressed(percent);
                }, Qt::QueuedConnection);
            }
        });
    });
    connect(m_thread, &QThread::finished, this, [this, generation, results, stopFlag] {
        // A search that was replaced, or whose flag was set, emits nothing.
        if (generation != m_generation || stopFlag->load())
            return;
        // The thread has finished, so stopThread only joins and deletes it. isRunning() is false
        // by the time finished is emitted.
        stopThread();
        emit finished(*results);
    });
    m_thread->start();
}
