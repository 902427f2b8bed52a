/*
 * Checks how imdb::parseSearchAnswer classifies a search reply as a result list, a title page, a
 * video game or unknown, and how it fills four candidate slots. It also covers how
 * parseMoreResults and hasMoreResults page through the remaining text, and how
 * retrieval::writeAnswer and showNextResults move candidates into a FoundRows row. Pages come from
 * the sitepages builders searchList and TitlePage. Slots are compared as "title|description|id"
 * strings padded to four, so an empty slot reads "||".
 */
#include "common/testmain.h"
#include "imdb/searchanswer.h"
#include "retrieval/titlesearch.h"
#include "sitepages.h"

#include <QTest>

using imdb::Candidate;
using imdb::SearchAnswer;
using namespace sitepages;

namespace {

// "title|description|id" of each of the four slots.
QStringList slotTexts(const std::array<Candidate, 4> &c)
{
    QStringList out;
    for (const Candidate &s : c)
        out << s.title + u'|' + s.description + u'|' + s.id;
    return out;
}

// Pads the expected list with empty slots so a row need only name the filled ones.
QStringList expectSlots(QStringList filled)
{
    while (filled.size() < 4)
        filled << QStringLiteral("||");
    return filled;
}

// The three fields searchList takes for one entity, id first.
QStringList entity(const QString &id, const QString &title, const QString &description)
{
    return {id, title, description};
}

} // namespace

// Lets the enum be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(SearchAnswer::Kind)

class TestImdbSearch : public QObject
{
    Q_OBJECT
private slots:
    void parseAnswer_data();
    void parseAnswer();
    void nextResults_data();
    void nextResults();
    void answerIntoFoundRow();
    void nextResultsOnFoundRow();
};

