/*
 * Finds one named stream in a compound file held in memory and hands out its bytes as pointers
 * into that memory. findStream checks the signature and builds a Container, which checks the
 * header and collects a pointer to every allocation-table sector. findStream then walks the
 * directory chain for stream entries whose names match, and streamOf turns the winning entry into
 * Pieces. A large stream becomes runs of consecutive sectors; a stream under the header's cutoff
 * is copied out of the mini stream into one buffer. Every check throws Damaged, which only
 * findStream catches and turns into the error text, so the caller's buffer must outlive the
 * returned pieces.
 */
#include "compoundfile.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace CompoundFile {

namespace {

// Only ends a chain walked with a negative count; a counted walk never stops on it.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
// A 512-byte sector holds 4 directory entries, a 4096-byte sector 32.
constexpr int EntrySize = 128;
// The header lists at most this many table sectors; the rest come from the chain read in
// readFatSectors.
constexpr int HeaderFatEntries = 109;

enum EntryType : quint8 { EntryStream = 2, EntryRoot = 5 };

struct Damaged
{
    QString why;
};

quint16 le16(const uchar *p) { return qFromLittleEndian<quint16>(p); }
quint32 le32(const uchar *p) { return qFromLittleEndian<quint32>(p); }

// The file's sectors and its allocation table, all read in place.
class Container
{
public:
    // Example: shift 9 gives 512-byte sectors, 128 table entries per sector and version 3; a
    // 5,120-byte file then has 5120 / 512 - 1 = 9 sectors. A shift of 12 gives 4,096 bytes and
    // version 4.
    Container(const uchar *file, qint64 size) : m_file(file), m_size(size)
    {
        const int shift = le16(file + 0x1E);
        if (le16(file + 0x1C) != 0xFFFE || (shift != 9 && shift != 12) || le16(file + 0x20) != 6)
            throw Damaged{QStringLiteral("unknown header")};
        m_sectorSize = qint64(1) << shift;
        m_v4 = shift == 12;
        // Sector n starts at (n + 1) sectors; only whole sectors inside the file count.
        m_sectorCount = std::max<qint64>(0, size / m_sectorSize - 1);
        m_entriesPerSector = quint32(m_sectorSize / 4);
        readFatSectors(le32(file + 0x2C), le32(file + 0x44), le32(file + 0x48));
    }

    qint64 sectorSize() const { return m_sectorSize; }
    bool isV4() const { return m_v4; }
    qint64 sectorCount() const { return m_sectorCount; }

    // Every sector pointer handed out passes this check, so no read starts outside the whole
    // sectors of the file.
    const uchar *sector(quint32 n) const
    {
        if (qint64(n) >= m_sectorCount)
            throw Damaged{QStringLiteral("a sector lies outside the file")};
        return m_file + (qint64(n) + 1) * m_sectorSize;
    }

    // Example with 512-byte sectors: sector 300 is entry 300 % 128 = 44 of table sector 300 / 128
    // = 2.
    quint32 next(quint32 n) const
    {
        const quint32 fatSector = n / m_entriesPerSector;
        if (fatSector >= m_fat.size())
            throw Damaged{QStringLiteral("a sector lies outside the allocation table")};
        return le32(m_fat[fatSector] + 4 * (n % m_entriesPerSector));
    }

