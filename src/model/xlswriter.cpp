#include "xlsfile.h"

#include "safefile.h"
#include "stringhelpers.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

// glib names a struct member "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

#include <dlfcn.h>
#include <unistd.h>

namespace xls {

namespace {

// libgsf, which writes the compound file, is loaded when a workbook is first written, not at
// start-up: with GLib and GObject behind it, loading it was a twentieth of the time of a
// command that only reads a list. Nothing is linked against it; its functions are looked up.
struct Gsf
{
    decltype(&gsf_init) init = nullptr;
    decltype(&gsf_outfile_msole_new) newMsole = nullptr;
    decltype(&gsf_outfile_new_child) newChild = nullptr;
    decltype(&gsf_output_write) write = nullptr;
    decltype(&gsf_output_close) close = nullptr;
    decltype(&gsf_output_is_closed) isClosed = nullptr;
    decltype(&gsf_output_size) size = nullptr;
    decltype(&gsf_output_memory_new) newMemory = nullptr;
    decltype(&gsf_output_memory_get_bytes) memoryBytes = nullptr;
    decltype(&gsf_output_stdio_new_FILE) newStdio = nullptr;
    decltype(&g_object_unref) unref = nullptr;
};

// The library's functions, or null when it cannot be loaded.
const Gsf *gsf()
{
    static std::once_flag once;
    static Gsf functions;
    static bool loaded = false;
    std::call_once(once, [] {
        void *library = ::dlopen("libgsf-1.so.114", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        auto find = [library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
            return function != nullptr;
        };
        Gsf &f = functions;
        loaded = find(f.init, "gsf_init") && find(f.newMsole, "gsf_outfile_msole_new")
                 && find(f.newChild, "gsf_outfile_new_child") && find(f.write, "gsf_output_write")
                 && find(f.close, "gsf_output_close") && find(f.isClosed, "gsf_output_is_closed")
                 && find(f.size, "gsf_output_size") && find(f.newMemory, "gsf_output_memory_new")
                 && find(f.memoryBytes, "gsf_output_memory_get_bytes")
                 && find(f.newStdio, "gsf_output_stdio_new_FILE")
                 && find(f.unref, "g_object_unref");  // GObject, which libgsf loads
        if (loaded)
            f.init();
    });
    return loaded ? &functions : nullptr;
}

// Record types written here (BIFF8).
enum : quint16 {
    RecBof = 0x0809,
    RecEof = 0x000A,
    RecCodepage = 0x0042,
    RecWindow1 = 0x003D,
    RecFont = 0x0031,
    RecXf = 0x00E0,
    RecStyle = 0x0293,
    RecBoundSheet = 0x0085,
    RecSst = 0x00FC,
    RecContinue = 0x003C,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecLabelSst = 0x00FD,
    RecNumber = 0x0203,
    RecWindow2 = 0x023E,
};

constexpr int MaxRecordData = 8224;  // data bytes of one record, CONTINUE records included
constexpr quint16 CellXf = 15;       // the first cell XF after the 15 style XFs

// Little-endian appends to the stream, and the record frame around them. The buffer grows by
// doubling and is cut to its used length at the end; small appends are plain stores.
class Writer
{
public:
    explicit Writer(qsizetype expected) : m_buf(std::max<qsizetype>(expected, 1024), Qt::Uninitialized) {}

    qsizetype size() const { return m_len; }
    char *at(qsizetype pos) { return m_buf.data() + pos; }
    QByteArray take()
    {
        m_buf.truncate(m_len);
        return std::move(m_buf);
    }

    char *grow(qsizetype n)
    {
        if (m_len + n > m_buf.size())
            m_buf.resize(std::max(m_buf.size() * 2, m_len + n));
        char *p = m_buf.data() + m_len;
        m_len += n;
        return p;
    }
    void u8(quint8 v) { *grow(1) = char(v); }
    void u16(quint16 v) { qToLittleEndian(v, grow(2)); }
    void u32(quint32 v) { qToLittleEndian(v, grow(4)); }
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        qToLittleEndian(bits, grow(8));
    }

    void begin(quint16 type)
    {
        m_start = m_len;
        u16(type);
        u16(0);
    }
    void end() { qToLittleEndian(quint16(used()), at(m_start + 2)); }
    int used() const { return int(m_len - m_start - 4); }
    int room() const { return MaxRecordData - used(); }
    qsizetype recordStart() const { return m_start; }

    // Characters [from, from + n) of s, one byte each (compressed) or UTF-16LE.
    void chars(QStringView s, qsizetype from, qsizetype n, bool compressed)
    {
        if (compressed) {
            char *p = grow(n);
            for (qsizetype i = 0; i < n; ++i)
                p[i] = char(uchar(s[from + i].unicode()));
        } else {
            char *p = grow(2 * n);
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
                std::memcpy(p, s.data() + from, size_t(2 * n));
            } else {
                for (qsizetype i = 0; i < n; ++i)
                    qToLittleEndian(quint16(s[from + i].unicode()), p + 2 * i);
            }
        }
    }

private:
    QByteArray m_buf;
    qsizetype m_len = 0;
    qsizetype m_start = 0;
};

// The shared-string index: texts to their position in the table. Open addressing over
// (hash, position) pairs, so that a probe compares texts only when their 64-bit hashes agree.
// The hash samples at most 48 characters, so that long texts (storylines, casts, file lists)
// cost no more to hash than short ones.
class StringIndex
{
public:
    explicit StringIndex(size_t expected)
    {
        size_t n = 1024;
        while (n < expected * 2)
            n *= 2;
        m_slots.assign(n, Slot{0, Free});
    }

