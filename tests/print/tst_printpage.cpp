// The print page builder: the movie block filled per movie, pagination, escaping, templates,
// and the job that runs it on a worker thread with restart and stop.

#include "common/testenv.h"
#include "common/testmain.h"
#include "print/pagemeasure.h"
#include "print/printjob.h"
#include "print/printpage.h"
#include "print/printtemplate.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// Builds a row with every column the movie block prints. The cast follows the "Name (id~Role)|"
// form, including a trailing "|" and a second actor without a role. The other tests lean on these
// defaults: the rating "7.5" shows up as "7.5%", and "A story." is the storyline that gets
// measured.
MovieRow movie(const QString &id, const QString &title)
{
    MovieRow row;
    row[ColImdbId] = id;
    row[ColTitle] = title;
    row[ColGenre] = QStringLiteral("Drama");
    row[ColCountry] = QStringLiteral("USA");
    row[ColYear] = QStringLiteral("1999");
    row[ColLength] = QStringLiteral("120 min");
    row[ColDirector] = QStringLiteral("Someone");
    row[ColRating] = QStringLiteral("7.5");
    row[ColCast] = QStringLiteral("Anna Actor (0000001~Heroine)|Bob Actor (0000002)|");
    row[ColStoryline] = QStringLiteral("A story.");
    return row;
}

// Ids are zero-padded to seven digits, so i = 3 gives "0000003" and "Movie 3". That matches the
// file name writePoster uses for movie 1, "0000001.jpg".
std::vector<MovieRow> movies(int count)
{
    std::vector<MovieRow> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(movie(QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')),
                            QStringLiteral("Movie %1").arg(i)));
    return out;
}

// Uses the built-in template and a pictures folder that does not exist, so no poster is found. A
// measure that returns 0 means pagination depends only on the base height of each block.
PrintPage::Input input(std::vector<MovieRow> rows, PrintOptions options = {})
{
    PrintPage::Input in;
    in.templateText = PrintTemplate::builtIn();
    in.movies = std::move(rows);
    in.options = options;
    in.picturesFolder = QStringLiteral("/nonexistent");
    in.measure = [](const QString &) { return 0; };
    return in;
}

// The class of each movie block of a page, in order ("movie" or "movie1").
QStringList blockClasses(const QString &html)
{
    QStringList out;
    // Matches only the exact classes "movie" and "movie1", in document order. "movie1" marks a
    // block that ends a page.
    static const QRegularExpression re(QStringLiteral("<div class=\"(movie1?)\">"));
    auto it = re.globalMatch(html);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

// Writes a plain 64×90 JPEG named after the movie id, which is enough for the builder to find a
// poster. QVERIFY inside this void helper only returns from the helper, not from the calling test.
void writePoster(const QString &folder, const QString &id, QColor colour)
{
    QDir().mkpath(folder);
    QImage image(64, 90, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(QDir(folder).filePath(id + QStringLiteral(".jpg")), "JPG"));
}

} // namespace

// Each slot checks one behaviour of PrintPage, PrintTemplate, PageMeasure or PrintJob. Slots
// ending in _data give QTest the rows for the slot of the same name without the suffix.
class TestPrintPage : public QObject
{
    Q_OBJECT
private slots:
    void pagesHoldNineMoviesAt107_data();
    void pagesHoldNineMoviesAt107();
    void measuredTextsAddToTheHeight();
    void pageEndLosesItsLineBreaks();
    void castStopsAfterTwentyNames_data();
    void castStopsAfterTwentyNames();
    void rowValuesAreEscaped();
    void otherDataAndPlaceholders();
    void mediaIsReadOnlyForMediaPlaceholders();
    void valuesAreNotTakenForPlaceholders();
    void printedMoviesAreTheMarkedAmongTheShown_data();
    void printedMoviesAreTheMarkedAmongTheShown();
    void picturesAndOptions();
    void unusableTemplatesEndTheBuild_data();
    void unusableTemplatesEndTheBuild();
    void userTemplateWithoutOtherDataIsReplaced();
    void otherDataFileCreatedEmpty();
    void measuringFontWrapsLongTexts();
    void jobWritesThePage();
    void restartDuringBuildUsesNewOptions();
    void stopDuringBuildWritesNothing();
    void requestAfterStopStillBuilds();
    void jobReportsAnUnusableTemplate();
};

