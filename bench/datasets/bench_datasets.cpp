// The datasets index at the size of the real downloads: a generated download of realistic shape
// (gzipped tab-separated files as published), imported once, then searched and read. Two sizes
// (see Shape): the default 1.6 million titles (about 1.07 million kept), 10 million akas,
// 20 million principals, 3 million names; REELKEEPER_BENCH_SIZE=real the line counts of the
// published files (12 million titles, three quarters of them episodes, 54 million akas,
// 95 million principals, 15 million names; about 2.8 GB gzipped, 8 minutes to generate).
//
// The download is generated into $REELKEEPER_BENCH_DATASETS (default
// /tmp/reelkeeper-bench-datasets/download) when it is not there yet, and the index is built
// beside it. Run by itself (the import takes minutes):
//   build/bench/reelkeeper_bench_datasets --generate-only   (once)
//   /usr/bin/time -v build/bench/reelkeeper_bench_datasets --benchmark_filter=Import
//   build/bench/reelkeeper_bench_datasets --benchmark_filter='Search|Fill|Read'
// Counters: compressed input MB, MB/s of compressed input, index MB, peak resident MB and the
// seconds of each step (on standard error); search and fill times with their percentiles and
// how often the sought title comes first; the cost of a line that is only read.

#include "datasets/datasetimport.h"
#include "datasets/datasetindex.h"
#include "datasets/datasettext.h"
#include "datasets/gziplines.h"
#include "datasets/indexsource.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <zlib.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The size of the generated download. "minimum" (the default): 1.6 million title lines of which
// about a quarter are episodes, games and specials (not kept), 10 million akas, 20 million
// principals, 3 million names. "real" (REELKEEPER_BENCH_SIZE=real): the line counts of the
// published files at the end of 2025, three quarters of the titles episodes, few of them rated.
struct Shape
{
    // Line counts written by generate() for each file; the first line of every file is its header
    // and is not counted.
    int titleLines;
    qint64 akaLines;
    qint64 principalLines;
    int nameLines;
    // Switches generate() to the weighted type mix and to sparse ratings.
    bool mostlyEpisodes;
};
// The environment is read once, on the first call. Any value other than "real", including an unset
// variable, gives the minimum shape.
const Shape &shape()
{
    static const Shape minimum{1'600'000, 10'000'000, 20'000'000, 3'000'000, false};
    static const Shape real{12'000'000, 54'000'000, 95'000'000, 15'000'000, true};
    static const bool isReal = qEnvironmentVariable("REELKEEPER_BENCH_SIZE") == QLatin1String("real");
    return isReal ? real : minimum;
}

QString benchFolder()
{
    const QString env = qEnvironmentVariable("REELKEEPER_BENCH_DATASETS");
    return env.isEmpty() ? QStringLiteral("/tmp/reelkeeper-bench-datasets/download") : env;
}
// The index lies beside the download folder, in its parent: with the default folder this is
// /tmp/reelkeeper-bench-datasets/datasets.sqlite.
QString indexPath()
{
    return QFileInfo(benchFolder()).absolutePath() + QStringLiteral("/datasets.sqlite");
}

// Collects text in a string buffer and writes it to a gzip file at level 6 in chunks of about 4
// MiB. Callers append one line's fields to text() and then call line(). The destructor writes
// whatever is left and closes the file.
class GzipOut
{
public:
    explicit GzipOut(const QString &path) : m_file(gzopen(QFile::encodeName(path).constData(), "wb6"))
    {
        // zlib accepts gzbuffer only after gzopen and before the first write.
        gzbuffer(m_file, 1 << 20);
        m_buffer.reserve(1 << 22);
    }
    ~GzipOut()
    {
        flush();
        gzclose(m_file);
    }
    std::string &text() { return m_buffer; }
    void line()
    {
        m_buffer += '\n';
        // The buffer is flushed once it passes 4,190,208 bytes (4 MiB minus 4096), so it stays
        // inside the reserved capacity unless a single line is very long.
        if (m_buffer.size() > (1 << 22) - 4096)
            flush();
    }

private:
    void flush()
    {
        // The flush threshold keeps the size far below the range of gzwrite's unsigned length.
        gzwrite(m_file, m_buffer.data(), unsigned(m_buffer.size()));
        m_buffer.clear();
    }
    gzFile m_file;
    std::string m_buffer;
};

