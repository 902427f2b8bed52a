/*
 * Turns a movie's row and the rename options into the pieces of a new file name. RenameOptions
 * moves between the settings and the window, and safeText cleans any text for use in a name.
 * movieName and suffix build the name from the title and the template, and suffix passes every
 * inserted value through safeText and its result through tidy. proposePart and partName handle a
 * group of part files. Nothing keeps state between calls except the subtitle extension list, which
 * is built on the first call.
 */
#include "renamenames.h"

#include "mediainfo.h"

#include "model/settings.h"

// Copies the six setting fields one to one. Only the title choice is mapped, from the RenameBy
// value to a flag, and storeIn maps it back, so a round trip keeps every field.
RenameOptions RenameOptions::fromSettings(const Settings &settings)
{
    RenameOptions o;
    o.byOriginalTitle = settings.renameByTitle == RenameBy::OriginalTitle;
    o.colonReplacement = settings.replaceTheColon;
    o.slashReplacement = settings.replaceTheSlash;
    o.renameFolder = settings.renameFolder;
    o.dataTemplate = settings.renamingData;
    o.leave = settings.renamingLeave;
    return o;
}

void RenameOptions::storeIn(Settings &settings) const
{
    settings.renameByTitle = byOriginalTitle ? RenameBy::OriginalTitle : RenameBy::Title;
    settings.replaceTheColon = colonReplacement;
    settings.replaceTheSlash = slashReplacement;
    settings.renameFolder = renameFolder;
    settings.renamingData = dataTemplate;
    settings.renamingLeave = leave;
}

namespace RenameNames {

namespace {

// The separators that the tidying of a suffix folds, in the order it folds them.
constexpr QStringView Separators = u" ,.-_";

// Replaces only the first match, and a text without the placeholder is left unchanged. A template
// that names a placeholder twice therefore keeps the second one as written.
void replaceFirst(QString &text, QStringView placeholder, const QString &value,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    const qsizetype at = text.indexOf(placeholder, 0, cs);
    if (at >= 0)
        text.replace(at, placeholder.size(), value);
}

} // namespace

QString forbiddenCharacters() { return QStringLiteral("\"*/:<>?\\|"); }

QString forbiddenMessage()
{
    return QStringLiteral("The filename cannot contain the following characters: ") + forbiddenCharacters();
}

bool holdsForbidden(const QString &text)
{
    const QString forbidden = forbiddenCharacters();
    for (QChar c : text)
        if (forbidden.contains(c))
            return true;
    return false;
}

QString safeText(const QString &text, const RenameOptions &options)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"': case u'*': case u'<': case u'>': case u'?': case u'|':
            break;
        case u'/': case u'\\':
            s += options.slashReplacement;
            break;
        default:
            // A line break or another control character would make a name no one can type.
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                s += c;
        }
    }
    // The ": " replacement runs before the bare ":" one, so "Title: Part Two" with " - " becomes
    // "Title - Part Two" rather than a name with two spaces after the dash.
    s.replace(QLatin1String(": "), options.colonReplacement);
    s.replace(u':', options.colonReplacement);
    return s;
}

