#pragma once

#include "model/movietable.h"
#include "model/settings.h"

#include <QString>
#include <QStringList>

#include <functional>

class ListDocument;
class Prompter;
struct Settings;

// The files cell of a movie row (column 18): where a new item goes, the order of a movie's and a
// series' files, the HD count, and taking items and whole movies out of the list.
//
// Items are handled as whole items of the cell, never as substrings of it: on POSIX a path can
// be the tail of another path ("/a/b.avi" of "/x/a/b.avi"), so a text search could hit the
// wrong item.
namespace MovieFiles {

// --- Cell texts ------------------------------------------------------------------------------

bool isSeries(const MovieTable &table, int row);

// addFileItem without the HD check: a series or an empty cell gets item at the end; a movie
// gets it before the first item smaller than it (largest first) or larger than it (smallest
// first), so an item of equal size goes behind those already there.
QString insertItem(const QString &cell, const QString &item, bool series, FilesOrder order);
// A series' items in text order, ignoring case (empty elements dropped).
QString sortedSeriesCell(const QString &cell);
// The length column of a series with count items: "<count>x" followed by what came after the
// first "x" (the whole text when it has none).
QString seriesLength(const QString &length, int count);

// The HD count of a files cell: items whose size in megabytes (FileItem::megabytes) reaches the
// threshold. A movie
// does not count DVD information files (an item whose file extension contains "ifo").
int hdCount(const QString &cell, bool series, int movieMinMb, int seriesMinMb);

// The cell without the item at index (0-based); the cell itself when there is none.
QString withoutItemAt(const QString &cell, int index);
// The cell without the first item equal to item.
QString withoutItem(const QString &cell, const QString &item);
// The cell with the item at index moved to the front.
QString withItemFirst(const QString &cell, int index);
// The item paths of a files cell.
QStringList itemPaths(const QString &cell);

// A marked movie (or, with none marked, any movie) has a file item.
bool containsFiles(const MovieTable &table);
// The same check before a command on the movies' files ("Rename files", "Change the location of
// files"): when it fails, the error box "Movies do not contain any files." with the command's
// caption, and false.
bool checkContainsFiles(const MovieTable &table, Prompter &prompter, const QString &caption);
// The minutes of the seen timer after row started playing: 90 % of its length (column 16)
// rounded up, or 1 when the row has no length (column 15 empty).
int seenTimerMinutes(const MovieTable &table, int row);

// --- Operations on the open list; each marks the list modified --------------------------------

// Writes the row's HD count from its files cell and the settings' thresholds.
void updateHdCount(ListDocument &document, const Settings &settings, int row);
// Puts item at its place in the files cell, then updates the HD count.
void addFileItem(ListDocument &document, const Settings &settings, int row, const QString &item);
// Puts the items in order: a series by text with its length prefix, a movie by size.
void arrangeFiles(ListDocument &document, const Settings &settings, int row);
// What follows every change of a files cell: a series is sorted, then the HD check.
void filesChanged(ListDocument &document, const Settings &settings, int row);

// Removes the item at index (the files box's current file) and takes its path off the
// ignored-nonexistent list; with deleteFromDisk a file at that path is deleted (never a folder,
// so a Blu-ray disc stays). Returns the item path, empty when the cell had no item there.
QString removeItemAt(ListDocument &document, const Settings &settings, int row, int index,
                     bool deleteFromDisk);
// Removes the first item equal to item (and its path from the ignored-nonexistent list).
void removeFileItem(ListDocument &document, const Settings &settings, int row, const QString &item);

// Removes the marked movies, or the current movie when none is marked. With deleteFiles the
// user is asked first ("Deleting files"), and on Yes every file of the removed movies is
// deleted. rowsRemoved runs right after the rows went, before the filter returns.
// Returns the number of movies removed.
int removeMovies(ListDocument &document, Prompter &prompter, int currentRow, bool deleteFiles,
                 const std::function<void()> &rowsRemoved = {});

} // namespace MovieFiles
