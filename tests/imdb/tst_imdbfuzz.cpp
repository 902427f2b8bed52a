#include "common/siteserver.h"
#include "common/testmain.h"
#include "imdb/imdbtext.h"
#include "imdb/searchanswer.h"
#include "imdb/titlepages.h"

#include <QRandomGenerator>
#include <QTest>

// The page readers on damaged pages: the fixture pages cut short, with spans dropped, doubled
// or moved, markers planted at random places and characters changed. Built with
// AddressSanitizer and UndefinedBehaviorSanitizer, any read outside a text fails the run; the
// checks here hold the properties the program relies on whatever the page says.
class TestImdbFuzz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void markerPairs();
    void damagedPages();

private:
    QStringList m_pages;
};

namespace {

const char *const Markers[] = {
    "\"title-extra",
    "img_primary\">",
    "star\">",
    "rating-stars\">",
    "rating-your\"",
    "M\">",
    "s=\"cast\">",
    "<a href=\"/name/nm",
    "char\"></",
    "=\"char",
    "=\"canonical",
    "=\"director",
    " min&",
    "Storyline</",
    "Genres:<",
    "Country:<",
    "Runtime:<",
    "/genre/",
    "/country/",
    "Directed by<",
    "name/",
    "/name/nm",
    "</div",
    "</tr",
    "</t",
    "/table",
    "</a>&#160;",
    "</a>",
    "\">",
    "src=\"",
    "._V1",
    "http",
    "p>",
    "/span>\n",
    "<title>",
    ") - IMDb",
    " (",
    "(TV Series ",
    "Video Game",
    "<ImdbEntity",
    "<Description>",
    "</D",
    "/'>",
    "</a",
    "video game",
    "\n<IMDbResults>",
    "&#x",
    "&#",
    ";",
    "&amp;",
    "&#xD800;",
    "&#xD83D;&#xDE00;",
    "&#55357;&#56832;",
    "&#xDE00;",
    "&#99999999999;",
    "&#x110000;",
    "\"",
    ">",
    "<",
    "\n",
    "register/logout",
    "?",
    ".",
    "0123456",
};

QString mutate(QString page, QRandomGenerator &rng)
{
    const int steps = 1 + int(rng.bounded(4));
    for (int i = 0; i < steps; ++i) {
        const qsizetype n = page.size();
        const qsizetype at = n == 0 ? 0 : qsizetype(rng.bounded(quint64(n)));
        const qsizetype span = qsizetype(rng.bounded(quint64(1 + qMin<qsizetype>(n - at, 40000))));
        switch (rng.bounded(7)) {
        case 0:  // cut short
            page.truncate(at);
            break;
        case 1:  // drop a span
            page.remove(at, span);
            break;
        case 2:  // double a span
            page.insert(at, page.mid(at, span));
            break;
        case 3: {  // plant a marker
            const auto count = sizeof(Markers) / sizeof(Markers[0]);
            page.insert(at, QString::fromUtf8(Markers[rng.bounded(quint32(count))]));
            break;
        }
        case 4:  // change characters
            for (int k = 0; k < 8 && n > 0; ++k)
                page[qsizetype(rng.bounded(quint64(page.size())))] =
                    QChar(char16_t(rng.bounded(0x20, 0x7F)));
            break;
        case 5:  // a surrogate half or a control character somewhere
            page.insert(at, QChar(char16_t(rng.bounded(2) ? 0xD83D : rng.bounded(0x20))));
            break;
        default:  // drop the start
            page.remove(0, span);
            break;
        }
    }
    return page;
}

bool allDigitsOrEmpty(const QString &s)
{
    return s.isEmpty() || imdb::isAllDigits(s);
}

bool isUpperHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

// A query fit for an address: only unreserved characters (A-Z, a-z, 0-9, "-._~") and "%XX".
bool onlyUnreservedOrEscaped(const QString &query)
{
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QChar c = query.at(i);
        if (c == u'%') {
            if (i + 2 >= query.size() || !isUpperHexDigit(query.at(i + 1))
                || !isUpperHexDigit(query.at(i + 2)))
                return false;
            i += 2;
            continue;
        }
        const bool unreserved = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
                                || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_'
                                || c == u'~';
        if (!unreserved)
            return false;
    }
    return true;
}

// The position of the first surrogate half without its partner, or -1: every high surrogate
// must be followed by a low one, and no low one may stand alone.
qsizetype loneSurrogateAt(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return i;
            ++i;
        } else if (c.isLowSurrogate()) {
            return i;
        }
    }
    return -1;
}

// The text with every surrogate half that lacks its partner taken out.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = loneSurrogateAt(text); i >= 0; i = loneSurrogateAt(text))
        text.remove(i, 1);
    return text;
}

} // namespace

