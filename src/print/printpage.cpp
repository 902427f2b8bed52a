#include "printpage.h"

#include "browse/moviedetails.h"
#include "model/fileitem.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace PrintPage {

namespace {

const QString MovieMarker = QStringLiteral("<div class=\"movie\">");

// Inserts value right after the first occurrence of marker; nothing when it is absent.
void insertAfter(QString &text, const QString &marker, const QString &value)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.insert(at + marker.size(), value);
}

struct Placeholder
{
    QString name;
    QString value;
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
};

// Puts each placeholder's value in place of its first occurrence in text, in the order given (a
// longer name before a name it begins with). The occurrences are all found in text as it was, so
// a value is never searched again: a note that holds "%HD" is printed as the user wrote it.
void replacePlaceholders(QString &text, const QList<Placeholder> &placeholders)
{
    struct Claim
    {
        qsizetype at;
        qsizetype size;
        const QString *value;
    };
    QList<Claim> claims;
    for (const Placeholder &p : placeholders) {
        for (qsizetype at = text.indexOf(p.name, 0, p.cs); at >= 0;
             at = text.indexOf(p.name, at + 1, p.cs)) {
            const bool taken = std::any_of(claims.cbegin(), claims.cend(), [&](const Claim &c) {
                return at < c.at + c.size && c.at < at + p.name.size();
            });
            if (!taken) {
                claims.append({at, p.name.size(), &p.value});
                break;
            }
        }
    }
    std::sort(claims.begin(), claims.end(), [](const Claim &a, const Claim &b) { return a.at > b.at; });
    for (const Claim &c : claims)
        text.replace(c.at, c.size, *c.value);
}

QString escaped(const QString &cell) { return cell.toHtmlEscaped(); }

// Every line break (CR LF, CR or LF) as replacement.
QString replaceLineBreaks(QString text, const QString &replacement)
{
    text.replace(QStringLiteral("\r\n"), replacement);
    text.replace(u'\r', replacement);
    text.replace(u'\n', replacement);
    return text;
}

struct Paragraph
{
    qsizetype start = -1;  // of <p class="...">
    qsizetype end = -1;    // just after its </p>
};

Paragraph findParagraph(const QString &block, const QString &cls)
{
    Paragraph p;
    const QString open = QStringLiteral("<p class=\"%1\">").arg(cls);
    p.start = block.indexOf(open);
    if (p.start < 0)
        return p;
    const qsizetype close = block.indexOf(QStringLiteral("</p>"), p.start);
    p.end = close < 0 ? block.size() : close + 4;
    return p;
}

// Puts text after the paragraph's "<a>"; when the option is off, the text is empty or the
// paragraph has no "<a>", removes the paragraph. Returns whether the text went in.
bool fillParagraph(QString &block, const QString &cls, bool wanted, const QString &text)
{
    const Paragraph p = findParagraph(block, cls);
    if (p.start < 0)
        return false;
    const qsizetype anchor = block.indexOf(QStringLiteral("<a>"), p.start);
    if (wanted && !text.isEmpty() && anchor >= 0 && anchor + 3 <= p.end) {
        block.insert(anchor + 3, text);
        return true;
    }
    block.remove(p.start, p.end - p.start);
    return false;
}

bool holdsMediaPlaceholder(const QString &block)
{
    static const QStringList names{QStringLiteral("%hd"), QStringLiteral("%width"),
                                   QStringLiteral("%height"), QStringLiteral("%audio_format"),
                                   QStringLiteral("%audio_channels"), QStringLiteral("%languages")};
    for (const QString &n : names)
        if (block.contains(n, Qt::CaseInsensitive))
            return true;
    return false;
}

// Removes the <br> tags and white space among the closing tags at the end of a page, so that
// the page break comes right after the last movie.
void trimPageEnd(QString &page)
{
    static const QRegularExpression br(QStringLiteral("^<br\\s*/?>$"),
                                       QRegularExpression::CaseInsensitiveOption);
    qsizetype end = page.size();
    QStringList closing;
    while (end > 0) {
        if (page.at(end - 1).isSpace()) {
            --end;
            continue;
        }
        if (page.at(end - 1) != u'>')
            break;
        const qsizetype open = page.lastIndexOf(u'<', end - 1);
        if (open < 0)
            break;
        const QString tag = page.mid(open, end - open);
        if (br.match(tag).hasMatch()) {
            end = open;
        } else if (tag.startsWith(QLatin1String("</"))) {
            closing.prepend(tag);
            end = open;
        } else {
            break;
        }
    }
    page.truncate(end);
    page += closing.join(QString());
}

