// Building the print page: 2,000 movies with a cast and a storyline, no media files, with and
// without the pagination's text measuring.

#include "print/pagemeasure.h"
#include "print/printpage.h"
#include "print/printtemplate.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// Creates one QGuiApplication for the whole process on the first call, and later calls find the
// instance and do nothing. The offscreen platform is chosen only when QT_QPA_PLATFORM is unset, so
// the benchmark runs without a display.
void ensureGuiApplication()
{
    // These are static because Qt requires argc and argv to stay valid for the application
    // object's whole lifetime.
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);  // lives to the end of the run
    }
}

// Builds the input for PrintPage::build. Every row shares one 15-actor cast and one storyline made
// of the same sentence five times, and the file paths point at folders that do not exist on disk.
PrintPage::Input printInput(int count, bool pagination)
{
    PrintPage::Input in;
    in.templateText = PrintTemplate::builtIn();
    QString cast;
    for (int a = 1; a <= 15; ++a)
        cast += QStringLiteral("Actor Name %1 (%2~Character %1)|").arg(a).arg(a, 7, 10, QLatin1Char('0'));
    const QString story = QStringLiteral("A quiet man returns to the town where he grew up and finds it changed. ").repeated(5);
    for (int i = 1; i <= count; ++i) {
        MovieRow row;
        // The id is zero-padded to seven digits, so row 42 gets "0000042".
        row[ColImdbId] = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'));
        row[ColTitle] = QStringLiteral("Movie number %1").arg(i);
        row[ColGenre] = QStringLiteral("Drama, Crime");
        row[ColCountry] = QStringLiteral("USA, UK");
        row[ColYear] = QStringLiteral("1999");
        row[ColLength] = QStringLiteral("123");
        row[ColDirector] = QStringLiteral("Some Director");
        row[ColRating] = QStringLiteral("7.5");
        row[ColCast] = cast;
        row[ColStoryline] = story;
        row[ColFiles] = QStringLiteral("/nonexistent/movie %1.mkv (1234567890)|").arg(i);
        in.movies.push_back(row);
    }
    in.picturesFolder = QStringLiteral("/nonexistent");
    in.options.pagination = pagination;
    in.measure = PageMeasure::measure();
    in.otherData = QStringLiteral("%my %note<br>%files");
    return in;
}

void BM_PrintPage2000(benchmark::State &state)
{
    ensureGuiApplication();
    // The input is built once, outside the timed loop, so only build() is measured; argument 1
    // turns pagination on and 0 turns it off.
    const PrintPage::Input in = printInput(2000, state.range(0) != 0);
    for (auto _ : state) {
        const PrintPage::Result r = PrintPage::build(in);
        // Passing the HTML size to DoNotOptimize keeps the compiler from dropping the build.
        benchmark::DoNotOptimize(r.html.size());
    }
    state.SetLabel(state.range(0) ? "with pagination" : "without pagination");
}

} // namespace

BENCHMARK(BM_PrintPage2000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
