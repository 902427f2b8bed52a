/*
 * Reads the site's title and full-credits pages into a MovieRow, counting positions from 1 and
 * using 0 for not found, as pagetext does. readTitlePage moves one cursor text through the page
 * and cuts it forward section by section, so its reads follow the page's order; it returns the
 * poster address for the caller to store. readCreditsPage fills the directors and the cast cell
 * and returns the actors' photo addresses. Most cells change only when their markers are found;
 * the storyline and alternative length are always reset, and genres and countries are cleared
 * first when updating.
 */
#include "titlepages.h"

#include "imdbtext.h"
#include "pagetext.h"

#include "model/stringhelpers.h"

namespace imdb {

namespace {

using namespace pagetext;

const QString TitleExtraMarker = QStringLiteral("\"title-extra");
const QString PosterMarker = QStringLiteral("img_primary\">");
const QString StarMarker = QStringLiteral("star\">");
const QString StarsWidgetMarker = QStringLiteral("rating-stars\">");
const QString OwnStarMarker = QStringLiteral("rating-your\"");
const QString MinutesMarker = QStringLiteral("M\">");
const QString CastTableMarker = QStringLiteral("s=\"cast\">");
const QString ActorLinkMarker = QStringLiteral("<a href=\"/name/nm");
const QString EmptyCharacterMarker = QStringLiteral("char\"></");
const QString CharacterMarker = QStringLiteral("=\"char");

void appendListed(QString &cell, const QString &entry)
{
    // Entries are joined by ", ". When adding, a cell that already holds text gets the new entries
    // after it.
    if (!cell.isEmpty())
        cell += QLatin1String(", ");
    cell += entry;
}

// Whether the text at position p is a line break followed by "</" (an empty poster cell).
bool lineBreakThenClose(const QString &t, qsizetype p)
{
    // Four characters cover both "\n</" and "\r\n</". Dropping the "\r" of a CRLF lets one check
    // serve both.
    QString s = copy(t, p, 4);
    if (s.startsWith(QLatin1String("\r\n")))
        s.remove(0, 1);
    return s.size() >= 3 && isLineBreak(s.at(0)) && s.at(1) == u'<' && s.at(2) == u'/';
}

// The first "/span>" that ends a line, as the position of its "/"; 0 when none does.
qsizetype spanEndingLine(const QString &s)
{
    qsizetype from = 1;
    for (;;) {
        const qsizetype p = posFrom(u"/span>", s, from);
        if (p == 0)
            return 0;
        // p is the 1-based position of "/", so "/span>" ends at p+5 and after is the next
        // character; at(after - 1) turns it into a 0-based index.
        const qsizetype after = p + 6;  // the character after ">"
        if (after <= s.size() && isLineBreak(s.at(after - 1)))
            return p;
        from = p + 1;
    }
}

// The character of a cast row, from W = the row's text up to the "<" of "</tr". Empty when the
// row gives none.
QString characterOf(const QString &w)
{
    if (w.contains(EmptyCharacterMarker))
        return {};
    const qsizetype cell = pos(CharacterMarker, w);
    if (cell == 0)
        return {};
    QString c = from(w, cell);
    // The character is the text after the last `">` in the rest of the row, up to the cell's
    // closing "</t".
    const qsizetype lastTagEnd = text::lastPosition(u"\">", c);
    if (lastTagEnd == 0)
        return {};
    c = from(c, lastTagEnd + 2);
    if (!before(c, u"</t", &c))
        return {};
    // For a linked character followed by "&#160;", only the linked text before it is kept;
    // otherwise a stray "</a>" is removed after trimming.
    const bool aliased = c.contains(QLatin1String("</a>&#160;"));
    if (aliased)
        before(c, u"</a>&#160;", &c);
    c = decodeEntities(c);
    for (const QLatin1String note : {QLatin1String("(uncredited)"), QLatin1String("(voice)")}) {
        const qsizetype i = c.indexOf(note);
        if (i >= 0)
            c.remove(i, note.size());
    }
    c = c.trimmed();
    if (!aliased) {
        const qsizetype i = c.indexOf(QLatin1String("</a>"));
        if (i >= 0)
            c.remove(i, 4);
    }
    // Leading blanks can come back once "</a>" is gone.
    qsizetype lead = 0;
    while (lead < c.size() && c.at(lead).isSpace())
        ++lead;
    return c.mid(lead);
}

} // namespace

QString pictureVariant(const QString &address, const QString &suffix)
{
    const qsizetype v1 = pos(u"._V1", address);
    if (v1 == 0)
        return {};
    // Keeps the address through the fifth character after the "." of "._V1", then appends suffix.
    // For example, "a._V1._SX300.jpg" with "SX90_SY132_.jpg" gives "a._V1._SX90_SY132_.jpg". The
    // result is empty when the marker is missing.
    return copy(address, 1, v1 + 5) + suffix;
}

QString readTitlePage(const QString &page, MovieRow &row, const TitlePageInput &in)
{
    QString poster;

    // Series flag: what follows the last " (" of the 200 characters after "<title>".
    const qsizetype titleTag = pos(u"<title>", page);
    // For example, "<title>Name (TV Series 2005) - IMDb" gives a kind starting with "TV Series"
    // and the flag "1". No " (" within 200 characters gives "0", and no title tag leaves the flag
    // as it was.
    if (titleTag != 0) {
        const QString head = copy(page, titleTag + 7, 200);
        const qsizetype paren = text::lastPosition(u" (", head);
        const QString kind = paren == 0 ? QString() : from(head, paren + 2);
        const bool series = kind.startsWith(QLatin1String("TV Series"))
                            || kind.startsWith(QLatin1String("TV Episode"))
                            || kind.startsWith(QLatin1String("Mini-Series"));
        row[ColSeries] = series ? QStringLiteral("1") : QStringLiteral("0");
    }

    // Everything before position 20000 is dropped, and later cuts skip ahead the same way, so each
    // marker is searched for only past the earlier sections.
    QString t = from(page, 20000);
    if (in.adding) {
        row[ColTitle] = in.titleFromFile ? *in.titleFromFile : in.candidateTitle;
        row[ColOriginalTitle] = in.candidateTitle;
        // The original title starts as the candidate's. It is replaced by the line after
        // "title-extra", minus its last character, when that line ends in a break.
        const qsizetype extra = pos(TitleExtraMarker, t);
        if (extra != 0) {
            t = from(t, extra + 15);
            QString line;
            if (beforeLineBreak(t, &line))
                row[ColOriginalTitle] = decodeEntities(line.left(line.size() - 1));
        }
        // The year is the first four characters of the candidate's description; for example, "1999
        // - Name" gives "1999".
        row[ColYear] = in.candidateDescription.left(4);
    }

    const qsizetype posterAt = pos(PosterMarker, t);
    // A marker followed at once by a line break and a closing tag means no picture. Otherwise
    // "src=" is searched for in 400 characters starting 100 after the marker.
    if (posterAt != 0 && !lineBreakThenClose(t, posterAt + 13)) {
        const QString area = copy(t, posterAt + 100, 400);
        const qsizetype src = pos(u"src=", area);
        if (src != 0)
            poster = pictureVariant(copy(area, src + 5, 200), QStringLiteral("SX128_SY180_.jpg"));
    }

    bool headerLength = false;
    const qsizetype minutes = pos(u" min&", t);
    if (minutes != 0) {
        // The digits that end right before the marker, among its three characters before.
        const QString lead = copy(t, minutes - 3, qMin<qsizetype>(3, minutes - 1));
        const QString digits = text::digitsBackward(lead.size(), lead);
        if (!digits.isEmpty()) {
            row[ColMainLength] = digits;
            row[ColLength] = digits;
            headerLength = true;
        }
    }

    const qsizetype star = pos(StarMarker, t);
    if (star != 0) {
        // Four characters such as "7.8/" give whole "7" and tenth "8", stored as "78"; "10.0"
        // gives "100".
        const QString s = copy(t, star + 7, 4);
        const qsizetype dot = pos(u".", s);
        if (dot != 0) {
            const QString whole = copy(s, 1, dot - 1), tenth = copy(s, dot + 1, 1);
            // Only a rating the bar can show: 0.0 to 10.0.
            if (isAllDigits(whole) && isAllDigits(tenth) && whole.size() <= 2
                && (whole + tenth).toInt() <= 100)
                row[ColRating] = whole + tenth;
        }
    }

    if (in.readMyRating) {
        const qsizetype widget = pos(StarsWidgetMarker, t);
        if (widget != 0) {
            const QString stars = copy(t, widget + 25, 3000);
            // Only stars up to the first span that ends a line are counted. With no such span, my
            // rating is left as it was; a count of zero clears it.
            const qsizetype end = spanEndingLine(stars);
            if (end != 0) {
                const int count = text::countOccurrences(OwnStarMarker, copy(stars, 1, end));
                row[ColMyRating] = count == 0 ? QString() : QString::number(count);
            }
        }
    }

    t = from(t, 20000);
    // Cleared first, so a page without a storyline leaves the cell empty. Otherwise the storyline
    // is the line after the first "p>".
    row[ColStoryline].clear();
    const qsizetype storyline = pos(u"Storyline</", t);
    if (storyline != 0) {
        const QString s = copy(t, storyline + 15, 1500);
        const qsizetype para = pos(u"p>", s);
        QString line;
        if (para != 0 && beforeLineBreak(from(s, para + 2), &line))
            row[ColStoryline] = decodeEntities(line);
    }

    // Each genre is the text after a "/genre/" link up to the next quote, read up to the first
    // "</div" of the section.
    t = from(t, pos(u"Genres:<", t) + 100);
    QString g = throughFirstChar(t, u"</div");
    if (!in.adding)
        row[ColGenre].clear();
    for (qsizetype at = pos(u"/genre/", g); at != 0; at = pos(u"/genre/", g)) {
        g = from(g, at + 7);
        QString genre;
        if (!before(g, u"\"", &genre))
            break;
        appendListed(row[ColGenre], genre);
    }

    t = from(t, 600);
    t = from(t, pos(u"Country:<", t) + 100);
    QString c = throughFirstChar(t, u"</div");
    if (!in.adding)
        row[ColCountry].clear();
    // Each country is the text between the ">" found at least ten characters past a "/country/"
    // link and the next "<".
    for (qsizetype at = pos(u"/country/", c); at != 0; at = pos(u"/country/", c)) {
        const qsizetype gt = posFrom(u">", c, at + 10);
        if (gt == 0)
            break;
        c = from(c, gt + 1);
        QString country;
        if (!before(c, u"<", &country))
            break;
        appendListed(row[ColCountry], country);
    }

    row[ColAltLength].clear();
    const qsizetype runtime = pos(u"Runtime:<", t);
    if (runtime != 0) {
        QString r = throughFirstChar(copy(t, runtime + 50, 300), u"</div");
        r = from(r, pos(MinutesMarker, r) + 50);
        // The alternative length is the digits after the last "M\">", searched from 49 characters
        // past the first one. For example, a header length of 136 and an alternative of 142 make
        // the length "136 (142)".
        const qsizetype last = text::lastPosition(MinutesMarker, r);
        if (last != 0) {
            const QString alt = text::digitsForward(last + 3, r);
            if (!alt.isEmpty()) {
                row[ColAltLength] = alt;
                // Only beside a length this page gave; an old "136 (142)" must not grow.
                if (headerLength)
                    row[ColLength] += QLatin1String(" (") + alt + u')';
            }
        }
    }
    if (row[ColAltLength].isEmpty())
        row[ColAltLength] = row[ColMainLength];
    return poster;
}

QVector<ActorPhoto> readCreditsPage(const QString &page, MovieRow &row, bool updating)
{
    QVector<ActorPhoto> photos;
    // Credits are searched only past position 30000. The directors' table is read before the cast
    // table.
    QString k = from(page, 30000);

    const qsizetype directed = pos(u"Directed by<", k);
    if (directed != 0) {
        if (updating)
            row[ColDirector].clear();
        const qsizetype tableEnd = posFrom(u"/table", k, directed);
        QString d;
        if (tableEnd != 0) {
            // The directors' text runs from the label through the "/" of "/table", and the cursor
            // moves past it so the cast is searched after it. Without "/table", no director is
            // read.
            d = copy(k, directed, tableEnd - directed + 1);
            k = from(k, tableEnd + 1);
        }
        for (qsizetype at = pos(u"name/", d); at != 0; at = pos(u"name/", d)) {
            d = from(d, at + 17);
            QString name;
            if (!before(d, u"</", &name))
                break;
            appendListed(row[ColDirector], decodeEntities(name));
        }
    }

    const qsizetype castAt = pos(CastTableMarker, k);
    const qsizetype castEnd = castAt == 0 ? 0 : posFrom(u"/table", k, castAt);
    if (castEnd == 0)
        return photos;  // no cast table, or one cut off: the cast stays as it was
    QString l = copy(k, castAt, castEnd - castAt + 1);
    QString cast;
    for (qsizetype q = pos(ActorLinkMarker, l); q != 0; q = pos(ActorLinkMarker, l)) {
        QString photo;
        // An item whose picture address ("http") starts 128 characters after the link carries a
        // photo. Otherwise the cursor skips 95 characters before looking for the actor's id.
        if (copy(l, q + 128, 4) == QLatin1String("http")) {
            l = from(l, q + 128);
            photo = pictureVariant(l, QStringLiteral("SX90_SY132_.jpg"));
        } else {
            l = from(l, 96);
        }
        const qsizetype idAt = pos(u"/name/nm", l);
        if (idAt == 0)
            break;
        l = from(l, idAt + 8);
        QString id;
        if (!before(l, u"/", &id))
            break;
        const qsizetype nameAt = pos(u"\">", l);
        if (nameAt == 0)
            break;
        l = from(l, nameAt + 2);
        QString name;
        if (!before(l, u"</", &name))
            break;
        // A non-digit id is skipped only after the cursor has moved past the name, so the loop
        // still advances.
        if (!isAllDigits(id))
            continue;  // an actor item needs the id's digits
        if (!cast.isEmpty())
            cast += u'|';
        // Each actor is written as "Name (digits~Character)" or "Name (digits)", joined by "|";
        // for example, "Ann (0000123~Hero)|Bob (0000456)".
        cast += decodeEntities(name) + QLatin1String(" (") + id;
        const QString character = characterOf(throughFirstChar(l, u"</tr"));
        if (!character.isEmpty())
            cast += u'~' + character;
        cast += u')';
        if (!photo.isEmpty())
            photos.push_back({id, photo});
    }
    // The cast cell is replaced whenever a complete cast table was found, even when no actor in it
    // was read.
    row[ColCast] = cast;
    return photos;
}

} // namespace imdb
