#pragma once

#include "imdb/imdbaccount.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The "Login" window: asks for the IMDb account when the user's own ratings are to be
// downloaded and no password is known. The middle button reads "OK" while both edits have text
// and "Cancel" otherwise; "Save" is enabled only then. Enter in the login edit moves to the
// password, Enter in the password presses the middle button, Escape closes.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget *parent = nullptr);

    // Shows the window modally with the known login filled in and an empty password; returns the
    // button the user chose. login() and password() then hold what was typed.
    imdb::LoginChoice ask(const QString &knownLogin);

    QString login() const;
    QString password() const;
    imdb::LoginChoice choice() const { return m_choice; }

    QLineEdit *loginEdit() const { return m_login; }
    QLineEdit *passwordEdit() const { return m_password; }
    QPushButton *doNotDownloadButton() const { return m_doNotDownload; }
    QPushButton *middleButton() const { return m_middle; }
    QPushButton *saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool bothFilled() const;
    void updateButtons();
    void finish(imdb::LoginChoice choice);

    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_doNotDownload = nullptr;
    QPushButton *m_middle = nullptr;
    QPushButton *m_save = nullptr;
    imdb::LoginChoice m_choice = imdb::LoginChoice::Closed;
};
