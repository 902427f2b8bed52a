/*
 * Writes one list of five movies into a temporary folder and runs the program's query and copy
 * commands over it, checking which ids are printed in which order and which messages each bad
 * option gives. The Movies table feeds writeList, which builds a header row and one row per movie.
 * ids reduces output to the first field of each line, so filter and sort rows compare only ids.
 * The copy tests save a template into a fresh TestHome before running copy.
 */
#include "common/testenv.h"
#include "browse/clipboardtemplates.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "refusal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One movie's column values as UTF-8 strings; an empty string leaves the column empty.
struct Movie
{
    const char *id;
    const char *title;
    const char *original;
    const char *genre;
    const char *director;
    const char *year;
    const char *rating;
    const char *myRating;
    const char *mainLength;
    const char *altLength;
    const char *hd;
    const char *series;
    const char *cast;
};

// Edge cases built into the data: an empty original title, a title with a tab, no year or rating
// for Matka, and different main and alternative lengths for Matka (95 and 102).
const Movie Movies[] = {
    {"0113277", "Heat", "", "Crime, Drama", "Michael Mann", "1995", "83", "9", "170", "170", "1",
     "0", "Al Pacino (0000199~Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)"},
    {"0078718", "...And Justice for All", "", "Crime, Drama", "Norman Jewison", "1979", "74", "",
     "119", "119", "0", "0", "Al Pacino (0000199~Arthur Kirkland)"},
    {"0120735", "\xe2\x80\x9ePel\xc3\xad\xc5\xa1ky\xe2\x80\x9c", "Cosy Dens", "Comedy, Drama",
     "Jan H\xc5\x99" "ebejk", "1999", "82", "10", "116", "116", "0", "0", "Jiri Kodet (0463526)"},
    {"0000004", "Matka", "MATador", "Drama, Comedy", "Christopher Nolan, Ridley Scott", "", "",
     "2", "95", "102", "2", "0", ""},
    {"0000005", "Dark\tSeries", "", "Crime, Drama, Mystery", "Ridley Scott", "2017", "87", "",
     "60", "60", "0", "1", ""},
};

// Returns the path when the rows were written and an empty string otherwise, so initTestCase can
// test success with isEmpty.
QString writeList(const QString &path)
{
    std::vector<MovieRow> rows(1);
    const QStringList header = MovieTable::defaultHeaders(true, {});
    for (int c = 0; c < header.size(); ++c)
        rows[0][size_t(c)] = header.at(c);
    for (const Movie &m : Movies) {
        // Rows are appended after the header, so the list keeps Movies order: file order in the
        // tests is that order.
        MovieRow &r = rows.emplace_back();
        r[ColImdbId] = m.id;
        r[ColTitle] = QString::fromUtf8(m.title);
        r[ColOriginalTitle] = m.original;
        r[ColGenre] = m.genre;
        r[ColDirector] = QString::fromUtf8(m.director);
        r[ColYear] = m.year;
        r[ColRating] = m.rating;
        r[ColMyRating] = m.myRating;
        r[ColMainLength] = m.mainLength;
        r[ColAltLength] = m.altLength;
        r[ColHdCount] = m.hd;
        r[ColSeries] = m.series;
        r[ColCast] = m.cast;
    }
    return ListFile::writeRows(path, rows) ? path : QString();
}

// The ids printed, one per line; the titles are checked separately.
QStringList ids(const QByteArray &out)
{
    QStringList l;
    // Empty lines are skipped, so empty output gives an empty list.
    for (const QString &line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts))
        l << line.section(u'\t', 0, 0);
    return l;
}

} // namespace

class TestCliQuery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filtersAndSorts_data();
    void filtersAndSorts();
    void printsIdsAndTitles();
    void errors_data();
    void errors();
    void copyFillsTheTemplate_data();
    void copyFillsTheTemplate();
    void copyErrors_data();
    void copyErrors();

private:
    // Holds the list for the whole class; it is written once and only read by the tests.
    QTemporaryDir m_dir;
    QString m_list;
};

void TestCliQuery::initTestCase()
{
    m_list = writeList(m_dir.filePath("movies.xls"));
    QVERIFY(!m_list.isEmpty());
}

