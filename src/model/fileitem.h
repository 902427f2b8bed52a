#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A file item: one file, DVD or Blu-ray disc of a movie, written "<path> (<size in bytes>)".
// A movie's files cell (and a found row of the add window) holds such items, in the cell each
// followed by "|". Every place that writes or takes apart these texts, tells the kinds of
// items apart or shows a size in megabytes does it here, so that no two places can disagree.
//
// The kinds of items, told by the path alone:
// - A DVD is its file VIDEO_TS.IFO: the path's last component is "VIDEO_TS.IFO", compared whole
//   and ignoring case. The file system of a DVD (or a copy of it) may write its names in upper
//   or lower case, so "video_ts.ifo" is a DVD too, while "MYVIDEO_TS.IFO" is an ordinary file.
//   The file lies in a folder VIDEO_TS (again in any case) inside the movie's folder, or in the
//   movie's folder itself.
// - A Blu-ray disc is its BDMV folder: the path's last component begins with "BDMV", ignoring
//   case for the same reason.
// - Anything else is an ordinary file.
struct FileItem
{
    QString path;
    qint64 sizeBytes = 0;

    // Splits an item at its last " (": the path before it, the size between it and the next
    // ")" (or the end). A path may itself hold " (" ("Alien (1979).avi"), never after the size.
    // A size that is no integer reads 0; an item without " (" is all path.
    static FileItem parse(QStringView item);
    static QString format(const QString &path, qint64 sizeBytes);
    QString toString() const { return format(path, sizeBytes); }

    // The items of a files cell in order; empty pieces ("||", the end of the cell) are no items.
    static QStringList itemsOf(const QString &cell);
    // The cell of items: each item followed by "|"; no items make an empty cell.
    static QString cellOf(const QStringList &items);

    static bool isDvdItem(QStringView path);
    static bool isBluRayItem(QStringView path);
    // What stands for the item in the ignore lists and the add window's records: a DVD's
    // folder, which is its path without the last 13 characters "/VIDEO_TS.IFO"; any other
    // item's own path.
    static QString itemKey(const QString &path);
    // The folder that carries the movie's name for a DVD whose VIDEO_TS.IFO lies in dvdFolder
    // (the DVD's item key): the folder above it when dvdFolder is named VIDEO_TS (in any case)
    // and has one, else dvdFolder itself.
    static QString dvdMovieFolder(const QString &dvdFolder);

    // Whole megabytes of 1,000,000 bytes, rounded to the nearest; a half rounds away from 0.
    static qint64 megabytes(qint64 sizeBytes);
};
