/*
 * Tests the Sorting helpers: the key used to compare titles, the row order for each kind of column
 * in both directions and in several locales, reordering a MovieTable by that order, tables with no
 * movies or one, and the sort state across header clicks. sortedOrder returns 1-based table rows.
 * cellsInOrder turns these back into a column's texts, and reorderMovies applies them to the
 * table.
 */
#include "browse/sorting.h"
#include "common/testmain.h"
#include "model/movietable.h"

#include <QTest>

namespace {

// Pinned to US English, so results do not depend on the machine's locale.
const QLocale English(QLocale::English, QLocale::UnitedStates);

// A list whose column col holds the given texts, one movie each; the title says which.
MovieTable columnTable(int col, const QStringList &cells)
{
    // Rows get IMDb ids "100", "101", … in input order, and titles "M0", "M1", … unless the column
    // under test is the title itself.
    MovieTable t;
    for (int i = 0; i < cells.size(); ++i) {
        const int r = t.appendMovie();
        t.setCell(ColImdbId, r, QString::number(100 + i));
        if (col != ColTitle)
            t.setCell(ColTitle, r, QStringLiteral("M%1").arg(i));
        t.setCell(col, r, cells.at(i));
    }
    return t;
}

QStringList cellsInOrder(const MovieTable &t, int col, const std::vector<int> &order)
{
    QStringList cells;
    for (int r : order)
        cells << t.cell(col, r);
    return cells;
}

} // namespace

class TestSorting : public QObject
{
    Q_OBJECT
private slots:
    void titleKey_data();
    void titleKey();
    void columnOrder_data();
    void columnOrder();
    void followsTheLocale();
    void reorderMovesWholeRows();
    void smallLists();
    void headerClicks();
};

void TestSorting::titleKey_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("key");
    QTest::newRow("leading dots") << "...And Justice for All" << "And Justice for All";
    QTest::newRow("typographic quotes") << QString::fromUtf8("„Pelíšky“") << QString::fromUtf8("Pelíšky");
    QTest::newRow("quotes inside") << QString::fromUtf8("Film „X“ 2") << "Film X 2";
    QTest::newRow("dots only at the start") << "M.A.S.H." << "M.A.S.H.";
    // Dots count as leading only at the very start of the title, so dots behind a quote survive
    // once the quotes are removed.
    QTest::newRow("dots behind a quote stay") << QString::fromUtf8("„...x“") << "...x";
    QTest::newRow("plain quotes stay") << "\"Heat\"" << "\"Heat\"";
}

void TestSorting::titleKey()
{
    QFETCH(QString, title);
    QFETCH(QString, key);
    QCOMPARE(Sorting::titleKey(title), key);
}

void TestSorting::columnOrder_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");

    const QString justice = "...And Justice for All";
    const QString pelisky = QString::fromUtf8("„Pelíšky“");
    const QString amelie = QString::fromUtf8("Amélie");
    // Ascending compares keys without case, so "...And Justice for All" sorts as "And Justice for
    // All", after "Amélie" and before "batman". Descending is the exact reverse.
    QTest::newRow("titles by their keys, ignoring case")
        << int(ColTitle) << QStringList{"Zorro", pelisky, "batman", justice, amelie, "alien"}
        << QStringList{"alien", amelie, justice, "batman", pelisky, "Zorro"}
        << QStringList{"Zorro", pelisky, "batman", justice, amelie, "alien"};
    // The empty original title goes last in both directions, while the other values reverse.
    QTest::newRow("original titles like titles")
        << int(ColOriginalTitle) << QStringList{"", "..Zulu", "Alpha"}
        << QStringList{"Alpha", "..Zulu", ""} << QStringList{"..Zulu", "Alpha", ""};
    QTest::newRow("genres ignoring case")
        << int(ColGenre) << QStringList{"drama", "", "Action", "comedy"}
        << QStringList{"Action", "comedy", "drama", ""} << QStringList{"drama", "comedy", "Action", ""};
    // Ratings compare by value, so "2" comes before "10"; empty cells stay last both ways.
    QTest::newRow("my rating: 2 before 10, empty last both ways")
        << int(ColMyRating) << QStringList{"10", "", "2", "7", ""}
        << QStringList{"2", "7", "10", "", ""} << QStringList{"10", "7", "2", "", ""};
    QTest::newRow("rating as numbers")
        << int(ColRating) << QStringList{"75", "100", "8", ""}
        << QStringList{"8", "75", "100", ""} << QStringList{"100", "75", "8", ""};
    // Seen texts compare by character, so "0" and "1" come before the six-digit dates; the empty
    // cell stays last.
    QTest::newRow("seen by character codes")
        << int(ColSeen) << QStringList{"201300", "0", "", "201207", "1"}
        << QStringList{"0", "1", "201207", "201300", ""} << QStringList{"201300", "201207", "1", "0", ""};
    // The non-numeric "n/a" follows every number ascending and leads descending; only the empty
    // cell stays last.
    QTest::newRow("year: numbers by value, texts after them")
        << int(ColYear) << QStringList{"2001", "n/a", "", "999", "1995"}
        << QStringList{"999", "1995", "2001", "n/a", ""} << QStringList{"n/a", "2001", "1995", "999", ""};
    QTest::newRow("added dates")
        << int(ColAdded) << QStringList{"20130115", "", "20121231", "20130102"}
        << QStringList{"20121231", "20130102", "20130115", ""}
        << QStringList{"20130115", "20130102", "20121231", ""};
    // The digits before the first non-digit decide: "3x45" counts as 3 and "12x45" as 12. "95" and
    // "95 (102)" tie on 95 but still come out in one set order, reversed when descending.
    QTest::newRow("length texts by their leading minutes")
        << int(ColLength) << QStringList{"117", "95 (102)", "3x45", "95", "12x45"}
        << QStringList{"3x45", "12x45", "95", "95 (102)", "117"}
        << QStringList{"117", "95 (102)", "95", "12x45", "3x45"};
    // "9" and "10" come first, by value. The rest compare by character codes, where uppercase
    // precedes lowercase and '1' precedes '9', giving "Box 10" < "Box 9" < "box 1".
    QTest::newRow("custom: numbers first, other texts by character codes")
        << int(ColCustom1) << QStringList{"Box 9", "10", "box 1", "Box 10", "9"}
        << QStringList{"9", "10", "Box 10", "Box 9", "box 1"}
        << QStringList{"box 1", "Box 9", "Box 10", "10", "9"};
}

