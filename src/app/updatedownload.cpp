/*
 * Downloads a new program file, checks it against an Ed25519 signature and installs it over the
 * running program. round tries up to six downloads through a Transport, rotating over the hosts.
 * Each body is accepted only when its size matches the length reported by a HEAD request and its
 * signature verifies; it is then saved beside the program. install reads that saved file back,
 * verifies it again, writes it to a synced temporary file in the program's folder and renames that
 * over the program. A shared stop flag can cut any wait short.
 */
#include "updatedownload.h"

#include "model/safefile.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#ifndef REELKEEPER_UPDATE_PUBLIC_KEY
#define REELKEEPER_UPDATE_PUBLIC_KEY ""
#endif

namespace UpdateDownload {

namespace {

// A round makes at most this many attempts. With fewer hosts than attempts, the same host is tried
// again.
constexpr int TriesPerRound = 6;
// The transfer is aborted when no data arrives for five seconds, however long the whole download
// takes.
constexpr int NoDataTimeoutMs = 5000;
// Ed25519 public keys are 32 bytes and its signatures 64 bytes.
constexpr qsizetype PublicKeyBytes = 32;
constexpr qsizetype SignatureBytes = 64;
// A signature file is the signature or its base64 text, with a line end at most.
constexpr qint64 MaxSignatureFileBytes = 256;

QNetworkRequest requestFor(const QString &url)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(NoDataTimeoutMs);
    // Redirects are followed except those that go from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // The received bytes are compared with the announced length: no transparent decompression.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// Runs reply's request to its end, aborting it when stop is set.
void waitFor(QNetworkReply *reply, const std::atomic<bool> &stop)
{
    // The 50 ms timer checks the stop flag and aborts the reply. Aborting finishes the reply,
    // which ends the loop. A reply that has already finished skips exec, because its finished
    // signal has already fired.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, reply, [reply, &stop] {
        if (stop.load())
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    poll.start(50);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool answered(QNetworkReply *reply)
{
    // Only status 200 counts. A 206 partial body, another 2xx status or any network error is
    // rejected.
    return reply->error() == QNetworkReply::NoError
           && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

class NetworkTransport : public Transport
{
public:
    explicit NetworkTransport(const std::atomic<bool> &stop) : m_stop(stop) { }

    std::optional<QByteArray> get(const QString &url, qint64 maxBytes,
                                  const std::function<void(qint64, qint64)> &progress) override
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(requestFor(url)));
        QByteArray body;
        bool tooLarge = false;
        // The body is gathered piece by piece, and the download is aborted as soon as it goes past
        // maxBytes, so an oversized file never has to arrive whole.
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
            body += reply->readAll();
            if (body.size() > maxBytes) {
                tooLarge = true;
                reply->abort();
            }
        });
        if (progress)
            QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), progress);
        waitFor(reply.get(), m_stop);
        // Picks up bytes that arrived after the last readyRead. The size is checked again because
        // this final read bypasses the handler.
        body += reply->readAll();
        if (tooLarge || !answered(reply.get()) || body.size() > maxBytes)
            return std::nullopt;
        return body;
    }

    std::optional<qint64> announcedLength(const QString &url) override
    {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.head(requestFor(url)));
        waitFor(reply.get(), m_stop);
        bool ok = false;
        // A missing or non-numeric Content-Length makes ok false, and the length counts as
        // unknown.
        const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
        if (!answered(reply.get()) || !ok || length < 0)
            return std::nullopt;
        return length;
    }

private:
    // Only a reference is kept, so the stop flag must outlive the transport.
    const std::atomic<bool> &m_stop;
};

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

// Accepts exactly 64 hex digits, or base64 text. Any text that does not decode to 32 bytes gives
// an empty array, which verify then refuses.
QByteArray parsePublicKey(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    QByteArray key;
    if (hex.match(t).hasMatch())
        key = QByteArray::fromHex(t.toLatin1());
    else if (auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
        key = decoded.decoded;
    return key.size() == PublicKeyBytes ? key : QByteArray();
}

QByteArray builtInPublicKey() { return parsePublicKey(QStringLiteral(REELKEEPER_UPDATE_PUBLIC_KEY)); }

QByteArray parseSignature(const QByteArray &file)
{
    // A file of exactly 64 bytes is taken as the raw signature. The base64 text of 64 bytes is 88
    // characters long, so the two forms cannot be confused. Any other size is trimmed and decoded
    // as base64.
    if (file.size() == SignatureBytes)
        return file;
    const auto decoded = QByteArray::fromBase64Encoding(file.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == SignatureBytes ? decoded.decoded : QByteArray();
}

bool verify(const QByteArray &publicKey, const QByteArray &data, const QByteArray &signature)
{
    // Wrong sizes fail here before OpenSSL is called, which covers an empty key or signature from
    // the parsers.
    if (publicKey.size() != PublicKeyBytes || signature.size() != SignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    size_t(publicKey.size())),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context)
        return false;
    // Ed25519 signs the message itself: no separate digest.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only a return value of exactly 1 means the signature matches; 0 and negative error codes
    // both give false.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char *>(data.constData()),
                            size_t(data.size()))
           == 1;
}

