// Writing and reading a 20,000-movie list, and python3-xlrd reading the same file.

#include "model/listfile.h"
#include "model/xlsfile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The generated table holds one more row than this: row 0 is the header.
constexpr int Movies = 20000;

// Joins randomly picked pool words with single spaces until the text reaches minLength, so the
// result can overrun it by up to one word; a minLength of zero or less returns an empty string.
QString words(QRandomGenerator &random, int minLength)
{
    static const QStringList pool{
        QStringLiteral("the"),    QStringLiteral("family"), QStringLiteral("Praha"),
        QStringLiteral("night"),  QStringLiteral("příběh"), QStringLiteral("journey"),
        QStringLiteral("war"),    QStringLiteral("žena"),   QStringLiteral("secret"),
        QStringLiteral("a"),      QStringLiteral("love"),   QStringLiteral("město"),
        QStringLiteral("returns"), QStringLiteral("of"),    QStringLiteral("detective"),
        QStringLiteral("summer"), QStringLiteral("čas"),    QStringLiteral("brother")};
    QString s;
    while (s.size() < minLength) {
        if (!s.isEmpty())
            s += u' ';
        s += pool.at(int(random.bounded(qsizetype(pool.size()))));
    }
    return s;
}

// A list shaped like a real one: 15 actors in the cast, a 400-character storyline and two
// file items per movie, everything generated from a fixed seed.
std::vector<MovieRow> makeList()
{
    // The fixed seed makes every run generate the same rows, so every run writes and reads the
    // same file.
    QRandomGenerator random(1234);
    // Index 0 takes the default header and movies fill 1 to Movies; columns past the header's size
    // stay empty in row 0.
    std::vector<MovieRow> rows(Movies + 1);
    const QStringList header = MovieTable::defaultHeaders(true, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    static const QStringList genres{QStringLiteral("Drama"), QStringLiteral("Comedy, Drama"),
                                    QStringLiteral("Action, Crime, Thriller"), QStringLiteral("Animation, Family")};
    static const QStringList countries{QStringLiteral("USA"), QStringLiteral("Czech Republic"),
                                       QStringLiteral("France, Italy"), QStringLiteral("UK")};
    for (int i = 1; i <= Movies; ++i) {
        MovieRow &r = rows[size_t(i)];
        const QString title = words(random, 12);
        const QString year = QString::number(1930 + int(random.bounded(90)));
        r[ColTitle] = title;
        r[ColOriginalTitle] = words(random, 14);
        // Genres and countries cycle with i rather than coming from the generator.
        r[ColGenre] = genres.at(i % genres.size());
        r[ColDirector] = words(random, 12);
        r[ColCountry] = countries.at(i % countries.size());
        r[ColYear] = year;
        const QString minutes = QString::number(80 + int(random.bounded(80)));
        r[ColLength] = minutes;
        r[ColRating] = QString::number(20 + int(random.bounded(80)));
        r[ColMyRating] = i % 3 ? QString::number(1 + i % 10) : QString();
        r[ColSeen] = i % 2 ? QStringLiteral("201302") : QStringLiteral("0");
        // Gives dates from 20100101 to 20100128, since i % 28 ranges from 0 to 27.
        r[ColAdded] = QString::number(20100101 + i % 28);
        r[ColCustom1] = i % 5 ? QString() : QStringLiteral("shelf %1").arg(i % 40);
        QString cast;
        // Fifteen entries of name, a seven-digit zero-padded number and a character name, each
        // followed by '|'; the chop below removes the last '|'.
        for (int a = 0; a < 15; ++a)
            cast += QStringLiteral("%1 (%2~%3)|")
                        .arg(words(random, 12))
                        .arg(int(random.bounded(9999999)), 7, 10, QLatin1Char('0'))
                        .arg(words(random, 10));
        cast.chop(1);
        r[ColCast] = cast;
        r[ColMainLength] = minutes;
        r[ColAltLength] = minutes;
        // words returns at least 400 characters here, so left(400) cuts every storyline to exactly
        // 400.
        r[ColStoryline] = words(random, 400).left(400);
        // arg(title, year) fills %1 and %2 in one pass, so both %1 places take the title; the
        // sizes differ by i so no two movies share a file item.
        r[ColFiles] = QStringLiteral("/media/disk1/Movies/%1 (%2)/%1.1080p.mkv (%3)|/media/disk2/Extras/%1.avi (%4)|")
                          .arg(title, year)
                          .arg(qint64(4000000000) + i)
                          .arg(qint64(700000000) + i);
        // Multiples of 37 padded to seven digits, for example i = 3 gives 0000111.
        r[ColImdbId] = QStringLiteral("%1").arg(i * 37, 7, 10, QLatin1Char('0'));
        r[ColNote] = i % 7 ? QString() : QStringLiteral("lent to Petr");
        r[ColHdCount] = QStringLiteral("1");
        r[ColSeries] = QStringLiteral("0");
    }
    return rows;
}

// The list is written once to movies.xls in the temporary folder; the members are initialised in
// declaration order, so the folder, the path and the rows all exist before the constructor body
// writes.
struct Fixture
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("movies.xls"));
    std::vector<MovieRow> rows = makeList();
    Fixture() { ListFile::writeRows(path, rows); }
};

