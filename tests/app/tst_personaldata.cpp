// The user's own data in the assembled program: stars, the seen box, the "Seen date" and
// custom-column windows, the seen timer with the "Rating" prompt, and the "Statistics" window,
// driven on the real MainWindow as a user drives them.

#include "app/widgets/mainwindow.h"
#include "app/widgets/moviefileactions.h"
#include "app/widgets/personalcolumnactions.h"
#include "app/widgets/settingswindow.h"
#include "browse/personalcolumns.h"
#include "browse/widgets/customcolumnwindow.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "browse/widgets/ratingprompt.h"
#include "browse/widgets/seendatewindow.h"
#include "browse/widgets/statisticswindow.h"
#include "common/modalanswerer.h"
#include "imdb/widgets/loginwindow.h"
#include "retrieval/widgets/addcontroller.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/passwordstore.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// The fields of one list row. Empty seen text is stored as "0", and the HD count defaults to "0".
struct Movie
{
    QString title;
    QString myRating;
    QString seen;
    QString custom;
    QString cast;
    QString hd = QStringLiteral("0");
};

// Writes the movies to a list file, saves settings adjusted by the callback, and opens that list
// in a shown MainWindow. The window uses the scripted prompter and an in-memory password store,
// and the grid is focused. Table rows are counted from 1.
struct Window
{
    TestHome home;
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;
    std::unique_ptr<MainWindow> w;
    GridView *grid = nullptr;

    Window(const QList<Movie> &movies, const std::function<void(Settings &)> &configure)
    {
        MovieTable t;
        t.setHeaders(false, {});
        for (int i = 0; i < movies.size(); ++i) {
            const Movie &m = movies.at(i);
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, m.title);
            // IMDb ids are the 1-based position padded with zeros to seven digits, so the first
            // row gets "0000001".
            t.setCell(ColImdbId, r, QStringLiteral("%1").arg(i + 1, 7, 10, QChar(u'0')));
            t.setCell(ColMyRating, r, m.myRating);
            // An empty seen value is written as "0" so the column always holds a value.
            t.setCell(ColSeen, r, m.seen.isEmpty() ? QStringLiteral("0") : m.seen);
            t.setCell(ColCustom1, r, m.custom);
            t.setCell(ColCast, r, m.cast);
            t.setCell(ColHdCount, r, m.hd);
            t.setCell(ColSeries, r, QStringLiteral("0"));
            t.setCell(ColMainLength, r, QStringLiteral("100"));
            t.setCell(ColAltLength, r, QStringLiteral("100"));
        }
        const QString list = home.file("personal.xls");
        // qFatal aborts the test run, because no check can run without the list or the window.
        if (!ListFile::write(list, t))
            qFatal("list not written");
        Settings settings;
        configure(settings);
        SettingsFile::save(home.file("Reelkeeper.ini"), settings);
        w = std::make_unique<MainWindow>(home.file("Reelkeeper.ini"), home.path(), &passwords);
        w->setPrompter(&prompter);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qFatal("main window not shown");
        w->openList(list);
        // Activating the window makes the grid's focus and the key events sent later take effect.
        QApplication::setActiveWindow(w.get());
        grid = w->grid();
        grid->setFocus();
    }

    const MovieTable &table() const { return w->document().table(); }
    // Reads a whole column from the document's table in table order, rows 1 to movieCount.
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r <= table().movieCount(); ++r)
            out << table().cell(col, r);
        return out;
    }
    QRect cell(int row, int col) const
    {
        // The table row is converted to its row in the view with viewRow before the visual
        // rectangle is looked up.
        return grid->visualRect(grid->model()->index(grid->movies().viewRow(row), col));
    }
    void mark(const QList<int> &rows)
    {
        for (int r : rows)
            grid->setMarked(r, true);
    }
};

