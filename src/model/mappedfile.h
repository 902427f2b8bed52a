#pragma once

#include <QString>
#include <QtGlobal>

// A regular file's bytes, mapped read-only into memory instead of copied. Anything that is not
// a regular file (a folder, a pipe, a device such as /dev/zero) is refused before a byte is
// read, so a read can neither block nor grow without end; so is a file above a size limit.
class MappedFile
{
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    // Maps path; false with *error set to a short reason ("no such file", "is a folder",
    // "not a regular file (a device or a pipe)", "the file is too large for a list", the
    // system's words for anything else).
    bool open(const QString &path, qint64 maxSize, QString *error);

    const uchar *data() const { return m_data; }
    qint64 size() const { return m_size; }

    // Tells the system that the mapped bytes [from, to) will not be read again, so that their
    // pages need not stay in memory (they come back from the file if they are). Whole pages
    // inside the range only; a range outside the mapping is ignored.
    void release(const uchar *from, const uchar *to) const;

private:
    const uchar *m_data = nullptr;
    qint64 m_size = 0;
};