void TestSorting::columnOrder()
{
    QFETCH(int, col);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    const MovieTable t = columnTable(col, cells);
    QCOMPARE(cellsInOrder(t, col, Sorting::sortedOrder(t, col, false, English)), ascending);
    QCOMPARE(cellsInOrder(t, col, Sorting::sortedOrder(t, col, true, English)), descending);

    // The pairwise comparison agrees with the order.
    const QCollator collator = Sorting::textCollator(English);
    // The check stops short of empty cells, which the order puts last in both directions.
    for (int i = 1; i < ascending.size(); ++i)
        if (!ascending.at(i).isEmpty())
            QVERIFY2(Sorting::compareCells(col, ascending.at(i - 1), ascending.at(i), collator) <= 0,
                     qPrintable(ascending.at(i - 1) + " / " + ascending.at(i)));
}

void TestSorting::followsTheLocale()
{
    // Czech sorts "ch" after "h", English does not.
    const MovieTable t = columnTable(ColTitle, {"Hrad", "Chata", "Dům"});
    QCOMPARE(cellsInOrder(t, ColTitle, Sorting::sortedOrder(t, ColTitle, false, English)),
             QStringList({"Chata", QString::fromUtf8("Dům"), "Hrad"}));
    QCOMPARE(cellsInOrder(t, ColTitle,
                          Sorting::sortedOrder(t, ColTitle, false, QLocale(QLocale::Czech, QLocale::Czechia))),
             QStringList({QString::fromUtf8("Dům"), "Hrad", "Chata"}));
    // The C locale has no collation; accented letters still sort beside their base letters.
    const MovieTable accents = columnTable(ColTitle, {"Zorro", QString::fromUtf8("Émile"), "Eden"});
    QCOMPARE(cellsInOrder(accents, ColTitle, Sorting::sortedOrder(accents, ColTitle, false, QLocale::c())),
             QStringList({"Eden", QString::fromUtf8("Émile"), "Zorro"}));
}

void TestSorting::reorderMovesWholeRows()
{
    MovieTable t = columnTable(ColYear, {"2001", "", "1995"});
    t.setMarked(1, true);
    // Ascending years give rows 3, 1, 2 (1995, 2001, empty). So old row 3 with id "102" becomes
    // row 1, and the marked old row 1 becomes row 2, keeping its mark.
    t.reorderMovies(Sorting::sortedOrder(t, ColYear, false, English));
    QCOMPARE(t.cell(ColYear, 1), QString("1995"));
    QCOMPARE(t.cell(ColImdbId, 1), QString("102"));
    QCOMPARE(t.cell(ColYear, 2), QString("2001"));
    QVERIFY(t.isMarked(2));
    QCOMPARE(t.markedCount(), 1);
    QCOMPARE(t.cell(ColImdbId, 3), QString("101"));
    QCOMPARE(t.movieCount(), 3);
}

void TestSorting::smallLists()
{
    MovieTable one = columnTable(ColTitle, {"Alien"});
    // With one movie a header click does not sort, though sortedOrder still returns that single
    // row.
    QVERIFY(!Sorting::headerClickSorts(one));
    QCOMPARE(Sorting::sortedOrder(one, ColTitle, true, English), std::vector<int>({1}));

    MovieTable none;
    QVERIFY(!Sorting::headerClickSorts(none));
    QVERIFY(Sorting::sortedOrder(none, ColTitle, false, English).empty());
    none.reorderMovies({});
    QCOMPARE(none.movieCount(), 0);
    // An empty table reports rowCount 2 while movieCount is 0, and an empty reorder leaves it that
    // way.
    QCOMPARE(none.rowCount(), 2);

    QVERIFY(Sorting::headerClickSorts(columnTable(ColTitle, {"A", "B"})));
}

void TestSorting::headerClicks()
{
    Sorting::SortState s;
    QCOMPARE(s, (Sorting::SortState{ColTitle, false}));
    // Clicking the column already sorted flips its direction; clicking another column sorts that
    // one ascending.
    s = s.afterHeaderClick(ColTitle);
    QCOMPARE(s, (Sorting::SortState{ColTitle, true}));
    s = s.afterHeaderClick(ColYear);
    QCOMPARE(s, (Sorting::SortState{ColYear, false}));
    // Two more clicks on the same column flip it twice, back to ascending.
    s = s.afterHeaderClick(ColYear).afterHeaderClick(ColYear);
    QCOMPARE(s, (Sorting::SortState{ColYear, false}));
}

RK_TEST_CLASS(TestSorting);
#include "tst_sorting.moc"
