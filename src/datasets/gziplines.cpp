/*
 * Streams a gzip file line by line. open() opens the file and sets up a zlib inflater that checks
 * the gzip header. next() looks for a line end in the text already inflated and calls fill() when
 * the unread part has none. fill() reads compressed blocks and inflates them behind that text. The
 * unread text always lies in m_text between m_begin and m_end, and fill() slides it to the front,
 * so a returned view is valid only until the next call. Once m_error is set, every later next()
 * returns false.
 */
#include "gziplines.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace datasets {

namespace {

// Bytes asked of each fread of compressed input.
constexpr size_t InputBlock = 256 * 1024;
// Starting size of the inflated text buffer. fill() doubles it each time a single unread line
// fills it completely.
constexpr size_t TextBlock = 1024 * 1024;

} // namespace

// inflateEnd runs only if inflateInit2 succeeded, as m_zipOpen records, so a failed open()
// releases just what it got.
GzipLines::~GzipLines()
{
    if (m_zipOpen)
        inflateEnd(&m_zip);
    if (m_file)
        fclose(m_file);
}

bool GzipLines::open(const QString &path)
{
    // Taken before fopen so progress can be measured against compressedRead(). A file that cannot
    // be opened fails at fopen below.
    m_compressedSize = QFileInfo(path).size();
    m_file = fopen(QFile::encodeName(path).constData(), "rb");
    if (!m_file) {
        m_error = QStringLiteral("cannot be opened: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // 16 + window bits: a gzip header is expected and checked.
    if (inflateInit2(&m_zip, 16 + MAX_WBITS) != Z_OK) {
        m_error = QStringLiteral("cannot be decompressed (out of memory)");
        return false;
    }
    m_zipOpen = true;
    m_input.resize(InputBlock);
    m_text.resize(TextBlock);
    return true;
}

bool GzipLines::fill()
{
    // Keep the unread part at the front; a line longer than the buffer makes it grow.
    if (m_begin > 0) {
        memmove(m_text.data(), m_text.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // After the slide, a full buffer means the unread text alone fills it. With 1 MiB unread and
    // no line end, the buffer grows to 2 MiB so inflate gets room.
    if (m_end == m_text.size())
        m_text.resize(m_text.size() * 2);
    const size_t before = m_end;
    // inflate can consume input without producing text, for example while reading a header or a
    // member's end, so the loop runs until at least one byte is added or the input runs out.
    while (m_end == before) {
        if (m_zip.avail_in == 0) {
            if (m_inputDone)
                break;
            const size_t got = fread(m_input.data(), 1, m_input.size(), m_file);
            if (ferror(m_file)) {
                m_error = QStringLiteral("cannot be read: %1").arg(QString::fromLocal8Bit(strerror(errno)));
                return false;
            }
            m_compressedRead += qint64(got);
            // A zero-byte read without an error is the end of the file. The check after the loop
            // then tells a finished stream from one cut short.
            if (got == 0) {
                m_inputDone = true;
                break;
            }
            m_zip.next_in = m_input.data();
            m_zip.avail_in = uInt(got);
            if (m_streamEnded) {
                // Another gzip member follows the one that ended.
                inflateReset(&m_zip);
                m_streamEnded = false;
            }
        }
        if (m_streamEnded) {
            // Bytes after a finished member: the next member starts here.
            inflateReset(&m_zip);
            m_streamEnded = false;
        }
        m_zip.next_out = reinterpret_cast<Bytef *>(m_text.data() + m_end);
        m_zip.avail_out = uInt(m_text.size() - m_end);
        const int status = inflate(&m_zip, Z_NO_FLUSH);
        // avail_out counts the room left, so the new end is the buffer size minus that room.
        m_end = m_text.size() - m_zip.avail_out;
        if (status == Z_STREAM_END) {
            m_streamEnded = true;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            m_error = QStringLiteral("is damaged (%1)")
                          .arg(QString::fromLatin1(m_zip.msg ? m_zip.msg : "bad compressed data"));
            return false;
        }
    }
    // Nothing new was added: after a finished member this is the real end, otherwise the input
    // stopped inside a member.
    if (m_end == before) {
        if (!m_streamEnded) {
            m_error = QStringLiteral("ends too early: the download is incomplete or damaged");
            return false;
        }
        return false;  // the true end
    }
    return true;
}

bool GzipLines::next(std::string_view *line)
{
    if (!m_error.isEmpty())
        return false;
    // After a fill, only the newly added bytes are searched, because the bytes already scanned are
    // known to hold no line end.
    size_t scanFrom = m_begin;
    for (;;) {
        const char *start = m_text.data() + scanFrom;
        const void *nl = memchr(start, '\n', m_end - scanFrom);
        if (nl) {
            const size_t at = size_t(static_cast<const char *>(nl) - m_text.data());
            size_t length = at - m_begin;
            // A carriage return before the line feed is dropped, so "ab\r\n" gives a length of 2.
            if (length > 0 && m_text[at - 1] == '\r')
                --length;
            *line = std::string_view(m_text.data() + m_begin, length);
            m_begin = at + 1;
            ++m_lineNumber;
            return true;
        }
        // Measured before fill() moves the unread text to offset 0, so m_begin + scanned resumes
        // right after the bytes already searched.
        const size_t scanned = m_end - m_begin;
        if (!fill()) {
            if (!m_error.isEmpty())
                return false;
            if (m_end > m_begin) {
                // A last line without a line end.
                *line = std::string_view(m_text.data() + m_begin, m_end - m_begin);
                m_begin = m_end;
                ++m_lineNumber;
                return true;
            }
            return false;
        }
        scanFrom = m_begin + scanned;
    }
}

} // namespace datasets
