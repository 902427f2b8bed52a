#pragma once

#include <QString>
#include <QStringList>

namespace imdb {

// The titles under which a movie is known elsewhere, read from its release-information page in
// page order (duplicates kept, entities decoded). Titles equal (exact case) to current are left
// out. An empty list when the page holds no alternative-titles table.
QStringList readAlternativeTitles(const QString &page, const QString &current);

class ImdbConnection;

// Downloads the release-information page of the movie with the id's digits and reads its
// titles. A failed request is tried again silently five times; then the user is asked
// "Failed to download data from IMDb. Do you want to try it again?" (Yes: another series).
// got tells whether the page came (false: the user gave up, the list is empty).
QStringList downloadAlternativeTitles(ImdbConnection &connection, const QString &id,
                                      const QString &current, bool *got = nullptr);

} // namespace imdb