    // The first count sectors of the chain that starts at start (the whole chain when count is
    // negative).
    std::vector<quint32> chain(quint32 start, qint64 count) const
    {
        std::vector<quint32> sectors;
        // Refused before the reserve, so a huge size field cannot ask for a huge vector.
        if (count > m_sectorCount)
            throw Damaged{QStringLiteral("a stream is larger than the file")};
        if (count >= 0)
            sectors.reserve(size_t(count));
        quint32 at = start;
        while (count < 0 || qint64(sectors.size()) < count) {
            // With a count, reaching EndOfChain early fails the range check below in any file with
            // fewer sectors than that number.
            if (at == EndOfChain && count < 0)
                break;
            // A chain longer than the file's sector count must revisit a sector, so this also
            // stops a looping chain.
            if (qint64(at) >= m_sectorCount || qint64(sectors.size()) >= m_sectorCount)
                throw Damaged{QStringLiteral("a sector chain is broken")};
            sectors.push_back(at);
            at = next(at);
        }
        return sectors;
    }

private:
    // count, difat and difatCount come from the header; every table sector number is checked by
    // sector() before its pointer is kept.
    void readFatSectors(quint32 count, quint32 difat, quint32 difatCount)
    {
        if (qint64(count) > m_sectorCount)
            throw Damaged{QStringLiteral("the allocation table is larger than the file")};
        m_fat.reserve(count);
        for (int i = 0; i < HeaderFatEntries && m_fat.size() < count; ++i)
            m_fat.push_back(sector(le32(m_file + 0x4C + 4 * i)));
        // Further table sectors are listed in a chain of sectors whose last entry is the next.
        quint32 at = difat;
        // Each chained sector gives entriesPerSector - 1 table sector numbers (127 at 512 bytes)
        // and its last entry names the next; the k bounds stop a loop.
        for (quint32 k = 0; m_fat.size() < count; ++k) {
            if (k >= difatCount || qint64(k) >= m_sectorCount)
                throw Damaged{QStringLiteral("the allocation table is incomplete")};
            const uchar *s = sector(at);
            for (quint32 i = 0; i + 1 < m_entriesPerSector && m_fat.size() < count; ++i)
                m_fat.push_back(sector(le32(s + 4 * i)));
            at = le32(s + 4 * (m_entriesPerSector - 1));
        }
    }