void TestImdbSearch::parseAnswer_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<SearchAnswer::Kind>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("more");

    // An entity whose description ends in "video game" is dropped from the first page, and the
    // following entities move up.
    QTest::newRow("five entities, second a video game")
        << searchList({entity("0000001", "One", "2001"),
               entity("0000002", "Two", "2002 video game"), entity("0000003", "Three", "2003"),
               entity("0000004", "Four", "2004"), entity("0000005", "Five", "2005")})
        << SearchAnswer::Kind::List
        << expectSlots(
               {"One|2001|0000001", "Three|2003|0000003", "Four|2004|0000004", "Five|2005|0000005"})
        << false;
    // withDirector gives a description that is shown as "year - director".
    QTest::newRow("year and director")
        << searchList({entity(
               "0111161", "The Shawshank Redemption", withDirector("1994", "Frank Darabont"))})
        << SearchAnswer::Kind::List
        << expectSlots({"The Shawshank Redemption|1994 - Frank Darabont|0111161"}) << false;
    QTest::newRow("unknown year, director alone")
        << searchList({entity("0000001", "A", withDirector("????", "N"))})
        << SearchAnswer::Kind::List << expectSlots({"A|N|0000001"}) << false;
    QTest::newRow("unknown year, nothing else")
        << searchList({entity("0000001", "A", "?")}) << SearchAnswer::Kind::List
        << expectSlots({"A||0000001"}) << false;
    // The first title is shortened to "Star Trek", while the eight-digit row keeps "Spider-Man: No
    // Way Home" whole, so the clean-up is more than a cut at the colon. Entities in the title and
    // director are decoded.
    QTest::newRow("title clean-up then entities")
        << searchList({entity("0079945", "Star Trek: The Motion Picture", "1979"),
               entity(
                   "1650411", "Am&eacute;lie &amp; co", withDirector("2009", "Fran&ccedil;ois"))})
        << SearchAnswer::Kind::List
        << expectSlots(
               {"Star Trek|1979|0079945", QString::fromUtf8("Amélie & co|2009 - François|1650411")})
        << false;
    // Exactly four entities leave no rest; a fifth makes hasMoreResults true.
    QTest::newRow("exactly four: no rest")
        << searchList({entity("0000001", "A", "2001"), entity("0000002", "B", "2002"),
               entity("0000003", "C", "2003"), entity("0000004", "D", "2004")})
        << SearchAnswer::Kind::List
        << expectSlots({"A|2001|0000001", "B|2002|0000002", "C|2003|0000003", "D|2004|0000004"})
        << false;
    QTest::newRow("five: a rest") << searchList({entity("0000001", "A", "2001"),
        entity("0000002", "B", "2002"), entity("0000003", "C", "2003"),
        entity("0000004", "D", "2004"), entity("0000005", "E", "2005")})
                                  << SearchAnswer::Kind::List
                                  << expectSlots({"A|2001|0000001", "B|2002|0000002",
                                         "C|2003|0000003", "D|2004|0000004"})
                                  << true;
    QTest::newRow("no entity") << searchList({}) << SearchAnswer::Kind::List << expectSlots({})
                               << false;
    QTest::newRow("eight-digit id")
        << searchList({entity("10872600", "Spider-Man: No Way Home", "2021")})
        << SearchAnswer::Kind::List << expectSlots({"Spider-Man: No Way Home|2021|10872600"})
        << false;
    // A non-digit id is skipped, and the next entity takes the first slot.
    QTest::newRow("id that is not all digits is not offered")
        << searchList({entity("00/../1", "Bad", "2001"), entity("0000002", "Good", "2002")})
        << SearchAnswer::Kind::List << expectSlots({"Good|2002|0000002"}) << false;
    // An entity whose description is not closed is not offered.
    QTest::newRow("entity cut off before its description ends")
        << QStringLiteral("\n<IMDbResults><ImdbEntity id=\"tt0000001\">A<Description>20")
        << SearchAnswer::Kind::List << expectSlots({}) << false;
    // The builder's lists start with a newline. This page opens with the results tag at position 0
    // and is reported as Unknown.
    QTest::newRow("results tag must follow the first character")
        << QStringLiteral(
               "<IMDbResults><ImdbEntity id=\"tt0000001\">A<Description>2001</Description>")
        << SearchAnswer::Kind::Unknown << expectSlots({}) << false;

    // A title page counts as an exact match: one slot built from its title, year, director and the
    // id on the page.
    TitlePage exact;
    QTest::newRow("exact match: the title page")
        << exact.build() << SearchAnswer::Kind::TitlePage
        << expectSlots({"The Shawshank Redemption|1994 - Frank Darabont|0111161"}) << false;
    TitlePage unknownYear;
    unknownYear.pageTitle = QStringLiteral("Star Trek: The Motion Picture &amp; Co (\?\?\?\?)");
    QTest::newRow("exact match: decoded, not cleaned, unknown year")
        << unknownYear.build() << SearchAnswer::Kind::TitlePage
        << expectSlots({"Star Trek: The Motion Picture & Co|Frank Darabont|0111161"}) << false;
    TitlePage noDirector;
    noDirector.director.clear();
    QTest::newRow("exact match without director")
        << noDirector.build() << SearchAnswer::Kind::TitlePage
        << expectSlots({"The Shawshank Redemption|1994|0111161"}) << false;
    // A video game's title page gives its own kind and no slot.
    TitlePage game;
    game.pageTitle = QStringLiteral("Halo: Combat Evolved (Video Game 2001)");
    QTest::newRow("exact match that is a video game")
        << game.build() << SearchAnswer::Kind::VideoGame << expectSlots({}) << false;
    // A title page whose id is not all digits keeps the kind TitlePage but fills no slot.
    TitlePage badId;
    badId.canonicalId = QStringLiteral("01x1161");
    QTest::newRow("exact match without a usable id")
        << badId.build() << SearchAnswer::Kind::TitlePage << expectSlots({}) << false;
    // A page that is neither a list nor a title page with the site's title ending is Unknown.
    QTest::newRow("neither answer")
        << QStringLiteral("<html><body>Service unavailable</body></html>")
        << SearchAnswer::Kind::Unknown << expectSlots({}) << false;
    QTest::newRow("title without the site's ending")
        << QStringLiteral("<html><head><title>Alien (1979)</title>") << SearchAnswer::Kind::Unknown
        << expectSlots({}) << false;
}

void TestImdbSearch::parseAnswer()
{
    QFETCH(QString, page);
    QFETCH(SearchAnswer::Kind, kind);
    QFETCH(QStringList, expected);
    QFETCH(bool, more);
    const SearchAnswer a = imdb::parseSearchAnswer(page);
    QCOMPARE(a.kind, kind);
    QCOMPARE(slotTexts(a.candidates), expected);
    QCOMPARE(imdb::hasMoreResults(a.rest), more);
    // When there are no more results, the rest must be an empty string rather than leftover text.
    if (!more)
        QCOMPARE(a.rest, QString());
}

