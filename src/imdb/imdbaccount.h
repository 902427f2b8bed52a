#pragma once

#include "imdbconnection.h"

#include <QString>

class PasswordStore;
struct Settings;

namespace imdb {

// The user's IMDb account during one run: the login name, the password held in memory (empty:
// not known) and the remember-login flag. While the flag is set, login and password are kept
// across runs: the login in the settings file, the password in the keyring.
struct ImdbAccount
{
    QString login;
    QString password;
    bool remember = false;

    // At start the flag is set when the settings name a login; the password then comes from the
    // keyring.
    static ImdbAccount load(const Settings &settings, PasswordStore &passwords);
    // Before the settings are written: the login and the flag go to the settings, and a
    // remembered password to the keyring.
    void store(Settings &settings, PasswordStore &passwords) const;

    // After a login: any rejection clears the flag; a rejection the user wants to retry also
    // forgets the password, so that the restarted job asks for it.
    void noteLogin(LoginResult result);
};

// The settings window's login and password fields when the window closes: an empty login also
// empties the password; a changed login forgets the old one's password; the login goes to the
// settings (remembered while it is not empty) and the password to the keyring.
void takeOverLogin(const QString &login, const QString &password, const QString &passwordAtOpen,
                   Settings &settings, PasswordStore &passwords);

// The buttons of the "Login" window.
enum class LoginChoice {
    Closed,         // "Cancel", Escape or closing the window
    DoNotDownload,  // "Do not download"
    Ok,             // the middle button while it reads "OK"
    Save,           // "Save"
};

// Applies the window's answer: "Do not download" turns download_my_rating off; "OK" takes login
// and password for this run; "Save" does the same and sets the remember-login flag.
void applyLoginChoice(LoginChoice choice, const QString &login, const QString &password,
                      ImdbAccount &account, Settings &settings);

// Whether a job logs in before its first page: not a title search, download_my_rating on and a
// password known.
bool shouldLogIn(bool titleSearch, const Settings &settings, const ImdbAccount &account);

// Whether the "Login" window is shown before an add or update job: download_my_rating on, TLS
// usable (ensureTls) and no password known.
bool needsLoginWindow(const Settings &settings, const ImdbAccount &account, bool tlsReady);

} // namespace imdb
