/*
 * Widget tests for LoginWindow. enabling types into the visible window and checks that the Save
 * button and the middle button's text follow whether both fields are filled. keysAndChoices and
 * showStartsClean call the modal ask(). A ModalAnswerer callback drives the dialog from inside its
 * event loop, and the test then checks the LoginChoice that ask() returns and the fields' final
 * contents.
 */
#include "common/modalanswerer.h"
#include "common/testmain.h"
#include "imdb/widgets/loginwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using imdb::LoginChoice;

// Lets LoginChoice be used as a QTest data column and in QFETCH.
Q_DECLARE_METATYPE(imdb::LoginChoice)

class TestLoginWindow : public QObject
{
    Q_OBJECT
private slots:
    void enabling_data();
    void enabling();
    void keysAndChoices_data();
    void keysAndChoices();
    void showStartsClean();
};

void TestLoginWindow::enabling_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("filled");
    QTest::newRow("both empty") << ""
                                << "" << false;
    QTest::newRow("login only") << "me"
                                << "" << false;
    QTest::newRow("password only") << ""
                                   << "pw" << false;
    QTest::newRow("both") << "me"
                          << "pw" << true;
}

void TestLoginWindow::enabling()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, filled);
    LoginWindow w;
    w.show();
    // Key clicks are sent only once the window is exposed, so they reach the edits.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClicks(w.loginEdit(), login);
    QTest::keyClicks(w.passwordEdit(), password);
    QCOMPARE(w.saveButton()->isEnabled(), filled);
    // The middle button reads "OK" only when both fields are filled, and "Cancel" otherwise.
    QCOMPARE(w.middleButton()->text(), filled ? QStringLiteral("OK") : QStringLiteral("Cancel"));
    // The login field's tooltip follows its text.
    QCOMPARE(w.loginEdit()->toolTip(), login);
    QCOMPARE(w.passwordEdit()->toolTip(), QString());  // never the password in clear
    QCOMPARE(w.passwordEdit()->echoMode(), QLineEdit::Password);

    // Emptying a field again takes "OK" and "Save" back.
    w.passwordEdit()->clear();
    QVERIFY(!w.saveButton()->isEnabled());
    QCOMPARE(w.middleButton()->text(), QStringLiteral("Cancel"));
}

void TestLoginWindow::keysAndChoices_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("action");
    QTest::addColumn<LoginChoice>("choice");
    QTest::newRow("enter, enter: OK") << "pw"
                                      << "enter" << LoginChoice::Ok;
    // With no password, Return does not choose OK. The dialog stays open, and the reject after the
    // action makes ask() return Closed.
    QTest::newRow("enter, enter without password: cancel") << ""
                                                           << "enter" << LoginChoice::Closed;
    QTest::newRow("save") << "pw"
                          << "save" << LoginChoice::Save;
    // DoNotDownload is chosen even with an empty password.
    QTest::newRow("do not download") << ""
                                     << "donot" << LoginChoice::DoNotDownload;
    QTest::newRow("escape") << "pw"
                            << "escape" << LoginChoice::Closed;
}

void TestLoginWindow::keysAndChoices()
{
    QFETCH(QString, password);
    QFETCH(QString, action);
    QFETCH(LoginChoice, choice);
    LoginWindow w;
    // The callback sees every modal widget. Any modal other than the login window is closed, so
    // that ask() can go on.
    ModalAnswerer answerer({[&](QWidget *modal) {
        if (modal != &w) {
            modal->close();
            return;
        }
        // ask() puts focus in the login field first, and Return there moves focus to the password
        // field instead of accepting.
        QCOMPARE(w.focusWidget(), w.loginEdit());
        QTest::keyClick(w.loginEdit(), Qt::Key_Return);
        QCOMPARE(w.focusWidget(), w.passwordEdit());
        QTest::keyClicks(w.passwordEdit(), password);
        if (action == QLatin1String("enter"))
            QTest::keyClick(w.passwordEdit(), Qt::Key_Return);
        else if (action == QLatin1String("save"))
            QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        else if (action == QLatin1String("donot"))
            QTest::mouseClick(w.doNotDownloadButton(), Qt::LeftButton);
        else
            QTest::keyClick(w.passwordEdit(), Qt::Key_Escape);
        if (w.isVisible())
            w.reject();  // an unexpected stay must not hang the test
    }});
    QCOMPARE(w.ask(QStringLiteral("me")), choice);
    // pending() must be 0 once ask() returns.
    QCOMPARE(answerer.pending(), 0);
    // The login passed to ask() is kept, and password() returns what was typed whatever the choice
    // was.
    QCOMPARE(w.login(), QStringLiteral("me"));
    QCOMPARE(w.password(), password);
}

// The known login is filled in, a password typed before is not kept, and the buttons follow.
void TestLoginWindow::showStartsClean()
{
    LoginWindow w;
    // This text is set before ask() and must be gone when the dialog opens.
    w.passwordEdit()->setText(QStringLiteral("typed before"));
    ModalAnswerer answerer({[&](QWidget *) {
        QCOMPARE(w.loginEdit()->text(), QStringLiteral("known"));
        QCOMPARE(w.passwordEdit()->text(), QString());
        QVERIFY(!w.saveButton()->isEnabled());
        QCOMPARE(w.middleButton()->text(), QStringLiteral("Cancel"));
        // Rejecting is what makes ask() return Closed below.
        w.reject();
    }});
    QCOMPARE(w.ask(QStringLiteral("known")), LoginChoice::Closed);
}

RK_TEST_CLASS(TestLoginWindow);
#include "tst_loginwindow.moc"