    // The position of text, adding it as the next string when it is new.
    quint32 insert(QStringView text, std::vector<QStringView> &strings)
    {
        const quint64 h = hash(text);
        size_t i = size_t(h) & (m_slots.size() - 1);
        for (;; i = (i + 1) & (m_slots.size() - 1)) {
            Slot &slot = m_slots[i];
            if (slot.index == Free) {
                slot = Slot{h, quint32(strings.size())};
                strings.push_back(text);
                if (strings.size() * 2 > m_slots.size())
                    grow();
                return quint32(strings.size() - 1);
            }
            if (slot.hash == h && strings[slot.index] == text)
                return slot.index;
        }
    }

private:
    static constexpr quint32 Free = 0xFFFFFFFF;
    struct Slot
    {
        quint64 hash;
        quint32 index;
    };

    static quint64 hash(QStringView t)
    {
        const qsizetype n = t.size();
        quint64 h = 0xCBF29CE484222325ull ^ (quint64(n) * 0x9E3779B97F4A7C15ull);
        auto mix = [&h](char16_t c) { h = (h ^ c) * 0x100000001B3ull; };
        if (n <= 48) {
            for (QChar c : t)
                mix(c.unicode());
        } else {
            for (qsizetype i = 0; i < 16; ++i) {
                mix(t[i].unicode());
                mix(t[n - 1 - i].unicode());
                mix(t[(n / 17) * (i + 1)].unicode());
            }
        }
        h ^= h >> 32;
        h *= 0xD6E8FEB86659FD93ull;
        return h ^ (h >> 32);
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2, Slot{0, Free});
        old.swap(m_slots);
        for (const Slot &s : old) {
            if (s.index == Free)
                continue;
            size_t i = size_t(s.hash) & (m_slots.size() - 1);
            while (m_slots[i].index != Free)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots;
};

bool fitsLatin1(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// A short string with an 8-bit length, as in FONT and BOUNDSHEET records.
void shortString(Writer &w, QStringView s)
{
    const bool compressed = fitsLatin1(s);
    w.u8(quint8(s.size()));
    w.u8(compressed ? 0 : 1);
    w.chars(s, 0, s.size(), compressed);
}

void writeGlobalsHead(Writer &w)
{
    w.begin(RecBof);
    w.u16(0x0600);  // BIFF8
    w.u16(0x0005);  // workbook globals
    w.u16(0x0DBB);  // build
    w.u16(0x07CC);  // build year
    w.u32(0);       // file history flags
    w.u32(0x0006);  // lowest BIFF version that reads every record
    w.end();

    w.begin(RecCodepage);
    w.u16(1200);  // UTF-16
    w.end();

    w.begin(RecWindow1);
    w.u16(0);       // left
    w.u16(0);       // top
    w.u16(0x4000);  // width
    w.u16(0x2000);  // height
    w.u16(0x0038);  // scroll bars and sheet tabs shown
    w.u16(0);       // active sheet
    w.u16(0);       // first visible tab
    w.u16(1);       // selected sheets
    w.u16(0x0258);  // tab bar width ratio
    w.end();

    // Font index 4 does not exist in BIFF, so four fonts are the customary minimum.
    for (int i = 0; i < 4; ++i) {
        w.begin(RecFont);
        w.u16(200);     // 10 pt in twips
        w.u16(0);       // attributes
        w.u16(0x7FFF);  // automatic colour
        w.u16(400);     // normal weight
        w.u16(0);       // no super/subscript
        w.u8(0);        // no underline
        w.u8(0);        // family
        w.u8(0);        // character set
        w.u8(0);
        shortString(w, u"Arial");
        w.end();
    }

    // 15 style XFs and the one cell XF that every cell uses: font 0, General number format.
    for (int i = 0; i < 16; ++i) {
        const bool style = i < 15;
        w.begin(RecXf);
        w.u16(0);                           // font
        w.u16(0);                           // number format: General
        w.u16(style ? 0xFFF5 : 0x0001);     // locked; style XFs have no parent
        w.u8(0x20);                         // bottom aligned
        w.u8(0);                            // rotation
        w.u8(0);                            // indent
        w.u8(0);                            // attributes: all from the parent / all valid
        w.u32(0);                           // no borders
        w.u32(0);                           // border colours, no fill pattern
        w.u16(0x20C0);                      // pattern colours: system foreground/background
        w.end();
    }

    w.begin(RecStyle);
    w.u16(0x8000);  // built-in style of XF 0
    w.u8(0);        // "Normal"
    w.u8(0xFF);
    w.end();
}

// Writes the shared-string table. Records hold at most 8,224 data bytes; a string header is
// never split, characters are split whole (surrogate pairs kept together), and every CONTINUE
// that carries on a string starts with that string's option byte. A string that does not fit
// the current record but fits an empty one starts a new record, so most readers never see it
// split at all.
void writeSst(Writer &w, const std::vector<QStringView> &strings, quint32 total)
{
    const quint32 unique = quint32(strings.size());
    // EXTSST indexes every perBucket-th string; its record holds at most 1,027 entries.
    const quint32 perBucket = std::clamp<quint32>(unique / 128 + 1, 8, 0xFFFF);
    constexpr size_t MaxBuckets = (MaxRecordData - 2) / 8;
    struct Bucket { quint32 streamPos; quint16 recordOffset; };
    std::vector<Bucket> buckets;

    w.begin(RecSst);
    w.u32(total);
    w.u32(unique);
    for (quint32 i = 0; i < unique; ++i) {
        const QStringView s = strings[i];
        const qsizetype n = s.size();
        const bool compressed = fitsLatin1(s);
        const int charBytes = compressed ? 1 : 2;
        const qsizetype whole = 3 + n * charBytes;
        // Header plus the first character (two units for a surrogate pair) must fit.
        const int minimum = 3 + (compressed ? 1 : 4);
        if (w.room() < minimum || (whole > w.room() && whole <= MaxRecordData)) {
            w.end();
            w.begin(RecContinue);
        }
        if (i % perBucket == 0 && buckets.size() < MaxBuckets)
            buckets.push_back({quint32(w.size()), quint16(w.size() - w.recordStart())});
        w.u16(quint16(n));
        w.u8(compressed ? 0x00 : 0x01);
        qsizetype done = 0;
        for (;;) {
            qsizetype take = std::min<qsizetype>(n - done, w.room() / charBytes);
            if (!compressed && take > 0 && done + take < n && s[done + take - 1].isHighSurrogate())
                --take;
            w.chars(s, done, take, compressed);
            done += take;
            if (done == n)
                break;
            w.end();
            w.begin(RecContinue);
            w.u8(compressed ? 0x00 : 0x01);
        }
    }
    w.end();

    w.begin(RecExtSst);
    w.u16(quint16(perBucket));
    for (const Bucket &b : buckets) {
        w.u32(b.streamPos);
        w.u16(b.recordOffset);
        w.u16(0);
    }
    w.end();
}

// The value of a text that storesAsNumber accepted.
qint64 integerValue(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    qint64 v = 0;
    for (qsizetype i = negative ? 1 : 0; i < text.size(); ++i)
        v = v * 10 + (text[i].unicode() - u'0');
    return negative ? -v : v;
}

} // namespace

bool storesAsNumber(QStringView text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && text[0] == u'-')
        i = 1;
    const qsizetype digits = text.size() - i;
    if (digits < 1 || digits > 15)
        return false;
    for (qsizetype k = i; k < text.size(); ++k)
        if (!text::isAsciiDigit(text[k]))
            return false;
    if (text[i] == u'0')
        return digits == 1 && i == 0;  // "0" itself; never "007" or "-0"
    return true;
}

std::optional<QByteArray> encodeWorkbookStream(const SheetSource &sheet, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (sheet.rowCount < 0 || sheet.rowCount > MaxRows)
        return fail(QStringLiteral("the list has %1 rows; an Excel 97-2003 sheet holds at most %2")
                        .arg(sheet.rowCount)
                        .arg(MaxRows));
    if (sheet.columnCount < 0 || sheet.columnCount > MaxColumns)
        return fail(QStringLiteral("too many columns (%1)").arg(sheet.columnCount));
    if (sheet.sheetName.isEmpty() || sheet.sheetName.size() > 31)
        return fail(QStringLiteral("invalid sheet name"));

    const int rows = sheet.rowCount;
    const int cols = sheet.columnCount;
    std::vector<bool> textOnly(size_t(cols), false);
    for (int c : sheet.textColumns)
        if (c >= 0 && c < cols)
            textOnly[size_t(c)] = true;

    // First pass: which cells are strings, numbers or empty; the unique strings in order.
    constexpr quint32 Empty = 0xFFFFFFFF;
    constexpr quint32 Number = 0xFFFFFFFE;
    std::vector<quint32> kind(size_t(rows) * size_t(cols), Empty);
    std::vector<QStringView> strings;
    StringIndex index(size_t(rows) * size_t(cols) / 2);
    quint32 total = 0;
    qint64 textBytes = 0;
    qint64 cells = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QStringView t = sheet.text(r, c);
            quint32 &k = kind[size_t(r) * size_t(cols) + size_t(c)];
            if (t.isEmpty())
                continue;
            ++cells;
            if (!textOnly[size_t(c)] && storesAsNumber(t)) {
                k = Number;
                continue;
            }
            if (t.size() > MaxTextLength)
                return fail(QStringLiteral("the text in row %1, column %2 has %3 characters; a cell "
                                           "holds at most %4")
                                .arg(r + 1)
                                .arg(c + 1)
                                .arg(t.size())
                                .arg(MaxTextLength));
            const size_t before = strings.size();
            k = index.insert(t, strings);
            if (strings.size() > before)
                textBytes += 3 + 2 * t.size();
            ++total;
        }
    }

    // Room for the worst case of the strings, every cell record and the fixed records.
    Writer w(textBytes + textBytes / 4000 + cells * 18 + 4096);
    writeGlobalsHead(w);

    w.begin(RecBoundSheet);
    const qsizetype sheetPosAt = w.size();
    w.u32(0);  // position of the sheet's BOF, patched below
    w.u8(0);   // visible
    w.u8(0);   // worksheet
    shortString(w, sheet.sheetName);
    w.end();

    writeSst(w, strings, total);

    w.begin(RecEof);
    w.end();

    qToLittleEndian(quint32(w.size()), w.at(sheetPosAt));
    w.begin(RecBof);
    w.u16(0x0600);
    w.u16(0x0010);  // worksheet
    w.u16(0x0DBB);
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x0006);
    w.end();

    // The declared width is the full column count even when the last columns are empty, so
    // that a reader can tell this sheet's layout from that of older, narrower lists.
    const bool any = rows > 0 && cols > 0;
    w.begin(RecDimensions);
    w.u32(0);
    w.u32(any ? quint32(rows) : 0);
    w.u16(0);
    w.u16(any ? quint16(cols) : 0);
    w.u16(0);
    w.end();

    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const quint32 k = kind[size_t(r) * size_t(cols) + size_t(c)];
            if (k == Empty)
                continue;
            if (k == Number) {
                w.begin(RecNumber);
                w.u16(quint16(r));
                w.u16(quint16(c));
                w.u16(CellXf);
                w.f64(double(integerValue(sheet.text(r, c))));
            } else {
                w.begin(RecLabelSst);
                w.u16(quint16(r));
                w.u16(quint16(c));
                w.u16(CellXf);
                w.u32(k);
            }
            w.end();
        }
    }

    w.begin(RecWindow2);
    w.u16(0x06B6);  // grid, headers, zeros, outline symbols shown; selected and displayed
    w.u16(0);       // top row
    w.u16(0);       // left column
    w.u16(0x40);    // grid colour: automatic
    w.u16(0);
    w.u16(0);       // zoom: default
    w.u16(0);
    w.u16(0);
    w.u16(0);
    w.end();

    w.begin(RecEof);
    w.end();
    return w.take();
}

