/*
 * Builds synthetic page text for the parser tests: a title page, a full-credits page, an XML
 * search answer and a director description. TitlePage and CreditsPage hold the values a test
 * varies, each with a default, and their build() writes the markup in page order. Before each
 * block, build() calls padTo so that the block starts at a fixed character position whatever came
 * before it. Emptying a field, a negative ownStars or a false castTable drops the matching block.
 * A block whose text already runs past the next position is not moved back, because padTo then
 * adds nothing.
 */
#pragma once

// Pages in the site's markup of early 2013, built by the tests from a few values. The layout is
// the one of the fixture pages in tests/fixtures/site: the header block after position 20,100,
// the stars widget at 25,500, storyline and genres at 42,000, details at 44,000 (title page);
// directors and cast after 30,100 (full credits).

#include <QString>
#include <QStringList>

namespace sitepages {

// Pads page with an HTML comment so that the next character is its position-th.
inline void padTo(QString &page, int position)
{
    // want is the number of characters still needed so that the page holds position - 1 characters
    // and the next one is the position-th. For example, a 93-character page and position 100 give
    // want 6. At 7 or more the filler is a comment of exactly want characters ("<!--" is 4, "-->"
    // is 3, plus want - 7 dots), so a parser finds no text in it. Below 7 no comment fits, so
    // spaces are used. At zero or less nothing is added.
    const int want = position - 1 - int(page.size());
    if (want >= 7)
        page += QStringLiteral("<!--") + QString(want - 7, u'.') + QStringLiteral("-->");
    else if (want > 0)
        page += QString(want, u' ');
}

// Holds the values of one title page, each defaulting to one sample movie, and builds the page. A
// test changes only the fields it probes.
struct TitlePage
{
    QString pageTitle = QStringLiteral("The Shawshank Redemption (1994)");
    QString canonicalId = QStringLiteral("0111161");
    QString director = QStringLiteral("Frank Darabont");  // empty: no director line
    QString originalTitle;  // inside the title-extra quotes; empty: no original title
    QString posterSrc =
        QStringLiteral("http://img.test/images/M/MV5BPoster@@._V1._SY317_CR0,0,214,317_.jpg");
    QString headerMinutes = QStringLiteral("142");  // empty: no running time in the header
    QString rating = QStringLiteral("9.3");         // empty: no star box
    int ownStars = -1;                              // -1: no stars widget
    QString storyline = QStringLiteral("A banker in prison.");  // empty: no storyline block
    QStringList genres{QStringLiteral("Crime"), QStringLiteral("Drama")};
    QStringList countries{QStringLiteral("USA")};
    QStringList runtimes{QStringLiteral("142")};  // of the details; empty: no runtime block

