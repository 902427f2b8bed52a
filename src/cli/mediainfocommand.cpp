// reelkeeper-cli mediainfo: the texts that the media placeholders of the templates receive.

#include "cliio.h"
#include "commandline.h"

#include "media/mediainfo.h"

#include <QFileInfo>

namespace cli {

namespace {

void appendLine(QString &text, const QString &file, const QString &placeholder, const QString &value)
{
    if (!file.isNull()) {
        appendEscaped(text, file);
        text += u'\t';
    }
    text += placeholder + u'\t';
    appendEscaped(text, value);
    text += u'\n';
}

} // namespace

// Per file, one line per placeholder: "<file>\t<placeholder>\t<text>"; a file without audio
// streams has no lines for the audio placeholders, which a renaming template leaves as they
// are. With --movie, one line per placeholder for all files together: "<placeholder>\t<text>".
int mediainfo(const QStringList &args, const Io &io)
{
    CommandLine line("mediainfo", {{"movie", nullptr, "the texts for all the files together, as "
                                                      "the parts of one movie"}});
    line.setUnknownOptionReason(QStringLiteral("mediainfo: unknown option \"%1\""));
    if (const auto stop = line.parse(args, io))
        return *stop;
    const QStringList files = line.positional();
    const bool movie = line.isSet("movie");
    if (files.isEmpty())
        return usageError(io, QStringLiteral("mediainfo takes at least one file"));
    for (const QString &f : std::as_const(files))
        if (!QFileInfo::exists(f))
            return failure(io, f, QStringLiteral("no such file"), 2);
    if (!MediaLibrary::isAvailable())
        return failure(io, QStringLiteral("libmediainfo"), QStringLiteral("the library does not answer"), 2);

    QVector<MediaFileInfo> infos;
    for (const QString &f : std::as_const(files)) {
        const std::optional<MediaFileInfo> info = MediaLibrary::readFile(f);
        if (!info)
            return failure(io, f, QStringLiteral("no such file"), 2);
        infos << *info;
    }

    QString text;
    if (movie) {
        for (const auto &[placeholder, value] : movieTexts(infos).entries())
            appendLine(text, QString(), placeholder, value);
    } else {
        for (qsizetype i = 0; i < files.size(); ++i)
            for (const auto &[placeholder, value] : fileTexts(infos.at(i)).entries())
                appendLine(text, files.at(i), placeholder, value);
    }
    if (!writeOut(io.out, text) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