// With actors and storyline off, each block is 107 high and a page holds 1067. Nine blocks take
// 963 and fit; ten would take 1070, so index 8 ends the first page. In every row the final block
// of the list stays "movie".
void TestPrintPage::pagesHoldNineMoviesAt107_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("pageEnds");  // 0-based movies that end a page
    QTest::newRow("nine fit one page") << 9 << QList<int>{};
    QTest::newRow("ten break after nine") << 10 << QList<int>{8};
    QTest::newRow("twenty: three pages") << 20 << QList<int>{8, 17};
    // With 19 movies the pages are 0–8, 9–17 and a third page holding only index 18.
    QTest::newRow("nineteen: the last movie breaks") << 19 << QList<int>{8, 17};
}

void TestPrintPage::pagesHoldNineMoviesAt107()
{
    QFETCH(int, count);
    QFETCH(QList<int>, pageEnds);
    PrintOptions options;
    options.actors = false;
    options.storyline = false;
    // Turning off both texts makes the measure callback irrelevant, so the block height is exactly
    // baseHeight(false, false).
    const PrintPage::Result r = PrintPage::build(input(movies(count), options));
    QCOMPARE(r.status, PrintPage::Status::Done);
    const QStringList classes = blockClasses(r.html);
    QCOMPARE(classes.size(), count);
    QList<int> ends;
    for (int i = 0; i < classes.size(); ++i)
        if (classes[i] == QLatin1String("movie1"))
            ends << i;
    QCOMPARE(ends, pageEnds);
    // Without pagination no block ends a page.
    options.pagination = false;
    // This reuses the options with pagination off, so the only difference from the build above is
    // the flag.
    QVERIFY(!blockClasses(PrintPage::build(input(movies(count), options)).html).contains("movie1"));
    // Pins the constant the data rows were worked out from; if it changes, the expected page ends
    // change too.
    QCOMPARE(PrintPage::baseHeight(false, false), 107);
}

void TestPrintPage::measuredTextsAddToTheHeight()
{
    // Both printed: 85 + 100 + 100 = 285 per movie; three fit in 1067 (855), four do not, so
    // the third ends the first page.
    PrintPage::Input in = input(movies(8));
    // The text is measured as it shows, not as escaped HTML.
    in.movies[0][ColStoryline] = QStringLiteral("Tom & Jerry <b>");
    QStringList measured;
    // Records every text handed to the measurer in call order: actors then storyline for each
    // movie. For the first two movies, index 0 is movie 0's actors, 1 its storyline, 2 movie 1's
    // actors and 3 movie 1's storyline.
    in.measure = [&measured](const QString &text) {
        measured << text;
        return 100;
    };
    const QStringList classes = blockClasses(PrintPage::build(in).html);
    // Three blocks at 285 take 855; a fourth would make 1140, which is more than 1067, so index 2
    // is the first "movie1".
    QCOMPARE(classes.mid(0, 4), (QStringList{"movie", "movie", "movie1", "movie"}));
    // The measured actors text drops ids and the trailing "|", keeps a role in parentheses, and
    // joins names with ", ". value() returns an empty string instead of failing if fewer texts
    // were measured.
    QCOMPARE(measured.value(0), QString("Actors: Anna Actor (Heroine), Bob Actor"));
    QCOMPARE(measured.value(1), QString("Storyline: Tom & Jerry <b>"));
    QCOMPARE(measured.value(3), QString("Storyline: A story."));
}

void TestPrintPage::pageEndLosesItsLineBreaks()
{
    PrintOptions options;
    options.actors = false;
    options.storyline = false;
    // Ten text-free movies give exactly one page end, at index 8, followed by a normal block.
    const QString html = PrintPage::build(input(movies(10), options)).html;
    const qsizetype end = html.indexOf("<div class=\"movie1\">");
    QVERIFY(end > 0);
    const qsizetype next = html.indexOf("<div class=\"movie\">", end);
    QVERIFY(next > end);
    // Takes the page-ending block up to the start of the next block, so the endsWith and right(30)
    // checks look only at its closing tags.
    const QString lastOfPage = html.mid(end, next - end);
    QVERIFY2(lastOfPage.endsWith("</div></div>"), qPrintable(lastOfPage));
    QVERIFY(!lastOfPage.right(30).contains("<br"));
    // Other blocks keep their line break.
    QVERIFY(html.left(end).contains("<br /></div></div>"));
}

