/*
 * Fills one movie row from the site. scrapeMovie checks the id, fetches the title page and reads
 * it through readTitlePage, stores the poster, then fetches the full-credits page and stores each
 * cast photo that readCreditsPage returns. Pictures go under picturesFolder() as "<id>.jpg" and
 * "actors/<actorId>.jpg"; an existing file is kept and an empty download is skipped. Folder and
 * write failures go through retrying, which marks the connection's progress as an error while it
 * asks Yes or No. The optional hooks run after both pages, and the row's marked flag is reset
 * last.
 */
#include "moviescraper.h"

#include "imdbtext.h"

#include "model/datafolder.h"
#include "model/fileitem.h"
#include "model/prompter.h"
#include "model/safefile.h"

#include <QDir>
#include <QFileInfo>

namespace imdb {

namespace {

bool makeFolder(const QString &path)
{
    // True when the folder already exists. QDir::mkdir makes only the last level, so its parent
    // must already be there.
    return QFileInfo(path).isDir() || QDir().mkdir(path);
}

// Runs step until it succeeds or the user answers No, with the progress state showing the error
// while the question is up.
bool retrying(ImdbConnection &connection, const QString &caption, const QString &message,
              const std::function<bool()> &step)
{
    for (;;) {
        if (step())
            return true;
        // The error state is set only while the question is shown, and is cleared before the
        // answer is acted on.
        connection.setProgressError(true);
        const bool again = connection.prompter().askYesNo(caption, message, Prompter::Icon::Error);
        connection.setProgressError(false);
        if (!again)
            return false;
    }
}

void storePoster(ImdbConnection &connection, const QString &address, const QString &id)
{
    const QString folder = picturesFolder();
    const QString file = folder + QStringLiteral("/") + id + QStringLiteral(".jpg");
    if (QFileInfo::exists(file))
        return;  // never replaced
    // An empty answer writes no file and asks nothing.
    const QByteArray image = connection.fetchPicture(address);
    if (image.isEmpty())
        return;
    const QString folderFailed =
        QStringLiteral("Failed to create a folder for images. Do you want to try it again?");
    // The save is tried only once the folder exists; No at the folder question ends here without
    // asking about the file.
    if (!retrying(connection, QStringLiteral("Create a folder"), folderFailed,
                  [&] { return makeFolder(folder); }))
        return;
    retrying(connection, QStringLiteral("Saving the image"),
             QStringLiteral("Failed to save the image. Do you want to try it again?"),
             [&] { return SafeFile::write(file, image); });
}

void storePhoto(ImdbConnection &connection, PhotoClient &photos, const ActorPhoto &photo)
{
    const QString folder = picturesFolder();
    const QString actors = folder + QStringLiteral("/actors");
    const QString file = actors + QStringLiteral("/") + photo.actorId + QStringLiteral(".jpg");
    if (QFileInfo::exists(file))
        return;
    const QByteArray image = photos.fetch(photo.url);
    if (image.isEmpty())
        return;  // photo failures are silent
    const QString folderFailed =
        QStringLiteral("Failed to create a folder for pictures. Do you want to try it again?");
    if (!retrying(connection, QStringLiteral("Create a folder"), folderFailed,
                  [&] { return makeFolder(folder); }))
        return;
    // pictures must exist before pictures/actors can be made, since makeFolder creates one level
    // at a time.
    if (!retrying(connection, QStringLiteral("Create a folder"),
                  QStringLiteral("Failed to create a folder for actor's photos. Do you want to try "
                                 "it again?"),
                  [&] { return makeFolder(actors); }))
        return;
    retrying(connection, QStringLiteral("Saving a photo"),
             QStringLiteral("Failed to save the actor's photo. Do you want to try it again?"),
             [&] { return SafeFile::write(file, image); });
}

} // namespace

QString picturesFolder()
{
    return DataFolder::filePath(QStringLiteral("pictures"));
}

ScrapeOutcome scrapeMovie(ImdbConnection &connection, PhotoClient &photos, MovieRow &row,
                          const ScrapeInput &input, const ScrapeHooks &hooks)
{
    const QString id = row[ColImdbId];
    // The id forms both page paths and the picture file names, so anything but digits ends the
    // scrape before any request.
    if (!isAllDigits(id))
        return ScrapeOutcome::InvalidId;

    const PageResult title = connection.fetchPage(QStringLiteral("/title/tt") + id + u'/', true);
    if (title.outcome == Download::Ignored)
        return ScrapeOutcome::Ignored;
    if (title.outcome == Download::Aborted)
        return ScrapeOutcome::Aborted;

    TitlePageInput in;
    in.adding = input.adding;
    in.candidateTitle = input.candidateTitle;
    in.candidateDescription = input.candidateDescription;
    in.readMyRating = input.readMyRating;
    // The list title comes from the first file's path only when adding a movie with files, with
    // the setting on and a rule given; otherwise readTitlePage uses the candidate's title.
    if (input.adding && input.addedWithFiles && input.titleByFilename && input.titleFromPath)
        in.titleFromFile = input.titleFromPath(FileItem::parse(input.firstFile).path);
    const QString poster = readTitlePage(title.text, row, in);
    if (!poster.isEmpty())
        storePoster(connection, poster, id);

    const PageResult credits = connection.fetchPage(QStringLiteral("/title/tt") + id
                                                    + QStringLiteral("/fullcredits"));
    // On Ignore or Abort here, readCreditsPage is not called, so the directors, cast and photos
    // stay as they were.
    if (credits.outcome == Download::Done) {
        const QVector<ActorPhoto> found = readCreditsPage(credits.text, row, !input.adding);
        for (const ActorPhoto &photo : found)
            storePhoto(connection, photos, photo);
    }

    if (row[ColSeries] == QLatin1String("1") && hooks.arrangeFiles)
        hooks.arrangeFiles(row);
    if (input.adding && hooks.hdCheck)
        hooks.hdCheck(row);
    row[ColMarked] = QStringLiteral("0");
    // An abort on the credits page still counts the movie as done; the caller ends the job
    // afterwards.
    return credits.outcome == Download::Aborted ? ScrapeOutcome::DoneAbortJob : ScrapeOutcome::Done;
}

} // namespace imdb
