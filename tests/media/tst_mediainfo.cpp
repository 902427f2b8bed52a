/*
 * Checks how audio and video facts become rename placeholder texts. It covers single values (audio
 * format name, channel text, language code, HD label, best format), the placeholder lists built
 * per file and per movie, real sample files read through MediaLibrary, and the retry prompt when
 * the library is missing. The stream and file helpers build AudioStreamInfo and MediaFileInfo
 * values directly, so table rows need no files. lines flattens a placeholder list into ordered
 * "placeholder=text" strings for comparison. initTestCase sets the C character locale and builds
 * samples only when ffmpeg is available, and cleanupTestCase puts the locale back.
 */
#include "common/mediasamples.h"
#include "common/scriptedprompter.h"
#include "common/testmain.h"
#include "media/mediainfo.h"

#include <QTest>

#include <clocale>
#include <memory>

// Registering MediaFileInfo as a metatype is what lets fileTexts_data use it as a QTest column
// type.
Q_DECLARE_METATYPE(MediaFileInfo)

namespace {

// Fills only the four fields the rows vary; the profile defaults to empty because most rows carry
// none.
AudioStreamInfo stream(const QString &format, const QString &channels, const QString &language,
                       const QString &profile = {})
{
    AudioStreamInfo s;
    s.format = format;
    s.channels = channels;
    s.language = language;
    s.profile = profile;
    return s;
}

// The audio vector is moved in, so a braced list in a row costs one copy at most.
MediaFileInfo file(int width, int height, QVector<AudioStreamInfo> audio)
{
    MediaFileInfo f;
    f.width = width;
    f.height = height;
    f.audio = std::move(audio);
    return f;
}

// "placeholder=text" for every entry, in order.
QStringList lines(const MediaPlaceholders &p)
{
    QStringList out;
    for (const auto &[placeholder, text] : p.entries())
        out << placeholder + u'=' + text;
    return out;
}

} // namespace

class TestMediaInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void audioFormat_data();
    void audioFormat();
    void channels_data();
    void channels();
    void language_data();
    void language();
    void hdLabel_data();
    void hdLabel();
    void bestAudioFormat_data();
    void bestAudioFormat();
    void fileTexts_data();
    void fileTexts();
    void movieTexts();

    void readsRealFiles_data();
    void readsRealFiles();
    void movieOverRealFiles();
    void missingFileIsNotRead();
    void ensureLibrary();

private:
    // Stays null when ffmpeg is absent; every real-file test checks it and fails with
    // MediaSamples::Missing instead of crashing.
    std::unique_ptr<MediaSamples> m_samples;
    QByteArray m_ctypeBefore;  // the locale's character set as the test found it
};

void TestMediaInfo::cleanupTestCase()
{
    // Restores the LC_CTYPE name saved by initTestCase, so later tests in the process keep their
    // original character locale.
    std::setlocale(LC_CTYPE, m_ctypeBefore.constData());
}

void TestMediaInfo::initTestCase()
{
    // As in a session whose environment names no locale: the library must still open the file
    // in the folder with Czech letters.
    m_ctypeBefore = std::setlocale(LC_CTYPE, nullptr);
    // The old name was copied into a QByteArray first because the string setlocale returns may be
    // overwritten by this very call.
    std::setlocale(LC_CTYPE, "C");
    if (!MediaSamples::ffmpegAvailable())
        return;  // the tests on real files fail one by one, naming the package
    m_samples = std::make_unique<MediaSamples>();
    // A non-empty error() means the samples could not be produced, and its text becomes the
    // failure message.
    QVERIFY2(m_samples->error().isEmpty(), qPrintable(m_samples->error()));
}

void TestMediaInfo::audioFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("text");
    // Only the first "AC-3" becomes "DD", so "AC-3 AC-3" gives "DD AC-3". "E-AC-3" keeps its
    // leading "E-".
    QTest::newRow("AC-3 is DD") << "AC-3" << "" << "DD";
    QTest::newRow("only the first AC-3") << "AC-3 AC-3" << "" << "DD AC-3";
    QTest::newRow("E-AC-3 keeps its E") << "E-AC-3" << "" << "E-DD";
    QTest::newRow("\" Audio\" removed") << "MPEG Audio" << "Layer 3" << "MPEG";
    QTest::newRow("DTS without profile") << "DTS" << "" << "DTS";
    // A profile starting with "MA" turns exactly "DTS" into "DTS-HDMA". The rows below show that
    // lower-case "ma", an "ES" profile, or another format name such as "DTS XLL" or "AAC" leave
    // the text alone.
    QTest::newRow("DTS profile MA") << "DTS" << "MA / Core" << "DTS-HDMA";
    QTest::newRow("DTS profile ES") << "DTS" << "ES" << "DTS";
    QTest::newRow("profile ma in lower case") << "DTS" << "ma" << "DTS";
    QTest::newRow("MA profile of another format") << "AAC" << "MA" << "AAC";
    QTest::newRow("DTS XLL is not exactly DTS") << "DTS XLL" << "MA" << "DTS XLL";
}

