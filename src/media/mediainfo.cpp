/*
 * Turns what the MediaInfo library reports about video files into the short texts of the media
 * placeholders. readFile opens one file through a Handle, which loads the library on first use and
 * frees its own instance at the end, and collects the picture size and the audio streams' texts;
 * readMovie does so for every item of a files cell. fileTexts builds the placeholders of one file
 * for renaming, and movieTexts merges all files of a movie for the print, both through streamTexts
 * and the MediaTexts helpers. Before a reading, useUtf8FileNames makes sure the C character set is
 * UTF-8 so that names with letters outside ASCII open.
 */
#include "mediainfo.h"

#include "model/fileitem.h"
#include "model/prompter.h"
#include "model/stringhelpers.h"

#include <QFileInfo>

#include <algorithm>
#include <clocale>
#include <cstddef>  // the library's header uses size_t without including it
#include <cstring>
#include <langinfo.h>
#include <mutex>

// The library is loaded when first needed, not when the program starts: it brings some forty
// libraries (network, TLS, XML) that start-up would otherwise load and link every time, also
// for commands that never read a media file.
#include <MediaInfoDLL/MediaInfoDLL.h>

namespace MediaTexts {

QString audioFormat(const AudioStreamInfo &stream)
{
    QString f = stream.format;
    // Only the first "AC-3" is replaced, and " Audio" is removed afterwards: "E-AC-3" becomes
    // "E-DD".
    const qsizetype ac3 = f.indexOf(QLatin1String("AC-3"));
    if (ac3 >= 0)
        f.replace(ac3, 4, QStringLiteral("DD"));
    const qsizetype audio = f.indexOf(QLatin1String(" Audio"));
    if (audio >= 0)
        f.remove(audio, 6);
    // The comparison sees the cleaned format, so a stream read as "DTS" whose profile begins with
    // "MA" gives "DTS-HDMA".
    if (f == QLatin1String("DTS") && stream.profile.startsWith(QLatin1String("MA")))
        f = QStringLiteral("DTS-HDMA");
    return f;
}

int channelCount(const QString &reported)
{
    // Counts the leading ASCII digits, and at most four of them are converted so the int cannot
    // overflow: "6" gives 6, "8 / 6" gives 8, a text beginning with a letter gives 0.
    qsizetype n = 0;
    while (n < reported.size() && text::isAsciiDigit(reported[n]))
        ++n;
    return n == 0 ? 0 : reported.left(std::min<qsizetype>(n, 4)).toInt();
}

QString channelText(int channels)
{
    if (channels < 1)
        return {};
    // Below six no low-frequency channel is counted: 2 gives "2.0", 5 gives "5.0"; from six on one
    // is the ".1": 6 gives "5.1", 8 gives "7.1".
    if (channels < 6)
        return QString::number(channels) + QStringLiteral(".0");
    return QString::number(channels - 1) + QStringLiteral(".1");
}

QString language(const QString &reported)
{
    QString l = reported.toUpper();
    // Only the first "CS" in the upper-cased text is replaced, so "cs" gives "CZ".
    const qsizetype cs = l.indexOf(QLatin1String("CS"));
    if (cs >= 0)
        l.replace(cs, 2, QStringLiteral("CZ"));
    return l;
}

QString hdLabel(int width, int height)
{
    // Width is checked before height: 1920×800 is "1080p" by its width, 1440×1080 is "1080p" by
    // its height.
    if (width == 1920)
        return QStringLiteral("1080p");
    if (width == 1280)
        return QStringLiteral("720p");
    if (height == 1080)
        return QStringLiteral("1080p");
    if (height == 720)
        return QStringLiteral("720p");
    return {};
}

QString bestAudioFormat(const QStringList &formats)
{
    // The list's order is the rank: "DTS" and "TrueHD" together give "TrueHD"; without a ranked
    // format the first one wins, and an empty list gives an empty text from value(0).
    for (const char *best : {"DTS-HDMA", "TrueHD", "DTS"})
        if (formats.contains(QLatin1String(best)))
            return QLatin1String(best);
    return formats.value(0);
}

} // namespace MediaTexts

