#pragma once

#include <QByteArray>
#include <QString>

// Files that appear under their name only when complete: the bytes go to a temporary file
// beside the target, which is renamed over it at the end. A failure (a full disk included)
// leaves the previous file as it was. A target that exists and is not a regular file (a
// folder, a pipe, a device) is refused and left alone, and so is such a source of a copy.
namespace SafeFile {

// Empty when a file may be saved at path (nothing there, or a regular file, also through a
// link); otherwise why it is refused: a folder, a pipe or a device there would be replaced by
// the renaming (or the write would block), so it is left alone.
QString whyNotReplaceable(const QString &path);

bool write(const QString &path, const QByteArray &bytes);
// A byte copy of from, written the same way.
bool copy(const QString &from, const QString &to);

} // namespace SafeFile
