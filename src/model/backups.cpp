/*
 * Names, finds, makes and prunes backup copies of a list file in a "backups" folder under the data
 * folder. A backup's name is the list's key, '%', a timestamp and ".xls". parse reads such a name
 * back, scan collects the parsable ones, and of and prune pick one list's backups, newest first.
 * create copies the list and may then prune down to three.
 */
#include "backups.h"

#include "prompter.h"
#include "safefile.h"
#include "sidefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString Extension = QStringLiteral(".xls");
constexpr int KeepBackups = 3;

// The times are fixed-width, zero-padded "yyyy-MM-dd-hh-mm-ss" strings, so comparing them as text
// orders them by time.
bool newestFirst(const BackupEntry &a, const BackupEntry &b)
{
    return a.time > b.time;
}

} // namespace

namespace Backups {

QString folder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("backups"));
}

QString fileName(const QString &listPath, const QDateTime &t)
{
    return SideFiles::key(listPath) + QLatin1Char('%')
           + t.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) + Extension;
}

std::optional<BackupEntry> parse(const QString &fileName)
{
    if (!fileName.startsWith(QLatin1Char('~')) || !fileName.endsWith(Extension))
        return std::nullopt;
    const QString base = fileName.chopped(Extension.size());
    const qsizetype percent = base.indexOf(QLatin1Char('%'));
    if (percent < 0)
        return std::nullopt;
    const QString key = base.left(percent);
    BackupEntry e;
    e.fileName = base;
    // Example: "~data~films%T.xls" gives the file name "~data~films%T" (kept without the
    // extension), the list path "/data/films.xls", the list name "films" and the time "T". The key
    // ends at the first '%'.
    e.listPath = QString(key).replace(QLatin1Char('~'), QLatin1Char('/')) + Extension;
    e.listName = key.mid(key.lastIndexOf(QLatin1Char('~')) + 1);
    e.time = base.mid(percent + 1);
    return e;
}

QVector<BackupEntry> scan(const QString &dataFolder)
{
    QStringList names = QDir(folder(dataFolder))
                                .entryList({QLatin1Char('*') + Extension},
                                           QDir::Files | QDir::CaseSensitive, QDir::NoSort);
    // Sorting by name after a NoSort listing makes the order of entries independent of the
    // directory's own order.
    std::sort(names.begin(), names.end());
    QVector<BackupEntry> entries;
    for (const QString &name : std::as_const(names)) {
        if (auto e = parse(name))
            entries << *e;
    }
    return entries;
}

QVector<BackupEntry> of(const QVector<BackupEntry> &all, const QString &listPath)
{
    QVector<BackupEntry> mine;
    for (const BackupEntry &e : all) {
        if (e.listPath == listPath)
            mine << e;
    }
    std::stable_sort(mine.begin(), mine.end(), newestFirst);
    return mine;
}

bool create(const QString &dataFolder, const QString &listPath, Prompter &prompter, bool prune,
            const std::function<QDateTime()> &clock)
{
    const QString dir = folder(dataFolder);
    const bool haveFolder = retryUntilDone(
            prompter, QStringLiteral("Create a folder"),
            QStringLiteral("Failed to create a folder for backups. Do you want to try it again?"),
            [&] { return QDir().mkpath(dir); });
    if (!haveFolder)
        return false;

    const bool copied = retryUntilDone(
            prompter, QStringLiteral("Create a backup"),
            QStringLiteral("Failed to create a backup. Do you want to try it again?"), [&] {
                // clock is called inside the retried step, so each attempt asks it for the time
                // again.
                return SafeFile::copy(listPath, QDir(dir).filePath(fileName(listPath, clock())));
            });
    if (!copied)
        return false;
    if (prune)
        Backups::prune(dataFolder, listPath, KeepBackups);
    return true;
}

bool create(const QString &dataFolder, const QString &listPath, Prompter &prompter, bool prune,
            const QDateTime &now)
{
    bool first = true;
    // The first attempt is named after now, and any retry takes the current time instead.
    return create(dataFolder, listPath, prompter, prune, [&] {
        if (!first)
            return QDateTime::currentDateTime();
        first = false;
        return now;
    });
}

void prune(const QString &dataFolder, const QString &listPath, int keep)
{
    const QString key = SideFiles::key(listPath);
    QVector<BackupEntry> mine;
    for (const BackupEntry &e : scan(dataFolder)) {
        // Backups are matched here by the key before the first '%', not by the rebuilt list path
        // that of compares.
        if (e.fileName.left(e.fileName.indexOf(QLatin1Char('%'))) == key)
            mine << e;
    }
    std::stable_sort(mine.begin(), mine.end(), newestFirst);
    const QDir dir(folder(dataFolder));
    // The first keep entries, the newest, stay. A negative keep is taken as zero and removes all
    // of the list's backups. The extension is added back because parse stored the name without it.
    for (qsizetype i = std::max(keep, 0); i < mine.size(); ++i)
        QFile::remove(dir.filePath(mine.at(i).fileName + Extension));
}

} // namespace Backups
