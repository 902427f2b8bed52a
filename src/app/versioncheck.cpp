/*
 * Asks the update hosts for the newest version number and turns the answer into a VersionState,
 * asking the user when a retry or a download must be decided. hosts turns the setting into at most
 * two addresses. run drives the tries through a Fetcher and compares the answer with the skipped
 * and the current version. networkFetcher supplies the blocking HTTP request in place of the
 * Fetcher a test may pass.
 */
#include "versioncheck.h"

#include "model/prompter.h"
#include "model/settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace VersionCheck {

namespace {

constexpr int FirstTimeoutMs = 125;
constexpr int TriesPerRound = 6;
// A version number is a handful of digits; anything longer is no answer of an update host.
constexpr qsizetype MaxAnswerBytes = 64;

} // namespace

QStringList hosts(const Settings &settings)
{
    QStringList found = settings.sites.effective().updateUrl.split(
        QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString &h : found)
        while (h.endsWith(u'/'))
            h.chop(1);
    // Trailing slashes are dropped so that VersionPath, which starts with a slash, joins without
    // doubling; only the first two addresses are kept.
    return found.mid(0, 2);
}

VersionState initialState(const Settings &settings)
{
    return settings.ignoredVersion.isEmpty() ? VersionState::NotChecked : VersionState::Outdated;
}

QString stateLine(VersionState state)
{
    switch (state) {
    case VersionState::Outdated:
        return QStringLiteral("Outdated version.");
    case VersionState::Current:
        return QStringLiteral("The current version.");
    case VersionState::Failed:
        return QStringLiteral("Failed to check the current version.");
    case VersionState::NotChecked:
        break;
    }
    return QString();
}

Result run(const QStringList &hosts, const Fetcher &fetch, Prompter &prompter, Settings &settings,
           qint64 currentVersion)
{
    Result result;
    if (hosts.isEmpty())
        return result;  // failed, without a question or a delay
    std::optional<QByteArray> answer;
    for (;;) {
        int timeout = FirstTimeoutMs;
        // The time-outs run 125, 250, 500, 1000, 2000 and 4000 ms, at most about 7.9 s per round;
        // with two hosts the tries go 0, 1, 0, 1, 0, 1, and hostIndex stays at the host of the
        // last try, the one that answered.
        for (int i = 0; i < TriesPerRound && !answer; ++i, timeout *= 2) {
            result.hostIndex = int(i % hosts.size());
            answer = fetch(hosts.at(result.hostIndex) + VersionPath, timeout);
        }
        if (answer)
            break;
        if (!prompter.askYesNo(QStringLiteral("Update"),
                               QStringLiteral("Failed to check a current version. Do you want to try it again?"),
                               Prompter::Icon::Error))
            return result;
    }
    // The fetcher reads at most 65 bytes, so a size above 64 marks an answer too long for a
    // version; the pattern allows at most 18 digits, which toLongLong reads without overflow.
    const QString newest = QString::fromLatin1(answer->left(MaxAnswerBytes)).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
    if (answer->size() > MaxAnswerBytes || !digits.match(newest).hasMatch())
        return result;
    result.newest = newest;
    // The skipped version is compared as text before the numeric test, so it counts as outdated
    // without a question, whatever its value.
    if (newest == settings.ignoredVersion) {
        result.state = VersionState::Outdated;
        return result;
    }
    if (newest.toLongLong() <= currentVersion) {
        result.state = VersionState::Current;
        return result;
    }
    result.state = VersionState::Outdated;
    const int choice = prompter.showMessage(
        QStringLiteral("Update"),
        QStringLiteral("A new version was found. Do you want to download it?\n"
                       "While downloading you can you use program.\n"
                       "Download progress can be seen in the title bar.\n"
                       "The program will automatically updates after the end."),
        1, {QStringLiteral("&Do not attention"), QStringLiteral("&Attention next time"), QStringLiteral("&Yes")},
        Prompter::Icon::Question);
    // The choice is the index in the button list: 0 stores the version as skipped, 1 changes
    // nothing, 2 asks for the download.
    if (choice == 0)
        settings.ignoredVersion = newest;
    else if (choice == 2)
        result.updateRequested = true;
    return result;
}

Fetcher networkFetcher()
{
    return [](const QString &url, int timeoutMs) -> std::optional<QByteArray> {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(url)};
        // The transfer time-out and the deadline timer both end the request after timeoutMs; the
        // timer's abort finishes the reply, which quits the loop.
        request.setTransferTimeout(timeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        // User input is held back while the loop runs, so the window cannot be used while the
        // check waits.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        std::optional<QByteArray> body;
        if (reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            body = reply->read(MaxAnswerBytes + 1);
        delete reply;
        return body;
    };
}

} // namespace VersionCheck
