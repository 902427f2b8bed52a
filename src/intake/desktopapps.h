#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The desktop's programs for files: the default application of a MIME type (the freedesktop.org
// MIME defaults, asked through xdg-mime) and its desktop entry. Programs are always started
// with an argument list, never through a shell, so no file name can change the command.
namespace DesktopApps {

// The MIME type of .mkv files, whose program also plays Blu-ray discs.
inline QString matroskaType() { return QStringLiteral("video/x-matroska"); }

// What a desktop entry says about starting its program.
struct Entry
{
    QString path;  // the .desktop file
    QString exec;  // the Exec value, string escapes already undone
    QString name;
    QString icon;
};

// The desktop ID ("vlc.desktop") of the default application for a MIME type; empty when the
// desktop has none or xdg-mime is missing.
QString defaultApplication(const QString &mimeType);
// The .desktop file of a desktop ID in the XDG data folders ($XDG_DATA_HOME, then
// $XDG_DATA_DIRS), a "vendor-app.desktop" ID also as "vendor/app.desktop"; empty when not found.
QString desktopFile(const QString &desktopId);
// The [Desktop Entry] group of a .desktop file; nothing when it cannot be read or has no Exec.
std::optional<Entry> readEntry(const QString &path);
// The program and its arguments that the entry's Exec line gives for one file: the file takes
// the place of %f, %F, %u or %U (outside quotes), or is appended when the line has none of
// them. Empty when the line is malformed (an unterminated quote, no program).
QStringList command(const Entry &entry, const QString &file);

// Starts the default application of mimeType with file. False when there is none or it could
// not be started.
bool startDefault(const QString &mimeType, const QString &file);
// Opens a file with the program that the desktop associates with it: the desktop's own service
// first, then the default application of the file's MIME type (for sessions whose platform
// has no desktop service).
bool openFile(const QString &path);

} // namespace DesktopApps
