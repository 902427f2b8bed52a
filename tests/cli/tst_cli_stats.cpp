/*
 * Checks the stats command's summary lines and count tables on one list with three rows: an HD
 * movie, a plain movie and a series. writeList fills rows through a small lambda that first sets
 * the seen, series and HD-count columns to "0" and then writes the given cells over them. The list
 * is written once in initTestCase and used by every test. summaryAndTables compares the whole
 * output, filtersChooseRowsAndLines applies query-style filters, and errors checks refusals.
 */
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "refusal.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Two movies (one HD) and a series; 90 and 100 minutes; my ratings 7 and 8; one seen.
QString writeList(const QString &path)
{
    std::vector<MovieRow> rows(1);
    const QStringList header = MovieTable::defaultHeaders(true, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    const auto add = [&](std::initializer_list<std::pair<int, const char *>> cells) {
        MovieRow &r = rows.emplace_back();
        r[ColSeen] = "0";
        r[ColSeries] = "0";
        r[ColHdCount] = "0";
        for (const auto &[col, text] : cells)
            r[size_t(col)] = QString::fromUtf8(text);
    };
    add({{ColImdbId, "0113277"}, {ColTitle, "Heat"}, {ColGenre, "Crime, Drama"},
         {ColDirector, "Michael Mann"}, {ColCountry, "USA"}, {ColYear, "1995"}, {ColRating, "83"},
         {ColMyRating, "7"}, {ColSeen, "201302"}, {ColMainLength, "90"}, {ColAltLength, "90"},
         {ColFiles, "/m/heat.mkv (5000)|/m/heat2.mkv (4000)|"}, {ColHdCount, "2"},
         {ColCast, "Al Pacino (0000199~Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)"}});
    add({{ColImdbId, "0000002"}, {ColTitle, "Heat Song"}, {ColGenre, "Musical, Romance"},
         {ColDirector, "Michael Mann, Jan Hřebejk"}, {ColCountry, "Czech Republic, USA"},
         {ColYear, "1998"}, {ColRating, "70"}, {ColMyRating, "8"}, {ColMainLength, "100"},
         {ColAltLength, "100"}, {ColFiles, "/m/song.avi (700)|"},
         {ColCast, "Al Pacino (0000199~Singer)"}});
    add({{ColImdbId, "0000003"}, {ColTitle, "Series"}, {ColGenre, "Drama"}, {ColCountry, "UK"},
         {ColFiles, "/s/1.avi (1)|/s/2.avi (1)|/s/3.avi (1)|"}, {ColSeries, "1"},
         {ColCast, "Jiří Kodet (0463526)"}});
    return ListFile::writeRows(path, rows) ? path : QString();
}

} // namespace

class TestCliStats : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void summaryAndTables();
    void filtersChooseRowsAndLines();
    void errors();

private:
    // The temporary folder lives as long as the test object, so the list made in initTestCase
    // stays for every test.
    QTemporaryDir m_dir;
    QString m_list;
};

void TestCliStats::initTestCase()
{
    m_list = writeList(m_dir.filePath("movies.xls"));
    QVERIFY(!m_list.isEmpty());
}

void TestCliStats::summaryAndTables()
{
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {"stats", m_list}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    // Files are 2 + 1 + 3 = 6, Heat's two counting as HD since its HD count is 2. Years 1995 and
    // 1998 give 1996, lengths 90 and 100 give 95 with 190 their sum, IMDb ratings 83 and 70 give
    // 76%, and my ratings 7 and 8 give eight stars. Only Heat has a seen value, so 1 of 3 is 33%;
    // the series has no year, length or ratings.
    const QString expected = QStringLiteral(
        "Number of movies: 2 (HD: 1, remainder: 1)\n"
        "Number of series: 1 (HD: 0, remainder: 1)\n"
        "Number of files: 6 (HD: 2, remainder: 4)\n"
        "Number of genres: 5\n"
        "Number of countries: 3\n"
        "Number of directors: 2\n"
        "Number of actors: 3\n"
        "Average year: 1996\n"
        "Average length: 190 (190) minutes\n"
        "Average length: 95 (95) minutes\n"
        "Average IMDb rating: 76%\n"
        "My average rating: ********\n"
        "Views: 1/3 (33%)\n"
        "\nGenre\tCount\nDrama\t2\nCrime\t1\nMusic\t1\nMusical\t1\nRomance\t1\n"
        "\nCountry\tCount\nUSA\t2\nCzech Republic\t1\nUK\t1\n"
        "\nDirector\tCount\nMichael Mann\t2\nJan Hřebejk\t1\n"
        "\nActor\tCount\nAl Pacino\t2\nJiří Kodet\t1\nRobert De Niro\t1\n");
    QCOMPARE(QString::fromUtf8(out), expected);
}

void TestCliStats::filtersChooseRowsAndLines()
{
    QByteArray out;
    // The filter options of query: only the rows that pass, and the boxes choose the lines.
    QCOMPARE(runProgram(cliPath(), {"stats", m_list, "--title", "heat", "--hd", "yes"}, &out), 0);
    const QStringList lines = QString::fromUtf8(out).split(u'\n');
    QCOMPARE(lines.mid(0, 3), (QStringList{"Number of movies: 1", "Number of series: 0",
                                           "Number of files: 2 (HD: 2, remainder: 0)"}));
    QVERIFY(lines.contains("My average rating: *******"));
    // Only the series is left, so the output starts with the series line, then its three files and
    // its single genre.
    QCOMPARE(runProgram(cliPath(), {"stats", m_list, "--series", "yes", "--hd", "no"}, &out), 0);
    QCOMPARE(QString::fromUtf8(out).split(u'\n').mid(0, 3),
             (QStringList{"Number of series: 1", "Number of files: 3", "Number of genres: 1"}));
}

void TestCliStats::errors()
{
    using cli::Usage;
    QString why = cli::refusalMismatch({"stats"}, "stats takes one list file", Usage::Shown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    why = cli::refusalMismatch({"stats", m_list, "--hd", "maybe"}, "--hd takes yes or no", Usage::Shown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // The reason ends in "*", so any text after the path passes, and no usage text is expected.
    why = cli::refusalMismatch({"stats", m_dir.filePath("missing.xls")},
                               m_dir.filePath("missing.xls") + ": *", Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliStats);
#include "tst_cli_stats.moc"
