#include "passwordstore.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString Service = QStringLiteral("Reelkeeper");
// A keyring that has to unlock itself can take a moment; one that never answers must not hang
// the program.
constexpr int TimeoutMs = 5000;

struct JobResult
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a keychain job to its end or to the time-out. The job deletes itself when it finishes,
// also after a time-out: deleting a job that a backend still works on is not safe. The
// connection dies with the local loop, so a late answer touches nothing of ours.
JobResult runJob(QKeychain::Job *job)
{
    JobResult result;
    job->setAutoDelete(true);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&result, &loop](QKeychain::Job *j) {
        result.finished = true;
        result.error = j->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            result.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!result.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

} // namespace

QString MemoryPasswordStore::load(const QString &login)
{
    return m_passwords.value(login);
}

bool MemoryPasswordStore::store(const QString &login, const QString &password)
{
    m_passwords.insert(login, password);
    return false;  // for this run only
}

void MemoryPasswordStore::remove(const QString &login)
{
    m_passwords.remove(login);
}

QString KeyringPasswordStore::load(const QString &login)
{
    if (!m_available)
        return m_fallback.load(login);
    auto *job = new QKeychain::ReadPasswordJob(Service);
    job->setKey(login);
    const JobResult r = runJob(job);
    if (r.finished && r.error == QKeychain::NoError)
        return r.text;
    if (!r.finished || r.error != QKeychain::EntryNotFound)
        m_available = false;
    return m_fallback.load(login);
}

bool KeyringPasswordStore::store(const QString &login, const QString &password)
{
    if (m_available) {
        auto *job = new QKeychain::WritePasswordJob(Service);
        job->setKey(login);
        job->setTextData(password);
        const JobResult r = runJob(job);
        if (r.finished && r.error == QKeychain::NoError) {
            m_fallback.remove(login);
            return true;
        }
        m_available = false;
    }
    m_fallback.store(login, password);
    return false;
}

void KeyringPasswordStore::remove(const QString &login)
{
    m_fallback.remove(login);
    if (!m_available)
        return;
    auto *job = new QKeychain::DeletePasswordJob(Service);
    job->setKey(login);
    const JobResult r = runJob(job);
    if (!r.finished || (r.error != QKeychain::NoError && r.error != QKeychain::EntryNotFound))
        m_available = false;
}