    QString build() const
    {
        // The head carries pageTitle, with the site's suffix, in <title> and canonicalId in the
        // canonical link. These are the only places either value appears.
        QString p =
            QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
            + pageTitle
            + QStringLiteral(
                " - IMDb</title>\n<link rel=\"canonical\" href=\"http://www.imdb.com/title/tt")
            + canonicalId + QStringLiteral("/\" />\n</head>\n<body>\n");
        // The header table begins at the 20,100th character. The head is far shorter than that, so
        // the gap is a single comment.
        padTo(p, 20100);
        // The name span always holds "X". The title values a test sets appear only in <title> and,
        // when originalTitle is set, in the title-extra span.
        p += QStringLiteral(
            "<table id=\"title-overview-widget-layout\">\n<tr>\n<td id=\"overview-top\">\n"
            "<h1 class=\"header\"> <span class=\"itemprop\" itemprop=\"name\">X</span>\n");
        if (!originalTitle.isEmpty())
            p += QStringLiteral("<span class=\"title-extra\">\"") + originalTitle
                + QStringLiteral("\"\n<i>(original title)</i>\n</span>\n");
        p += QStringLiteral("</h1>\n<div class=\"infobar\">\n");
        // The header minutes are written twice, once as PT<n>M in the datetime attribute and once
        // as the visible text. A reader can therefore take either one.
        if (!headerMinutes.isEmpty())
            p += QStringLiteral("<time itemprop=\"duration\" datetime=\"PT") + headerMinutes
                + QStringLiteral("M\">") + headerMinutes
                + QStringLiteral(" min&nbsp;&nbsp;-&nbsp;</time>\n");
        p += QStringLiteral("</div>\n");
        // The star box holds only rating, padded by one space on each side, for example " 9.3 ".
        if (!rating.isEmpty())
            p += QStringLiteral("<div class=\"titlePageSprite star-box-giga-star\"> ") + rating
                + QStringLiteral(" </div>\n");
        if (!director.isEmpty())
            p += QStringLiteral("<div class=\"txt-block\">\n<h4 class=\"inline\">Director:</h4>\n"
                                "<a href=\"/name/nm0001104/\" itemprop=\"director\">")
                + director + QStringLiteral("</a>\n</div>\n");
        p += QStringLiteral("</td>\n<td rowspan=\"2\" id=\"img_primary\">\n");
        if (!posterSrc.isEmpty())
            p += QStringLiteral("<div class=\"image\">\n<a "
                                "href=\"/media/rm10105600/tt0111161\"><img height=\"317\" "
                                "width=\"214\" alt=\"Poster of the movie\" title=\"Poster of the "
                                "movie\" src=\"")
                + posterSrc + QStringLiteral("\" itemprop=\"image\" /></a>\n</div>\n");
        p += QStringLiteral("</td>\n</tr>\n</table>\n");
        // The stars widget, when present, starts at the 25,500th character.
        padTo(p, 25500);
        // The widget has ten vote links. The first ownStars of them get class rating-your and the
        // others rating-none, so ownStars 7 gives seven rating-your and three rating-none. Zero
        // keeps the widget with no rating-your link, and -1 drops it. Its value span is always
        // 9.3, independent of rating.
        if (ownStars >= 0) {
            p += QStringLiteral(
                "<div class=\"rating rating-list\">\n<span class=\"rating-stars\">\n");
            for (int v = 1; v <= 10; ++v)
                p += QStringLiteral(
                    "<a class=\"%1\" href=\"/title/tt0111161/vote?v=%2;k=x\" rel=\"nofollow\" "
                    "title=\"Click to rate: %2\"><span>%2</span></a>\n")
                         .arg(v <= ownStars ? QStringLiteral("rating-your")
                                            : QStringLiteral("rating-none"))
                         .arg(v);
            p += QStringLiteral("</span>\n<span class=\"rating-rating\"><span "
                                "class=\"value\">9.3</span></span>\n</div>\n");
        }
        padTo(p, 42000);
        // The storyline block begins at the 42,000th character. Its text ends with a fixed
        // "Written by" credit inside the same paragraph.
        if (!storyline.isEmpty())
            p += QStringLiteral(
                     "<div class=\"article\" id=\"titleStoryLine\">\n<h2>Storyline</h2>\n\n"
                     "<div class=\"inline canwrap\" itemprop=\"description\">\n<p>")
                + storyline
                + QStringLiteral("\n<em class=\"nobr\">Written by\n<a "
                                 "href=\"/search/title?plot_author=A\">A</a></em></p>\n</div>\n");
        // The genres block is written whatever storyline holds. An empty genres list still gives
        // its heading, with no links.
        p += QStringLiteral("<div class=\"see-more inline canwrap\" itemprop=\"genre\">\n<h4 "
                            "class=\"inline\">Genres:</h4>\n"
                            "<span class=\"see-more-list\" data-context=\"title-storyline-genres\" "
                            "data-list=\"genres\"></span>\n");
        for (const QString &g : genres)
            p += QStringLiteral("<a href=\"/genre/") + g + QStringLiteral("\" >") + g
                + QStringLiteral("</a>&nbsp;<span>|</span>\n");
        p += QStringLiteral("</div>\n</div>\n");
        padTo(p, 44000);
        p += QStringLiteral("<div class=\"article\" id=\"titleDetails\">\n<div "
                            "class=\"txt-block\">\n<h4 class=\"inline\">Country:</h4>\n"
                            "<span class=\"see-more-list\" data-context=\"title-details-country\" "
                            "data-list=\"country\"></span>\n");
        // Each country gets its own link, all with the same href, separated by ghost "|" spans.
        for (const QString &c : countries)
            p += QStringLiteral("<a href=\"/country/xx\" itemprop='url'>") + c
                + QStringLiteral("</a>\n<span class=\"ghost\">|</span>\n");
        p += QStringLiteral("</div>\n");
        // Several runtimes become one time element each, joined by " | ". For example, {"142",
        // "150"} gives two elements with PT142M and PT150M.
        if (!runtimes.isEmpty()) {
            p += QStringLiteral("<div class=\"txt-block\">\n<h4 class=\"inline\">Runtime:</h4> \n");
            QStringList times;
            for (const QString &r : runtimes)
                times << QStringLiteral("<time itemprop=\"duration\" datetime=\"PT") + r
                        + QStringLiteral("M\">") + r + QStringLiteral(" min</time>");
            p += times.join(QStringLiteral(" | ")) + QStringLiteral("\n</div>\n");
        }
        p += QStringLiteral("</div>\n</body>\n</html>\n");
        return p;
    }
};

// One row of the cast table. id is the number after "nm" in the links.
struct CastRow
{
    QString id;
    QString name;
    QString characterCell;  // the inner HTML of the character cell
    QString photo;          // the photo's address; empty: no photo
};

struct CreditsPage
{
    // Each pair is (id, name), written as a link to /name/nm<id>/. An empty list drops the whole
    // directors table.
    QList<QPair<QString, QString>> directors{
        {QStringLiteral("0001104"), QStringLiteral("Frank Darabont")}};
    QList<CastRow> cast;
    bool castTable = true;

