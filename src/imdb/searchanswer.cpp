#include "searchanswer.h"

#include "imdbtext.h"
#include "pagetext.h"

namespace imdb {

namespace {

using namespace pagetext;

const QString EntityMarker = QStringLiteral("<ImdbEntity");
const QString DescriptionMarker = QStringLiteral("<Description>");
const QString CanonicalMarker = QStringLiteral("=\"canonical");
const QString DirectorMarker = QStringLiteral("=\"director");

// " - " joins year and director when both are there.
void appendDirector(QString &description, const QString &director)
{
    if (!description.isEmpty())
        description += QLatin1String(" - ");
    description += director;
}

// Reads up to four entities from text, which is cut as it is read. An entity's text after
// "<ImdbEntity" is: ` id="tt` + id digits + `">` + title + "<Description>" + year, director link
// + "</Description>".
std::array<Candidate, 4> readEntities(QString &text, bool skipVideoGames)
{
    std::array<Candidate, 4> candidates;
    size_t filled = 0;
    while (filled < candidates.size()) {
        const qsizetype marker = pos(EntityMarker, text);
        if (marker == 0)
            break;
        text = from(text, marker + 18);  // at the first digit of the id
        const qsizetype p = pos(DescriptionMarker, text);
        if (p == 0)
            break;
        const qsizetype descriptionEnd = posFrom(u"</D", text, p + 13);
        if (descriptionEnd == 0)
            break;
        const QString d = copy(text, p + 13, descriptionEnd - (p + 13));
        if (skipVideoGames && d.contains(QLatin1String("video game")))
            continue;

        QString id;
        if (!before(text, u"\"", &id) || !isAllDigits(id))
            continue;  // an id that cannot name a file is not offered
        // The title follows the id's closing quote and ">" (position 10 for seven digits).
        const qsizetype titleStart = id.size() + 3;
        Candidate c;
        c.id = id;
        c.title = decodeEntities(cleanTitle(copy(text, titleStart, p - titleStart)));
        if (!d.startsWith(u'?'))
            c.description = d.left(4);
        const qsizetype link = pos(u"/'>", d);
        QString director;
        if (link != 0 && before(from(d, link + 3), u"</a", &director))
            appendDirector(c.description, decodeEntities(director));
        candidates[filled++] = c;
        text = from(text, 50);
    }
    // What is left for "Next results". It starts 49 characters further on, but never past the
    // next entity's marker, which a short entity would otherwise lose.
    const qsizetype next = pos(EntityMarker, text);
    text = next == 0 ? QString() : from(text, qMin<qsizetype>(50, next));
    return candidates;
}

SearchAnswer readExactMatch(const QString &page)
{
    SearchAnswer answer;
    answer.kind = SearchAnswer::Kind::Unknown;
    const qsizetype titleTag = pos(u"<title>", page);
    if (titleTag == 0)
        return answer;
    const QString t = from(page, titleTag + 7);
    const qsizetype end = pos(u") - IMDb", t);
    if (end == 0)
        return answer;
    const QString p = copy(t, 1, end);  // through the ")"
    const qsizetype paren = text::lastPosition(u" (", p);
    if (paren == 0)
        return answer;
    if (from(p, paren - 1).contains(QLatin1String("Video Game"))) {
        answer.kind = SearchAnswer::Kind::VideoGame;
        return answer;
    }
    answer.kind = SearchAnswer::Kind::TitlePage;

    Candidate c;
    c.title = decodeEntities(copy(p, 1, paren - 1));
    const QString year = copy(p, p.size() - 4, 4);
    if (!year.startsWith(u'?'))
        c.description = year;
    // The canonical link's address is the site base and "/title/tt": the id's first digit lies
    // 47 characters after the marker's start.
    const qsizetype canonical = pos(CanonicalMarker, page);
    if (canonical != 0)
        before(copy(page, canonical + 47, 100), u"/", &c.id);
    if (!isAllDigits(c.id))
        return answer;  // no usable id: no candidate
    const qsizetype director = pos(DirectorMarker, page);
    if (director != 0) {
        QString s = copy(page, director + DirectorMarker.size(), 100);
        const qsizetype gt = pos(u">", s);
        QString name;
        if (gt != 0 && before(from(s, gt + 1), u"</a", &name))
            appendDirector(c.description, decodeEntities(name));
    }
    answer.candidates[0] = c;
    return answer;
}

} // namespace

SearchAnswer parseSearchAnswer(const QString &page)
{
    if (copy(page, 2, 13) == QLatin1String("<IMDbResults>")) {
        SearchAnswer answer;
        answer.kind = SearchAnswer::Kind::List;
        QString text = page;
        answer.candidates = readEntities(text, true);
        answer.rest = text;
        return answer;
    }
    return readExactMatch(page);
}

std::array<Candidate, 4> parseMoreResults(QString &rest)
{
    return readEntities(rest, false);
}

bool hasMoreResults(const QString &rest)
{
    return rest.contains(EntityMarker);
}

namespace {

QString escaped(const QString &text, bool spaces)
{
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (spaces && c == u' ')
            out += QLatin1String("&#32;");  // every edition phrase of cleanTitle holds a blank
        else
            out += c;
    }
    return out;
}

} // namespace

QString writeSearchList(const QList<ListEntry> &entries)
{
    QString text = QStringLiteral("\n<IMDbResults>");
    for (const ListEntry &e : entries) {
        text += QLatin1String("<ImdbEntity id=\"tt") + e.id + QLatin1String("\">")
                + escaped(e.title, true) + DescriptionMarker;
        text += e.year > 0 ? QStringLiteral("%1").arg(e.year, 4, 10, QLatin1Char('0')).left(4)
                           : QStringLiteral("????");
        if (!e.director.isEmpty())
            text += QLatin1String(", <a href='/name/nm/'>") + escaped(e.director, false)
                    + QLatin1String("</a>");
        text += QLatin1String("</Description></ImdbEntity>");
    }
    return text + QLatin1String("</IMDbResults>");
}

} // namespace imdb
