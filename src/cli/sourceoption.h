#pragma once

#include "cliio.h"
#include "commandline.h"

#include "model/settings.h"

#include <optional>

namespace cli {

// The option that picks the movie data source of search, fetch and add.
inline CommandLine::Option sourceOptionSpec()
{
    return {"source", "site|datasets",
            "where movie data comes from: the movie site or the imported datasets index "
            "(default: the settings' choice)"};
}

// The source that --source names, or the settings' choice without it; nothing (with *status
// set to the usage error's) for another value.
inline std::optional<MovieDataSource> chosenSource(const CommandLine &line, const Io &io,
                                                   const Settings &settings, int *status)
{
    if (!line.isSet("source"))
        return settings.datasets.source;
    const QString value = line.value("source");
    if (value == QLatin1String("site"))
        return MovieDataSource::Site;
    if (value == QLatin1String("datasets"))
        return MovieDataSource::Datasets;
    *status = usageError(io, QStringLiteral("--source takes site or datasets, not %1").arg(value));
    return std::nullopt;
}

} // namespace cli
