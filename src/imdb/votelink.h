#pragma once

#include <QString>

namespace imdb {

// The vote link of a title page for the user's rating: within the page's characters 25,000 to
// 34,999, the text from "vote?v=" followed by the rating ("X" for an empty rating, which
// removes the vote) up to the next double quote. A rating of "1" never takes the link of "10".
// Empty when the examined part holds no such complete link.
QString findVoteLink(const QString &page, const QString &rating);

// The address the vote is posted to: the title page's path followed by the link.
QString votePath(const QString &id, const QString &link);

} // namespace imdb
