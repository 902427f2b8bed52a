#pragma once

#include "common/testenv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// How the command-line program refuses to run: exit code 2, nothing on standard output, and on
// standard error the line "reelkeeper-cli: <reason>". A mistake in the command line is followed
// by the usage text; any other reason is the only line.
namespace cli {

enum class Usage { Shown, NotShown };

// Runs the program with args and tells how its refusal differs from the expected one: empty
// when it refused so. A reason ending in "*" stands for its start followed by any reason.
// Test files keep their own cases as rows and check each with
// QVERIFY2(why.isEmpty(), qPrintable(why)).
inline QString refusalMismatch(const QStringList &args, const QString &reason, Usage usage,
                               const QByteArray &input = {})
{
    QByteArray out, err;
    const int code = runProgram(cliPath(), args, &out, &err, input);
    QStringList problems;
    if (code != 2)
        problems << QStringLiteral("exit code %1 instead of 2").arg(code);
    if (!out.isEmpty())
        problems << QStringLiteral("standard output \"%1\"").arg(QString::fromUtf8(out.left(200)));
    const QString text = QString::fromUtf8(err);
    const QString first = text.section(u'\n', 0, 0);
    const QString expected = QStringLiteral("reelkeeper-cli: ") + reason;
    const bool matches = expected.endsWith(u'*')
                             ? first.startsWith(expected.chopped(1)) && first.size() >= expected.size()
                             : first == expected;
    if (!matches)
        problems << QStringLiteral("first error line \"%1\" instead of \"%2\"").arg(first, expected);
    const QString rest = text.section(u'\n', 1);
    if (!text.endsWith(u'\n'))
        problems << QStringLiteral("the error does not end its line");
    else if (usage == Usage::Shown && !rest.startsWith(QLatin1String("usage: reelkeeper-cli")))
        problems << QStringLiteral("no usage text after the reason");
    else if (usage == Usage::NotShown && !rest.isEmpty())
        problems << QStringLiteral("more than the reason: \"%1\"").arg(rest.left(200));
    return problems.join(QStringLiteral("; "));
}

} // namespace cli
