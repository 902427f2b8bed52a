#include "settings.h"

#include "datafolder.h"
#include "safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <type_traits>


namespace {

const QString MainSection = QStringLiteral("main");
const QString SitesSection = QStringLiteral("sites");
const QString ImdbKey = QStringLiteral("imdb");
const QString ImdbLoginKey = QStringLiteral("imdb_login");
const QString UpdateKey = QStringLiteral("update");
const QString DatasetsSection = QStringLiteral("datasets");
const QString SourceKey = QStringLiteral("source");
const QString FolderKey = QStringLiteral("folder");
const QString RegionKey = QStringLiteral("region");
const QString SourceDatasets = QStringLiteral("datasets");
const QString SourceSite = QStringLiteral("site");

const QColor DefaultHoverColor(208, 228, 252);

// How a value is written and read beside its plain text.
enum class Form {
    Plain,
    Quoted,  // between double quotes, so that leading and trailing blanks survive
    Color,   // "hover_row_color": read as text, written as 8 hexadecimal digits
};

// "password" has no field: the password lives in the keyring, the key is written empty.
struct Blank
{
};

// Every key of section "main" in the order in which it is written, with the condition under
// which it is written. Both the reader and the writer walk this one list, so the two cannot
// disagree about names or order.
template <typename S, typename F>
void visitMain(S &s, F &&f)
{
    f("list", s.list, true, Form::Plain);
    f("lists", s.lists, true, Form::Plain);
    f("ignored_version", s.ignoredVersion, true, Form::Plain);
    f("list_selection", s.listSelection, true, Form::Plain);
    f("sort", s.sort, true, Form::Plain);
    f("sort_column", s.sortColumn, true, Form::Plain);
    f("sorting_files", s.sortingFiles, true, Form::Plain);
    f("prioritize_played", s.prioritizePlayed, true, Form::Plain);
    f("show_path", s.showPath, true, Form::Plain);
    f("show_size", s.showSize, true, Form::Plain);
    f("remember_position", s.rememberPosition, true, Form::Plain);
    f("position_x", s.positionX, s.rememberPosition, Form::Plain);
    f("position_y", s.positionY, s.rememberPosition, Form::Plain);
    f("remember_size", s.rememberSize, true, Form::Plain);
    f("size_x", s.sizeX, true, Form::Plain);
    f("size_y", s.sizeY, s.rememberSize, Form::Plain);
    f("window_state", s.windowState, s.rememberSize, Form::Plain);
    f("remember_filters", s.rememberFilters, true, Form::Plain);
    f("remember_sort", s.rememberSort, true, Form::Plain);
    f("HD_movie_min", s.hdMovieMin, true, Form::Plain);
    f("HD_series_min", s.hdSeriesMin, true, Form::Plain);
    f("download_my_rating", s.downloadMyRating, true, Form::Plain);
    f("login", s.login, s.rememberLogin, Form::Plain);
    f("password", Blank(), s.rememberLogin, Form::Plain);
    f("my_rating", s.myRating, true, Form::Plain);
    f("highlight_on_hover", s.highlightOnHover, true, Form::Plain);
    f("hover_row_color", s.hoverRowColor, true, Form::Color);
    f("go_to_hover_row", s.goToHoverRow, true, Form::Plain);
    f("template", s.clipboardTemplate, true, Form::Plain);
    f("automatically_save_on_close", s.autoSaveOnClose, true, Form::Plain);
    f("automatically_save_continuously", s.autoSaveContinuously, true, Form::Plain);
    f("automatically_save_after", s.autoSaveAfter, true, Form::Plain);
    f("automatically_mark_seen", s.autoMarkSeen, true, Form::Plain);
    f("original_title", s.originalTitle, true, Form::Plain);
    f("seen", s.seen, true, Form::Plain);
    f("seen_with_date", s.seenWithDate, true, Form::Plain);
    f("column_added", s.columnAdded, true, Form::Plain);
    f("age_to", s.ageTo, true, Form::Plain);
    f("custom1", s.custom[0], true, Form::Plain);
    f("custom2", s.custom[1], true, Form::Plain);
    f("custom3", s.custom[2], true, Form::Plain);
    f("custom1_name", s.customName[0], true, Form::Plain);
    f("custom2_name", s.customName[1], true, Form::Plain);
    f("custom3_name", s.customName[2], true, Form::Plain);
    f("actors_with_photos", s.actorsWithPhotos, true, Form::Plain);
    f("create_backups", s.createBackups, true, Form::Plain);
    f("challenge_to_rank", s.challengeToRank, true, Form::Plain);
    f("if_doesn't_exists", s.ifDoesntExist, true, Form::Plain);
    f("if_doesn't_exists_drive_condition", s.ifDoesntExistDriveCondition, true, Form::Plain);
    f("note_width_change", s.noteWidthChange, true, Form::Plain);
    f("ignore_removed", s.ignoreRemoved, true, Form::Plain);
    f("title_by_filename", s.titleByFilename, true, Form::Plain);
    f("only_selected_genres", s.onlySelectedGenres, true, Form::Plain);
    f("all_selected_genres", s.allSelectedGenres, true, Form::Plain);
    f("only_selected_countries", s.onlySelectedCountries, true, Form::Plain);
    f("all_selected_countries", s.allSelectedCountries, true, Form::Plain);
    f("print_picture", s.printPicture, true, Form::Plain);
    f("print_actors", s.printActors, true, Form::Plain);
    f("print_storyline", s.printStoryline, true, Form::Plain);
    f("print_pagination", s.printPagination, true, Form::Plain);
    f("rename_by_title", s.renameByTitle, true, Form::Plain);
    f("replace_the_colon", s.replaceTheColon, true, Form::Quoted);
    f("replace_the_slash", s.replaceTheSlash, true, Form::Quoted);
    f("rename_folder", s.renameFolder, true, Form::Plain);
    f("renaming_data", s.renamingData, true, Form::Plain);
    f("renaming_leave", s.renamingLeave, true, Form::Plain);
}

// One section of the file as text. The lines before the first header form a section without a
// name and without a header.
struct Section
{
    QString name;
    QString header;     // the raw header line, "[name]"
    QStringList lines;  // the raw lines after the header, blank lines and comments included
};

bool isHeader(const QString &trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('['))
           && trimmed.endsWith(QLatin1Char(']'));
}

