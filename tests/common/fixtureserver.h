#pragma once

// A fixture server script (tests/fixtures/<script>) run with python3 on 127.0.0.1 for the life of
// one object. The script prints "READY <url>" on its first line once it listens; its error lines
// go to the test's own standard error.

#include "common/testenv.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class FixtureServer
{
public:
    FixtureServer(const QString &script, const QStringList &arguments)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments(QStringList{fixturePath(script)} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        QByteArray line;
        while (!line.contains('\n') && m_process.waitForReadyRead(10000))
            line += m_process.readAllStandardOutput();
        if (line.startsWith("READY "))
            m_url = QString::fromUtf8(line.mid(6).trimmed());
    }

    ~FixtureServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    bool isRunning() const { return !m_url.isEmpty(); }
    // "http://127.0.0.1:<port>", no trailing slash.
    QString url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};
