/*
 * Checks the two IMDb page readers, imdb::readTitlePage and imdb::readCreditsPage, against pages
 * generated by the sitepages builders TitlePage and CreditsPage. Each data row builds a page,
 * usually by changing one field of a default builder, and presets some cells of a MovieRow. It
 * then runs the reader and compares the listed cells and the returned poster URL or actor photo
 * list. Cells are written as "column=text" strings: presetCells turns them into row writes and
 * check turns them into comparisons. A cell left out of a row's expected list is not checked at
 * all.
 */
#include "common/testmain.h"
#include "imdb/titlepages.h"
#include "sitepages.h"

#include <QTest>

using namespace sitepages;

namespace {

// "column=text" entries.
void presetCells(MovieRow &row, const QStringList &cells)
{
    // Splits each entry at its first '='. The left part is read as the column number and the rest
    // becomes the cell text, which may be empty, as in "8=". A text may itself contain '=', since
    // only the first one divides.
    for (const QString &c : cells) {
        const qsizetype eq = c.indexOf(u'=');
        row[size_t(c.left(eq).toInt())] = c.mid(eq + 1);
    }
}

// Compares only the named columns and reports the first mismatch with the column number, the
// actual text and the expected text. QFAIL returns from this helper, so entries after a mismatch
// are not compared.
void check(const MovieRow &row, const QStringList &cells)
{
    for (const QString &c : cells) {
        const qsizetype eq = c.indexOf(u'=');
        const int col = c.left(eq).toInt();
        if (row[size_t(col)] != c.mid(eq + 1))
            QFAIL(qPrintable(QStringLiteral("column %1: \"%2\", expected \"%3\"")
                                 .arg(col)
                                 .arg(row[size_t(col)], c.mid(eq + 1))));
    }
}

// The URL readTitlePage is expected to return for a page with the default poster. Rows whose page
// has no usable poster expect an empty QString instead.
const QString Poster =
    QStringLiteral("http://img.test/images/M/MV5BPoster@@._V1._SX128_SY180_.jpg");

// Photo URL in the size form that is placed into the cast table of a built credits page.
QString photo(const QString &name)
{
    return QStringLiteral("http://img.test/images/M/MV5B") + name
        + QStringLiteral("@@._V1._SY32_SX23_.jpg");
}

// The same photo with the _SX90_SY132_ size part, which is what readCreditsPage is expected to
// report. For example, photo("Tim") in the table is expected back as photoVariant("Tim").
QString photoVariant(const QString &name)
{
    return QStringLiteral("http://img.test/images/M/MV5B") + name
        + QStringLiteral("@@._V1._SX90_SY132_.jpg");
}

} // namespace

class TestImdbPages : public QObject
{
    Q_OBJECT
private slots:
    void titlePage_data();
    void titlePage();
    void creditsPage_data();
    void creditsPage();
};