void TestMediaInfo::audioFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, profile);
    QFETCH(QString, text);
    // Channels and language are the same in every row; only format and profile vary.
    QCOMPARE(MediaTexts::audioFormat(stream(format, "2", "", profile)), text);
}

void TestMediaInfo::channels_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("text");
    QTest::newRow("mono") << "1" << "1.0";
    QTest::newRow("stereo") << "2" << "2.0";
    QTest::newRow("five") << "5" << "5.0";
    // Counts below six keep ".0" (5 gives 5.0); from six up one channel is counted as ".1", so 6
    // gives 5.1 and 8 gives 7.1.
    QTest::newRow("six is 5.1") << "6" << "5.1";
    QTest::newRow("eight is 7.1") << "8" << "7.1";
    // The whole number is parsed rather than its first digit, and "6 / 2" reads only its leading
    // 6.
    QTest::newRow("ten is 9.1, not 1.0") << "10" << "9.1";
    QTest::newRow("variable count reads its first number") << "6 / 2" << "5.1";
    QTest::newRow("nothing reported") << "" << "";
    QTest::newRow("no digit") << "Object Based" << "";
    // An empty text, one with no digit, and zero all give an empty channel text.
    QTest::newRow("zero") << "0" << "";
}

void TestMediaInfo::channels()
{
    QFETCH(QString, reported);
    QFETCH(QString, text);
    // channelCount and channelText are checked as a pair: the reported text is parsed first, then
    // formatted.
    QCOMPARE(MediaTexts::channelText(MediaTexts::channelCount(reported)), text);
}

void TestMediaInfo::language_data()
{
    QTest::addColumn<QString>("reported");
    QTest::addColumn<QString>("text");
    QTest::newRow("Cs is CZ") << "Cs" << "CZ";
    // "cs" matches in any case and becomes "CZ"; other codes are only upper-cased, as "en" gives
    // "EN".
    QTest::newRow("cs is CZ") << "cs" << "CZ";
    QTest::newRow("en") << "en" << "EN";
    QTest::newRow("region kept") << "cs-CZ" << "CZ-CZ";
    // Only the first "cs" is swapped, so "cs-cs" gives "CZ-CS" and the second part is merely
    // upper-cased.
    QTest::newRow("only the first CS") << "cs-cs" << "CZ-CS";
    QTest::newRow("none") << "" << "";
}

void TestMediaInfo::language()
{
    QFETCH(QString, reported);
    QFETCH(QString, text);
    QCOMPARE(MediaTexts::language(reported), text);
}

void TestMediaInfo::hdLabel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("label");
    QTest::newRow("1920 x 800") << 1920 << 800 << "1080p";
    QTest::newRow("1440 x 1080") << 1440 << 1080 << "1080p";
    QTest::newRow("1280 x 544") << 1280 << 544 << "720p";
    QTest::newRow("960 x 720") << 960 << 720 << "720p";
    // Width is tested first: 1280 x 1080 is 720p. Sizes above 1080p (3840 x 2160), below 720p
    // (1024 x 576) and zero get no label.
    QTest::newRow("width decides before height") << 1280 << 1080 << "720p";
    QTest::newRow("1024 x 576") << 1024 << 576 << "";
    QTest::newRow("3840 x 2160") << 3840 << 2160 << "";
    QTest::newRow("nothing reported") << 0 << 0 << "";
}

void TestMediaInfo::hdLabel()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, label);
    QCOMPARE(MediaTexts::hdLabel(width, height), label);
}

void TestMediaInfo::bestAudioFormat_data()
{
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QString>("best");
    // Ranking is DTS-HDMA, then TrueHD, then DTS, then DD. With none of these the first entry
    // wins, and an empty list gives an empty text.
    QTest::newRow("DTS-HDMA first") << QStringList{"DD", "TrueHD", "DTS", "DTS-HDMA"} << "DTS-HDMA";
    QTest::newRow("TrueHD before DTS") << QStringList{"DTS", "TrueHD"} << "TrueHD";
    QTest::newRow("DTS before DD") << QStringList{"DD", "DTS"} << "DTS";
    QTest::newRow("else the first") << QStringList{"AAC", "DD"} << "AAC";
    QTest::newRow("none") << QStringList{} << "";
}

void TestMediaInfo::bestAudioFormat()
{
    QFETCH(QStringList, formats);
    QFETCH(QString, best);
    QCOMPARE(MediaTexts::bestAudioFormat(formats), best);
}

