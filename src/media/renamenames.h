#pragma once

#include "model/movietable.h"

#include <QString>
#include <QStringList>

struct MediaPlaceholders;
struct Settings;

// What the "Rename files" window sets: which title names the files, how its colons and slashes
// are written, whether an ordinary file's folder is renamed too, the suffix template and the
// text kept from the old path.
struct RenameOptions
{
    bool byOriginalTitle = false;
    QString colonReplacement = QStringLiteral(" - ");
    QString slashReplacement = QStringLiteral("-");
    bool renameFolder = false;
    QString dataTemplate;  // "Add data after title:"
    QString leave;         // "Leave (e.g. FRdub):"

    static RenameOptions fromSettings(const Settings &settings);
    void storeIn(Settings &settings) const;
};

// The names that renaming gives: the movie's name from its title, the suffix from the template,
// the part of the names that a group of parts has in common. Pure functions of their texts.
namespace RenameNames {

// The nine characters that no edit of the "Rename files" window may hold, in the order the
// message names them: " * / : < > ? \ |
QString forbiddenCharacters();
// "The filename cannot contain the following characters: " and the nine characters.
QString forbiddenMessage();
bool holdsForbidden(const QString &text);

// A title (or any text from the list or a file) made fit for a file name: double quote,
// asterisk, less-than, greater-than, question mark and vertical bar removed, slash and
// backslash replaced by the slash replacement, ": " and then every other ":" replaced by the
// colon replacement. Control characters go too.
QString safeText(const QString &text, const RenameOptions &options);
// The movie's name: its "Title" or "Original title" made safe; empty (nothing is renamed) when
// nothing of it is left, or when it is "." or "..".
QString movieName(const MovieRow &row, const RenameOptions &options);

// Whether the template has a placeholder that needs the file's technical data.
bool needsMedia(const QString &dataTemplate);
// The suffix for one file: the template with %second_title, the media placeholders (when media
// is given), %genre, %year and %leave replaced at their first occurrence, tidied, and with one
// space in front when anything is left. Empty when the template is. Every value is made safe,
// so that no text from the list or from a file can put a separator into a name.
QString suffix(const RenameOptions &options, const MovieRow &row, const MediaPlaceholders *media,
               const QString &oldPath);
// The tidying of a suffix: doubled separators (space , . - _) single, none right after "(" or
// before ")", no "()", none at either end, one space in front when anything is left.
QString tidy(QString text);

// The part of a group's names that the user is offered to replace. ask is false when a name
// of a single character makes the choice pointless: the part is then empty.
struct PartProposal
{
    bool ask = true;
    QString part;
};
// names: file names without extension, the current file's first.
PartProposal proposePart(const QStringList &names);

// "movie.cd1.avi" gives "movie.cd1" and ".avi"; a name without "." has no extension.
QString baseName(const QString &fileName);
QString extension(const QString &fileName);
// The new name of one part: the first occurrence of part in its base name replaced by the
// movie's name and suffix, its extension kept; with an empty part the movie's name and suffix,
// a space and the whole old name.
QString partName(const QString &fileName, const QString &part, const QString &nameAndSuffix);

// The extensions of the subtitles that follow a renamed video file.
const QStringList &subtitleExtensions();

} // namespace RenameNames