// Each numbered movie is "Movie i", rated "3" and seen with the date "201005".
QList<Movie> numbered(int n)
{
    QList<Movie> out;
    for (int i = 1; i <= n; ++i)
        out << Movie{QStringLiteral("Movie %1").arg(i), QStringLiteral("3"), QStringLiteral("201005"),
                     QString(), QString()};
    return out;
}

// An answer that runs checks on a window of type W (closing anything else).
template<typename W>
ModalAnswerer::Answer on(std::function<void(W *)> act)
{
    // If the modal window is not a W, it is closed so the test cannot hang on it, and act is not
    // run.
    return [act](QWidget *modal) {
        if (auto *w = qobject_cast<W *>(modal)) {
            act(w);
            return;
        }
        modal->close();
    };
}

} // namespace

class TestPersonalData : public QObject
{
    Q_OBJECT
private slots:
    void starClickOnMarkedRows();
    void seenBoxOfMarkedRows();
    void seenDateWindow();
    void seenDateWindowEscapeAndRightClick();
    void customColumnWindowWithNextRow();
    void seenTimerMarksSeenAndPromptsForRating();
    void mouseMoveOverTheWindowStopsTheSeenTimer();
    void statisticsOfAFilteredListWithF7();
    void settingsShowTheColumnsAndTheirFilters();
};

void TestPersonalData::starClickOnMarkedRows()
{
    Window win(numbered(5), [](Settings &s) { s.myRating = true; });
    win.mark({2, 3, 5});
    const QRect cell = win.cell(3, ColMyRating);
    // 50 px into the cell of a marked row: five stars in all three marked rows.
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 50, cell.center().y()));
    QCOMPARE(win.column(ColMyRating), (QStringList{"3", "5", "5", "3", "5"}));
    QVERIFY(win.w->document().isModified());
    // On an unmarked row only that row; the last band ends 105 px in.
    const QRect other = win.cell(4, ColMyRating);
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, QPoint(other.left() + 95, other.center().y()));
    // Row 4 is unmarked, so only its rating changes; the marked rows keep 5.
    QCOMPARE(win.column(ColMyRating), (QStringList{"3", "5", "5", "10", "5"}));
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, QPoint(other.left() + 1, other.center().y()));
    QCOMPARE(win.column(ColMyRating), (QStringList{"3", "5", "5", "1", "5"}));
    // A right press on a marked row clears all marked rows.
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, {}, cell.center());
    QCOMPARE(win.column(ColMyRating), (QStringList{"3", "", "", "1", ""}));
    // Clearing the ratings leaves the marking itself unchanged.
    QCOMPARE(win.table().markedCount(), 3);
}

void TestPersonalData::seenBoxOfMarkedRows()
{
    Window win(numbered(5), [](Settings &s) { s.seen = true; });
    win.mark({1, 2, 4, 5});
    // seenBoxRect and model indexes count rows from 0, while table rows count from 1, so view row
    // 1 is table row 2.
    const QRect box = win.grid->seenBoxRect(1);
    QVERIFY(!box.isEmpty());
    QVERIFY(win.cell(2, ColSeen).contains(box.center()));
    // Unticking a marked row unticks all four, writing "0" over their dates.
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, box.center());
    // Row 3 is the one unmarked row and keeps its date.
    QCOMPARE(win.column(ColSeen), (QStringList{"0", "0", "201005", "0", "0"}));
    QVERIFY(win.w->document().isModified());
    // Model row 0 is table row 1, which was unticked with the other marked rows.
    QCOMPARE(win.grid->model()->index(0, ColSeen).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, box.center());
    // Ticking again writes "1", not a date, because seenWithDate is off in this test.
    QCOMPARE(win.column(ColSeen), (QStringList{"1", "1", "201005", "1", "1"}));
    // The unmarked row alone.
    QTest::mouseClick(win.grid->viewport(), Qt::LeftButton, {}, win.grid->seenBoxRect(2).center());
    // View row 2 is table row 3, which is unmarked, so it changes alone.
    QCOMPARE(win.column(ColSeen), (QStringList{"1", "1", "0", "1", "1"}));
}

