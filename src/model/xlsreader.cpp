#include "xlsfile.h"

#include "compoundfile.h"
#include "mappedfile.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>
#include <exception>
#include <system_error>
#include <thread>

namespace xls {

namespace {

enum : quint16 {
    RecBof = 0x0809,
    RecEof = 0x000A,
    RecContinue = 0x003C,
    RecExtSst = 0x00FF,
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

// Walks the records of a stream given as runs of bytes that lie in one place each (the runs of
// sectors of a compound file). A record is read where it lies; one that straddles two runs is
// copied once into a buffer that lives as long as the walk. A header or body that runs past
// the end is damage.
class Records
{
public:
    explicit Records(const std::vector<CompoundFile::Piece> &pieces)
    {
        for (const CompoundFile::Piece &p : pieces) {
            if (p.size <= 0)
                continue;
            m_runs.push_back({m_size, p.data, p.size});
            m_size += p.size;
        }
        if (!m_runs.empty())
            m_run = m_runs.front();
    }

    bool atEnd() const { return m_pos >= m_size; }
    qint64 position() const { return m_pos; }
    void seek(qint64 pos)
    {
        if (pos < 0 || pos >= m_size)
            throw Damaged{QStringLiteral("a sheet lies outside the workbook")};
        m_pos = pos;
    }
    Record next()
    {
        if (m_size - m_pos < 4)
            throw Damaged{QStringLiteral("the workbook ends inside a record")};
        uchar head[4];
        const uchar *h = bytes(m_pos, 4, head);
        Record r;
        r.type = le16(h);
        r.size = le16(h + 2);
        if (m_size - m_pos - 4 < r.size)
            throw Damaged{QStringLiteral("the workbook ends inside a record")};
        r.data = bytes(m_pos + 4, r.size, nullptr);
        m_pos += 4 + r.size;
        return r;
    }
    bool nextIs(quint16 type)
    {
        uchar head[2];
        return m_size - m_pos >= 4 && le16(bytes(m_pos, 2, head)) == type;
    }

private:
    struct Run
    {
        qint64 start;  // in the stream
        const uchar *data;
        qint64 size;
    };

    // Bytes [pos, pos + n) of the stream: in place when they lie in one run, otherwise copied
    // into small (when given) or into a buffer kept for the rest of the walk.
    const uchar *bytes(qint64 pos, qint64 n, uchar *small)
    {
        if (pos < m_run.start || pos >= m_run.start + m_run.size) {
            const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), pos,
                                             [](qint64 p, const Run &r) { return p < r.start; });
            m_run = *(it - 1);
        }
        const qint64 offset = pos - m_run.start;
        if (offset + n <= m_run.size)
            return m_run.data + offset;
        uchar *to = small;
        if (!to) {
            m_kept.emplace_back(size_t(n));
            to = m_kept.back().data();
        }
        qint64 done = 0;
        for (auto it = std::upper_bound(m_runs.begin(), m_runs.end(), pos,
                                        [](qint64 p, const Run &r) { return p < r.start; }) - 1;
             done < n; ++it) {
            const qint64 from = pos + done - it->start;
            const qint64 k = std::min(n - done, it->size - from);
            std::memcpy(to + done, it->data + from, size_t(k));
            done += k;
        }
        return to;
    }

    std::vector<Run> m_runs;
    Run m_run{0, nullptr, 0};
    qint64 m_size = 0;
    qint64 m_pos = 0;
    std::deque<std::vector<uchar>> m_kept;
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
    // A part of size bytes at data; streamAt: where those bytes lie in the workbook stream.
    void add(const uchar *data, int size, qint64 streamAt = -1)
    {
        m_parts.push_back({data, size});
        m_partStarts.push_back(streamAt);
    }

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

