/*
 * Builds the rows of the list tables from the history text and from scanned backups, picks the row
 * to select, and reads dropped or pasted files. Both row builders first show bare names and then
 * hand them to showPathsOfSharedNames, so rows only become full paths when a name is shared.
 */
#include "listchoice.h"

#include "listhistory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMimeData>
#include <QUrl>

namespace ListChoice {

namespace {

// Matched ignoring case in listName but exactly in listFileAmong.
const QString kListExtension = QStringLiteral(".xls");

// Turns name-only rows into full-path rows where a name is shared.
void showPathsOfSharedNames(QVector<Row> &rows)
{
    // All counts are taken before any row changes, so every holder of a shared name switches:
    // "/a/films.xls" and "/b/films.xls" both show their paths with no hint.
    QHash<QString, int> uses;
    for (const Row &r : rows)
        ++uses[r.shown];
    for (Row &r : rows) {
        if (uses.value(r.shown) > 1) {
            r.shown = r.path;
            r.hint.clear();
        }
    }
}

} // namespace

QString listName(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (name.endsWith(kListExtension, Qt::CaseInsensitive))
        name.chop(kListExtension.size());
    return name;
}

QVector<Row> historyRows(const QString &history)
{
    QVector<Row> rows;
    for (const QString &path : ListHistory::paths(history))
        rows.append({listName(path), path, path});
    showPathsOfSharedNames(rows);
    return rows;
}

QVector<Row> backupListRows(const QVector<BackupEntry> &backups)
{
    QVector<Row> rows;
    QHash<QString, int> seen;
    for (const BackupEntry &b : backups) {
        // Only the first backup of each list makes a row, so rows follow the order of the backups.
        if (seen.contains(b.listPath))
            continue;
        seen.insert(b.listPath, int(rows.size()));
        rows.append({b.listName, b.listPath, b.listPath});
    }
    showPathsOfSharedNames(rows);
    return rows;
}

int rowOfPath(const QVector<Row> &rows, const QString &path)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).path == path)
            return i;
    return -1;
}

int initialListRow(const QVector<Row> &rows, const QString &currentPath, bool newList,
                   int previousRow)
{
    if (rows.isEmpty())
        return -1;
    // Example with 3 rows: previousRow 5 becomes 2, and -1 becomes 0.
    if (newList)
        return qBound(0, previousRow, int(rows.size()) - 1);
    // A current list without backups gets -1 from rowOfPath and so the first row.
    return qMax(0, rowOfPath(rows, currentPath));
}

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

QString listFileAmong(const QStringList &files)
{
    if (files.size() != 1)
        return {};
    // Only the exact lower-case extension opens as a list; "list.XLS" goes to the intake.
    const QString &f = files.first();
    return f.endsWith(kListExtension, Qt::CaseSensitive) ? f : QString();
}

void deleteBackupFile(const QString &dataFolder, const BackupEntry &backup)
{
    // BackupEntry::fileName has no extension, so it is added here.
    QFile::remove(QDir(Backups::folder(dataFolder)).filePath(backup.fileName + kListExtension));
}

} // namespace ListChoice
