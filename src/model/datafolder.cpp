#include "datafolder.h"

#include <QDir>
#include <QStandardPaths>

namespace DataFolder {

QString path()
{
    QString dir = qEnvironmentVariable("REELKEEPER_HOME");
    if (dir.isEmpty()) {
        // Named explicitly so the folder does not depend on the application name having been
        // set before the first call (the command-line companion sets none).
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
              + QStringLiteral("/reelkeeper");
    }
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

QString filePath(const QString &name)
{
    return QDir(path()).filePath(name);
}

} // namespace DataFolder