// Columns: the page text, whether the movie is being added, whether the own rating is read, the
// cells preset before reading, the cells expected afterwards, and the expected poster return
// value.
void TestImdbPages::titlePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("readMyRating");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("poster");

    // When adding a page with no original title, the candidate title goes into both columns 0 and
    // 1. Column 3 keeps its preset text because the title page does not write it; the credits rows
    // below expect the director there.
    const TitlePage base;
    QTest::newRow("adding: every column")
        << base.build() << true << false << QStringList{"8=", "3=kept for the credits"}
        << QStringList{"0=Candidate", "1=Candidate", "2=Crime, Drama", "3=kept for the credits",
               "4=USA", "5=1994", "6=142", "7=93", "8=", "15=142", "16=142",
               "17=A banker in prison.", "22=0"}
        << Poster;

    // With an original title on the page, column 1 gets it with its entities decoded, while column
    // 0 still takes the candidate title.
    TitlePage original;
    original.originalTitle = QStringLiteral("Le fabuleux destin d&#x27;Am&eacute;lie Poulain");
    QTest::newRow("adding: original title")
        << original.build() << true << false << QStringList()
        << QStringList{"0=Candidate", QString::fromUtf8("1=Le fabuleux destin d'Amélie Poulain"),
               "6=142", "7=93", "17=A banker in prison.", "2=Crime, Drama"}
        << Poster;

    // The series, episode and mini-series rows preset column 22 to 0 and expect 1, and the TV
    // movie row does the reverse. Each row therefore shows that the reader wrote the cell, rather
    // than leaving a preset that happened to match.
    TitlePage series;
    series.pageTitle = QStringLiteral("Lost (TV Series 2004&ndash;2010)");
    QTest::newRow("series") << series.build() << false << false << QStringList{"22=0"}
                            << QStringList{"22=1"} << Poster;
    TitlePage episode = series;
    episode.pageTitle = QStringLiteral("Pilot (TV Episode 2004)");
    QTest::newRow("episode") << episode.build() << false << false << QStringList{"22=0"}
                             << QStringList{"22=1"} << Poster;
    TitlePage mini = series;
    mini.pageTitle = QStringLiteral("Band of Brothers (Mini-Series 2001)");
    QTest::newRow("mini-series") << mini.build() << false << false << QStringList{"22=0"}
                                 << QStringList{"22=1"} << Poster;
    TitlePage tvMovie = series;
    tvMovie.pageTitle = QStringLiteral("Duel (TV Movie 1971)");
    QTest::newRow("tv movie is a movie") << tvMovie.build() << false << false << QStringList{"22=1"}
                                         << QStringList{"22=0"} << Poster;

    // Header time 136 with running times 136 and 142 gives column 6 as "136 (142)", while columns
    // 15 and 16 get the two numbers on their own.
    TitlePage twoTimes;
    twoTimes.headerMinutes = QStringLiteral("136");
    twoTimes.runtimes = QStringList{"136", "142"};
    QTest::newRow("two running times") << twoTimes.build() << false << false << QStringList()
                                       << QStringList{"6=136 (142)", "15=136", "16=142"} << Poster;
    TitlePage shortTime;
    shortTime.headerMinutes = QStringLiteral("5");
    shortTime.runtimes = QStringList{"5"};
    // A single one-digit time overwrites the preset 99 in column 16, so the alternative length is
    // replaced even when the page lists only one time.
    QTest::newRow("one running time of one digit")
        << shortTime.build() << false << false << QStringList{"16=99"}
        << QStringList{"6=5", "15=5", "16=5"} << Poster;
    // Without the header time, the reader leaves all three length cells as they were, even though
    // the page still lists both running times.
    TitlePage noHeaderTime = twoTimes;
    noHeaderTime.headerMinutes.clear();
    QTest::newRow("no header time: the old length does not grow")
        << noHeaderTime.build() << false << false << QStringList{"6=136 (142)", "15=136", "16=142"}
        << QStringList{"6=136 (142)", "15=136", "16=142"} << Poster;
    TitlePage noTimes;
    noTimes.headerMinutes.clear();
    noTimes.runtimes.clear();
    // With no time at all, columns 6 and 15 keep 90, while column 16 is overwritten with the main
    // length 90 instead of keeping its own 95.
    QTest::newRow("no running time at all: alternative copies the main")
        << noTimes.build() << false << false << QStringList{"6=90", "15=90", "16=95"}
        << QStringList{"6=90", "15=90", "16=90"} << Poster;

    // Ratings are stored times ten without a decimal point: "7.5" becomes 75 and "10.0" becomes
    // 100.
    TitlePage rating = base;
    rating.rating = QStringLiteral("7.5");
    QTest::newRow("rating 7.5") << rating.build() << false << false << QStringList()
                                << QStringList{"7=75"} << Poster;
    rating.rating = QStringLiteral("10.0");
    QTest::newRow("rating 10") << rating.build() << false << false << QStringList()
                               << QStringList{"7=100"} << Poster;
    // A rating that is not a number, or no rating at all, leaves the preset 80 untouched.
    rating.rating = QStringLiteral("-");
    QTest::newRow("rating without a number")
        << rating.build() << false << false << QStringList{"7=80"} << QStringList{"7=80"} << Poster;
    rating.rating.clear();
    QTest::newRow("no rating") << rating.build() << false << false << QStringList{"7=80"}
                               << QStringList{"7=80"} << Poster;

    // The own stars are read only when readMyRating is true. With the flag, 7 replaces the preset
    // 2, 0 stars empties the cell and 10 fills an empty cell. Without the flag, the preset 2
    // stays.
    TitlePage stars = base;
    stars.ownStars = 7;
    QTest::newRow("own rating") << stars.build() << false << true << QStringList{"8=2"}
                                << QStringList{"8=7"} << Poster;
    QTest::newRow("own rating not downloaded")
        << stars.build() << false << false << QStringList{"8=2"} << QStringList{"8=2"} << Poster;
    stars.ownStars = 0;
    QTest::newRow("own rating none")
        << stars.build() << false << true << QStringList{"8=2"} << QStringList{"8="} << Poster;
    stars.ownStars = 10;
    QTest::newRow("own rating ten")
        << stars.build() << false << true << QStringList{"8="} << QStringList{"8=10"} << Poster;

    // On update, columns 0, 1 and 5 keep the row's own values, while genres and countries are
    // replaced by the page's lists joined with ", ".
    TitlePage lists;
    lists.genres = QStringList{"Comedy", "Romance", "Sci-Fi"};
    lists.countries = QStringList{"France", "Germany"};
    QTest::newRow("updating replaces genres and countries, keeps titles and year")
        << lists.build() << false << false
        << QStringList{"0=Mine", "1=Original", "2=Old", "4=Old", "5=1990"}
        << QStringList{"0=Mine", "1=Original", "2=Comedy, Romance, Sci-Fi", "4=France, Germany",
               "5=1990"}
        << Poster;
    TitlePage noLists;
    noLists.genres.clear();
    noLists.countries.clear();
    noLists.storyline.clear();
    // Lists and a storyline that the page lacks are written as empty cells, not left at their old
    // values.
    QTest::newRow("updating empties genres, countries and storyline the page lacks")
        << noLists.build() << false << false << QStringList{"2=Old", "4=Old", "17=Old"}
        << QStringList{"2=", "4=", "17="} << Poster;

    TitlePage story;
    // Named and numeric entities (&eacute;, &amp;, &#8212;) are all decoded in the storyline.
    story.storyline = QStringLiteral("Am&eacute;lie &amp; Nino &#8212; love.");
    QTest::newRow("storyline decoded")
        << story.build() << false << false << QStringList()
        << QStringList{QString::fromUtf8("17=Amélie & Nino — love.")} << Poster;

    // An empty poster source and a poster address without the size part both make the reader
    // return an empty string. Neither row checks any cell.
    TitlePage noPoster;
    noPoster.posterSrc.clear();
    QTest::newRow("empty poster cell")
        << noPoster.build() << false << false << QStringList() << QStringList() << QString();
    TitlePage oddPoster;
    oddPoster.posterSrc = QStringLiteral("http://img.test/images/nophoto.jpg");
    QTest::newRow("poster address without a size part")
        << oddPoster.build() << false << false << QStringList() << QStringList() << QString();

    // The header block moves into the first 19,999 characters, which are never searched.
    QString early = base.build();
    // Removing 1000 characters from index 500 pulls the header block forward. The length and
    // rating cells keep their preset 1, column 16 copies column 15, the storyline is still read,
    // and no poster is returned.
    early.remove(500, 1000);
    QTest::newRow("markers in the first dropped part")
        << early << false << false << QStringList{"6=1", "7=1", "15=1"}
        << QStringList{"6=1", "7=1", "15=1", "16=1", "17=A banker in prison."} << QString();
    // ... and the storyline into the second.
    QString earlier = base.build();
    // Removing 2500 characters also moves the storyline out of the searched part, so column 17 is
    // emptied, just as when the page has no storyline.
    earlier.remove(500, 2500);
    QTest::newRow("markers in the second dropped part")
        << earlier << false << false << QStringList{"17=Old"} << QStringList{"17="} << QString();
}

