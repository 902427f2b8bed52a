#pragma once

#include <QString>

// The desktop launcher of the program: a .desktop entry in the user's desktop folder.
namespace DesktopShortcut {

// The entry's text for the program at executable, with its working folder and icon.
QString entryText(const QString &executable, const QString &workingFolder, const QString &icon);
// Writes "Reelkeeper.desktop" into desktopFolder (created when missing), executable so that
// desktops start it. False when it could not be written.
bool create(const QString &desktopFolder, const QString &executable, const QString &workingFolder,
            const QString &icon);
// The user's desktop folder.
QString userDesktopFolder();

} // namespace DesktopShortcut