void TestPersonalData::seenDateWindow()
{
    QList<Movie> movies = numbered(4);
    movies[1].seen = "201302";
    // With seenWithDate on, a right press on the seen cell opens the "Seen date" window instead of
    // toggling the box.
    Window win(movies, [](Settings &s) {
        s.seen = true;
        s.seenWithDate = true;
    });
    win.mark({2, 4});
    QRect placed;
    QPoint start;
    ModalAnswerer answers({on<SeenDateWindow>([&](SeenDateWindow *w) {
        placed = w->frameGeometry();
        // The window opens on the clicked row's date: "201302" gives month 2 and year 2013.
        start = QPoint(w->monthField()->value(), w->yearField()->value());
        QTRY_VERIFY(w->monthField()->hasFocus());
        // Month 0, Enter to the year, 2012, Enter confirms.
        w->monthField()->selectAll();
        QTest::keyClicks(w->monthField(), "0");
        QTest::keyClick(w->monthField(), Qt::Key_Return);
        QVERIFY(w->yearField()->hasFocus());
        QTest::keyClicks(w->yearField(), "2012");
        QTest::keyClick(w->yearField(), Qt::Key_Return);
    })});
    const QRect cell = win.cell(2, ColSeen);
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, {}, cell.center());
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(answers.answered(), QStringList{"Seen date"});
    QCOMPARE(start, QPoint(2, 2013));
    // The new date, month 0 of 2012, is stored as "201200" in both marked rows, 2 and 4. Rows 1
    // and 3 keep "201005".
    QCOMPARE(win.column(ColSeen), (QStringList{"201005", "201200", "201005", "201200"}));
    QVERIFY(win.w->document().isModified());
    QCOMPARE(win.grid->currentTableRow(), 2);
    // Beside the cell it edits: overlapping its columns' span or near it, just under its row.
    const QRect global(win.grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    QVERIFY2(qAbs(placed.top() - global.bottom()) < 40, qPrintable(QString("%1 vs %2").arg(placed.top()).arg(global.bottom())));
    QVERIFY(placed.right() > global.left() - 200 && placed.left() < global.right());
    // With a month of 0, the view shows only the year.
    QCOMPARE(win.grid->model()->index(1, ColSeen).data().toString(), QStringLiteral("2012"));
}

void TestPersonalData::seenDateWindowEscapeAndRightClick()
{
    Window win(numbered(3), [](Settings &s) { s.seen = true; });
    win.w->document().setModified(false);
    ModalAnswerer escape({on<SeenDateWindow>([](SeenDateWindow *w) {
        QTest::keyClicks(w->monthField(), "1");
        QTest::keyClick(w->monthField(), Qt::Key_Escape);
    })});
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, {}, win.cell(1, ColSeen).center());
    QVERIFY2(escape.verify(), qPrintable(escape.report()));
    QCOMPARE(win.column(ColSeen), (QStringList{"201005", "201005", "201005"}));
    QVERIFY(!win.w->document().isModified());

    // A seen box without a date starts at today; a right click confirms.
    win.w->document().movies().setCell(ColSeen, 3, "1");
    ModalAnswerer right({on<SeenDateWindow>([](SeenDateWindow *w) {
        QTest::mouseClick(w->yearField(), Qt::RightButton);
    })});
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, {}, win.cell(3, ColSeen).center());
    QVERIFY2(right.verify(), qPrintable(right.report()));
    // The date stored for a right click is the current month in its list form.
    QCOMPARE(win.table().cell(ColSeen, 3), PersonalColumns::currentMonthText(QDate::currentDate()));
}

