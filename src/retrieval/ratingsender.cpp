/*
 * Sends the user's ratings one movie per call. sendNext picks the row and reads its id, rating and
 * title through onUi, then fetches the title page, finds the vote link for that rating and posts
 * it. m_lastRow lets a marked-row walk resume after a suspension, and each reached movie is
 * recorded; unsent ones also get a reason in notSent.
 */
#include "ratingsender.h"

#include "imdb/imdbconnection.h"
#include "imdb/votelink.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/prompter.h"
#include "retrieval/retrievalhost.h"

using namespace imdb;

namespace retrieval {

RatingSender::RatingSender(RetrievalHost &host, JobScope scope, int currentRow)
    : m_host(host), m_scope(scope), m_currentRow(currentRow)
{
}

QString RatingSender::statusLine(int done, int total)
{
    // One movie shows no counter; with done 2 of total 5 the line reads "3 from 5".
    if (total < 2)
        return QStringLiteral("Sending rating in progress");
    return QStringLiteral("Sending rating of %1 from %2 in progress").arg(done + 1).arg(total);
}

QString RatingSender::summary(const QStringList &notSent)
{
    if (notSent.isEmpty())
        return {};
    return QStringLiteral("The rating of these movies was not sent:\n") + notSent.join(u'\n');
}

int RatingSender::pickRow(int done) const
{
    const MovieTable &table = m_host.document().table();
    switch (m_scope) {
    case JobScope::AllRows:
        // All rows: the row is simply done + 1, so done 3 gives row 4; past the last movie the
        // result is 0, which ends the walk.
        return done + 1 <= table.movieCount() ? done + 1 : 0;
    case JobScope::CurrentRow:
    case JobScope::OneRow:
        // Current or one row: only the first call returns it, and only while it still lies within
        // the list.
        return done == 0 && m_currentRow >= 1 && m_currentRow <= table.movieCount() ? m_currentRow : 0;
    case JobScope::MarkedRows:
        // Marked rows ignore done and look after the row reached last, so a walk restarted after a
        // suspension goes on where it stopped.
        for (int r = m_lastRow + 1; r <= table.movieCount(); ++r) {
            if (table.isMarked(r))
                return r;
        }
        return 0;
    }
    return 0;
}

RatingSender::Outcome RatingSender::sendNext(ImdbConnection &connection, int done, const OnUi &onUi)
{
    QString id, title;
    const Outcome outcome = sendOne(connection, done, onUi, &id, &title);
    // NoRow means the walk is over, so it leaves no record.
    if (outcome.result != Result::NoRow)
        m_records.append({id, title, outcome.result});
    return outcome;
}

RatingSender::Outcome RatingSender::sendOne(ImdbConnection &connection, int done, const OnUi &onUi,
                                            QString *idOut, QString *titleOut)
{
    int row = 0;
    QString &id = *idOut;
    QString &title = *titleOut;
    QString rating;
    // Every table read and the selection happen in one hand-over to the user-interface thread; the
    // downloads below run outside it.
    onUi([&] {
        row = pickRow(done);
        if (row == 0)
            return;
        const MovieTable &table = m_host.document().table();
        id = table.cell(ColImdbId, row).trimmed();
        rating = table.cell(ColMyRating, row);
        title = table.cell(ColTitle, row);
        m_host.selectRow(row);
    });
    Outcome outcome;
    if (row == 0)
        return outcome;
    // Set before any early return, so a movie that fails is still passed over by the next
    // marked-row pick.
    m_lastRow = row;
    if (id.isEmpty()) {
        m_notSent.append(title + QStringLiteral(" (no IMDb id)"));
        outcome.result = Result::NotFound;
        return outcome;
    }
    const PageResult page = connection.fetchPage(QStringLiteral("/title/tt") + id + u'/');
    if (page.outcome != Download::Done) {
        m_notSent.append(title + QStringLiteral(" (the page could not be read)"));
        outcome.result = Result::Failed;
        // Only an aborted download ends the job; any other failure moves on to the next movie.
        outcome.abortJob = page.outcome == Download::Aborted;
        return outcome;
    }
    const QString link = findVoteLink(page.text, rating);
    if (link.isEmpty()) {
        m_notSent.append(title + QStringLiteral(" (no vote link for this rating on its page)"));
        outcome.result = Result::NotFound;
        return outcome;
    }
    if (!postVote(connection, votePath(id, link), &outcome.abortJob)) {
        m_notSent.append(title + QStringLiteral(" (sending failed)"));
        outcome.result = Result::Failed;
        return outcome;
    }
    outcome.result = Result::Sent;
    return outcome;
}

bool RatingSender::postVote(ImdbConnection &connection, const QString &path, bool *abortJob)
{
    const QUrl url = connection.siteUrl(path);
    int silent = 0;
    // Up to SilentRetries failed posts are retried after a connection reset without asking. Then
    // the user chooses: Retry starts another silent round, Abort gives up and ends the job, any
    // other answer gives up on this movie only.
    for (;;) {
        if (connection.post(url, {}).ok) {
            connection.setProgressError(false);
            return true;
        }
        if (silent < SilentRetries) {
            ++silent;
            connection.reset(ResetReadTimeoutSeconds);
            continue;
        }
        silent = 0;
        connection.setProgressError(true);
        const Prompter::Answer answer = connection.prompter().askAbortRetryIgnore(
            QStringLiteral("Sending data"),
            QStringLiteral("Failed to send data to IMDb. Do you want to try it again?"));
        if (answer == Prompter::Answer::Retry) {
            connection.setProgressError(false);
            connection.reset(ResetReadTimeoutSeconds);
            continue;
        }
        connection.setProgressError(false);
        *abortJob = answer == Prompter::Answer::Abort;
        return false;
    }
}

} // namespace retrieval
