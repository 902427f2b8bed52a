#include "filediscovery.h"

#include "intake/videoextensions.h"
#include "model/fileitem.h"
#include "model/movietable.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Path pieces. Paths use "/"; a folder F of the walk always ends with "/".

QStringView lastComponent(QStringView path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QStringView parentOf(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView() : path.left(slash);
}

// The file title of an ordinary file: its name up to the last ".". A name that is all
// extension (".avi") keeps its whole name so that no row is left without a title.
QString fileTitleOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.left(dot) : name;
}

// ---------------------------------------------------------------------------------------------
// Name patterns as the add window passes them: "*" + filter + "*.*" selects every name that
// contains the filter (ignoring case); a plain name selects exactly that name. The plain name
// is compared with case because this file system tells a.avi from A.avi.

class NamePattern
{
public:
    explicit NamePattern(const QString &pattern)
    {
        const auto isWild = [](QStringView s) { return s.contains(u'*') || s.contains(u'?'); };
        if (!isWild(pattern)) {
            m_kind = Exact;
            m_text = pattern;
            return;
        }
        if (pattern == QLatin1String("*") || pattern == QLatin1String("*.*")) {
            m_kind = All;
            return;
        }
        if (pattern.size() >= 4 && pattern.startsWith(u'*') && pattern.endsWith(QLatin1String("*.*"))) {
            const QStringView middle = QStringView(pattern).mid(1, pattern.size() - 4);
            if (!isWild(middle)) {
                m_kind = middle.isEmpty() ? All : Contains;
                m_text = middle.toString();
                return;
            }
        }
        // Anything else: "*" any run, "?" one character, and a final ".*" also matches a name
        // without an extension, as "*.*" always did.
        QStringView body = pattern;
        const bool dotStar = body.endsWith(QLatin1String(".*"));
        if (dotStar)
            body.chop(2);
        QString re = QStringLiteral("\\A");
        for (QChar ch : body) {
            if (ch == u'*')
                re += QLatin1String(".*");
            else if (ch == u'?')
                re += u'.';
            else
                re += QRegularExpression::escape(QString(ch));
        }
        if (dotStar)
            re += QLatin1String("(?:\\..*)?");
        re += QLatin1String("\\z");
        m_kind = Regex;
        m_re = QRegularExpression(re, QRegularExpression::CaseInsensitiveOption
                                          | QRegularExpression::DotMatchesEverythingOption);
    }

    bool matches(const QString &name) const
    {
        switch (m_kind) {
        case All: return true;
        case Exact: return name == m_text;
        case Contains: return name.contains(m_text, Qt::CaseInsensitive);
        case Regex: return m_re.match(name).hasMatch();
        }
        return false;
    }

private:
    enum Kind { All, Exact, Contains, Regex } m_kind = All;
    QString m_text;
    QRegularExpression m_re;
};

// ---------------------------------------------------------------------------------------------
// Folder listings straight from the file system: readdir gives the entry types on the usual
// file systems, so a walk asks for a file's size only when the file becomes an item.

