#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The three small text files kept per list in the data folder.
namespace SideFiles {

enum Kind { MonitoredFolders = 0, Ignored = 1, IgnoredNonexistent = 2 };
constexpr int KindCount = 3;

// The list path without ".xls", every "/" replaced by "~" ("/home/a/my list.xls" gives
// "~home~a~my list").
QString key(const QString &listPath);
// The folder of a kind inside the data folder: "monitored folders", "ignored",
// "ignored nonexistent".
QString folderName(Kind kind);
// The words that messages use for a kind: "monitored folders", "ignored", "ignored nonexistent".
QString messageName(Kind kind);
// <dataFolder>/<folderName>/<key>.dat
QString path(const QString &dataFolder, const QString &key, Kind kind);

// Reads the lines of a side file, decoding by its byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32)
// and as UTF-8 without one. Line ends CR LF, LF or CR; no empty last line. nullopt when the
// file cannot be read; a missing file is an empty list.
std::optional<QStringList> readLines(const QString &path);
// Writes UTF-8 with a byte-order mark, every line ended by CR LF, through a temporary file that
// is renamed over path. False on failure; the previous file then stays as it was.
bool writeLines(const QString &path, const QStringList &lines);

} // namespace SideFiles