namespace {

// Writes the compound file with its one stream "Workbook" to sink and closes the sink. (The
// library's objects derive from one another as C structures that begin with their base, so
// the plain casts are those its own cast macros make.)
bool buildCompoundFile(const Gsf &g, GsfOutput *sink, const QByteArray &workbookStream)
{
    GsfOutfile *ole = g.newMsole(sink);
    bool ok = ole != nullptr;
    if (ok) {
        GsfOutput *child = g.newChild(ole, "Workbook", FALSE);
        ok = child != nullptr;
        if (ok) {
            ok = g.write(child, size_t(workbookStream.size()),
                         reinterpret_cast<const guint8 *>(workbookStream.constData()));
            ok = g.close(child) && ok;
            g.unref(child);
        }
        ok = g.close(reinterpret_cast<GsfOutput *>(ole)) && ok;
        g.unref(ole);
    }
    if (!g.isClosed(sink))
        ok = g.close(sink) && ok;
    return ok;
}

const QString NoLibrary = QStringLiteral("the library libgsf-1 (package libgsf-1-114) could not be loaded");

} // namespace

std::optional<QByteArray> packCompoundFile(const QByteArray &workbookStream, QString *error)
{
    const Gsf *g = gsf();
    if (!g) {
        if (error)
            *error = NoLibrary;
        return std::nullopt;
    }
    GsfOutput *sink = g->newMemory();
    std::optional<QByteArray> file;
    if (buildCompoundFile(*g, sink, workbookStream)) {
        const guint8 *data = g->memoryBytes(reinterpret_cast<GsfOutputMemory *>(sink));
        if (data)
            file = QByteArray(reinterpret_cast<const char *>(data), qsizetype(g->size(sink)));
    }
    g->unref(sink);
    if (!file && error)
        *error = QStringLiteral("could not build the compound file");
    return file;
}

