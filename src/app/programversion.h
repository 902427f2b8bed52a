#pragma once

#include <QString>

// The program's version: two digits each of the year, month and day of the build and one more
// digit ("2612130"), set once in the build. Versions compare as decimal integers.
namespace ProgramVersion {

QString text();
qint64 number();

// "Version: 2612130 (13/12/2026)": the date read from the version's first six digits.
QString versionLine(const QString &version = text());

} // namespace ProgramVersion
