/*
 * Turns a movie row's cell texts into what the detail panel and the actor sidebar show: parsed
 * cast entries, a cast line cut to the panel width with the rest in a hint, files box entries, a
 * poster size, sidebar font sizes and word wraps, the row that centres the current one, and page
 * addresses. Each function stands alone and works only on the strings and sizes it is passed, so
 * they can be called in any order. Only the font functions measure pixels, through QFontMetrics;
 * castLine counts characters.
 */
#include "moviedetails.h"

#include "model/fileitem.h"
#include "model/stringhelpers.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <cmath>

namespace MovieDetails {

QString Actor::sidebarText() const
{
    // The carriage return puts the character on a second line, and sidebarFontSize also splits
    // words on it.
    return hasCharacter ? name + u'\r' + character : name;
}

QVector<Actor> parseCast(const QString &castCell)
{
    QVector<Actor> actors;
    // An empty cell gives no actors. A non-empty cell gives one actor for each '|' item, even a
    // blank one.
    if (castCell.isEmpty())
        return actors;
    for (QString item : castCell.split(u'|')) {
        int lead = 0;
        while (lead < item.size() && item.at(lead) == u' ')
            ++lead;
        item.remove(0, lead);
        Actor a;
        // An item without " (" keeps an empty name and id. Example: "Ann Lee (1234567~Nora)" gives
        // name "Ann Lee", id "1234567" and character "Nora"; the closing parenthesis, the item's
        // last character, is dropped.
        const int p = item.indexOf(QLatin1String(" ("));
        if (p >= 0) {
            a.name = item.left(p);
            a.personId = item.mid(p + 2, 7);
            const int tilde = item.indexOf(u'~', p);
            if (tilde >= 0) {
                a.hasCharacter = true;
                a.character = item.mid(tilde + 1, item.size() - tilde - 2);
            }
        }
        actors << a;
    }
    return actors;
}

CastLine castLine(const QVector<Actor> &actors, int width)
{
    QStringList parts;
    for (const Actor &a : actors)
        parts << (a.hasCharacter ? a.name + QStringLiteral(" (") + a.character + u')' : a.name);
    const QString all = parts.join(QStringLiteral(", "));
    // Example: width 775 gives extra 0, so k = 16 and lines of 150 characters. Width 735 gives
    // extra -40, so k = 15 and lineLength = -8 + 150 = 142.
    const int extra = width - 775;
    // Integer division that rounds towards minus infinity, like the original's div on widths.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const int k = 16 + floorDiv(extra, 40);
    // Every comma in the joined text counts, including one inside a name or a character. With
    // fewer than k commas the whole text is shown and the hint is empty.
    if (k < 1 || text::countOccurrences(QStringLiteral(","), all) < k)
        return {all, QString()};
    int c = -1;
    // c ends on the k-th comma, so the shown text keeps the first k comma-separated entries.
    for (int i = 0; i < k; ++i)
        c = all.indexOf(u',', c + 1);
    const QString shown = all.left(c) + QStringLiteral("...");
    const int lineLength = floorDiv(extra, 5) + 150;
    // Break after a comma wherever a line would grow past lineLength characters; the blank
    // after that comma goes.
    const QStringList names = shown.split(QStringLiteral(", "));
    QString wrapped;
    int lineSize = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString piece = names[i] + (i + 1 < names.size() ? QStringLiteral(",") : QString());
        if (i > 0) {
            // The 1 is the blank that joins the piece to the line it follows.
            if (lineSize + 1 + piece.size() > lineLength) {
                wrapped += u'\n';
                lineSize = 0;
            } else {
                wrapped += u' ';
                ++lineSize;
            }
        }
        wrapped += piece;
        lineSize += piece.size();
    }
    // The hint holds what was cut: everything after the k-th comma and its blank.
    return {wrapped, QStringLiteral("...") + all.mid(c + 2)};
}

QStringList filesBoxEntries(const QString &filesCell, bool showPath, bool showSize)
{
    QStringList entries;
    for (const QString &itemText : FileItem::itemsOf(filesCell)) {
        const FileItem item = FileItem::parse(itemText);
        // A DVD shows as its movie's folder.
        QString path = FileItem::isDvdItem(item.path)
                           ? FileItem::dvdMovieFolder(FileItem::itemKey(item.path))
                           : item.path;
        // Without the path, only the part after the last '/' stays. A path with no '/' stays
        // whole, because lastIndexOf gives -1.
        if (!showPath)
            path = path.mid(path.lastIndexOf(u'/') + 1);
        if (showSize)
            path += QStringLiteral(" (%1MB)").arg(FileItem::megabytes(item.sizeBytes));
        entries << path;
    }
    return entries;
}

QSize posterSize(const QSize &image)
{
    // An empty size is returned unchanged, before anything divides by its sides.
    if (image.isEmpty())
        return image;
    if (image.height() <= 180 && image.width() <= 128)
        return image;
    // The smaller factor keeps both sides inside the box. Example: 400 by 300 scales by min(0.6,
    // 0.32) = 0.32, giving 128 by 96.
    const double s = std::min(180.0 / image.height(), 128.0 / image.width());
    return QSize(int(std::lround(image.width() * s)), int(std::lround(image.height() * s)));
}

int sidebarFontSize(const QString &text, const QFont &base, int maxWordWidth)
{
    const QStringList words = text.split(QRegularExpression(QStringLiteral("[ \\r\\n]+")),
                                         Qt::SkipEmptyParts);
    QFont f = base;
    // Sizes from 9 down to 2 are tried in turn; when no size fits every word, the result is 1.
    for (int size = 9; size > 1; --size) {
        f.setPointSize(size);
        const QFontMetrics fm(f);
        bool fits = true;
        for (const QString &w : words)
            if (fm.horizontalAdvance(w) > maxWordWidth) {
                fits = false;
                break;
            }
        if (fits)
            return size;
    }
    return 1;
}

QStringList wrapWords(const QString &text, const QFont &font, int maxWidth)
{
    const QFontMetrics fm(font);
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        // A word that is wider than maxWidth on its own still gets a line to itself, because a
        // line only breaks once it already holds a word.
        if (!line.isEmpty() && fm.horizontalAdvance(candidate) > maxWidth) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

int centredTopRow(int currentRow, int rowCount, int visibleRows)
{
    // Row 0 is not a movie row, so nothing moves when the rowCount - 1 movies fit in visibleRows.
    if (rowCount - 1 < visibleRows)
        return 0;
    // Example: with 101 rows and 20 visible, current row 5 gives -5, raised to 1. Current row 100
    // gives 90, lowered to 81, the last top row that still fills the view.
    int top = currentRow - visibleRows / 2;
    if (top <= 0)
        top = 1;
    if (top > rowCount - visibleRows)
        top = rowCount - visibleRows;
    return top;
}

QString moviePageUrl(const QString &siteRoot, const QString &titleId)
{
    QString root = siteRoot;
    // Trailing slashes are removed so the joined address has exactly one slash before the path.
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + QStringLiteral("/title/tt") + titleId + u'/';
}

QString actorPageUrl(const QString &siteRoot, const QString &personId)
{
    QString root = siteRoot;
    while (root.endsWith(u'/'))
        root.chop(1);
    return root + QStringLiteral("/name/nm") + personId + u'/';
}

} // namespace MovieDetails