    // Points into the caller's buffer and is not owned.
    const uchar *m_file;
    qint64 m_size;
    qint64 m_sectorSize = 512;
    bool m_v4 = false;
    qint64 m_sectorCount = 0;
    quint32 m_entriesPerSector = 128;
    // Indexed by n / m_entriesPerSector in next().
    std::vector<const uchar *> m_fat;
};

// Bytes [0, size) of a chain of sectors of the given size, read through at(n).
template <typename At>
QByteArray gather(const std::vector<quint32> &sectors, qint64 sectorSize, qint64 size, At at)
{
    // The caller passes ceil(size / sectorSize) sectors: for size 150 in 64-byte pieces, three
    // copies of 64, 64 and 22 bytes.
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    for (quint32 s : sectors) {
        const qint64 n = std::min(sectorSize, size - done);
        std::memcpy(bytes.data() + done, at(s), size_t(n));
        done += n;
    }
    return bytes;
}

bool sameName(const uchar *entry, QStringView name)
{
    // The length field counts bytes with the terminating zero: "Workbook" needs 18, and 64 allows
    // at most 31 characters.
    const int bytes = le16(entry + 0x40);
    if (bytes < 2 || bytes > 64 || bytes / 2 - 1 != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (QChar(le16(entry + 2 * i)).toCaseFolded() != name[i].toCaseFolded())
            return false;
    return true;
}

// start and size come from the entry; version 4 reads a 64-bit size and masks it, version 3 reads
// 32 bits.
Stream streamOf(const Container &c, const uchar *entry, const uchar *root, quint32 miniFatStart,
                quint32 miniCutoff)
{
    const quint32 start = le32(entry + 0x74);
    const qint64 size = c.isV4() ? qint64(qFromLittleEndian<quint64>(entry + 0x78) & 0x7FFFFFFFFFFFull)
                                 : qint64(le32(entry + 0x78));
    Stream stream;
    stream.size = size;
    // An empty stream has no pieces and no assembled bytes.
    if (size == 0)
        return stream;
    // miniCutoff comes from the header through findStream; a stream of exactly that size takes the
    // ordinary path.
    if (size < miniCutoff) {
        // A small stream lives in 64-byte pieces inside the mini stream, which is itself a
        // chain of ordinary sectors starting at the root entry.
        constexpr qint64 MiniSize = 64;
        const qint64 rootSize = c.isV4() ? qint64(qFromLittleEndian<quint64>(root + 0x78) & 0x7FFFFFFFFFFFull)
                                         : qint64(le32(root + 0x78));
        // The mini stream's sectors: a root size of 1,000 bytes in 512-byte sectors takes 2.
        const std::vector<quint32> miniStream =
            c.chain(le32(root + 0x74), (rootSize + c.sectorSize() - 1) / c.sectorSize());
        const std::vector<quint32> miniFat = c.chain(miniFatStart, -1);
        const quint32 perSector = quint32(c.sectorSize() / 4);
        std::vector<quint32> pieces;
        quint32 at = start;
        // size 150 needs 3 pieces; miniCount counts only the pieces that lie wholly inside the
        // mini stream.
        const qint64 count = (size + MiniSize - 1) / MiniSize;
        const qint64 miniCount = rootSize / MiniSize;
        while (qint64(pieces.size()) < count) {
            // Because count is fixed, a looping mini chain ends here or after count pieces, never
            // runs on.
            if (qint64(at) >= miniCount || at / perSector >= miniFat.size())
                throw Damaged{QStringLiteral("a small stream's chain is broken")};
            pieces.push_back(at);
            at = le32(c.sector(miniFat[at / perSector]) + 4 * (at % perSector));
        }
        // 512-byte sectors hold 8 pieces, so piece 11 is at offset 3 * 64 of the mini stream's
        // second sector.
        const qint64 piecesPerSector = c.sectorSize() / MiniSize;
        stream.assembled = gather(pieces, MiniSize, size, [&](quint32 m) {
            return c.sector(miniStream[size_t(m / piecesPerSector)]) + (m % piecesPerSector) * MiniSize;
        });
        // The piece points into stream.assembled, so it is valid only as long as that buffer is.
        stream.pieces.push_back({reinterpret_cast<const uchar *>(stream.assembled.constData()), size});
        return stream;
    }
    const std::vector<quint32> sectors = c.chain(start, (size + c.sectorSize() - 1) / c.sectorSize());
    qint64 left = size;
    // Runs of consecutive sectors merge: sectors 5, 6, 7, 10 for 1,800 bytes at 512 give pieces of
    // 1,536 and 264 bytes.
    for (size_t i = 0; i < sectors.size();) {
        size_t j = i + 1;
        while (j < sectors.size() && sectors[j] == sectors[j - 1] + 1)
            ++j;
        c.sector(sectors[j - 1]);  // the run's last sector lies inside the file too
        const qint64 n = std::min(left, qint64(j - i) * c.sectorSize());
        stream.pieces.push_back({c.sector(sectors[i]), n});
        left -= n;
        i = j;
    }
    return stream;
}

} // namespace

std::optional<Found> findStream(const uchar *file, qint64 size,
                                std::initializer_list<QStringView> names, QString *error)
{
    static const uchar signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // At least 512 bytes, so every header field read, up to the 109 table numbers ending at byte
    // 512, lies inside the file.
    if (size < 512 || std::memcmp(file, signature, 8) != 0) {
        if (error)
            *error = QStringLiteral("not a compound file");
        return std::nullopt;
    }
    try {
        const Container c(file, size);
        const std::vector<quint32> directory = c.chain(le32(file + 0x30), -1);
        const qint64 perSector = c.sectorSize() / EntrySize;
        // Entry i lies in directory sector i / perSector at slot i % perSector.
        auto entry = [&](qint64 i) { return c.sector(directory[size_t(i / perSector)]) + (i % perSector) * EntrySize; };
        const qint64 entries = qint64(directory.size()) * perSector;
        if (entries == 0 || entry(0)[0x42] != EntryRoot)
            throw Damaged{QStringLiteral("no root entry")};
        Found found;
        qint64 foundAt = -1;
        // The earliest name wins, and among entries with the same name the first in the directory:
        // with names {"Workbook", "Book"}, a later "Workbook" replaces an earlier "Book", never
        // the reverse.
        for (qint64 i = 1; i < entries; ++i) {
            const uchar *e = entry(i);
            if (e[0x42] != EntryStream)
                continue;
            int k = 0;
            for (QStringView name : names) {
                if ((found.which < 0 || k < found.which) && sameName(e, name)) {
                    found.which = k;
                    foundAt = i;
                }
                ++k;
            }
        }
        // Without a match the result is sound with which -1 and an empty stream.
        if (foundAt >= 0)
            found.stream = streamOf(c, entry(foundAt), entry(0), le32(file + 0x3C), le32(file + 0x38));
        return found;
    } catch (const Damaged &d) {
        if (error)
            *error = d.why;
    } catch (const std::bad_alloc &) {
        if (error)
            *error = QStringLiteral("out of memory");
    }
    return std::nullopt;
}

} // namespace CompoundFile
