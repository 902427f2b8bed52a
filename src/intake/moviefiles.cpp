/*
 * Maintains the files cell of movie rows. Items are kept ordered by size for movies, appended and
 * later sorted by name for series. Every change is followed by a recount of HD items, and a series
 * row also gets its length rewritten. The functions that take a ListDocument write through
 * document.movies(); each public one among them ends by marking the document modified, directly or
 * through updateHdCount. Removing items or whole movies also drops their paths from the
 * ignored-nonexistent list and can delete the files from the disk.
 */
#include "moviefiles.h"

#include "model/fileitem.h"
#include "model/movielist.h"
#include "intake/videoextensions.h"
#include "model/listdocument.h"
#include "model/prompter.h"
#include "model/settings.h"
#include "model/sidefiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace MovieFiles {

namespace {

bool deleteIfFile(const QString &path)
{
    // Only files: a Blu-ray item is its BDMV folder, which is never deleted.
    const QFileInfo info(path);
    return (info.isFile() || info.isSymLink()) && QFile::remove(path);
}

// Does not mark the document modified; the callers end with a step that does.
void forgetNonexistent(ListDocument &document, const QString &path)
{
    document.sideList(SideFiles::IgnoredNonexistent).removeAll(path);
}

void setFiles(ListDocument &document, int row, const QString &cell)
{
    document.movies().setCell(ColFiles, row, cell);
}

} // namespace

bool isSeries(const MovieTable &table, int row)
{
    // An empty or unreadable series cell counts as 0, so the row is treated as a movie.
    return parseCellInteger(table.cell(ColSeries, row)).value_or(0) == 1;
}

QString insertItem(const QString &cell, const QString &item, bool series, FilesOrder order)
{
    // Series rows and empty cells take the item at the end, so a series keeps the order in which
    // its items were added.
    if (cell.isEmpty() || series)
        return cell + FileItem::cellOf({item});
    const qint64 size = FileItem::parse(item).sizeBytes;
    QStringList items = FileItem::itemsOf(cell);
    qsizetype at = items.size();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qint64 other = FileItem::parse(items.at(i)).sizeBytes;
        // The item goes before the first item that is smaller (LargestFirst) or larger. Ties go
        // after equal sizes. Example: sizes 700 and 300 with LargestFirst; a new 500 lands between
        // them, a new 700 after the old 700.
        if (order == FilesOrder::LargestFirst ? other < size : other > size) {
            at = i;
            break;
        }
    }
    items.insert(at, item);
    return FileItem::cellOf(items);
}

QString sortedSeriesCell(const QString &cell)
{
    QStringList items = FileItem::itemsOf(cell);
    // Stable sort, so items that differ only in case keep their order.
    std::stable_sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return FileItem::cellOf(items);
}

QString seriesLength(const QString &length, int count)
{
    const qsizetype x = length.indexOf(u'x');
    // Only the part after the first "x" is kept: "3x45" with 5 items gives "5x45", and "45" gives
    // "5x45".
    return QString::number(count) + u'x' + (x < 0 ? length : length.mid(x + 1));
}

int hdCount(const QString &cell, bool series, int movieMinMb, int seriesMinMb)
{
    const int threshold = series ? seriesMinMb : movieMinMb;
    int count = 0;
    for (const QString &entry : FileItem::itemsOf(cell)) {
        const FileItem item = FileItem::parse(entry);
        if (!series) {
            // The extension of the file name itself: a dot in a folder name is no extension.
            const QString name = item.path.mid(item.path.lastIndexOf(u'/') + 1);
            // Any item whose extension contains "ifo" is skipped for movies, so a DVD's IFO item
            // never counts as HD.
            if (VideoExtensions::extensionOf(name).contains(QLatin1String("ifo"), Qt::CaseInsensitive))
                continue;
        }
        // Example: with a threshold of 4000 MB, items of 4500 MB and 700 MB give a count of 1.
        if (FileItem::megabytes(item.sizeBytes) >= threshold)
            ++count;
    }
    return count;
}

QString withoutItemAt(const QString &cell, int index)
{
    QStringList items = FileItem::itemsOf(cell);
    if (index < 0 || index >= items.size())
        return cell;
    items.removeAt(index);
    return FileItem::cellOf(items);
}

QString withoutItem(const QString &cell, const QString &item)
{
    // An item that is not in the cell gives index -1, which withoutItemAt turns into returning the
    // cell unchanged.
    return withoutItemAt(cell, int(FileItem::itemsOf(cell).indexOf(item)));
}

QString withItemFirst(const QString &cell, int index)
{
    QStringList items = FileItem::itemsOf(cell);
    // Index 0 is already first; it returns the cell unchanged, as an out-of-range index does.
    if (index <= 0 || index >= items.size())
        return cell;
    items.move(index, 0);
    return FileItem::cellOf(items);
}

QStringList itemPaths(const QString &cell)
{
    QStringList paths;
    for (const QString &item : FileItem::itemsOf(cell))
        paths << FileItem::parse(item).path;
    return paths;
}

bool containsFiles(const MovieTable &table)
{
    // When some rows are marked, only the marked rows are looked at; otherwise every row is.
    const bool marked = table.markedCount() > 0;
    for (int r = 1; r <= table.movieCount(); ++r)
        if ((!marked || table.isMarked(r)) && !table.cell(ColFiles, r).isEmpty())
            return true;
    return false;
}

bool checkContainsFiles(const MovieTable &table, Prompter &prompter, const QString &caption)
{
    if (containsFiles(table))
        return true;
    prompter.inform(caption, QStringLiteral("Movies do not contain any files."), Prompter::Icon::Error);
    return false;
}

