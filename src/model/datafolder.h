#pragma once

#include <QString>

// The program's data folder: $REELKEEPER_HOME when set, else the per-user application data
// folder. Settings, side files, backups, pictures and templates all live there.
namespace DataFolder {
QString path();                        // created when missing
QString filePath(const QString &name); // a path inside it
} // namespace DataFolder