void TestImdbFuzz::initTestCase()
{
    SiteServer server;
    QVERIFY2(server.isRunning(), "the local site server did not start");
    const char *paths[] = {
        "/title/tt0111161/",
        "/title/tt0211915/",
        "/title/tt0411008/",
        "/title/tt0111161/fullcredits",
        "/title/tt0211915/fullcredits",
        "/title/tt0411008/fullcredits",
        "/xml/find?tt=on&q=Shawshank",
        "/xml/find?tt=on&q=Amelie%20%26%20co",
        "/xml/find?tt=on&q=Star%20Trek",
        "/xml/find?tt=on&q=Halo",
    };
    for (const char *p : paths) {
        const QString page = server.page(QString::fromLatin1(p));
        QVERIFY2(!page.isEmpty(), p);
        m_pages << page;
    }
}

// Every two markers side by side, so that each reference and each pair of surrogate halves is
// decoded and encoded at least once whatever the random pages bring.
void TestImdbFuzz::markerPairs()
{
    for (const char *first : Markers) {
        for (const char *second : Markers) {
            const QString text = QString::fromUtf8(first) + QString::fromUtf8(second);
            const QString decoded = imdb::decodeEntities(text);
            QVERIFY2(loneSurrogateAt(decoded) < 0, qPrintable(text));
            const QString query = imdb::searchQuery(decoded);
            QVERIFY2(onlyUnreservedOrEscaped(query), qPrintable(query));
        }
    }
}

void TestImdbFuzz::damagedPages()
{
    QRandomGenerator rng(20130115);
    const int iterations = 5000;
    for (int i = 0; i < iterations; ++i) {
        const QString page = mutate(m_pages.at(int(rng.bounded(quint32(m_pages.size())))), rng);

        const imdb::SearchAnswer answer = imdb::parseSearchAnswer(page);
        for (const imdb::Candidate &c : answer.candidates)
            QVERIFY2(allDigitsOrEmpty(c.id), qPrintable(c.id));
        QString rest = answer.rest;
        int rounds = 0;
        while (imdb::hasMoreResults(rest)) {
            for (const imdb::Candidate &c : imdb::parseMoreResults(rest))
                QVERIFY(allDigitsOrEmpty(c.id));
            QVERIFY2(++rounds < 1000, "next results never end");
        }

        MovieRow row;
        imdb::TitlePageInput in;
        in.adding = rng.bounded(2) == 0;
        in.readMyRating = true;
        in.candidateTitle = QStringLiteral("T");
        in.candidateDescription = QStringLiteral("19");
        const QString poster = imdb::readTitlePage(page, row, in);
        QVERIFY(poster.isEmpty() || poster.endsWith(QLatin1String("SX128_SY180_.jpg")));
        QVERIFY2(allDigitsOrEmpty(row[ColRating]) && row[ColRating].toInt() <= 100,
            qPrintable(row[ColRating]));
        QVERIFY(allDigitsOrEmpty(row[ColMainLength]));
        QVERIFY(allDigitsOrEmpty(row[ColAltLength]));
        QVERIFY(row[ColMyRating].isEmpty() || row[ColMyRating].toInt() >= 1);
        QVERIFY(row[ColSeries].isEmpty() || row[ColSeries] == QLatin1String("0")
            || row[ColSeries] == QLatin1String("1"));

        MovieRow credits;
        const QVector<imdb::ActorPhoto> photos = imdb::readCreditsPage(page, credits, in.adding);
        for (const imdb::ActorPhoto &p : photos) {
            QVERIFY2(imdb::isAllDigits(p.actorId), qPrintable(p.actorId));
            QVERIFY(p.url.endsWith(QLatin1String("SX90_SY132_.jpg")));
        }

        // Decoding and the small rules on arbitrary pieces.
        const qsizetype from = page.isEmpty() ? 0 : qsizetype(rng.bounded(quint64(page.size())));
        const QString piece = page.mid(from, 300);
        // Decoding a well-formed text never leaves half a character, whatever the references
        // name (a surrogate half, a pair of halves, a value past U+10FFFF).
        const QString decoded = imdb::decodeEntities(withoutLoneSurrogates(piece));
        QVERIFY2(loneSurrogateAt(decoded) < 0, qPrintable(piece));
        imdb::cleanTitle(piece);
        const QString query = imdb::searchQuery(piece);
        QVERIFY2(onlyUnreservedOrEscaped(query), qPrintable(query));
        imdb::loginAccepted(page);
    }
}

RK_TEST_CLASS(TestImdbFuzz);
#include "tst_imdbfuzz.moc"
