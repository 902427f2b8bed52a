#pragma once

// The local movie-site server of tests/fixtures/site/server.py, started on 127.0.0.1 on a free
// port for the life of one object. Header-only so that any test folder can use it.

#include "common/fixtureserver.h"
#include "common/testenv.h"

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

class SiteServer
{
public:
    struct Request
    {
        QString method;
        QString path;
        QString cookie;
        QString referer;
    };

    explicit SiteServer(const QStringList &arguments = {})
        : m_server(QStringLiteral("site/server.py"),
                   QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments)
    {
    }

    bool isRunning() const { return m_server.isRunning(); }
    // "http://127.0.0.1:<port>", no trailing slash.
    QString url() const { return m_server.url(); }

    // GET of a path on the server, outside any connection under test. Empty on failure.
    QByteArray fetch(const QString &path, int *status = nullptr) const
    {
        QNetworkAccessManager client;
        std::unique_ptr<QNetworkReply> reply(
            client.get(QNetworkRequest(QUrl::fromEncoded((m_server.url() + path).toUtf8()))));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }

    // Failure modes: "fail500=N", "empty_title=1", "slow=SECONDS&slow_path=PREFIX",
    // "account=USER:PASSWORD".
    bool configure(const QString &query) const
    {
        return fetch(QStringLiteral("/_control/config?") + query) == "ok";
    }
    bool reset() const { return fetch(QStringLiteral("/_control/reset")) == "ok"; }

    // What went wrong on the server's side since it started (requests for picture addresses no
    // page published, handler exceptions), one a line.
    QString errors() const { return QString::fromUtf8(fetch(QStringLiteral("/_control/errors"))); }

    // The requests served since the last reset, control requests left out.
    QList<Request> requests() const
    {
        QList<Request> out;
        const QString text = QString::fromUtf8(fetch(QStringLiteral("/_control/log")));
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split(u'\t');
            out.append({f.value(0), f.value(1), f.value(2), f.value(3)});
        }
        return out;
    }

    // A page as the server serves it (templates expanded), as text.
    QString page(const QString &path) const { return QString::fromUtf8(fetch(path)); }

private:
    FixtureServer m_server;
};

// Points the program's site addresses at a server for one scope.
class SiteEnvironment
{
public:
    explicit SiteEnvironment(const QString &url)
        : SiteEnvironment(url, url)
    { }
    SiteEnvironment(const QString &siteUrl, const QString &loginUrl)
    {
        qputenv("REELKEEPER_IMDB_URL", siteUrl.toUtf8());
        qputenv("REELKEEPER_IMDB_LOGIN_URL", loginUrl.toUtf8());
    }
    ~SiteEnvironment()
    {
        qunsetenv("REELKEEPER_IMDB_URL");
        qunsetenv("REELKEEPER_IMDB_LOGIN_URL");
    }
};

// The local site for one test class: started once (start() in initTestCase), the program's site
// addresses pointed at it, stopped in cleanupTestCase; `->` reaches the server.
class LocalSite
{
public:
    bool start()
    {
        m_server = std::make_unique<SiteServer>();
        if (!m_server->isRunning())
            return false;
        m_environment = std::make_unique<SiteEnvironment>(m_server->url());
        return true;
    }
    void stop()
    {
        m_environment.reset();
        m_server.reset();
    }
    SiteServer *operator->() const { return m_server.get(); }
    SiteServer &server() const { return *m_server; }

private:
    std::unique_ptr<SiteServer> m_server;
    std::unique_ptr<SiteEnvironment> m_environment;
};

