#pragma once

#include "model/movietable.h"

#include <QString>
#include <QVector>

#include <optional>

// Reading a movie's title page and full-credits page into its row. Pure functions over the page
// texts: they write the row's cells and hand back the picture addresses they found; fetching and
// storing the pictures is the scraper's part.
namespace imdb {

struct TitlePageInput
{
    bool adding = false;  // false: updating an existing row
    // Adding only: the chosen search candidate.
    QString candidateTitle;
    QString candidateDescription;
    // Adding only: the title made from the first file's name, set when the movie came with
    // files and "Title by filename" is on.
    std::optional<QString> titleFromFile;
    // Whether the user's own rating is read: download_my_rating on, logged in, password known.
    bool readMyRating = false;
};

// Writes the series flag, and when adding the title, original title and year, then length,
// rating, own rating, storyline, genres, countries and both running times. Returns the poster's
// address, or an empty text when the page shows none.
QString readTitlePage(const QString &page, MovieRow &row, const TitlePageInput &input);

struct ActorPhoto
{
    QString actorId;  // all digits
    QString url;
};

// Writes the directors and the cast. Returns the photo addresses of the cast in page order.
QVector<ActorPhoto> readCreditsPage(const QString &page, MovieRow &row, bool updating);

// A picture address from a page rewritten to the size variant the program stores: everything
// through "._V1" and the two characters after it, then suffix.
QString pictureVariant(const QString &address, const QString &suffix);

} // namespace imdb
