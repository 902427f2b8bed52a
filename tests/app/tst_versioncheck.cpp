/*
 * Tests VersionCheck::run with a scripted update host and prompter. The version text a host
 * returns is compared with the running build's number, and the answer to the new-version question
 * decides whether Settings::ignoredVersion changes and an update is requested. FakeHosts fails a
 * set number of times and logs each request, while ScriptedPrompter replays queued answers and
 * records what was asked.
 */
#include "app/programversion.h"
#include "app/versioncheck.h"
#include "common/scriptedprompter.h"
#include "common/testmain.h"
#include "model/settings.h"

#include <QTest>

namespace {

// The comparison in answers is verbatim, so any change to the question's wording in VersionCheck
// must be copied here.
const QString NewQuestion = QStringLiteral(
    "A new version was found. Do you want to download it?\nWhile downloading you can you use "
    "program.\nDownload progress can be seen in the title bar.\nThe program will automatically "
    "updates after the end.");
const QString RetryQuestion = QStringLiteral("Failed to check a current version. Do you want to try it again?");

// An update host that fails a number of times before it answers; it records what was asked.
struct FakeHosts
{
    // Calls still to fail; each failure uses one, and after that every call returns answer.
    int failuresLeft = 0;
    QByteArray answer;
    QStringList asked;  // "<url> <time-out>"

    // The lambda captures this, so the FakeHosts must outlive the run that uses it.
    VersionCheck::Fetcher fetcher()
    {
        return [this](const QString &url, int timeoutMs) -> std::optional<QByteArray> {
            // Logged before the failure check, so failed attempts count too: with the retry
            // declined, all six logged requests are failures.
            asked << QStringLiteral("%1 %2").arg(url).arg(timeoutMs);
            if (failuresLeft > 0) {
                --failuresLeft;
                return std::nullopt;
            }
            return answer;
        };
    }
};

} // namespace

class TestVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void versionLine();
    void answers_data();
    void answers();
    void triesAlternateWithDoubledTimeouts();
    void noHostFailsAtOnce();
};

void TestVersionCheck::versionLine()
{
    // The first six digits are read as year, month and day: 13, 01, 16 give 16/01/2013.
    QCOMPARE(ProgramVersion::versionLine(QStringLiteral("1301160")), QStringLiteral("Version: 1301160 (16/01/2013)"));
    // The build's own version has the same form.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{7}$")).match(ProgramVersion::text()).hasMatch());
    QVERIFY(ProgramVersion::versionLine().startsWith(QStringLiteral("Version: ") + ProgramVersion::text() + " ("));
}

void TestVersionCheck::answers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("skipped");
    // 0 skips this version from now on, 1 asks again next time, 2 is Yes.
    QTest::addColumn<int>("button");  // the answer to the new-version question; -1: none asked
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("skippedAfter");
    QTest::addColumn<bool>("update");

    // Against the running version 2000010, an equal answer is current despite its trailing
    // newline.
    QTest::newRow("the same version: current") << QByteArray("2000010\n") << "" << -1
                                               << int(VersionState::Current) << "" << false;
    QTest::newRow("an older one: current") << QByteArray("1901010") << "" << -1
                                           << int(VersionState::Current) << "" << false;
    QTest::newRow("newer, do not attention: skipped from now on")
        << QByteArray("2612130") << "" << 0 << int(VersionState::Outdated) << "2612130" << false;
    QTest::newRow("newer, attention next time") << QByteArray("2612130") << "" << 1
                                                << int(VersionState::Outdated) << "" << false;
    QTest::newRow("newer, yes") << QByteArray("2612130") << "" << 2 << int(VersionState::Outdated)
                                << "" << true;
    QTest::newRow("the skipped version: outdated, nothing asked")
        << QByteArray("2612130") << "2612130" << -1 << int(VersionState::Outdated) << "2612130" << false;
    // 2701010 is past the skipped 2612130, so the question returns, and answering 1 keeps the
    // stored skip.
    QTest::newRow("a newer one than the skipped: asked again")
        << QByteArray("2701010") << "2612130" << 1 << int(VersionState::Outdated) << "2612130" << false;
    // A non-numeric answer fails without any question, not even the retry one.
    QTest::newRow("not a number: failed") << QByteArray("<html>busy</html>") << "" << -1
                                          << int(VersionState::Failed) << "" << false;
    QTest::newRow("empty: failed") << QByteArray("") << "" << -1 << int(VersionState::Failed) << "" << false;
}