// Makes 6000 words of two to four random syllables, each with a capital first letter, plus an
// accented copy of each. First names are the first 3000 words cut to six bytes, and last names are
// the other 3000 whole.
struct Words
{
    std::vector<std::string> plain;
    std::vector<std::string> accented;  // Czech and German spellings
    std::vector<std::string> first;
    std::vector<std::string> last;

    explicit Words(std::mt19937_64 &rng)
    {
        const char *syllables[] = {"ka", "lo", "mir", "sta", "ven", "dor", "ra", "bel", "tin", "gor",
                                   "an", "the", "vi", "sol", "mar", "ke", "nu", "pra", "zen", "li",
                                   "ro", "fa", "qui", "ber", "ston", "el", "mo", "dra", "sun", "ha"};
        // Each entry is inserted whole, so an accented word never gets a partial sequence.
        const char *accents[] = {"\xC3\xAD", "\xC5\xA1", "\xC4\x8D", "\xC5\x99", "\xC3\xA1", "\xC3\xA9",
                                 "\xC5\xAF", "\xC3\xBD", "\xC5\xBE", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F"};
        std::uniform_int_distribution<int> n(2, 4), s(0, 29), a(0, 11);
        for (int i = 0; i < 6000; ++i) {
            std::string w;
            const int count = n(rng);
            for (int k = 0; k < count; ++k)
                w += syllables[s(rng)];
            // Syllables are lower-case ASCII, so toupper always acts on a letter.
            w[0] = char(std::toupper(w[0]));
            plain.push_back(w);
            std::string acc = w;
            // Two separate draws decide the insertion point (2, 3 or 4) and the accent. With draw
            // 7 the point is 2 + 7 % 3 = 3, so "Kalo" becomes "Kal" + accent + "o". The shortest
            // word, four bytes, can still take point 4, which appends the accent at the end.
            acc.insert(std::min<size_t>(acc.size(), 2 + size_t(a(rng)) % 3), accents[a(rng)]);
            accented.push_back(acc);
        }
        for (int i = 0; i < 3000; ++i)
            first.push_back(plain[size_t(i)].substr(0, 6));
        for (int i = 3000; i < 6000; ++i)
            last.push_back(plain[size_t(i)]);
    }
};

// A title has one to five words. Before each word after the first, a joiner follows the space with
// chance 1/4. When accented is set, each word takes its accented spelling with chance 1/4.
std::string titleText(std::mt19937_64 &rng, const Words &w, bool accented)
{
    static const char *joiners[] = {"of the", "and", "in", "-", ":", "the", "for"};
    std::uniform_int_distribution<int> count(1, 5), pick(0, 5999), join(0, 6), coin(0, 3);
    std::string t;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            t += ' ';
            if (coin(rng) == 0) {
                t += joiners[join(rng)];
                t += ' ';
            }
        }
        t += accented && coin(rng) == 0 ? w.accented[size_t(pick(rng))] : w.plain[size_t(pick(rng))];
    }
    return t;
}

// Appends the prefix and the number zero-padded to at least seven digits: ("tt", 8) gives
// "tt0000008", and larger numbers simply grow longer.
void appendId(std::string &s, const char *prefix, qint64 n)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%s%07lld", prefix, static_cast<long long>(n));
    s += buffer;
}

// Title line i gets id 1 + 7i: i = 0 gives 1, i = 1 gives 8, and the last real-shape line, i =
// 11,999,999, gives 83,999,994.
qint64 titleNumber(int i) { return 1 + qint64(i) * 7; }  // sparse ids, up to 8 digits