void TestMediaInfo::fileTexts_data()
{
    QTest::addColumn<MediaFileInfo>("info");
    QTest::addColumn<QStringList>("expected");
    // %audio_format is the best format over all streams, here DTS-HDMA. %audio_channels comes from
    // the first stream, here 7.1, as the next row also shows.
    QTest::newRow("MA profile and Czech AC-3")
        << file(1920, 1080, {stream("DTS", "8", "en", "MA / Core"), stream("AC-3", "6", "cs")})
        << QStringList{"%HD=1080p", "%width=1920", "%height=1080", "%audio_format=DTS-HDMA",
                       "%audio_channels=7.1", "%languages=EN CZ", "%languages_channels=EN7.1 CZ5.1",
                       "%languages_channels_formats=EN7.1DTS-HDMA CZ5.1DD"};
    // %audio_format is DTS, the best of DD, AAC and DTS, yet %audio_channels is 2.0 from the first
    // stream. Languages are listed once each, while the per-stream lists keep every stream in
    // order.
    QTest::newRow("a language once, in order of first appearance")
        << file(1280, 720, {stream("AC-3", "2", "en"), stream("AAC", "2", "cs"), stream("DTS", "6", "en")})
        << QStringList{"%HD=720p", "%width=1280", "%height=720", "%audio_format=DTS",
                       "%audio_channels=2.0", "%languages=EN CZ",
                       "%languages_channels=EN2.0 CZ2.0 EN5.1",
                       "%languages_channels_formats=EN2.0DD CZ2.0AAC EN5.1DTS"};
    // An untagged stream still adds its channels and format ("5.1DD") to the per-stream lists,
    // with no language prefix. 720 x 576 gets an empty %HD.
    QTest::newRow("untagged stream adds no language")
        << file(720, 576, {stream("AC-3", "6", ""), stream("AAC", "2", "de")})
        << QStringList{"%HD=", "%width=720", "%height=576", "%audio_format=DD",
                       "%audio_channels=5.1", "%languages=DE", "%languages_channels=5.1 DE2.0",
                       "%languages_channels_formats=5.1DD DE2.0AAC"};
    // With no audio streams, the audio entries are left out of the list entirely, so a template
    // keeps those placeholders as written.
    QTest::newRow("no audio: audio placeholders stay")
        << file(1920, 1040, {}) << QStringList{"%HD=1080p", "%width=1920", "%height=1040"};
}

void TestMediaInfo::fileTexts()
{
    QFETCH(MediaFileInfo, info);
    QFETCH(QStringList, expected);
    // The global qualifier is needed because the slot named fileTexts hides the free function
    // inside the class; the same holds for movieTexts.
    QCOMPARE(lines(::fileTexts(info)), expected);
}

void TestMediaInfo::movieTexts()
{
    // Per-movie lists sort languages and stream entries ("CZ EN", "CZ2.0 EN2.0 EN5.1") instead of
    // keeping stream order. The file with no size or audio adds nothing visible.
    const QVector<MediaFileInfo> files{
        file(1280, 720, {stream("AC-3", "2", "en"), stream("AAC", "2", "cs")}),
        file(1440, 1080, {stream("DTS", "6", "en", "MA")}),
        file(0, 0, {}),
    };
    QCOMPARE(lines(::movieTexts(files)),
             QStringList({"%HD=1080p", "%width=1440", "%height=1080", "%audio_format=DTS-HDMA",
                          "%audio_channels=5.1", "%languages=CZ EN",
                          "%languages_channels=CZ2.0 EN2.0 EN5.1",
                          "%languages_channels_formats=CZ2.0AAC EN2.0DD EN5.1DTS-HDMA"}));

    // Nothing read: every placeholder is replaced, by an empty text.
    QCOMPARE(lines(::movieTexts({file(0, 0, {})})),
             QStringList({"%HD=", "%width=", "%height=", "%audio_format=", "%audio_channels=",
                          "%languages=", "%languages_channels=", "%languages_channels_formats="}));
}

void TestMediaInfo::readsRealFiles_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("1920x800, Czech AC-3 5.1 and English DTS 5.1")
        << "surround"
        << QStringList{"%HD=1080p", "%width=1920", "%height=800", "%audio_format=DTS",
                       "%audio_channels=5.1", "%languages=CZ EN", "%languages_channels=CZ5.1 EN5.1",
                       "%languages_channels_formats=CZ5.1DD EN5.1DTS"};
    // An untagged stream gives an empty %languages but still leaves "2.0" in the per-stream lists.
    QTest::newRow("1440x1080, untagged AC-3 stereo")
        << "anamorphic"
        << QStringList{"%HD=1080p", "%width=1440", "%height=1080", "%audio_format=DD",
                       "%audio_channels=2.0", "%languages=", "%languages_channels=2.0",
                       "%languages_channels_formats=2.0DD"};
    QTest::newRow("1280x720 AAC stereo in a Czech-named folder")
        << "hd720"
        << QStringList{"%HD=720p", "%width=1280", "%height=720", "%audio_format=AAC",
                       "%audio_channels=2.0", "%languages=EN", "%languages_channels=EN2.0",
                       "%languages_channels_formats=EN2.0AAC"};
    QTest::newRow("no audio") << "silent" << QStringList{"%HD=", "%width=1024", "%height=576"};
    // A file that is not a video is still read (readsRealFiles verifies the optional is set); it
    // yields zero size and no audio entries.
    QTest::newRow("not a video") << "notVideo" << QStringList{"%HD=", "%width=0", "%height=0"};
}

