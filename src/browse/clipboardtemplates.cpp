/*
 * Keeps the working movie template and separator as two text documents and stores named pairs as
 * RTF files in one folder. readInto parses into a scratch document and copies the content only on
 * success, so a failed read leaves the target unchanged. Writes go through SafeFile. start makes
 * sure the default pair exists on disk, then picks the active pair.
 */
#include "clipboardtemplates.h"

#include "browse/rtf.h"
#include "model/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace {

const QString Extension = QStringLiteral(".rtf");
const QString SeparatorSuffix = QStringLiteral("-separator");

bool readInto(const QString &path, QTextDocument &document)
{
    QFile file(path);
    // Templates are small; a huge file is not one of ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return false;
    QTextDocument read;
    // The scratch document takes the target's default font, so text that carries no font of its
    // own ends up in the same font as the target.
    read.setDefaultFont(document.defaultFont());
    if (!rtf::read(file.readAll(), read))
        return false;
    document.clear();
    // Copying a fragment replaces the content while the target keeps its own default font.
    QTextCursor(&document).insertFragment(QTextDocumentFragment(&read));
    return true;
}

QFont editorFont()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(15);
    return f;
}

} // namespace

ClipboardTemplates::ClipboardTemplates(QString folder) : m_folder(std::move(folder))
{
    m_movie.setDefaultFont(editorFont());
    m_separator.setDefaultFont(editorFont());
    setBuiltIn();
}

void ClipboardTemplates::setBuiltIn()
{
    m_movie.setPlainText(QStringLiteral("%title"));
    m_separator.setPlainText(QStringLiteral("\n"));
}

void ClipboardTemplates::start(const QString &active)
{
    if (!QFileInfo::exists(moviePath(DefaultName))) {
        setBuiltIn();
        SafeFile::write(moviePath(DefaultName), rtf::write(m_movie));
        SafeFile::write(separatorPath(DefaultName), rtf::write(m_separator));
    }
    m_active = DefaultName;
    // The built-in pair is set first, so an active name that fails to load still leaves
    // "clipboard" with the built-in pair; load changes m_active only on success.
    setBuiltIn();
    if (active != DefaultName && isValidName(active) && exists(active))
        load(active);
}

bool ClipboardTemplates::isValidName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(u'/') && !name.contains(QChar(0));
}

QStringList ClipboardTemplates::names() const
{
    QStringList out;
    const QDir dir(m_folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Unsorted)) {
        // chopped strips ".rtf": "list-separator.rtf" becomes "list-separator", which the next
        // line skips as a separator file.
        const QString name = file.chopped(Extension.size());
        if (!name.contains(SeparatorSuffix) && QFileInfo::exists(separatorPath(name)))
            out << name;
    }
    return out;
}

bool ClipboardTemplates::exists(const QString &name) const
{
    return QFileInfo::exists(moviePath(name)) && QFileInfo::exists(separatorPath(name));
}

QString ClipboardTemplates::moviePath(const QString &name) const
{
    return QDir(m_folder).filePath(name + Extension);
}

QString ClipboardTemplates::separatorPath(const QString &name) const
{
    return QDir(m_folder).filePath(name + SeparatorSuffix + Extension);
}

bool ClipboardTemplates::load(const QString &name)
{
    QTextDocument movie, separator;
    movie.setDefaultFont(m_movie.defaultFont());
    separator.setDefaultFont(m_separator.defaultFont());
    // Both files are parsed into local documents first, and the working pair is replaced only when
    // both succeed, so a bad separator file changes nothing.
    if (!isValidName(name) || !readInto(moviePath(name), movie)
        || !readInto(separatorPath(name), separator))
        return false;
    m_movie.clear();
    QTextCursor(&m_movie).insertFragment(QTextDocumentFragment(&movie));
    m_separator.clear();
    QTextCursor(&m_separator).insertFragment(QTextDocumentFragment(&separator));
    m_active = name;
    return true;
}

bool ClipboardTemplates::loadMovieInto(const QString &name, QTextDocument &document) const
{
    return isValidName(name) && readInto(moviePath(name), document);
}

bool ClipboardTemplates::save(const QString &name)
{
    // The movie file is written before the separator file. If the separator write fails, the new
    // movie file remains on disk and m_active is left unchanged.
    if (!isValidName(name) || !SafeFile::write(moviePath(name), rtf::write(m_movie))
        || !SafeFile::write(separatorPath(name), rtf::write(m_separator)))
        return false;
    m_active = name;
    return true;
}

bool ClipboardTemplates::remove(const QString &name)
{
    // Only the movie file is deleted, so exists(name) becomes false while the separator file
    // stays.
    return isValidName(name) && QFile::remove(moviePath(name));
}
