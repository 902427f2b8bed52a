/*
 * Decides at startup which list to open and how large the main window is. decide checks its
 * sources in a fixed order: the command line, then a fixed list from the settings, then the
 * first-run guide, then the list history, and last an empty list. windowSize either builds the
 * default size from the columns shown or takes the remembered size and keeps it within limits.
 */
#include "startup.h"

#include "model/listhistory.h"

namespace Startup {

StartupChoice decide(const QStringList &args, const Settings &settings, bool firstRun)
{
    // Only an argument whose extension is exactly ".xls" opens a list; "list.XLS" does not.
    if (!args.isEmpty() && args.first().endsWith(QLatin1String(".xls")))
        return {StartupChoice::OpenList, args.first()};
    // A list fixed in the settings opens even on the first run, because this check comes before
    // the guide.
    if (!settings.listSelection && !settings.list.isEmpty())
        return {StartupChoice::OpenList, settings.list};
    if (firstRun)
        return {StartupChoice::ShowGuide, {}};
    if (settings.listSelection) {
        const QStringList history = ListHistory::paths(settings.lists);
        // One remembered list opens directly and several open the chooser window. With no history,
        // the code falls through to an empty list.
        if (history.size() == 1)
            return {StartupChoice::OpenList, history.first()};
        if (history.size() > 1)
            return {StartupChoice::ShowOpenListWindow, {}};
    }
    return {StartupChoice::EmptyList, {}};
}

QSize windowSize(const Settings &settings, int workAreaHeight)
{
    if (!settings.rememberSize) {
        // The default size widens for every optional column shown and narrows without the
        // actor sidebar.
        int width = kDefaultWidth;
        width += settings.myRating ? 107 : 0;
        width += settings.originalTitle ? 220 : 0;
        width += settings.seen ? 32 : 0;
        width += settings.columnAdded ? 62 : 0;
        for (bool shown : settings.custom)
            width += shown ? 100 : 0;
        width -= settings.actorsWithPhotos ? 0 : 124;
        return {width, kDefaultHeight};
    }
    // A remembered width below the default is replaced by the default. The height is first raised
    // to the minimum and then cut to a known work area. For example, sizeY 400 with a work area of
    // 500 gives 560, then 500.
    const int width = settings.sizeX >= kDefaultWidth ? settings.sizeX : kDefaultWidth;
    int height = settings.sizeY;
    if (height < kMinimumHeight)
        height = kMinimumHeight;
    if (workAreaHeight > 0 && height > workAreaHeight)
        height = workAreaHeight;
    return {width, height};
}

} // namespace Startup