// Writes the title, rating, aka, crew, principal and name files in that order, then the "complete"
// marker. A single generator with a fixed seed, drawn first for the word lists, makes one shape
// produce the same files on every run. Per-title data from the first file is kept in memory for
// the later ones.
void generate(const QString &folder)
{
    const int TitleLines = shape().titleLines;
    const qint64 AkaLines = shape().akaLines;
    const qint64 PrincipalLines = shape().principalLines;
    const int NameLines = shape().nameLines;
    QDir().mkpath(folder);
    std::mt19937_64 rng(20261213);
    const Words words(rng);
    const QDir d(folder);
    // primary keeps each title's primary text for the akas to reuse. kept marks lines that are not
    // episodes, games or specials, and the real shape uses it to thin their ratings.
    std::vector<std::string> primary(TitleLines);
    std::vector<unsigned char> kept(TitleLines);
    {
        GzipOut out(d.filePath("title.basics.tsv.gz"));
        std::string &s = out.text();
        s += "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\tendYear\truntimeMinutes\tgenres";
        out.line();
        // Six of the 18 entries are types that are not kept, so the minimum shape keeps about two
        // thirds: 1.6 million lines give about 1.07 million.
        static const char *types[] = {"movie", "movie", "movie", "movie", "movie", "movie", "short", "short",
                                      "tvMovie", "tvSeries", "video", "tvMiniSeries", "tvEpisode",
                                      "tvEpisode", "tvEpisode", "tvEpisode", "videoGame", "tvSpecial"};
        static const char *genres[] = {"Drama", "Comedy", "Action", "Crime", "Documentary", "Romance",
                                       "Thriller", "Horror", "Animation", "Family", "Sci-Fi"};
        std::uniform_int_distribution<int> type(0, 17), year(1900, 2025), minutes(5, 200), g(0, 10),
            gc(1, 3), coin(0, 4);
        // The published mix: episodes 76 %, shorts 9 %, movies 6 %, videos 3 %, series 2.5 %,
        // TV movies 1.5 %, the rest a few tenths each.
        static const char *realTypes[] = {"tvEpisode", "short", "movie", "video", "tvSeries", "tvMovie",
                                          "tvMiniSeries", "videoGame", "tvSpecial", "tvShort"};
        // The weights sum to 1000, so 766 of every 1000 titles are episodes, following the mix in
        // the comment above.
        std::discrete_distribution<int> realType({766, 90, 60, 30, 25, 15, 5, 4, 4, 1});
        for (int i = 0; i < TitleLines; ++i) {
            const char *t = shape().mostlyEpisodes ? realTypes[realType(rng)] : types[type(rng)];
            kept[size_t(i)] = std::string_view(t) != "tvEpisode" && std::string_view(t) != "videoGame"
                              && std::string_view(t) != "tvSpecial";
            primary[size_t(i)] = titleText(rng, words, false);
            appendId(s, "tt", titleNumber(i));
            s += '\t';
            s += t;
            s += '\t';
            s += primary[size_t(i)];
            s += '\t';
            // The original title differs from the primary one with chance 1/5, and then it is
            // drawn with accents.
            if (coin(rng) == 0)
                s += titleText(rng, words, true);
            else
                s += primary[size_t(i)];
            // isAdult is always 0 and endYear is empty (\N); runtime is \N in one case in five.
            s += "\t0\t" + std::to_string(year(rng)) + "\t\\N\t";
            s += coin(rng) == 0 ? std::string("\\N") : std::to_string(minutes(rng));
            s += '\t';
            const int n = gc(rng);
            for (int k = 0; k < n; ++k) {
                if (k > 0)
                    s += ',';
                s += genres[g(rng)];
            }
            out.line();
        }
    }
    {
        GzipOut out(d.filePath("title.ratings.tsv.gz"));
        std::string &s = out.text();
        s += "tconst\taverageRating\tnumVotes";
        out.line();
        std::uniform_real_distribution<double> exponent(0.7, 6.4), rating(1.0, 9.9);
        std::uniform_int_distribution<int> coin(0, 9);
        for (int i = 0; i < TitleLines; ++i) {
            // The minimum shape skips 4 draws in 10, so 60 % of titles are rated. The real shape
            // first skips 9 in 10, then skips 3 in 10 of the remaining titles that are not kept:
            // kept titles are rated 10 % of the time, the others 7 %.
            if (shape().mostlyEpisodes ? coin(rng) < 9 || (coin(rng) < 3 && !kept[size_t(i)]) : coin(rng) < 4)
                continue;
            char r[8];
            std::snprintf(r, sizeof r, "%.1f", rating(rng));
            appendId(s, "tt", titleNumber(i));
            s += '\t';
            s += r;
            s += '\t';
            // numVotes is 10 raised to a uniform power between 0.7 and 6.4, which gives from 5 up
            // to about 2.5 million votes.
            s += std::to_string(qint64(std::pow(10.0, exponent(rng))));
            out.line();
        }
    }
    {
        GzipOut out(d.filePath("title.akas.tsv.gz"));
        std::string &s = out.text();
        s += "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\tisOriginalTitle";
        out.line();
        static const char *regions[] = {"US", "CZ", "DE", "FR", "GB", "IT", "ES", "JP", "BR", "PL", "SK", "\\N"};
        static const char *types[] = {"imdbDisplay", "\\N", "working", "alternative", "original", "festival"};
        // Each title gets a Poisson number of akas with mean AkaLines / TitleLines, 6.25 in the
        // minimum shape. The loop stops as soon as AkaLines are written, and the last title takes
        // whatever remains, so the file holds exactly AkaLines akas.
        const double perTitle = double(AkaLines) / TitleLines;
        std::poisson_distribution<int> count(perTitle);
        std::uniform_int_distribution<int> region(0, 11), type(0, 5), coin(0, 2);
        qint64 written = 0;
        for (int i = 0; i < TitleLines && written < AkaLines; ++i) {
            const int n = i + 1 == TitleLines ? int(AkaLines - written) : count(rng);
            for (int k = 1; k <= n && written < AkaLines; ++k, ++written) {
                appendId(s, "tt", titleNumber(i));
                // The ordering is numbered from 1 within each title.
                s += '\t' + std::to_string(k) + '\t';
                // One aka in three repeats the primary title; the rest are newly drawn with
                // accents.
                s += coin(rng) == 0 ? primary[size_t(i)] : titleText(rng, words, true);
                s += '\t';
                s += regions[region(rng)];
                s += "\t\\N\t";
                s += types[type(rng)];
                s += "\t\\N\t0";
                out.line();
            }
        }
    }
    {
        GzipOut crew(d.filePath("title.crew.tsv.gz"));
        GzipOut principals(d.filePath("title.principals.tsv.gz"));
        std::string &c = crew.text();
        std::string &p = principals.text();
        c += "tconst\tdirectors\twriters";
        crew.line();
        p += "tconst\tordering\tnconst\tcategory\tjob\tcharacters";
        principals.line();
        static const char *categories[] = {"actor", "actress", "actor", "actress", "actor", "self",
                                           "director", "writer", "producer", "composer",
                                           "cinematographer", "editor"};
        // The mean is 12.5 principals per title in the minimum shape. Unlike the akas, this loop
        // visits every title, because each title needs its crew line with one or two directors.
        std::poisson_distribution<int> count(double(PrincipalLines) / TitleLines);
        std::uniform_int_distribution<int> person(1, NameLines), category(0, 11), dirs(1, 2),
            coin(0, 9);
        qint64 written = 0;
        for (int i = 0; i < TitleLines; ++i) {
            appendId(c, "tt", titleNumber(i));
            c += '\t';
            const int nd = dirs(rng);
            for (int k = 0; k < nd; ++k) {
                if (k > 0)
                    c += ',';
                appendId(c, "nm", person(rng));
            }
            c += "\t\\N";
            crew.line();
            // The last title takes the remainder of PrincipalLines. The inner loop never passes
            // that count, and the max keeps the remainder from going negative.
            const int n = i + 1 == TitleLines ? int(std::max<qint64>(0, PrincipalLines - written)) : count(rng);
            for (int k = 1; k <= n && written < PrincipalLines; ++k, ++written) {
                const char *cat = categories[category(rng)];
                appendId(p, "tt", titleNumber(i));
                p += '\t' + std::to_string(k) + '\t';
                appendId(p, "nm", person(rng));
                p += '\t';
                p += cat;
                p += "\t\\N\t";
                const std::string_view cv(cat);
                // Acting categories get a characters list with one name; in one case in ten a
                // second entry, "Narrator", follows it.
                if (cv == "actor" || cv == "actress" || cv == "self") {
                    p += "[\"";
                    // The character name draws fresh person numbers, reduced modulo the list
                    // sizes, so it has no link to the principal's nconst.
                    p += words.first[size_t(person(rng)) % words.first.size()];
                    p += ' ';
                    p += words.last[size_t(person(rng)) % words.last.size()];
                    if (coin(rng) == 0)
                        p += "\",\"Narrator";
                    p += "\"]";
                } else {
                    p += "\\N";
                }
                principals.line();
            }
        }
    }
    {
        GzipOut out(d.filePath("name.basics.tsv.gz"));
        std::string &s = out.text();
        s += "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\tknownForTitles";
        out.line();
        // Names get ids 1 to NameLines, the same range that person draws from, so every nconst
        // written in crew and principals has a name line.
        std::uniform_int_distribution<int> pick(0, 2999), year(1880, 2010), title(0, TitleLines - 1);
        for (int i = 1; i <= NameLines; ++i) {
            appendId(s, "nm", i);
            s += '\t';
            s += words.first[size_t(pick(rng))];
            s += ' ';
            s += words.last[size_t(pick(rng))];
            s += '\t' + std::to_string(year(rng)) + "\t\\N\tactor,director\t";
            appendId(s, "tt", titleNumber(title(rng)));
            out.line();
        }
    }
    // The marker is written last, so a run interrupted earlier leaves no marker and ensureDownload
    // generates the files again.
    QFile marker(d.filePath("complete"));
    marker.open(QIODevice::WriteOnly);
}