void TestCliQuery::filtersAndSorts_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("shown");
    const QString heat = "0113277", justice = "0078718", pelisky = "0120735", matka = "0000004",
                  dark = "0000005";
    QTest::newRow("everything in file order") << QStringList{} << QStringList{heat, justice, pelisky, matka, dark};
    // The original title MATador is searched as well as the title, and matching ignores case.
    QTest::newRow("title also in the original title")
        << QStringList{"--title", "MAT"} << QStringList{matka};
    QTest::newRow("title ignores case") << QStringList{"--title", "pel"} << QStringList{pelisky};
    // Any of the named genres is enough: Comedy matches Pelíšky and Matka, Mystery matches Dark.
    QTest::newRow("genres any of") << QStringList{"--genres", "Comedy,Mystery"}
                                   << QStringList{pelisky, matka, dark};
    // --only keeps movies whose genres all lie within the set: Heat drops out because of Crime.
    QTest::newRow("genres only, names in any case and order")
        << QStringList{"--genres", "drama, comedy", "--only"} << QStringList{pelisky, matka};
    QTest::newRow("genres all") << QStringList{"--genres", "Crime,Drama", "--all"}
                                << QStringList{heat, justice, dark};
    // Every name must appear: Matka has both directors, Dark only one.
    QTest::newRow("director names all present")
        << QStringList{"--director", "nolan, scott"} << QStringList{matka};
    // Names are matched against actors and roles, and both must appear: Heat has Pacino as Hanna,
    // while Justice has Pacino in another role.
    QTest::newRow("people: actors and characters")
        << QStringList{"--people", "pacino, hanna"} << QStringList{heat};
    // Matka has no year and still passes; Justice, 1979, and Dark, 2017, do not.
    QTest::newRow("year range passes undated movies")
        << QStringList{"--year", "1990-2000"} << QStringList{heat, pelisky, matka};
    // Matka's main length 95 is outside 100-120 but its alternative 102 is inside, so it is kept.
    QTest::newRow("length from the alternative time")
        << QStringList{"--length", "100-120"} << QStringList{justice, pelisky, matka};
    // Dark with 87 and Justice with 74 fall outside; Matka has no rating and passes.
    QTest::newRow("rating range passes unrated movies")
        << QStringList{"--rating", "80-85"} << QStringList{heat, pelisky, matka};
    // Any HD value other than 0 counts as yes: Heat has 1 and Matka 2.
    QTest::newRow("HD") << QStringList{"--hd", "yes"} << QStringList{heat, matka};
    QTest::newRow("not series") << QStringList{"--series", "no"} << QStringList{heat, justice, pelisky, matka};
    QTest::newRow("sort by title key")
        << QStringList{"--sort", "title"} << QStringList{justice, dark, heat, matka, pelisky};
    // Descending by my rating: 10, 9, 2, then the two empty ratings in file order.
    QTest::newRow("sort by my rating descending, empty last")
        << QStringList{"--sort", "My-Rating:desc"} << QStringList{pelisky, heat, matka, justice, dark};
    // The order here follows the years ascending, 1979, 1995, 1999, 2017, with undated Matka last.
    QTest::newRow("sort by column number")
        << QStringList{"--sort", "5"} << QStringList{justice, heat, pelisky, dark, matka};
    // Dark, from 2017, is cut by the range, and undated Matka comes last even when sorting
    // descending.
    QTest::newRow("filter and sort together")
        << QStringList{"--genres", "Drama", "--year", "1970-2013", "--sort", "year:desc"}
        << QStringList{pelisky, heat, justice, matka};
}

void TestCliQuery::filtersAndSorts()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, shown);
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), QStringList{"query", m_list} + options, &out, &err), 0);
    QCOMPARE(err, QByteArray());
    QCOMPARE(ids(out), shown);
}

void TestCliQuery::printsIdsAndTitles()
{
    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), {"query", "--series", "yes", m_list}, &out, &err), 0);
    // A tab inside a title is printed as backslash and t, so every line keeps exactly two
    // tab-separated fields.
    QCOMPARE(out, QByteArray("0000005\tDark\\tSeries\n"));
    // Options may come before or after the list; the search text is given here as non-ASCII UTF-8
    // bytes.
    QCOMPARE(runProgram(cliPath(), {"query", m_list, "--title", "\xc5\xa1" "ky"}, &out, &err), 0);
    QCOMPARE(out, QByteArray("0120735\t\xe2\x80\x9ePel\xc3\xad\xc5\xa1ky\xe2\x80\x9c\n"));
    QCOMPARE(runProgram(cliPath(), {"query", m_list, "--title", "nothing like it"}, &out, &err), 0);
    // No match still exits with status 0 and prints nothing.
    QCOMPARE(out, QByteArray());
}

