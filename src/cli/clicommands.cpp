#include "clicommands.h"
#include "cliio.h"
#include "commandline.h"

#include "model/listfile.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

namespace cli {

namespace {

using Handler = int (*)(const QStringList &args, const Io &io);

struct Command
{
    const char *name;
    const char *synopsis;
    const char *summary;
    Handler run;
};

int dump(const QStringList &args, const Io &io);
int make(const QStringList &args, const Io &io);

// New commands go here; usage and dispatch follow from this table.
const Command Commands[] = {
    {"dump", "dump LIST.xls", "print the list as tab-separated text (header row first)", dump},
    {"make", "make LIST.xls", "write the list from tab-separated text on standard input", make},
    {"scan", "scan FOLDER...",
     "print what the add window finds there (options --filter TEXT, --ext LIST, --list LIST.xls)",
     scan},
    {"search", "search TITLE",
     "print the four found movies (title, description, id) and whether more results remain",
     search},
    {"fetch", "fetch ID",
     "print a movie's cells from the site (--title T --description D), or --update LIST.xls",
     fetch},
    {"mediainfo", "mediainfo FILE...",
     "print the texts of the media placeholders for each file (--movie: for all together)",
     mediainfo},
    {"add", "add LIST.xls PATH...", "add the movies of files and folders to the list from the movie site, creating it when missing (options --series, --filter TEXT, --ext LIST)", add},
    {"query", "query LIST.xls", "print the ids and titles of the rows that pass the filters, in sorted order (options --title T, --genres A,B [--only|--all], --director T, --people T, --year FROM-TO, --length FROM-TO, --rating FROM-TO, --hd yes|no, --series yes|no, --sort COLUMN[:desc])", query},
};

void printUsage(FILE *to)
{
    std::fprintf(to, "usage: %s COMMAND ARGUMENTS\n\ncommands:\n", Program);
    for (const Command &c : Commands)
        std::fprintf(to, "  %-16s %s\n", c.synopsis, c.summary);
    std::fprintf(to,
                 "\nIn the text, a backslash, tab, carriage return and line feed inside a cell "
                 "are written \\\\ \\t \\r \\n.\n");
}

} // namespace

CommandUsage commandUsage(const char *command)
{
    for (const Command &c : Commands)
        if (qstrcmp(c.name, command) == 0)
            return {c.synopsis, c.summary};
    return {command, ""};
}

int usageError(const Io &io, const QString &why)
{
    std::fprintf(io.err, "%s: %s\n", Program, qUtf8Printable(why));
    printUsage(io.err);
    return 2;
}

// One line on standard error, "reelkeeper-cli: <subject>: <reason>".
int failure(const Io &io, const QString &subject, const QString &why, int status)
{
    QString line = why;
    line.replace(u'\n', u' ');
    std::fprintf(io.err, "%s: %s: %s\n", Program, qUtf8Printable(subject), qUtf8Printable(line));
    return status;
}

void appendEscaped(QString &out, const QString &cell)
{
    for (QChar ch : cell) {
        switch (ch.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        default: out += ch; break;
        }
    }
}

bool writeOut(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to) == size_t(bytes.size());
}

namespace {

// Undoes appendEscaped; false for a backslash not followed by one of \ t r n.
bool unescape(QStringView field, QString &out)
{
    out.clear();
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar ch = field[i];
        if (ch != u'\\') {
            out += ch;
            continue;
        }
        if (++i >= field.size())
            return false;
        switch (field[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u't': out += u'\t'; break;
        case u'r': out += u'\r'; break;
        case u'n': out += u'\n'; break;
        default: return false;
        }
    }
    return true;
}

int dump(const QStringList &args, const Io &io)
{
    CommandLine line("dump", {});
    if (const auto stop = line.parse(args, io))
        return *stop;
    const QStringList positional = line.positional();
    if (positional.size() != 1)
        return usageError(io, QStringLiteral("dump takes one list file"));
    const QString &path = positional.first();
    QString error;
    const auto rows = ListFile::read(path, &error);
    if (!rows)
        return failure(io, path, error, 2);

    QString chunk;
    for (const MovieRow &row : *rows) {
        for (int c = 0; c < StoredColumnCount; ++c) {
            if (c > 0)
                chunk += u'\t';
            appendEscaped(chunk, row[size_t(c)]);
        }
        chunk += u'\n';
        if (chunk.size() > (1 << 20)) {
            if (!writeOut(io.out, chunk))
                return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
            chunk.clear();
        }
    }
    if (!writeOut(io.out, chunk) || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

int make(const QStringList &args, const Io &io)
{
    CommandLine line("make", {});
    if (const auto stop = line.parse(args, io))
        return *stop;
    const QStringList positional = line.positional();
    if (positional.size() != 1)
        return usageError(io, QStringLiteral("make takes one list file"));
    const QString &path = positional.first();
    const QString input = QStringLiteral("stdin");

    QFile in;
    if (!in.open(io.in, QIODevice::ReadOnly))
        return failure(io, input, in.errorString(), 2);
    const QByteArray bytes = in.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failure(io, input, QStringLiteral("not valid UTF-8"), 2);

    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line
    if (lines.isEmpty())
        return failure(io, input, QStringLiteral("no header line"), 2);

    std::vector<MovieRow> rows;
    rows.reserve(size_t(lines.size()));
    QString cell;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))  // CR LF line ends; a CR inside a cell is written \r
            line.chop(1);
        const QList<QStringView> fields = line.split(u'\t');
        if (fields.size() > StoredColumnCount)
            return failure(io, input,
                           QStringLiteral("line %1: %2 cells, a list has %3")
                               .arg(n + 1)
                               .arg(fields.size())
                               .arg(StoredColumnCount),
                           2);
        MovieRow &row = rows.emplace_back();
        for (qsizetype c = 0; c < fields.size(); ++c) {
            if (!unescape(fields[c], cell))
                return failure(io, input,
                               QStringLiteral("line %1, cell %2: a backslash must be followed by "
                                              "\\, t, r or n")
                                   .arg(n + 1)
                                   .arg(c + 1),
                               2);
            row[size_t(c)] = cell;
        }
    }

    QString error;
    if (!ListFile::writeRows(path, rows, &error))
        return failure(io, path, error, 1);
    return 0;
}

} // namespace

int run(const QStringList &args, FILE *in, FILE *out, FILE *err)
{
    const Io io{in, out, err};
    if (args.isEmpty())
        return usageError(io, QStringLiteral("no command given"));
    const QString &name = args.first();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(out);
        return 0;
    }
    for (const Command &c : Commands)
        if (name == QLatin1String(c.name))
            return c.run(args.mid(1), io);
    return usageError(io, QStringLiteral("unknown command \"%1\"").arg(name));
}

int run(const QStringList &args, FILE *out, FILE *err)
{
    return run(args, stdin, out, err);
}

} // namespace cli
