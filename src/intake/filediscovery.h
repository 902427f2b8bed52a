#pragma once

#include "intake/foundrows.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

class MovieTable;

// The whole item paths of file items, for the tests "is this file already in the list" and
// "is it already a found row". Paths are compared whole and with case: /movies/a.avi is not
// /backup/movies/a.avi, and A.avi is not a.avi. A key that is a Blu-ray disc folder
// (FileItem::isBluRayItem) also matches every item inside it.
class ItemPathIndex
{
public:
    ItemPathIndex() = default;
    // The items of the files cells of movie rows 1..N; a match reports the first row.
    explicit ItemPathIndex(const MovieTable &list);

    void add(const QString &itemPath, int row = 1);
    // The first row that holds key, or 0.
    int find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != 0; }
    bool isEmpty() const { return m_paths.isEmpty(); }

private:
    QHash<QString, int> m_paths;
    QHash<QString, int> m_discFolders;  // BDMV folders that hold items
};

// One row of the "Found files" window: for an ordinary file folder + name + extension is its
// path (folder ends with "/"); a disc row has an empty extension and its folder is the DVD
// folder or the BDMV folder.
struct FoundFileRow
{
    QString name;
    QString extension;
    QString folder;

    bool operator==(const FoundFileRow &o) const
    {
        return name == o.name && extension == o.extension && folder == o.folder;
    }
};

// True when text equals an entry of the ignore list (with case).
bool isIgnored(const QString &text, const QStringList &ignoreList);
bool isIgnored(const QString &text, const QSet<QString> &ignoreList);

// How the add window's folder walk treats files that the list holds and ignored folders.
struct FolderScanOptions
{
    // Offer files that the list already holds instead of recording them as present.
    bool offerListedFiles = false;
    // A file whose folder is on the ignore list counts as ignored.
    bool checkIgnoredFolders = false;
};

// Finds video files, DVDs and Blu-ray discs and turns each into one file item. One object
// serves one intake pass: it reads the list and the ignore list when it is made, so make a new
// one after either changes.
class FileDiscovery
{
public:
    // found: the add window's rows, counters and records. list: the open list whose files
    // cells count as already present (null: no list). ignoreList: the list's ignore list.
    FileDiscovery(FoundRows &found, const MovieTable *list, const QStringList &ignoreList);

    // The pattern of the add window's walks: every name that contains filter, ignoring case.
    static QString filterPattern(const QString &filter) { return u'*' + filter + QLatin1String("*.*"); }

    // The folder walk of the add window: appends found rows, records skipped files and counts
    // them. pattern: a wildcard ("*" any run, "?" one character) matched ignoring case, or a
    // plain name that must match exactly; extensions: an extension list (VideoExtensions).
    void scanFolder(const QString &folder, const QString &pattern, const QString &extensions,
                    FolderScanOptions options = {});
    // A dropped or pasted file: one found row, a record as already present, or nothing.
    void addSingleFile(const QString &path, const QString &filter, const QString &extensions);
    // The walk of the "Found files" window: appends to rows what is neither in the list, nor
    // ignored, nor already one of rows (the rows of earlier monitored folders).
    void scanMonitoredFolder(const QString &folder, QVector<FoundFileRow> &rows);

    // Skipped-file records: both count; a record is kept only while no found row waits.
    void recordAlreadyListed(const QString &name, const QString &movieTitle, const QString &path);
    void recordIgnored(const QString &name, const QString &path);

    // Total size of the files below a folder (with or without a trailing "/"); folders add
    // nothing of their own, folders whose names begin with "." are not entered, unreadable ones
    // count 0.
    static qint64 folderSizeBytes(const QString &folder);
    // A file's size in bytes, 0 when it cannot be found or is no regular file.
    static qint64 fileSizeBytes(const QString &path);
    // The title of a Blu-ray disc: the first name element of BDMV/META/DL/bdmt_eng.xml, else
    // the name of the folder that holds the BDMV folder.
    static QString discTitle(const QString &bdmvFolder);
    // The file title of a DVD whose VIDEO_TS.IFO lies in folder (no trailing "/"): the name of
    // its movie folder (FileItem::dvdMovieFolder).
    static QString dvdTitle(const QString &folder);
    // The order in which the walks list names: ignoring case, then with case for a stable order.
    static bool listingLess(const QString &a, const QString &b);

private:
    struct Walk;

    void buildFoundIndex();
    const ItemPathIndex &listIndex();

    FoundRows &m_found;
    const MovieTable *m_list;
    QSet<QString> m_ignored;
    ItemPathIndex m_listIndex;
    bool m_listIndexed = false;
    ItemPathIndex m_foundIndex;
    QSet<QString> m_skippedDiscs;  // BDMV folders recorded as present or ignored in this pass
};
