// Narrowing and ordering a 20,000-movie list: one keystroke in the title field, from the field's
// change through the filter engine to the reset of the grid's model, and one header-click sort.

#include "browse/filterengine.h"
#include "browse/sorting.h"
#include "browse/widgets/filterstrip.h"
#include "model/movietable.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// The application object for one benchmark: the one that exists, else one of its own that goes
// when the benchmark ends (another benchmark may make its own afterwards).
class AppScope
{
public:
    AppScope()
    {
        if (QCoreApplication::instance())
            return;
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "reelkeeper_bench";
        static char *argv[] = {name, nullptr};
        m_own = std::make_unique<QApplication>(argc, argv);
    }

private:
    std::unique_ptr<QApplication> m_own;
};

// Titles of one to four words, some with the leading dots, quotes and letters that the title
// key and the collator deal with.
MovieTable makeList(int movies)
{
    static const char *const words[] = {
        "the",   "love",   "night",  "dark",   "city",   "man",    "woman",  "last",  "first",
        "blood", "river",  "king",   "queen",  "war",    "peace",  "house",  "road",  "star",
        "moon",  "sun",    "little", "big",    "black",  "white",  "red",    "story", "time",
        "secret", "lost",  "home",   "ghost",  "heart",  "fire",   "ice",    "storm", "dream",
        "Pelíšky", "Amélie", "Šakalí", "léta",  "Úsměv",  "čas",    "ďábel",  "zloděj", "noc"};
    static const char *const genres[] = {"Drama", "Comedy, Drama", "Action, Crime, Thriller",
                                         "Comedy, Romance", "Horror, Mystery", "Documentary"};
    std::mt19937 rng(20130315);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    MovieTable t;
    t.setHeaders(true, {});
    for (int i = 1; i <= movies; ++i) {
        QStringList title;
        for (int w = pick(4); w >= 0; --w)
            title << QString::fromUtf8(words[pick(int(std::size(words)))]);
        QString text = title.join(u' ');
        text[0] = text[0].toUpper();
        if (i % 97 == 0)
            text = QStringLiteral("...") + text;
        if (i % 89 == 0)
            text = QChar(0x201E) + text + QChar(0x201C);
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, text);
        t.setCell(ColOriginalTitle, r, i % 3 ? QString() : text.toUpper());
        t.setCell(ColGenre, r, QString::fromUtf8(genres[pick(int(std::size(genres)))]));
        t.setCell(ColDirector, r, QStringLiteral("Director %1").arg(pick(3000)));
        t.setCell(ColCountry, r, i % 5 ? QStringLiteral("USA") : QStringLiteral("Czech Republic, France"));
        t.setCell(ColYear, r, i % 50 ? QString::number(1930 + pick(84)) : QString());
        const int minutes = 80 + pick(100);
        t.setCell(ColLength, r, QString::number(minutes));
        t.setCell(ColMainLength, r, QString::number(minutes));
        t.setCell(ColAltLength, r, QString::number(minutes));
        t.setCell(ColRating, r, QString::number(pick(101)));
        t.setCell(ColMyRating, r, i % 3 ? QString::number(1 + pick(10)) : QString());
        t.setCell(ColSeen, r, i % 4 ? QStringLiteral("0") : QStringLiteral("201302"));
        t.setCell(ColAdded, r, QStringLiteral("2013%1%2").arg(1 + pick(12), 2, 10, QChar(u'0'))
                                   .arg(1 + pick(28), 2, 10, QChar(u'0')));
        QStringList cast;
        for (int a = 0; a < 15; ++a)
            cast << QStringLiteral("Actor Name %1 (%2~Character %1)").arg(pick(5000)).arg(1000000 + a);
        t.setCell(ColCast, r, cast.join(u'|'));
        t.setCell(ColImdbId, r, QStringLiteral("%1").arg(i, 7, 10, QChar(u'0')));
        t.setCell(ColHdCount, r, QString::number(i % 2));
        t.setCell(ColSeries, r, QStringLiteral("0"));
    }
    return t;
}