// The last movie block of a page gets the class that breaks the page after it.
void markPageEnd(QString &page)
{
    const qsizetype at = page.lastIndexOf(QStringLiteral("=\"movie"));
    if (at >= 0)
        page.insert(at + 7, u'1');
}

struct FilledBlock
{
    QString html;
    // The printed actors text as the reader sees it (not escaped), for measuring; empty when
    // the paragraph went.
    QString actors;
    QString storyline;  // likewise
};

FilledBlock fillBlock(const QString &block, const MovieRow &row, const Input &in)
{
    FilledBlock out;
    QString d = block + QStringLiteral("</div>");
    const QString &id = row[ColImdbId];

    // The placeholders first, while the block holds only the template's own text: the values
    // inserted below are the movie's, never placeholders.
    QStringList names;
    for (const QString &item : FileItem::itemsOf(row[ColFiles]))
        names << escaped(QFileInfo(FileItem::parse(item).path).fileName());
    QList<Placeholder> placeholders{
        {QStringLiteral("%my"), escaped(row[ColSeen])},
        {QStringLiteral("%note"), escaped(row[ColNote])},
        {QStringLiteral("%custom1"), escaped(row[ColCustom1])},
        {QStringLiteral("%custom2"), escaped(row[ColCustom2])},
        {QStringLiteral("%custom3"), escaped(row[ColCustom3])},
        {QStringLiteral("%files"), names.join(QStringLiteral("<br>"))}};
    // Reading the files is slow; a block without media placeholders does not need it.
    if (in.media && holdsMediaPlaceholder(d)) {
        const MediaPlaceholders m = in.media(row[ColFiles]);
        placeholders += {
            {QStringLiteral("%HD"), escaped(m.hd), Qt::CaseInsensitive},
            {QStringLiteral("%width"), escaped(m.width), Qt::CaseInsensitive},
            {QStringLiteral("%height"), escaped(m.height), Qt::CaseInsensitive},
            {QStringLiteral("%audio_format"), escaped(m.audioFormat)},
            {QStringLiteral("%audio_channels"), escaped(m.audioChannels)},
            {QStringLiteral("%languages_channels_formats"), escaped(m.languagesChannelsFormats)},
            {QStringLiteral("%languages_channels"), escaped(m.languagesChannels)},
            {QStringLiteral("%languages"), escaped(m.languages)}};
    }
    replacePlaceholders(d, placeholders);

    if (in.options.picture && !id.isEmpty()
        && QFileInfo(in.picturesFolder + u'/' + id + QStringLiteral(".jpg")).isFile())
        insertAfter(d, QStringLiteral("picture\">"),
                    QStringLiteral("<img src=\"%1\">")
                        .arg(escaped(in.picturePrefix + id + QStringLiteral(".jpg"))));

    insertAfter(d, QStringLiteral("h1>"), escaped(row[ColTitle]));
    insertAfter(d, QStringLiteral("genre\">"), escaped(row[ColGenre]));
    insertAfter(d, QStringLiteral("country\">"), escaped(row[ColCountry]));
    insertAfter(d, QStringLiteral("year\">"), escaped(row[ColYear]));
    insertAfter(d, QStringLiteral("length\">"), escaped(row[ColLength]));
    insertAfter(d, QStringLiteral("director\">"), escaped(row[ColDirector]));
    if (!row[ColRating].isEmpty())
        insertAfter(d, QStringLiteral("imdb\">"), escaped(row[ColRating]) + u'%');


    const QString actors = actorsText(row[ColCast]);
    if (fillParagraph(d, QStringLiteral("actors"), in.options.actors, escaped(actors)))
        out.actors = actors;
    const QString storyline = replaceLineBreaks(row[ColStoryline], QStringLiteral(" "));
    if (fillParagraph(d, QStringLiteral("storyline"), in.options.storyline, escaped(storyline)))
        out.storyline = storyline;
    out.html = std::move(d);
    return out;
}

struct TemplateParts
{
    QStringList head;  // lines before the movie block
    QString block;     // the movie block without its closing "</div>"
    QStringList tail;  // lines after the block, before the "</html>" line
};

