/*
 * Opens a file with the desktop's default program without a shell. openFile tries QDesktopServices
 * first, then startDefault runs a chain: defaultApplication asks xdg-mime, desktopFile searches
 * the XDG application folders, readEntry parses the [Desktop Entry] group, command expands the
 * Exec field codes, and QProcess::startDetached starts the program. Each step returns an empty
 * value or nullopt on failure, and the chain stops there. splitExec turns the Exec line into lists
 * of pieces, so field codes stay apart from quoted literal text until command substitutes them.
 */
#include "desktopapps.h"

#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace DesktopApps {

namespace {

// The data home comes first, and desktopFile returns the first match, so an entry in the user's
// own folder wins over the system ones.
QStringList applicationFolders()
{
    QStringList roots;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    roots << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // SkipEmptyParts drops the empty entries, so "/a::/b" gives two roots and not a bare
    // "/applications".
    roots << dirs.split(u':', Qt::SkipEmptyParts);
    QStringList folders;
    for (const QString &root : std::as_const(roots))
        folders << QDir::cleanPath(root + QStringLiteral("/applications"));
    return folders;
}

// The general escapes of desktop entry values: \s \n \t \r \\.
QString unescapeValue(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end of the value is kept as it is.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i].unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'\\': out += u'\\'; break;
        // An unknown escape keeps both characters, so "\q" stays "\q".
        default: out += u'\\'; out += value[i]; break;
        }
    }
    return out;
}

// One argument of an Exec line: literal text and the field codes found outside quotes.
struct Piece
{
    QString text;
    QChar code;  // a field code letter, or null for text
};
using Argument = QList<Piece>;

// Splits an Exec line into arguments the way a POSIX shell would quote, without any expansion
// but the field codes; nothing when a quote is left open.
std::optional<QList<Argument>> splitExec(const QString &exec)
{
    QList<Argument> args;
    Argument current;
    bool inArgument = false;
    // Appends to the last text piece, or opens a new one when the argument is empty or ends with a
    // code; "a%fb" becomes text "a", code f, text "b".
    auto addText = [&](QChar c) {
        if (current.isEmpty() || !current.last().code.isNull())
            current.append({QString(), QChar()});
        current.last().text += c;
    };
    // Only an argument in which some character was seen is added, so runs of blanks give no
    // arguments, while '' still gives one empty argument.
    auto finish = [&] {
        if (inArgument)
            args.append(current);
        current.clear();
        inArgument = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == u' ' || c == u'\t' || c == u'\n') {
            finish();
            continue;
        }
        inArgument = true;
        if (c == u'"') {
            // Inside double quotes a backslash escapes " ` $ and itself; a field code is literal
            // text there (the file never goes inside someone else's quoting).
            for (++i;; ++i) {
                if (i >= exec.size())
                    return std::nullopt;
                const QChar q = exec[i];
                if (q == u'"')
                    break;
                // Only those four characters are escaped; "\a" inside double quotes stays as a
                // backslash and an 'a'.
                if (q == u'\\' && i + 1 < exec.size()
                    && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                    addText(exec[++i]);
                } else if (q == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%') {
                    addText(u'%');
                    ++i;
                } else {
                    addText(q);
                }
            }
        } else if (c == u'\'') {
            // Single quotes take everything up to the next single quote literally, backslashes and
            // percent signs included.
            const qsizetype end = exec.indexOf(u'\'', i + 1);
            if (end < 0)
                return std::nullopt;
            for (qsizetype k = i + 1; k < end; ++k)
                addText(exec[k]);
            i = end;
        } else if (c == u'\\' && i + 1 < exec.size()) {
            addText(exec[++i]);
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == u'%')
                addText(u'%');
            else
                current.append({QString(), code});
        } else {
            addText(c);
        }
    }
    finish();
    return args;
}

bool isFileCode(QChar code)
{
    return code == u'f' || code == u'F' || code == u'u' || code == u'U';
}

} // namespace

