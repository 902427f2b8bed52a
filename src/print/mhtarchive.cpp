/*
 * Turns an HTML page and the local pictures its <img> tags show into one MIME multipart/related
 * message. pack scans the page for double-quoted src attributes, resolves each against the page
 * folder, reads each distinct file once into a Part and splices a cid: reference in place of its
 * address. It then writes the headers, the rewritten page and each Part as base64 bodies between
 * boundary lines. save reads the page file, checks the target with SafeFile, packs and writes,
 * returning an error text or empty.
 */
#include "mhtarchive.h"

#include "model/safefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace MhtArchive {

namespace {

// The five entities are undone with "&amp;" last, so "&amp;lt;" becomes "&lt;" rather than "<".
QString unescapeAttribute(QString value)
{
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    value.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

// The local file an address names, or empty for anything else (web, data, cid addresses).
QString localFile(const QString &address, const QString &pageFolder)
{
    const QUrl url(address);
    if (url.scheme() == QLatin1String("file"))
        return url.toLocalFile();
    // Any other scheme (http, data, cid) is not local; an empty address is refused here because it
    // would otherwise resolve to the page folder itself.
    if (!url.scheme().isEmpty() || address.isEmpty())
        return {};
    // Cleaned, so that "./pictures/x.jpg" and "pictures/x.jpg" are one part.
    return QDir::cleanPath(QDir(pageFolder).absoluteFilePath(QUrl::fromPercentEncoding(address.toUtf8())));
}

// Base64 in lines of 76 characters, each ended by CR LF.
QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QByteArray out;
    // Each full 76-character line adds two bytes and a partial last line two more: 100 input bytes
    // give 136 characters, lines of 76 and 60, so 140 bytes, exactly the reserve. Empty input
    // gives empty output.
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

struct Part
{
    QByteArray contentId;
    QByteArray mimeType;
    QByteArray bytes;
    QString location;
};

} // namespace

QByteArray pack(const QString &html, const QString &pageFolder, const QString &location)
{
    // Group 1 runs from the tag start to the opening quote, group 2 is the address and group 3 the
    // closing quote; only double-quoted src values match, and [^>] keeps each match inside one
    // tag.
    static const QRegularExpression img(QStringLiteral("(<img\\b[^>]*?\\bsrc\\s*=\\s*\")([^\"]*)(\")"),
                                        QRegularExpression::CaseInsensitiveOption);
    QMimeDatabase mimes;
    // Keyed by the cleaned path, so a picture shown several times becomes one part and every
    // reference to it gets the same cid.
    QHash<QString, int> partOfFile;
    QList<Part> parts;
    QString page;
    qsizetype copied = 0;
    auto it = img.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString file = localFile(unescapeAttribute(m.captured(2)), pageFolder);
        // Skipping leaves copied unchanged, so the original attribute is copied later with the
        // surrounding text.
        if (file.isEmpty())
            continue;
        int index = partOfFile.value(file, -1);
        if (index < 0) {
            QFile f(file);
            // An unreadable file is not recorded in partOfFile, so each later reference to it
            // tries the open again.
            if (!f.open(QIODevice::ReadOnly))
                continue;
            Part part;
            part.bytes = f.readAll();
            part.contentId = "picture" + QByteArray::number(parts.size() + 1) + "@reelkeeper";
            part.mimeType = mimes.mimeTypeForFileNameAndData(file, part.bytes).name().toLatin1();
            part.location = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
            index = int(parts.size());
            parts << part;
            partOfFile.insert(file, index);
        }
        // For html <img src="a.png"> the address spans 10 to 15: page gets <img src=" and then the
        // cid, copied becomes 15, and the closing "> goes out with the tail after the loop.
        page += QStringView(html).mid(copied, m.capturedStart(2) - copied);
        page += QStringLiteral("cid:") + QString::fromLatin1(parts[index].contentId);
        copied = m.capturedEnd(2);
    }
    page += QStringView(html).mid(copied);

    // Base64 lines never contain "-", so a boundary line cannot occur inside a body; the UUID
    // keeps boundaries distinct between archives.
    const QByteArray boundary = "----=_Reelkeeper_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    out += "From: <Saved by Reelkeeper>\r\n";
    out += "Subject: Reelkeeper\r\n";
    // The C locale keeps English day and month names whatever the user's locale; the time is UTC,
    // hence the fixed +0000.
    out += "Date: " + QLocale::c().toString(QDateTime::currentDateTimeUtc(),
                                           QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000")).toLatin1() + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"" + boundary + "\"\r\n";
    out += "\r\n";
    out += "This is a multi-part message in MIME format.\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=\"utf-8\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Location: " + location.toUtf8() + "\r\n";
    out += "\r\n";
    out += base64Lines(page.toUtf8());
    for (const Part &part : parts) {
        out += "\r\n--" + boundary + "\r\n";
        out += "Content-Type: " + part.mimeType + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-ID: <" + part.contentId + ">\r\n";
        out += "Content-Location: " + part.location.toUtf8() + "\r\n";
        out += "\r\n";
        out += base64Lines(part.bytes);
    }
    out += "\r\n--" + boundary + "--\r\n";
    return out;
}

QString save(const QString &pagePath, const QString &target)
{
    QFile page(pagePath);
    if (!page.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(pagePath), page.errorString());
    const QString html = QString::fromUtf8(page.readAll());
    const QString refused = SafeFile::whyNotReplaceable(target);
    if (!refused.isEmpty())
        return refused;
    const QFileInfo info(pagePath);
    const QByteArray archive = pack(html, info.absolutePath(),
                                    QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded));
    if (!SafeFile::write(target, archive))
        return QStringLiteral("Failed to write %1").arg(QDir::toNativeSeparators(target));
    return {};
}

} // namespace MhtArchive
