#pragma once

#include "model/settings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Prompter;
class QNetworkAccessManager;
class QNetworkRequest;

namespace imdb {

// What a job's progress window shows while its connection works. Either hook may be empty.
struct JobFeedback
{
    std::function<void(bool error)> progressError;  // progress state: error (true) or normal
    std::function<void(const QString &text)> status;  // the status line
};

// The result of one request.
struct HttpResult
{
    bool ok = false;  // an answer with a 2xx status arrived
    int status = 0;   // the HTTP status; 0 when no answer came
    QByteArray body;
    QString error;
};

// How a page download with the standard retry ended.
enum class Download {
    Done,
    Ignored,  // the user gave up on this item
    Aborted,  // the user gave up on the whole job
};

struct PageResult
{
    Download outcome = Download::Ignored;
    QString text;  // the body decoded as UTF-8, when Done
};

enum class LoginResult {
    LoggedIn,
    NotSent,        // the answer never came and the user gave up, or the login site is not secure
    RejectedRetry,  // rejected; the user wants to try again: restart the job without a password
    RejectedGoOn,   // rejected; the job goes on without the user's ratings
};

// The connection of one job to the movie site: redirects followed (never to another scheme), the
// site root as Referer, a cookie store that outlives reset(), connect and read time-outs. Every
// page address is the site root plus a path, so every request uses the root's scheme.
//
// The calls block: each runs a local event loop until its answer is in. Create, use and destroy
// a connection on one thread (a job's worker thread, or the main thread); questions go to the
// Prompter from that thread.
class ImdbConnection
{
public:
    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr int ReadTimeoutSeconds = 10;
    static constexpr int SilentRetries = 5;

    ImdbConnection(const Sites &sites, Prompter &prompter, JobFeedback feedback = {});
    ~ImdbConnection();
    ImdbConnection(const ImdbConnection &) = delete;
    ImdbConnection &operator=(const ImdbConnection &) = delete;

    // The site root with a trailing "/": the Referer of every request.
    QString referer() const { return m_referer; }
    QUrl siteUrl(const QString &pathAndQuery) const;
    QUrl loginUrl() const;
    const QUrl &siteRoot() const { return m_root; }

    // One request without retries. An empty body is no failure here.
    HttpResult get(const QUrl &url);
    HttpResult post(const QUrl &url, const QList<QPair<QString, QString>> &fields);

    // Starts over with a fresh client: the standard connect time-out, a read time-out of the
    // given seconds (0: none), the same Referer and a copy of every cookie.
    void reset(int readTimeoutSeconds);

    // The standard download retry of one site page: five silent retries after a failure, each on
    // a reset client, then the Abort / Retry / Ignore question, after which the silent retries
    // start again. emptyIsFailure treats an empty body like a failure (the title page).
    PageResult fetchPage(const QString &pathAndQuery, bool emptyIsFailure = false);

    // A picture found in a page, through this connection, without retries. Empty on any failure
    // and for addresses that are not http or https.
    QByteArray fetchPicture(const QString &address);

    // Posts the account to the login site and tells whether the site took it ("register/logout"
    // after the answer's first 3,999 characters). Asks the Yes / No questions of a failed send and
    // of a rejected login. The password is sent only to an https login site (or to this machine).
    LoginResult logIn(const QString &login, const QString &password);

    Prompter &prompter() { return m_prompter; }
    void setProgressError(bool error);

private:
    HttpResult send(QNetworkRequest request, const QByteArray *body, const QString &scheme);

    QUrl m_root;
    QUrl m_loginRoot;
    QString m_referer;
    Prompter &m_prompter;
    JobFeedback m_feedback;
    int m_readTimeoutMs = ReadTimeoutSeconds * 1000;
    std::unique_ptr<QNetworkAccessManager> m_client;
};

// The second, plain client that fetches actor photos: the same time-outs, no Referer, no
// cookies of the connection, no retries.
class PhotoClient
{
public:
    explicit PhotoClient(const Sites &sites);
    ~PhotoClient();
    // Empty on any failure.
    QByteArray fetch(const QString &address);

private:
    QUrl m_root;
    std::unique_ptr<QNetworkAccessManager> m_client;
};

// The address of a picture named in a page: only http and https addresses with a host; an http
// address is asked over https when the site itself is https. Invalid when refused.
QUrl pictureUrl(const QString &address, const QUrl &siteRoot);

// Whether TLS can be used; asks "Failed to create a library. Do you want to try it again?"
// (Yes / No) while it cannot. available() defaults to the TLS backend's own answer.
bool ensureTls(Prompter &prompter, const std::function<bool()> &available = {});

} // namespace imdb