    // The position of the byte at streamAt in the workbook stream, if it lies in a part.
    std::optional<Position> positionOf(qint64 streamAt) const
    {
        const auto it = std::upper_bound(m_partStarts.begin(), m_partStarts.end(), streamAt);
        if (it == m_partStarts.begin() || *(it - 1) < 0)
            return std::nullopt;
        const size_t part = size_t(it - m_partStarts.begin()) - 1;
        const qint64 offset = streamAt - m_partStarts[part];
        if (offset >= m_parts[part].second)
            return std::nullopt;
        return Position{part, int(offset)};
    }
    // Whether two positions are the same byte (the end of a part is the start of the next).
    bool samePlace(Position a, Position b) const
    {
        auto normal = [this](Position p) {
            while (p.part + 1 < m_parts.size() && p.pos >= m_parts[p.part].second)
                p = Position{p.part + 1, 0};
            return p;
        };
        a = normal(a);
        b = normal(b);
        return a.part == b.part && a.pos == b.pos;
    }
    std::pair<const uchar *, int> part(size_t i) const { return m_parts[i]; }
    qint64 partStart(size_t i) const { return m_partStarts[i]; }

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
    std::vector<qint64> m_partStarts;  // in the stream, ascending; -1 when not known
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
    // release, when given, is told of byte ranges of the stream that will not be read again.
    using Release = std::function<void(const uchar *from, const uchar *to)>;
    Parser(const std::vector<CompoundFile::Piece> &stream, CellSink &sink, Release release)
        : m_records(stream), m_sink(sink), m_release(std::move(release))
    {
    }