// A function-local static: built on first use and shared by every benchmark below, so its
// generation and first write fall outside their timings.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_WriteList(benchmark::State &state)
{
    Fixture &f = fixture();
    // A separate file, so the fixture's movies.xls that the read benchmarks open is never
    // overwritten.
    const QString path = f.dir.filePath(QStringLiteral("written.xls"));
    for (auto _ : state) {
        QString error;
        if (!ListFile::writeRows(path, f.rows, &error))
            state.SkipWithError(qPrintable(error));
    }
    // Reports the size of the last written file in megabytes of 10^6 bytes.
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_WriteList)->Unit(benchmark::kMillisecond);

void BM_ReadList(benchmark::State &state)
{
    Fixture &f = fixture();
    std::optional<std::vector<MovieRow>> rows;
    for (auto _ : state) {
        // Freeing the previous result is not part of reading.
        state.PauseTiming();
        rows.reset();
        state.ResumeTiming();
        QString error;
        rows = ListFile::read(f.path, &error);
        // The expected size counts the header row too, so a full read yields Movies + 1 rows.
        if (!rows || rows->size() != f.rows.size())
            state.SkipWithError(qPrintable(error));
    }
    state.counters["file_MB"] = double(QFileInfo(f.path).size()) / 1e6;
}
BENCHMARK(BM_ReadList)->Unit(benchmark::kMillisecond);

// The parts of writing: BIFF records, then the compound file around them.
xls::SheetSource sheetOf(const std::vector<MovieRow> &rows)
{
    // The text callback returns views into rows captured by reference, so rows must outlive the
    // returned source.
    xls::SheetSource s;
    s.rowCount = int(rows.size());
    s.columnCount = StoredColumnCount;
    s.text = [&rows](int r, int c) { return QStringView(rows[size_t(r)][size_t(c)]); };
    // The zero-padded ImdbId column is the only column listed as a text column.
    s.textColumns = {ColImdbId};
    return s;
}

void BM_EncodeWorkbookStream(benchmark::State &state)
{
    Fixture &f = fixture();
    const xls::SheetSource sheet = sheetOf(f.rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(xls::encodeWorkbookStream(sheet));
}
BENCHMARK(BM_EncodeWorkbookStream)->Unit(benchmark::kMillisecond);

void BM_PackCompoundFile(benchmark::State &state)
{
    Fixture &f = fixture();
    // A failed encode leaves an empty stream to pack.
    const QByteArray stream = xls::encodeWorkbookStream(sheetOf(f.rows)).value_or(QByteArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(xls::packCompoundFile(stream));
}
BENCHMARK(BM_PackCompoundFile)->Unit(benchmark::kMillisecond);

void BM_ParseWorkbookStream(benchmark::State &state)
{
    Fixture &f = fixture();
    QFile file(f.path);
    file.open(QIODevice::ReadOnly);
    // The whole file is read into memory and only its workbook stream is kept, so the loop times
    // parsing alone without file access or unpacking.
    const QByteArray stream = xls::extractWorkbookStream(file.readAll()).value_or(QByteArray());
    std::optional<xls::Sheet> sheet;
    for (auto _ : state) {
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
        sheet = xls::parseWorkbookStream(stream, StoredColumnCount);
    }
}
BENCHMARK(BM_ParseWorkbookStream)->Unit(benchmark::kMillisecond);

// xlrd opening the same file and fetching every cell value, timed inside Python so that the
// interpreter's start-up does not count.
void BM_ReadListXlrd(benchmark::State &state)
{
    // The script's clock starts just before the workbook is opened and stops after every row's
    // values are fetched; it prints the seconds and the cell count separated by a space.
    static const char *const script = R"(
import sys, time, xlrd
start = time.perf_counter()
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
cells = 0
for r in range(sheet.nrows):
    cells += len(sheet.row_values(r))
print(time.perf_counter() - start, cells)
)";
    Fixture &f = fixture();
    for (auto _ : state) {
        QProcess p;
        // The list's path follows the script and reaches it as sys.argv[1].
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), f.path});
        // Waits up to 600,000 ms; a timeout or a nonzero exit marks the benchmark skipped and ends
        // the loop.
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError("/usr/bin/python3 with xlrd did not read the list");
            break;
        }
        // The first field of the output is the time in seconds, which is the unit SetIterationTime
        // takes; the cell count is not used.
        const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
        state.SetIterationTime(out.value(0).toDouble());
    }
}
// With manual time the reported figure is the script's own timing rather than the process's wall
// time, over five fixed iterations.
BENCHMARK(BM_ReadListXlrd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
