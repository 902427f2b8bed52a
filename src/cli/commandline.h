#pragma once

#include "cliio.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace cli {

// One command's arguments, read by QCommandLineParser: long options, a value after a space or an
// "=" ("--filter TEXT", "--filter=TEXT"), anywhere among the positional arguments. Any argument
// that starts with "-" is an option: a path that does goes after "--", which ends the options
// (a lone "-" is a positional argument). A mistake is reported in our words, never Qt's, as a
// usage error: "<command> does not know --x" (a switch written with a value, "--series=yes",
// counts as unknown) or "--x needs a value". "--help" and "-h" print the command's options.
class CommandLine
{
public:
    struct Option
    {
        const char *name;         // without the dashes
        const char *valueName;    // nullptr: a switch
        const char *description;  // for the help
    };

    CommandLine(const char *command, std::initializer_list<Option> options);
    CommandLine(const char *command, std::vector<Option> options);

    // The reason given for an option the command does not know, %1 standing for the option as
    // written; "<command> does not know %1" unless set.
    void setUnknownOptionReason(const QString &reason) { m_unknownOption = reason; }

    // Reads what follows the command's name. Returns the exit status when the command ends here:
    // 0 after the help, 2 after a usage error (1 when the help could not be written); nothing
    // when the command goes on.
    std::optional<int> parse(const QStringList &args, const Io &io);

    bool isSet(const char *name) const { return m_parser.isSet(QString::fromLatin1(name)); }
    // The value given last; empty when the option was not given.
    QString value(const char *name) const { return m_parser.value(QString::fromLatin1(name)); }
    QStringList positional() const { return m_parser.positionalArguments(); }

private:
    QString mistake(const QStringList &args);  // parses again
    QString help() const;
    bool takesValue(const QString &name) const;

    const char *m_command;
    std::vector<Option> m_options;
    QString m_unknownOption;
    QCommandLineParser m_parser;
};

} // namespace cli