// Returns true at once when the marker exists. Otherwise it generates the download, prints the
// time taken on standard error, and reports whether the marker now exists.
bool ensureDownload()
{
    const QString folder = benchFolder();
    if (QFileInfo::exists(QDir(folder).filePath("complete")))
        return true;
    const auto start = std::chrono::steady_clock::now();
    generate(folder);
    std::fprintf(stderr, "generated the download in %.0f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return QFileInfo::exists(QDir(folder).filePath("complete"));
}

// QFileInfo gives size 0 for a file that does not exist, so a missing file adds nothing to the
// total.
qint64 compressedBytes()
{
    qint64 total = 0;
    for (const QString &name : datasets::datasetFileNames())
        total += QFileInfo(QDir(benchFolder()).filePath(name)).size();
    return total;
}

// ru_maxrss is the process's peak so far, counted in kilobytes on Linux. It therefore includes
// everything that ran earlier in the same process.
double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_DatasetsImport(benchmark::State &state)
{
    if (!ensureDownload()) {
        state.SkipWithError("the download could not be generated");
        return;
    }
    const double before = peakResidentMb();
    for (auto _ : state) {
        // Iterations(1) makes the loop body run once, so the counters below describe a single
        // import.
        datasets::DatasetImport import(benchFolder(), indexPath());
        // Seconds spent in each step, from the progress reports: where the time goes.
        QStringList steps;
        std::vector<double> seconds;
        auto stepStart = std::chrono::steady_clock::now();
        import.setProgress([&](const QString &file, int) {
            if (!steps.isEmpty() && steps.last() == file)
                return;
            const auto now = std::chrono::steady_clock::now();
            if (!steps.isEmpty())
                seconds.push_back(std::chrono::duration<double>(now - stepStart).count());
            stepStart = now;
            steps << file;
        });
        const datasets::DatasetImport::Result result = import.run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count());
        for (qsizetype i = 0; i < steps.size(); ++i)
            std::fprintf(stderr, "%8.1f s  %s\n", seconds[size_t(i)], steps.at(i).toUtf8().constData());
        // A failed import still prints its step times before the benchmark is skipped.
        if (result != datasets::DatasetImport::Result::Done) {
            state.SkipWithError(import.error().toUtf8().constData());
            return;
        }
        state.counters["titles"] = double(import.counts().titles);
        state.counters["akas"] = double(import.counts().akas);
        state.counters["cast"] = double(import.counts().cast);
    }
    const double mb = double(compressedBytes()) / 1e6;
    state.counters["input_MB"] = mb;
    // kIsRate divides by the elapsed time, turning the megabytes read into megabytes per second.
    state.counters["input_MB_per_s"] = benchmark::Counter(mb * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["index_MB"] = double(QFileInfo(indexPath()).size()) / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentMb();
    state.counters["RSS_before_MB"] = before;
}
BENCHMARK(BM_DatasetsImport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Only inflating the files and splitting their lines, as the import reads them: the cost of a
// line the import skips (the real downloads are mostly episodes), for the extrapolation.
void BM_DatasetsRead(benchmark::State &state)
{
    if (!ensureDownload()) {
        state.SkipWithError("the download could not be generated");
        return;
    }
    qint64 lines = 0;
    for (auto _ : state) {
        for (const QString &name : datasets::datasetFileNames()) {
            datasets::GzipLines in;
            if (!in.open(QDir(benchFolder()).filePath(name))) {
                state.SkipWithError(in.error().toUtf8().constData());
                return;
            }
            std::string_view line;
            while (in.next(&line)) {
                ++lines;
                // Counting tabs, checking UTF-8 and parsing the first field as a title id give
                // each line a fixed amount of work, the same in every file.
                int tabs = 0;
                for (const char c : line)
                    tabs += c == '\t';
                benchmark::DoNotOptimize(tabs);
                benchmark::DoNotOptimize(datasets::isValidUtf8(line));
                benchmark::DoNotOptimize(datasets::idNumber(line.substr(0, line.find('\t')), "tt"));
            }
        }
    }
    const double mb = double(compressedBytes()) / 1e6;
    state.counters["input_MB_per_s"] = benchmark::Counter(mb * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["lines"] = double(lines);
    // kInvert turns lines per second into elapsed time per line.
    state.counters["ns_per_line"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DatasetsRead)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Titles to look for, as a user's files name them, with the title each should find: the
// primary title with the year, an alternative title without diacritics, a title in lower case
// with release words.
struct SampleQuery
{
    QString text;
    qint64 id;
};
// Reads up to count titles with id % 97 = 3 through a connection of its own, and cycles through
// three query forms: i = 0 gives "Title (1999)", i = 1 gives the search key of the first aka (the
// title when there is none), and i = 2 gives the lower-case title followed by ".1080p.x264".
QList<SampleQuery> sampleQueries(int count)
{
    QList<SampleQuery> queries;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sample");
        db.setDatabaseName(indexPath());
        db.open();
        // The query and the database handle live inside the block, so they are destroyed before
        // removeDatabase; Qt warns when a connection is removed while it is still in use.
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT t.title, t.year, (SELECT a.text FROM akas a WHERE a.title = t.id AND a.text IS NOT NULL LIMIT 1), t.id "
                              "FROM titles t WHERE t.id % 97 = 3 LIMIT %1").arg(count));
        int i = 0;
        while (q.next()) {
            const QString title = q.value(0).toString();
            const QString aka = q.value(2).toString();
            const qint64 id = q.value(3).toLongLong();
            switch (i++ % 3) {
            case 0: queries << SampleQuery{title + QStringLiteral(" (") + q.value(1).toString() + u')', id}; break;
            case 1: queries << SampleQuery{aka.isEmpty() ? title : datasets::searchKey(aka), id}; break;
            default: queries << SampleQuery{title.toLower() + QStringLiteral(".1080p.x264"), id}; break;
            }
        }
    }
    QSqlDatabase::removeDatabase("sample");
    return queries;
}

// Sorts in ascending order, then takes element size × p / 100. For 2000 times that is index 1000
// for p50, 1900 for p95 and 1980 for p99, plus the last element as the maximum.
void percentiles(benchmark::State &state, std::vector<double> &ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty())
        return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["max_ms"] = ms.back();
}

