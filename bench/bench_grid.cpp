// Moving through a 20,000-movie list: the refresh of the detail panel and the sidebar for one
// row, and painting one screen of grid rows.

#include "browse/movietablemodel.h"
#include "browse/moviedetails.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/gridview.h"
#include "model/settings.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds one QApplication for the whole process on the first call and returns it on every later
// call; argc and argv are static because QApplication keeps references to them for as long as it
// lives.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "reelkeeper_bench";
    static char *argv[] = {name, nullptr};
    // The platform has to be chosen before the QApplication is constructed, so this runs ahead of
    // the static; on later calls the application already exists and the variable no longer changes
    // anything.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

// Replaces the list's contents in one reset with movies numbered from 1, each with a 15-actor
// cast, a 400-character storyline and two file items; every seventh movie is marked.
void fill(MovieList &model, int movies)
{
    model.reset([movies](MovieTable &t) {
        t.setHeaders(true, {});
        for (int i = 1; i <= movies; ++i) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, QStringLiteral("Movie number %1").arg(i));
            t.setCell(ColGenre, r, QStringLiteral("Action, Crime, Thriller"));
            t.setCell(ColDirector, r, QStringLiteral("Some Director"));
            t.setCell(ColCountry, r, QStringLiteral("Czech Republic, France"));
            t.setCell(ColYear, r, QString::number(1950 + i % 70));
            t.setCell(ColLength, r, QStringLiteral("117 (123)"));
            t.setCell(ColRating, r, QString::number(i % 100));
            t.setCell(ColMyRating, r, i % 3 ? QString::number(i % 10 + 1) : QString());
            t.setCell(ColSeen, r, QStringLiteral("201302"));
            t.setCell(ColAdded, r, QStringLiteral("20130115"));
            QStringList cast;
            for (int a = 0; a < 15; ++a)
                cast << QStringLiteral("Actor Name %1 (%2~Character %1)").arg(a).arg(1000000 + a);
            t.setCell(ColCast, r, cast.join(u'|'));
            t.setCell(ColStoryline, r, QString(400, u'x'));
            t.setCell(ColFiles, r, QStringLiteral("/films/a%1.mkv (4000000000)|/films/b%1.mkv (700000000)|").arg(i));
            t.setCell(ColImdbId, r, QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')));
            t.setMarked(r, i % 7 == 0);
        }
    });
}

void BM_Refresh(benchmark::State &state)
{
    app();
    QTemporaryDir home;
    Settings settings;
    MovieList list;
    MovieTableModel model(list);
    fill(list, 20000);
    DetailPanel panel(settings, home.path());
    ActorSidebar sidebar(home.path());
    panel.resize(944, 300);
    panel.enableControls();
    int row = 1;
    for (auto _ : state) {
        // Each turn shows a different row in the panel and feeds that row's parsed cast to the
        // sidebar, so neither can keep the previous row's work.
        panel.showMovie(model.table(), row);
        sidebar.showCast(MovieDetails::parseCast(model.table().cell(ColCast, row)));
        // Cycles through the rows 1 to 20000 and back to 1: with row 20000, 20000 % 20000 + 1
        // gives 1, so row 0 is never shown.
        row = row % 20000 + 1;
    }
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMicrosecond);

void BM_PaintScreenOfRows(benchmark::State &state)
{
    app();
    Settings settings;
    settings.myRating = true;
    settings.seen = true;
    settings.seenWithDate = true;
    settings.columnAdded = true;
    MovieList list;
    MovieTableModel model(list);
    fill(list, 20000);
    GridView grid(model, settings);
    grid.resize(1300, 600);
    // Columns from 14 on are hidden, so each painted screen holds only the first fourteen columns.
    for (int c = 14; c < ColumnCount; ++c)
        grid.setColumnHidden(c, true);
    // The viewport paints into this image, which has the viewport's size, rather than onto a
    // screen.
    QImage target(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int top = 0;
    for (auto _ : state) {
        grid.scrollTo(model.index(top, 0), QAbstractItemView::PositionAtTop);
        QPainter p(&target);
        grid.viewport()->render(&p);
        // The top row moves 37 rows per turn and wraps below 19900, so each paint shows rows not
        // shown just before; for example 19887 + 37 = 19924 becomes 24.
        top = (top + 37) % 19900;
    }
    state.counters["rows"] = grid.visibleRowCount();
}
BENCHMARK(BM_PaintScreenOfRows)->Unit(benchmark::kMicrosecond);

} // namespace
