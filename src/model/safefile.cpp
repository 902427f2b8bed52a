#include "safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SafeFile {

namespace {

// Unbuffered: a buffered QSaveFile commits a file cut short when the disk fills up (a partial
// write counts as success when its buffer is flushed); unbuffered writes report it.
bool openTarget(QSaveFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace

QString whyNotReplaceable(const QString &path)
{
    const QFileInfo target(path);
    if (!target.exists() || target.isFile())
        return {};
    return target.isDir() ? QStringLiteral("the target is a folder and was left as it is")
                          : QStringLiteral("the target is not a regular file (a device or a pipe) "
                                           "and was left as it is");
}

bool write(const QString &path, const QByteArray &bytes)
{
    if (!whyNotReplaceable(path).isEmpty())
        return false;
    QSaveFile file(path);
    // Without a commit the destructor throws the temporary file away.
    return openTarget(file) && file.write(bytes) == bytes.size() && file.commit();
}

bool copy(const QString &from, const QString &to)
{
    // Reading a pipe or a device could block or never end.
    if (!QFileInfo(from).isFile() || !whyNotReplaceable(to).isEmpty())
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(to);
    if (!openTarget(out))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return false;
    }
    return out.commit();
}

} // namespace SafeFile