// Rows cover a long cast, exactly twenty names, one over the limit, and a short cast. "..." is
// expected only when names were dropped.
void TestPrintPage::castStopsAfterTwentyNames_data()
{
    QTest::addColumn<int>("actors");
    QTest::addColumn<int>("namesShown");
    QTest::addColumn<bool>("ellipsis");
    QTest::newRow("25 actors") << 25 << 20 << true;
    QTest::newRow("20 actors") << 20 << 20 << false;
    QTest::newRow("21 actors") << 21 << 20 << true;
    QTest::newRow("3 actors") << 3 << 3 << false;
}

void TestPrintPage::castStopsAfterTwentyNames()
{
    QFETCH(int, actors);
    QFETCH(int, namesShown);
    QFETCH(bool, ellipsis);
    QString cast;
    for (int i = 1; i <= actors; ++i)
        cast += QStringLiteral("Actor %1 (%2~Role %1)|").arg(i).arg(i, 7, 10, QLatin1Char('0'));
    cast.chop(1);  // items joined by "|"
    const QString text = PrintPage::actorsText(cast);
    // A trailing "|" must not add an empty name or change the result.
    QCOMPARE(PrintPage::actorsText(cast + "|"), text);
    // Counting "Actor " never counts roles, because the roles read "Role n".
    QCOMPARE(text.count(QStringLiteral("Actor ")), namesShown);
    QCOMPARE(text.endsWith(QLatin1String("...")), ellipsis);
    QVERIFY(text.startsWith("Actor 1 (Role 1), Actor 2 (Role 2)"));

    MovieRow row = movie("0000001", "Cast");
    row[ColCast] = cast;
    const QString html = PrintPage::build(input({row})).html;
    // The names contain nothing that needs escaping, so the escaped text in the page equals
    // actorsText's output.
    QVERIFY(html.contains("<p class=\"actors\"><b>Actors:</b> <a>" + text + "</a></p>"));
}

void TestPrintPage::rowValuesAreEscaped()
{
    // Each field carries markup or ampersands, so the test can see that every kind of row value
    // passes through HTML escaping.
    MovieRow row = movie("0000001", "<script>alert(1)</script> Tom & Jerry");
    row[ColDirector] = QStringLiteral("\"Quoted\" <b>");
    row[ColCast] = QStringLiteral("A <i>B</i> (0000001~C & D)|");
    row[ColStoryline] = QStringLiteral("Line one\r\nline <two>");
    const QString html = PrintPage::build(input({row})).html;
    QVERIFY(!html.contains("<script>"));
    QVERIFY(html.contains("<h1>&lt;script&gt;alert(1)&lt;/script&gt; Tom &amp; Jerry</h1>"));
    QVERIFY(html.contains("&quot;Quoted&quot; &lt;b&gt;"));
    QVERIFY(html.contains("A &lt;i&gt;B&lt;/i&gt; (C &amp; D)"));
    // The storyline's CRLF becomes a single space, and its markup is escaped.
    QVERIFY(html.contains("<a>Line one line &lt;two&gt;</a>"));
}

void TestPrintPage::otherDataAndPlaceholders()
{
    MovieRow row = movie("0000001", "Films");
    row[ColSeen] = QStringLiteral("201305");
    row[ColNote] = QStringLiteral("note <1>");
    row[ColCustom1] = QStringLiteral("c1");
    row[ColCustom2] = QStringLiteral("c2");
    row[ColCustom3] = QStringLiteral("c3");
    row[ColFiles] = QStringLiteral("/films/a b/Alien (1979).avi (700)|/films/x&y.mkv (5)|");
    PrintPage::Input in = input({row});
    // In the other-data text, \n and \r\n both become <br>, and the template's own markup such as
    // <i> is kept unescaped. Values put in its place are escaped. The expected page shows the
    // second %my left as written.
    in.otherData = QStringLiteral("<i>Seen</i> %my\nNote %note\r\n%custom1/%custom2/%custom3 %my\n%files");
    const QString html = PrintPage::build(in).html;
    // %files prints only the file names, one per line. The folders and the size in parentheses are
    // dropped, and "x&y" is escaped.
    QVERIFY2(html.contains("<div class=\"other_data\"><i>Seen</i> 201305<br>Note note &lt;1&gt;<br>"
                           "c1/c2/c3 %my<br>Alien (1979).avi<br>x&amp;y.mkv</div>"),
             qPrintable(html));
    // The rating is printed with a "%" after it; an empty rating leaves the link empty, with no
    // lone "%".
    QVERIFY(html.contains("<a class=\"imdb\">7.5%</a>"));
    row[ColRating].clear();
    QVERIFY(PrintPage::build(input({row})).html.contains("<a class=\"imdb\"></a>"));
}