void TestPersonalData::customColumnWindowWithNextRow()
{
    QList<Movie> movies = numbered(4);
    const QStringList values{"a", "b", "a", "d"};
    for (int i = 0; i < 4; ++i)
        movies[i].custom = values.at(i);
    // Custom column 1 is shown under the name "Box".
    Window win(movies, [](Settings &s) {
        s.custom[0] = true;
        s.customName[0] = QStringLiteral("Box");
    });
    // Rows 1 to 3 are marked and hold "a", "b" and "a". Because they disagree, the edit opens
    // empty on row 2.
    win.mark({1, 2, 3});
    QStringList captions, starts;
    QList<bool> nextEnabled;
    QStringList afterNext;
    ModalAnswerer answers({on<CustomColumnWindow>([&](CustomColumnWindow *w) {
        const auto note = [&] {
            captions << w->windowTitle();
            starts << w->edit()->text();
            nextEnabled << w->nextRowButton()->isEnabled();
        };
        QTRY_VERIFY(w->edit()->hasFocus());
        note();  // row 2 of a mixed marking
        QTest::keyClicks(w->edit(), "shared");
        QTest::mouseClick(w->nextRowButton(), Qt::LeftButton);
        // The column is read inside the answer, so it shows what "Next row" stored before the
        // window closed.
        afterNext = win.column(ColCustom1);
        note();  // row 3, marked: the marking now agrees
        w->edit()->selectAll();
        QTest::keyClicks(w->edit(), "third");
        QTest::keyClick(w->edit(), Qt::Key_Return);  // Enter: "Next row"
        note();  // row 4, the last shown row
        QTest::keyClicks(w->edit(), "X");
        QTest::keyClick(w->edit(), Qt::Key_Return);  // Enter on the last row: "Close"
    })});
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, {}, win.cell(2, ColCustom1).center());
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    // The caption counts the marked rows only while the current row is marked. Row 4 is unmarked,
    // so it shows the plain name.
    QCOMPARE(captions, (QStringList{"Box (selected: 3)", "Box (selected: 3)", "Box"}));
    QCOMPARE(starts, (QStringList{"", "shared", "d"}));
    // "Next row" is disabled on row 4, the last shown row, so Enter there closes the window.
    QCOMPARE(nextEnabled, (QList<bool>{true, true, false}));
    QCOMPARE(afterNext, (QStringList{"shared", "shared", "shared", "d"}));
    // "third" replaced the shared value in every marked row. Row 4's edit started at "d", and "X"
    // was appended to give "dX".
    QCOMPARE(win.column(ColCustom1), (QStringList{"third", "third", "third", "dX"}));
    // The current row follows the window to the last row it edited.
    QCOMPARE(win.grid->currentTableRow(), 4);
    QVERIFY(win.w->document().isModified());

    // Escape stores nothing.
    ModalAnswerer escape({on<CustomColumnWindow>([](CustomColumnWindow *w) {
        QTest::keyClicks(w->edit(), "lost");
        QTest::keyClick(w->edit(), Qt::Key_Escape);
    })});
    // Opens on row 4; the typed "lost" must not reach the table.
    QTest::mousePress(win.grid->viewport(), Qt::RightButton, {}, win.cell(4, ColCustom1).center());
    QVERIFY2(escape.verify(), qPrintable(escape.report()));
    QCOMPARE(win.table().cell(ColCustom1, 4), QStringLiteral("dX"));
}

