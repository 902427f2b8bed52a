#pragma once

#include <QString>

#include <cstdio>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace datasets {

// Reads the lines of a gzip file as it inflates it, a block at a time: never the whole file in
// memory. Files of several gzip members are read through. A file that ends before its
// compressed stream does (a truncated download), or whose compressed data is damaged, ends the
// reading with an error that says so.
class GzipLines
{
public:
    GzipLines() = default;
    ~GzipLines();
    GzipLines(const GzipLines &) = delete;
    GzipLines &operator=(const GzipLines &) = delete;

    bool open(const QString &path);
    // The next line without its line end ("\r\n" counts as one); valid until the next call.
    // False at the end of the file and on an error (then error() is not empty).
    bool next(std::string_view *line);

    // Lines handed out so far (the number of the last one).
    qint64 lineNumber() const { return m_lineNumber; }
    // Compressed bytes read so far, and the file's size.
    qint64 compressedRead() const { return m_compressedRead; }
    qint64 compressedSize() const { return m_compressedSize; }
    QString error() const { return m_error; }

private:
    bool fill();  // inflates more text behind what is left; false at the end or on an error

    FILE *m_file = nullptr;
    z_stream m_zip{};
    bool m_zipOpen = false;
    bool m_streamEnded = false;  // the last member ended where the file ended
    bool m_inputDone = false;
    std::vector<unsigned char> m_input;
    std::vector<char> m_text;
    size_t m_begin = 0;  // unread text lies in [m_begin, m_end)
    size_t m_end = 0;
    qint64 m_lineNumber = 0;
    qint64 m_compressedRead = 0;
    qint64 m_compressedSize = 0;
    QString m_error;
};

} // namespace datasets