// The media callback counts its calls, so the test can tell whether the builder asked for media
// information at all.
void TestPrintPage::mediaIsReadOnlyForMediaPlaceholders()
{
    int reads = 0;
    PrintPage::Input in = input(movies(3));
    in.media = [&reads](const QString &) {
        ++reads;
        MediaPlaceholders m;
        m.hd = QStringLiteral("1080p");
        m.width = QStringLiteral("1920");
        m.height = QStringLiteral("800");
        m.audioFormat = QStringLiteral("DD");
        m.audioChannels = QStringLiteral("5.1");
        m.languages = QStringLiteral("CZ EN");
        m.languagesChannels = QStringLiteral("CZ5.1 EN2.0");
        m.languagesChannelsFormats = QStringLiteral("CZ5.1DD EN2.0<AAC>");
        return m;
    };
    PrintPage::build(in);
    // Without media placeholders in the other-data text, the callback is never called.
    QCOMPARE(reads, 0);
    in.otherData = QStringLiteral("%hd %WIDTH x %height; %audio_format %audio_channels; "
                                  "%languages_channels_formats | %languages_channels | %languages");
    const QString html = PrintPage::build(in).html;
    // With them present it is called once for each of the three movies.
    QCOMPARE(reads, 3);
    // The media placeholders are matched regardless of case (%WIDTH is filled). The longer names
    // that share a prefix each get their own value, and media values are escaped like row values.
    QVERIFY2(html.contains("1080p 1920 x 800; DD 5.1; CZ5.1DD EN2.0&lt;AAC&gt; | CZ5.1 EN2.0 | CZ EN"),
             qPrintable(html));
}

// A movie's own texts are printed as written, even when they look like a placeholder; only the
// template's placeholders are filled, and only the template asks for media information.
void TestPrintPage::valuesAreNotTakenForPlaceholders()
{
    // The title and the other values contain placeholder-like text to show that inserted values
    // are never scanned again.
    MovieRow row = movie("0000001", "%my %HD");
    row[ColSeen] = QStringLiteral("2013");
    row[ColNote] = QStringLiteral("100% sure: %custom1 %files %hd");
    row[ColCustom1] = QStringLiteral("c1 %note");
    row[ColFiles] = QStringLiteral("/films/%my.avi (7)|");
    int reads = 0;
    PrintPage::Input in = input({row});
    in.media = [&reads](const QString &) {
        ++reads;
        MediaPlaceholders m;
        m.hd = QStringLiteral("720p");
        return m;
    };
    in.otherData = QStringLiteral("%note|%custom1|%files|%my");
    QString html = PrintPage::build(in).html;
    QVERIFY2(html.contains("<h1>%my %HD</h1>"), qPrintable(html));
    QVERIFY2(html.contains("100% sure: %custom1 %files %hd|c1 %note|%my.avi|2013</div>"),
             qPrintable(html));
    // The note contains "%hd", but only the template's text decides whether media is read, so
    // there are no reads.
    QCOMPARE(reads, 0);
    in.otherData = QStringLiteral("%HD %note");
    html = PrintPage::build(in).html;
    // "%HD" in the template asks for media once, for the single movie.
    QCOMPARE(reads, 1);
    QVERIFY2(html.contains("720p 100% sure: %custom1 %files %hd</div>"), qPrintable(html));
}

