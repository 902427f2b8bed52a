// Running find as the yardstick of the folder walks: its output read through a pipe as a caller
// would, so that both sides pay for handing the listing over.
#pragma once

#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

// Runs find with args once per iteration of state; reports the size of its output.
inline void runFind(benchmark::State &state, const QStringList &args)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QProcess p;
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral("find"), args);
        bytes = 0;
        while (p.waitForReadyRead(-1))
            bytes += p.readAll().size();
        p.waitForFinished(-1);
        bytes += p.readAll().size();
        if (p.exitCode() != 0) {
            state.SkipWithError("find failed");
            break;
        }
    }
    state.counters["output_MB"] = double(bytes) / 1e6;
}