void TestImdbPages::titlePage()
{
    QFETCH(QString, page);
    QFETCH(bool, adding);
    QFETCH(bool, readMyRating);
    QFETCH(QStringList, before);
    QFETCH(QStringList, expected);
    QFETCH(QString, poster);

    // Every row uses the same candidate title and description; only the adding rows show them in
    // the cells.
    MovieRow row;
    presetCells(row, before);
    imdb::TitlePageInput in;
    in.adding = adding;
    in.candidateTitle = QStringLiteral("Candidate");
    in.candidateDescription = QStringLiteral("1994 - Frank Darabont");
    in.readMyRating = readMyRating;
    // The return value is the poster URL and is compared before the cells.
    QCOMPARE(imdb::readTitlePage(page, row, in), poster);
    check(row, expected);
}

// Columns: the page, the updating flag, the preset cells, the expected cells, and the expected
// photos as "id url" strings in cast order.
void TestImdbPages::creditsPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("updating");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("photos");  // "id url"

    CreditsPage full;
    // Each cast entry holds an id, the name as written on the page, the character cell's HTML and
    // an optional photo URL. Together they cover a character link, an entity-encoded name,
    // "(voice)" and "(uncredited)" notes, an empty character, a "&#160;(as ...)" note and a
    // double-encoded "&amp;lt;".
    full.cast = {
        {"0000209", "Tim Robbins", "<a href=\"/character/ch0000978/\">Andy Dufresne</a>",
            photo("Tim")},
        {"0000151", "Morgan Freeman",
            "<a href=\"/character/ch0000979/\">Ellis Boyd &#39;Red&#39; Redding</a>", {}},
        {"0245237", "Andr&eacute; Dussollier", "<a href=\"/character/ch1/\">Narrator</a> (voice)",
            photo("Andre")},
        {"0574534", "Frank Medrano", "Fat Ass (uncredited)", {}},
        {"0006669", "William Sadler", "", photo("William")},
        {"0000317", "Gil Bellows",
            "<a href=\"/character/ch0001194/\">Tommy</a>&#160;(as Tommy Williams)", {}},
        {"0000001", "Somebody", "Heart &amp;lt;3", {}},
    };
    // The expected cast cell joins entries with '|' as "Name (id~character)", with notes dropped
    // and entities decoded. An empty character gives "Name (id)", and "Heart &amp;lt;3" ends as
    // "Heart <3". Only the three actors with a photo appear in the photo list.
    QTest::newRow("cast and director")
        << full.build() << false << QStringList()
        << QStringList{"3=Frank Darabont",
               QString::fromUtf8("14=Tim Robbins (0000209~Andy Dufresne)|Morgan Freeman "
                                 "(0000151~Ellis Boyd 'Red' Redding)|André Dussollier "
                                 "(0245237~Narrator)|Frank Medrano (0574534~Fat Ass)|"
                                 "William Sadler (0006669)|Gil Bellows (0000317~Tommy)|"
                                 "Somebody (0000001~Heart <3)")}
        << QStringList{"0000209 " + photoVariant("Tim"), "0245237 " + photoVariant("Andre"),
               "0006669 " + photoVariant("William")};

    CreditsPage two;
    two.directors = {{"0905152", "Lana Wachowski"}, {"0905154", "Lilly Wachowski"}};
    two.cast = {{"0000206", "Keanu Reeves", "<a href=\"/character/ch1/\">Neo</a>", {}}};
    // Two directors replace the old cell, joined with ", ", and the single cast entry replaces the
    // old cast.
    QTest::newRow("updating: two directors replace the old")
        << two.build() << true << QStringList{"3=Old", "14=Old (1)"}
        << QStringList{"3=Lana Wachowski, Lilly Wachowski", "14=Keanu Reeves (0000206~Neo)"}
        << QStringList();

    // With neither a cast table nor directors, updating leaves both preset cells as they were.
    CreditsPage noTable = two;
    noTable.castTable = false;
    noTable.directors.clear();
    QTest::newRow("updating: no cast table, no directors")
        << noTable.build() << true << QStringList{"3=Old", "14=Old (1)"}
        << QStringList{"3=Old", "14=Old (1)"} << QStringList();

    // Truncating just before the closing table tag keeps the directors readable. The unclosed cast
    // table is ignored, so column 14 keeps its old value.
    QString cutOff = two.build();
    cutOff.truncate(cutOff.indexOf(QLatin1String("</table>\n</body>")));
    QTest::newRow("cast table cut off")
        << cutOff << true << QStringList{"14=Old (1)"}
        << QStringList{"3=Lana Wachowski, Lilly Wachowski", "14=Old (1)"} << QStringList();

    // An id containing letters drops the whole entry, photo included, and the next actor still
    // fills the cell.
    CreditsPage badIds;
    badIds.cast = {{"12ab", "Wrong One", "X", photo("Wrong")},
        {"0000206", "Keanu Reeves", "<a href=\"/character/ch1/\">Neo</a>", photo("Keanu")}};
    QTest::newRow("actor id that is not all digits")
        << badIds.build() << false << QStringList() << QStringList{"14=Keanu Reeves (0000206~Neo)"}
        << QStringList{"0000206 " + photoVariant("Keanu")};

    // A photo URL without the size part is not reported, though the actor still enters the cast.
    CreditsPage oddPhoto;
    oddPhoto.cast = {
        {"0000206", "Keanu Reeves", "Neo", QStringLiteral("http://img.test/nophoto.jpg")}};
    QTest::newRow("photo address without a size part")
        << oddPhoto.build() << false << QStringList()
        << QStringList{"14=Keanu Reeves (0000206~Neo)"} << QStringList();

    QString early = two.build();
    // Removing 1000 characters from index 200 moves both tables into the part that is not
    // searched, so neither cell changes.
    early.remove(200, 1000);
    QTest::newRow("tables in the dropped part")
        << early << true << QStringList{"3=Old", "14=Old (1)"} << QStringList{"3=Old", "14=Old (1)"}
        << QStringList();
}

void TestImdbPages::creditsPage()
{
    QFETCH(QString, page);
    QFETCH(bool, updating);
    QFETCH(QStringList, before);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, photos);

    MovieRow row;
    presetCells(row, before);
    // readCreditsPage fills the row and returns the photos to fetch. Each photo is flattened to
    // "id url" so the whole list can be compared in order.
    const QVector<imdb::ActorPhoto> found = imdb::readCreditsPage(page, row, updating);
    check(row, expected);
    QStringList got;
    for (const imdb::ActorPhoto &p : found)
        got << p.actorId + u' ' + p.url;
    QCOMPARE(got, photos);
}

RK_TEST_CLASS(TestImdbPages);
#include "tst_imdbpages.moc"
