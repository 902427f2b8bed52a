#pragma once

#include "commandline.h"

#include "browse/filterengine.h"

#include <optional>
#include <vector>

namespace cli {

// The options that set the filter strip's conditions, shared by the commands that work on the
// rows a filter shows (query, copy, stats).
std::vector<CommandLine::Option> filterOptions();

// Reads the filter options of a parsed line into state. Returns the exit status when they are
// wrong (a usage error on err); nothing when state is ready.
std::optional<int> readFilterOptions(const CommandLine &line, const Io &io, FilterState &state);

// The same list with more options after the filter options.
std::vector<CommandLine::Option> withFilterOptions(std::initializer_list<CommandLine::Option> more);

// The one list file a command of these works on (the only positional argument), read into
// table. Returns the exit status when it is missing or cannot be read.
std::optional<int> readListArgument(const CommandLine &line, const Io &io, const char *command,
                                    MovieTable &table);

// A column number 0..13 or its header ("my rating", "my-rating" and "My_Rating" alike); -1
// when it is neither.
int parseColumn(const QString &text);

} // namespace cli
