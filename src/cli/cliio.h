#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

// What every command of the command-line companion shares: its streams, the escaping of cell
// texts and the error lines. Commands live in files of their own and are listed in the table
// of clicommands.cpp.
namespace cli {

constexpr const char *Program = "reelkeeper-cli";

struct Io
{
    FILE *in;
    FILE *out;
    FILE *err;
};

// "reelkeeper-cli: <why>" and the usage on standard error; returns 2.
int usageError(const Io &io, const QString &why);
// One line on standard error, "reelkeeper-cli: <subject>: <reason>"; returns status.
int failure(const Io &io, const QString &subject, const QString &why, int status);
// A command's line in the usage ("scan FOLDER...") and what it does, from the table of commands.
struct CommandUsage
{
    const char *synopsis;
    const char *summary;
};
CommandUsage commandUsage(const char *command);
// Appends a cell text with backslash, tab, carriage return and line feed written \\ \t \r \n.
void appendEscaped(QString &out, const QString &cell);
// Writes text as UTF-8; false when not all of it was written.
bool writeOut(FILE *to, const QString &text);

// Commands defined in files of their own.
int scan(const QStringList &args, const Io &io);
int query(const QStringList &args, const Io &io);
int mediainfo(const QStringList &args, const Io &io);
int search(const QStringList &args, const Io &io);
int fetch(const QStringList &args, const Io &io);
int add(const QStringList &args, const Io &io);

} // namespace cli
