/*
 * Tests filtering and sorting in the main window's grid on a list of five movies. The Window
 * fixture writes the list and a settings file, builds a MainWindow with a scripted prompter and an
 * in-memory password store, opens the list and waits until all five movies are loaded. Each test
 * then drives the title filter, header clicks, selection or saving. Shown titles are read from the
 * grid's model, which holds only the rows that pass the filter, in their sorted order. The current
 * movie is looked up in the document's table, whose rows are numbered from 1.
 */
#include "app/widgets/mainwindow.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/passwordstore.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Members are destroyed in reverse order, so the main window goes before the password store, the
// prompter and the test home it was given.
struct Window
{
    TestHome home;
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;
    std::unique_ptr<MainWindow> w;
    GridView *grid = nullptr;

    // Settings are saved to the ini file before MainWindow is built, because the window is given
    // that file's path and reads its sort settings from it.
    explicit Window(const Settings &settings = Settings())
    {
        MovieTable t;
        t.setHeaders(false, {});
        const QStringList titles{"Matrix", "Alien", "Heat", "Amélie", "Memento"};
        const QStringList years{"1999", "1979", "1995", "2001", "2000"};
        for (int i = 0; i < titles.size(); ++i) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, titles[i]);
            t.setCell(ColYear, r, years[i]);
            // Ids are zero-padded to seven digits, so the first movie gets "0000001".
            t.setCell(ColImdbId, r, QString("%1").arg(i + 1, 7, 10, QChar('0')));
        }
        const QString list = home.file("l.xls");
        ListFile::write(list, t);
        SettingsFile::save(home.file("Reelkeeper.ini"), settings);
        w = std::make_unique<MainWindow>(home.file("Reelkeeper.ini"), home.path(), &passwords);
        w->setPrompter(&prompter);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The list is loaded after start returns, so the next line polls until all five movies are
        // in the table.
        w->start({list});
        QTRY_COMPARE(w->document().table().movieCount(), 5);
        QApplication::setActiveWindow(w.get());
        grid = w->grid();
        grid->setFocus();
    }

    // Walks the view's model rather than the table, so rows hidden by the filter are left out and
    // the order is the sorted one.
    QStringList shownTitles() const
    {
        QStringList out;
        for (int v = 0; v < grid->model()->rowCount(); ++v)
            out << grid->model()->data(grid->model()->index(v, ColTitle)).toString();
        return out;
    }
    // currentTableRow maps the view's current row to a table row and gives 0 when there is none;
    // that case yields an empty title.
    QString current() const
    {
        const int r = grid->currentTableRow();
        return r ? w->document().table().cell(ColTitle, r) : QString();
    }
};

} // namespace

class TestFiltering : public QObject
{
    Q_OBJECT
private slots:
    void typingInGridReplacesTitleFilter();
    void filterKeepsCurrentMovie();
    void nothingPassesEmptiesThePanel();
    void headerClickSortsAndReverses();
    void sortAtLoadFollowsRememberedSort_data();
    void sortAtLoadFollowsRememberedSort();
    void savingWritesFilteredOutRows();
};

