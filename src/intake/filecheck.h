#pragma once

#include "model/settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class ListDocument;
class MovieTable;
class Prompter;
class QThread;

// What one item path is on the disk at the moment it was looked at.
struct PathState
{
    bool exists = false;  // as a file or as a folder
    bool isFile = false;  // a regular file (its size is meaningful)
    qint64 size = 0;
    bool driveDisconnected = false;  // missing, and its drive is not connected (probeAll)
};
using PathStates = QHash<QString, PathState>;

namespace FileProbe {

// One look at path (no link is refused: a link to a file counts as that file).
PathState probe(const QString &path);
// The item paths of every files cell of movie rows 1..N, each once.
QStringList itemPaths(const MovieTable &table);
// Looks at every path, and for a missing one at its drive; stops early (returning what it has)
// when stop becomes true. Safe on any thread: it touches nothing but the file system.
PathStates probeAll(const QStringList &paths, const std::atomic<bool> *stop = nullptr);

} // namespace FileProbe

namespace DriveCondition {

// The drive of a path that is not connected. Linux has no drive letters: a path below /media,
// /run/media or /mnt lives on a drive mounted there, and that drive counts as disconnected when
// the deepest existing folder above the path is not on a file system mounted at or below that
// root (the mount folder is missing, or it is an empty folder of the root file system). Any
// other path lives on a drive that is always present.
bool isDisconnected(const QString &path);

// The same answer for many paths: the look at the mounts is made once per deepest existing
// folder, so the files of an unplugged drive cost one look, not one per file.
class Cache
{
public:
    bool isDisconnected(const QString &path);

private:
    QHash<QString, bool> m_byFolder;
};

} // namespace DriveCondition

// The seven answers of the window "File does not exist", in the order of its buttons.
enum class MissingAnswer { RemoveFile, RemoveMovie, RemoveAll, Replace, LeaveFile, LeaveMovie, LeaveAll };

// The check after a list was opened: every file item of every movie row is looked at. Sizes of
// files that exist are refreshed; a missing file is removed, takes its movie with it, is asked
// about or stays, as the settings say; a file kept while missing goes on the
// ignored-nonexistent list, and no later check asks about it again.
//
// The look at the disk (FileProbe) may be done beforehand on another thread and handed in with
// setKnownStates(); run() looks at any path that is not among them itself, so rows that
// changed meanwhile are still checked right. run() changes the list and asks its questions on
// the caller's thread.
class FileCheck
{
public:
    // What became of a missing file.
    enum class Fate {
        Kept,          // stays in its movie ("Do not remove")
        LeftAlone,     // stays and joins the ignored-nonexistent list (a "Leave" answer)
        Removed,       // its item was deleted
        MovieRemoved,  // its movie was removed (no later item of that movie was looked at)
        Replaced,      // stays with the size it has now
    };
    struct MissingFile
    {
        QString path;
        QString title;  // of its movie
        Fate fate;
    };
    struct ResizedFile
    {
        QString path;
        qint64 oldSize;
        qint64 newSize;
    };
    struct Report
    {
        QVector<MissingFile> missing;       // in list order; not those already ignored
        QVector<ResizedFile> resized;
        QStringList onDisconnectedDrives;   // missing, but their drive is not connected
        int itemsRemoved = 0;
        int moviesRemoved = 0;
        bool listCleared = false;           // no movie was left
    };

    // Asks about one missing file; the window's own form of the question replaces the
    // prompter's message box.
    using Asker = std::function<MissingAnswer(const QString &title, bool series, const QString &path)>;

    FileCheck(ListDocument &document, const Settings &settings, Prompter &prompter);

    void setAsker(Asker asker) { m_asker = std::move(asker); }

    // The looks at the disk made beforehand: they are taken as they are, missing paths too (a
    // missing file on a drive that hangs is not looked at again on this thread).
    void setKnownStates(PathStates states) { m_known = std::move(states); }
    // Checks every movie row. Removed movies go in one step at the end, with the current movie
    // remembered around it; a list left without movies is cleared.
    Report run();

    // The question of the window "File does not exist" through the prompter; closing it without
    // a button is "Leave all".
    static MissingAnswer ask(Prompter &prompter, const QString &title, bool series, const QString &path);
    static QStringList answerCaptions();

private:
    ListDocument &m_document;
    const Settings &m_settings;
    Prompter &m_prompter;
    Asker m_asker;
    PathStates m_known;
};

// Runs the file check of an opened list without holding up the window: the look at the disk
// goes to a worker thread, the changes and questions follow on this object's thread when the
// worker is done and the host is ready for them (no secondary window or job in the way: a
// check must not remove rows under a running job). A newer start(), cancel() or the list being
// cleared drops a look that is still running or waiting.
class FileCheckRunner : public QObject
{
    Q_OBJECT
public:
    FileCheckRunner(ListDocument &document, const Settings &settings, Prompter &prompter,
                    QObject *parent = nullptr);
    ~FileCheckRunner() override;

    void start();
    void cancel();
    // Looking at the disk or waiting for the host.
    bool isRunning() const { return m_thread != nullptr || m_waiting; }
    void setAsker(FileCheck::Asker asker) { m_asker = std::move(asker); }
    // Whether the list may be changed and asked about now; while not, the finished look waits.
    void setReadyCheck(std::function<bool()> ready) { m_ready = std::move(ready); }

signals:
    // The check ran to its end (not after cancel()).
    void finished(const FileCheck::Report &report);

private:
    void probed(quint64 generation);
    void applyWhenReady(quint64 generation);
    void stopThread();

    ListDocument &m_document;
    const Settings &m_settings;
    Prompter &m_prompter;
    FileCheck::Asker m_asker;
    std::function<bool()> m_ready;
    bool m_waiting = false;
    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<PathStates> m_states;
    QElapsedTimer m_probedAt;
    quint64 m_generation = 0;
};
