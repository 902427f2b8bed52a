/*
 * Checks every file item of the movie list against the disk and applies the chosen policy to the
 * missing ones. FileProbe collects the distinct paths and stats them. DriveCondition tells whether
 * a missing path below /run/media, /media or /mnt lies on a drive that is not mounted.
 * FileCheck::run walks each row, rewrites items whose size changed, decides or asks about each
 * missing item, then writes the changed cells, extends the ignored list and removes rows in one
 * reset. FileCheckRunner probes on a worker thread, waits until m_ready allows it, and then runs
 * FileCheck on the list's thread with those states; a generation counter discards the results of
 * cancelled runs.
 */
#include "filecheck.h"

#include "intake/ignorelist.h"
#include "intake/moviefiles.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/movietable.h"
#include "model/prompter.h"
#include "model/stringhelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <optional>

#include <sys/stat.h>

// ---------------------------------------------------------------------------------------------

namespace FileProbe {

PathState probe(const QString &path)
{
    PathState state;
    if (path.isEmpty())
        return state;
    struct stat st;
    // A path that is empty or that stat cannot reach stays at the default state, with exists
    // false.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return state;
    state.exists = true;
    state.isFile = S_ISREG(st.st_mode);
    // Only regular files carry a size; an existing folder reports 0.
    state.size = state.isFile ? qint64(st.st_size) : 0;
    return state;
}

QStringList itemPaths(const MovieTable &table)
{
    QStringList paths;
    QSet<QString> seen;
    // Rows are numbered from 1 through movieCount inclusive.
    for (int r = 1; r <= table.movieCount(); ++r) {
        const QString &cell = table.cell(ColFiles, r);
        if (cell.isEmpty())
            continue;
        for (const QString &item : FileItem::itemsOf(cell)) {
            QString path = FileItem::parse(item).path;
            // A path that several items share is kept once, at its first position.
            if (!seen.contains(path)) {
                seen.insert(path);
                paths.append(std::move(path));
            }
        }
    }
    return paths;
}

PathStates probeAll(const QStringList &paths, const std::atomic<bool> *stop)
{
    PathStates states;
    states.reserve(paths.size());
    DriveCondition::Cache drives;
    for (const QString &path : paths) {
        // The flag carries no other data, so a relaxed load is enough. Once it is set the map
        // returned is partial, and paths that were not reached are absent from it.
        if (stop && stop->load(std::memory_order_relaxed))
            break;
        PathState state = probe(path);
        // The mount is checked only for paths that do not exist.
        if (!state.exists)
            state.driveDisconnected = drives.isDisconnected(path);
        states.insert(path, state);
    }
    return states;
}

} // namespace FileProbe

// ---------------------------------------------------------------------------------------------

namespace DriveCondition {

namespace {

// Returns a reference to a static string, so callers may hold on to it; the result is empty for
// paths outside the three roots.
const QString &mountRootOf(const QString &cleanPath)
{
    static const QString roots[] = {QStringLiteral("/run/media/"), QStringLiteral("/media/"),
                                    QStringLiteral("/mnt/")};
    static const QString none;
    for (const QString &r : roots)
        if (cleanPath.startsWith(r))
            return r;
    return none;
}

// The deepest folder above the path that exists.
QString deepestExistingFolder(const QString &cleanPath)
{
    QString folder = cleanPath;
    // Climbs one component at a time until it reaches a folder; "/media/usb/films/a.mkv" with the
    // drive unplugged stops at "/media/usb" if that folder remains, else at "/media".
    while (folder.size() > 1 && !QFileInfo(folder).isDir()) {
        const qsizetype slash = folder.lastIndexOf(u'/');
        // A slash at index 0 means the parent is the root folder "/".
        folder = slash > 0 ? folder.left(slash) : QStringLiteral("/");
    }
    return folder;
}

// Whether that folder lies on a file system mounted at or below root ("/media/": at /media
// itself or at a folder below it).
bool mountedBelow(const QString &folder, const QString &root)
{
    const QString mountedAt = QStorageInfo(folder).rootPath();
    // The added '/' lets a mount at "/media" itself match "/media/". An unplugged drive whose
    // folder lies on the root file system gives "//", which fails the test, so the path counts as
    // disconnected; a drive mounted at "/media/usb" gives "/media/usb/", which passes.
    return (mountedAt + u'/').startsWith(root);
}

} // namespace

bool isDisconnected(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString &root = mountRootOf(clean);
    // Paths outside the three roots never count as disconnected.
    return !root.isEmpty() && !mountedBelow(deepestExistingFolder(clean), root);
}

bool Cache::isDisconnected(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QString &root = mountRootOf(clean);
    if (root.isEmpty())
        return false;
    const QString folder = deepestExistingFolder(clean);
    const QString key = root + u'\n' + folder;
    auto it = m_byFolder.constFind(key);
    if (it == m_byFolder.cend())
        it = m_byFolder.insert(key, !mountedBelow(folder, root));
    return *it;
}

} // namespace DriveCondition

