#pragma once

#include <QString>
#include <QStringList>

// The list history: full list paths, most recent first, each followed by "|".
namespace ListHistory {
QStringList paths(const QString &history);
QString moveToFront(const QString &history, const QString &path);
QString remove(const QString &history, const QString &path);
} // namespace ListHistory