// Numbers are the row values appendMovie returned. The expected titles show row 1 as A through row
// 4 as D. Output follows table order, not the order given in shown.
void TestPrintPage::printedMoviesAreTheMarkedAmongTheShown_data()
{
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QList<int>>("shown");  // in the grid's sorted order
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("none marked: the shown in list order")
        << QList<int>{} << QList<int>{4, 1, 3} << QStringList{"A", "C", "D"};
    QTest::newRow("the marked among the shown")
        << QList<int>{3, 4} << QList<int>{4, 1, 3} << QStringList{"C", "D"};
    // The only mark belongs to a hidden row, so every shown row is printed, as if nothing were
    // marked.
    QTest::newRow("a hidden mark does not count")
        << QList<int>{2} << QList<int>{4, 1} << QStringList{"A", "D"};
    QTest::newRow("nothing shown") << QList<int>{1} << QList<int>{} << QStringList{};
}

void TestPrintPage::printedMoviesAreTheMarkedAmongTheShown()
{
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, printed);
    MovieTable table;
    table.setHeaders(false, {});
    for (const char *title : {"A", "B", "C", "D"})
        table.setCell(ColTitle, table.appendMovie(), QString::fromLatin1(title));
    for (int r : marked)
        table.setMarked(r, true);
    QStringList titles;
    // The shown rows are passed as a container built from the list's iterators.
    for (const MovieRow &row : PrintPage::printedMovies(table, {shown.cbegin(), shown.cend()}))
        titles << row[ColTitle];
    QCOMPARE(titles, printed);
}

void TestPrintPage::picturesAndOptions()
{
    TestHome home;
    const QString pictures = home.file("pictures");
    // Only movie 1 gets a poster, written into the pictures folder of the test home.
    writePoster(pictures, "0000001", Qt::red);
    PrintPage::Input in = input(movies(2));
    in.picturesFolder = pictures;
    QString html = PrintPage::build(in).html;
    QCOMPARE(html.count("<img "), 1);  // the second movie has no poster
    // The image source is written relative to the page, starting with "./pictures/", rather than
    // as the absolute folder path.
    QVERIFY(html.contains("<a class=\"picture\"><img src=\"./pictures/0000001.jpg\"></a>"));

    in.options.picture = false;
    in.options.actors = false;
    html = PrintPage::build(in).html;
    QCOMPARE(html.count("<img "), 0);
    QVERIFY(!html.contains("class=\"actors\""));
    // The storyline option is independent of the picture and actors options.
    QVERIFY(html.contains("class=\"storyline\""));
    in.options.storyline = false;
    QVERIFY(!PrintPage::build(in).html.contains("class=\"storyline\""));

    // An empty cast removes the paragraph even with the option on.
    MovieRow row = movie("0000003", "No cast");
    // The built-in cast is cleared to show that an empty cast removes the paragraph even with the
    // actors option on.
    row[ColCast].clear();
    QVERIFY(!PrintPage::build(input({row})).html.contains("class=\"actors\""));
}

void TestPrintPage::unusableTemplatesEndTheBuild_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("error");
    // Each row holds a template and a fragment the error message must contain.
    const QString builtIn = PrintTemplate::builtIn();
    QTest::newRow("no movie block") << QString("<html><body><div class=\"other_data\"></div>\n</body>\n</html>\n")
                                    << "no movie block";
    QTest::newRow("block never closed")
        << QString("<html>\n<body>\n<div class=\"movie\">\n<div class=\"other_data\"></div>\n<h1></h1>\n"
                   "</body>\n</html>\n")
        << "not closed";
    // Copies the built-in template and removes only its closing </html>.
    QTest::newRow("no </html>") << QString(builtIn).replace("</html>", "")
                                << "no </html>";
    // An empty template is reported as having no movie block.
    QTest::newRow("empty") << QString() << "no movie block";
}

void TestPrintPage::unusableTemplatesEndTheBuild()
{
    QFETCH(QString, templateText);
    QFETCH(QString, error);
    PrintPage::Input in = input(movies(2));
    in.templateText = templateText;
    const PrintPage::Result r = PrintPage::build(in);
    // A bad template gives the BadTemplate status, a message containing the expected fragment, and
    // no HTML at all.
    QCOMPARE(r.status, PrintPage::Status::BadTemplate);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    QVERIFY(r.html.isEmpty());
}