// ---------------------------------------------------------------------------------------------

FileCheck::FileCheck(ListDocument &document, const Settings &settings, Prompter &prompter)
    : m_document(document), m_settings(settings), m_prompter(prompter)
{
}

QStringList FileCheck::answerCaptions()
{
    // ask() turns the chosen index straight into a MissingAnswer, so this order must follow the
    // enum's values, with Leave all last.
    return {QStringLiteral("Remove file"), QStringLiteral("Remove movie"), QStringLiteral("Remove all"),
            QStringLiteral("Replace"),     QStringLiteral("Leave file"),   QStringLiteral("Leave movie"),
            QStringLiteral("Leave all")};
}

MissingAnswer FileCheck::ask(Prompter &prompter, const QString &title, bool series, const QString &path)
{
    const QString text = (series ? QStringLiteral("Series") : QStringLiteral("Movie"))
                         + QStringLiteral(": ") + title + u'\n' + QStringLiteral("File: ") + path;
    const int leaveAll = int(MissingAnswer::LeaveAll);
    const int answer = prompter.showMessage(QStringLiteral("File does not exist"), text, leaveAll,
                                            answerCaptions(), Prompter::Icon::Warning);
    // Any index outside 0 to LeaveAll, such as a negative one, counts as Leave all.
    return answer >= 0 && answer <= leaveAll ? MissingAnswer(answer) : MissingAnswer::LeaveAll;
}