void TestCliQuery::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");  // a final "*" stands for any reason
    QTest::addColumn<bool>("usage");
    QTest::newRow("no list") << QStringList{"query"} << "query takes one list file" << true;
    QTest::newRow("two lists") << QStringList{"query", "a.xls", "b.xls"} << "query takes one list file"
                               << true;
    QTest::newRow("unknown option") << QStringList{"query", "L", "--colour", "red"}
                                    << "query does not know --colour" << true;
    QTest::newRow("missing value") << QStringList{"query", "L", "--title"} << "--title needs a value"
                                   << true;
    QTest::newRow("range upside down") << QStringList{"query", "L", "--year", "2000-1990"}
                                       << "--year takes FROM-TO with FROM not above TO" << true;
    QTest::newRow("range not numbers") << QStringList{"query", "L", "--length", "90"}
                                       << "--length takes FROM-TO with FROM not above TO" << true;
    QTest::newRow("hd not yes or no") << QStringList{"query", "L", "--hd", "maybe"}
                                      << "--hd takes yes or no" << true;
    QTest::newRow("unknown genre") << QStringList{"query", "L", "--genres", "Drama,Opera"}
                                   << "unknown genre \"Opera\"" << true;
    QTest::newRow("only without genres") << QStringList{"query", "L", "--only"}
                                         << "--only and --all go with --genres" << true;
    QTest::newRow("only and all") << QStringList{"query", "L", "--genres", "Drama", "--only", "--all"}
                                  << "--only and --all exclude each other" << true;
    QTest::newRow("unknown sort column") << QStringList{"query", "L", "--sort", "storyline"}
                                         << "unknown sort column \"storyline\"" << true;
    // A missing list is refused without the usage text, and any reason after the path is accepted.
    QTest::newRow("list not there") << QStringList{"query", "/nonexistent/movies.xls"}
                                    << "/nonexistent/movies.xls: *" << false;
    // A column number outside the ones accepted for sorting is refused the same way as an unknown
    // name.
    QTest::newRow("hidden column number") << QStringList{"query", "L", "--sort", "19"}
                                          << "unknown sort column \"19\"" << true;
}

void TestCliQuery::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(bool, usage);
    // "L" is replaced by the real list, so refusals come from the options, not from a missing
    // file.
    for (QString &a : args)
        if (a == "L")
            a = m_list;
    const QString why =
        cli::refusalMismatch(args, message, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestCliQuery::copyFillsTheTemplate_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("built-in template: one title per line, filtered")
        << QStringList{"--genres", "Crime", "--year", "1990-2020"}
        << QByteArray("Heat\nDark\tSeries\n");
    QTest::newRow("stored template with its separator")
        << QStringList{"--template", "mine", "--genres", "Crime,Drama", "--all", "--series", "no"}
        << QByteArray("Heat (1995) 83%; ...And Justice for All (1979) 74%\n");
    QTest::newRow("nothing passes: nothing printed") << QStringList{"--title", "no such movie"}
                                                     << QByteArray();
    QTest::newRow("rich text form") << QStringList{"--title", "pel", "--format", "rtf"}
                                    << QByteArray("\\u8222?Pel\\u237?\\u353?ky\\u8220?}");
    QTest::newRow("html form") << QStringList{"--title", "pel", "--format", "html"}
                               << QByteArray("Pel\xc3\xad\xc5\xa1ky");
}

void TestCliQuery::copyFillsTheTemplate()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, expected);
    TestHome home;  // the data folder of the run
    ClipboardTemplates templates(home.path());
    // The stored template prints title, year and the rating followed by a percent sign, 83
    // becoming "83%".
    templates.movie().setPlainText(QStringLiteral("%title (%year) %imdb"));
    templates.separator().setPlainText(QStringLiteral("; "));
    QVERIFY(templates.save(QStringLiteral("mine")));

    QByteArray out, err;
    QCOMPARE(runProgram(cliPath(), QStringList{"copy", m_list} + options, &out, &err), 0);
    QCOMPARE(err, QByteArray());
    // For rtf and html only the encoded title is looked for, since the rest of that output is not
    // compared.
    if (options.contains("--format"))
        QVERIFY2(out.contains(expected), out.constData());
    else
        QCOMPARE(out, expected);
    // Printing wrote nothing into the data folder.
    QCOMPARE(QDir(home.path()).entryList({"*.rtf"}, QDir::Files).size(), 2);
}

void TestCliQuery::copyErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("usage");
    QTest::newRow("unknown form") << QStringList{"copy", "L", "--format", "pdf"}
                                  << "--format takes text, html or rtf" << true;
    // A template that is not stored is refused without the usage text, and so is a name that
    // contains a folder.
    QTest::newRow("template not stored") << QStringList{"copy", "L", "--template", "nope"}
                                         << "nope: no such template (or not readable)" << false;
    QTest::newRow("template name with a folder") << QStringList{"copy", "L", "--template", "../x"}
                                                 << "../x: no such template (or not readable)" << false;
    // copy checks the filter options the same way query does.
    QTest::newRow("filter options checked too") << QStringList{"copy", "L", "--hd", "maybe"}
                                                << "--hd takes yes or no" << true;
    QTest::newRow("no list") << QStringList{"copy"} << "copy takes one list file" << true;
}

void TestCliQuery::copyErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QFETCH(bool, usage);
    // Gives copy a fresh data folder, so no template stored by another test can be found.
    TestHome home;
    for (QString &a : args)
        if (a == "L")
            a = m_list;
    const QString why =
        cli::refusalMismatch(args, message, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliQuery);
#include "tst_cli_query.moc"