QList<Section> parseSections(const QString &text)
{
    QList<Section> sections{Section()};
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (isHeader(trimmed)) {
            Section s;
            s.name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            s.header = line;
            sections << s;
        } else {
            sections.last().lines << line;
        }
    }
    return sections;
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Splits "key = value"; false for lines that hold no key.
bool splitKeyValue(const QString &line, QString *key, QString *value)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return false;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = trimmed.left(eq).trimmed();
    *value = trimmed.mid(eq + 1).trimmed();
    return !key->isEmpty();
}

// Key names compare without regard to case, as INI readers do; the first occurrence counts.
QHash<QString, QString> keyValues(const QList<Section> &sections, const QString &name)
{
    QHash<QString, QString> values;
    for (const Section &s : sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) != 0 || s.header.isEmpty())
            continue;
        for (const QString &line : s.lines) {
            QString key, value;
            if (splitKeyValue(line, &key, &value) && !values.contains(key.toLower()))
                values.insert(key.toLower(), value);
        }
    }
    return values;
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

struct Reader
{
    const QHash<QString, QString> &values;

    const QString *find(const char *key) const
    {
        const auto it = values.constFind(QString::fromLatin1(key).toLower());
        return it == values.constEnd() ? nullptr : &it.value();
    }
    void operator()(const char *key, int &field, bool, Form) const
    {
        if (const QString *v = find(key)) {
            bool ok = false;
            const int n = v->toInt(&ok, 10);
            if (ok)
                field = n;
        }
    }
    // A choice keeps its default when the file holds a number outside its range.
    template <typename E>
        requires std::is_enum_v<E>
    void operator()(const char *key, E &field, bool written, Form form) const
    {
        int n = -1;
        (*this)(key, n, written, form);
        if (n >= 0 && n <= int(E::Last))
            field = E(n);
    }
    void operator()(const char *key, bool &field, bool, Form) const
    {
        if (const QString *v = find(key)) {
            bool ok = false;
            const int n = v->toInt(&ok, 10);
            if (ok)
                field = n != 0;
        }
    }
    void operator()(const char *key, QString &field, bool, Form form) const
    {
        if (const QString *v = find(key))
            field = form == Form::Quoted ? unquoted(*v) : *v;
    }
    void operator()(const char *, Blank, bool, Form) const {}
};

