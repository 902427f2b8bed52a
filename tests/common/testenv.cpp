/*
 * Backs the shared test helpers: TestHome points REELKEEPER_HOME at a temporary folder and puts
 * back the earlier value, and runProgram starts a process without a shell, feeds it input, waits
 * and collects its output.
 */
#include "testenv.h"

#include <QDir>
#include <QProcess>

TestHome::TestHome()
    : m_previous(qgetenv("REELKEEPER_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("REELKEEPER_HOME"))
{
    qputenv("REELKEEPER_HOME", QFile::encodeName(m_dir.path()));
}

TestHome::~TestHome()
{
    // The set flag is kept apart from the value, so a variable that was set but empty comes back
    // set rather than removed.
    if (m_hadPrevious)
        qputenv("REELKEEPER_HOME", m_previous);
    else
        qunsetenv("REELKEEPER_HOME");
}

QString fixturePath(const QString &name)
{
    return QDir(QStringLiteral(RK_FIXTURES_DIR)).filePath(name);
}

int runProgram(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err,
               const QByteArray &input, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted())
        return -1;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    // A run past the timeout is killed and reaped, then reported as -1 like a failed start or a
    // crash.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString cliPath() { return QStringLiteral(RK_CLI_PATH); }