struct DirCloser
{
    void operator()(DIR *d) const { closedir(d); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// Opens a folder below parent (a descriptor, or AT_FDCWD with an absolute path). Symbolic
// links to folders are not followed below the starting folder: they could lead in circles.
DirPtr openFolder(int parent, const QByteArray &name, bool followLink)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = openat(parent, name.constData(), flags);
    if (fd < 0)
        return nullptr;
    DIR *d = fdopendir(fd);
    if (!d)
        close(fd);
    return DirPtr(d);
}

enum class EntryKind { Skip, File, Folder };

// What an entry is. Files are regular files, also through a symbolic link; folders are real
// folders, never links to them; sockets, pipes and devices are skipped.
EntryKind kindOf(int dir, const dirent *e, struct stat *st, bool *haveStat)
{
    *haveStat = false;
    switch (e->d_type) {
    case DT_REG: return EntryKind::File;
    case DT_DIR: return EntryKind::Folder;
    case DT_LNK:
        if (fstatat(dir, e->d_name, st, 0) != 0)
            return EntryKind::Skip;
        *haveStat = true;
        return S_ISREG(st->st_mode) ? EntryKind::File : EntryKind::Skip;
    case DT_UNKNOWN:
        if (fstatat(dir, e->d_name, st, AT_SYMLINK_NOFOLLOW) != 0)
            return EntryKind::Skip;
        if (S_ISDIR(st->st_mode))
            return EntryKind::Folder;
        if (S_ISLNK(st->st_mode) && fstatat(dir, e->d_name, st, 0) != 0)
            return EntryKind::Skip;
        *haveStat = true;
        return S_ISREG(st->st_mode) ? EntryKind::File : EntryKind::Skip;
    default: return EntryKind::Skip;
    }
}

bool isDotOrDotDot(const char *n)
{
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

qint64 folderSize(DIR *dir)
{
    qint64 total = 0;
    const int fd = dirfd(dir);
    while (const dirent *e = readdir(dir)) {
        if (isDotOrDotDot(e->d_name))
            continue;
        struct stat st;
        bool haveStat = false;
        switch (kindOf(fd, e, &st, &haveStat)) {
        case EntryKind::File:
            if (haveStat || fstatat(fd, e->d_name, &st, 0) == 0)
                total += qint64(st.st_size);
            break;
        case EntryKind::Folder:
            if (e->d_name[0] != '.') {
                if (DirPtr sub = openFolder(fd, QByteArray(e->d_name), false))
                    total += folderSize(sub.get());
            }
            break;
        case EntryKind::Skip: break;
        }
    }
    return total;
}

// Names sorted as a listing shows them: ignoring case, then with case for a stable order.
bool nameLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

// =============================================================================================

ItemPathIndex::ItemPathIndex(const MovieTable &list)
{
    for (int r = 1; r <= list.movieCount(); ++r) {
        const QString &cell = list.cell(ColFiles, r);
        if (cell.isEmpty())
            continue;
        for (const QString &item : FileItem::itemsOf(cell))
            add(FileItem::parse(item).path, r);
    }
}

void ItemPathIndex::add(const QString &itemPath, int row)
{
    const auto keep = [row](QHash<QString, int> &hash, const QString &key) {
        int &r = hash[key];
        if (r == 0 || row < r)
            r = row;
    };
    keep(m_paths, itemPath);
    // Every Blu-ray disc folder above the item is a disc that holds it.
    for (qsizetype end = itemPath.indexOf(u'/', 1); end >= 0; end = itemPath.indexOf(u'/', end + 1)) {
        const QStringView folder = QStringView(itemPath).left(end);
        if (FileItem::isBluRayItem(folder))
            keep(m_discFolders, folder.toString());
    }
}

int ItemPathIndex::find(const QString &key) const
{
    const int a = m_paths.value(key);
    const int b = m_discFolders.value(key);
    if (a == 0 || b == 0)
        return a + b;
    return std::min(a, b);
}

bool isIgnored(const QString &text, const QStringList &ignoreList)
{
    return ignoreList.contains(text, Qt::CaseSensitive);
}

bool isIgnored(const QString &text, const QSet<QString> &ignoreList)
{
    return ignoreList.contains(text);
}

// =============================================================================================

struct FileDiscovery::Walk
{
    enum Mode { AddWindow, FoundFiles };

    Walk(FileDiscovery &discovery, Mode m, const QString &namePattern, const QString &extensionList)
        : d(discovery), mode(m), pattern(namePattern), extensions(extensionList)
    {
    }

    FileDiscovery &d;
    Mode mode;
    NamePattern pattern;
    bool lookInList = true;
    bool checkFolder = false;
    QString extensions;
    QVector<FoundFileRow> *foundFiles = nullptr;
    QSet<QString> foundFileKeys;  // what the Found files rows stand for (see rowKey)

    static QString rowKey(const FoundFileRow &row)
    {
        return row.extension.isEmpty() ? row.folder : row.folder + row.name + row.extension;
    }

    void start(const QString &folder)
    {
        QString f = folder;
        if (!f.endsWith(u'/'))
            f += u'/';
        // The chosen folder itself may be reached through a link; links below it are not.
        if (DirPtr dir = openFolder(AT_FDCWD, QFile::encodeName(f), true))
            walk(dir.get(), f);
    }

    void walk(DIR *dir, const QString &f)
    {
        const int fd = dirfd(dir);
        struct File
        {
            QString name;
            QByteArray raw;
            qint64 size;  // -1 until asked for
        };
        std::vector<File> files;
        std::vector<std::pair<QString, QByteArray>> folders;
        while (const dirent *e = readdir(dir)) {
            if (isDotOrDotDot(e->d_name))
                continue;
            struct stat st;
            bool haveStat = false;
            const EntryKind kind = kindOf(fd, e, &st, &haveStat);
            if (kind == EntryKind::Skip)
                continue;
            const QByteArray raw(e->d_name);
            if (kind == EntryKind::Folder) {
                if (raw.startsWith('.'))  // hidden folders are not entered
                    continue;
                folders.emplace_back(QFile::decodeName(raw), raw);
                continue;
            }
            QString name = QFile::decodeName(raw);
            if (!wanted(name))
                continue;
            files.push_back({std::move(name), raw, haveStat ? qint64(st.st_size) : -1});
        }
        std::sort(files.begin(), files.end(),
                  [](const File &a, const File &b) { return nameLess(a.name, b.name); });
        std::sort(folders.begin(), folders.end(),
                  [](const auto &a, const auto &b) { return nameLess(a.first, b.first); });

        const Context c(f);
        for (File &file : files) {
            const auto size = [&] {
                if (file.size < 0) {
                    struct stat st;
                    file.size = fstatat(fd, file.raw.constData(), &st, 0) == 0 ? st.st_size : 0;
                }
                return file.size;
            };
            take(c, file.name, size);
        }
        for (const auto &[name, raw] : folders) {
            const QString sub = f + name;
            if (d.m_ignored.contains(sub))
                continue;
            if (DirPtr subDir = openFolder(fd, raw, false))
                walk(subDir.get(), sub + u'/');
        }
    }

    // Steps that need the name only: the pattern, the other .IFO files of a DVD, the extension.
    bool wanted(const QString &name) const
    {
        if (!pattern.matches(name))
            return false;
        if (VideoExtensions::extensionOf(name).compare(QLatin1String(".IFO"), Qt::CaseInsensitive) == 0
            && !FileItem::isDvdItem(name))
            return false;
        return VideoExtensions::passes(name, extensions);
    }

    // Where the files of one folder F belong.
    struct Context
    {
        explicit Context(const QString &folder) : f(folder)
        {
            folderNoSlash = f.chopped(1);
            const QString above = parentOf(folderNoSlash).toString();
            if (FileItem::isBluRayItem(above))
                bdmv = above;
        }
        QString f;              // with the trailing "/"
        QString folderNoSlash;
        QString bdmv;           // in a Blu-ray context the disc's BDMV folder, else empty
        bool bluRay() const { return !bdmv.isEmpty(); }
    };

    template <typename Size>
    void take(const Context &c, const QString &n, Size size)
    {
        // Inside a Blu-ray disc everything belongs to the disc, a stray VIDEO_TS.IFO too.
        const bool dvd = !c.bluRay() && FileItem::isDvdItem(n);
        const QString key = c.bluRay() ? c.bdmv : c.f + n;

        // Already found: a row of this batch, or a row of the Found files window.
        if (mode == AddWindow) {
            if (d.m_foundIndex.contains(key))
                return;
        } else if (foundFileKeys.contains(dvd ? c.folderNoSlash : key)) {
            return;
        }
        // A disc already reported as present or ignored is one report, not one per file.
        if (c.bluRay() && d.m_skippedDiscs.contains(key))
            return;

        if (lookInList && d.m_list) {
            if (const int row = d.listIndex().find(key)) {
                if (mode == AddWindow) {
                    d.recordAlreadyListed(displayName(c, n), d.m_list->cell(ColTitle, row), key);
                    if (c.bluRay())
                        d.m_skippedDiscs.insert(key);
                }
                return;
            }
        }

        if (mode == AddWindow) {
            // The folder check looks at the folder that holds the item (the BDMV folder for a
            // disc), then the item's own key.
            const QString &folder = c.bluRay() ? c.bdmv : c.folderNoSlash;
            if ((checkFolder && d.m_ignored.contains(folder)) || d.m_ignored.contains(key)) {
                d.recordIgnored(displayName(c, n), key);
                if (c.bluRay())
                    d.m_skippedDiscs.insert(key);
                return;
            }
        } else if (d.m_ignored.contains(key)) {
            return;
        }

        QString title;
        QString itemPath;
        if (dvd) {
            title = dvdTitle(c.folderNoSlash);
            itemPath = c.f + n;
        } else if (c.bluRay()) {
            // The .m2ts files of the disc's STREAM folder, and any other video file found
            // inside the disc, stand for the whole disc: one row keyed by its BDMV folder.
            title = discTitle(c.bdmv);
            itemPath = c.bdmv;
        } else {
            title = fileTitleOf(n);
            itemPath = c.f + n;
        }

        if (mode == FoundFiles) {  // rows without sizes
            FoundFileRow row;
            if (dvd || c.bluRay()) {
                row.name = title;
                row.folder = c.bluRay() ? c.bdmv : c.folderNoSlash;
            } else {
                // Split at the last "." so that folder + name + extension is the path again.
                const qsizetype dot = n.lastIndexOf(u'.');
                row.name = n.left(dot);
                row.extension = n.mid(dot);
                row.folder = c.f;
            }
            foundFileKeys.insert(rowKey(row));
            foundFiles->append(row);
            return;
        }

        // Only now, past every check, is a disc's tree listed for its size.
        const qint64 itemSize = dvd ? folderSizeBytes(c.f) : c.bluRay() ? folderSizeBytes(c.bdmv) : size();
        d.m_found.append(title, FileItem::format(itemPath, itemSize));
        d.m_foundIndex.add(itemPath);
        d.m_found.removedFiles.removeOne(FileItem::itemKey(itemPath));
    }

    static QString displayName(const Context &c, const QString &n)
    {
        return FileItem::isDvdItem(n) ? dvdTitle(c.folderNoSlash) : n;
    }
};

// =============================================================================================

FileDiscovery::FileDiscovery(FoundRows &found, const MovieTable *list, const QStringList &ignoreList)
    : m_found(found), m_list(list), m_ignored(ignoreList.cbegin(), ignoreList.cend())
{
}

const ItemPathIndex &FileDiscovery::listIndex()
{
    if (!m_listIndexed && m_list) {
        m_listIndex = ItemPathIndex(*m_list);
        m_listIndexed = true;
    }
    return m_listIndex;
}

void FileDiscovery::buildFoundIndex()
{
    // The add window may have removed rows since the last call: index what is there now.
    m_foundIndex = ItemPathIndex();
    for (int r = 1; r <= m_found.count(); ++r) {
        const QString &item = m_found.row(r).fileItem;
        if (!item.isEmpty())
            m_foundIndex.add(FileItem::parse(item).path);
    }
}

void FileDiscovery::scanFolder(const QString &folder, const QString &pattern,
                               const QString &extensions, FolderScanOptions options)
{
    buildFoundIndex();
    Walk w(*this, Walk::AddWindow, pattern, extensions);
    w.lookInList = !options.offerListedFiles;
    w.checkFolder = options.checkIgnoredFolders;
    w.start(folder);
}

void FileDiscovery::scanMonitoredFolder(const QString &folder, QVector<FoundFileRow> &rows)
{
    Walk w(*this, Walk::FoundFiles, QStringLiteral("*.*"), VideoExtensions::builtIn());
    w.foundFiles = &rows;
    for (const FoundFileRow &row : rows)
        w.foundFileKeys.insert(Walk::rowKey(row));
    w.start(folder);
}

void FileDiscovery::addSingleFile(const QString &path, const QString &filter, const QString &extensions)
{
    const QString name = lastComponent(path).toString();
    const QString title = fileTitleOf(name);
    if (!filter.isEmpty() && !title.contains(filter, Qt::CaseInsensitive))
        return;
    if (!VideoExtensions::passes(name, extensions))
        return;
    buildFoundIndex();
    if (m_foundIndex.contains(path))
        return;
    if (m_list) {
        if (const int row = listIndex().find(path)) {
            const QString shown = FileItem::isDvdItem(name) ? dvdTitle(parentOf(path).toString()) : name;
            recordAlreadyListed(shown, m_list->cell(ColTitle, row), path);
            return;
        }
    }
    m_found.append(title, FileItem::format(path, fileSizeBytes(path)));
    m_found.removedFiles.removeOne(FileItem::itemKey(path));
}

void FileDiscovery::recordAlreadyListed(const QString &name, const QString &movieTitle,
                                        const QString &path)
{
    m_found.recordSkipped({name, false, movieTitle, path});
}

void FileDiscovery::recordIgnored(const QString &name, const QString &path)
{
    m_found.recordSkipped({name, true, QString(), path});
}

// =============================================================================================

qint64 FileDiscovery::folderSizeBytes(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    DirPtr dir = openFolder(AT_FDCWD, QFile::encodeName(folder), true);
    return dir ? folderSize(dir.get()) : 0;
}

qint64 FileDiscovery::fileSizeBytes(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return qint64(st.st_size);
}

bool FileDiscovery::listingLess(const QString &a, const QString &b)
{
    return nameLess(a, b);
}

QString FileDiscovery::dvdTitle(const QString &folder)
{
    return lastComponent(FileItem::dvdMovieFolder(folder)).toString();
}

QString FileDiscovery::discTitle(const QString &bdmvFolder)
{
    QFile file(bdmvFolder + QLatin1String("/META/DL/bdmt_eng.xml"));
    // The disc library file: <di:discinfo><di:title><di:name>Title</di:name>... Authoring tools
    // often leave the "di" prefix undeclared, which no XML parser accepts, so the title is read
    // as text: the first element named "name" under any prefix, on one line or several. A title
    // file is a few kilobytes; a larger one is read no further.
    constexpr qint64 MaxTitleFileBytes = 1 << 20;
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.read(MaxTitleFileBytes));
        static const QRegularExpression nameTag(
            QStringLiteral(R"(<(?:[A-Za-z_][\w.\-]*:)?name(?:\s[^>]*)?>)"));
        const QRegularExpressionMatch m = nameTag.match(text);
        if (m.hasMatch()) {
            const qsizetype start = m.capturedEnd();
            const qsizetype end = text.indexOf(QLatin1String("</"), start);
            QString title = text.mid(start, end < 0 ? -1 : end - start).simplified();
            title.replace(QLatin1String("&lt;"), QLatin1String("<"))
                .replace(QLatin1String("&gt;"), QLatin1String(">"))
                .replace(QLatin1String("&quot;"), QLatin1String("\""))
                .replace(QLatin1String("&apos;"), QLatin1String("'"))
                .replace(QLatin1String("&amp;"), QLatin1String("&"));
            if (!title.isEmpty())
                return title;
        }
    }
    return lastComponent(parentOf(bdmvFolder)).toString();
}
