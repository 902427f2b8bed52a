/*
 * Tests title matching for found movies: turning file paths into titles, scoring a file title
 * against a found title, and colouring and sharing results across the rows of a FoundRows batch.
 * The similarity score feeds coloursFor, which gives a row's cell colour and the batch's selection
 * text colour. Marking a row overrides its cell colour, while its similarity colour is kept for
 * later. chooseSlot, assignChosenMovie and shareResults copy a chosen candidate into one row or
 * pass a row's whole result on to other rows, clearing their mark and pending state. The helpers
 * build rows with candidates and compare results field by field.
 */
#include "common/testmain.h"
#include "intake/titlematching.h"
#include "model/stringhelpers.h"
#include "common/treebuilder.h"

#include <QColor>
#include <QTest>

#include <tuple>

namespace {

// A row with a file title and the four found movies "<title> k", chosen slot 0.
int addRow(FoundRows &rows, const QString &fileTitle, const QStringList &slotTitles = {})
{
    // The file item is /m/<title>.avi with size 1.
    const int r = rows.append(fileTitle, QStringLiteral("/m/") + fileTitle + QStringLiteral(".avi (1)"));
    for (int s = 0; s < FoundSlotCount; ++s) {
        FoundCandidate &c = rows.row(r).candidates[size_t(s)];
        // Slots past the given titles get an empty title, and an empty title also leaves info and
        // id empty.
        c.title = slotTitles.value(s);
        c.info = c.title.isEmpty() ? QString() : QStringLiteral("2001 - D%1").arg(s);
        // The id carries the row and slot numbers, so candidates taken over from another row can
        // be told from a row's own.
        c.id = c.title.isEmpty() ? QString() : QStringLiteral("00000%1%2").arg(r).arg(s);
    }
    return r;
}

// What carries a row's found movies: found title, candidates, chosen slot, search rest.
auto results(const FoundRow &row)
{
    // std::tie yields a tuple of references, so == compares these four fields of two rows member
    // by member.
    return std::tie(row.movie, row.candidates, row.chosenSlot, row.rest);
}

// Formats a colour as red,green,blue, to compare with the expected strings.
QString rgb(const QColor &c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

class TestTitleMatching : public QObject
{
    Q_OBJECT
private slots:
    void stripDiacritics_data();
    void stripDiacritics();
    void similarity_data();
    void similarity();
    void colours_data();
    void colours();
    void colouringRows();
    void selectionText_data();
    void selectionText();
    void rowColoursFollowRemovedRows();
    void chooseSlot();
    void assignModes_data();
    void assignModes();
    void sharedResults();
    void titleByFileName_data();
    void titleByFileName();
};

void TestTitleMatching::stripDiacritics_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("Pelíšky") << "Pelíšky" << "Pelisky";
    // Each accented letter of the table maps to its plain letter; ó is among them, which is why it
    // is stripped in the Polish row while Ł, ź, ń, Ż and ć stay.
    QTest::newRow("the whole table") << "ÁáÉéÍíÓóÚúČčĎďĚěŇňÝýŘřŠšŤťŮůŽž"
                                     << "AaEeIiOoUuCcDdEeNnYyRrSsTtUuZz";
    QTest::newRow("Polish letters stay") << "Łódź, Gdańsk, Żółć" << "Łodź, Gdańsk, Żołć";
    // ä, ü and ß are not in the table and pass through.
    QTest::newRow("German letters stay") << "Das Mädchen über Straße" << "Das Mädchen über Straße";
    // The decomposed spelling must give the same plain result as the composed Pelíšky row.
    QTest::newRow("decomposed letters") << QString::fromUtf8("Peli\xcc\x81s\xcc\x8cky") << "Pelisky";
    // Punctuation, digits, underscores and brackets are left as they are.
    QTest::newRow("nothing else changes") << "Alien_(1979).x264-GRP [CZ]" << "Alien_(1979).x264-GRP [CZ]";
}

void TestTitleMatching::stripDiacritics()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(text::stripDiacritics(in), out);
}

