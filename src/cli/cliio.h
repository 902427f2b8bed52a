#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdio>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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

// Large output: cell texts escaped as appendEscaped does and encoded to UTF-8 straight into one
// buffer, which goes to the stream whenever it fills up.
class Utf8Writer
{
public:
    explicit Utf8Writer(FILE *to);
    void put(char c);  // an ASCII character as it is
    void escaped(QStringView text);
    // Writes what is buffered and flushes the stream; false when anything failed to go out.
    bool finish();

private:
    static constexpr size_t Capacity = 1 << 20;
    char *room(size_t bytes);
    void flush();

    FILE *m_to;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_ok = true;
};

// Keeps value, without ever destroying it, until the process ends: the program ends right after
// its command, and the system takes the memory back at once, where destroying a whole list (its
// hundreds of thousands of cell texts, one by one) costs a tenth of the time of reading it.
template <typename T>
void keepUntilExit(T &&value)
{
    static auto *const kept = new std::vector<std::shared_ptr<void>>;  // reachable to the end
    kept->push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}

// Commands defined in files of their own.
int scan(const QStringList &args, const Io &io);
int query(const QStringList &args, const Io &io);
int copy(const QStringList &args, const Io &io);
int version(const QStringList &args, const Io &io);
int checkUpdate(const QStringList &args, const Io &io);
int stats(const QStringList &args, const Io &io);
int mediainfo(const QStringList &args, const Io &io);
int rename(const QStringList &args, const Io &io);
int relocate(const QStringList &args, const Io &io);
int check(const QStringList &args, const Io &io);
int search(const QStringList &args, const Io &io);
int fetch(const QStringList &args, const Io &io);
int titles(const QStringList &args, const Io &io);
int sendRatings(const QStringList &args, const Io &io);
int add(const QStringList &args, const Io &io);
int datasetsCommand(const QStringList &args, const Io &io);
int print(const QStringList &args, const Io &io);

} // namespace cli
