#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh data folder for one test: sets REELKEEPER_HOME to it for the test's lifetime.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Path of a fixture in tests/fixtures.
QString fixturePath(const QString &name);

// Runs a program with arguments (never a shell); returns its exit code, or -1 when it could not
// start. Standard output and error are handed back when asked for.
int runProgram(const QString &program, const QStringList &args, QByteArray *out = nullptr,
               QByteArray *err = nullptr, const QByteArray &input = {}, int timeoutMs = 120000);

// Path of the command-line companion that the build made.
QString cliPath();