void TestImdbSearch::nextResults_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("next");
    QTest::addColumn<bool>("moreAfter");

    // Nine entities, the sixth of them a video game.
    QList<QStringList> nine;
    for (int i = 1; i <= 9; ++i)
        nine << entity(QStringLiteral("000000%1").arg(i), QStringLiteral("Title number %1").arg(i),
            i == 6 ? QStringLiteral("2006 video game") : withDirector("2000", "Somebody"));
    // On the next page the video game is kept, with its description reduced to the year "2006",
    // and the ninth entity remains for a later call.
    QTest::newRow("video games are not skipped, a rest remains")
        << searchList(nine)
        << expectSlots({"Title number 1|2000 - Somebody|0000001",
               "Title number 2|2000 - Somebody|0000002", "Title number 3|2000 - Somebody|0000003",
               "Title number 4|2000 - Somebody|0000004"})
        << expectSlots({"Title number 5|2000 - Somebody|0000005", "Title number 6|2006|0000006",
               "Title number 7|2000 - Somebody|0000007", "Title number 8|2000 - Somebody|0000008"})
        << true;
    // A short fourth entity: its marker-free tail is shorter than the cut, and the fifth entity
    // must still be found.
    QTest::newRow("short fourth entity keeps the fifth")
        << searchList({entity("0000001", "A", "2001"), entity("0000002", "B", "2002"),
               entity("0000003", "C", "2003"), entity("0000004", "D", "2004"),
               entity("0000005", "E", "2005")})
        << expectSlots({"A|2001|0000001", "B|2002|0000002", "C|2003|0000003", "D|2004|0000004"})
        << expectSlots({"E|2005|0000005"}) << false;
}

void TestImdbSearch::nextResults()
{
    QFETCH(QString, page);
    QFETCH(QStringList, first);
    QFETCH(QStringList, next);
    QFETCH(bool, moreAfter);
    const SearchAnswer a = imdb::parseSearchAnswer(page);
    QCOMPARE(slotTexts(a.candidates), first);
    // parseMoreResults takes the rest by reference and shortens it past what it returned, which is
    // why hasMoreResults is checked on the same variable.
    QString rest = a.rest;
    QCOMPARE(slotTexts(imdb::parseMoreResults(rest)), next);
    QCOMPARE(imdb::hasMoreResults(rest), moreAfter);
    if (!moreAfter)
        QCOMPARE(rest, QString());
}

void TestImdbSearch::answerIntoFoundRow()
{
    // The appended row is addressed as row 1 here. Its slots are preset to "old" and slot 2 is
    // chosen, so overwriting is visible.
    FoundRows rows;
    rows.append(QStringLiteral("Alien"), QStringLiteral("/m/Alien.avi (10)"));
    rows.row(1).chosenSlot = 2;
    for (int s = 0; s < FoundSlotCount; ++s)
        rows.row(1).candidates[size_t(s)].title = QStringLiteral("old");

    // writeAnswer rewrites every slot: slot 0 gets the title, the description as info, and the id,
    // and the other slots are emptied.
    retrieval::writeAnswer(rows, 1,
        imdb::parseSearchAnswer(
            searchList({entity("0078748", "Alien", withDirector("1979", "Ridley Scott"))})));
    QCOMPARE(rows.row(1).candidates[0].title, QStringLiteral("Alien"));
    QCOMPARE(rows.row(1).candidates[0].info, QStringLiteral("1979 - Ridley Scott"));
    QCOMPARE(rows.row(1).candidates[0].id, QStringLiteral("0078748"));
    for (int s = 1; s < FoundSlotCount; ++s)
        QCOMPARE(rows.row(1).candidates[size_t(s)].title, QString());
    QCOMPARE(rows.row(1).chosenSlot, 2);  // the search leaves the choice
    QCOMPARE(rows.row(1).rest, QString());
}

void TestImdbSearch::nextResultsOnFoundRow()
{
    // Six entities: writeAnswer shows four, and two stay in rest.
    QList<QStringList> six;
    for (int i = 1; i <= 6; ++i)
        six << entity(QStringLiteral("000000%1").arg(i), QStringLiteral("Movie %1").arg(i),
            withDirector("1990", "Director Name"));
    FoundRows rows;
    rows.append(QStringLiteral("Movie"), QString());
    retrieval::writeAnswer(rows, 1, imdb::parseSearchAnswer(searchList(six)));
    rows.row(1).chosenSlot = 3;
    QVERIFY(!rows.row(1).rest.isEmpty());

    // This call moves entities 5 and 6 into slots 0 and 1, empties the other slots and the rest,
    // resets the chosen slot from 3 to 0, and returns false.
    QVERIFY(!retrieval::showNextResults(rows, 1));
    QCOMPARE(rows.row(1).candidates[0].title, QStringLiteral("Movie 5"));
    QCOMPARE(rows.row(1).candidates[1].id, QStringLiteral("0000006"));
    QCOMPARE(rows.row(1).candidates[2].title, QString());
    QCOMPARE(rows.row(1).candidates[3].id, QString());
    QCOMPARE(rows.row(1).chosenSlot, 0);
    QCOMPARE(rows.row(1).rest, QString());

    // Nothing left: the slots empty out.
    QVERIFY(!retrieval::showNextResults(rows, 1));
    QCOMPARE(rows.row(1).candidates[0].title, QString());
}

RK_TEST_CLASS(TestImdbSearch);
#include "tst_imdbsearch.moc"
