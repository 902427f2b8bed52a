/*
 * Turns a QNetworkAccessManager into a blocking client for one job. run() drives each request in a
 * local event loop with a connect timer and a scheme check on every redirect; send() adds the
 * Referer, and get and post build requests on top of it. fetchPage puts the retry policy over get,
 * replacing the client between tries while carrying its cookies over, and asks the Prompter once
 * the silent tries are spent. logIn posts the account and sorts the answer into a LoginResult.
 * PhotoClient reuses run() on a client of its own, and pictureUrl screens addresses for both
 * picture fetchers.
 */
#include "imdbconnection.h"

#include "imdbtext.h"

#include "model/prompter.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

namespace imdb {

namespace {

// A cookie store whose cookies can be copied to the next client.
class CookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::setAllCookies;
};

QUrl rootOf(const QString &address)
{
    QString a = address.trimmed();
    while (a.endsWith(u'/'))
        a.chop(1);
    return QUrl(a);
}

// Percent-encoded the way QUrl cannot reinterpret: the path and query of site addresses carry
// the search's own "%xx" forms, which QUrl must pass on untouched.
QUrl withPath(const QUrl &root, const QString &pathAndQuery)
{
    // The root's encoded bytes and the path's UTF-8 bytes are joined as they are; in StrictMode a
    // malformed percent form yields an invalid URL instead of a repaired one.
    return QUrl::fromEncoded(root.toEncoded() + pathAndQuery.toUtf8(), QUrl::StrictMode);
}

// Name and value are percent-encoded and pairs joined by "&": ("login", "a b"), ("password",
// "x&y") gives "login=a%20b&password=x%26y".
QByteArray formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

bool isThisMachine(const QUrl &url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Runs one request to its end. The connect time-out runs until the request is on the wire (and
// again for each redirect); the read time-out is Qt's transfer time-out, the longest time
// without any data. A redirect is followed only when it keeps the scheme.
HttpResult run(QNetworkAccessManager &client, QNetworkRequest request, const QByteArray *body,
               int connectTimeoutMs, int readTimeoutMs, const QString &scheme)
{
    request.setTransferTimeout(readTimeoutMs);
    // With this policy Qt waits for redirectAllowed before each hop, which lets the redirected
    // handler refuse or re-arm the connect timer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(body ? client.post(request, *body) : client.get(request));

    QString refused;
    QEventLoop loop;
    QTimer connectTimer;
    connectTimer.setSingleShot(true);
    QNetworkReply *r = reply.get();
    // The reason is recorded before aborting, so the result reports the time-out instead of the
    // reply's own abort text.
    QObject::connect(&connectTimer, &QTimer::timeout, r, [r, &refused] {
        refused = QStringLiteral("connection timed out");
        r->abort();
    });
    // Once the request is sent or headers arrive, the connect timer stops and only the transfer
    // time-out applies.
    QObject::connect(r, &QNetworkReply::requestSent, &connectTimer, &QTimer::stop);
    QObject::connect(r, &QNetworkReply::metaDataChanged, &connectTimer, &QTimer::stop);
    QObject::connect(r, &QNetworkReply::redirected, r, [&](const QUrl &target) {
        if (target.scheme().compare(scheme, Qt::CaseInsensitive) != 0) {
            refused = QStringLiteral("redirected to another scheme: %1").arg(target.scheme());
            r->abort();
            return;
        }
        connectTimer.start(connectTimeoutMs);
        emit r->redirectAllowed();
    });
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connectTimer.start(connectTimeoutMs);
    // A reply already finished would never emit finished again, so the loop would not end; user
    // input is held back while it blocks.
    if (!r->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    HttpResult result;
    // A missing status attribute converts to 0, as when no answer came.
    result.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Both tests are needed: a refusal aborts the reply, and that error must read as the refusal;
    // on any error the body is dropped and the status kept.
    if (r->error() == QNetworkReply::NoError && refused.isEmpty()) {
        result.ok = true;
        result.body = r->readAll();
    } else {
        result.error = refused.isEmpty() ? r->errorString() : refused;
    }
    return result;
}

} // namespace

// The jar must be a CookieJar, because reset() casts to it to read every cookie.
ImdbConnection::ImdbConnection(const Sites &sites, Prompter &prompter, JobFeedback feedback)
    : m_root(rootOf(sites.imdbUrl)), m_loginRoot(rootOf(sites.imdbLoginUrl)),
      m_referer(m_root.toString() + u'/'), m_prompter(prompter), m_feedback(std::move(feedback))
{
    m_client = std::make_unique<QNetworkAccessManager>();
    m_client->setCookieJar(new CookieJar);
}

ImdbConnection::~ImdbConnection() = default;

QUrl ImdbConnection::siteUrl(const QString &pathAndQuery) const
{
    return withPath(m_root, pathAndQuery);
}

QUrl ImdbConnection::loginUrl() const
{
    return withPath(m_loginRoot, QStringLiteral("/register-imdb/login"));
}

HttpResult ImdbConnection::send(QNetworkRequest request, const QByteArray *body,
                                const QString &scheme)
{
    request.setRawHeader("Referer", m_referer.toUtf8());
    // The connect time-out is fixed; the read time-out is whatever the last reset() set.
    return run(*m_client, request, body, ConnectTimeoutMs, m_readTimeoutMs, scheme);
}

HttpResult ImdbConnection::get(const QUrl &url)
{
    // Redirects of site pages must keep the root's scheme, while a post keeps its own URL's
    // scheme, since the login site has a separate root.
    return send(QNetworkRequest(url), nullptr, m_root.scheme());
}

HttpResult ImdbConnection::post(const QUrl &url, const QList<QPair<QString, QString>> &fields)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = formBody(fields);
    return send(request, &body, url.scheme());
}

void ImdbConnection::reset(int readTimeoutSeconds)
{
    QList<QNetworkCookie> cookies;
    // Every jar this class installs is a CookieJar, which the cast relies on.
    if (auto *jar = static_cast<CookieJar *>(m_client->cookieJar()))
        cookies = jar->allCookies();
    m_client.reset();  // the old cookie store goes with it
    m_client = std::make_unique<QNetworkAccessManager>();
    // Negative seconds clamp to 0, meaning no read time-out; 10 gives 10000 ms.
    m_readTimeoutMs = qMax(0, readTimeoutSeconds) * 1000;
    auto *jar = new CookieJar;
    jar->setAllCookies(cookies);
    m_client->setCookieJar(jar);
}

void ImdbConnection::setProgressError(bool error)
{
    if (m_feedback.progressError)
        m_feedback.progressError(error);
}

PageResult ImdbConnection::fetchPage(const QString &pathAndQuery, bool emptyIsFailure)
{
    const QUrl url = siteUrl(pathAndQuery);
    // Counts silent retries since the last question: the first try plus 5 silent ones make 6
    // requests before asking, and after Retry another 6 follow.
    int silent = 0;
    for (;;) {
        setProgressError(false);
        const HttpResult r = get(url);
        // With emptyIsFailure an empty 2xx body goes through the same retries as a failed request.
        if (r.ok && !(emptyIsFailure && r.body.isEmpty()))
            return {Download::Done, QString::fromUtf8(r.body)};
        if (silent < SilentRetries) {
            ++silent;
            reset(ReadTimeoutSeconds);
            continue;
        }
        silent = 0;
        setProgressError(true);
        const Prompter::Answer answer = m_prompter.askAbortRetryIgnore(
            QStringLiteral("Downloading data"),
            QStringLiteral("Failed to download data from IMDb. Do you want to try it again?"));
        if (answer == Prompter::Answer::Retry) {
            reset(ReadTimeoutSeconds);
            continue;
        }
        // Abort and Ignore both return empty text; only the outcome tells the caller whether to
        // skip the item or stop the job.
        setProgressError(false);
        return {answer == Prompter::Answer::Ignore ? Download::Ignored : Download::Aborted, {}};
    }
}

QByteArray ImdbConnection::fetchPicture(const QString &address)
{
    // Unlike PhotoClient, this goes through send(), so the picture request carries this
    // connection's Referer and cookies; redirects must keep the picture's own scheme.
    const QUrl url = pictureUrl(address, m_root);
    if (!url.isValid())
        return {};
    const HttpResult r = send(QNetworkRequest(url), nullptr, url.scheme());
    return r.ok ? r.body : QByteArray();
}

LoginResult ImdbConnection::logIn(const QString &login, const QString &password)
{
    const QUrl url = loginUrl();
    // The password never travels in clear to another machine.
    if (url.scheme() != QLatin1String("https") && !isThisMachine(url))
        return LoginResult::NotSent;
    // Posting begins only after the address check, so nothing is sent and no status is shown when
    // the login site is refused.
    if (m_feedback.status)
        m_feedback.status(QStringLiteral("Login to IMDb in progress"));
    const QList<QPair<QString, QString>> fields{{QStringLiteral("login"), login},
                                                {QStringLiteral("password"), password}};
    HttpResult r;
    // A failed post is neither reset nor retried silently: each failure asks at once, and No gives
    // NotSent.
    for (;;) {
        r = post(url, fields);
        if (r.ok)
            break;
        setProgressError(true);
        const bool again = m_prompter.askYesNo(
            QStringLiteral("Sending data"),
            QStringLiteral("Failed to send data to IMDb. Do you want to try it again?"),
            Prompter::Icon::Error);
        setProgressError(false);
        if (!again)
            return LoginResult::NotSent;
    }
    // The site answered; whether the login was taken depends only on the page text.
    if (loginAccepted(QString::fromUtf8(r.body)))
        return LoginResult::LoggedIn;
    setProgressError(true);
    const bool again = m_prompter.askYesNo(
        QStringLiteral("Login"),
        QStringLiteral("Failed to login to IMDb. Do you want to try it again?"),
        Prompter::Icon::Error);
    setProgressError(false);
    // The answer picks the rejection kind that ImdbAccount::noteLogin uses to decide whether to
    // forget the password.
    return again ? LoginResult::RejectedRetry : LoginResult::RejectedGoOn;
}

PhotoClient::PhotoClient(const Sites &sites)
    : m_root(rootOf(sites.imdbUrl)), m_client(std::make_unique<QNetworkAccessManager>())
{
}

PhotoClient::~PhotoClient() = default;

QByteArray PhotoClient::fetch(const QString &address)
{
    const QUrl url = pictureUrl(address, m_root);
    if (!url.isValid())
        return {};
    // Fixed time-outs, no Referer and none of the connection's cookies; redirects must keep the
    // picture's scheme.
    const HttpResult r = run(*m_client, QNetworkRequest(url), nullptr,
                             ImdbConnection::ConnectTimeoutMs,
                             ImdbConnection::ReadTimeoutSeconds * 1000, url.scheme());
    return r.ok ? r.body : QByteArray();
}

QUrl pictureUrl(const QString &address, const QUrl &siteRoot)
{
    QUrl url = QUrl::fromEncoded(address.trimmed().toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http") && siteRoot.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("https"));
    return url;
}

bool ensureTls(Prompter &prompter, const std::function<bool()> &available)
{
    // A missing check function falls back to QSslSocket::supportsSsl().
    const std::function<bool()> check =
        available ? available : std::function<bool()>([] { return QSslSocket::supportsSsl(); });
    const QString message =
        QStringLiteral("Failed to create a library. Do you want to try it again?");
    return retryUntilDone(prompter, QStringLiteral("Create a library"), message, check);
}

} // namespace imdb