FileCheck::Report FileCheck::run()
{
    Report report;
    const MovieTable &table = m_document.table();
    const MissingFiles policy = m_settings.ifDoesntExist;
    const bool driveCondition = m_settings.ifDoesntExistDriveCondition;
    DriveCondition::Cache drives;
    const auto askAbout = [&](int row, const QString &path) {
        const QString title = table.cell(ColTitle, row);
        const bool series = MovieFiles::isSeries(table, row);
        // A set asker takes the place of the prompter's message box.
        return m_asker ? m_asker(title, series, path) : ask(m_prompter, title, series, path);
    };

    // The ignored-nonexistent list as a set: a list of thousands is looked up once per missing
    // file. Paths left alone by this check join it at the end, in one sorted addition.
    const QStringList &ignoredList = m_document.sideList(SideFiles::IgnoredNonexistent);
    QSet<QString> ignored(ignoredList.cbegin(), ignoredList.cend());
    QStringList leftAlone;

    struct Change
    {
        int row;
        QString cell;
        bool resized;
    };
    std::vector<Change> changes;
    QSet<int> removedRows;
    // The all-answer lasts across rows, while the movie answer is reset for each row.
    std::optional<MissingAnswer> forAll;  // "Remove all" or "Leave all"

    for (int r = 1; r <= table.movieCount(); ++r) {
        const QString cell = table.cell(ColFiles, r);
        if (cell.isEmpty())
            continue;
        const QStringList items = FileItem::itemsOf(cell);
        std::optional<MissingAnswer> forMovie;  // "Remove movie" or "Leave movie"
        QStringList kept;
        bool changed = false;
        bool resized = false;
        bool removeMovie = false;

        // After the movie is marked for removal, its remaining items are neither examined nor
        // reported.
        for (qsizetype i = 0; i < items.size() && !removeMovie; ++i) {
            const FileItem item = FileItem::parse(items.at(i));
            const QString &path = item.path;
            const auto known = m_known.constFind(path);
            const bool wasKnown = known != m_known.cend();
            // States probed by the runner are used in place of a new stat; paths missing from that
            // map are probed now.
            const PathState state = wasKnown ? *known : FileProbe::probe(path);
            if (state.exists) {
                const bool ordinary = !FileItem::isDvdItem(path) && !FileItem::isBluRayItem(path);
                // DVD and Blu-ray items skip the size test. Example: an item stored with 700 bytes
                // whose file now has 750 is rewritten with 750 and reported as resized.
                if (ordinary && state.size != item.sizeBytes) {
                    report.resized.append({path, item.sizeBytes, state.size});
                    kept << FileItem::format(path, state.size);
                    changed = resized = true;
                } else {
                    kept << items.at(i);
                }
                continue;
            }
            // Ignored paths are kept silently and are not reported as missing.
            if (ignored.contains(path)) {
                kept << items.at(i);
                continue;
            }
            // Uses the runner's drive flag when the state came from it, and the local cache
            // otherwise. Items on a disconnected drive are kept and listed apart from the missing
            // ones.
            if (driveCondition && (wasKnown ? state.driveDisconnected : drives.isDisconnected(path))) {
                report.onDisconnectedDrives << path;
                kept << items.at(i);
                continue;
            }

            Fate fate = Fate::Kept;
            switch (policy) {
            case MissingFiles::Keep:
                kept << items.at(i);
                break;
            case MissingFiles::Remove:
                changed = true;
                fate = Fate::Removed;
                break;
            case MissingFiles::RemoveWithMovie:
                // The last item of a movie none of whose items stayed takes the movie with it.
                if (i == items.size() - 1 && kept.isEmpty()) {
                    removeMovie = true;
                    fate = Fate::MovieRemoved;
                } else {
                    changed = true;
                    fate = Fate::Removed;
                }
                break;
            case MissingFiles::Ask: {
                MissingAnswer answer;
                // An all-answer takes priority over a movie answer, and either one spares the user
                // a further question.
                if (forAll)
                    answer = *forAll;
                else if (forMovie)
                    answer = *forMovie;
                else
                    answer = askAbout(r, path);
                if (answer == MissingAnswer::RemoveAll || answer == MissingAnswer::LeaveAll)
                    forAll = answer;
                else if (answer == MissingAnswer::RemoveMovie || answer == MissingAnswer::LeaveMovie)
                    forMovie = answer;
                switch (answer) {
                case MissingAnswer::RemoveFile:
                case MissingAnswer::RemoveAll:
                    changed = true;
                    fate = Fate::Removed;
                    break;
                case MissingAnswer::RemoveMovie:
                    removeMovie = true;
                    fate = Fate::MovieRemoved;
                    break;
                case MissingAnswer::Replace: {
                    // Stats the path again and writes the item with the size found; the cell
                    // counts as changed only if the text differs.
                    const QString replaced = FileItem::format(path, FileProbe::probe(path).size);
                    changed = changed || replaced != items.at(i);
                    kept << replaced;
                    fate = Fate::Replaced;
                    break;
                }
                case MissingAnswer::LeaveFile:
                case MissingAnswer::LeaveMovie:
                case MissingAnswer::LeaveAll:
                    // Also joins the set, so a later item with the same path is kept without a
                    // question.
                    ignored.insert(path);
                    leftAlone << path;
                    kept << items.at(i);
                    fate = Fate::LeftAlone;
                    break;
                }
                break;
            }
            }
            if (fate == Fate::Removed)
                ++report.itemsRemoved;
            // Each missing item that is neither ignored nor on a disconnected drive is reported
            // with its fate, including Kept.
            report.missing.append({path, table.cell(ColTitle, r), fate});
        }
        // A removed movie's cell is not written, even if some of its items changed first.
        if (removeMovie)
            removedRows.insert(r);
        else if (changed)
            changes.push_back({r, FileItem::cellOf(kept), resized});
    }

    // Cells first (row numbers still hold), then the removals in one step.
    for (const Change &c : changes) {
        m_document.movies().setCell(ColFiles, c.row, c.cell);
        // A resize runs arrangeFiles and updateHdCount; other changes run filesChanged instead.
        if (c.resized) {
            MovieFiles::arrangeFiles(m_document, m_settings, c.row);
            MovieFiles::updateHdCount(m_document, m_settings, c.row);
        } else {
            MovieFiles::filesChanged(m_document, m_settings, c.row);
        }
    }
    if (!changes.empty())
        m_document.setModified(true);
    if (!leftAlone.isEmpty())
        IgnoreList::addNonexistent(m_document, leftAlone);

    if (!removedRows.isEmpty()) {
        // Paired with reselectRemembered below, which runs only when some movies remain.
        m_document.rememberMovie();
        QSet<QString> paths;
        m_document.movies().reset([&](MovieTable &t) {
            // The removal goes through the removal boxes; the boxes the user ticked on the
            // movies that stay are given back afterwards.
            QStringList boxes;
            // No rows have moved yet, so the row numbers collected in removedRows still hold here.
            for (int r = 1; r <= t.movieCount(); ++r) {
                const bool remove = removedRows.contains(r);
                if (remove) {
                    for (const QString &path : MovieFiles::itemPaths(t.cell(ColFiles, r)))
                        paths.insert(path);
                } else {
                    boxes << t.cell(ColRemoval, r);
                }
                // Every row's removal box is set to "1" or "0", so removeCheckedRows removes
                // exactly the rows in removedRows.
                t.setCell(ColRemoval, r, remove ? QStringLiteral("1") : QStringLiteral("0"));
            }
            report.moviesRemoved = t.removeCheckedRows();
            // The saved boxes follow the surviving rows in order and are given back by position.
            for (int r = 1; r <= t.movieCount() && r <= boxes.size(); ++r)
                t.setCell(ColRemoval, r, boxes.at(r - 1));
        });
        // A removed movie's files leave the ignored-nonexistent list with it.
        m_document.sideList(SideFiles::IgnoredNonexistent).removeIf([&](const QString &p) {
            return paths.contains(p);
        });
        m_document.setModified(true);
        // A list emptied by removal is cleared as a whole instead of reselecting a movie.
        if (m_document.table().movieCount() == 0) {
            report.listCleared = true;
            m_document.clear(false);
        } else {
            m_document.reselectRemembered();
        }
    }
    return report;
}