std::optional<TemplateParts> splitTemplate(const QString &text, QString &error)
{
    const QStringList lines = replaceLineBreaks(text, QStringLiteral("\n")).split(u'\n');
    TemplateParts parts;
    qsizetype i = 0;
    while (i < lines.size() && !lines[i].contains(MovieMarker))
        parts.head << lines[i++];
    if (i == lines.size()) {
        error = QStringLiteral("The print template has no movie block (a line with %1).").arg(MovieMarker);
        return std::nullopt;
    }
    parts.block = MovieMarker;
    int depth = 1;
    for (++i; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.contains(QLatin1String("<div")))
            ++depth;
        if (line.contains(QLatin1String("</div>")))
            --depth;
        if (depth < 1)
            break;
        parts.block += line;
    }
    if (i == lines.size()) {
        error = QStringLiteral("The movie block of the print template is not closed by a </div> line.");
        return std::nullopt;
    }
    for (++i; i < lines.size() && !lines[i].contains(QLatin1String("</html>")); ++i)
        parts.tail << lines[i];
    if (i == lines.size()) {
        error = QStringLiteral("The print template has no </html> line after the movie block.");
        return std::nullopt;
    }
    return parts;
}

} // namespace

int baseHeight(bool actorsPrinted, bool storylinePrinted)
{
    if (actorsPrinted && storylinePrinted)
        return 85;
    if (actorsPrinted)
        return 103;
    if (storylinePrinted)
        return 90;
    return 107;
}

QString actorsText(const QString &castCell)
{
    // Actor items are joined by "|"; an empty piece (a cell ending in "|") is no actor.
    QVector<MovieDetails::Actor> cast = MovieDetails::parseCast(castCell);
    cast.removeIf([](const MovieDetails::Actor &a) { return a.name.trimmed().isEmpty() && a.personId.isEmpty(); });
    QStringList names;
    for (const MovieDetails::Actor &a : cast) {
        if (names.size() == MaxActors)
            break;
        names << (a.hasCharacter && !a.character.isEmpty()
                      ? a.name + QStringLiteral(" (") + a.character + u')'
                      : a.name);
    }
    QString text = names.join(QStringLiteral(", "));
    if (cast.size() > MaxActors)
        text += QStringLiteral("...");
    return text;
}

Result build(const Input &in, const StopCheck &stop, const Progress &progress)
{
    Result result;
    const std::optional<TemplateParts> parts = splitTemplate(in.templateText, result.error);
    if (!parts) {
        result.status = Status::BadTemplate;
        return result;
    }
    QString block = parts->block;
    insertAfter(block, QStringLiteral("other_data\">"), replaceLineBreaks(in.otherData, QStringLiteral("<br>")));

    QString body;
    QString page;  // the movies of the printed page being gathered
    int used = 0;  // its height
    const int total = int(in.movies.size());
    for (int i = 0; i < total; ++i) {
        const bool last = i + 1 == total;
        const FilledBlock filled = fillBlock(block, in.movies[size_t(i)], in);
        if (!in.options.pagination) {
            body += filled.html;
        } else {
            int height = baseHeight(!filled.actors.isEmpty(), !filled.storyline.isEmpty());
            if (in.measure) {
                if (!filled.actors.isEmpty())
                    height += in.measure(QStringLiteral("Actors: ") + filled.actors);
                if (!filled.storyline.isEmpty())
                    height += in.measure(QStringLiteral("Storyline: ") + filled.storyline);
            }
            if (used + height > PageHeight && !page.isEmpty()) {
                trimPageEnd(page);
                markPageEnd(page);
                body += page;
                page.clear();
                used = 0;
            }
            if (last) {
                body += page;
                body += filled.html;
            } else {
                page += filled.html;
                used += height;
            }
        }
        if (!last && progress)
            progress(int(std::lround((i + 1) * 100.0 / total)));
        if (stop && stop()) {
            result.status = Status::Stopped;
            return result;
        }
    }

    QString html;
    for (const QString &line : parts->head)
        html += line + u'\n';
    html += body + u'\n';
    for (const QString &line : parts->tail)
        html += line + u'\n';
    html += QStringLiteral("</html>\n");
    result.html = std::move(html);
    return result;
}

std::vector<MovieRow> printedMovies(const MovieTable &table, std::vector<int> shownRows)
{
    std::erase_if(shownRows, [&](int r) { return r < 1 || r > table.movieCount(); });
    std::sort(shownRows.begin(), shownRows.end());
    const bool anyMarked = std::any_of(shownRows.cbegin(), shownRows.cend(),
                                       [&](int r) { return table.isMarked(r); });
    std::vector<MovieRow> movies;
    for (int r : shownRows)
        if (!anyMarked || table.isMarked(r))
            movies.push_back(table.row(r));
    return movies;
}

} // namespace PrintPage