    Extent run()
    {
        readGlobals();
        readSheet();
        return Extent{m_lastRow + 1, std::max(m_declaredColumns, m_lastColumn + 1), m_sheetCount};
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
                ++m_sheetCount;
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

    // Hands the bytes of parts [from, to) of seg to the release callback, adjacent records as
    // one range.
    void releaseParts(const Segments &seg, size_t from, size_t to) const
    {
        if (!m_release)
            return;
        const uchar *start = nullptr;
        const uchar *end = nullptr;
        for (size_t k = from; k < to; ++k) {
            const auto [data, size] = seg.part(k);
            if (start && data >= end && data <= end + 4) {  // the next record after its header
                end = data + size;
                continue;
            }
            if (start)
                m_release(start, end);
            start = data;
            end = data + size;
        }
        if (start)
            m_release(start, end);
    }

    // Appends the CONTINUE records that follow the record just read to seg.
    void addContinues(Segments &seg)
    {
        while (m_records.nextIs(RecContinue)) {
            const qint64 at = m_records.position() + 4;
            const Record c = m_records.next();
            seg.add(c.data, c.size, at);
        }
    }

    void readSst(const Record &r)
    {
        if (r.size < 8)
            throw Damaged{QStringLiteral("the shared-string table is damaged")};
        Segments seg;
        seg.add(r.data + 8, r.size - 8, m_records.position() - r.size + 8);
        addContinues(seg);
        const quint32 unique = le32(r.data + 4);
        // Every string takes at least 3 bytes: a count beyond the data is damage, not a reason
        // to reserve gigabytes.
        qint64 bytes = 0;
        for (size_t k = 0; k < seg.partCount(); ++k)
            bytes += seg.part(k).second;
        const qint64 most = std::min<qint64>(unique, bytes / 3 + 1);
        m_strings.reserve(size_t(most));

        // Making the strings is most of the reading. A large table is split between two threads
        // at a string that the index after it (EXTSST) places near its middle; the first thread
        // checks that its half ends exactly there, and otherwise reads the rest itself.
        std::optional<Segments::Position> middle;
        quint32 middleIndex = 0;
        if (m_records.nextIs(RecExtSst)) {
            const Record index = m_records.next();
            if (unique >= 4096 && index.size >= 10)
                middle = middleOf(seg, index, unique, middleIndex);
        }
        Segments first = seg;
        if (!middle) {
            decodeStrings(first, seg, unique, m_strings);
            return;
        }
        std::vector<QString> second;
        second.reserve(size_t(std::max<qint64>(most - middleIndex, 0)));
        bool secondFailed = false;
        std::thread thread;
        try {
            thread = std::thread([&] {
                try {
                    Segments cursor = seg;
                    cursor.setPosition(*middle);
                    decodeStrings(cursor, seg, unique - middleIndex, second);
                } catch (...) {
                    secondFailed = true;
                }
            });
        } catch (const std::system_error &) {  // no thread to be had: one does it all
            decodeStrings(first, seg, unique, m_strings);
            return;
        }
        try {
            decodeStrings(first, seg, middleIndex, m_strings);
        } catch (...) {
            thread.join();
            throw;
        }
        thread.join();
        if (!secondFailed && m_strings.size() == middleIndex
            && seg.samePlace(first.position(), *middle)) {
            std::move(second.begin(), second.end(), std::back_inserter(m_strings));
            return;
        }
        second = {};
        decodeStrings(first, seg, unique, m_strings);
    }

    // The position of the string that the index places nearest the middle of the table's
    // bytes, and its number in middleIndex; nothing when the index names no such place.
    std::optional<Segments::Position> middleOf(const Segments &seg, const Record &index,
                                               quint32 unique, quint32 &middleIndex) const
    {
        const quint16 perBucket = le16(index.data);
        const int buckets = (index.size - 2) / 8;
        if (perBucket == 0 || buckets < 2)
            return std::nullopt;
        const size_t last = seg.partCount() - 1;
        const qint64 begin = seg.partStart(0);
        const qint64 end = seg.partStart(last) + seg.part(last).second;
        const qint64 half = begin + (end - begin) / 2;
        std::optional<Segments::Position> best;
        qint64 bestDistance = std::numeric_limits<qint64>::max();
        for (int b = 1; b < buckets; ++b) {
            const quint64 number = quint64(b) * perBucket;
            if (number >= unique)
                break;
            const qint64 at = qint64(le32(index.data + 2 + 8 * b));
            const auto position = seg.positionOf(at);
            if (position && std::abs(at - half) < bestDistance) {
                bestDistance = std::abs(at - half);
                best = position;
                middleIndex = quint32(number);
            }
        }
        return best;
    }

    // Makes up to count strings from cursor on into out, stopping early at the end of the
    // data. The records behind are not read again: their pages may go (about 8 MB at a time),
    // so that the file and its strings are not both held at their full size.
    void decodeStrings(Segments &cursor, const Segments &seg, quint32 count, std::vector<QString> &out) const
    {
        size_t released = cursor.position().part;
        for (quint32 i = quint32(out.size()); i < count && !cursor.atEnd(); ++i) {
            out.push_back(cursor.unicodeString());
            const size_t at = cursor.position().part;
            if (at >= released + 1024) {
                releaseParts(seg, released, at);
                released = at;
            }
        }
    }

    void readSheet()
    {
        m_records.seek(m_sheetPos);
        const Record bof = m_records.next();
        if (bof.type != RecBof || bof.size < 4 || le16(bof.data + 2) != 0x0010)
            throw Damaged{QStringLiteral("the first sheet is not a worksheet")};
        countStringUses();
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

    // How many cells of the sheet use each shared string (ManyUses: that many or more), read
    // ahead of the cells. A string's last use takes the string instead of copying it: copying
    // touches the string's counter, long out of the cache, and that was most of the time spent
    // on cells. Damage is left for the reading itself to find.
    void countStringUses()
    {
        const qint64 start = m_records.position();
        m_uses.assign(m_strings.size(), 0);
        int depth = 0;
        while (!m_records.atEnd()) {
            const Record r = m_records.next();
            if (r.type == RecBof) {
                ++depth;
            } else if (r.type == RecEof) {
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && r.type == RecLabelSst && r.size >= 10) {
                const quint32 i = le32(r.data + 6);
                if (i < m_uses.size() && m_uses[i] < ManyUses)
                    ++m_uses[i];
            }
        }
        m_records.seek(start);
    }

    // The shared string i for a cell: taken at its last use, copied before.
    QString sharedString(quint32 i)
    {
        quint8 &uses = m_uses[i];
        if (uses == ManyUses)
            return m_strings[i];
        if (uses <= 1) {
            uses = 0;
            return std::move(m_strings[i]);
        }
        --uses;
        return m_strings[i];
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
            // The sheet's used area; a cell outside it is damage (a broken row number would
            // otherwise make a short list read as tens of thousands of empty rows).
            if (r.size >= 14) {
                m_rowLimit = qint64(le32(r.data + 4));
                m_columnLimit = le16(r.data + 10);
            } else if (r.size >= 10) {
                m_rowLimit = le16(r.data + 2);
                m_columnLimit = le16(r.data + 6);
            } else {
                break;
            }
            m_declaredColumns = std::min<int>(m_columnLimit, MaxColumns);
            m_sink.declaredRows(int(std::min<qint64>(m_rowLimit, MaxRows)));
            break;
        case RecLabelSst: {
            need(r, 10);
            const quint32 i = le32(r.data + 6);
            if (i >= m_strings.size())
                throw Damaged{QStringLiteral("a cell refers to a missing shared string")};
            place(le16(r.data), le16(r.data + 2), sharedString(i));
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

    void inside(int row, int col) const
    {
        if (row >= m_rowLimit || col >= m_columnLimit)
            throw Damaged{QStringLiteral("the list is damaged: a cell in row %1, column %2 lies "
                                         "outside the sheet's declared size")
                              .arg(row + 1)
                              .arg(col + 1)};
    }

    void placeNumber(int row, int col, quint16 xf, double v)
    {
        inside(row, col);
        const FormatKind kind = xf < m_xfKinds.size() ? FormatKind(m_xfKinds[xf]) : Plain;
        if (kind != Plain) {
            place(row, col, dateText(v, kind, m_mode1904));
            return;
        }
        // Years, ratings and lengths repeat down a list; their texts are made once and shared
        // through a small table indexed by the value's bits (a clash makes the text again).
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        NumberText &known = m_numberTexts[size_t((bits * 0x9E3779B97F4A7C15ull) >> 52)];
        if (known.text.isNull() || known.bits != bits)
            known = NumberText{bits, numberText(v)};
        place(row, col, known.text);
    }

    void place(int row, int col, QString text)
    {
        inside(row, col);
        if (text.isEmpty())
            return;
        m_lastRow = std::max(m_lastRow, row);
        m_lastColumn = std::max(m_lastColumn, col);
        m_sink.cell(row, col, std::move(text));
    }

    Records m_records;
    CellSink &m_sink;
    Release m_release;
    qint64 m_sheetPos = -1;
    bool m_mode1904 = false;
    std::vector<QString> m_strings;
    static constexpr quint8 ManyUses = 255;
    std::vector<quint8> m_uses;  // per shared string: cells still to use it
    std::vector<quint8> m_xfKinds;
    struct NumberText
    {
        quint64 bits = 0;
        QString text;
    };
    std::vector<NumberText> m_numberTexts = std::vector<NumberText>(4096);
    int m_lastRow = -1;
    int m_lastColumn = -1;
    int m_declaredColumns = 0;
    int m_sheetCount = 0;
    // The declared used area (DIMENSIONS); without one, every cell counts.
    qint64 m_rowLimit = std::numeric_limits<qint64>::max();
    int m_columnLimit = std::numeric_limits<int>::max();
    bool m_pendingString = false;
    int m_pendingRow = 0;
    int m_pendingColumn = 0;
};

std::optional<Extent> parse(const std::vector<CompoundFile::Piece> &stream, CellSink &sink,
                            QString *error, Parser::Release release = {})
{
    try {
        return Parser(stream, sink, std::move(release)).run();
    } catch (const Damaged &d) {
        if (error)
            *error = d.why;
    } catch (const std::bad_alloc &) {
        if (error)
            *error = QStringLiteral("out of memory");
    }
    return std::nullopt;
}

// Finds the "Workbook" stream of a compound file and hands it to use.
template <typename Use>
bool withWorkbookStream(const uchar *file, qint64 size, QString *error, Use use)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QString why;
    const auto found = CompoundFile::findStream(file, size, {u"Workbook", u"Book"}, &why);
    if (!found)
        return fail(why == QLatin1String("not a compound file")
                        ? QStringLiteral("not an Excel 97-2003 workbook")
                        : QStringLiteral("the workbook is damaged (%1)").arg(why));
    if (found->which < 0)
        return fail(QStringLiteral("not an Excel workbook"));
    if (found->which == 1)
        return fail(QStringLiteral("not an Excel 97-2003 workbook (older Excel format)"));
    if (found->stream.size > MaxFileSize)
        return fail(QStringLiteral("the workbook is damaged (truncated)"));
    return use(found->stream);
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
    withWorkbookStream(reinterpret_cast<const uchar *>(file.constData()), file.size(), error,
                       [&stream](const CompoundFile::Stream &found) {
                           stream.emplace();
                           stream->reserve(found.size);
                           for (const CompoundFile::Piece &p : found.pieces)
                               stream->append(reinterpret_cast<const char *>(p.data), p.size);
                           return true;
                       });
    return stream;
}

std::optional<Extent> parseWorkbookStream(const QByteArray &stream, CellSink &sink, QString *error)
{
    return parse({{reinterpret_cast<const uchar *>(stream.constData()), stream.size()}}, sink, error);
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
    // The file is mapped, not copied, and the workbook stream is parsed where it lies.
    MappedFile file;
    if (!file.open(path, MaxFileSize, error))
        return std::nullopt;
    std::optional<Extent> extent;
    withWorkbookStream(file.data(), file.size(), error, [&](const CompoundFile::Stream &found) {
        extent = parse(found.pieces, sink, error, [&file](const uchar *from, const uchar *to) {
            file.release(from, to);
        });
        return extent.has_value();
    });
    return extent;
}

} // namespace xls