QList<QPair<QString, QString>> MediaPlaceholders::entries() const
{
    // The picture placeholders are always listed, even when their texts are empty.
    QList<QPair<QString, QString>> e{{QStringLiteral("%HD"), hd},
                                     {QStringLiteral("%width"), width},
                                     {QStringLiteral("%height"), height}};
    if (hasAudio)
        e << qMakePair(QStringLiteral("%audio_format"), audioFormat)
          << qMakePair(QStringLiteral("%audio_channels"), audioChannels)
          << qMakePair(QStringLiteral("%languages"), languages)
          << qMakePair(QStringLiteral("%languages_channels"), languagesChannels)
          << qMakePair(QStringLiteral("%languages_channels_formats"), languagesChannelsFormats);
    return e;
}

namespace {

// The per-stream texts: language, language + channels, language + channels + format.
struct StreamTexts
{
    QString format;
    QString language;
    QString languageChannels;
    QString languageChannelsFormat;
};

StreamTexts streamTexts(const AudioStreamInfo &s)
{
    StreamTexts t;
    t.format = MediaTexts::audioFormat(s);
    t.language = MediaTexts::language(s.language);
    // The texts are joined without blanks: language "ENG", 6 channels and format "DD" give
    // "ENG5.1" and "ENG5.1DD".
    t.languageChannels = t.language + MediaTexts::channelText(MediaTexts::channelCount(s.channels));
    t.languageChannelsFormat = t.languageChannels + t.format;
    return t;
}

QString sortedUnique(QStringList entries)
{
    // Empty entries go first; sorting brings repeats next to each other so that unique keeps one
    // of each: "GER", "", "ENG", "GER" give "ENG GER".
    entries.removeAll(QString());
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries.join(u' ');
}

} // namespace

MediaPlaceholders fileTexts(const MediaFileInfo &file)
{
    MediaPlaceholders p;
    p.hd = MediaTexts::hdLabel(file.width, file.height);
    p.width = QString::number(file.width);
    p.height = QString::number(file.height);
    p.hasAudio = !file.audio.isEmpty();
    // Without audio the audio texts stay empty and hasAudio stays false.
    if (!p.hasAudio)
        return p;
    QStringList formats, languages, languagesChannels, languagesChannelsFormats;
    for (const AudioStreamInfo &s : file.audio) {
        const StreamTexts t = streamTexts(s);
        // Formats and the combined lists keep every stream in stream order, repeats included; only
        // the language list drops blanks and repeats.
        formats << t.format;
        // An untagged stream adds no language of its own (no stray blank between languages).
        if (!t.language.isEmpty() && !languages.contains(t.language))
            languages << t.language;
        languagesChannels << t.languageChannels;
        languagesChannelsFormats << t.languageChannelsFormat;
    }
    p.audioFormat = MediaTexts::bestAudioFormat(formats);
    // The channel text is that of the first stream only.
    p.audioChannels = MediaTexts::channelText(MediaTexts::channelCount(file.audio.first().channels));
    p.languages = languages.join(u' ');
    p.languagesChannels = languagesChannels.join(u' ');
    p.languagesChannelsFormats = languagesChannelsFormats.join(u' ');
    return p;
}

MediaPlaceholders movieTexts(const QVector<MediaFileInfo> &files)
{
    MediaPlaceholders p;
    p.hasAudio = true;  // the print replaces every placeholder, empty or not
    int width = 0, height = 0, channels = 0;
    QStringList formats, languages, languagesChannels, languagesChannelsFormats;
    for (const MediaFileInfo &f : files) {
        // Width and height are maximised separately, so they may come from different files.
        width = std::max(width, f.width);
        height = std::max(height, f.height);
        if (!f.audio.isEmpty())
            channels = std::max(channels, MediaTexts::channelCount(f.audio.first().channels));
        for (const AudioStreamInfo &s : f.audio) {
            const StreamTexts t = streamTexts(s);
            formats << t.format;
            languages << t.language;
            languagesChannels << t.languageChannels;
            languagesChannelsFormats << t.languageChannelsFormat;
        }
    }
    p.hd = MediaTexts::hdLabel(width, height);
    // A size of 0 gives an empty text here, where fileTexts writes "0".
    p.width = width < 1 ? QString() : QString::number(width);
    p.height = height < 1 ? QString() : QString::number(height);
    p.audioFormat = MediaTexts::bestAudioFormat(formats);
    p.audioChannels = MediaTexts::channelText(channels);
    p.languages = sortedUnique(languages);
    p.languagesChannels = sortedUnique(languagesChannels);
    p.languagesChannelsFormats = sortedUnique(languagesChannelsFormats);
    return p;
}

