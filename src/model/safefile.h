#pragma once

#include <QByteArray>
#include <QString>

// Files that appear under their name only when complete: the bytes go to a temporary file
// beside the target, which is renamed over it at the end. A failure (a full disk included)
// leaves the previous file as it was.
namespace SafeFile {

bool write(const QString &path, const QByteArray &bytes);
// A byte copy of from, written the same way.
bool copy(const QString &from, const QString &to);

} // namespace SafeFile
