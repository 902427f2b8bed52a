#pragma once

#include <QStringList>

#include <cstdio>

// The command-line companion's commands. Each returns the process exit status.
namespace cli {
int run(const QStringList &args, FILE *out, FILE *err);
} // namespace cli
