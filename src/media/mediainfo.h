#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class Prompter;

// One audio stream as the MediaInfo library reports it (texts as read).
struct AudioStreamInfo
{
    QString format;    // "Format"
    QString profile;   // "Format_Profile", read for DTS streams only
    QString channels;  // "Channel(s)"
    QString language;  // "Language/String2"
};

// The technical data of one video file. Values the library does not report read as 0 / empty.
struct MediaFileInfo
{
    int width = 0;
    int height = 0;
    QVector<AudioStreamInfo> audio;
};

// The short texts made of the technical data.
namespace MediaTexts {

// "AC-3" becomes "DD", " Audio" goes; "DTS" with a profile beginning "MA" becomes "DTS-HDMA".
QString audioFormat(const AudioStreamInfo &stream);
// The channel count of a "Channel(s)" text: its leading number, 0 when it has none.
int channelCount(const QString &reported);
// 2 gives "2.0", 6 gives "5.1" (one of six is the low-frequency channel); empty below 1.
QString channelText(int channels);
// Upper case, with "CS" (Czech) as "CZ".
QString language(const QString &reported);
// "1080p", "720p" or empty.
QString hdLabel(int width, int height);
// DTS-HDMA before TrueHD before DTS, else the first format; empty when there is none.
QString bestAudioFormat(const QStringList &formats);

} // namespace MediaTexts

// What the media placeholders of the renaming and print templates receive.
struct MediaPlaceholders
{
    QString hd;
    QString width;
    QString height;
    // A file without audio streams leaves its audio placeholders unreplaced.
    bool hasAudio = false;
    QString audioFormat;
    QString audioChannels;
    QString languages;
    QString languagesChannels;
    QString languagesChannelsFormats;

    // Placeholder and text: %HD, %width, %height, then the audio ones when hasAudio.
    QList<QPair<QString, QString>> entries() const;
};

// Texts of one file, for renaming it.
MediaPlaceholders fileTexts(const MediaFileInfo &file);
// Texts of a movie over all its files, for the print: the largest picture, the best audio
// format, the largest first-stream channel count and the language lists of all streams,
// sorted, without repeats.
MediaPlaceholders movieTexts(const QVector<MediaFileInfo> &files);

// The MediaInfo library (libmediainfo).
namespace MediaLibrary {

// Whether the library answers (it reports its version).
bool isAvailable();
// Ensures the library before a command that reads media: on failure asks "Failed to create a
// library. Do you want to try it again?" until it works or the user gives up (false).
bool ensure(Prompter &prompter, const std::function<bool()> &check = isAvailable);
// Reads one file; nothing when it does not exist. A file the library cannot make sense of gives
// empty data.
std::optional<MediaFileInfo> readFile(const QString &path);
// Reads every existing item of a files cell (column 18); missing ones do not contribute.
QVector<MediaFileInfo> readMovie(const QString &filesCell);

} // namespace MediaLibrary