void TestPersonalData::seenTimerMarksSeenAndPromptsForRating()
{
    // autoMarkSeen and challengeToRank make a played movie get marked seen by a timer, followed by
    // a rating prompt.
    Window win(numbered(3), [](Settings &s) {
        s.seen = true;
        s.myRating = true;
        s.autoMarkSeen = true;
        s.challengeToRank = true;
    });
    PersonalColumnActions *personal = win.w->personalColumns();
    // A minute lasts 20 ms here, so the timer fires quickly.
    personal->setMinuteMs(20);
    // Counts sending requests; only the "Send" answer may emit one.
    QSignalSpy send(personal, &PersonalColumnActions::sendRatingRequested);
    const QString month = PersonalColumns::currentMonthText(QDate::currentDate());

    // Seven stars chosen in the band, then "Do not send".
    QString firstText;
    ModalAnswerer choose({on<RatingPrompt>([&](RatingPrompt *p) {
        firstText = p->band()->chosen() == 0 ? "none" : "chosen";
        QTRY_VERIFY(p->sendButton()->hasFocus());
        // A point on the band where the seventh star is shown, adjusted by the band's offsets.
        const QPoint seven(70 - RatingBand::OffsetX, 10 - RatingBand::OffsetY);
        QMouseEvent move(QEvent::MouseMove, seven, p->band()->mapToGlobal(seven), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // A plain move must only preview the stars; chosen() changes only on the click that
        // follows.
        QApplication::sendEvent(p->band(), &move);
        QCOMPARE(p->band()->shownStars(), 7);
        QVERIFY(p->band()->isPreview());
        QTest::mouseClick(p->band(), Qt::LeftButton, {}, seven);
        QCOMPARE(p->band()->chosen(), 7);
        ModalAnswerer::press(p->doNotSendButton());
    })});
    win.grid->setCurrentIndex(win.grid->model()->index(0, ColTitle));
    // played(2, 3) starts the seen timer for table row 2. The assertions check an interval of 60
    // and, once it fires, the seen month and the prompt.
    emit win.w->fileActions()->played(2, 3);
    QCOMPARE(personal->seenTimerInterval(), 60);
    QTRY_VERIFY2(choose.verify(), qPrintable(choose.report()));
    // The first prompt of the run opens with no stars chosen.
    QCOMPARE(firstText, QStringLiteral("none"));
    QCOMPARE(win.table().cell(ColSeen, 2), month);
    QCOMPARE(win.table().cell(ColMyRating, 2), QStringLiteral("7"));
    QCOMPARE(win.grid->currentTableRow(), 2);
    QCOMPARE(send.size(), 0);

    // Escape leaves the rating; the choice of this run is kept.
    int keptChoice = 0;
    ModalAnswerer escape({on<RatingPrompt>([&](RatingPrompt *p) {
        keptChoice = p->band()->chosen();
        QTest::keyClick(p, Qt::Key_Escape);
    })});
    // This second prompt opens with the 7 chosen before, but Escape keeps row 3's old rating of
    // "3"; the seen date is still written.
    emit win.w->fileActions()->played(3, 1);
    QTRY_VERIFY2(escape.verify(), qPrintable(escape.report()));
    QCOMPARE(keptChoice, 7);
    QCOMPARE(win.table().cell(ColMyRating, 3), QStringLiteral("3"));
    QCOMPARE(win.table().cell(ColSeen, 3), month);

    // "Send" stores the rating and hands the movie on; without a password the sending asks for
    // one first, and closing the "Login" window starts nothing.
    ModalAnswerer sent({on<RatingPrompt>([](RatingPrompt *p) { ModalAnswerer::press(p->sendButton()); }),
                        on<LoginWindow>([](LoginWindow *l) { l->close(); })});
    emit win.w->fileActions()->played(1, 1);
    QTRY_VERIFY2(sent.verify(), qPrintable(sent.report()));
    QCOMPARE(win.table().cell(ColMyRating, 1), QStringLiteral("7"));
    QCOMPARE(send.size(), 1);
    // The signal's first argument is the table row of the movie that was handed on, here row 1.
    QCOMPARE(send.first().first().toInt(), 1);
    // Closing the login window must leave no job running and the window's input unlocked.
    QVERIFY(!win.w->adding()->job().isRunning());
    QVERIFY(!win.w->isInputLocked());
}

void TestPersonalData::mouseMoveOverTheWindowStopsTheSeenTimer()
{
    Window win(numbered(2), [](Settings &s) {
        s.seen = true;
        s.autoMarkSeen = true;
    });
    PersonalColumnActions *personal = win.w->personalColumns();
    // A long minute keeps the timer running while the mouse events below are sent.
    personal->setMinuteMs(300);
    emit win.w->fileActions()->played(1, 1);
    QVERIFY(personal->isSeenTimerActive());
    // Over a control (the grid, even where no row is) the timer runs on.
    for (const QPoint at : {win.cell(2, ColTitle).center(), QPoint(5, win.grid->viewport()->height() - 3)}) {
        QMouseEvent overGrid(QEvent::MouseMove, at, win.grid->viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(win.grid->viewport(), &overGrid);
        QVERIFY(personal->isSeenTimerActive());
    }
    // Over the window's own surface, between its controls, it stops.
    QWidget *surface = win.w->centralWidget();
    QPoint empty(-1, -1);
    // Scans the central widget row by row for the first pixel with no child widget there; the
    // break ends only the inner loop, and the outer condition then stops the scan.
    for (int y = 0; y < surface->height() && empty.x() < 0; ++y)
        for (int x = 0; x < surface->width(); ++x)
            if (!surface->childAt(x, y)) {
                empty = QPoint(x, y);
                break;
            }
    QVERIFY(empty.x() >= 0);
    QMouseEvent move(QEvent::MouseMove, empty, surface->mapToGlobal(empty), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QVERIFY(!personal->isSeenTimerActive());
    QTest::qWait(500);
    QCOMPARE(win.table().cell(ColSeen, 1), QStringLiteral("201005"));

    // Without a length the timer runs one minute; it marks the row seen when it fires.
    win.w->document().movies().setCell(ColMainLength, 2, QString());
    personal->setMinuteMs(30);
    emit win.w->fileActions()->played(2, 1);
    QTRY_COMPARE(win.table().cell(ColSeen, 2), PersonalColumns::currentMonthText(QDate::currentDate()));
}

void TestPersonalData::statisticsOfAFilteredListWithF7()
{
    // The filter "heat" keeps the first two movies and drops "Metropolis", so only their ratings,
    // views and cast may be counted.
    QList<Movie> movies{
        {"Heat", "7", "201302", "", "Al Pacino (0000199~Vincent Hanna)|Robert De Niro (0000134~Neil)", "1"},
        {"Heat Wave", "8", "0", "", "Al Pacino (0000199~Singer)", "0"},
        {"Metropolis", "2", "0", "", "Brigitte Helm (0375437~Maria)", "0"},
    };
    Window win(movies, [](Settings &) {});
    QTest::keyClicks(win.w->filterStrip()->titleEdit(), "heat");
    // The filter is applied asynchronously, so the row count is polled.
    QTRY_COMPARE(win.grid->model()->rowCount(), 2);
    win.grid->setFocus();
    QVERIFY(win.w->statisticsButton()->isEnabled());
    QStringList summary, actors, counts;
    ModalAnswerer answers({on<StatisticsWindow>([&](StatisticsWindow *s) {
        QSignalSpy shown(s, &StatisticsWindow::actorsShown);
        // The actor table may fill after the window opens; the test waits for actorsShown only
        // when it is still empty.
        if (s->actorTable()->model()->rowCount() == 0)
            QVERIFY(shown.wait(10000));
        summary = s->summary()->toPlainText().split(u'\n');
        for (int r = 0; r < s->actorTable()->model()->rowCount(); ++r) {
            actors << s->actorTable()->model()->index(r, 0).data().toString();
            counts << s->actorTable()->model()->index(r, 1).data().toString();
        }
        QTest::keyClick(s, Qt::Key_Escape);
    })});
    QTest::keyClick(win.w.get(), Qt::Key_F7);
    QTRY_VERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(answers.answered(), QStringList{"Statistics"});
    // "Heat" has an HD count of 1 and "Heat Wave" 0, which gives HD 1 and remainder 1.
    QCOMPARE(summary.value(0), QStringLiteral("Number of movies: 2 (HD: 1, remainder: 1)"));
    QVERIFY2(summary.contains("Number of actors: 2"), qPrintable(summary.join(" | ")));
    // The shown ratings are 7 and 8; their average of 7.5 must show as eight stars.
    QVERIFY(summary.contains("My average rating: ********"));
    // Only "Heat" has a seen date, so one of the two movies was viewed, which is 50%.
    QVERIFY(summary.contains("Views: 1/2 (50%)"));
    // Al Pacino appears in both shown movies and Robert De Niro in one. The filtered-out actor is
    // not listed.
    QCOMPARE(actors, (QStringList{"Al Pacino", "Robert De Niro"}));
    QCOMPARE(counts, (QStringList{"2", "1"}));
    QVERIFY(!win.w->isInputLocked());
    // Closing the window with Escape must give the focus back to the grid.
    QTRY_VERIFY(win.grid->hasFocus());
}

void TestPersonalData::settingsShowTheColumnsAndTheirFilters()
{
    // Default settings hide the rating and seen columns along with their filter fields.
    Window win(numbered(2), [](Settings &) {});
    FilterStrip *strip = win.w->filterStrip();
    QVERIFY(win.grid->isColumnHidden(ColMyRating));
    QVERIFY(win.grid->isColumnHidden(ColSeen));
    QVERIFY(!strip->myRatingFrom()->isVisible());
    QVERIFY(!strip->seenBox()->isVisible());
    // Each call opens the settings window from its button, presses the named check boxes, and
    // confirms with "OK". The answerer must then confirm the window was handled.
    const auto toggle = [&](const QList<const char *> &boxes) {
        ModalAnswerer answer({on<SettingsWindow>([&](SettingsWindow *w) {
            for (const char *box : boxes)
                ModalAnswerer::press(w->checkBox(box));
            ModalAnswerer::press(ModalAnswerer::button(w, QStringLiteral("OK")));
        })});
        win.w->settingsButton()->click();
        QVERIFY2(answer.verify(), qPrintable(answer.report()));
    };
    toggle({"myRatingCheck", "seenCheck", "seenWithDateCheck"});
    QVERIFY(!win.grid->isColumnHidden(ColMyRating));
    QVERIFY(!win.grid->isColumnHidden(ColSeen));
    QVERIFY(strip->myRatingFrom()->isVisible() && strip->myRatingTo()->isVisible());
    QVERIFY(strip->seenBox()->isVisible());
    QVERIFY(strip->seenMonthSince()->isVisible() && strip->seenYearTo()->isVisible());
    QTRY_VERIFY(win.grid->columnWidth(ColSeen) >= 102);
    QCOMPARE(win.grid->model()->headerData(ColSeen, Qt::Horizontal).toString(), QStringLiteral("Seen"));
    // With the date shown, "201005" is displayed as "05/2010".
    QCOMPARE(win.grid->model()->index(0, ColSeen).data().toString(), QStringLiteral("05/2010"));

    // Without the date the column is the narrow box "Se." and the date fields go.
    toggle({"seenWithDateCheck"});
    // The column's width changes after the settings are applied, so it is polled.
    QTRY_COMPARE(win.grid->columnWidth(ColSeen), 32);
    QCOMPARE(win.grid->model()->headerData(ColSeen, Qt::Horizontal).toString(), QStringLiteral("Se."));
    QVERIFY(strip->seenBox()->isVisible());
    QVERIFY(!strip->seenMonthSince()->isVisible());
    // Without the date, the cell's display text is empty.
    QVERIFY(win.grid->model()->index(0, ColSeen).data().toString().isEmpty());
    // Switching both columns off again hides the column and its filters.
    toggle({"myRatingCheck", "seenCheck"});
    QVERIFY(win.grid->isColumnHidden(ColMyRating));
    QVERIFY(!strip->myRatingFrom()->isVisible());
    QVERIFY(!strip->seenBox()->isVisible());
}

RK_TEST_CLASS(TestPersonalData);
#include "tst_personaldata.moc"
