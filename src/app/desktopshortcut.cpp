/*
 * Builds the text of a desktop launcher entry for the program and writes it as
 * "Reelkeeper.desktop" into a chosen folder. create first makes the folder, then writes the text
 * through SafeFile, then adds the owner's execute bits. The Exec value is quoted and escaped. The
 * Path and Icon values are flattened to one line, so no value can break the entry's line
 * structure.
 */
#include "desktopshortcut.h"

#include "model/safefile.h"

#include <QDir>
#include <QStandardPaths>

namespace DesktopShortcut {

namespace {

// Exec= takes its arguments quoted; inside quotes ", `, $ and \ are escaped with a backslash.
QString quotedExec(const QString &path)
{
    // Each special character gets a backslash in front, and the whole path is wrapped in double
    // quotes; for example, /opt/a"b$ becomes "/opt/a\"b\$".
    QString q;
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    return u'"' + q + u'"';
}

// Values of other keys may not hold line breaks.
QString oneLine(QString s)
{
    // Both kinds of line break become spaces, so a folder name holding "\r\n" comes out with two
    // spaces.
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

} // namespace

QString entryText(const QString &executable, const QString &workingFolder, const QString &icon)
{
    QString t = QStringLiteral("[Desktop Entry]\nType=Application\nName=Reelkeeper\n"
                               "Comment=Keep a catalogue of your movies and series\n");
    // The " %f" after the quoted path lets the launcher pass one opened file to the program.
    t += QStringLiteral("Exec=") + quotedExec(executable) + QStringLiteral(" %f\n");
    t += QStringLiteral("Path=") + oneLine(workingFolder) + u'\n';
    // With an empty icon the Icon line is left out rather than written empty.
    if (!icon.isEmpty())
        t += QStringLiteral("Icon=") + oneLine(icon) + u'\n';
    t += QStringLiteral("Terminal=false\nCategories=AudioVideo;Video;\n");
    return t;
}

bool create(const QString &desktopFolder, const QString &executable, const QString &workingFolder,
            const QString &icon)
{
    // An empty folder is refused before mkpath is called.
    if (desktopFolder.isEmpty() || !QDir().mkpath(desktopFolder))
        return false;
    const QString path = QDir(desktopFolder).filePath(QStringLiteral("Reelkeeper.desktop"));
    if (!SafeFile::write(path, entryText(executable, workingFolder, icon).toUtf8()))
        return false;
    QFile f(path);
    // The execute bits are added only after the write succeeded; if setting them fails, create
    // returns false, but the written file stays.
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QString userDesktopFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace DesktopShortcut
