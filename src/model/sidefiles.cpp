/*
 * Builds the names and paths of the three per-list side files and reads and writes their lines. A
 * list path becomes a key with key(), the kind picks a folder with folderName(), and path() joins
 * the data folder, that folder and the key. readLines() and writeLines() then work on that path,
 * the second going through SafeFile::write. What writeLines() writes, readLines() gives back line
 * for line, empty lines included.
 */
#include "sidefiles.h"

#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

namespace SideFiles {

QString key(const QString &listPath)
{
    QString k = listPath;
    // Only a trailing ".xls" in any letter case is cut, and only "/" is replaced, so any other
    // separator stays in the key.
    if (k.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        k.chop(4);
    k.replace(QLatin1Char('/'), QLatin1Char('~'));
    return k;
}

QString folderName(Kind kind)
{
    switch (kind) {
    case MonitoredFolders: return QStringLiteral("monitored folders");
    case Ignored: return QStringLiteral("ignored");
    case IgnoredNonexistent: return QStringLiteral("ignored nonexistent");
    }
    // Reached only for a value outside the enumeration, which gets an empty folder name.
    return {};
}

QString messageName(Kind kind)
{
    return folderName(kind);
}

QString path(const QString &dataFolder, const QString &key, Kind kind)
{
    return QDir(dataFolder).filePath(folderName(kind) + QLatin1Char('/') + key
                                     + QStringLiteral(".dat"));
}

std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QStringList();
    // QFile opens a directory on Linux without complaint; reading it must count as a failure.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    // The byte-order mark decides; files without one are taken as UTF-8. The decoder drops the
    // mark itself.
    const QStringConverter::Encoding encoding =
            QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decode(encoding);
    const QString text = decode(data);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Each CR, LF or CR LF closes a line, so "a\r\n\nb" gives "a", "" and "b"; a line end at the
    // very end adds no empty line.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QByteArray data("\xEF\xBB\xBF");
    for (const QString &line : lines) {
        data += line.toUtf8();
        data += "\r\n";
    }
    return SafeFile::write(path, data);
}

} // namespace SideFiles
