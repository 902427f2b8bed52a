#pragma once

#include "retrieval/jobrequest.h"

#include <QString>
#include <QStringList>

#include <functional>

class RetrievalHost;

namespace imdb {
class ImdbConnection;
}

namespace retrieval {

// The steps of sending the user's ratings ("My rating") to the site, one movie at a time: pick
// the row, read the vote link from the movie's title page, post the vote. Runs on the job's
// worker; every read of the list and every selection go through onUi to the user-interface
// thread. Remembers where the walk stands across a suspension, and which movies were not sent.
class RatingSender
{
public:
    using OnUi = std::function<void(const std::function<void()> &)>;

    enum class Result {
        NoRow,     // no movie left
        Sent,
        NotFound,  // the page shows no vote link for the rating: nothing was sent
        Failed,    // the page or the vote could not be sent and the user went on
    };
    struct Outcome
    {
        Result result = Result::NoRow;
        bool abortJob = false;  // the user asked to end the job after this movie
    };

    // What happened to one movie.
    struct Record
    {
        QString id;
        QString title;
        Result result = Result::Sent;
    };

    RatingSender(RetrievalHost &host, JobScope scope, int currentRow);

    Outcome sendNext(imdb::ImdbConnection &connection, int done, const OnUi &onUi);

    // Movies not sent, "title (reason)", in the order they came.
    const QStringList &notSent() const { return m_notSent; }
    // Every movie the walk reached, in order.
    const QList<Record> &records() const { return m_records; }

    // The status line of the movie after done movies of total.
    static QString statusLine(int done, int total);
    // What the user is told after a job that left movies unsent; empty when all went.
    static QString summary(const QStringList &notSent);

    static constexpr int SilentRetries = 5;
    static constexpr int ResetReadTimeoutSeconds = 10;

private:
    // The next row of the walk, 0 when none is left (user-interface thread).
    int pickRow(int done) const;
    Outcome sendOne(imdb::ImdbConnection &connection, int done, const OnUi &onUi, QString *id,
                    QString *title);
    // Posts the vote with its retries; false when it was not sent.
    bool postVote(imdb::ImdbConnection &connection, const QString &path, bool *abortJob);

    RetrievalHost &m_host;
    JobScope m_scope;
    int m_currentRow;
    int m_lastRow = 0;  // the row sent last (marked rows: the walk goes on after it)
    QStringList m_notSent;
    QList<Record> m_records;
};

} // namespace retrieval