void TestPrintPage::userTemplateWithoutOtherDataIsReplaced()
{
    TestHome home;
    const QString path = home.file("print-template.htm");
    // Missing: written from the built-in template.
    QCOMPARE(PrintTemplate::loadOrCreate(home.path()), PrintTemplate::builtIn());
    QVERIFY(QFile::exists(path));

    // A user's template with the other-data box is used as it is.
    const QString own = QString(PrintTemplate::builtIn()).replace("<title>Reelkeeper</title>", "<title>Mine</title>");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(own.toUtf8());
    }
    QCOMPARE(PrintTemplate::loadOrCreate(home.path()), own);

    // One without it is replaced by the built-in template, in the file too.
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QString(own).replace("<div class=\"other_data\"></div>", "<div></div>").toUtf8());
    }
    // Without the other-data box, the user's template is replaced by the built-in one, and the
    // file on disk is rewritten as well.
    QCOMPARE(PrintTemplate::loadOrCreate(home.path()), PrintTemplate::builtIn());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), PrintTemplate::builtIn());
}

void TestPrintPage::otherDataFileCreatedEmpty()
{
    TestHome home;
    // The first load creates an empty "other data.htm" and returns an empty string.
    QCOMPARE(PrintTemplate::loadOtherData(home.path()), QString());
    QVERIFY(QFile::exists(home.file("other data.htm")));
    // Saving and loading keeps non-ASCII text and a placeholder as written.
    QVERIFY(PrintTemplate::saveOtherData(home.path(), QString::fromUtf8("Česky %my")));
    QCOMPARE(PrintTemplate::loadOtherData(home.path()), QString::fromUtf8("Česky %my"));
}

void TestPrintPage::measuringFontWrapsLongTexts()
{
    // Uses the real measuring font, so the tests check proportions rather than exact heights.
    const int one = PageMeasure::textHeight("Actors: A");
    QVERIFY(one > 5);
    const int many = PageMeasure::textHeight("Storyline: " + QString("word ").repeated(400));
    // Four hundred words must wrap to at least five times the height of one short line.
    QVERIFY2(many >= one * 5, qPrintable(QString("%1 vs %2").arg(many).arg(one)));
}