QString movieName(const MovieRow &row, const RenameOptions &options)
{
    const QString name = safeText(row[options.byOriginalTitle ? ColOriginalTitle : ColTitle], options);
    // "." and ".." would name the current or the parent folder. A title of only spaces, or only of
    // removed characters, leaves nothing usable either.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

bool needsMedia(const QString &dataTemplate)
{
    for (const char *p : {"%audio_format", "%audio_channels", "%languages", "%width", "%height"})
        if (dataTemplate.contains(QLatin1String(p)))
            return true;
    // %HD matches in any case here because suffix replaces it without regard to case. "%languages"
    // also covers the two longer language placeholders that begin with it.
    return dataTemplate.contains(QLatin1String("%HD"), Qt::CaseInsensitive);
}

QString suffix(const RenameOptions &options, const MovieRow &row, const MediaPlaceholders *media,
               const QString &oldPath)
{
    if (options.dataTemplate.isEmpty())
        return {};
    auto safe = [&](const QString &value) { return safeText(value, options); };
    QString s = options.dataTemplate;
    replaceFirst(s, u"%second_title", safe(row[options.byOriginalTitle ? ColTitle : ColOriginalTitle]));
    if (media) {
        // The longer placeholders before the ones they begin with.
        if (media->hasAudio) {
            replaceFirst(s, u"%audio_format", safe(media->audioFormat));
            replaceFirst(s, u"%audio_channels", safe(media->audioChannels));
            replaceFirst(s, u"%languages_channels_formats", safe(media->languagesChannelsFormats));
            replaceFirst(s, u"%languages_channels", safe(media->languagesChannels));
            replaceFirst(s, u"%languages", safe(media->languages));
        }
        replaceFirst(s, u"%HD", media->hd, Qt::CaseInsensitive);
        replaceFirst(s, u"%width", media->width);
        replaceFirst(s, u"%height", media->height);
    }
    replaceFirst(s, u"%genre", safe(row[ColGenre]));
    replaceFirst(s, u"%year", safe(row[ColYear]));
    // The leave text goes in only when the old path already holds it, so "FRdub" survives only in
    // the names of files whose path had "FRdub".
    replaceFirst(s, u"%leave", oldPath.contains(options.leave) ? safe(options.leave) : QString());
    return tidy(s);
}

// Folding runs once for each separator, in the order of Separators. Example: "- 1999 ()", left by
// an empty %genre inside brackets, has no doubled separator and loses "()". It is then cut to
// "1999" at both ends and comes back as " 1999".
QString tidy(QString s)
{
    for (QChar c : Separators) {
        s.replace(QString(2, c), QString(c));
        s.replace(QString(u'(') + c, QStringLiteral("("));
        s.replace(QString(c) + u')', QStringLiteral(")"));
    }
    s.remove(QLatin1String("()"));
    qsizetype start = 0, end = s.size();
    while (start < end && Separators.contains(s[start]))
        ++start;
    while (end > start && Separators.contains(s[end - 1]))
        --end;
    s = s.mid(start, end - start);
    if (!s.isEmpty())
        s.prepend(u' ');
    return s;
}

// Tries every substring of the first name, longest first and leftmost first at each length, and
// returns the first one that all other names contain. The whole first name is never a candidate.
// Example: "Film cd1" and "Film cd2" give "Film cd" at length 7. With no names the part is empty,
// and when no substring is shared the first name's last character is used.
PartProposal proposePart(const QStringList &names)
{
    for (const QString &n : names)
        if (n.size() == 1)
            return {false, QString()};
    const QString first = names.value(0);
    for (qsizetype length = first.size() - 1; length >= 1; --length) {
        for (qsizetype start = 0; start + length <= first.size(); ++start) {
            const QStringView candidate = QStringView(first).mid(start, length);
            bool everywhere = true;
            for (qsizetype i = 1; i < names.size() && everywhere; ++i)
                everywhere = names.at(i).contains(candidate);
            if (everywhere)
                return {true, candidate.toString().trimmed()};
        }
    }
    return {true, first.right(1).trimmed()};
}

QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString extension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

// Example: "Film cd1.avi" with part "Film" and name "Title 1999" gives "Title 1999 cd1.avi". With
// an empty part it gives "Title 1999 Film cd1.avi".
QString partName(const QString &fileName, const QString &part, const QString &nameAndSuffix)
{
    if (part.isEmpty())
        return nameAndSuffix + u' ' + fileName;
    QString base = baseName(fileName);
    replaceFirst(base, part, nameAndSuffix);
    return base + extension(fileName);
}

const QStringList &subtitleExtensions()
{
    // Built once, on the first call. The entries carry no leading dot, unlike the text that
    // extension() returns.
    static const QStringList extensions{QStringLiteral("ass"), QStringLiteral("idx"),
                                        QStringLiteral("sbt"), QStringLiteral("smi"),
                                        QStringLiteral("srt"), QStringLiteral("sub"),
                                        QStringLiteral("ssa")};
    return extensions;
}

} // namespace RenameNames
