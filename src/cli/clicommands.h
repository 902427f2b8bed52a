#pragma once

#include <QStringList>

#include <cstdio>

// The command-line companion's commands. Each returns the process exit status: 0 done,
// 1 the output could not be written, 2 bad arguments or input (usage or a one-line reason on
// err, nothing written).
namespace cli {
int run(const QStringList &args, FILE *out, FILE *err);  // reads standard input
int run(const QStringList &args, FILE *in, FILE *out, FILE *err);
} // namespace cli