void TestMediaInfo::readsRealFiles()
{
    if (!m_samples)
        QFAIL(MediaSamples::Missing);
    QFETCH(QString, sample);
    QFETCH(QStringList, expected);
    // Maps the row's key to a sample path; any key not listed falls through to notVideo.
    const QString path = sample == "surround"     ? m_samples->surround()
                         : sample == "anamorphic" ? m_samples->anamorphic()
                         : sample == "hd720"      ? m_samples->hd720()
                         : sample == "silent"     ? m_samples->silent()
                                                  : m_samples->notVideo();
    // readFile returns an empty optional for a missing file or an empty path, as
    // missingFileIsNotRead checks.
    const std::optional<MediaFileInfo> info = MediaLibrary::readFile(path);
    QVERIFY(info);
    QCOMPARE(lines(::fileTexts(*info)), expected);
}

void TestMediaInfo::movieOverRealFiles()
{
    if (!m_samples)
        QFAIL(MediaSamples::Missing);
    // A movie whose files cell also lists a file that is gone: it does not contribute.
    const QString cell = m_samples->surround() + " (1)|" + m_samples->anamorphic() + " (2)|"
                         + m_samples->hd720() + " (3)|" + m_samples->silent() + " (4)|"
                         + m_samples->notVideo() + " (5)|" + m_samples->folder() + "/gone.mkv (6)|";
    // The cell holds "path (n)" entries joined by "|", with a trailing "|". One MediaFileInfo
    // comes back per readable file, so six entries give five.
    const QVector<MediaFileInfo> files = MediaLibrary::readMovie(cell);
    QCOMPARE(files.size(), 5);
    // Width 1920 comes from surround and height 1080 from anamorphic, so the movie takes the
    // largest width and largest height independently. The untagged "2.0" sorts ahead of the tagged
    // entries.
    QCOMPARE(lines(::movieTexts(files)),
             QStringList({"%HD=1080p", "%width=1920", "%height=1080", "%audio_format=DTS",
                          "%audio_channels=5.1", "%languages=CZ EN",
                          "%languages_channels=2.0 CZ5.1 EN2.0 EN5.1",
                          "%languages_channels_formats=2.0DD CZ5.1DD EN2.0AAC EN5.1DTS"}));
}

void TestMediaInfo::missingFileIsNotRead()
{
    // A fresh temporary folder ensures "gone.mkv" cannot exist; the folder is removed when the
    // test returns.
    QTemporaryDir dir;
    QVERIFY(!MediaLibrary::readFile(dir.filePath("gone.mkv")));
    QVERIFY(!MediaLibrary::readFile(QString()));
    // A cell naming only missing files yields an empty list, not an entry with zero values.
    QVERIFY(MediaLibrary::readMovie(dir.filePath("gone.mkv") + " (5)|").isEmpty());
}

void TestMediaInfo::ensureLibrary()
{
    // The first block passes no creator and expects ensure to succeed without any prompt.
    QVERIFY(MediaLibrary::isAvailable());
    {
        ScriptedPrompter p;
        QVERIFY(MediaLibrary::ensure(p));
        QVERIFY(p.asked().isEmpty());
    }
    {
        // Fails, the user tries again, it works.
        ScriptedPrompter p;
        p.answerYes();
        int calls = 0;
        // The creator fails on its first call and succeeds on its second, so exactly one error
        // prompt with this caption and text is shown between them.
        QVERIFY(MediaLibrary::ensure(p, [&] { return ++calls == 2; }));
        QCOMPARE(calls, 2);
        QCOMPARE(p.captions(), QStringList{"Create a library"});
        QCOMPARE(p.texts(), QStringList{"Failed to create a library. Do you want to try it again?"});
        QCOMPARE(p.asked().first().icon, Prompter::Icon::Error);
    }
    {
        // The user gives up: the command does not start.
        ScriptedPrompter p;
        p.answerNo();
        // After one refused prompt, ensure gives up and returns false instead of calling the
        // creator again.
        QVERIFY(!MediaLibrary::ensure(p, [] { return false; }));
        QCOMPARE(p.asked().size(), 1);
    }
}

RK_TEST_CLASS(TestMediaInfo);
#include "tst_mediainfo.moc"
