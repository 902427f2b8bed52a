#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class MainWindow;
class StatisticsWindow;

// What the main window does with the user's own data: the rating and seen gestures of the grid
// (marking the list modified), the "Seen date" and custom-column windows, the seen timer that
// playing starts with automatic seen marking and the "Rating" prompt, and the "Statistics"
// window. It lives as long as the window it is made for (its parent).
class PersonalColumnActions : public QObject
{
    Q_OBJECT
public:
    explicit PersonalColumnActions(MainWindow &window);

    // The seen-date window for row (1-based), which becomes current.
    void editSeenDate(int row);
    // The custom-column window for row and column 11..13.
    void editCustomColumn(int row, int column);
    // "S&tatistics" (F7): the statistics of the shown rows.
    void showStatistics();
    StatisticsWindow *statisticsWindow();

    // The seen timer: started by playing row, minutes long (0: not started).
    void startSeenTimer(int row, int minutes);
    void stopSeenTimer() { m_seenTimer.stop(); }
    bool isSeenTimerActive() const { return m_seenTimer.isActive(); }
    int seenTimerInterval() const { return m_seenTimer.interval(); }
    // How long one minute of the seen timer lasts (60000 ms unless tests shorten it).
    void setMinuteMs(int ms) { m_minuteMs = ms; }
    // The prompt's choice during this run ("" or "1".."10").
    QString promptChoice() const { return m_promptChoice; }

signals:
    // "Send" in the rating prompt: the rating of this one movie goes to the movie site.
    void sendRatingRequested(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modified();
    void seenTimerFired();
    // Places a small window beside the grid cell of row and column.
    void placeBesideCell(QWidget *window, int row, int column) const;

    MainWindow &m_window;
    QPointer<StatisticsWindow> m_statistics;
    QTimer m_seenTimer;
    int m_minuteMs = 60000;
    int m_playedRow = 0;
    QString m_playedId;  // the played movie, found again by its id if rows moved
    QString m_promptChoice;
};