QString defaultApplication(const QString &mimeType)
{
    QProcess xdgMime;
    // Waits up to 5 s for xdg-mime to start and 10 s for it to finish; a process that overruns is
    // killed and reaped briefly, and the result is empty.
    xdgMime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!xdgMime.waitForStarted(5000))
        return {};
    if (!xdgMime.waitForFinished(10000)) {
        xdgMime.kill();
        xdgMime.waitForFinished(1000);
        return {};
    }
    if (xdgMime.exitStatus() != QProcess::NormalExit || xdgMime.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(xdgMime.readAllStandardOutput());
    // Takes the first line and, within it, the text before the first ';', trimmed;
    // "vlc.desktop;other.desktop\n" gives "vlc.desktop".
    const QString id = out.section(u'\n', 0, 0).section(u';', 0, 0).trimmed();
    // A desktop ID is a file name; anything with a path in it is not one.
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(u'/'))
        return {};
    return id;
}

QString desktopFile(const QString &desktopId)
{
    if (desktopId.isEmpty() || desktopId.contains(u'/'))
        return {};
    for (const QString &folder : applicationFolders()) {
        const QString direct = folder + u'/' + desktopId;
        if (QFileInfo(direct).isFile())
            return direct;
        // Only an ID with a hyphen can stand for a file in a subfolder, so only those trigger the
        // recursive search.
        if (!desktopId.contains(u'-') || !QFileInfo(folder).isDir())
            continue;
        // "vendor-app.desktop" may live as "vendor/app.desktop" (any depth).
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The path below the folder with '/' turned into '-'; "kde4/okular.desktop" is
            // compared as "kde4-okular.desktop".
            QString id = path.mid(folder.size() + 1);
            id.replace(u'/', u'-');
            if (id == desktopId)
                return path;
        }
    }
    return {};
}

std::optional<Entry> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Entry entry;
    entry.path = path;
    bool inGroup = false;
    bool hasExec = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Any other group header ends the group, so keys in later groups such as actions are
            // skipped.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inGroup || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // Localised keys ("Name[cs]") are left for the plain ones.
        const QStringView key = QStringView(line).left(eq).trimmed();
        const QString value = unescapeValue(QStringView(line).mid(eq + 1).trimmed());
        // A key given twice keeps its last value.
        if (key == QLatin1String("Exec")) {
            entry.exec = value;
            hasExec = true;
        } else if (key == QLatin1String("Name")) {
            entry.name = value;
        } else if (key == QLatin1String("Icon")) {
            entry.icon = value;
        }
    }
    if (!hasExec)
        return std::nullopt;
    return entry;
}

QStringList command(const Entry &entry, const QString &file)
{
    const std::optional<QList<Argument>> args = splitExec(entry.exec);
    if (!args || args->isEmpty())
        return {};
    QStringList out;
    bool fileGiven = false;
    for (const Argument &arg : *args) {
        // Codes that stand alone as an argument may become several or no arguments.
        if (arg.size() == 1 && !arg.first().code.isNull()) {
            const QChar code = arg.first().code;
            if (isFileCode(code)) {
                out << file;
                fileGiven = true;
            } else if (code == u'i') {
                if (!entry.icon.isEmpty())
                    out << QStringLiteral("--icon") << entry.icon;
            } else if (code == u'c') {
                out << entry.name;
            } else if (code == u'k') {
                out << entry.path;
            }
            // Deprecated and unknown codes are dropped.
            continue;
        }
        // Inside a longer argument only file codes, %c and %k add text; %i and unknown codes add
        // nothing.
        QString text;
        for (const Piece &p : arg) {
            if (p.code.isNull()) {
                text += p.text;
            } else if (isFileCode(p.code)) {
                text += file;
                fileGiven = true;
            } else if (p.code == u'c') {
                text += entry.name;
            } else if (p.code == u'k') {
                text += entry.path;
            }
        }
        out << text;
    }
    // The first argument is the program. An Exec of just "%i" with no icon, or one whose program
    // argument is empty, gives no command.
    if (out.isEmpty() || out.first().isEmpty())
        return {};
    if (!fileGiven)
        out << file;
    return out;
}

bool startDefault(const QString &mimeType, const QString &file)
{
    const QString path = desktopFile(defaultApplication(mimeType));
    if (path.isEmpty())
        return false;
    const std::optional<Entry> entry = readEntry(path);
    if (!entry)
        return false;
    QStringList args = command(*entry, file);
    if (args.isEmpty())
        return false;
    QString program = args.takeFirst();
    // A bare program name is looked up in PATH; a name not found there yields an empty path and
    // false.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args);
}

bool openFile(const QString &path)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    // MatchExtension takes the type from the name alone, without reading the file's content.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() && startDefault(type.name(), path);
}

} // namespace DesktopApps
