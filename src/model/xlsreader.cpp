#include "xlsfile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTime>
#include <QtEndian>

// glib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace xls {

void ensureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

namespace {

enum : quint16 {
    RecBof = 0x0809,
    RecEof = 0x000A,
    RecContinue = 0x003C,
    RecFilePass = 0x002F,
    RecBoundSheet = 0x0085,
    RecSst = 0x00FC,
    RecXf = 0x00E0,
    RecFormat = 0x041E,
    RecDateMode = 0x0022,
    RecDimensions = 0x0200,
    RecLabelSst = 0x00FD,
    RecLabel = 0x0204,
    RecRString = 0x00D6,
    RecNumber = 0x0203,
    RecRk = 0x027E,
    RecMulRk = 0x00BD,
    RecBoolErr = 0x0205,
    RecFormula = 0x0006,
    RecString = 0x0207,
};

constexpr qint64 MaxFileSize = qint64(1) << 30;

struct Damaged
{
    QString why;
};

quint16 le16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const uchar *p) { return qFromLittleEndian<quint32>(p); }
double leDouble(const uchar *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

struct Record
{
    quint16 type = 0;
    const uchar *data = nullptr;
    int size = 0;
};

// Walks the records of a stream; a header or body that runs past the end is damage.
class Records
{
public:
    Records(const uchar *base, qsizetype size) : m_base(base), m_size(size) {}

    bool atEnd() const { return m_pos >= m_size; }
    void seek(qsizetype pos)
    {
        if (pos < 0 || pos >= m_size)
            throw Damaged{QStringLiteral("a sheet lies outside the workbook")};
        m_pos = pos;
    }
    Record next()
    {
        if (m_size - m_pos < 4)
            throw Damaged{QStringLiteral("the workbook ends inside a record")};
        Record r;
        r.type = le16(m_base + m_pos);
        r.size = le16(m_base + m_pos + 2);
        if (m_size - m_pos - 4 < r.size)
            throw Damaged{QStringLiteral("the workbook ends inside a record")};
        r.data = m_base + m_pos + 4;
        m_pos += 4 + r.size;
        return r;
    }
    bool nextIs(quint16 type) const
    {
        return m_size - m_pos >= 4 && le16(m_base + m_pos) == type;
    }

private:
    const uchar *m_base;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Latin-1 bytes to UTF-16; the pointers never overlap, which lets the compiler vectorize.
void widen(char16_t *__restrict to, const uchar *__restrict from, int n)
{
    for (int i = 0; i < n; ++i)
        to[i] = from[i];
}

// The data of a record and of the CONTINUE records after it, read as one sequence of bytes,
// except that characters of a string continue in the next record after a new option byte.
class Segments
{
public:
    void add(const uchar *data, int size) { m_parts.push_back({data, size}); }

    void bytes(uchar *dst, qsizetype n)
    {
        while (n > 0) {
            if (!advance())
                throw Damaged{QStringLiteral("a string runs past its record")};
            const qsizetype k = std::min<qsizetype>(n, m_parts[m_part].second - m_pos);
            std::memcpy(dst, m_parts[m_part].first + m_pos, size_t(k));
            dst += k;
            n -= k;
            m_pos += int(k);
        }
    }
    void skip(quint64 n)
    {
        while (n > 0) {
            if (!advance())
                throw Damaged{QStringLiteral("a string runs past its record")};
            const quint64 k = std::min<quint64>(n, quint64(m_parts[m_part].second - m_pos));
            n -= k;
            m_pos += int(k);
        }
    }
    quint8 u8()
    {
        uchar b;
        bytes(&b, 1);
        return b;
    }
    quint16 u16()
    {
        uchar b[2];
        bytes(b, 2);
        return le16(b);
    }
    quint32 u32()
    {
        uchar b[4];
        bytes(b, 4);
        return le32(b);
    }
    bool atEnd()
    {
        return !advance();
    }

    // n characters, 8-bit (Latin-1) or UTF-16LE as the option byte says; at a record boundary
    // the next record starts with the option byte of the rest of the string.
    QString chars(int n, bool compressed)
    {
        QString s(n, Qt::Uninitialized);
        walkChars(n, compressed, reinterpret_cast<char16_t *>(s.data()));
        return s;
    }

    // A string with a 16-bit length, option byte, optional rich-text runs and phonetic data;
    // with skip, only moves past it.
    QString unicodeString(bool skipOnly = false)
    {
        const quint16 n = u16();
        const quint8 flags = u8();
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 ext = (flags & 0x04) ? u32() : 0;
        QString s;
        if (skipOnly)
            walkChars(n, (flags & 0x01) == 0, nullptr);
        else
            s = chars(n, (flags & 0x01) == 0);
        skip(quint64(runs) * 4 + ext);
        return s;
    }

    struct Position
    {
        size_t part;
        int pos;
    };
    Position position() const { return {m_part, m_pos}; }
    void setPosition(Position p)
    {
        m_part = p.part;
        m_pos = p.pos;
    }
    size_t partCount() const { return m_parts.size(); }

private:
    // Reads n characters into d, or moves past them when d is null.
    void walkChars(int n, bool compressed, char16_t *d)
    {
        int done = 0;
        while (done < n) {
            if (m_pos >= m_parts[m_part].second) {
                if (m_part + 1 >= m_parts.size())
                    throw Damaged{QStringLiteral("a string runs past its record")};
                ++m_part;
                m_pos = 0;
                if (m_parts[m_part].second < 1)
                    throw Damaged{QStringLiteral("an empty continuation of a string")};
                compressed = (m_parts[m_part].first[0] & 0x01) == 0;
                m_pos = 1;
                continue;
            }
            const uchar *p = m_parts[m_part].first + m_pos;
            const int avail = m_parts[m_part].second - m_pos;
            if (compressed) {
                const int k = std::min(n - done, avail);
                if (d)
                    widen(d + done, p, k);
                done += k;
                m_pos += k;
            } else {
                const int k = std::min(n - done, avail / 2);
                if (k == 0)
                    throw Damaged{QStringLiteral("a string is split inside a character")};
                if (d) {
                    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                        std::memcpy(d + done, p, size_t(2 * k));
                    } else {
                        for (int i = 0; i < k; ++i)
                            d[done + i] = le16(p + 2 * i);
                    }
                }
                done += k;
                m_pos += 2 * k;
            }
        }
    }

    // Moves past exhausted parts; false when nothing is left.
    bool advance()
    {
        while (m_part < m_parts.size() && m_pos >= m_parts[m_part].second) {
            if (m_part + 1 >= m_parts.size())
                return false;
            ++m_part;
            m_pos = 0;
        }
        return m_part < m_parts.size();
    }

    std::vector<std::pair<const uchar *, int>> m_parts;
    size_t m_part = 0;
    int m_pos = 0;
};

// Date and time number formats, by what they show.
enum FormatKind : quint8 { Plain = 0, DateOnly = 1, TimeOnly = 2, DateTime = 3 };

FormatKind builtInFormatKind(quint16 id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateOnly;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return TimeOnly;
    if (id == 22)
        return DateTime;
    return Plain;
}

// What a format code shows, ignoring quoted text, escaped characters and bracketed colours and
// locales; "m" is minutes next to hours or seconds and months otherwise.
FormatKind formatCodeKind(QStringView code)
{
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const QStringView inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            if (!inner.isEmpty() && (inner[0].toLower() == u'h' || inner[0].toLower() == u's'
                                     || (inner[0].toLower() == u'm' && inner.size() <= 2)))
                time = true;  // elapsed [h], [mm], [ss]
            i = close < 0 ? code.size() : close;
        } else {
            switch (c.toLower().unicode()) {
            case u'y':
            case u'd':
                date = true;
                break;
            case u'h':
            case u's':
                time = true;
                break;
            case u'm':
                month = true;
                break;
            default:
                break;
            }
        }
    }
    if (month && !time)
        date = true;
    return FormatKind((date ? DateOnly : 0) | (time ? TimeOnly : 0));
}

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, res.ptr - buf);
}