void TestTitleMatching::similarity_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("found");
    QTest::addColumn<double>("s");
    // The expected scores equal 1 minus the characters of the longer title left unmatched, divided
    // by that title's length; each character of the shorter title matches at most one character.
    QTest::newRow("equal") << "Alien" << "Alien" << 1.0;
    QTest::newRow("found title empty") << "Alien" << "" << 0.0;
    // Two empty titles count as equal, while a single empty title scores 0.
    QTest::newRow("both empty") << "" << "" << 1.0;
    QTest::newRow("file title empty") << "" << "Alien" << 0.0;
    QTest::newRow("case counts") << "alien" << "Alien" << 0.8;
    // Matrix matches 6 of the 10 characters of The Matrix, leaving 4: 1 - 4/10 = 0.6, whichever
    // argument is longer.
    QTest::newRow("found title longer") << "Matrix" << "The Matrix" << 0.6;
    QTest::newRow("file title longer") << "The Matrix" << "Matrix" << 0.6;
    // aab against ab: a and b match once each, which leaves one a of 3 characters, so the score is
    // 1 - 1/3.
    QTest::newRow("repeated letters consume one each") << "aab" << "ab" << 1.0 - 1.0 / 3.0;
    QTest::newRow("letters of the shorter not in the longer") << "xyz" << "Alien" << 0.0;
    // í and š do not match i and s, so 2 of 7 characters stay unmatched.
    QTest::newRow("diacritics are other letters") << "Pelisky" << "Pelíšky" << 1.0 - 2.0 / 7.0;
    // With equal lengths the file title is taken as the longer; c and d stay unmatched, so 1 - 2/4
    // = 0.5.
    QTest::newRow("same length: the file title is the longer") << "abcd" << "abxy" << 0.5;
}

void TestTitleMatching::similarity()
{
    QFETCH(QString, file);
    QFETCH(QString, found);
    QFETCH(double, s);
    QCOMPARE(TitleMatching::similarity(file, found), s);
}

void TestTitleMatching::colours_data()
{
    QTest::addColumn<double>("s");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    // An exact match gives a fully green cell, and a score of 0 gives a white cell with black
    // text.
    QTest::newRow("exact") << 1.0 << "0,255,0" << "0,128,0";
    QTest::newRow("none") << 0.0 << "255,255,255" << "0,0,0";
    QTest::newRow("half") << 0.5 << "223,255,223" << "0,32,0";
    // At 0.8 the text green is 81, while the cell's red and blue drop by 82, so the two are not
    // taken from one rounded number.
    QTest::newRow("alien/Alien") << 0.8 << "173,255,173" << "0,81,0";
    // s * s * 128 = 4.5 and 0.5: halves go to the even neighbour.
    QTest::newRow("half rounds to even 4") << 0.1875 << "251,255,251" << "0,4,0";
    QTest::newRow("half rounds to even 0") << 0.0625 << "255,255,255" << "0,0,0";
}

void TestTitleMatching::colours()
{
    QFETCH(double, s);
    QFETCH(QString, cell);
    QFETCH(QString, text);
    const TitleMatching::Colours c = TitleMatching::coloursFor(s);
    QCOMPARE(rgb(c.cell), cell);
    QCOMPARE(rgb(c.selectionText), text);
}