// The filter matches titles case-insensitively anywhere in the title: "m" keeps Amélie, Matrix and
// Memento, and "me" keeps only Memento, since Amélie has "mé".
void TestFiltering::typingInGridReplacesTitleFilter()
{
    Window win;
    FilterStrip *strip = win.w->filterStrip();
    strip->titleEdit()->setText("zzz");
    QCOMPARE(win.shownTitles(), QStringList());
    win.w->filterStrip()->titleEdit()->clear();
    win.grid->setFocus();
    QTest::keyClick(win.grid, Qt::Key_M);
    QCOMPARE(strip->titleEdit()->text(), QString("m"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(strip->titleEdit()));
    // Sorted by title at load (the sort is remembered, column 0 by default).
    QCOMPARE(win.shownTitles(), QStringList({"Amélie", "Matrix", "Memento"}));
    QTest::keyClicks(strip->titleEdit(), "e");
    QCOMPARE(win.shownTitles(), QStringList({"Memento"}));
    // Enter goes back to the grid.
    QTest::keyClick(strip->titleEdit(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(win.grid));
}

// The selection follows the movie, not the view row, so Memento stays current while the filter
// narrows the rows and after it is cleared.
void TestFiltering::filterKeepsCurrentMovie()
{
    Window win;
    win.w->selectRow(5);  // Memento, the table being sorted by title
    QCOMPARE(win.current(), QString("Memento"));
    win.w->filterStrip()->titleEdit()->setText("m");
    QCOMPARE(win.shownTitles(), QStringList({"Amélie", "Matrix", "Memento"}));
    QCOMPARE(win.current(), QString("Memento"));
    QCOMPARE(win.w->detailPanel()->titleLabel()->text(), QString("Memento"));
    win.w->filterStrip()->titleEdit()->clear();
    QCOMPARE(win.shownTitles().size(), 5);
    QCOMPARE(win.current(), QString("Memento"));
}

// Marking row 1 and setting the modified flag enable Remove and Update first, so the test can see
// the empty filter disable them.
void TestFiltering::nothingPassesEmptiesThePanel()
{
    Window win;
    MainWindow &w = *win.w;
    win.grid->setMarked(1, true);
    w.document().setModified(true);
    QVERIFY(w.removeButton()->isEnabled());
    QVERIFY(w.updateButton()->isEnabled());

    w.filterStrip()->titleEdit()->setText("no such movie");
    QCOMPARE(win.grid->model()->rowCount(), 0);
    QVERIFY(!win.grid->isEnabled());
    QVERIFY(w.detailPanel()->titleLabel()->text().isEmpty());
    // Nothing shown: no command acts on a movie, but the modified list can still be saved and
    // a new one started.
    QVERIFY(!w.removeButton()->isEnabled());
    QVERIFY(!w.updateButton()->isEnabled());
    QVERIFY(!w.otherActions().removeAndDeleteFiles->isEnabled());
    QVERIFY(!w.detailPanel()->playButton()->isEnabled());
    QVERIFY(w.otherActions().save->isEnabled());
    QVERIFY(w.newListButton()->isEnabled());

    w.filterStrip()->titleEdit()->setText("heat");
    QVERIFY(win.grid->isEnabled());
    QCOMPARE(win.current(), QString("Heat"));
    QCOMPARE(w.detailPanel()->titleLabel()->text(), QString("Heat"));
    QVERIFY(w.removeButton()->isEnabled());  // the marked row is still marked
    QVERIFY(w.updateButton()->isEnabled());
    QVERIFY(w.detailPanel()->playButton()->isEnabled());
}

// The click lands 5 pixels inside the section's left edge and at half the header's height, so it
// hits that column's section.
void TestFiltering::headerClickSortsAndReverses()
{
    Window win;
    QHeaderView *header = win.grid->horizontalHeader();
    win.w->selectRow(3);  // Heat (sorted by title at load)
    const auto click = [&](int col) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
    };
    // Ascending by year: Alien 1979, Heat 1995, Matrix 1999, Memento 2000, Amélie 2001. Heat stays
    // current after the reorder.
    click(ColYear);
    QCOMPARE(win.shownTitles(), QStringList({"Alien", "Heat", "Matrix", "Memento", "Amélie"}));
    QCOMPARE(header->sortIndicatorSection(), int(ColYear));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(win.current(), QString("Heat"));
    click(ColYear);
    QCOMPARE(win.shownTitles(), QStringList({"Amélie", "Memento", "Matrix", "Heat", "Alien"}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The table itself is in the new order, so the list file keeps it.
    QCOMPARE(win.w->document().table().cell(ColTitle, 1), QString("Amélie"));
    QCOMPARE(win.w->settings().sortColumn, int(ColYear));
    QCOMPARE(win.w->settings().sort, SortDirection::Descending);
    // A click on another column sorts it ascending, so Alien comes before Amélie.
    click(ColTitle);
    QCOMPARE(win.shownTitles(), QStringList({"Alien", "Amélie", "Heat", "Matrix", "Memento"}));
}

// With the sort remembered, year descending puts Amélie (2001) first. Without it, the file's order
// keeps Matrix first, and the sort column falls back to the title.
void TestFiltering::sortAtLoadFollowsRememberedSort_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("first");
    QTest::newRow("remembered: year descending") << true << "Amélie";
    QTest::newRow("not remembered: file order") << false << "Matrix";
}

void TestFiltering::sortAtLoadFollowsRememberedSort()
{
    QFETCH(bool, remember);
    QFETCH(QString, first);
    Settings s;
    s.rememberSort = remember;
    s.sortColumn = ColYear;
    s.sort = SortDirection::Descending;
    Window win(s);
    QCOMPARE(win.shownTitles().first(), first);
    QCOMPARE(win.w->settings().sortColumn, remember ? int(ColYear) : int(ColTitle));
}

// Saving while the filter hides four movies must still write all five.
void TestFiltering::savingWritesFilteredOutRows()
{
    Window win;
    win.w->filterStrip()->titleEdit()->setText("alien");
    QCOMPARE(win.shownTitles(), QStringList({"Alien"}));
    win.w->document().setModified(true);
    QVERIFY(win.w->document().save(ListDocument::SaveMode::Automatic));
    const auto rows = ListFile::read(win.home.file("l.xls"));
    QVERIFY(rows);
    // Five movies give six rows in what ListFile::read returns, so the count includes one row
    // besides the movies.
    QCOMPARE(int(rows->size()), 6);
    // The filter is on again afterwards.
    QCOMPARE(win.shownTitles(), QStringList({"Alien"}));
}

RK_TEST_CLASS(TestFiltering);
#include "tst_filtering.moc"