QString dateText(double v, FormatKind kind, bool mode1904)
{
    if (!std::isfinite(v) || v < 0 || v >= 2958466)  // past 9999-12-31
        return numberText(v);
    double days = std::floor(v);
    qint64 seconds = std::llround((v - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    // Serial 1 of the 1900 system is 1900-01-01, and serial 60 its non-existent 29 February.
    const QDate base = mode1904 ? QDate(1904, 1, 1)
                                : (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate date = base.addDays(qint64(days));
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (kind == TimeOnly)
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (kind == DateOnly && seconds == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    if (rk & 0x01)
        v /= 100.0;
    return v;
}

class Parser
{
public:
    Parser(const uchar *stream, qsizetype size, CellSink &sink) : m_records(stream, size), m_sink(sink) {}

    Extent run()
    {
        readGlobals();
        readSheet();
        return Extent{m_lastRow + 1, std::max(m_declaredColumns, m_lastColumn + 1)};
    }

private:
    void readGlobals()
    {
        if (m_records.atEnd())
            throw Damaged{QStringLiteral("the workbook is empty")};
        const Record bof = m_records.next();
        if (bof.type != RecBof || bof.size < 4)
            throw Damaged{QStringLiteral("not an Excel 97-2003 workbook")};
        if (le16(bof.data) != 0x0600)
            throw Damaged{QStringLiteral("not an Excel 97-2003 workbook (older Excel format)")};
        if (le16(bof.data + 2) != 0x0005)
            throw Damaged{QStringLiteral("not an Excel 97-2003 workbook")};

        qint64 sheetPos = -1;
        QHash<quint16, FormatKind> formats;
        std::vector<quint16> xfFormats;
        for (;;) {
            if (m_records.atEnd())
                throw Damaged{QStringLiteral("the workbook ends before its sheets")};
            const Record r = m_records.next();
            if (r.type == RecEof)
                break;
            switch (r.type) {
            case RecFilePass:
                throw Damaged{QStringLiteral("the workbook is password-protected")};
            case RecBoundSheet:
                if (r.size >= 6 && r.data[5] == 0x00 && sheetPos < 0)
                    sheetPos = le32(r.data);
                break;
            case RecDateMode:
                if (r.size >= 2)
                    m_mode1904 = le16(r.data) == 1;
                break;
            case RecXf:
                if (r.size >= 4)
                    xfFormats.push_back(le16(r.data + 2));
                break;
            case RecFormat:
                if (r.size >= 5) {
                    Segments seg;
                    seg.add(r.data + 2, r.size - 2);
                    formats.insert(le16(r.data), formatCodeKind(seg.unicodeString()));
                }
                break;
            case RecSst:
                readSst(r);
                break;
            default:
                break;
            }
        }
        if (sheetPos < 0)
            throw Damaged{QStringLiteral("the workbook has no worksheet")};
        m_sheetPos = sheetPos;

        m_xfKinds.reserve(xfFormats.size());
        for (quint16 f : xfFormats) {
            const auto it = formats.constFind(f);
            m_xfKinds.push_back(it != formats.constEnd() ? *it : builtInFormatKind(f));
        }
    }

    // Appends the CONTINUE records that follow the record just read to seg.
    void addContinues(Segments &seg)
    {
        while (m_records.nextIs(RecContinue)) {
            const Record c = m_records.next();
            seg.add(c.data, c.size);
        }
    }

    void readSst(const Record &r)
    {
        if (r.size < 8)
            throw Damaged{QStringLiteral("the shared-string table is damaged")};
        Segments seg;
        seg.add(r.data + 8, r.size - 8);
        addContinues(seg);
        const quint32 unique = le32(r.data + 4);
        // Where each string starts; every string takes at least 3 bytes, so a count beyond the
        // data is damage, not a reason to reserve gigabytes.
        std::vector<Segments::Position> starts;
        starts.reserve(std::min<quint32>(unique, 1u << 20));
        for (quint32 i = 0; i < unique && !seg.atEnd(); ++i) {
            starts.push_back(seg.position());
            seg.unicodeString(true);
        }
        m_strings.resize(starts.size());
        auto decode = [&](size_t from, size_t to) {
            Segments cursor = seg;
            for (size_t i = from; i < to; ++i) {
                cursor.setPosition(starts[i]);
                m_strings[i] = cursor.unicodeString();
            }
        };
        // Making the strings is most of the reading; a large table is split between two
        // threads at its middle record.
        size_t middle = 0;
        if (starts.size() >= 4096) {
            const auto it = std::lower_bound(starts.begin(), starts.end(), seg.partCount() / 2,
                                             [](const Segments::Position &p, size_t part) { return p.part < part; });
            middle = size_t(it - starts.begin());
        }
        if (middle == 0) {
            decode(0, starts.size());
            return;
        }
        std::exception_ptr failure;
        std::thread second;
        try {
            second = std::thread([&] {
                try {
                    decode(middle, starts.size());
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        } catch (const std::system_error &) {  // no thread to be had: one does it all
            decode(0, starts.size());
            return;
        }
        try {
            decode(0, middle);
        } catch (...) {
            second.join();
            throw;
        }
        second.join();
        if (failure)
            std::rethrow_exception(failure);
    }

    void readSheet()
    {
        m_records.seek(m_sheetPos);
        const Record bof = m_records.next();
        if (bof.type != RecBof || bof.size < 4 || le16(bof.data + 2) != 0x0010)
            throw Damaged{QStringLiteral("the first sheet is not a worksheet")};
        int depth = 0;  // embedded substreams (charts) have their own BOF..EOF
        for (;;) {
            if (m_records.atEnd())
                throw Damaged{QStringLiteral("the worksheet is incomplete")};
            const Record r = m_records.next();
            if (r.type == RecBof) {
                ++depth;
                continue;
            }
            if (r.type == RecEof) {
                if (depth == 0)
                    break;
                --depth;
                continue;
            }
            if (depth == 0)
                cellRecord(r);
        }
    }

    void need(const Record &r, int size)
    {
        if (r.size < size)
            throw Damaged{QStringLiteral("a cell record is too short")};
    }

    void cellRecord(const Record &r)
    {
        switch (r.type) {
        case RecDimensions:
            if (r.size >= 14) {
                m_declaredColumns = std::min<int>(le16(r.data + 10), MaxColumns);
                m_sink.declaredRows(int(std::min<quint32>(le32(r.data + 4), MaxRows)));
            } else if (r.size >= 10) {
                m_declaredColumns = std::min<int>(le16(r.data + 6), MaxColumns);
                m_sink.declaredRows(le16(r.data + 2));
            }
            break;
        case RecLabelSst: {
            need(r, 10);
            const quint32 i = le32(r.data + 6);
            if (i >= m_strings.size())
                throw Damaged{QStringLiteral("a cell refers to a missing shared string")};
            place(le16(r.data), le16(r.data + 2), m_strings[i]);
            break;
        }
        case RecLabel:
        case RecRString: {
            need(r, 9);
            Segments seg;
            seg.add(r.data + 6, r.size - 6);
            addContinues(seg);
            const quint16 n = seg.u16();
            const quint8 flags = seg.u8();
            place(le16(r.data), le16(r.data + 2), seg.chars(n, (flags & 0x01) == 0));
            break;
        }
        case RecNumber:
            need(r, 14);
            placeNumber(le16(r.data), le16(r.data + 2), le16(r.data + 4), leDouble(r.data + 6));
            break;
        case RecRk:
            need(r, 10);
            placeNumber(le16(r.data), le16(r.data + 2), le16(r.data + 4), rkValue(le32(r.data + 6)));
            break;
        case RecMulRk: {
            need(r, 6);
            const quint16 row = le16(r.data);
            const quint16 first = le16(r.data + 2);
            const int count = (r.size - 6) / 6;
            for (int i = 0; i < count; ++i) {
                const uchar *p = r.data + 4 + 6 * i;
                placeNumber(row, first + i, le16(p), rkValue(le32(p + 2)));
            }
            break;
        }
        case RecBoolErr:
            need(r, 8);
            if (r.data[7] == 0)  // a boolean; error values leave the cell empty
                place(le16(r.data), le16(r.data + 2), r.data[6] ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case RecFormula: {
            need(r, 14);
            const quint16 row = le16(r.data), col = le16(r.data + 2);
            const uchar *res = r.data + 6;
            m_pendingString = false;
            if (le16(res + 6) != 0xFFFF) {
                placeNumber(row, col, le16(r.data + 4), leDouble(res));
            } else if (res[0] == 0) {  // the text follows in a STRING record
                m_pendingString = true;
                m_pendingRow = row;
                m_pendingColumn = col;
            } else if (res[0] == 1) {
                place(row, col, res[2] ? QStringLiteral("1") : QStringLiteral("0"));
            }
            break;
        }
        case RecString: {
            Segments seg;
            seg.add(r.data, r.size);
            addContinues(seg);
            const quint16 n = seg.u16();
            const quint8 flags = seg.u8();
            QString text = seg.chars(n, (flags & 0x01) == 0);
            if (m_pendingString)
                place(m_pendingRow, m_pendingColumn, std::move(text));
            m_pendingString = false;
            break;
        }
        default:
            break;
        }
    }

    void placeNumber(int row, int col, quint16 xf, double v)
    {
        const FormatKind kind = xf < m_xfKinds.size() ? FormatKind(m_xfKinds[xf]) : Plain;
        if (kind != Plain) {
            place(row, col, dateText(v, kind, m_mode1904));
            return;
        }
        // Years, ratings and lengths repeat down a list; their texts are made once and shared.
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        auto it = m_numberTexts.constFind(bits);
        if (it == m_numberTexts.constEnd())
            it = m_numberTexts.insert(bits, numberText(v));
        place(row, col, *it);
    }

    void place(int row, int col, QString text)
    {
        if (text.isEmpty())
            return;
        m_lastRow = std::max(m_lastRow, row);
        m_lastColumn = std::max(m_lastColumn, col);
        m_sink.cell(row, col, std::move(text));
    }

    Records m_records;
    CellSink &m_sink;
    qint64 m_sheetPos = -1;
    bool m_mode1904 = false;
    std::vector<QString> m_strings;
    std::vector<quint8> m_xfKinds;
    QHash<quint64, QString> m_numberTexts;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    int m_declaredColumns = 0;
    bool m_pendingString = false;
    int m_pendingRow = 0;
    int m_pendingColumn = 0;
};

std::optional<Extent> parse(const uchar *stream, qsizetype size, CellSink &sink, QString *error)
{
    try {
        return Parser(stream, size, sink).run();
    } catch (const Damaged &d) {
        if (error)
            *error = d.why;
    } catch (const std::bad_alloc &) {
        if (error)
            *error = QStringLiteral("out of memory");
    }
    return std::nullopt;
}

// Finds the "Workbook" stream of a compound file and hands its bytes to use. When the stream's
// sectors lie in order, as writers put them, the bytes are read in place without a copy.
template <typename Use>
bool withWorkbookStream(const QByteArray &file, QString *error, Use use)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    static const char signature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    if (file.size() < 512 || std::memcmp(file.constData(), signature, 8) != 0)
        return fail(QStringLiteral("not an Excel 97-2003 workbook"));

    ensureGsf();
    GsfInput *input = gsf_input_memory_new(reinterpret_cast<const guint8 *>(file.constData()),
                                           file.size(), FALSE);
    GError *gerror = nullptr;
    GsfInfile *ole = gsf_infile_msole_new(input, &gerror);
    g_object_unref(input);
    if (!ole) {
        const QString why = QStringLiteral("the workbook is damaged (%1)")
                                .arg(gerror ? QString::fromUtf8(gerror->message) : QString());
        if (gerror)
            g_error_free(gerror);
        return fail(why);
    }

    int index = -1;
    bool older = false;
    const int children = gsf_infile_num_children(ole);
    for (int i = 0; i < children && index < 0; ++i) {
        const QString name = QString::fromUtf8(gsf_infile_name_by_index(ole, i));
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0)
            index = i;
        else if (name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)
            older = true;
    }
    bool ok = false;
    QString why;
    if (index < 0) {
        why = older ? QStringLiteral("not an Excel 97-2003 workbook (older Excel format)")
                    : QStringLiteral("not an Excel workbook");
    } else if (GsfInput *child = gsf_infile_child_by_index(ole, index)) {
        const gsf_off_t size = gsf_input_size(child);
        const guint8 *bytes = size > 0 && size <= MaxFileSize ? gsf_input_read(child, size_t(size), nullptr)
                                                              : nullptr;
        if (bytes)
            ok = use(reinterpret_cast<const uchar *>(bytes), qsizetype(size));
        else
            why = QStringLiteral("the workbook is damaged (truncated)");
        g_object_unref(child);
    } else {
        why = QStringLiteral("the workbook is damaged");
    }
    g_object_unref(ole);
    if (!ok && !why.isEmpty())
        return fail(why);
    return ok;
}

// Keeps the cells of a sheet in a grid of keep columns.
class GridSink : public CellSink
{
public:
    explicit GridSink(int keep) : m_keep(std::clamp(keep, 1, MaxColumns)) {}

    void declaredRows(int rows) override { m_cells.reserve(size_t(rows) * size_t(m_keep)); }
    void cell(int row, int column, QString &&text) override
    {
        if (column >= m_keep)
            return;
        const size_t needed = size_t(row + 1) * size_t(m_keep);
        if (m_cells.size() < needed)
            m_cells.resize(needed);
        m_cells[size_t(row) * size_t(m_keep) + size_t(column)] = std::move(text);
    }
    Sheet take(const Extent &extent)
    {
        m_cells.resize(size_t(extent.rowCount) * size_t(m_keep));
        return Sheet{extent, m_keep, std::move(m_cells)};
    }

private:
    int m_keep;
    std::vector<QString> m_cells;
};

} // namespace

std::optional<QByteArray> extractWorkbookStream(const QByteArray &file, QString *error)
{
    std::optional<QByteArray> stream;
    withWorkbookStream(file, error, [&stream](const uchar *data, qsizetype size) {
        stream = QByteArray(reinterpret_cast<const char *>(data), size);
        return true;
    });
    return stream;
}

std::optional<Extent> parseWorkbookStream(const QByteArray &stream, CellSink &sink, QString *error)
{
    return parse(reinterpret_cast<const uchar *>(stream.constData()), stream.size(), sink, error);
}

std::optional<Sheet> parseWorkbookStream(const QByteArray &stream, int keepColumns, QString *error)
{
    GridSink grid(keepColumns);
    const auto extent = parseWorkbookStream(stream, grid, error);
    if (!extent)
        return std::nullopt;
    return grid.take(*extent);
}

std::optional<Extent> readFirstSheet(const QString &path, CellSink &sink, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<Extent> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("no such file"));
    if (info.isDir())
        return fail(QStringLiteral("is a folder"));
    if (info.size() > MaxFileSize)
        return fail(QStringLiteral("the file is too large for a list"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    std::optional<Extent> extent;
    withWorkbookStream(bytes, error, [&](const uchar *data, qsizetype size) {
        extent = parse(data, size, sink, error);
        return extent.has_value();
    });
    return extent;
}

} // namespace xls