// The grid's model as far as showing the filter's rows goes.
class ShownRowsModel : public QAbstractTableModel
{
public:
    explicit ShownRowsModel(const MovieTable &table) : m_table(table) {}

    void show(QVector<int> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    int rowCount(const QModelIndex & = {}) const override { return int(m_rows.size()); }
    int columnCount(const QModelIndex & = {}) const override { return ColCustom3 + 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_table.cell(index.column(), m_rows.at(index.row()));
    }

private:
    const MovieTable &m_table;
    QVector<int> m_rows;
};

// Types the last letter of a title text, and takes it back, in turns; every change filters
// the whole list and resets the grid, as the main window does.
void BM_TitleKeystroke(benchmark::State &state)
{
    AppScope app;
    const MovieTable table = makeList(20000);
    ShownRowsModel model(table);
    // Set up as the main grid is: no row header, fixed row heights and column widths.
    QTableView view;
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(18);
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&model);
    view.resize(944, 444);
    view.show();
    FilterStrip strip;
    strip.setFilteringEnabled(true);
    const QDate today(2013, 3, 15);
    // Where the time goes: the engine, and the reset of the model with the view's relayout.
    QElapsedTimer clock;
    qint64 engineNs = 0, resetNs = 0;
    QObject::connect(&strip, &FilterStrip::filterChanged, &strip, [&] {
        clock.start();
        QVector<int> rows = FilterEngine::shownRows(table, strip.state(), today);
        engineNs += clock.nsecsElapsed();
        clock.start();
        model.show(std::move(rows));
        resetNs += clock.nsecsElapsed();
    });
    const QString texts[2] = {state.range(0) ? QStringLiteral("lov") : QStringLiteral("e"),
                              state.range(0) ? QStringLiteral("love") : QStringLiteral("er")};
    strip.titleEdit()->setText(texts[0]);
    QCoreApplication::processEvents();
    engineNs = resetNs = 0;
    int turn = 1;
    for (auto _ : state) {
        strip.titleEdit()->setText(texts[turn]);
        QCoreApplication::processEvents();  // the view lays out and paints the new rows
        turn ^= 1;
    }
    state.counters["shown"] = model.rowCount();
    state.counters["engine_ms"] = double(engineNs) / 1e6 / double(state.iterations());
    state.counters["reset_ms"] = double(resetNs) / 1e6 / double(state.iterations());
}
BENCHMARK(BM_TitleKeystroke)->Arg(0)->Arg(1)->ArgNames({"narrow"})->Unit(benchmark::kMillisecond);

// The filter engine alone, for the same keystroke.
void BM_ShownRows(benchmark::State &state)
{
    const MovieTable table = makeList(20000);
    FilterState s;
    s.title = state.range(0) ? QStringLiteral("love") : QStringLiteral("e");
    const QDate today(2013, 3, 15);
    for (auto _ : state)
        benchmark::DoNotOptimize(FilterEngine::shownRows(table, s, today));
}
BENCHMARK(BM_ShownRows)->Arg(0)->Arg(1)->ArgNames({"narrow"})->Unit(benchmark::kMillisecond);

// A header click: the order and the reordering of the table, alternating the direction so that
// every run really moves rows.
void BM_HeaderClickSort(benchmark::State &state)
{
    MovieTable table = makeList(20000);
    const int column = int(state.range(0));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    bool descending = false;
    for (auto _ : state) {
        table.reorderMovies(Sorting::sortedOrder(table, column, descending, locale));
        descending = !descending;
    }
}
BENCHMARK(BM_HeaderClickSort)
    ->Arg(ColTitle)
    ->Arg(ColGenre)
    ->Arg(ColYear)
    ->Arg(ColMyRating)
    ->ArgNames({"column"})
    ->Unit(benchmark::kMillisecond);

} // namespace
