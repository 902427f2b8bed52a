/*
 * Handles the grid's personal columns: rating and seen-box changes mark the document modified,
 * while seen-date and custom-column requests open modal windows placed just under the cell being
 * edited. Statistics go to one window made on first use and shown for the rows the filter shows. A
 * single-shot seen timer starts when MovieFileActions emits played; when it fires it may write the
 * current month into the seen column and ask for a rating, emitting sendRatingRequested on a send
 * answer. Mouse movement over the window's plain surface while the timer runs stops it.
 */
#include "personalcolumnactions.h"

#include "app/widgets/mainwindow.h"
#include "app/widgets/moviefileactions.h"
#include "browse/personalcolumns.h"
#include "browse/widgets/customcolumnwindow.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "browse/widgets/ratingprompt.h"
#include "browse/widgets/seendatewindow.h"
#include "browse/widgets/statisticswindow.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

PersonalColumnActions::PersonalColumnActions(MainWindow &window) : QObject(&window), m_window(window)
{
    GridView *grid = window.grid();
    connect(grid, &GridView::ratingSet, this, &PersonalColumnActions::modified);
    connect(grid, &GridView::seenBoxToggled, this, &PersonalColumnActions::modified);
    connect(grid, &GridView::seenDateRequested, this, &PersonalColumnActions::editSeenDate);
    connect(grid, &GridView::customColumnRequested, this, &PersonalColumnActions::editCustomColumn);
    connect(window.fileActions(), &MovieFileActions::played, this, &PersonalColumnActions::startSeenTimer);

    m_seenTimer.setSingleShot(true);
    connect(&m_seenTimer, &QTimer::timeout, this, &PersonalColumnActions::seenTimerFired);
    // A move over the window's own surface (its plain containers, not a control) stops the
    // timer: the user is back at the computer.
    window.installEventFilter(this);
    // The surface: the central widget and the plain containers nested in it, never the inside
    // of a control (a view's viewport is a plain widget too, but it belongs to its view).
    QList<QWidget *> surfaces{window.centralWidget()};
    // Breadth-first over a list that grows while it is walked, hence the index loop. Only widgets
    // whose class is exactly QWidget are added, so a control and everything inside it are never
    // entered.
    for (qsizetype i = 0; i < surfaces.size(); ++i)
        for (QWidget *w : surfaces.at(i)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->metaObject() == &QWidget::staticMetaObject)
                surfaces << w;
    for (QWidget *w : surfaces) {
        // Mouse tracking is what delivers moves with no button pressed.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void PersonalColumnActions::modified()
{
    m_window.document().setModified(true);
}

bool PersonalColumnActions::eventFilter(QObject *watched, QEvent *event)
{
    // Moves are looked at only while the timer runs.
    if (event->type() == QEvent::MouseMove && m_seenTimer.isActive()) {
        auto *w = static_cast<QWidget *>(watched);
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A move that a child passed on is not over the surface itself.
        if (!w->childAt(p))
            m_seenTimer.stop();
    }
    return QObject::eventFilter(watched, event);
}

void PersonalColumnActions::placeBesideCell(QWidget *window, int row, int column) const
{
    GridView *grid = m_window.grid();
    // The row is a table row and is mapped to its view row, since sorting and filtering can put it
    // elsewhere.
    const QRect cell = grid->visualRect(grid->model()->index(grid->movies().viewRow(row), column));
    const QPoint topLeft = grid->viewport()->mapToGlobal(cell.topLeft());
    // 79 px left of the cell's left edge, just under the row, so that the cell
    // being edited stays in sight; inside the screen.
    QPoint at(topLeft.x() - 79, topLeft.y() + cell.height() + 2);
    // Sized first so that the window's width and height used in the clamping are final.
    window->adjustSize();
    if (const QScreen *screen = grid->screen()) {
        const QRect area = screen->availableGeometry();
        // The qMax keeps the upper bound at or after the edge, so a window larger than the screen
        // sits at its left or top. Example: area x 0..1919, width 400, at.x 1700 gives a bound of
        // 1519 and x 1519.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - window->width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - window->height())));
    }
    window->move(at);
}

void PersonalColumnActions::editSeenDate(int row)
{
    m_window.selectRow(row);
    const QDate today = QDate::currentDate();
    SeenDateWindow window(PersonalColumns::seenDateStart(m_window.document().table().cell(ColSeen, row), today),
                          today, &m_window);
    placeBesideCell(&window, row, ColSeen);
    // Only an accepted window writes the seen date.
    if (window.exec() == QDialog::Accepted) {
        PersonalColumns::setSeen(m_window.document().movies(), row, window.text());
        modified();
    }
    m_window.focusGrid();
}

void PersonalColumnActions::editCustomColumn(int row, int column)
{
    // Only the three custom columns open the window; other columns are ignored.
    if (column < ColCustom1 || column > ColCustom3)
        return;
    m_window.selectRow(row);
    CustomColumnWindow window(&m_window);
    // column - ColCustom1 gives the index 0, 1 or 2 into the custom names.
    const QString name = m_window.settings().customName[column - ColCustom1];
    // current follows the row being edited as Next steps forward. The lambdas capture locals by
    // reference, which holds because exec() blocks until the window closes.
    int current = row;
    const auto show = [&] {
        const MovieTable &t = m_window.document().table();
        const MovieTableModel &model = m_window.tableModel();
        // At or past the last shown view row, the third argument turns off the step to the next
        // row.
        const bool last = model.viewRow(current) >= model.shownCount() - 1;
        window.showRow(PersonalColumns::customCaption(t, current, name),
                       PersonalColumns::customStartText(t, current, column), !last);
    };
    connect(&window, &CustomColumnWindow::storeRequested, this, [&](const QString &text) {
        PersonalColumns::setCustom(m_window.document().movies(), current, column, text);
        modified();
    });
    connect(&window, &CustomColumnWindow::nextRowRequested, this, [&] {
        const MovieTableModel &model = m_window.tableModel();
        // The table row of the next view row; a result of 0 or less means there is none and
        // nothing changes.
        const int next = model.tableRow(model.viewRow(current) + 1);
        if (next <= 0)
            return;
        current = next;
        m_window.selectRow(current);
        m_window.scrollToCurrent();
        show();
    });
    show();
    placeBesideCell(&window, row, column);
    window.exec();
    m_window.focusGrid();
}

StatisticsWindow *PersonalColumnActions::statisticsWindow()
{
    // Made once, owned by the main window and reused on each later call.
    if (!m_statistics)
        m_statistics = new StatisticsWindow(&m_window);
    return m_statistics;
}

void PersonalColumnActions::showStatistics()
{
    const MovieTableModel &model = m_window.tableModel();
    QVector<int> rows;
    rows.reserve(model.shownCount());
    // Collects the rows the filter currently shows, in view order.
    for (int v = 0; v < model.shownCount(); ++v)
        rows << model.tableRow(v);
    FilterStrip *strip = m_window.filterStrip();
    statisticsWindow()->showFor(m_window.document().table(), rows, strip->hdBox()->state(),
                                strip->seriesBox()->state());
    m_window.focusGrid();
}

void PersonalColumnActions::startSeenTimer(int row, int minutes)
{
    // A new playback restarts the timer; an interval of 0 or less leaves it stopped.
    m_seenTimer.stop();
    if (minutes <= 0)
        return;
    m_playedRow = row;
    // The id lets seenTimerFired find the movie again if its row has moved.
    m_playedId = m_window.document().table().cell(ColImdbId, row);
    m_seenTimer.start(minutes * m_minuteMs);
}

void PersonalColumnActions::seenTimerFired()
{
    const MovieTable &t = m_window.document().table();
    // The played movie, also when sorting or an update moved its row meanwhile.
    int row = m_playedRow;
    // The stored row is used only while it is in range and still holds the same id; otherwise the
    // movie is looked up by id, and an empty id gives 0, so nothing happens.
    if (row < 1 || row > t.movieCount() || t.cell(ColImdbId, row) != m_playedId)
        row = m_playedId.isEmpty() ? 0 : t.findById(m_playedId);
    if (row < 1)
        return;
    const Settings &s = m_window.settings();
    if (s.autoMarkSeen) {
        m_window.document().movies().setCell(ColSeen, row, PersonalColumns::currentMonthText(QDate::currentDate()));
        modified();
    }
    if (!s.challengeToRank)
        return;
    m_window.selectRow(row);
    // m_promptChoice carries the last chosen text into the next prompt; it is kept even after a
    // cancel.
    RatingPrompt prompt(m_promptChoice, &m_window);
    prompt.adjustSize();
    // Centred on the main window's frame.
    prompt.move(m_window.frameGeometry().center() - QPoint(prompt.width() / 2, prompt.height() / 2));
    prompt.exec();
    m_promptChoice = prompt.chosenText();
    if (prompt.answer() != RatingPrompt::Answer::Cancelled) {
        // The played row, which the prompt made current (also when the filter hides it).
        m_window.document().movies().setCell(ColMyRating, row, m_promptChoice);
        modified();
        // The send request follows the write, so the row already holds the new rating.
        if (prompt.answer() == RatingPrompt::Answer::Send)
            emit sendRatingRequested(row);
    }
    m_window.focusGrid();
}
