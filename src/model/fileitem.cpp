#include "fileitem.h"

#include "stringhelpers.h"

namespace {

constexpr QStringView SizeOpening = u" (";
constexpr QStringView DvdFileName = u"VIDEO_TS.IFO";
constexpr QStringView DvdFolderName = u"VIDEO_TS";
constexpr QStringView BluRayFolderStart = u"BDMV";
constexpr qint64 BytesPerMegabyte = 1000000;

QStringView lastComponent(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

FileItem FileItem::parse(QStringView item)
{
    const qsizetype open = item.lastIndexOf(SizeOpening);
    if (open < 0)
        return {item.toString(), 0};
    const qsizetype start = open + SizeOpening.size();
    const qsizetype close = item.indexOf(u')', start);
    const QStringView size = item.mid(start, close < 0 ? -1 : close - start);
    return {item.left(open).toString(), text::readInteger(size).value_or(0)};
}

QString FileItem::format(const QString &path, qint64 sizeBytes)
{
    QString item = path;
    item += SizeOpening;
    item += QString::number(sizeBytes);
    item += u')';
    return item;
}

QStringList FileItem::itemsOf(const QString &cell)
{
    return cell.split(u'|', Qt::SkipEmptyParts);
}

QString FileItem::cellOf(const QStringList &items)
{
    QString cell;
    for (const QString &item : items)
        cell += item + u'|';
    return cell;
}

bool FileItem::isDvdItem(QStringView path)
{
    return lastComponent(path).compare(DvdFileName, Qt::CaseInsensitive) == 0;
}

bool FileItem::isBluRayItem(QStringView path)
{
    return lastComponent(path).startsWith(BluRayFolderStart, Qt::CaseInsensitive);
}

QString FileItem::itemKey(const QString &path)
{
    // The last "/" of a DVD's path is the 13th character from its end. A DVD straight under
    // "/" or without any folder keeps its path: no folder could stand for it.
    const qsizetype slash = path.lastIndexOf(u'/');
    return isDvdItem(path) && slash > 0 ? path.left(slash) : path;
}

QString FileItem::dvdMovieFolder(const QString &dvdFolder)
{
    if (lastComponent(dvdFolder).compare(DvdFolderName, Qt::CaseInsensitive) != 0)
        return dvdFolder;
    const qsizetype slash = dvdFolder.lastIndexOf(u'/');
    return slash > 0 ? dvdFolder.left(slash) : dvdFolder;
}

qint64 FileItem::megabytes(qint64 sizeBytes)
{
    // Whole part and rest apart, so that no size near the limits of qint64 can overflow.
    const qint64 whole = sizeBytes / BytesPerMegabyte;
    const qint64 rest = sizeBytes % BytesPerMegabyte;
    if (rest >= BytesPerMegabyte / 2)
        return whole + 1;
    if (rest <= -BytesPerMegabyte / 2)
        return whole - 1;
    return whole;
}