int seenTimerMinutes(const MovieTable &table, int row)
{
    if (table.cell(ColMainLength, row).trimmed().isEmpty())
        return 1;
    const qint64 minutes = parseCellInteger(table.cell(ColAltLength, row)).value_or(0);
    // A row with a main length but no usable alternative one still gets the shortest interval.
    return minutes > 0 ? int((minutes * 9 + 9) / 10) : 1;
}

void updateHdCount(ListDocument &document, const Settings &settings, int row)
{
    const MovieTable &t = document.table();
    const int count = hdCount(t.cell(ColFiles, row), isSeries(t, row), settings.hdMovieMin,
                              settings.hdSeriesMin);
    document.movies().setCell(ColHdCount, row, QString::number(count));
    document.setModified(true);
}

void addFileItem(ListDocument &document, const Settings &settings, int row, const QString &item)
{
    const MovieTable &t = document.table();
    // The insertion position follows the order setting sortingFiles.
    setFiles(document, row, insertItem(t.cell(ColFiles, row), item, isSeries(t, row), settings.sortingFiles));
    updateHdCount(document, settings, row);
}

void arrangeFiles(ListDocument &document, const Settings &settings, int row)
{
    const MovieTable &t = document.table();
    const QString cell = t.cell(ColFiles, row);
    const QStringList items = FileItem::itemsOf(cell);
    if (isSeries(t, row)) {
        // A single item needs no sorting. The series length always takes the item count, even for
        // an empty cell.
        const QString sorted = items.size() > 1 ? sortedSeriesCell(cell) : cell;
        const int count = int(FileItem::itemsOf(sorted).size());
        const QString length = seriesLength(t.cell(ColLength, row), count);
        // Both cells change in one row edit.
        document.movies().editRow(row, [&](MovieTable &table) {
            table.setCell(ColFiles, row, sorted);
            table.setCell(ColLength, row, length);
        });
    } else if (items.size() > 1) {
        // Inserted again one by one, each insertion with its HD check.
        setFiles(document, row, QString());
        for (const QString &item : items)
            addFileItem(document, settings, row, item);
    }
    document.setModified(true);
}

void filesChanged(ListDocument &document, const Settings &settings, int row)
{
    if (isSeries(document.table(), row))
        arrangeFiles(document, settings, row);
    updateHdCount(document, settings, row);
}

QString removeItemAt(ListDocument &document, const Settings &settings, int row, int index,
                     bool deleteFromDisk)
{
    const QString cell = document.table().cell(ColFiles, row);
    const QStringList items = FileItem::itemsOf(cell);
    // A bad index changes nothing and returns an empty string, which the caller can tell apart
    // from a removed path.
    if (index < 0 || index >= items.size())
        return {};
    const QString path = FileItem::parse(items.at(index)).path;
    // Removing the only item sets the cell to an empty string directly.
    setFiles(document, row, items.size() == 1 ? QString() : withoutItemAt(cell, index));
    forgetNonexistent(document, path);
    if (deleteFromDisk)
        deleteIfFile(path);
    filesChanged(document, settings, row);
    return path;
}

void removeFileItem(ListDocument &document, const Settings &settings, int row, const QString &item)
{
    const QString cell = document.table().cell(ColFiles, row);
    const QString rest = withoutItem(cell, item);
    // An item that is not in the cell, compared as exact text, leaves the document untouched.
    if (rest == cell)
        return;
    setFiles(document, row, rest);
    forgetNonexistent(document, FileItem::parse(item).path);
    filesChanged(document, settings, row);
}

int removeMovies(ListDocument &document, Prompter &prompter, int currentRow, bool deleteFiles,
                 const std::function<void()> &rowsRemoved)
{
    // The current movie is remembered first, so it can be selected again after the rows shift.
    document.rememberMovie();
    if (deleteFiles)
        deleteFiles = prompter.askYesNo(QStringLiteral("Deleting files"),
                                        QStringLiteral("Do you really want to delete files?"),
                                        Prompter::Icon::Question);

    const MovieTable &t = document.table();
    const bool marked = t.markedCount() > 0;
    // With nothing marked and no valid current row, nothing is removed and 0 is returned.
    if (!marked && (currentRow < 1 || currentRow > t.movieCount())) {
        document.reselectRemembered();
        return 0;
    }

    QStringList paths;
    int removed = 0;
    document.movies().reset([&](MovieTable &table) {
        for (int r = 1; r <= table.movieCount(); ++r) {
            const bool remove = marked ? table.isMarked(r) : r == currentRow;
            // Every row gets a removal flag of 1 or 0; the rows flagged 1 are the ones to remove.
            // Their paths are collected here because the rows are gone once removeCheckedRows has
            // run.
            table.setCell(ColRemoval, r, remove ? QStringLiteral("1") : QStringLiteral("0"));
            if (remove)
                paths << itemPaths(table.cell(ColFiles, r));
        }
        removed = table.removeCheckedRows();
    });
    // The paths are cleaned up and deleted only after the table reset is done.
    for (const QString &path : std::as_const(paths)) {
        forgetNonexistent(document, path);
        if (deleteFiles)
            deleteIfFile(path);
    }
    if (rowsRemoved)
        rowsRemoved();

    // Removing the last movie clears the document instead of reselecting.
    if (document.table().movieCount() == 0)
        document.clear(false);
    else
        document.reselectRemembered();
    document.setModified(true);
    return removed;
}

} // namespace MovieFiles
