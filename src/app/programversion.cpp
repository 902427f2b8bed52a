/*
 * Gives the version string fixed at build time, its integer value, and a line that reads the build
 * date from the version's digits.
 */
#include "programversion.h"

#ifndef REELKEEPER_VERSION
#error "REELKEEPER_VERSION is set by the build"
#endif

namespace ProgramVersion {

QString text() { return QStringLiteral(REELKEEPER_VERSION); }

qint64 number() { return text().toLongLong(); }

QString versionLine(const QString &version)
{
    // Zero padding to six characters keeps the slices whole for a short version. For "2612130",
    // the slices give day 13, month 12 and year 26, shown as 13/12/2026.
    const QString v = version.leftJustified(6, u'0');
    return QStringLiteral("Version: %1 (%2/%3/20%4)")
        .arg(version, v.mid(4, 2), v.mid(2, 2), v.left(2));
}

} // namespace ProgramVersion
