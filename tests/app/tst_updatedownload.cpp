#include "app/updatedownload.h"
#include "app/updatedownloader.h"
#include "app/versioncheck.h"
#include "common/scriptedprompter.h"
#include "common/testmain.h"
#include "common/updateserver.h"
#include "model/settings.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The exact question text; downloads compares each text the prompter was shown against it.
const QString DownloadRetry =
    QStringLiteral("Failed to download the new version. Do you want to try it again?");
const QString CheckRetry = QStringLiteral("Failed to check a current version. Do you want to try it again?");

// A file that cannot be opened reads as the "<missing>" marker, so a comparison fails visibly
// instead of matching empty content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Succeeds only when the whole buffer was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Bytes that stand for a program file: large enough for several progress reports.
QByteArray programBytes(char seed, int size = 300000)
{
    // Uninitialized is enough because the loop sets every byte.
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(seed + i * 7 + (i >> 9));
    return b;
}

} // namespace

class TestUpdateDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keysAndSignatures_data();
    void keysAndSignatures();
    void versionCheckAgainstAHost_data();
    void versionCheckAgainstAHost();
    void skippedVersionIsNotOfferedAgain();
    void downloads_data();
    void downloads();
    void hostsAlternate();
    void installReplacesTheProgramAtClosing();
    void installRefusesAFileChangedAfterItsCheck();
    void onlyAWritableProgramIsReplaced();

private:
    // A folder standing for the program's folder (with its program file "reelkeeper") and the
    // update host's folder with the new program, signed by m_key.
    struct Scene
    {
        // Both folders and everything in them are deleted when the Scene goes out of scope.
        QTemporaryDir programFolder;
        QTemporaryDir hostFolder;
        QString program() const { return programFolder.filePath(QStringLiteral("reelkeeper")); }
    };
    bool setUp(Scene &scene, const QByteArray &newProgram);
    // Runs the downloader to its end; the prompter answers its questions.
    bool download(UpdateDownloader &downloader, const QStringList &hosts, const QString &program,
                  bool *success);

    // Declared before m_key, so the key's folder is created first and destroyed last.
    QTemporaryDir m_keys;
    std::unique_ptr<SigningKey> m_key;
};

void TestUpdateDownload::initTestCase()
{
    // The key is made once and shared by every test of the class.
    m_key = std::make_unique<SigningKey>(m_keys.path());
    QVERIFY2(m_key->isValid(), qPrintable(m_key->error()));
    QCOMPARE(m_key->publicKey().size(), 32);
}