// A value must stay on its own line: a line break in it would end the value and turn the rest
// into keys of their own.
QString oneLine(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

struct Writer
{
    QStringList &lines;

    void add(const char *key, const QString &value) const
    {
        lines << QString::fromLatin1(key) + QLatin1Char('=') + oneLine(value);
    }
    void operator()(const char *key, int field, bool written, Form) const
    {
        if (written)
            add(key, QString::number(field));
    }
    void operator()(const char *key, bool field, bool written, Form) const
    {
        if (written)
            add(key, field ? QStringLiteral("1") : QStringLiteral("0"));
    }
    template <typename E>
        requires std::is_enum_v<E>
    void operator()(const char *key, E field, bool written, Form form) const
    {
        (*this)(key, int(field), written, form);
    }
    void operator()(const char *key, const QString &field, bool written, Form form) const
    {
        if (!written)
            return;
        switch (form) {
        case Form::Plain: add(key, field); break;
        case Form::Quoted: add(key, QLatin1Char('"') + field + QLatin1Char('"')); break;
        case Form::Color: add(key, SettingsFile::colorToText(SettingsFile::colorFromText(field))); break;
        }
    }
    void operator()(const char *key, Blank, bool written, Form) const
    {
        if (written)
            add(key, QString());
    }
};

// Sets key in a section's lines: the first line that holds it is replaced, a missing key goes
// after the last key line, so blank lines that separate sections stay at the end.
void setKey(Section &section, const QString &key, const QString &value)
{
    const QString line = key + QLatin1Char('=') + oneLine(value);
    qsizetype lastKeyLine = -1;
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        QString k, v;
        if (!splitKeyValue(section.lines.at(i), &k, &v))
            continue;
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            section.lines[i] = line;
            return;
        }
        lastKeyLine = i;
    }
    qsizetype at = lastKeyLine + 1;
    if (lastKeyLine < 0) {
        // No key yet: keep leading comments first, trailing blank lines last.
        at = section.lines.size();
        while (at > 0 && section.lines.at(at - 1).trimmed().isEmpty())
            --at;
    }
    section.lines.insert(at, line);
}

bool endsWithBlank(const QStringList &lines)
{
    return !lines.isEmpty() && lines.last().trimmed().isEmpty();
}

} // namespace

Sites Sites::effective() const
{
    Sites s = *this;
    const auto apply = [](QString &field, const char *variable) {
        const QString v = qEnvironmentVariable(variable);
        if (!v.isEmpty())
            field = v;
    };
    apply(s.imdbUrl, "REELKEEPER_IMDB_URL");
    apply(s.imdbLoginUrl, "REELKEEPER_IMDB_LOGIN_URL");
    apply(s.updateUrl, "REELKEEPER_UPDATE_URL");
    return s;
}

QColor Settings::hoverColor() const
{
    return SettingsFile::colorFromText(hoverRowColor);
}

