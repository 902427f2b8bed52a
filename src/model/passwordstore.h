#pragma once

#include <QHash>
#include <QString>

// Where the IMDb password lives: the desktop keyring, never the settings file. When no keyring
// answers, the password is kept for this run only.
class PasswordStore
{
public:
    virtual ~PasswordStore() = default;
    virtual QString load(const QString &login) = 0;
    // Returns false when the password could only be kept for this run.
    virtual bool store(const QString &login, const QString &password) = 0;
    virtual void remove(const QString &login) = 0;
};

// Keeps passwords in memory only (tests, and the fallback without a keyring).
class MemoryPasswordStore : public PasswordStore
{
public:
    QString load(const QString &login) override;
    bool store(const QString &login, const QString &password) override;
    void remove(const QString &login) override;

private:
    QHash<QString, QString> m_passwords;
};

// The system keyring through QtKeychain, with the in-memory fallback when it does not answer.
class KeyringPasswordStore : public PasswordStore
{
public:
    QString load(const QString &login) override;
    bool store(const QString &login, const QString &password) override;
    void remove(const QString &login) override;
    bool keyringAvailable() const { return m_available; }

private:
    MemoryPasswordStore m_fallback;
    bool m_available = true;
};