bool writeWorkbook(const QString &path, const SheetSource &sheet, QString *error)
{
    const auto stream = encodeWorkbookStream(sheet, error);
    if (!stream)
        return false;
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const Gsf *g = gsf();
    if (!g)
        return fail(NoLibrary);
    // The file is replaced by renaming a new one over it: a folder, a pipe or a device there
    // would be replaced by a regular file (or not written at all), so it is left alone.
    if (const QString why = SafeFile::whyNotReplaceable(path); !why.isEmpty())
        return fail(why);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    // The compound file goes straight into the save file's temporary file (through a stream of
    // its own on a duplicate of its descriptor), not through another copy in memory.
    FILE *file = nullptr;
    const int fd = ::dup(out.handle());
    if (fd >= 0 && !(file = ::fdopen(fd, "wb")))
        ::close(fd);
    if (!file) {
        out.cancelWriting();
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    GsfOutput *sink = g->newStdio(QFile::encodeName(path).constData(), file, TRUE);
    bool ok = sink && buildCompoundFile(*g, sink, *stream);
    if (sink)
        g->unref(sink);
    ok = std::fflush(file) == 0 && ok;
    const int writeErrno = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        out.cancelWriting();
        return fail(QStringLiteral("could not write the file (%1)")
                        .arg(QString::fromLocal8Bit(std::strerror(writeErrno))));
    }
    // Syncs to disk and renames over path; on failure the temporary file goes away.
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

} // namespace xls
