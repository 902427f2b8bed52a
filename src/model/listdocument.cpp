/*
 * Keeps the open list's state: its path, whether it is new or modified, its side-file key and the
 * side lists loaded for it. It drives opening, saving, starting a new list, auto-save, closing and
 * restoring a backup, asking every question through the Prompter. The movies live in MovieList,
 * and the current path and history go to Settings. Changes are reported by signals for the window
 * to act on. Every action that replaces the list first settles unsaved changes through
 * save(SaveMode::BeforeOther), and the side files follow m_sideKey, which is set when a list is
 * opened or first saved.
 */
#include "listdocument.h"

#include "movielist.h"
#include "listfile.h"
#include "listhistory.h"
#include "prompter.h"
#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kXlsFilter = QStringLiteral("xls|*.xls");
const QString kAppName = QStringLiteral("Reelkeeper");

// Whether two paths name the same file (the same path, or one file through a link).
bool sameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a missing file, so a target that does not exist yet can only
    // match by its absolute path.
    const QFileInfo x(a), y(b);
    if (x.absoluteFilePath() == y.absoluteFilePath())
        return true;
    const QString cx = x.canonicalFilePath();
    return !cx.isEmpty() && cx == y.canonicalFilePath();
}

QString sideFileFolderWords(SideFiles::Kind kind)
{
    return SideFiles::messageName(kind);
}

} // namespace

ListDocument::ListDocument(MovieList &movies, Settings &settings, Prompter &prompter,
                           const QString &dataFolder, QObject *parent)
    : QObject(parent), m_movies(movies), m_settings(settings), m_prompter(prompter),
      m_dataFolder(dataFolder), m_caption(kAppName)
{
}

const MovieTable &ListDocument::table() const { return m_movies.table(); }

// Drops the last four characters: "/m/films.xls" gives "films - Reelkeeper".
QString ListDocument::captionFor(const QString &listPath)
{
    const QString name = QFileInfo(listPath).fileName();
    return name.left(name.size() - 4) + QStringLiteral(" - ") + kAppName;
}