void TestTitleMatching::colouringRows()
{
    FoundRows rows;
    // alien against Alien scores 0.8, so the cell gets 173,255,173 and the batch-wide selection
    // text gets 0,81,0.
    const int r = addRow(rows, "alien");
    rows.row(r).movie = "Alien";
    TitleMatching::colourBySimilarity(rows, r);
    QCOMPARE(rgb(rows.row(r).similarityColour), QString("173,255,173"));
    QCOMPARE(rgb(rows.row(r).cellColour), QString("173,255,173"));
    QCOMPARE(rgb(rows.selectionTextColour), QString("0,81,0"));

    // A marked row shows the mark colour; its similarity colour is still kept.
    TitleMatching::setMarked(rows, r, true);
    // The mark colour replaces the cell colour.
    QCOMPARE(rgb(rows.row(r).cellColour), QString("255,127,127"));
    rows.row(r).movie = "alien";
    // On a marked row, colourBySimilarity stores the new exact-match colour without showing it.
    TitleMatching::colourBySimilarity(rows, r);
    QCOMPARE(rgb(rows.row(r).similarityColour), QString("0,255,0"));
    QCOMPARE(rgb(rows.row(r).cellColour), QString("255,127,127"));
    QCOMPARE(rgb(rows.selectionTextColour), QString("0,81,0"));  // untouched while marked
    TitleMatching::setMarked(rows, r, false);
    // Unmarking shows the stored similarity colour again.
    QCOMPARE(rgb(rows.row(r).cellColour), QString("0,255,0"));

    // In series mode rows are not coloured.
    rows.seriesMode = true;
    rows.row(r).movie = "";
    TitleMatching::colourBySimilarity(rows, r);
    // The empty title would score 0, yet the earlier full green stays.
    QCOMPARE(rgb(rows.row(r).similarityColour), QString("0,255,0"));
}

void TestTitleMatching::selectionText_data()
{
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<QString>("foundTitle");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("text");
    QTest::newRow("exact") << "Alien" << "Alien" << false << "0,128,0";
    QTest::newRow("none") << "Alien" << "" << false << "0,0,0";
    QTest::newRow("half, from the red part") << "abcd" << "abxy" << false << "0,32,0";
    // The colour is read from the row's cell red: 255 - 223 = 32 and 255 - 173 = 82, where
    // coloursFor gave 81 for 0.8.
    QTest::newRow("0.8, from the red part") << "alien" << "Alien" << false << "0,82,0";
    // A marked row gives red selection text whatever its score.
    QTest::newRow("marked") << "Alien" << "Alien" << true << "255,0,0";
}

void TestTitleMatching::selectionText()
{
    QFETCH(QString, fileTitle);
    QFETCH(QString, foundTitle);
    QFETCH(bool, marked);
    QFETCH(QString, text);
    FoundRows rows;
    addRow(rows, "other");
    const int r = addRow(rows, fileTitle);
    rows.row(r).movie = foundTitle;
    TitleMatching::colourBySimilarity(rows, r);
    TitleMatching::setMarked(rows, r, marked);
    // A sentinel colour shows that updateSelectionTextColour overwrites the value instead of
    // leaving it.
    rows.selectionTextColour = QColor(1, 2, 3);
    TitleMatching::updateSelectionTextColour(rows, r);
    QCOMPARE(rgb(rows.selectionTextColour), text);
}

void TestTitleMatching::rowColoursFollowRemovedRows()
{
    FoundRows rows;
    const int a = addRow(rows, "Alien");
    const int b = addRow(rows, "Heat");
    rows.row(a).movie = "Alien";
    TitleMatching::colourBySimilarity(rows, a);
    TitleMatching::setMarked(rows, b, true);
    // After Alien's row is removed, Heat is read at row 1 and its colours came with it: the mark
    // colour and a white similarity colour, not Alien's green.
    rows.remove(a);
    QCOMPARE(rows.row(1).fileTitle, QString("Heat"));
    QCOMPARE(rgb(rows.row(1).cellColour), QString("255,127,127"));
    QCOMPARE(rgb(rows.row(1).similarityColour), QString("255,255,255"));
}