void TestPrintPage::jobWritesThePage()
{
    TestHome home;
    // The job takes the folder it writes into and a function that supplies the build input on each
    // run.
    PrintJob job(home.path(), [] { return input(movies(3)); });
    QSignalSpy finished(&job, &PrintJob::finished);
    job.request();
    // The job is running as soon as request() returns.
    QVERIFY(job.isRunning());
    QVERIFY(finished.wait(20000));
    // finished carries the path of the written page, print.htm in the job's folder.
    QCOMPARE(finished.at(0).at(0).toString(), home.file("print.htm"));
    QFile page(home.file("print.htm"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QCOMPARE(blockClasses(html).size(), 3);
    QVERIFY(html.contains("<h1>Movie 3</h1>"));
    // Running the job also creates the template file in the folder, through
    // PrintTemplate::loadOrCreate.
    QVERIFY(QFile::exists(home.file("print-template.htm")));
    QVERIFY(!job.isRunning());
}

void TestPrintPage::restartDuringBuildUsesNewOptions()
{
    TestHome home;
    writePoster(home.file("pictures"), "0000001", Qt::red);
    bool picture = true;
    std::atomic<int> builds{0};
    std::atomic<bool> inBuild{false};
    // The factory is called again for each build. It counts its calls and reads picture by
    // reference, so a second build sees the changed value.
    PrintJob job(home.path(), [&] {
        ++builds;
        // Forty movies with two texts each, at 10 ms per measure, keep the first build busy for
        // about 0.8 s, long enough to request again during it.
        PrintPage::Input in = input(movies(40), {picture, true, true, true});
        in.picturesFolder = home.file("pictures");
        in.measure = [&inBuild](const QString &) {
            inBuild = true;
            QThread::msleep(10);  // a slow build
            return 10;
        };
        return in;
    });
    QSignalSpy started(&job, &PrintJob::started);
    QSignalSpy finished(&job, &PrintJob::finished);
    job.request();
    // Waits until measuring has begun, so the second request is sure to arrive mid-build.
    QTRY_VERIFY_WITH_TIMEOUT(inBuild, 10000);
    picture = false;
    // A request while a build runs asks for a restart instead of starting a second build.
    job.request();  // as a check-box click does
    QVERIFY(job.restartRequested());
    QVERIFY(finished.wait(30000));
    // Gives time for any late started or finished signal to arrive before the counts are checked.
    QTest::qWait(100);
    QCOMPARE(builds.load(), 2);
    QCOMPARE(started.size(), 2);
    // Two starts but only one finished: the first build ended without writing, and the page comes
    // from the second input, without pictures.
    QCOMPARE(finished.size(), 1);  // the first build ended without writing
    QFile page(home.file("print.htm"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(!html.contains("<img"));
    QCOMPARE(blockClasses(html).size(), 40);
}

void TestPrintPage::stopDuringBuildWritesNothing()
{
    TestHome home;
    std::atomic<bool> inBuild{false};
    PrintJob job(home.path(), [&] {
        // Two hundred movies at 5 ms per measure make a build of about two seconds, so stop()
        // lands well inside it.
        PrintPage::Input in = input(movies(200));
        in.measure = [&inBuild](const QString &) {
            inBuild = true;
            QThread::msleep(5);
            return 10;
        };
        return in;
    });
    QSignalSpy finished(&job, &PrintJob::finished);
    job.request();
    QTRY_VERIFY_WITH_TIMEOUT(inBuild, 10000);
    job.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 10000);
    // Lets a late finished signal arrive, so its absence really means nothing was written.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 0);
    // A stopped build leaves no page behind.
    QVERIFY(!QFile::exists(home.file("print.htm")));
}

// The window closed (stop) and opened again (request) before the stopped build has ended: the
// new request must still give a page.
void TestPrintPage::requestAfterStopStillBuilds()
{
    TestHome home;
    std::atomic<bool> inBuild{false};
    PrintJob job(home.path(), [&] {
        // One hundred movies at 5 ms per measure keep the first build running while stop() and
        // request() follow each other at once.
        PrintPage::Input in = input(movies(100));
        in.measure = [&inBuild](const QString &) {
            inBuild = true;
            QThread::msleep(5);
            return 10;
        };
        return in;
    });
    QSignalSpy finished(&job, &PrintJob::finished);
    job.request();
    QTRY_VERIFY_WITH_TIMEOUT(inBuild, 10000);
    job.stop();
    job.request();
    // Exactly one page is written, and it holds all one hundred movies.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!job.isRunning());
    QFile page(home.file("print.htm"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QCOMPARE(blockClasses(QString::fromUtf8(page.readAll())).size(), 100);
}

// A user's template that holds the other-data box but no movie block: the build ends with a
// message naming the file, writes no page and leaves the user's file as it was.
void TestPrintPage::jobReportsAnUnusableTemplate()
{
    TestHome home;
    // This template has the other-data box, so loadOrCreate keeps it rather than replacing it, and
    // the builder then rejects it for lacking a movie block.
    const QByteArray own = "<html><body>\n<div class=\"other_data\"></div>\n</body>\n</html>\n";
    {
        QFile f(home.file("print-template.htm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(own);
    }
    PrintJob job(home.path(), [] { return input(movies(3)); });
    QSignalSpy failed(&job, &PrintJob::failed);
    QSignalSpy finished(&job, &PrintJob::finished);
    job.request();
    QVERIFY(failed.wait(20000));
    const QString message = failed.at(0).at(0).toString();
    // failed carries a message naming the template file together with the builder's error.
    QVERIFY2(message.contains("print-template.htm") && message.contains("no movie block"), qPrintable(message));
    QCOMPARE(finished.size(), 0);
    QVERIFY(!job.isRunning());
    QVERIFY(!QFile::exists(home.file("print.htm")));
    QFile f(home.file("print-template.htm"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The user's template bytes are left unchanged.
    QCOMPARE(f.readAll(), own);
}

// The class is declared in this .cpp with Q_OBJECT, so its meta-object code comes from the
// generated tst_printpage.moc included below.
RK_TEST_CLASS(TestPrintPage);
#include "tst_printpage.moc"