void ListDocument::setCaption(const QString &caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

void ListDocument::setModified(bool modified)
{
    m_modified = modified;
    emit modifiedChanged(modified);
}

void ListDocument::rememberMovie()
{
    // Rows count from 1 to movieCount; without a current view, or outside that range, no id is
    // remembered and the top row is 1.
    const int row = m_current ? m_current->currentRow() : 0;
    m_rememberedId = row >= 1 && row <= table().movieCount() ? table().cell(ColImdbId, row)
                                                             : QString();
    m_rememberedTopRow = m_current ? m_current->topRow() : 1;
}

void ListDocument::reselectRemembered()
{
    emit reselectRequested(m_rememberedId, m_rememberedTopRow);
}

void ListDocument::clear(bool keepTable)
{
    // Runs whether or not the table is kept.
    if (!m_settings.rememberFilters)
        emit filterResetRequested();
    if (!keepTable) {
        // With keepTable only the filters may be reset: the table stays and cleared is not
        // emitted.
        m_movies.reset([](MovieTable &t) { t.clear(); });
        emit cleared();
    }
}

void ListDocument::deriveSideKey(const QString &listPath)
{
    m_sideKey = SideFiles::key(listPath);
}

void ListDocument::emptySideLists()
{
    for (QStringList &l : m_sideLists)
        l.clear();
}

bool ListDocument::writeWorkbook(const QString &path, QString *error)
{
    return ListFile::write(path, table(), error);
}

// "Failed to save the list" with reason "disk full" gives "Failed to save the list: disk full. Do
// you want to try it again?"; an empty reason drops the colon part.
QString ListDocument::failureText(const QString &failed, const QString &reason)
{
    // The reader's or writer's reason tells the user what to do about it (a full disk, a file
    // that is no list).
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
    return failed + why + QStringLiteral(". Do you want to try it again?");
}

// Returns true when the list was written or the user chose not to save, false when the user
// cancelled or gave up, so callers only go on when it is true.
bool ListDocument::save(SaveMode mode)
{
    // Step 1: how to save.
    bool viaDialog = false;
    switch (mode) {
    case SaveMode::Dialog:
        viaDialog = true;
        break;
    case SaveMode::Automatic:
        break;
    case SaveMode::BeforeOther:
    case SaveMode::Closing:
        // Saving silently on close applies only to a list that already has a file.
        if (m_settings.autoSaveOnClose && !m_newList)
            break;
        switch (m_prompter.askYesNoCancel(QStringLiteral("Saving the list"),
                                          QStringLiteral("Do you want to save the list?"),
                                          Prompter::Icon::Warning)) {
        case Prompter::Answer::Cancel:
            return false;
        // The caller goes on and the changes are lost.
        case Prompter::Answer::No:
            return true;
        default:
            viaDialog = true;
        }
        break;
    }
    // A new list has no file to save to silently.
    if (!viaDialog && (m_newList || m_currentPath.isEmpty()))
        viaDialog = true;

    QString target;
    // The outer loop runs again after a failed write that the user wants retried; a dialog save
    // shows the dialog again.
    for (;;) {
        if (viaDialog) {
            // Steps 2 and 3: the dialog, the name's extension, the overwrite question.
            for (;;) {
                const QFileInfo current(m_currentPath);
                const QString folder = m_newList ? QString() : current.absolutePath();
                const QString name = m_newList ? QString() : current.completeBaseName();
                QString chosen = m_prompter.chooseSaveFile(folder, name, kXlsFilter);
                if (chosen.isEmpty())
                    return false;
                // The check is exact, so "films" and "films.xls" both give "films.xls", while
                // "films.XLS" gives "films.XLS.xls".
                if (chosen.endsWith(QLatin1String(".xls")))
                    chosen.chop(4);
                chosen += QStringLiteral(".xls");
                if (QFileInfo::exists(chosen)
                    && !m_prompter.askYesNo(QStringLiteral("Overwriting the list"),
                                            QStringLiteral("Do you want to overwrite the list?"),
                                            Prompter::Icon::Warning))
                    continue;
                target = chosen;
                break;
            }
        } else {
            target = m_currentPath;
        }

        // A workbook with more sheets than the list loses them when it is saved over: asked
        // once, before the first such save (its backup below still holds them all).
        if (!m_otherSheetsPath.isEmpty() && sameFile(target, m_otherSheetsPath)) {
            // Declining ends the save; agreeing clears the path, so the question is not asked
            // again.
            if (!m_prompter.askYesNo(QStringLiteral("Saving the list"),
                                     ListFile::otherSheetsQuestion(target), Prompter::Icon::Warning))
                return false;
            m_otherSheetsPath.clear();
        }

        // Step 4: a backup of the list file before it is overwritten.
        if (m_settings.createBackups && !m_newList && QFileInfo::exists(m_currentPath))
            Backups::create(m_dataFolder, m_currentPath, m_prompter, true, m_clock());

        // Step 5: every movie row is written (the table holds them all, whatever the grid's
        // filter shows).
        QString reason;
        if (writeWorkbook(target, &reason))
            break;
        if (!m_prompter.askYesNo(QStringLiteral("Saving the list"),
                                 failureText(QStringLiteral("Failed to save the list"), reason),
                                 Prompter::Icon::Error))
            return false;
    }

    // Only the first save of a new list sets the caption and the side-file key; saving an opened
    // list under another path changes m_currentPath but keeps both.
    if (m_newList) {
        setCaption(captionFor(target));
        deriveSideKey(target);
        m_newList = false;
    }
    setModified(false);
    m_currentPath = target;
    m_settings.list = target;
    m_settings.lists = ListHistory::moveToFront(m_settings.lists, target);
    // Runs after m_sideKey is set, so a new list's side files go under its first saved path.
    saveSideFiles();
    emit saved(target);
    return true;
}

// For each kind, non-empty lines are written after their folder exists, and an empty list deletes
// the file that is there. Declining to retry a write or a delete moves on to the next kind;
// declining to retry the folder stops them all.
void ListDocument::saveSideFiles()
{
    for (int k = 0; k < SideFiles::KindCount; ++k) {
        const auto kind = SideFiles::Kind(k);
        const QString words = sideFileFolderWords(kind);
        const QString path = SideFiles::path(m_dataFolder, m_sideKey, kind);
        const QStringList &lines = m_sideLists[size_t(k)];
        if (!lines.isEmpty()) {
            const QString folder = QFileInfo(path).absolutePath();
            const bool haveFolder = retryUntilDone(
                m_prompter, QStringLiteral("Create a folder"),
                QStringLiteral("Failed to create a folder for %1. Do you want to try it again?").arg(words),
                [&] { return QDir().mkpath(folder); });
            if (!haveFolder)
                return;  // the remaining side files are skipped
            retryUntilDone(
                m_prompter, QStringLiteral("Saving the file"),
                QStringLiteral("Failed to save the file with %1. Do you want to try it again?").arg(words),
                [&] { return SideFiles::writeLines(path, lines); });
        } else if (QFileInfo::exists(path)) {
            retryUntilDone(
                m_prompter, QStringLiteral("Deleting file"),
                QStringLiteral("Failed to delete file with %1. Do you want to try it again?").arg(words),
                [&] { return QFile::remove(path) || !QFileInfo::exists(path); });
        }
    }
}

// Returns false only when the user declines to retry; a failed read leaves the list as it was,
// which openExisting has emptied before.
bool ListDocument::loadSideFile(SideFiles::Kind kind)
{
    const QString words = sideFileFolderWords(kind);
    const QString path = SideFiles::path(m_dataFolder, m_sideKey, kind);
    QStringList &target = m_sideLists[size_t(kind)];
    return retryUntilDone(
        m_prompter, QStringLiteral("Loading file"),
        QStringLiteral("Failed to load file with %1. Do you want to try it again?").arg(words), [&] {
            const auto lines = SideFiles::readLines(path);
            if (!lines)
                return false;
            target = *lines;
            return true;
        });
}

void ListDocument::open(bool automatic, const QString &requested)
{
    // Unsaved changes of a list without movies are dropped without a question.
    if (m_modified && table().movieCount() > 0 && !save(SaveMode::BeforeOther))
        return;
    QString path = requested;
    if (!automatic) {
        const QString folder = m_currentPath.isEmpty() ? QString()
                                                       : QFileInfo(m_currentPath).absolutePath();
        path = m_prompter.chooseOpenFile(folder, kXlsFilter);
        if (path.isEmpty())
            return;
    }
    // Anything there that is no list (a folder, a pipe, a device) is refused by the reading
    // with its reason; only a path where nothing is counts as missing.
    if (!QFileInfo::exists(path)) {
        openMissing(path);
        return;
    }
    openExisting(path);
}

void ListDocument::openMissing(const QString &path)
{
    // The backups are found before the path leaves the history; the path is removed whatever the
    // user answers.
    const QVector<BackupEntry> backups = Backups::of(Backups::scan(m_dataFolder), path);
    m_settings.lists = ListHistory::remove(m_settings.lists, path);
    const QString missing =
        QStringLiteral("List at the specified location does not exist (%1).").arg(path);
    // The list window only helps while the history still has entries; otherwise the open dialog is
    // shown.
    auto openOther = [this] {
        if (!ListHistory::paths(m_settings.lists).isEmpty())
            emit openListWindowRequested();
        else
            open(false);
    };
    if (backups.isEmpty()) {
        if (m_prompter.askYesNo(QStringLiteral("Opening the list"),
                                missing + QStringLiteral(" Do you want to open other?"),
                                Prompter::Icon::Error))
            openOther();
        return;
    }
    const int choice = m_prompter.showMessage(
        QStringLiteral("Open the list"),
        missing + u'\n'
            + QStringLiteral("However its backup have been found, do you want to restore it or open other?"),
        0, {QStringLiteral("&Cancel"), QStringLiteral("&Restore"), QStringLiteral("&Open other")},
        Prompter::Icon::Error);
    // Button 1 restores the first backup from Backups::of, the newest one.
    if (choice == 1) {
        // copyBackupOver reports its own failure, so only a successful copy is opened.
        if (copyBackupOver(backups.first()))
            openExisting(path);
    } else if (choice == 2) {
        openOther();
    }
}

void ListDocument::openExisting(const QString &path)
{
    // The table is emptied before the read, so a failed open leaves an empty table.
    m_movies.reset([](MovieTable &t) { t.clear(); });
    // With the table already empty, this only resets the filters.
    clear(true);
    emptySideLists();

    std::optional<std::vector<MovieRow>> rows;
    int sheets = 1;
    // Repeats the read for as long as the user asks to retry.
    for (;;) {
        QString reason;
        rows = ListFile::read(path, &reason, &sheets);
        if (rows)
            break;
        if (!m_prompter.askYesNo(QStringLiteral("Opening the list"),
                                 failureText(QStringLiteral("Failed to open the list"), reason),
                                 Prompter::Icon::Error)) {
            // The table is empty now: it becomes a new, unsaved list, so that no later save can
            // write it over the list that was open before.
            m_newList = true;
            m_otherSheetsPath.clear();
            setModified(false);
            setCaption(kAppName);
            emit cleared();
            return;
        }
    }

    // The rows are moved into the table, which is only valid because the loop ended with rows set.
    m_movies.reset([&](MovieTable &t) { t.assign(std::move(*rows)); });
    m_movies.setHeaders(m_settings.seenWithDate, m_settings.customNames());
    m_currentPath = path;
    m_settings.list = path;
    // Set before any side file is loaded, since loadSideFile reads from paths built on m_sideKey.
    deriveSideKey(path);
    m_settings.lists = ListHistory::moveToFront(m_settings.lists, path);
    m_newList = false;
    setModified(false);
    setCaption(captionFor(path));
    // A saved list is one sheet: the other sheets of this workbook would go at the first save
    // over it, which is asked about then.
    m_otherSheetsPath = sheets > 1 ? path : QString();
    if (sheets > 1)
        m_prompter.inform(QStringLiteral("Opening the list"),
                          QStringLiteral("The list file has %1 sheets; the list is read from the "
                                         "first one. Saving the list writes the first sheet only, "
                                         "so the other sheets will not be kept.")
                              .arg(sheets),
                          Prompter::Icon::Warning);

    // Declining to retry this load stops the opening before the file check and the opened signal,
    // with the table already filled.
    if (!loadSideFile(SideFiles::IgnoredNonexistent))
        return;
    emit fileCheckRequested();

    OpenedList info;
    info.hasMovies = table().movieCount() > 0;
    // An empty list is reported without sort, and its monitored search is requested even when it
    // has no monitored folders.
    if (!info.hasMovies) {
        emit opened(info);
        // The side files of an empty list are loaded too, so that the next save keeps them.
        if (!loadSideFile(SideFiles::MonitoredFolders) || !loadSideFile(SideFiles::Ignored))
            return;
        emit monitoredSearchRequested(true);
        return;
    }

    // Sort details go out only when the sort is remembered; otherwise info keeps its defaults.
    if (m_settings.rememberSort) {
        info.sortColumn = m_settings.sortColumn;
        info.sortDescending = m_settings.sort == SortDirection::Descending;
        info.sortRuns = true;
    }
    // opened is bracketed by openingStarted and openingFinished, unlike the empty-list case.
    emit openingStarted();
    emit opened(info);
    emit openingFinished();
    if (!loadSideFile(SideFiles::MonitoredFolders) || !loadSideFile(SideFiles::Ignored))
        return;
    // A list with movies is only searched when it has monitored folders.
    if (!sideList(SideFiles::MonitoredFolders).isEmpty())
        emit monitoredSearchRequested(true);
    // With remembered filters, the selection request carries no id and top row 1.
    if (m_settings.rememberFilters) {
        m_rememberedId.clear();
        emit reselectRequested(QString(), 1);
    }
}

void ListDocument::newList()
{
    if (m_modified && table().movieCount() > 0 && !save(SaveMode::BeforeOther))
        return;
    m_newList = true;
    m_otherSheetsPath.clear();
    setModified(false);
    // clear(false) empties the table and emits cleared, so the new list starts without movies.
    clear(false);
    setCaption(kAppName);
    emptySideLists();
}

bool ListDocument::autoSave(bool blocked)
{
    // New lists are excluded, so save(SaveMode::Automatic) always writes to the current path
    // without a dialog; false means nothing was saved.
    if (blocked || !m_modified || m_newList || table().movieCount() == 0)
        return false;
    return save(SaveMode::Automatic);
}

bool ListDocument::closeRequested()
{
    // Closing goes on only when this is true; a list without movies closes without a question.
    if (m_modified && table().movieCount() > 0)
        return save(SaveMode::Closing);
    return true;
}

bool ListDocument::copyBackupOver(const BackupEntry &backup)
{
    // Backups sit in the backups folder under their fileName plus ".xls"; the copy goes to the
    // path the backup belongs to.
    const QString source = QDir(Backups::folder(m_dataFolder)).filePath(backup.fileName + QStringLiteral(".xls"));
    const bool ok = SafeFile::copy(source, backup.listPath);
    if (!ok)
        m_prompter.inform(QStringLiteral("Restore"),
                          QStringLiteral("Failed to restore the backup (%1).").arg(source),
                          Prompter::Icon::Error);
    return ok;
}

void ListDocument::restoreBackup(const BackupEntry &backup)
{
    // The save question is settled before the copy, so that saving the open list cannot write
    // over the content being restored.
    if (m_modified && table().movieCount() > 0 && !save(SaveMode::BeforeOther))
        return;
    // The file about to be overwritten is backed up first.
    if (QFileInfo::exists(backup.listPath))
        Backups::create(m_dataFolder, backup.listPath, m_prompter, false, m_clock());
    const bool copied = copyBackupOver(backup);
    // The selected backup has been copied; now the list keeps its three newest again.
    Backups::prune(m_dataFolder, backup.listPath, 3);
    // When the copy failed but a list file is there, the list is still reopened from that file.
    if (copied || QFileInfo(backup.listPath).isFile())
        openExisting(backup.listPath);
}
