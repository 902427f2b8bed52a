#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class Prompter;

// One backup file in the "backups" folder, named "<side-file key>%<yyyy-MM-dd-hh-mm-ss>.xls".
struct BackupEntry
{
    QString fileName;  // without ".xls"
    QString listPath;  // the list it belongs to: text before the first "%", "~" to "/", + ".xls"
    QString listName;  // text between the last "~" before the "%" and the "%"
    QString time;      // text between the first "%" and ".xls"
};

namespace Backups {

QString folder(const QString &dataFolder);  // <dataFolder>/backups
// The file name (with ".xls") of a backup of listPath made at time t.
QString fileName(const QString &listPath, const QDateTime &t);
// Reads a backup file name (with ".xls") back; nullopt when the name does not begin with "~",
// lacks the "%" or does not end in ".xls".
std::optional<BackupEntry> parse(const QString &fileName);
// Every backup in the folder, in the folder's listing order (by name).
QVector<BackupEntry> scan(const QString &dataFolder);
// The backups of one list path, newest first.
QVector<BackupEntry> of(const QVector<BackupEntry> &all, const QString &listPath);

// Copies the list file into the backups folder under the name for time now, with the retry
// questions "Failed to create a folder for backups. ..." and "Failed to create a backup. ...".
// With prune set, deletes the oldest backups of the list beyond the three newest. Returns
// whether a backup was made.
// The first attempt is named after now, a retry after the clock at that moment.
bool create(const QString &dataFolder, const QString &listPath, Prompter &prompter, bool prune,
            const QDateTime &now = QDateTime::currentDateTime());
// The same with the time of every attempt taken from clock.
bool create(const QString &dataFolder, const QString &listPath, Prompter &prompter, bool prune,
            const std::function<QDateTime()> &clock);
// Deletes the oldest backups of listPath so that at most keep remain. Backups are matched by
// the side-file key, so a list whose path holds "~" is pruned too, although its backups read
// back under another path.
void prune(const QString &dataFolder, const QString &listPath, int keep = 3);

} // namespace Backups
