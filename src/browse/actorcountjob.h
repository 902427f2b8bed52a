#pragma once

#include "browse/statistics.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;

// Counting the actors of the statistics on a worker thread, so that the window shows at once.
// One count runs at a time. The window asks for a count when it shows (start) and gives up its
// interest when it closes (discard); a count that runs when the window shows again counts once
// more when it ends, over the rows as they were at the latest showing. Only a count that ends
// with the window shown and no request pending reports its table (counted), always on the
// thread this object lives on.
class ActorCountJob : public QObject
{
    Q_OBJECT
public:
    enum class Request { None, Discard, CountAgain };
    using Counter = std::function<Statistics::Table(const QStringList &castCells)>;

    explicit ActorCountJob(QObject *parent = nullptr);
    ~ActorCountJob() override;  // waits for a running count

    // The window showed with these cast cells: a new count, or count-again when one runs.
    void start(const QStringList &castCells);
    // The window closed: a running count without a pending request ends without effect.
    void discard();
    // Whether the window that receives the table is shown (set by the window).
    void setReceiverShown(bool shown) { m_receiverShown = shown; }

    bool isRunning() const { return m_running; }
    Request request() const { return m_request; }

    // The counting itself (Statistics::countActors unless replaced; tests slow it down).
    void setCounter(Counter counter) { m_counter = std::move(counter); }

signals:
    void counted(const Statistics::Table &actors);

private:
    void run();
    void finished(Statistics::Table actors);

    Counter m_counter;
    QStringList m_casts;  // the snapshot of the latest showing
    bool m_running = false;
    Request m_request = Request::None;
    bool m_receiverShown = false;
    QThread *m_thread = nullptr;
};