bool TestUpdateDownload::setUp(Scene &scene, const QByteArray &newProgram)
{
    // Owner read, write and execute are set so the install test can check that these permissions
    // survive the replacement.
    if (!writeFile(scene.program(), "old program")
        || !QFile::setPermissions(scene.program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    // The host folder receives the new program and its signature, for an UpdateServer to serve.
    return publishProgram(scene.hostFolder.path(), newProgram, *m_key);
}

bool TestUpdateDownload::download(UpdateDownloader &downloader, const QStringList &hosts,
                                  const QString &program, bool *success)
{
    // The spy exists before start, so an ended emitted right away is still recorded.
    QSignalSpy ended(&downloader, &UpdateDownloader::ended);
    downloader.start(hosts, 0, program, m_key->publicKey());
    // Returns false when start did not begin a run or nothing ended within 60 seconds; the wait
    // runs the event loop meanwhile.
    if (!downloader.isRunning() || !ended.wait(60000))
        return false;
    *success = ended.at(0).at(0).toBool();
    return true;
}

void TestUpdateDownload::keysAndSignatures_data()
{
    // The tamper codes: data, signature, key, short and base64; an empty code leaves everything as
    // signed.
    QTest::addColumn<QString>("tamper");  // what is changed before the check
    QTest::addColumn<bool>("verifies");
    QTest::newRow("as signed") << "" << true;
    QTest::newRow("one byte of the file changed") << "data" << false;
    QTest::newRow("one bit of the signature changed") << "signature" << false;
    QTest::newRow("another key") << "key" << false;
    QTest::newRow("a truncated signature") << "short" << false;
    QTest::newRow("the signature in base64") << "base64" << true;
}

void TestUpdateDownload::keysAndSignatures()
{
    QFETCH(QString, tamper);
    QFETCH(bool, verifies);
    // Signed by the openssl tool, verified by the program.
    QTemporaryDir dir;
    QByteArray data = programBytes('a', 5000);
    QVERIFY(publishProgram(dir.path(), data, *m_key));
    QByteArray signatureFile = readAll(dir.filePath(QStringLiteral("program.sig")));
    // The signature file holds 64 raw bytes.
    QCOMPARE(signatureFile.size(), 64);
    QByteArray key = m_key->publicKey();
    // Byte 1234 has its 0x20 bit flipped, well inside the 5000-byte file.
    if (tamper == "data")
        data[1234] = char(data[1234] ^ 0x20);
    else if (tamper == "signature")
        signatureFile[10] = char(signatureFile[10] ^ 0x01);
    else if (tamper == "key")
        key = SigningKey(dir.path()).publicKey();
    else if (tamper == "short")
        signatureFile.chop(1);
    else if (tamper == "base64")
        signatureFile = signatureFile.toBase64() + '\n';
    QCOMPARE(UpdateDownload::verify(key, data, UpdateDownload::parseSignature(signatureFile)), verifies);

    // The build setting's forms of the key.
    QCOMPARE(UpdateDownload::parsePublicKey(QString::fromLatin1(m_key->publicKey().toHex())), m_key->publicKey());
    QCOMPARE(UpdateDownload::parsePublicKey(QString::fromLatin1(m_key->publicKey().toBase64())), m_key->publicKey());
    // 31 bytes of hex, like text that is no key at all, parse to an empty key.
    QVERIFY(UpdateDownload::parsePublicKey(QString::fromLatin1(m_key->publicKey().left(31).toHex())).isEmpty());
    QVERIFY(UpdateDownload::parsePublicKey(QStringLiteral("not a key")).isEmpty());
    // An empty key verifies nothing, even with a valid signature.
    QVERIFY(!UpdateDownload::verify(QByteArray(), data, UpdateDownload::parseSignature(signatureFile)));
}

void TestUpdateDownload::versionCheckAgainstAHost_data()
{
    // failures is how many requests the host refuses before answering; skipped goes into
    // Settings::ignoredVersion.
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("failures");
    QTest::addColumn<QString>("skipped");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("asked");
    // The skipped version still reports Outdated, but no question is shown.
    QTest::newRow("the skipped version: outdated, nothing asked")
        << "2701010" << 0 << "2701010" << int(VersionState::Outdated) << false;
    QTest::newRow("the same version: current") << "2612130" << 0 << "" << int(VersionState::Current) << false;
    // Five refusals are retried without asking anything, so the host sees six requests.
    QTest::newRow("a host that fails five times, then answers")
        << "2612130" << 5 << "" << int(VersionState::Current) << false;
    QTest::newRow("a newer version: the question") << "2701010" << 0 << "" << int(VersionState::Outdated) << true;
}

void TestUpdateDownload::versionCheckAgainstAHost()
{
    QFETCH(QString, announced);
    QFETCH(int, failures);
    QFETCH(QString, skipped);
    QFETCH(int, state);
    QFETCH(bool, asked);
    QTemporaryDir folder;
    UpdateServer host(folder.path(), {QStringLiteral("--version"), announced, QStringLiteral("--fail"),
                                      QString::number(failures)});
    QVERIFY(host.isRunning());
    Settings settings;
    settings.ignoredVersion = skipped;
    ScriptedPrompter prompter;
    // Button 1 is "&Attention next time" in the button list checked by
    // skippedVersionIsNotOfferedAgain.
    if (asked)
        prompter.answerButton(1);
    // The last argument is the running program's version, compared with the one the host
    // announces.
    const VersionCheck::Result r = VersionCheck::run({host.url()}, VersionCheck::networkFetcher(),
                                                     prompter, settings, 2612130);
    QCOMPARE(int(r.state), state);
    QCOMPARE(r.newest, announced);
    QCOMPARE(prompter.asked().size(), asked ? 1 : 0);
    QVERIFY(!prompter.sawUnexpected());
    QCOMPARE(host.requests().size(), failures + 1);
}

void TestUpdateDownload::skippedVersionIsNotOfferedAgain()
{
    QTemporaryDir folder;
    Settings settings;
    {
        UpdateServer host(folder.path(), {QStringLiteral("--version"), QStringLiteral("2701010")});
        ScriptedPrompter first;
        // Button 0 records the announced version in settings.ignoredVersion.
        first.answerButton(0);  // "&Do not attention"
        QCOMPARE(int(VersionCheck::run({host.url()}, VersionCheck::networkFetcher(), first, settings, 2612130).state),
                 int(VersionState::Outdated));
        QCOMPARE(first.asked().size(), 1);
        QCOMPARE(first.asked().at(0).buttons,
                 QStringList({"&Do not attention", "&Attention next time", "&Yes"}));
        QCOMPARE(settings.ignoredVersion, QStringLiteral("2701010"));
        // The next start: nothing asked.
        ScriptedPrompter second;
        QCOMPARE(int(VersionCheck::run({host.url()}, VersionCheck::networkFetcher(), second, settings, 2612130).state),
                 int(VersionState::Outdated));
        QVERIFY(second.asked().isEmpty());
    }
    // Until the host announces a higher one.
    UpdateServer higher(folder.path(), {QStringLiteral("--version"), QStringLiteral("2701020")});
    ScriptedPrompter third;
    third.answerButton(1);
    // A higher announced version is no longer the ignored one, so the question comes back.
    VersionCheck::run({higher.url()}, VersionCheck::networkFetcher(), third, settings, 2612130);
    QCOMPARE(third.asked().size(), 1);
}

void TestUpdateDownload::downloads_data()
{
    // options go to the UpdateServer; retryAnswers are queued as yes or no replies to the retry
    // question.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QList<bool>>("retryAnswers");  // the answers to the retry question
    QTest::addColumn<bool>("success");
    QTest::addColumn<int>("failedTries");
    QTest::newRow("good, sent slowly") << QStringList({"--slow", "20"}) << QList<bool>() << true << 0;
    // Five failed tries are retried silently, with no question queued.
    QTest::newRow("fails five times, then answers") << QStringList({"--fail", "5"}) << QList<bool>() << true << 5;
    // After six failed tries the question appears; one yes starts a new try that succeeds.
    QTest::newRow("fails six times, the user tries again")
        << QStringList({"--fail", "6"}) << QList<bool>({true}) << true << 6;
    QTest::newRow("a wrong size, given up") << QStringList({"--wrong-size"}) << QList<bool>({false}) << false << 6;
    QTest::newRow("a bad signature, given up")
        << QStringList({"--bad-signature"}) << QList<bool>({false}) << false << 6;
    // Yes and then no give two rounds of six failed tries, 12 in all.
    QTest::newRow("a bad signature, tried twice")
        << QStringList({"--bad-signature"}) << QList<bool>({true, false}) << false << 12;
}

void TestUpdateDownload::downloads()
{
    QFETCH(QStringList, options);
    QFETCH(QList<bool>, retryAnswers);
    QFETCH(bool, success);
    QFETCH(int, failedTries);
    Scene scene;
    const QByteArray newProgram = programBytes('n');
    QVERIFY(setUp(scene, newProgram));
    const QString downloaded = UpdateDownload::downloadedFile(scene.program());
    // The download sits beside the program under a fixed name, whatever the program file is
    // called.
    QCOMPARE(downloaded, scene.programFolder.filePath(QStringLiteral("Reelkeeper.tmp")));
    // A file of an earlier download that never verified is not taken for this one.
    QVERIFY(writeFile(downloaded, "stale"));
    UpdateServer host(scene.hostFolder.path(), options);
    QVERIFY(host.isRunning());
    ScriptedPrompter prompter;
    // Answers are consumed in the order queued.
    for (bool yes : retryAnswers)
        yes ? prompter.answerYes() : prompter.answerNo();
    UpdateDownloader downloader(prompter);
    // Spies attach before the start so that no progress or failure report is lost.
    QSignalSpy progress(&downloader, &UpdateDownloader::progress);
    QSignalSpy failed(&downloader, &UpdateDownloader::tryFailed);
    bool ok = false;
    QVERIFY(download(downloader, {host.url()}, scene.program(), &ok));
    QCOMPARE(ok, success);
    // isFinished is true only when the download succeeded.
    QCOMPARE(downloader.isFinished(), success);
    QVERIFY(!downloader.isRunning());
    QCOMPARE(failed.size(), failedTries);
    // Exactly one retry question per queued answer, each with the download text.
    QCOMPARE(prompter.texts(), QStringList(retryAnswers.size(), DownloadRetry));
    // Every scripted answer was used.
    QCOMPARE(prompter.pending(), 0);
    // Progress: 0 at each transfer's start, rising, 100 at its end.
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.first().at(0).toInt(), 0);
    if (success) {
        QCOMPARE(progress.last().at(0).toInt(), 100);
        if (options.contains(QStringLiteral("--slow")))
            QVERIFY2(progress.size() > 3, "no progress between the start and the end");
        QCOMPARE(readAll(downloaded), newProgram);
    } else {
        QVERIFY2(!QFile::exists(downloaded), "an unverified download was left beside the program");
    }
    // The program itself is only replaced at closing.
    QCOMPARE(readAll(scene.program()), QByteArray("old program"));
    // Each try asks for the program file once.
    QCOMPARE(int(host.requests().count(QStringLiteral("GET ") + UpdateDownload::ProgramPath)),
             failedTries + (success ? 1 : 0));
}

void TestUpdateDownload::hostsAlternate()
{
    Scene scene;
    QVERIFY(setUp(scene, programBytes('h', 20000)));
    // The first host refuses more often than the six tries can reach; the second serves a wrong
    // size.
    UpdateServer down(scene.hostFolder.path(), {QStringLiteral("--fail"), QStringLiteral("100")});
    UpdateServer up(scene.hostFolder.path(), {QStringLiteral("--wrong-size")});
    ScriptedPrompter prompter;
    // A single no ends the run after the first round of six tries.
    prompter.answerNo();
    UpdateDownloader downloader(prompter);
    bool ok = true;
    QVERIFY(download(downloader, {down.url(), up.url()}, scene.program(), &ok));
    QVERIFY(!ok);
    // Six tries, three on each host, each on the other one than the try before.
    const QString get = QStringLiteral("GET ") + UpdateDownload::ProgramPath;
    // Tries alternate, so the first host sees three program requests.
    QCOMPARE(down.requests(), QStringList(3, get));
    QCOMPARE(up.requests().filter(QRegularExpression(QStringLiteral("^GET .*exe$"))), QStringList(3, get));
    // The second host also gets a HEAD on each try, which the failing host never reaches.
    QCOMPARE(up.requests().filter(QStringLiteral("HEAD ")).size(), 3);

    // With the second host serving the file right, the second try succeeds.
    UpdateServer good(scene.hostFolder.path());
    ScriptedPrompter silent;
    UpdateDownloader second(silent);
    // The first try fails on down, and the second, on good, succeeds without any question.
    QVERIFY(download(second, {down.url(), good.url()}, scene.program(), &ok));
    QVERIFY(ok);
    QVERIFY(silent.asked().isEmpty());
    // A good try asks for the program, then its size by HEAD, then the signature, in that order.
    QCOMPARE(good.requests(), QStringList({get, QStringLiteral("HEAD ") + UpdateDownload::ProgramPath,
                                           get + UpdateDownload::SignatureSuffix}));
}

void TestUpdateDownload::installReplacesTheProgramAtClosing()
{
    Scene scene;
    const QByteArray newProgram = programBytes('i');
    QVERIFY(setUp(scene, newProgram));
    UpdateServer host(scene.hostFolder.path());
    ScriptedPrompter prompter;
    UpdateDownloader downloader(prompter);
    bool ok = false;
    QVERIFY(download(downloader, {host.url()}, scene.program(), &ok));
    QVERIFY(ok);
    const QFile::Permissions before = QFile::permissions(scene.program());
    // install returns an empty string on success and an error text otherwise.
    QCOMPARE(downloader.install(), QString());
    QCOMPARE(readAll(scene.program()), newProgram);
    // The new content keeps the old file's permissions.
    QCOMPARE(QFile::permissions(scene.program()), before);
    // Nothing left beside it: the download and the temporary file are gone.
    QCOMPARE(QDir(scene.programFolder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("reelkeeper")});
    // After installing, the downloader no longer counts as finished.
    QVERIFY(!downloader.isFinished());
}

void TestUpdateDownload::installRefusesAFileChangedAfterItsCheck()
{
    Scene scene;
    QVERIFY(setUp(scene, programBytes('c')));
    UpdateServer host(scene.hostFolder.path());
    ScriptedPrompter prompter;
    UpdateDownloader downloader(prompter);
    bool ok = false;
    QVERIFY(download(downloader, {host.url()}, scene.program(), &ok));
    QVERIFY(ok);
    // The verified download is overwritten before install, which must check it again.
    QVERIFY(writeFile(UpdateDownload::downloadedFile(scene.program()), "something else"));
    // The install fails, leaves the old program and removes the changed download.
    QVERIFY(!downloader.install().isEmpty());
    QCOMPARE(readAll(scene.program()), QByteArray("old program"));
    QVERIFY(!QFile::exists(UpdateDownload::downloadedFile(scene.program())));
}

void TestUpdateDownload::onlyAWritableProgramIsReplaced()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("reelkeeper"));
    // canReplace is false for a path that does not exist and for a folder.
    QVERIFY(!UpdateDownload::canReplace(program));  // no such file
    QVERIFY(writeFile(program, "old program"));
    QVERIFY(UpdateDownload::canReplace(program));
    QVERIFY(!UpdateDownload::canReplace(dir.path()));  // a folder is no program file
    // The percentage is put into a fixed text that begins with a space.
    QCOMPARE(UpdateDownload::progressSuffix(42), QStringLiteral(" (downloading the new version: 42%)"));
}

RK_TEST_CLASS(TestUpdateDownload);
#include "tst_updatedownload.moc"
