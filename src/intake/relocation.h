#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class ListDocument;
class MovieTable;
class QThread;
struct Settings;

// One file item in the window "Change the location of files". oldLocation + "/" + file is the
// item path; file carries the disc's movie folder for a DVD or Blu-ray disc, so that the whole
// disc is looked for (and moved) under its folder name.
struct RelocationRow
{
    QString title;
    QString file;
    QString oldLocation;
    QString newLocation;  // empty until a search found the file
    int movieRow = 0;     // the movie row (1-based) whose files cell holds the item
    bool existed = false; // the item path existed when the window was shown (painted lime)

    QString oldPath() const { return joinPath(oldLocation, file); }
    static QString joinPath(const QString &folder, const QString &relative);
};

namespace Relocation {

struct Split
{
    QString location;
    QString file;
};

// An item path taken apart: an ordinary file is its name in its folder; a Blu-ray disc
// .../Film/BDMV is "Film/BDMV" in the folder that holds Film; a DVD .../Film/VIDEO_TS/VIDEO_TS.IFO
// is "Film/VIDEO_TS/VIDEO_TS.IFO" and a DVD .../Film/VIDEO_TS.IFO is "Film/VIDEO_TS.IFO", both
// in the folder that holds Film.
Split split(const QString &itemPath);

// One row per file item of the marked movies, or of all movies when none is marked, in list
// order; existed is looked up on the disk.
QVector<RelocationRow> rowsFor(const MovieTable &table);

// The rows whose old location contains filter, ignoring case (every row for an empty filter).
QVector<int> visibleRows(const QVector<RelocationRow> &rows, const QString &filter);

struct ChangeOptions
{
    bool onlyNonexistent = true;  // "Change the location of just non-existent files"
    bool dropUnfound = false;     // "Delete non-existing files are not found in the new location"
};

// Whether "Change" has anything to do among the given rows.
bool canChange(const QVector<RelocationRow> &rows, const QVector<int> &which, const ChangeOptions &options);

struct ItemChange
{
    QString oldPath;
    QString newPath;  // empty: the item was deleted from its movie
};

struct ChangeResult
{
    int changed = 0;   // items that got a new path
    int dropped = 0;   // items deleted from their movies
    QVector<ItemChange> items;  // in the order of the rows
};

// "Change" over the rows which (indexes into rows, top to bottom): a row with a new location
// gets it (unless it is the old one, or the row existed and only non-existent files change) and
// leaves; a row without one is deleted from its movie when dropUnfound is on and it did not
// exist, else it stays. Rows that left are removed from rows. The item is looked for in its
// movie's files cell by its whole path; when it is no longer there nothing is changed for it.
// Marks of the list are cleared afterwards when there were any.
ChangeResult change(ListDocument &document, const Settings &settings, QVector<RelocationRow> &rows,
                    const QVector<int> &which, const ChangeOptions &options);

} // namespace Relocation

// One walk of a folder tree that answers "in which folder D of the walk does D/X exist?" for
// many relative paths X at once. The walk visits the root, then each subfolder in the order
// of the add window's walks (names ignoring case), depth first; folders whose names begin with
// "." are not entered and links to folders are not followed. When X exists below several
// folders, the one the walk visits last is the answer.
class FolderIndex
{
public:
    // wantedNames: the last components of the paths that will be asked for; only entries with
    // these names are recorded (empty: every entry). stop: the walk ends early when it becomes
    // true.
    FolderIndex(const QString &root, const QSet<QString> &wantedNames = {},
                const std::atomic<bool> *stop = nullptr);

    // The folder (without a trailing "/") in which relative exists, last in walk order, or an
    // empty text.
    QString find(const QString &relative) const;
    int folderCount() const { return int(m_folders.size()); }
    bool completed() const { return m_completed; }

private:
    struct Walker;

    QVector<QString> m_folders;            // walk order, without trailing "/" ("/" for the root)
    QHash<QString, int> m_folderOrder;     // folder -> its place in m_folders
    QHash<QString, QVector<int>> m_byName; // entry name -> the folders that hold one
    bool m_completed = false;
};

// The search of the window "Change the location of files" on a worker thread: one walk of the
// new tree (FolderIndex), then the new location of every file. A new start() or stop() ends the
// running search; its results are dropped.
class RelocationSearch : public QObject
{
    Q_OBJECT
public:
    explicit RelocationSearch(QObject *parent = nullptr);
    ~RelocationSearch() override;

    // root without a trailing separator; files: the "File" texts of the rows, in order.
    void start(const QString &root, const QStringList &files);
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

    // The whole search on the calling thread (command line, tests, benchmarks).
    static QStringList searchNow(const QString &root, const QStringList &files,
                                 const std::atomic<bool> *stop = nullptr,
                                 const std::function<void(int)> &progress = {});

signals:
    void progressed(int percent);
    // One result per file, in order: the folder where it was found, or an empty text.
    void finished(const QStringList &locations);

private:
    void stopThread();

    QThread *m_thread = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stop;
    quint64 m_generation = 0;
};