bool canReplace(const QString &programFile)
{
    // install renames a new file over the program, so both the program file and its folder must be
    // writable.
    const QFileInfo program(programFile);
    const QFileInfo folder(program.absolutePath());
    return program.isFile() && program.isWritable() && folder.isDir() && folder.isWritable();
}

QString downloadedFile(const QString &programFile)
{
    return QFileInfo(programFile).absoluteDir().filePath(DownloadedName);
}

QString progressSuffix(int percent)
{
    return QStringLiteral(" (downloading the new version: %1%)").arg(percent);
}

std::unique_ptr<Transport> networkTransport(const std::atomic<bool> &stop)
{
    return std::make_unique<NetworkTransport>(stop);
}

// Example: with three hosts and firstHost 2, the attempts use hosts 2, 0, 1, 2, 0, 1 in turn.
std::optional<Downloaded> round(const QStringList &hosts, int firstHost, const QString &programFile,
                                const QByteArray &publicKey, Transport &transport,
                                const Observer &observer, const std::atomic<bool> &stop)
{
    if (hosts.isEmpty())
        return std::nullopt;
    const QString target = downloadedFile(programFile);
    for (int i = 0; i < TriesPerRound && !stop.load(); ++i) {
        const QString url = hosts.at((firstHost + i) % hosts.size()) + ProgramPath;
        int shown = 0;
        if (observer.progress)
            observer.progress(0);
        const std::optional<QByteArray> body =
            transport.get(url, MaxProgramBytes, [&](qint64 received, qint64 total) {
                // Progress is reported only when the whole-number percent changes. An unknown
                // total stays at 0.
                const int percent = total > 0 ? int(std::clamp<qint64>(received * 100 / total, 0, 100)) : 0;
                if (percent != shown && observer.progress)
                    observer.progress(shown = percent);
            });
        if (body) {
            if (observer.progress)
                observer.progress(100);
            const std::optional<qint64> announced = transport.announcedLength(url);
            // The HEAD request's length must equal the body's size, so a body that differs from
            // what the server reports is dropped.
            if (announced && *announced == body->size()) {
                // A failed signature download becomes an empty array, which parseSignature and
                // then verify reject.
                const QByteArray signature = parseSignature(
                    transport.get(url + SignatureSuffix, MaxSignatureFileBytes, {}).value_or(QByteArray()));
                if (verify(publicKey, *body, signature) && SafeFile::write(target, *body))
                    return Downloaded{target, signature};
            }
        }
        // Whatever lies there did not come verified from this download.
        QFile::remove(target);
        // Called once for each failed attempt, after the partial file has been removed.
        if (observer.failed)
            observer.failed();
    }
    return std::nullopt;
}

QString install(const Downloaded &download, const QString &programFile, const QByteArray &publicKey)
{
    QFile in(download.file);
    QByteArray bytes;
    // The size limit is checked before reading, and the bytes read must match the file's size.
    const bool read = in.open(QIODevice::ReadOnly) && in.size() <= MaxProgramBytes
                      && (bytes = in.readAll()).size() == in.size();
    in.close();
    // The downloaded file is removed whatever happens next, so a failed install leaves nothing
    // behind.
    QFile::remove(download.file);
    if (!read)
        return QStringLiteral("The downloaded program file could not be read.");
    // The file on disk is verified again with the signature kept from round, since its contents
    // could have changed after it was checked.
    if (!verify(publicKey, bytes, download.signature))
        return QStringLiteral("The downloaded program file is not the one that was verified.");
    const QFileInfo program(programFile);
    // The temporary file sits in the program's own folder, so the rename below stays on one
    // filesystem.
    QTemporaryFile out(program.absoluteDir().filePath(QStringLiteral(".reelkeeper-update-XXXXXX")));
    if (!out.open())
        return out.errorString();
    // The bytes are synced to disk before the rename, so the program's name never points to data
    // that is not yet written.
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0)
        return out.errorString();
    // The new program runs as the old one did.
    if (!out.setPermissions(QFile::permissions(programFile)))
        return out.errorString();
    out.close();
    // rename replaces the old program in one step. If it fails, QTemporaryFile deletes the
    // temporary file when out goes out of scope.
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(program.absoluteFilePath()).constData())
        != 0)
        return systemError();
    out.setAutoRemove(false);
    // An empty string means success. Any other return value is an error text for the user.
    return QString();
}

} // namespace UpdateDownload
