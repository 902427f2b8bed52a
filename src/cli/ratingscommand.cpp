// reelkeeper-cli send-ratings: "Send my rating" without windows. Logs in with the account given
// (the password read from standard input, never from an argument), sends the "My rating" of
// every movie of the list to the movie site and prints what became of each. The list file is
// not changed.

#include "cliio.h"
#include "commandline.h"
#include "headlesslist.h"

#include "model/listdocument.h"
#include "model/settings.h"
#include "retrieval/retrievaljob.h"

#include <QEventLoop>
#include <QFileInfo>

#include <cstring>

namespace cli {

namespace {

// The first line of standard input, without its line break.
QString readPasswordLine(FILE *in)
{
    // fgets keeps at most 255 characters of each 256-byte chunk, so a longer line arrives over
    // several chunks. Reading stops at the first chunk that ends the line, or at end of input.
    QByteArray line;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, in)) {
        line += chunk;
        if (line.endsWith('\n'))
            break;
    }
    // Line breaks are stripped from the end, so "secret\r\n" becomes "secret".
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QString password = QString::fromUtf8(line);
    // Both buffers are zeroed before returning, so the password bytes do not stay in them. The
    // QString returned holds its own converted copy.
    std::memset(chunk, 0, sizeof chunk);
    line.fill('\0');
    return password;
}

QString resultWord(retrieval::RatingSender::Result result)
{
    switch (result) {
    case retrieval::RatingSender::Result::Sent:
        return QStringLiteral("sent");
    case retrieval::RatingSender::Result::NotFound:
        return QStringLiteral("not found");
    case retrieval::RatingSender::Result::Failed:
    // NoRow falls through with Failed to the "failed" word after the switch.
    case retrieval::RatingSender::Result::NoRow:
        break;
    }
    return QStringLiteral("failed");
}

} // namespace

// Prints "<result>\t<id>\t<title>" per rating record. The exit status is 2 when the login fails,
// when the list is empty or missing, or when any record is Failed; it is 0 otherwise.
int sendRatings(const QStringList &args, const Io &io)
{
    CommandLine line("send-ratings",
                     {{"login", "USER", "the account's login name"},
                      {"password-stdin", nullptr, "read the password from the first line of standard input"}});
    if (const auto stop = line.parse(args, io))
        return *stop;
    QString listPath;
    if (const auto stop = xlsListArgument(line, io, "send-ratings", listPath))
        return *stop;
    const QString login = line.value("login");
    if (login.isEmpty())
        return usageError(io, QStringLiteral("send-ratings needs --login USER"));
    if (!line.isSet("password-stdin"))
        return usageError(io, QStringLiteral("send-ratings reads the password from standard input: "
                                             "--password-stdin"));
    if (!QFileInfo(listPath).isFile())
        return failure(io, listPath, QStringLiteral("no such file"), 2);
    // The password is read only after every argument check has passed, so a usage error never
    // consumes standard input.
    const QString password = readPasswordLine(io.in);
    if (password.isEmpty())
        return failure(io, QStringLiteral("stdin"), QStringLiteral("no password"), 2);

    const Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    HeadlessList list(io, settings);
    if (const auto stop = list.open(listPath))
        return *stop;
    HeadlessHost &host = list.host();
    // An empty list is refused before any login is attempted.
    if (host.table().movieCount() == 0)
        return failure(io, listPath, QStringLiteral("the list holds no movies"), 2);
    // The job reads the account from the host, so the login and password must be set before start.
    host.account().login = login;
    host.account().password = password;

    retrieval::RetrievalJob job(host);
    retrieval::JobRequest request;
    request.kind = retrieval::JobKind::SendRatings;
    request.scope = retrieval::JobScope::AllRows;
    request.total = host.table().movieCount();
    request.closeAfterwards = true;
    QEventLoop loop;
    QObject::connect(&job, &retrieval::RetrievalJob::finished, &loop, &QEventLoop::quit);
    job.start(request);
    // start may already have finished, and emitted finished, before returning. exec would then
    // wait for a signal that never comes, so the loop runs only while the job still runs.
    if (job.isRunning())
        loop.exec();

    const QList<retrieval::RatingSender::Record> records = job.sentRatings();
    // No record at all is taken to mean that the login did not succeed.
    if (records.isEmpty())
        return failure(io, listPath, QStringLiteral("no rating was sent: the login did not succeed"), 2);
    QString out;
    bool anyFailed = false;
    for (const retrieval::RatingSender::Record &r : records) {
        // Only a Failed result makes the exit status 2. NotFound is printed but does not change
        // it.
        anyFailed = anyFailed || r.result == retrieval::RatingSender::Result::Failed;
        // The id is written as it is; only the title is escaped.
        out += resultWord(r.result) + u'\t' + r.id + u'\t';
        appendEscaped(out, r.title);
        out += u'\n';
    }
    if (!writeOut(io.out, out) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return anyFailed ? 2 : 0;
}

} // namespace cli