// ---------------------------------------------------------------------------------------------

FileCheckRunner::FileCheckRunner(ListDocument &document, const Settings &settings, Prompter &prompter,
                                 QObject *parent)
    : QObject(parent), m_document(document), m_settings(settings), m_prompter(prompter)
{
    // A list emptied meanwhile (a new list, a failed opening) is not the list that was looked at.
    connect(&document, &ListDocument::cleared, this, &FileCheckRunner::cancel);
}

FileCheckRunner::~FileCheckRunner()
{
    // Blocks until the worker has stopped, so the thread never outlives the runner.
    stopThread();
}

void FileCheckRunner::stopThread()
{
    if (!m_thread)
        return;
    // The worker sees the flag before its next path, so wait() returns after at most one more
    // probe.
    m_stop->store(true);
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void FileCheckRunner::cancel()
{
    // Bumping the generation turns any finished signal already queued, and any pending timer, into
    // a no-op.
    ++m_generation;
    m_waiting = false;
    stopThread();
}

void FileCheckRunner::start()
{
    // A new run first cancels the previous one.
    cancel();
    const quint64 generation = m_generation;
    // The paths are taken here, on the list's thread; the worker only looks at the disk.
    const QStringList paths = FileProbe::itemPaths(m_document.table());
    // The stop flag and the states are shared pointers held by both the worker and the runner, so
    // they stay alive on both sides; only the worker writes the states, and the runner reads them
    // after finished.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto states = std::make_shared<PathStates>();
    m_stop = stop;
    m_states = states;
    m_thread = QThread::create([paths, stop, states] { *states = FileProbe::probeAll(paths, stop.get()); });
    // finished is emitted on the worker thread; with this as the context object, probed runs on
    // the runner's thread.
    connect(m_thread, &QThread::finished, this, [this, generation] { probed(generation); });
    m_thread->start(QThread::LowPriority);
}

void FileCheckRunner::probed(quint64 generation)
{
    // A result belongs to the current run only if the generation matches and its thread has not
    // already been dropped.
    if (generation != m_generation || !m_thread)
        return;
    // Waits until the thread has fully ended before deleting it.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_waiting = true;
    // The freshness clock starts when the results arrive, not while the run waits.
    m_probedAt.start();
    applyWhenReady(generation);
}

void FileCheckRunner::applyWhenReady(quint64 generation)
{
    if (generation != m_generation || !m_waiting)
        return;
    // With no m_ready set, the check is applied at once.
    if (m_ready && !m_ready()) {
        // A secondary window or a job has the user's attention: look again shortly.
        QTimer::singleShot(200, this, [this, generation] { applyWhenReady(generation); });
        return;
    }
    m_waiting = false;
    // After a long wait a missing file may be back (a drive connected meanwhile): only what
    // existed is trusted then, and the missing paths are looked at again.
    constexpr qint64 FreshForMs = 2000;
    if (m_probedAt.elapsed() > FreshForMs)
        m_states->removeIf([](const PathStates::iterator &it) { return !it->exists; });
    FileCheck check(m_document, m_settings, m_prompter);
    // The states are moved into the check and the shared copy is released, so each probe's results
    // are used only once.
    check.setKnownStates(std::move(*m_states));
    m_states.reset();
    check.setAsker(m_asker);
    const FileCheck::Report report = check.run();
    emit finished(report);
}