namespace MediaLibrary {

namespace {

// The library turns wide file names into bytes through the C locale's character set, so a
// name with letters outside ASCII only opens under a UTF-8 LC_CTYPE. Qt leaves LC_CTYPE at "C"
// when the environment names no locale. Looked at before every reading, not once: whatever ran
// since (a test, a library) may have set LC_CTYPE back to "C".
void useUtf8FileNames()
{
    // The mutex keeps two readers from checking and setting LC_CTYPE at the same time.
    static std::mutex guard;
    const std::lock_guard lock(guard);
    const char *codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0)
        return;
    // When neither UTF-8 locale exists, LC_CTYPE stays as it was.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// Loads the library once; false when it cannot be loaded.
bool loadLibrary()
{
    static std::once_flag once;
    static bool loaded = false;
    // call_once makes concurrent first callers wait for one attempt; a failed load counts as
    // size_t(-1) or a library not loaded afterwards, and is never tried again.
    std::call_once(once, [] { loaded = MediaInfoDLL_Load() != size_t(-1) && MediaInfoDLL_IsLoaded(); });
    return loaded;
}

class Handle
{
public:
    // Each Handle is its own library instance; null when the library cannot be loaded, so callers
    // check isValid before text or integer.
    Handle() : m_handle(loadLibrary() ? MediaInfo_New() : nullptr) {}
    ~Handle()
    {
        if (m_handle)
            MediaInfo_Delete(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    bool isValid() const { return m_handle != nullptr; }
    void *get() const { return m_handle; }

    // The library returns a buffer that its next call overwrites: copy at once.
    QString text(MediaInfo_stream_C kind, size_t number, const wchar_t *parameter) const
    {
        const wchar_t *value = MediaInfo_Get(m_handle, kind, number, parameter,
                                             MediaInfo_Info_Text, MediaInfo_Info_Name);
        return value ? QString::fromWCharArray(value) : QString();
    }
    int integer(MediaInfo_stream_C kind, size_t number, const wchar_t *parameter) const
    {
        // A missing or non-numeric text reads as 0.
        return text(kind, number, parameter).trimmed().toInt();
    }

private:
    void *m_handle;
};

} // namespace

bool isAvailable()
{
    Handle h;
    if (!h.isValid())
        return false;
    // An empty version text counts as unavailable.
    const wchar_t *version = MediaInfo_Option(h.get(), L"Info_Version", L"");
    return version && *version;
}

bool ensure(Prompter &prompter, const std::function<bool()> &check)
{
    useUtf8FileNames();
    return retryUntilDone(prompter, QStringLiteral("Create a library"),
                          QStringLiteral("Failed to create a library. Do you want to try it again?"),
                          check);
}

std::optional<MediaFileInfo> readFile(const QString &path)
{
    // A missing file gives nothing, while an unloadable library (below) gives an empty
    // MediaFileInfo.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    useUtf8FileNames();
    MediaFileInfo info;
    Handle h;
    if (!h.isValid())
        return info;
    const std::wstring name = path.toStdWString();
    // The result of opening is not checked: a file the library cannot read just answers every
    // query with 0 or empty texts.
    MediaInfo_Open(h.get(), name.c_str());
    info.width = h.integer(MediaInfo_Stream_Video, 0, L"Width");
    info.height = h.integer(MediaInfo_Stream_Video, 0, L"Height");
    // Streams are numbered from 0 to AudioCount - 1; a missing count reads 0 and adds no streams.
    const int count = h.integer(MediaInfo_Stream_General, 0, L"AudioCount");
    for (int i = 0; i < count; ++i) {
        AudioStreamInfo s;
        s.format = h.text(MediaInfo_Stream_Audio, size_t(i), L"Format");
        // The library's parameter names are case-sensitive: "Format_profile" is never set.
        if (MediaTexts::audioFormat(s) == QLatin1String("DTS"))
            s.profile = h.text(MediaInfo_Stream_Audio, size_t(i), L"Format_Profile");
        s.channels = h.text(MediaInfo_Stream_Audio, size_t(i), L"Channel(s)");
        s.language = h.text(MediaInfo_Stream_Audio, size_t(i), L"Language/String2");
        info.audio << s;
    }
    MediaInfo_Close(h.get());
    return info;
}

QVector<MediaFileInfo> readMovie(const QString &filesCell)
{
    QVector<MediaFileInfo> files;
    // Missing files are skipped, so the result can be shorter than the cell's items and its
    // indexes need not match them.
    for (const QString &item : FileItem::itemsOf(filesCell))
        if (const auto info = readFile(FileItem::parse(item).path))
            files << *info;
    return files;
}

} // namespace MediaLibrary