    QString build() const
    {
        QString p = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<title>X - Full cast and "
                                   "crew</title>\n</head>\n<body>\n");
        // The credits tables start at the 30,100th character.
        padTo(p, 30100);
        if (!directors.isEmpty()) {
            p += QStringLiteral("<table border=\"0\" cellpadding=\"1\" cellspacing=\"1\">\n"
                                "<tr><td colspan=\"2\" class=\"blackcatheader\"><a "
                                "name=\"directors\"></a>Directed by</td></tr>\n");
            for (const auto &[id, name] : directors)
                p += QStringLiteral("<tr><td valign=\"top\"><a href=\"/name/nm") + id
                    + QStringLiteral("/\">") + name
                    + QStringLiteral("</a></td><td valign=\"top\">&nbsp;</td></tr>\n");
            p += QStringLiteral("</table>\n");
        }
        if (castTable) {
            p += QStringLiteral("<table class=\"cast\">\n<tr><td colspan=\"4\" "
                                "class=\"castlist_label\">Cast overview, "
                                "first billed only:</td></tr>\n");
            // position counts the cast rows from 1 and is zero-padded to two digits, so the third
            // row gives "03" and the twelfth "12". The value lands in the onclick tracking path of
            // both links in the row.
            int position = 0;
            for (const CastRow &r : cast) {
                const QString pos = QStringLiteral("%1").arg(++position, 2, 10, QLatin1Char('0'));
                const QString link = QStringLiteral("<a href=\"/name/nm") + r.id
                    + QStringLiteral("/\" onclick=\"(new Image()).src='/rg/castlist/position-")
                    + pos + QStringLiteral("/images/b.gif?link=/name/nm") + r.id
                    + QStringLiteral("/';\">");
                p += QStringLiteral("<tr class=\"odd\">");
                // Without a photo the row shows the placeholder image with no link. With one, the
                // image is wrapped in the same link as the name.
                if (r.photo.isEmpty())
                    p += QStringLiteral("<td class=\"hs\"><img src=\"/images/nophoto.gif\" "
                                        "width=\"23\" height=\"32\" /></td>");
                else
                    p += QStringLiteral("<td class=\"hs\">") + link + QStringLiteral("<img src=\"")
                        + r.photo
                        + QStringLiteral(
                            "\" width=\"23\" height=\"32\" alt=\"A\" title=\"A\" /></a><br></td>");
                p += QStringLiteral("<td class=\"nm\">") + link + r.name
                    + QStringLiteral("</a></td><td class=\"ddd\"> ... </td><td class=\"char\">")
                    + r.characterCell + QStringLiteral("</td></tr>\n");
            }
            p += QStringLiteral("</table>\n");
        }
        p += QStringLiteral("</body>\n</html>\n");
        return p;
    }
};

// An XML search answer of the given entities, each (id, title, description).
inline QString searchList(const QList<QStringList> &entities)
{
    // The answer opens with a newline before the root element. A missing field of an entity reads
    // as empty through QStringList::value.
    QString p = QStringLiteral("\n<IMDbResults><ResultSet type=\"title_popular\">");
    for (const QStringList &e : entities)
        p += QStringLiteral("<ImdbEntity id=\"tt") + e.value(0) + QStringLiteral("\">") + e.value(1)
            + QStringLiteral("<Description>") + e.value(2)
            + QStringLiteral("</Description></ImdbEntity>\n");
    p += QStringLiteral("</ResultSet></IMDbResults>\n");
    return p;
}

// A description with a director link: "1994,     <a href='/name/nm...'>Name</a>".
inline QString withDirector(const QString &year, const QString &director)
{
    // The director link always points to nm0000001, whatever name is given.
    return year + QStringLiteral(",     <a href='/name/nm0000001/'>") + director
        + QStringLiteral("</a>");
}

} // namespace sitepages
