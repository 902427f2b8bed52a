/*
 * Checks MovieTableModel, the item model a view shows over a MovieList: it follows the list's cell
 * edits and resets, can show a chosen subset of table rows, and turns stored cell texts into
 * display, raw, tooltip, check-state and background roles. Every test fills the list through
 * MovieList::reset, so table rows count from 1 while view rows count from 0.
 */
#include "browse/movietablemodel.h"
#include "common/testmain.h"

#include <QSignalSpy>
#include <QTest>

class TestMovieTableModel : public QObject
{
    Q_OBJECT
private slots:
    void filterMapsViewRowsToTableRows();
    void editsReachTheShownRowOnly();
    void displayRolesFromStoredTexts();
    void resetDropsTheFilter();
};

// Movie i gets the title "Mi" and the IMDb id "i", so a title read back tells which table row a
// view row shows.
static void fill(MovieList &m, int n)
{
    m.reset([n](MovieTable &t) {
        for (int i = 1; i <= n; ++i) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, QString("M%1").arg(i));
            t.setCell(ColImdbId, r, QString::number(i));
        }
    });
}

void TestMovieTableModel::filterMapsViewRowsToTableRows()
{
    MovieList list;
    MovieTableModel m(list);
    fill(list, 6);
    QCOMPARE(m.rowCount(), 6);
    // View rows follow the given order: view row 1 is table row 5, table row 6 is view row 2, and
    // hidden row 3 maps to -1.
    m.setShownRows({2, 5, 6});
    QVERIFY(m.isFiltered());
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.shownCount(), 3);
    QCOMPARE(m.tableRow(1), 5);
    QCOMPARE(m.viewRow(6), 2);
    QCOMPARE(m.viewRow(3), -1);
    QCOMPARE(m.data(m.index(0, ColTitle)).toString(), QString("M2"));
    // An empty set keeps the filter on and shows nothing; only clearFilter brings every row back.
    m.setShownRows({});
    QCOMPARE(m.rowCount(), 0);
    m.clearFilter();
    QCOMPARE(m.rowCount(), 6);
    // Unfiltered, view row 3 is table row 4; table rows 0 and 7 lie outside the six movies, so
    // both give -1.
    QCOMPARE(m.tableRow(3), 4);
    QCOMPARE(m.viewRow(0), -1);
    QCOMPARE(m.viewRow(7), -1);
}

void TestMovieTableModel::editsReachTheShownRowOnly()
{
    MovieList list;
    MovieTableModel m(list);
    fill(list, 4);
    m.setShownRows({1, 3});
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // Under the filter {1, 3}, table row 3 is view row 1, so exactly one dataChanged arrives, for
    // that row.
    list.setCell(ColNote, 3, "x");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 1);
    // Row 2 is hidden: the edit is stored, but the model emits nothing.
    list.setCell(ColNote, 2, "hidden row");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m.table().cell(ColNote, 2), QString("hidden row"));
}

void TestMovieTableModel::displayRolesFromStoredTexts()
{
    MovieList list;
    MovieTableModel m(list);
    fill(list, 2);
    list.setCell(ColSeen, 1, "201302");
    list.setCell(ColAdded, 1, "20130115");
    list.setCell(ColRating, 1, "75");
    // reset runs the lambda on the current table instead of emptying it, since row 1's texts set
    // above are still read below.
    list.reset([](MovieTable &t) { t.setMarked(2, true); });
    list.setHeaders(true, {});
    QCOMPARE(m.data(m.index(0, ColSeen)).toString(), QString("02/2013"));
    QCOMPARE(m.data(m.index(0, ColSeen), MovieTableModel::RawTextRole).toString(), QString("201302"));
    QCOMPARE(m.data(m.index(0, ColAdded)).toString(), QString("15/01/2013"));
    QCOMPARE(m.data(m.index(0, ColRating), Qt::ToolTipRole).toString(), QString("75%"));
    QCOMPARE(m.data(m.index(0, ColSeen), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.data(m.index(1, ColSeen), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(m.data(m.index(1, ColTitle), Qt::BackgroundRole).isValid());   // marked
    QVERIFY(!m.data(m.index(1, ColCast), Qt::BackgroundRole).isValid());   // past column 12
    QVERIFY(!m.data(m.index(0, ColTitle), Qt::BackgroundRole).isValid());
    QCOMPARE(m.headerData(ColSeen, Qt::Horizontal).toString(), QString("Seen"));
    // With false, the column name is read from the tooltip role and the Seen cell shows no display
    // text.
    list.setHeaders(false, {});
    QCOMPARE(m.headerData(ColSeen, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("Seen"));
    QCOMPARE(m.data(m.index(0, ColSeen)).toString(), QString());
}

void TestMovieTableModel::resetDropsTheFilter()
{
    MovieList list;
    MovieTableModel m(list);
    fill(list, 3);
    m.setShownRows({3});
    // reorderMovies takes the old rows in their new order, so old row 3 ("M3") becomes view row 0;
    // the reset also ends the filter on {3}.
    list.reset([](MovieTable &t) { t.reorderMovies({3, 2, 1}); });
    QVERIFY(!m.isFiltered());
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.data(m.index(0, ColTitle)).toString(), QString("M3"));
}

RK_TEST_CLASS(TestMovieTableModel);
#include "tst_movietablemodel.moc"
