/*
 * Checks StatisticsWindow against actor counts that outlast a closing of the window, and the
 * director table's filter and header sorting. showFor returns only once the window closes, so each
 * test queues its actions with a zero-delay timer before calling showFor, and checks what the
 * lambda gathered after it returns. The actor count uses a Gate counter that ends a count only
 * when the test releases it, so a count can be left running across a close and a reopen.
 */
#include "browse/widgets/statisticswindow.h"
#include "common/testmain.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace {

// Each cast becomes a movie; directors.value gives an empty text for rows past the end of
// directors.
MovieTable castTable(const QStringList &casts, const QStringList &directors = {})
{
    MovieTable t;
    for (int i = 0; i < casts.size(); ++i) {
        const int r = t.appendMovie();
        t.setCell(ColCast, r, casts.at(i));
        t.setCell(ColDirector, r, directors.value(i));
        t.setCell(ColSeries, r, "0");
        t.setCell(ColSeen, r, "0");
    }
    return t;
}

QVector<int> allRows(const MovieTable &t)
{
    QVector<int> rows;
    for (int r = 1; r <= t.movieCount(); ++r)
        rows << r;
    return rows;
}

// Display text of one column, top to bottom, as the view's model orders it.
QStringList column(QTableView *view, int col)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, col).data().toString();
    return out;
}

// Lets a count finish only when the test says so.
struct Gate
{
    std::mutex mutex;
    std::condition_variable cv;
    int allowed = 0;
    // Blocks the counting thread until release has been called once per count; the lambda keeps
    // this, so the Gate must outlive the counts.
    ActorCountJob::Counter counter()
    {
        return [this](const QStringList &casts) {
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return allowed > 0; });
            --allowed;
            return Statistics::countActors(casts);
        };
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            ++allowed;
        }
        cv.notify_all();
    }
};

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT
private slots:
    void reopenedWhileCountingShowsTheNewCount();
    void filtersAndHeaderSorting();
};

void TestStatisticsWindow::reopenedWhileCountingShowsTheNewCount()
{
    StatisticsWindow win;
    Gate gate;
    win.actorCount().setCounter(gate.counter());
    QSignalSpy shown(&win, &StatisticsWindow::actorsShown);

    // First showing: closed while its count still runs.
    const MovieTable before = castTable({"Old Actor (1~a)"});
    // Queued before showFor so that the click lands inside showFor's event loop and closes the
    // window while the gate holds the count.
    QTimer::singleShot(0, &win, [&] { win.closeButton()->click(); });
    win.showFor(before, allRows(before), TriState::Grey, TriState::Grey);
    QVERIFY(win.actorCount().isRunning());

    // Second showing over other rows, while the first count is still running.
    const MovieTable after = castTable({"New Actor (2~b)|Second Actor (3)", "New Actor (2~c)"});
    int actorRowsAtOpen = -1;
    bool newTableArrived = false;
    QStringList actors, counts;
    QString summary;
    QTimer::singleShot(0, &win, [&] {
        // The stale count must not fill the table, and the new one has not yet ended, so the table
        // starts empty.
        actorRowsAtOpen = win.actorTable()->model()->rowCount();
        // Two releases: the first ends the stale count, after which the window counts again over
        // the new rows; the second lets that count end.
        gate.release();  // the stale count ends, the new one starts
        gate.release();
        // Runs the event loop until actorsShown arrives or 10 seconds pass.
        newTableArrived = shown.wait(10000);
        actors = column(win.actorTable(), 0);
        counts = column(win.actorTable(), 1);
        summary = win.summary()->toPlainText();
        win.closeButton()->click();
    });
    win.showFor(after, allRows(after), TriState::Grey, TriState::Grey);
    QCOMPARE(actorRowsAtOpen, 0);
    QVERIFY(newTableArrived);
    QCOMPARE(shown.size(), 1);  // the stale table never showed
    QCOMPARE(actors, (QStringList{"New Actor", "Second Actor"}));
    // New Actor appears in both rows and Second Actor in one.
    QCOMPARE(counts, (QStringList{"2", "1"}));
    QVERIFY2(summary.contains("Number of actors: 2"), qPrintable(summary));
    QTRY_VERIFY(!win.actorCount().isRunning());
    // Closing empties the tables and the summary.
    QCOMPARE(win.actorTable()->model()->rowCount(), 0);
    QVERIFY(win.summary()->toPlainText().isEmpty());
}

// Ridley Scott directs two movies and the others one each, so the default order puts him first and
// the rest by case-insensitive name.
void TestStatisticsWindow::filtersAndHeaderSorting()
{
    StatisticsWindow win;
    const MovieTable t = castTable({"A (1)", "B (2)", "C (3)", "D (4)"},
                                   {"Ridley Scott", "Tony Scott, Ridley Scott", "alan parker", "Brian De Palma"});
    QStringList directors, filtered, byName, countAscending, hint;
    QTimer::singleShot(0, &win, [&] {
        directors = column(win.directorTable(), 0);
        // The filter matches without regard to case, so "SCOTT" keeps both Scotts.
        QTest::keyClicks(win.directorFilter(), "SCOTT");
        filtered = column(win.directorTable(), 0);
        hint << win.directorFilter()->toolTip()
             << win.directorTable()->model()->index(0, 0).data(Qt::ToolTipRole).toString();
        win.directorFilter()->clear();
        QHeaderView *header = win.directorTable()->horizontalHeader();
        // A click on the name header sorts by name ascending.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        byName = column(win.directorTable(), 0);
        // A click on the count header sorts by count ascending, so Ridley Scott moves to the end.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        countAscending = column(win.directorTable(), 0);
        // Escape closes the window, ending showFor, and clears the filter.
        QTest::keyClick(&win, Qt::Key_Escape);
    });
    win.showFor(t, allRows(t), TriState::Grey, TriState::Grey);
    QCOMPARE(directors, (QStringList{"Ridley Scott", "alan parker", "Brian De Palma", "Tony Scott"}));
    QCOMPARE(filtered, (QStringList{"Ridley Scott", "Tony Scott"}));
    QCOMPARE(hint, (QStringList{"SCOTT", "Ridley Scott"}));
    QCOMPARE(byName, (QStringList{"alan parker", "Brian De Palma", "Ridley Scott", "Tony Scott"}));
    QCOMPARE(countAscending, (QStringList{"alan parker", "Brian De Palma", "Tony Scott", "Ridley Scott"}));
    QVERIFY(!win.isVisible());
    QVERIFY(win.directorFilter()->text().isEmpty());
}

RK_TEST_CLASS(TestStatisticsWindow);
#include "tst_statisticswindow.moc"
