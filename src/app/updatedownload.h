#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Downloading a new version of the program from the update hosts and putting it in place of the
// program file when the program closes. Nothing downloaded is ever run by the program: the new
// file is stored beside the program, and only after its detached Ed25519 signature has been
// verified against the public key built into this program may it replace the program file (at
// closing, by an atomic rename, so the next start runs it).
namespace UpdateDownload {

// Where the new program file and its signature (the same address + ".sig") are on a host.
inline const QString ProgramPath = QStringLiteral("/aktualizace/reelkeeper-en.exe");
inline const QString SignatureSuffix = QStringLiteral(".sig");
// The downloaded file's name in the program's folder until the hand-over.
inline const QString DownloadedName = QStringLiteral("Reelkeeper.tmp");
// What a program file may weigh; a host that sends more is not believed.
constexpr qint64 MaxProgramBytes = qint64(512) << 20;

// The key set in the build (REELKEEPER_UPDATE_PUBLIC_KEY); empty when the build has none, and
// then no update can be verified.
QByteArray builtInPublicKey();
// A 32-byte Ed25519 public key from 64 hexadecimal digits or base64; empty when it is neither.
QByteArray parsePublicKey(const QString &text);
// A signature file: the 64 bytes of the signature, or the same in base64 text. Empty otherwise.
QByteArray parseSignature(const QByteArray &file);
// Whether signature is data's Ed25519 signature by publicKey (32 raw bytes).
bool verify(const QByteArray &publicKey, const QByteArray &data, const QByteArray &signature);

// Whether this user may replace the program file (it and its folder writable). A program
// installed by the system is updated by the package manager instead.
bool canReplace(const QString &programFile);
// The downloaded file beside the program file.
QString downloadedFile(const QString &programFile);
// " (downloading the new version: n%)", what follows the main window's caption.
QString progressSuffix(int percent);

// The requests of one download, made on the downloading thread. Test doubles can stand in.
class Transport
{
public:
    virtual ~Transport() = default;
    // GET of url into memory; progress(received, total) as bytes arrive (total -1 when not
    // announced). Nothing on an error, a status other than 200 or more than maxBytes.
    virtual std::optional<QByteArray> get(const QString &url, qint64 maxBytes,
                                          const std::function<void(qint64, qint64)> &progress) = 0;
    // HEAD of url: the length the host announces for it, or nothing.
    virtual std::optional<qint64> announcedLength(const QString &url) = 0;
};

// HTTP through Qt Network, a fresh client per request, a time-out of 5000 ms without data;
// a request ends early when stop is set.
std::unique_ptr<Transport> networkTransport(const std::atomic<bool> &stop);

// A verified download waiting for the hand-over.
struct Downloaded
{
    QString file;          // the downloaded file beside the program
    QByteArray signature;  // its verified signature, checked again at the hand-over
};

// What one round reports while it runs (called on the downloading thread).
struct Observer
{
    std::function<void(int percent)> progress;  // 0 at the start of a transfer, then n, 100 at its end
    std::function<void()> failed;               // a try failed: the caption goes back to its base
};

// One round: up to six tries, alternating between the hosts from hosts[firstHost]. A try asks
// for the program file, then for its announced length (HEAD), which must equal the bytes
// received, then for the signature, which must verify against publicKey; only then are the bytes
// written to downloadedFile(programFile). A failed try (a file that does not verify included)
// deletes what lies there. Returns the download, or nothing after six failures or when stop is
// set.
std::optional<Downloaded> round(const QStringList &hosts, int firstHost, const QString &programFile,
                                const QByteArray &publicKey, Transport &transport,
                                const Observer &observer, const std::atomic<bool> &stop);

// The hand-over at closing: the downloaded file is read and verified once more, written under a
// temporary name beside the program file with the program file's permissions and renamed over it
// (atomic: the program file is either the old or the new one). The downloaded file is removed in
// any case. Returns why it failed, empty on success; on a failure the old program stays.
QString install(const Downloaded &download, const QString &programFile, const QByteArray &publicKey);

} // namespace UpdateDownload
