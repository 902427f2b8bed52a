/*
 * Runs the command-line companion: run looks up the first argument in the Commands table and
 * passes the remaining arguments to that entry's handler, and commandUsage reads the same table
 * for each command's help. The file also holds the shared error lines, the escaping of cell text,
 * and the dump and make commands. dump reads a list with ListFile and writes every row through
 * Utf8Writer, the stored columns first and then the extra columns, padded to the widest row. make
 * decodes UTF-8 text from the input stream, splits it into lines and tabs, unescapes each cell and
 * writes the rows. appendEscaped, Utf8Writer::escaped and unescape must keep the same four
 * escapes, so that dump output given to make gives back the same cells.
 */
#include "clicommands.h"
#include "cliio.h"
#include "commandline.h"

#include "model/listfile.h"
#include "model/xlsfile.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cli {

namespace {

using Handler = int (*)(const QStringList &args, const Io &io);

// One row of the command table: name must match the command argument exactly, and synopsis and
// summary are printed in the usage and in the command's --help.
struct Command
{
    const char *name;
    const char *synopsis;
    const char *summary;
    Handler run;
};

// These are declared ahead because the table below refers to them before they are defined.
int dump(const QStringList &args, const Io &io);
int make(const QStringList &args, const Io &io);

// New commands go here; usage and dispatch follow from this table.
const Command Commands[] = {
    {"dump", "dump LIST.xls", "print the list as tab-separated text (header row first; cells right of the 23 columns follow them)", dump},
    {"make", "make LIST.xls", "write the list from tab-separated text on standard input (cells right of the 23 columns are kept)", make},
    {"scan", "scan FOLDER...",
     "print what the add window finds there (options --filter TEXT, --ext LIST, --list LIST.xls)",
     scan},
    {"search", "search TITLE",
     "print the four found movies (title, description, id) and whether more results remain",
     search},
    {"fetch", "fetch ID",
     "print a movie's cells from the site (--title T --description D), or --update LIST.xls",
     fetch},
    {"titles", "titles ID",
     "print the movie's alternative titles from its release-information page, one a line in page order; "
     "--current TEXT leaves out the titles equal to TEXT",
     titles},
    {"send-ratings", "send-ratings LIST.xls",
     "log in (--login USER, the password from standard input with --password-stdin) and send the "
     "\"My rating\" of every movie to the movie site; prints sent, not found or failed, id and title "
     "for each movie, exit 2 when any failed",
     sendRatings},
    {"mediainfo", "mediainfo FILE...",
     "print the texts of the media placeholders for each file (--movie: for all together)",
     mediainfo},
    {"rename", "rename LIST.xls",
     "rename the movies' files after their titles and save the list with the new paths; prints "
     "\"OLD → NEW\" for each rename (options --by-original, --data TEMPLATE, --leave TEXT, "
     "--rename-folder, --colon TEXT, --slash TEXT, --dry-run)",
     rename},
    {"check", "check LIST.xls",
     "look at every file of the list's movies as opening the list does: prints \"resized\", path, old "
     "and new size for files whose size changed, and for each missing file what became of it "
     "(\"missing\", \"removed\", \"movie removed\"), its path and its movie's title; files on "
     "unconnected drives (setting \"If the drive is connected\") are printed \"not connected\" "
     "(options --remove-missing, --remove-movies, --save)",
     check},
    {"relocate", "relocate LIST.xls NEW_ROOT",
     "search the folder tree NEW_ROOT once for the files of the marked movies (all when none is "
     "marked) and print \"OLD → NEW\" for every file item that moves there (options "
     "--only-missing, --drop-unfound, --save)",
     relocate},
    {"add", "add LIST.xls PATH...", "add the movies of files and folders to the list from the movie site, creating it when missing (options --series, --filter TEXT, --ext LIST)", add},
    {"datasets", "datasets import FOLDER | datasets info",
     "import the downloaded movie datasets (.tsv.gz files) into the offline index, printing the "
     "progress on standard error; or print what the index holds. search, fetch, titles and add "
     "take --source site|datasets (titles then prints each title's region after a tab)",
     datasetsCommand},
    {"query", "query LIST.xls", "print the ids and titles of the rows that pass the filters, in sorted order (options --title T, --genres A,B [--only|--all], --director T, --people T, --year FROM-TO, --length FROM-TO, --rating FROM-TO, --hd yes|no, --series yes|no, --sort COLUMN[:desc])", query},
    {"copy", "copy LIST.xls", "print what Ctrl+C copies of the rows that pass the filters: the clipboard template filled for each movie (options --template NAME, --format text|html|rtf and the filter options of query)", copy},
    {"version", "version", "print the program's version", version},
    {"check-update", "check-update", "ask the update hosts (settings section sites, key update, or REELKEEPER_UPDATE_URL) for the newest version; prints current, outdated N or failed and exits 0, 1 or 2", checkUpdate},
    {"print", "print LIST.xls", "build the print page of the rows that pass the filters and write it as HTML (--html OUT.htm, standard output without an output option), MHT (--mht OUT.mht) or PDF with the header and footer (--pdf OUT.pdf); options --no-picture, --no-actors, --no-storyline, --no-pagination and the filter options of query", print},
    {"stats", "stats LIST.xls", "print the statistics of the rows that pass the filters: the summary lines and the genre, country, director and actor tables, top 20 each (the filter options of query)", stats},
};

// Each synopsis is padded to 16 columns. A longer one, such as "relocate LIST.xls NEW_ROOT" (26
// characters), pushes its summary further right.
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

// An unknown name comes back as its own synopsis with an empty summary, so the help text still has
// something to print.
CommandUsage commandUsage(const char *command)
{
    for (const Command &c : Commands)
        if (qstrcmp(c.name, command) == 0)
            return {c.synopsis, c.summary};
    return {command, ""};
}

// Both the reason and the full usage go to the error stream, and the status is always 2.
int usageError(const Io &io, const QString &why)
{
    std::fprintf(io.err, "%s: %s\n", Program, qUtf8Printable(why));
    printUsage(io.err);
    return 2;
}

// One line on standard error, "reelkeeper-cli: <subject>: <reason>".
int failure(const Io &io, const QString &subject, const QString &why, int status)
{
    // Line feeds in the reason become spaces so the error stays on one line. The subject is
    // printed unchanged.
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

// This returns false on a short write but does not flush; callers flush the stream themselves.
bool writeOut(FILE *to, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to) == size_t(bytes.size());
}

// The whole 1 MiB buffer is allocated up front, and m_used counts the bytes filled so far.
Utf8Writer::Utf8Writer(FILE *to) : m_to(to), m_buffer(Capacity) {}

// A failed write sets m_ok to false and it stays false. m_used is reset either way, so the buffer
// is reused and later output is not held back.
void Utf8Writer::flush()
{
    if (m_used > 0 && std::fwrite(m_buffer.data(), 1, m_used, m_to) != m_used)
        m_ok = false;
    m_used = 0;
}

// room returns space for at least bytes more bytes but does not advance m_used; the caller adds
// what it actually wrote. A request larger than the buffer first flushes it, then grows it, and
// the buffer never shrinks again.
char *Utf8Writer::room(size_t bytes)
{
    if (m_used + bytes > m_buffer.size()) {
        flush();
        if (bytes > m_buffer.size())
            m_buffer.resize(bytes);
    }
    return m_buffer.data() + m_used;
}

void Utf8Writer::put(char c)
{
    *room(1) = c;
    ++m_used;
}

// The worst case is reserved up front. For example, 10 UTF-16 units reserve 30 bytes, because no
// unit writes more than 3 bytes: an escape writes 2, a BMP character from U+0800 up writes 3, and
// a surrogate pair writes 4 for its 2 units.
void Utf8Writer::escaped(QStringView text)
{
    // At most 3 bytes per UTF-16 unit: an escape takes 2, a surrogate pair 4 for its 2 units.
    char *const start = room(size_t(text.size()) * 3);
    char *p = start;
    const char16_t *s = text.utf16();
    const char16_t *const end = s + text.size();
    while (s < end) {
#if defined(__SSE2__)
        // Eight characters at a time while they are printable ASCII other than a backslash,
        // which are written as they are (most of a list's text).
        while (end - s >= 8) {
            // This is an unaligned load of eight UTF-16 units.
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s));
            // The comparisons are signed, so units from 0x8000 up count as negative and fail the
            // greater-than-0x1F test; they are never taken as plain.
            const __m128i plain = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)),
                                                _mm_cmplt_epi16(v, _mm_set1_epi16(0x7F)));
            const __m128i backslash = _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\\'));
            // movemask gives two bits per 16-bit lane, so 0xFFFF means all eight units are plain.
            // Any backslash sends the block to the per-unit path.
            if (_mm_movemask_epi8(plain) != 0xFFFF || _mm_movemask_epi8(backslash) != 0)
                break;
            // packus narrows each unit to a byte, with no saturation because every unit is below
            // 0x7F. storel writes only the low 8 bytes, which are the eight characters.
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p), _mm_packus_epi16(v, v));
            s += 8;
            p += 8;
        }
        // When the blocks used up the text, this stops here. Otherwise one unit is handled below
        // and the block loop tries again.
        if (s == end)
            break;
