/*
 * Wraps QCommandLineParser for one command. The constructor registers the command's options along
 * with -h/--help. parse runs the parser, turns a failure into a usage error with a reason from
 * mistake, and answers --help with the help text. Callers call parse first and go on only when it
 * returns no status. help builds its first lines from the command table through commandUsage, so a
 * command's name must appear in that table for its help to show a synopsis.
 */
#include "commandline.h"

#include <algorithm>

namespace cli {

namespace {

// The constructor, parse and help share these constants, so the switch that is registered is the
// same one that is tested and listed.
const QString HelpName = QStringLiteral("help");
const QString HelpLetter = QStringLiteral("h");
const QString HelpDescription = QStringLiteral("print this text");

} // namespace

CommandLine::CommandLine(const char *command, std::initializer_list<Option> options)
    : CommandLine(command, std::vector<Option>(options))
{
}

// m_unknownOption is a template whose %1 is filled with the option as the user wrote it.
CommandLine::CommandLine(const char *command, std::vector<Option> options)
    : m_command(command),
      m_options(std::move(options)),
      m_unknownOption(QLatin1String(command) + QStringLiteral(" does not know %1"))
{
    for (const Option &o : m_options)
        m_parser.addOption(QCommandLineOption(QString::fromLatin1(o.name),
                                              QString::fromUtf8(o.description),
                                              QString::fromLatin1(o.valueName)));  // none: a switch
    m_parser.addOption(QCommandLineOption({HelpLetter, HelpName}, HelpDescription));
}

// parse returns the exit status to stop with, or nullopt when the command should go on. --help is
// acted on only after the whole line has parsed.
std::optional<int> CommandLine::parse(const QStringList &args, const Io &io)
{
    // The parser takes the first argument for the program's name.
    if (!m_parser.parse(QStringList{QLatin1String(m_command)} + args))
        return usageError(io, mistake(args));
    if (m_parser.isSet(HelpName)) {
        if (!writeOut(io.out, help()) || std::fflush(io.out) != 0)
            return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
        return 0;
    }
    return std::nullopt;
}

// The reasons are tried in order: an unknown option, a missing value, a switch given a value, and
// finally the parser's own text.
QString CommandLine::mistake(const QStringList &args)
{
    if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty()) {
        // The parser gives the names without their dashes; one letter may come from "-x".
        const QString &name = unknown.first();
        const QString asLong = QStringLiteral("--") + name;
        const bool isLong =
            name.size() > 1 || std::any_of(args.begin(), args.end(), [&](const QString &a) {
                return a == asLong || a.startsWith(asLong + u'=');
            });
        return m_unknownOption.arg(isLong ? asLong : u'-' + name);
    }
    // Only the last argument can lack its value: with one more argument the line is then right.
    if (m_parser.parse(QStringList{QLatin1String(m_command)} + args + QStringList{QString()}))
        return QStringLiteral("%1 needs a value").arg(args.last());
    // What remains is a switch written with a value.
    for (const QString &a : args) {
        // Arguments after "--" are positional, so they are not looked at.
        if (a == QLatin1String("--"))
            break;
        // For "--series=yes", name becomes "series". A switch takes no value, so the reason is
        // "add does not know --series=yes".
        QString name = a.section(u'=', 0, 0);
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        if (a.startsWith(u'-') && a.contains(u'=') && !takesValue(name))
            return m_unknownOption.arg(a);
    }
    return m_parser.errorText();
}

// An option takes a value exactly when it has a valueName.
bool CommandLine::takesValue(const QString &name) const
{
    return std::any_of(m_options.begin(), m_options.end(), [&](const Option &o) {
        return o.valueName && name == QLatin1String(o.name);
    });
}

// The first line reads, for example, "usage: reelkeeper-cli check LIST.xls [OPTIONS]". "
// [OPTIONS]" is left out when the command has no options besides help.
QString CommandLine::help() const
{
    const CommandUsage usage = commandUsage(m_command);
    QString text = QStringLiteral("usage: %1 %2%3\n%4\n\noptions:\n")
                       .arg(QLatin1String(Program), QString::fromUtf8(usage.synopsis),
                            m_options.empty() ? QString() : QStringLiteral(" [OPTIONS]"),
                            QString::fromUtf8(usage.summary));
    QList<std::pair<QString, QString>> lines;
    for (const Option &o : m_options) {
        QString spelled = QStringLiteral("--") + QLatin1String(o.name);
        if (o.valueName)
            spelled += u' ' + QLatin1String(o.valueName);
        lines.append({spelled, QString::fromUtf8(o.description)});
    }
    lines.append({QStringLiteral("-h, --help"), HelpDescription});
    // The width is the longest spelled form, so all the descriptions start in the same column.
    qsizetype width = 0;
    for (const auto &[spelled, description] : std::as_const(lines))
        width = std::max(width, spelled.size());
    for (const auto &[spelled, description] : std::as_const(lines))
        text += QStringLiteral("  ") + spelled.leftJustified(width) + QStringLiteral("  ")
                + description + u'\n';
    return text;
}

} // namespace cli
