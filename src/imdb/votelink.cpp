/*
 * Finds the user's vote link inside a fixed slice of a title page and joins it to the title's
 * path. findVoteLink tries each occurrence of the needle in order and takes the first one whose
 * rating is not followed by another digit.
 */
#include "votelink.h"

#include "pagetext.h"

namespace imdb {

namespace {

constexpr qsizetype WindowStart = 25000;
constexpr qsizetype WindowLength = 10000;

} // namespace

QString findVoteLink(const QString &page, const QString &rating)
{
    const QString window = pagetext::copy(page, WindowStart, WindowLength);
    const QString value = rating.trimmed();
    const QString needle = QStringLiteral("vote?v=") + (value.isEmpty() ? QStringLiteral("X") : value);
    // Example: rating "1" with a window holding vote?v=10" and later vote?v=1" first meets
    // "vote?v=1" followed by '0' and skips it, then returns "vote?v=1" from the second occurrence.
    for (qsizetype at = window.indexOf(needle); at >= 0; at = window.indexOf(needle, at + 1)) {
        const qsizetype after = at + needle.size();
        // "vote?v=1" must not stop at the link of 10.
        if (after < window.size() && window.at(after).isDigit())
            continue;
        // The link ends at the first double quote after the rating, and that quote itself is
        // excluded.
        const qsizetype quote = window.indexOf(u'"', after);
        if (quote < 0)
            return {};  // the link runs past the examined part
        return window.mid(at, quote - at);
    }
    return {};
}

QString votePath(const QString &id, const QString &link)
{
    return QStringLiteral("/title/tt") + id + u'/' + link;
}

} // namespace imdb