#endif
        const char16_t c = *s++;
        if (c < 0x80) {
            switch (c) {
            case u'\\': *p++ = '\\'; *p++ = '\\'; break;
            case u'\t': *p++ = '\\'; *p++ = 't'; break;
            case u'\r': *p++ = '\\'; *p++ = 'r'; break;
            case u'\n': *p++ = '\\'; *p++ = 'n'; break;
            default: *p++ = char(c); break;
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && s < end && QChar::isLowSurrogate(*s)) {
            // The valid pair is combined into a code point of at least 0x10000, which is written
            // as four bytes.
            const char32_t u = QChar::surrogateToUcs4(c, *s++);
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate is written as U+FFFD, which is the three bytes EF BF BD.
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xFFFD) : c;  // as toUtf8()
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    // This adds only the bytes actually written, which is never more than the space reserved.
    m_used += size_t(p - start);
}

// finish returns false when any earlier fwrite failed, even if the final fflush succeeds.
bool Utf8Writer::finish()
{
    flush();
    return std::fflush(m_to) == 0 && m_ok;
}

namespace {

// Undoes appendEscaped; false for a backslash not followed by one of \ t r n.
bool unescape(QStringView field, QString &out)
{
    // out is cleared because make reuses one QString for every cell. A backslash at the very end
    // of a field fails at the next check.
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

// dump takes exactly one list file. A read error is reported with ListFile's message and status 2.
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
    auto rows = ListFile::read(path, &error);
    if (!rows)
        return failure(io, path, error, 2);

    // Every row has the same number of cells: the stored columns and the extra columns that
    // the sheet holds right of them.
    qsizetype extra = 0;
    // Rows with fewer extra cells get empty fields, so every line has StoredColumnCount plus extra
    // fields.
    for (const MovieRow &row : *rows)
        extra = std::max(extra, row.extra.size());
    Utf8Writer out(io.out);
    for (const MovieRow &row : *rows) {
        for (int c = 0; c < StoredColumnCount; ++c) {
            if (c > 0)
                out.put('\t');
            out.escaped(row[size_t(c)]);
        }
        for (qsizetype c = 0; c < extra; ++c) {
            out.put('\t');
            if (c < row.extra.size())
                out.escaped(row.extra.at(c));
        }
        out.put('\n');
    }
    // The rows are handed over to keepUntilExit instead of being destroyed here.
    keepUntilExit(std::move(*rows));
    // The buffered tail is written only by finish, so a failure there is still reported with
    // status 1.
    if (!out.finish())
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
    // The QFile wraps the FILE* of io.in, which is the real standard input unless run was given
    // another stream.
    if (!in.open(io.in, QIODevice::ReadOnly))
        return failure(io, input, in.errorString(), 2);
    const QByteArray bytes = in.readAll();
    // The whole input is decoded at once. Any invalid sequence sets hasError, and the command then
    // stops before anything is written.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failure(io, input, QStringLiteral("not valid UTF-8"), 2);

    // Splitting "a\tb\n" gives "a\tb" and an empty piece, and the empty piece is dropped. A blank
    // line in the middle stays and becomes a row with one empty cell.
    QList<QStringView> lines = QStringView(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // the line end of the last line
    // Only empty input gets here: it splits into one empty piece, which was just dropped.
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
        // The line number in the message is 1-based. A line with more than xls::MaxColumns cells
        // refuses the whole input.
        if (fields.size() > xls::MaxColumns)
            return failure(io, input,
                           QStringLiteral("line %1: %2 cells, a list has at most %3")
                               .arg(n + 1)
                               .arg(fields.size())
                               .arg(xls::MaxColumns),
                           2);
        // Every line, the header included, becomes a row in the order it was read.
        MovieRow &row = rows.emplace_back();
        for (qsizetype c = 0; c < fields.size(); ++c) {
            if (!unescape(fields[c], cell))
                return failure(io, input,
                               QStringLiteral("line %1, cell %2: a backslash must be followed by "
                                              "\\, t, r or n")
                                   .arg(n + 1)
                                   .arg(c + 1),
                               2);
            // Cells beyond the stored columns are kept in order as extra cells.
            if (c < StoredColumnCount)
                row[size_t(c)] = cell;
            else
                row.extra << cell;
        }
        // Cells right of the stored columns are the list's extra columns; empty ones at the
        // end of a line add nothing.
        while (!row.extra.isEmpty() && row.extra.last().isEmpty())
            row.extra.removeLast();
    }

    QString error;
    // Nothing is written to the file until every line has been parsed without error. A failed
    // write gives status 1.
    if (!ListFile::writeRows(path, rows, &error))
        return failure(io, path, error, 1);
    return 0;
}

} // namespace

// help, --help and -h print the usage to out with status 0. An unknown command goes to err with
// status 2. args.mid(1) drops the command name before the handler sees the arguments.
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