void TestTitleMatching::chooseSlot()
{
    FoundRows rows;
    // Slot 3 has an empty title.
    const int r = addRow(rows, "Alien", {"Aliens", "Alien", "Alien 3", ""});
    // Before the batch is searched a choice assigns nothing.
    TitleMatching::chooseSlot(rows, r, 1);
    // Only the slot number is stored.
    QCOMPARE(rows.row(r).chosenSlot, 1);
    QCOMPARE(rows.row(r).movie, QString());
    rows.searched = true;
    TitleMatching::chooseSlot(rows, r, 1);
    // Once searched is set, the slot's title becomes the movie and the row is recoloured: Alien
    // against Alien is exact.
    QCOMPARE(rows.row(r).movie, QString("Alien"));
    QCOMPARE(rgb(rows.row(r).cellColour), QString("0,255,0"));
    QCOMPARE(rgb(rows.selectionTextColour), QString("0,128,0"));
    // Choosing a slot with an empty title clears the movie and gives a white cell.
    TitleMatching::chooseSlot(rows, r, 3);
    QCOMPARE(rows.row(r).movie, QString());
    QCOMPARE(rgb(rows.row(r).cellColour), QString("255,255,255"));
}

void TestTitleMatching::assignModes_data()
{
    using Mode = TitleMatching::AssignMode;
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("currentMarked");
    QTest::addColumn<bool>("othersTakeOver");
    QTest::addColumn<bool>("currentUnmarked");
    // The columns say whether the current row starts marked, whether the marked others take over
    // its result, and whether the current row ends unmarked.
    QTest::newRow("keep mark") << Mode::KeepMark << true << false << false;
    QTest::newRow("unmark") << Mode::Unmark << true << false << true;
    // Only ShareWithMarked with a marked current row copies its result to the other marked rows.
    QTest::newRow("share with marked, current marked") << Mode::ShareWithMarked << true << true << true;
    // ShareWithMarked never leaves the current row marked, and without a mark on it nothing is
    // shared.
    QTest::newRow("share with marked, current not marked") << Mode::ShareWithMarked << false << false << true;
}

void TestTitleMatching::assignModes()
{
    QFETCH(TitleMatching::AssignMode, mode);
    QFETCH(bool, currentMarked);
    QFETCH(bool, othersTakeOver);
    QFETCH(bool, currentUnmarked);
    FoundRows rows;
    rows.searched = true;
    // cd1 and cd2 get marked, cd2 is not pending, and plain stays unmarked and untouched
    // throughout.
    const int cd1 = addRow(rows, "Film CD1", {"Film", "Film 2"});
    const int cd2 = addRow(rows, "Film CD2", {"Other"});
    const int plain = addRow(rows, "Heat", {"Heat"});
    const int cur = addRow(rows, "Film", {"The Film", "Film", "Film 3", "Film 4"});
    rows.row(cur).rest = "<ImdbEntity rest";
    // Slot 1 of cur is Film, which assignChosenMovie copies into the movie.
    rows.row(cur).chosenSlot = 1;
    rows.row(cd2).pending = false;
    TitleMatching::setMarked(rows, cd1, true);
    TitleMatching::setMarked(rows, cd2, true);
    TitleMatching::setMarked(rows, cur, currentMarked);

    TitleMatching::assignChosenMovie(rows, cur, mode);
    QCOMPARE(rows.row(cur).movie, QString("Film"));
    // The current row stays marked only under KeepMark.
    QCOMPARE(rows.row(cur).marked, !currentUnmarked && currentMarked);
    for (int r : {cd1, cd2}) {
        if (othersTakeOver) {
            // The rows that take over receive movie, candidates, slot and rest, but keep their own
            // file item.
            QVERIFY(results(rows.row(r)) == results(rows.row(cur)));
            QVERIFY(rows.row(r).fileItem != rows.row(cur).fileItem);
            QVERIFY(!rows.row(r).marked);
            QVERIFY(!rows.row(r).pending);
            QCOMPARE(rgb(rows.row(r).cellColour), QString("223,255,223"));  // "Film CD1" and "Film": 0.5
        } else {
            QVERIFY(rows.row(r).marked);
            QVERIFY(rows.row(r).movie.isEmpty());
            QCOMPARE(rgb(rows.row(r).cellColour), QString("255,127,127"));
        }
    }
    // cd2 was not waiting; cd1 no longer waits once it took the result over.
    const QList<int> waiting = othersTakeOver ? QList<int>{plain, cur} : QList<int>{cd1, plain, cur};
    // waitingRows lists the rows still pending, in row order.
    QCOMPARE(waitingRows(rows), waiting);
    QCOMPARE(rows.row(plain).movie, QString());
    QVERIFY(!rows.row(plain).marked);
    const bool stillMarked = rows.row(cur).marked;
    // The selection text follows the current row: red while marked, otherwise the exact-match
    // green.
    QCOMPARE(rgb(rows.selectionTextColour), stillMarked ? QString("255,0,0") : QString("0,128,0"));
}