void TestVersionCheck::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, skipped);
    QFETCH(int, button);
    QFETCH(int, state);
    QFETCH(QString, skippedAfter);
    QFETCH(bool, update);
    FakeHosts hosts;
    hosts.answer = answer;
    ScriptedPrompter prompter;
    if (button >= 0)
        prompter.answerButton(button);
    Settings settings;
    settings.ignoredVersion = skipped;
    const VersionCheck::Result r =
        VersionCheck::run({"http://a"}, hosts.fetcher(), prompter, settings, 2000010);
    QCOMPARE(int(r.state), state);
    QCOMPARE(settings.ignoredVersion, skippedAfter);
    QCOMPARE(r.updateRequested, update);
    QCOMPARE(prompter.texts(), button >= 0 ? QStringList{NewQuestion} : QStringList{});
}

void TestVersionCheck::triesAlternateWithDoubledTimeouts()
{
    // Six failures, the retry question answered Yes, five more failures, then an answer.
    FakeHosts hosts;
    // Six failures fill the first round, Yes starts a second round, and that round's sixth request
    // gets the answer.
    hosts.failuresLeft = 11;
    hosts.answer = "2000010";
    ScriptedPrompter prompter;
    prompter.answerYes();
    Settings settings;
    const VersionCheck::Result r =
        VersionCheck::run({"http://a", "http://b"}, hosts.fetcher(), prompter, settings, 2000010);
    QCOMPARE(int(r.state), int(VersionState::Current));
    QCOMPARE(prompter.texts(), QStringList{RetryQuestion});
    QStringList expected;
    // Each round alternates a and b with time-outs 125 << i (125, 250, 500, 1000, 2000, 4000 ms),
    // and the second round starts again at 125.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 6 && expected.size() < 12; ++i)
            expected << QStringLiteral("http://%1/verze/reelkeeper-en.txt %2")
                            .arg(i % 2 ? "b" : "a").arg(125 << i);
    QCOMPARE(hosts.asked, expected);

    // No to the retry question: failed.
    FakeHosts down;
    down.failuresLeft = 100;
    ScriptedPrompter no;
    no.answerNo();
    QCOMPARE(int(VersionCheck::run({"http://a"}, down.fetcher(), no, settings, 1).state),
             int(VersionState::Failed));
    QCOMPARE(down.asked.size(), 6);
}

void TestVersionCheck::noHostFailsAtOnce()
{
    Settings settings;
    // Both sources are cleared so that hosts() has nothing to return; run then fails without
    // fetching or asking.
    settings.sites.updateUrl.clear();
    qunsetenv("REELKEEPER_UPDATE_URL");
    QVERIFY(VersionCheck::hosts(settings).isEmpty());
    FakeHosts hosts;
    ScriptedPrompter prompter;
    QCOMPARE(int(VersionCheck::run(VersionCheck::hosts(settings), hosts.fetcher(), prompter, settings, 1).state),
             int(VersionState::Failed));
    QVERIFY(hosts.asked.isEmpty());
    QVERIFY(prompter.asked().isEmpty());
    // Entries are split on whitespace and trimmed, and a trailing slash is dropped.
    settings.sites.updateUrl = QStringLiteral(" https://one.example/  http://two.example ");
    QCOMPARE(VersionCheck::hosts(settings), QStringList({"https://one.example", "http://two.example"}));
    QCOMPARE(int(VersionCheck::initialState(settings)), int(VersionState::NotChecked));
    settings.ignoredVersion = QStringLiteral("2612130");
    QCOMPARE(int(VersionCheck::initialState(settings)), int(VersionState::Outdated));
}

RK_TEST_CLASS(TestVersionCheck);
#include "tst_versioncheck.moc"
