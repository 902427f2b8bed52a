/*
 * Maps a regular file read-only with mmap after checking its type and size on the already opened
 * descriptor, and lets a reader hand back the pages it has passed through release. The mapping
 * lasts until the destructor unmaps it. An empty file opens successfully with no mapping, so
 * data() stays null and size() stays 0.
 */
#include "mappedfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MappedFile::~MappedFile()
{
    if (m_data)
        ::munmap(const_cast<uchar *>(m_data), size_t(m_size));
}

bool MappedFile::open(const QString &path, qint64 maxSize, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Non-blocking, so that opening a pipe that nobody writes returns at once; the type is
    // then checked on the opened descriptor, which cannot change under us.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        return fail(e == ENOENT ? QStringLiteral("no such file")
                                : QString::fromLocal8Bit(std::strerror(e)));
    }
    struct stat st;
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        why = QStringLiteral("is a folder");
    else if (!S_ISREG(st.st_mode))
        why = QStringLiteral("not a regular file (a device or a pipe)");
    else if (st.st_size > maxSize)
        why = QStringLiteral("the file is too large for a list");
    // A zero-length file skips mmap, which refuses a length of zero; open still succeeds.
    if (why.isEmpty() && st.st_size > 0) {
        void *p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) {
            why = QString::fromLocal8Bit(std::strerror(errno));
        } else {
            m_data = static_cast<const uchar *>(p);
            m_size = st.st_size;
            // Read front to back, mostly once.
            ::madvise(p, size_t(st.st_size), MADV_SEQUENTIAL);
        }
    }
    ::close(fd);
    // fail sets *error and returns false, so the result is true only when no reason was recorded.
    return why.isEmpty() || fail(why);
}

void MappedFile::release(const uchar *from, const uchar *to) const
{
    if (!m_data || from < m_data || to > m_data + m_size)
        return;
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    // The start is rounded up and the end rounded down to page offsets, so only whole pages inside
    // the range are dropped. With 4096-byte pages, offsets 100..9000 give first 4096 and last
    // 8192, which is one page.
    const qint64 first = (from - m_data + page - 1) / page * page;
    const qint64 last = (to - m_data) / page * page;
    if (first < last)
        ::madvise(const_cast<uchar *>(m_data) + first, size_t(last - first), MADV_DONTNEED);
}