void TestTitleMatching::sharedResults()
{
    FoundRows rows;
    const int a1 = addRow(rows, "Alien", {"Alien", "Aliens"});
    const int a2 = addRow(rows, "Alien");
    const int a3 = addRow(rows, "Alien");
    const int lower = addRow(rows, "alien");
    const int a4 = addRow(rows, "Alien");
    // a1 holds a found result and is no longer pending, and a3 is marked.
    rows.row(a1).movie = "Alien";
    rows.row(a1).rest = "rest";
    rows.row(a1).pending = false;
    TitleMatching::setMarked(rows, a3, true);

    // shareResults passes a1's result to the rows right after it with exactly the same file title
    // and returns the last of them; lower differs in case and ends the run, so a4 is not reached.
    QCOMPARE(TitleMatching::shareResults(rows, a1), a3);
    for (int r : {a2, a3}) {
        QVERIFY(results(rows.row(r)) == results(rows.row(a1)));
        QVERIFY(!rows.row(r).pending);
        // Taking over clears the pending flag and the mark, as a3 shows.
        QVERIFY(!rows.row(r).marked);
        QCOMPARE(rgb(rows.row(r).cellColour), QString("0,255,0"));
    }
    QCOMPARE(waitingRows(rows), (QList<int>{lower, a4}));
    for (int r : {lower, a4}) {
        QVERIFY(rows.row(r).pending);
        QVERIFY(rows.row(r).candidates[0].title.isEmpty());
    }
    QCOMPARE(TitleMatching::shareResults(rows, a4), a4);  // the last row: nothing follows
}

void TestTitleMatching::titleByFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // A plain file gives its name without the extension.
    QTest::newRow("file") << "/m/Movies/Alien (1979).avi" << "Alien (1979)";
    QTest::newRow("file without extension") << "/m/Movies/Alien" << "Alien";
    // For a DVD the title is the folder that holds VIDEO_TS, or that holds VIDEO_TS.IFO directly.
    QTest::newRow("DVD") << "/d/Film/VIDEO_TS/VIDEO_TS.IFO" << "Film";
    QTest::newRow("DVD in its movie folder") << "/d/Film/VIDEO_TS.IFO" << "Film";
    // Those names are matched ignoring case.
    QTest::newRow("DVD with lower-case names") << "/d/Film/video_ts/video_ts.ifo" << "Film";
    // Only the exact name VIDEO_TS.IFO counts as a DVD; MYVIDEO_TS.IFO is treated as an ordinary
    // file.
    QTest::newRow("longer name is a file") << "/d/Film/MYVIDEO_TS.IFO" << "MYVIDEO_TS";
    // A BDMV folder gives the name of its parent.
    QTest::newRow("Blu-ray") << "/e/Film/BDMV" << "Film";
    QTest::newRow("non-ASCII") << "/m/Pelíšky.mkv" << "Pelíšky";
}

void TestTitleMatching::titleByFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TitleMatching::titleByFileName(path), title);
}

RK_TEST_CLASS(TestTitleMatching);
#include "tst_titlematching.moc"
