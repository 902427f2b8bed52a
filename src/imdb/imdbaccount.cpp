/*
 * Keeps the user's login, in-memory password and remember flag in step with the settings file and
 * the keyring during one run. load fills the account at start and store writes it back before the
 * settings are saved. takeOverLogin applies the settings window's fields straight to the settings
 * and keyring. noteLogin and applyLoginChoice adjust the account after a login attempt or the
 * Login window. shouldLogIn and needsLoginWindow both turn on whether a password is held: with one
 * a job logs in, without one the window may be offered.
 */
#include "imdbaccount.h"

#include "model/passwordstore.h"
#include "model/settings.h"

namespace imdb {

ImdbAccount ImdbAccount::load(const Settings &settings, PasswordStore &passwords)
{
    ImdbAccount a;
    a.login = settings.login;
    // The flag follows whether a login is stored, not settings.rememberLogin; an empty login
    // leaves the password empty and unread.
    a.remember = !settings.login.isEmpty();
    if (a.remember)
        a.password = passwords.load(a.login);
    return a;
}

void ImdbAccount::store(Settings &settings, PasswordStore &passwords) const
{
    settings.rememberLogin = remember;
    if (!remember)
        return;
    settings.login = login;
    if (!login.isEmpty() && !password.isEmpty())
        passwords.store(login, password);
}

void takeOverLogin(const QString &login, const QString &password, const QString &passwordAtOpen,
                   Settings &settings, PasswordStore &passwords)
{
    // A stored login counts as previous only while remembered: with rememberLogin false and login
    // "a", the previous login is empty and no keyring entry is removed.
    const QString previousLogin = settings.rememberLogin ? settings.login : QString();
    if (login != previousLogin && !previousLogin.isEmpty())
        passwords.remove(previousLogin);
    settings.login = login;
    settings.rememberLogin = !login.isEmpty();
    if (login.isEmpty())
        return;
    // A non-empty password is written only when it differs from the one shown at open or the login
    // changed, so reopening and closing the window with "a" / "x" unchanged writes nothing.
    if (password.isEmpty())
        passwords.remove(login);
    else if (password != passwordAtOpen || login != previousLogin)
        passwords.store(login, password);
}

void ImdbAccount::noteLogin(LoginResult result)
{
    switch (result) {
    case LoginResult::LoggedIn:
    case LoginResult::NotSent:
        return;
    case LoginResult::RejectedRetry:
        password.clear();
        remember = false;
        return;
    case LoginResult::RejectedGoOn:
        remember = false;
        return;
    }
}

void applyLoginChoice(LoginChoice choice, const QString &login, const QString &password,
                      ImdbAccount &account, Settings &settings)
{
    switch (choice) {
    case LoginChoice::Closed:
        return;
    case LoginChoice::DoNotDownload:
        settings.downloadMyRating = false;
        return;
    case LoginChoice::Save:
        account.remember = true;
        // Save takes the same login and password as Ok, plus the flag.
        [[fallthrough]];
    case LoginChoice::Ok:
        account.login = login;
        account.password = password;
        return;
    }
}

bool shouldLogIn(bool titleSearch, const Settings &settings, const ImdbAccount &account)
{
    return !titleSearch && settings.downloadMyRating && !account.password.isEmpty();
}

bool needsLoginWindow(const Settings &settings, const ImdbAccount &account, bool tlsReady)
{
    return settings.downloadMyRating && tlsReady && account.password.isEmpty();
}

} // namespace imdb
