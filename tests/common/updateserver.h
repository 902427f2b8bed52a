#pragma once

// The local update host of tests/fixtures/update/server.py and an Ed25519 key pair made by the
// openssl tool for one test. Header-only so that any test folder can use them.

#include "common/fixtureserver.h"
#include "common/testenv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

// An update host serving folder/program and folder/program.sig, started on 127.0.0.1 on a free
// port for the life of one object. options: the server's switches ("--fail", "5", ...).
class UpdateServer
{
public:
    explicit UpdateServer(const QString &folder, const QStringList &options = {})
        : m_server(QStringLiteral("update/server.py"),
                   QStringList{QStringLiteral("--folder"), folder} + options)
    {
    }

    bool isRunning() const { return m_server.isRunning(); }
    // "http://127.0.0.1:<port>"
    QString url() const { return m_server.url(); }

    // The requests served so far, "METHOD PATH" each (read by a python client, so that no
    // event loop runs inside the test while it asks).
    QStringList requests() const
    {
        QByteArray out;
        runProgram(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sys,urllib.request;"
                                   "sys.stdout.write(urllib.request.urlopen(sys.argv[1]).read().decode())"),
                    m_server.url() + QStringLiteral("/_control/log")},
                   &out);
        return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    FixtureServer m_server;
};

// A fresh Ed25519 key pair in folder, made by the openssl tool (Debian package openssl), which
// also signs: the program under test only verifies.
class SigningKey
{
public:
    explicit SigningKey(const QString &folder)
        : m_keyFile(QDir(folder).filePath(QStringLiteral("update-key.pem")))
    {
        if (!QFile::exists(Openssl)) {
            m_error = QStringLiteral("the openssl tool is missing: install the Debian package openssl");
            return;
        }
        QByteArray err;
        if (runProgram(Openssl, {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                 QStringLiteral("ed25519"), QStringLiteral("-out"), m_keyFile},
                       nullptr, &err)
            != 0) {
            m_error = QStringLiteral("openssl genpkey failed: ") + QString::fromUtf8(err);
            return;
        }
        QByteArray der;
        if (runProgram(Openssl, {QStringLiteral("pkey"), QStringLiteral("-in"), m_keyFile,
                                 QStringLiteral("-pubout"), QStringLiteral("-outform"), QStringLiteral("DER")},
                       &der, &err)
                != 0
            || der.size() != 44) {
            m_error = QStringLiteral("openssl pkey failed: ") + QString::fromUtf8(err);
            return;
        }
        // The DER form is a fixed 12-byte header and the 32-byte raw key.
        m_publicKey = der.right(32);
    }

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QByteArray publicKey() const { return m_publicKey; }

    // Writes file's detached signature (64 raw bytes) to signatureFile.
    bool sign(const QString &file, const QString &signatureFile) const
    {
        return runProgram(Openssl, {QStringLiteral("pkeyutl"), QStringLiteral("-sign"),
                                    QStringLiteral("-inkey"), m_keyFile, QStringLiteral("-rawin"),
                                    QStringLiteral("-in"), file, QStringLiteral("-out"), signatureFile})
               == 0;
    }

private:
    static inline const QString Openssl = QStringLiteral("/usr/bin/openssl");
    QString m_keyFile;
    QString m_error;
    QByteArray m_publicKey;
};

// A new program file for an update host's folder: folder/program with bytes, signed by key into
// folder/program.sig.
inline bool publishProgram(const QString &folder, const QByteArray &bytes, const SigningKey &key)
{
    QFile f(QDir(folder).filePath(QStringLiteral("program")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return key.sign(f.fileName(), f.fileName() + QStringLiteral(".sig"));
}
