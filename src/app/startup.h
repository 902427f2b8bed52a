#pragma once

#include "model/settings.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What the program opens when it starts.
struct StartupChoice
{
    enum Kind { OpenList, ShowGuide, ShowOpenListWindow, EmptyList };
    Kind kind = EmptyList;
    QString path;  // with OpenList

    bool operator==(const StartupChoice &o) const { return kind == o.kind && path == o.path; }
};

namespace Startup {

// args are the command-line arguments after the program name; firstRun is true when the
// settings file did not exist.
StartupChoice decide(const QStringList &args, const Settings &settings, bool firstRun);

// The normal window size at start: the remembered one within its limits, else the default
// widened for the optional columns shown.
QSize windowSize(const Settings &settings, int workAreaHeight);

constexpr int kDefaultWidth = 1084;
constexpr int kDefaultHeight = 728;
constexpr int kMinimumHeight = 560;

} // namespace Startup
