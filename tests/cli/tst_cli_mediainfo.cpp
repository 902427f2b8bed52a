/*
 * Runs the program's mediainfo command over sample video files and compares the printed
 * placeholder values, checking both the per-file form and the merged --movie form, along with its
 * refusals. Samples are made once in initTestCase only when ffmpeg is available; when it is not,
 * m_samples stays null and the two sample tests fail with the MediaSamples::Missing message. The
 * error rows need no samples.
 */
#include "common/mediasamples.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "refusal.h"

#include <QTest>

#include <memory>

class TestCliMediaInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void perFile();
    void perMovie();
    void errors_data();
    void errors();

private:
    // Null when ffmpeg is missing or initTestCase did not reach make_unique; perFile and perMovie
    // test it first.
    std::unique_ptr<MediaSamples> m_samples;
};

void TestCliMediaInfo::initTestCase()
{
    if (!MediaSamples::ffmpegAvailable())
        return;
    m_samples = std::make_unique<MediaSamples>();
    // A non-empty error means the samples could not be made, and it becomes the failure message.
    QVERIFY2(m_samples->error().isEmpty(), qPrintable(m_samples->error()));
}

void TestCliMediaInfo::perFile()
{
    if (!m_samples)
        QFAIL(MediaSamples::Missing);
    QByteArray out, err;
    const QString surround = m_samples->surround();
    const QString silent = m_samples->silent();
    const QString czech = m_samples->hd720();
    // Several files in one call give one block of lines per file, in argument order.
    QCOMPARE(runProgram(cliPath(), {"mediainfo", surround, silent, czech}, &out, &err), 0);
    QCOMPARE(err, QByteArray());
    // Each line is "file\tplaceholder\tvalue"; for the silent sample at 1024x576 the %HD value is
    // empty.
    const QStringList expected{
        surround + "\t%HD\t1080p",
        surround + "\t%width\t1920",
        surround + "\t%height\t800",
        surround + "\t%audio_format\tDTS",
        surround + "\t%audio_channels\t5.1",
        surround + "\t%languages\tCZ EN",
        surround + "\t%languages_channels\tCZ5.1 EN5.1",
        surround + "\t%languages_channels_formats\tCZ5.1DD EN5.1DTS",
        // No audio streams: the audio placeholders stay unreplaced, so they have no lines.
        silent + "\t%HD\t",
        silent + "\t%width\t1024",
        silent + "\t%height\t576",
        czech + "\t%HD\t720p",
        czech + "\t%width\t1280",
        czech + "\t%height\t720",
        czech + "\t%audio_format\tAAC",
        czech + "\t%audio_channels\t2.0",
        czech + "\t%languages\tEN",
        czech + "\t%languages_channels\tEN2.0",
        czech + "\t%languages_channels_formats\tEN2.0AAC",
    };
    QCOMPARE(QString::fromUtf8(out), expected.join('\n') + '\n');
}

void TestCliMediaInfo::perMovie()
{
    if (!m_samples)
        QFAIL(MediaSamples::Missing);
    QByteArray out, err;
    // With --movie the files are merged into one set of lines without file names. The file that is
    // not a video is accepted here without an error.
    QCOMPARE(runProgram(cliPath(),
                        {"mediainfo", "--movie", m_samples->surround(), m_samples->anamorphic(),
                         m_samples->hd720(), m_samples->silent(), m_samples->notVideo()},
                        &out, &err),
             0);
    QCOMPARE(err, QByteArray());
    // Language entries from all files are merged and sorted, so the entry without a language, 2.0,
    // comes before CZ5.1, EN2.0 and EN5.1. The empty last item gives the output its trailing
    // newline.
    QCOMPARE(QString::fromUtf8(out),
             QStringList({"%HD\t1080p", "%width\t1920", "%height\t1080", "%audio_format\tDTS",
                          "%audio_channels\t5.1", "%languages\tCZ EN",
                          "%languages_channels\t2.0 CZ5.1 EN2.0 EN5.1",
                          "%languages_channels_formats\t2.0DD CZ5.1DD EN2.0AAC EN5.1DTS", ""})
                 .join('\n'));
}

void TestCliMediaInfo::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("usage");
    QTest::newRow("no file") << QStringList{"mediainfo"} << "mediainfo takes at least one file" << true;
    QTest::newRow("only the option") << QStringList{"mediainfo", "--movie"}
                                     << "mediainfo takes at least one file" << true;
    // An unknown option is reported with quotes and the usage text, even though a file follows it.
    QTest::newRow("unknown option") << QStringList{"mediainfo", "--film", "x"}
                                    << "mediainfo: unknown option \"--film\"" << true;
    // A missing file is refused without the usage text.
    QTest::newRow("missing file") << QStringList{"mediainfo", "/nonexistent/dir/a.mkv"}
                                  << "/nonexistent/dir/a.mkv: no such file" << false;
    // Nothing is written for the files before a missing one.
    QTest::newRow("a file, then a missing one")
        << QStringList{"mediainfo", cliPath(), "/nonexistent/b.mkv"}
        << "/nonexistent/b.mkv: no such file" << false;
}

void TestCliMediaInfo::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    const QString why =
        cli::refusalMismatch(args, reason, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliMediaInfo);
#include "tst_cli_mediainfo.moc"
