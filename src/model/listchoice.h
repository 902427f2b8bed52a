#pragma once

#include "backups.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QMimeData;

// What the "Open the list" and "Backups" windows show for lists, kept apart from the widgets.
namespace ListChoice {

// One row of a list table: the shown text, the hint (tool tip) and the hidden list path.
struct Row
{
    QString shown;
    QString hint;  // the full path when the shown text is only the name, else empty
    QString path;
};

// The list's file name without folder and ".xls".
QString listName(const QString &path);

// "Open the list": one row per history entry, in history order. A name that occurs more than
// once is shown as the full path, so that lists named alike in different folders stay apart.
QVector<Row> historyRows(const QString &history);

// "Backups": one row per list that has backups, in the order the backups are met. Lists with the
// same name are shown with their full paths.
QVector<Row> backupListRows(const QVector<BackupEntry> &backups);

// Index of the row whose hidden path is path; -1 when none.
int rowOfPath(const QVector<Row> &rows, const QString &path);

// The lists-table row selected when the backups are loaded: the current list's row, or the first
// row when it has no backups. For a new, unsaved list the previous selection is kept (clamped to
// the rows there are). -1 when there are no rows.
int initialListRow(const QVector<Row> &rows, const QString &currentPath, bool newList,
                   int previousRow);

// The local files that a drop or the clipboard carries (non-file addresses are left out).
QStringList localFiles(const QMimeData *data);

// The list that dropped or pasted files open: exactly one file whose extension is exactly
// ".xls" (in this case). Empty when the files go to the add window's intake instead.
QString listFileAmong(const QStringList &files);

// Deletes the file of a backup. A file that is already gone counts as deleted.
void deleteBackupFile(const QString &dataFolder, const BackupEntry &backup);

} // namespace ListChoice
