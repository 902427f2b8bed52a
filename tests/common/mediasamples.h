#pragma once

// Real media files made by ffmpeg at test time in a temporary folder. Header-only so that any
// test folder can use it.

#include "common/testenv.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

class MediaSamples
{
public:
    // What tests should say when ffmpeg is missing.
    static constexpr const char *Missing =
        "ffmpeg is not installed; scripts/install-deps.sh (make deps) installs it";

    static bool ffmpegAvailable() { return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty(); }

    // Makes every sample; error() tells what failed.
    MediaSamples()
    {
        // 1920 x 800 with a Czech AC-3 5.1 stream and an English DTS 5.1 stream.
        make(surround(),
             {"-f", "lavfi", "-i", "testsrc2=size=1920x800:rate=24:duration=1",
              "-f", "lavfi", "-i", "sine=frequency=440:duration=1",
              "-f", "lavfi", "-i", "sine=frequency=660:duration=1",
              "-map", "0", "-map", "1", "-map", "2", "-c:v", "mpeg4",
              "-c:a:0", "ac3", "-ac:a:0", "6", "-c:a:1", "dca", "-strict", "-2", "-ac:a:1", "6",
              "-metadata:s:a:0", "language=cze", "-metadata:s:a:1", "language=eng"});
        // 1440 x 1080, AC-3 stereo without a language.
        make(anamorphic(),
             {"-f", "lavfi", "-i", "testsrc2=size=1440x1080:rate=24:duration=1",
              "-f", "lavfi", "-i", "sine=duration=1", "-c:v", "mpeg4", "-c:a", "ac3", "-ac", "2"});
        // 1280 x 720, AAC stereo, English; in a folder whose name is not ASCII.
        QDir(m_dir.path()).mkpath(QStringLiteral("Pelíšky (1999)"));
        make(hd720(),
             {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=24:duration=1",
              "-f", "lavfi", "-i", "sine=duration=1", "-c:v", "mpeg4", "-c:a", "aac", "-ac", "2",
              "-metadata:s:a:0", "language=eng"});
        // Picture only.
        make(silent(), {"-f", "lavfi", "-i", "testsrc2=size=1024x576:rate=24:duration=1",
                        "-c:v", "mpeg4", "-an"});
        // A text file with a video extension.
        QFile text(notVideo());
        if (!text.open(QIODevice::WriteOnly) || text.write("not a video at all\n") < 0)
            m_error = QStringLiteral("cannot write ") + notVideo();
    }

    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString surround() const { return m_dir.filePath(QStringLiteral("surround.mkv")); }
    QString anamorphic() const { return m_dir.filePath(QStringLiteral("anamorphic.avi")); }
    QString hd720() const { return m_dir.filePath(QStringLiteral("Pelíšky (1999)/Pelíšky.mp4")); }
    QString silent() const { return m_dir.filePath(QStringLiteral("silent.mkv")); }
    QString notVideo() const { return m_dir.filePath(QStringLiteral("notes.avi")); }

private:
    void make(const QString &out, const QList<const char *> &args)
    {
        if (!m_error.isEmpty())
            return;
        QStringList a{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                      QStringLiteral("error"), QStringLiteral("-y")};
        for (const char *s : args)
            a << QString::fromUtf8(s);
        a << out;
        QByteArray err;
        if (runProgram(QStringLiteral("ffmpeg"), a, nullptr, &err) != 0 || !QFile::exists(out))
            m_error = QStringLiteral("ffmpeg failed for %1: %2").arg(out, QString::fromLocal8Bit(err));
    }

    QTemporaryDir m_dir;
    QString m_error;
};