void BM_DatasetsSearch(benchmark::State &state)
{
    if (!QFileInfo::exists(indexPath())) {
        state.SkipWithError("import first (BM_DatasetsImport)");
        return;
    }
    // Queries are built and the index is opened before the loop, so only search() falls inside
    // each measured interval.
    const QList<SampleQuery> queries = sampleQueries(2000);
    datasets::DatasetIndex index(indexPath());
    std::vector<double> ms;
    qint64 first = 0, shown = 0;
    for (auto _ : state) {
        for (const SampleQuery &q : queries) {
            const auto start = std::chrono::steady_clock::now();
            const auto result = index.search(q.text, 20);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            // Only the first four candidates are checked; a match at index 0 also counts as first.
            for (qsizetype i = 0; i < result.size() && i < 4; ++i)
                if (result.at(i).id == q.id) {
                    first += i == 0;
                    ++shown;
                    break;
                }
        }
    }
    percentiles(state, ms);
    state.counters["queries"] = double(queries.size());
    // Sought title as the first candidate, and among the four the add window shows. Generated
    // titles repeat words, so several titles may match a query equally well.
    state.counters["first_share"] = double(first) / double(ms.size());
    // Both shares are divided by the number of searches timed, one entry in ms per query.
    state.counters["top4_share"] = double(shown) / double(ms.size());
}
BENCHMARK(BM_DatasetsSearch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DatasetsFill(benchmark::State &state)
{
    if (!QFileInfo::exists(indexPath())) {
        state.SkipWithError("import first (BM_DatasetsImport)");
        return;
    }
    std::vector<qint64> ids;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ids");
        db.setDatabaseName(indexPath());
        db.open();
        QSqlQuery q(db);
        // The ids come from a different filter than the search queries (id % 89 = 5), up to 2000
        // of them.
        q.exec("SELECT id FROM titles WHERE id % 89 = 5 LIMIT 2000");
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    QSqlDatabase::removeDatabase("ids");
    datasets::DatasetIndex index(indexPath());
    std::vector<double> ms;
    for (auto _ : state) {
        for (const qint64 id : ids) {
            const auto start = std::chrono::steady_clock::now();
            MovieRow row;
            // A title the index does not return is timed as well, without filling a row.
            if (const auto movie = index.movie(id, QStringLiteral("CZ")))
                datasets::fillRow(*movie, row, true);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    percentiles(state, ms);
}
BENCHMARK(BM_DatasetsFill)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Qt SQL needs a QCoreApplication, so one exists before any benchmark opens the index.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Generating the download takes minutes and memory of its own: "--generate-only" does it in
    // a run of its own, so that the import's peak memory is measured without it.
    if (argc > 1 && std::string_view(argv[1]) == "--generate-only")
        return ensureDownload() ? 0 : 1;
    // Initialize removes the benchmark flags it recognises from argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