namespace SettingsFile {

QString defaultPath()
{
    return DataFolder::filePath(QStringLiteral("Reelkeeper.ini"));
}

QColor colorFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 8)
        return DefaultHoverColor;
    bool ok = false;
    const uint value = t.toUInt(&ok, 16);
    // A set top byte marks a Windows system colour or palette entry, which has no RGB here.
    if (!ok || (value & 0xFF000000u) != 0)
        return DefaultHoverColor;
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString colorToText(const QColor &color)
{
    const uint value = uint(color.red()) | (uint(color.green()) << 8) | (uint(color.blue()) << 16);
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

Settings load(const QString &path, bool *existed)
{
    Settings s;
    QFile file(path);
    if (existed)
        *existed = file.exists();
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return s;
    // QString::fromUtf8 keeps a byte-order mark as U+FEFF; an editor may have added one.
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        text.remove(0, 1);
    const QList<Section> sections = parseSections(text);

    const QHash<QString, QString> main = keyValues(sections, MainSection);
    visitMain(s, Reader{main});
    s.rememberLogin = !s.login.isEmpty();
    s.legacyPassword = main.value(QStringLiteral("password"));

    const QHash<QString, QString> sites = keyValues(sections, SitesSection);
    s.sites.imdbUrl = sites.value(ImdbKey, s.sites.imdbUrl);
    s.sites.imdbLoginUrl = sites.value(ImdbLoginKey, s.sites.imdbLoginUrl);
    s.sites.updateUrl = sites.value(UpdateKey, s.sites.updateUrl);

    const QHash<QString, QString> datasets = keyValues(sections, DatasetsSection);
    s.datasets.source = datasets.value(SourceKey).trimmed().compare(SourceDatasets, Qt::CaseInsensitive) == 0
                            ? MovieDataSource::Datasets
                            : MovieDataSource::Site;
    s.datasets.folder = datasets.value(FolderKey);
    s.datasets.region = datasets.value(RegionKey).trimmed().toUpper();
    return s;
}

bool save(const QString &path, const Settings &settings)
{
    QList<Section> sections{Section()};
    if (QFileInfo::exists(path)) {
        // Unreadable: better to fail than to write a file that loses the other sections.
        QFile old(path);
        if (QFileInfo(path).isDir() || !old.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(old.readAll());
        if (text.startsWith(QChar(QChar::ByteOrderMark)))
            text.remove(0, 1);
        sections = parseSections(text);
    }

    Section main;
    main.name = MainSection;
    main.header = QLatin1Char('[') + MainSection + QLatin1Char(']');
    visitMain(settings, Writer{main.lines});

    // Section "main" is erased and written anew where it stood (first when it was absent);
    // every other section stays as it was, except for the keys of "sites" set below.
    QList<Section> out;
    bool mainPlaced = false;
    qsizetype sitesAt = -1;
    for (const Section &s : sections) {
        if (!s.header.isEmpty() && s.name.compare(MainSection, Qt::CaseInsensitive) == 0) {
            if (!mainPlaced)
                out << main;
            mainPlaced = true;
            continue;
        }
        if (!s.header.isEmpty() && sitesAt < 0
            && s.name.compare(SitesSection, Qt::CaseInsensitive) == 0)
            sitesAt = out.size();
        out << s;
    }
    if (!mainPlaced)
        out.insert(out.first().header.isEmpty() ? 1 : 0, main);
    if (sitesAt < 0) {
        Section sites;
        sites.name = SitesSection;
        sites.header = QLatin1Char('[') + SitesSection + QLatin1Char(']');
        sitesAt = out.size();
        out << sites;
    } else if (!mainPlaced) {
        ++sitesAt;  // main went in before it
    }
    Section &sites = out[sitesAt];
    setKey(sites, ImdbKey, settings.sites.imdbUrl);
    setKey(sites, ImdbLoginKey, settings.sites.imdbLoginUrl);
    setKey(sites, UpdateKey, settings.sites.updateUrl);

    // Section "datasets": found again (the list may have grown above) or added at the end.
    qsizetype datasetsAt = -1;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (!out.at(i).header.isEmpty()
            && out.at(i).name.compare(DatasetsSection, Qt::CaseInsensitive) == 0) {
            datasetsAt = i;
            break;
        }
    if (datasetsAt < 0) {
        Section section;
        section.name = DatasetsSection;
        section.header = QLatin1Char('[') + DatasetsSection + QLatin1Char(']');
        datasetsAt = out.size();
        out << section;
    }
    Section &datasets = out[datasetsAt];
    setKey(datasets, SourceKey,
           settings.datasets.source == MovieDataSource::Datasets ? SourceDatasets : SourceSite);
    setKey(datasets, FolderKey, settings.datasets.folder);
    setKey(datasets, RegionKey, settings.datasets.region);

    QStringList lines;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const Section &s = out.at(i);
        if (s.header.isEmpty() && s.lines.isEmpty())
            continue;
        // Sections are parted by a blank line; one that the file already has is kept as is.
        if (!lines.isEmpty() && !endsWithBlank(lines))
            lines << QString();
        if (!s.header.isEmpty())
            lines << s.header;
        lines << s.lines;
    }
    QByteArray data;
    for (const QString &line : lines)
        data += line.toUtf8() + '\n';

    return SafeFile::write(path, data);
}

} // namespace SettingsFile
