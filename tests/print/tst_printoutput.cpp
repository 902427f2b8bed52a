// What leaves the print: the MHT archive as Chromium shows it, the PDF with its header and
// footer as poppler renders it, the web engine's page breaks, and the command line's print.

#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/movietable.h"
#include "print/mhtarchive.h"
#include "print/mhtexport.h"
#include "print/pagedecoration.h"
#include "print/pageprint.h"
#include "print/printpage.h"
#include "print/printtemplate.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// Looks the program up on PATH and returns an empty string with a warning naming the package when
// it is absent; callers turn the empty result into a failed QVERIFY2.
QString peer(const QString &program, const QString &package)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        qWarning("%s is not installed (Debian package %s; scripts/install-deps.sh installs it)",
                 qPrintable(program), qPrintable(package));
    return path;
}

// Creates the folder if needed and saves a 64x90 JPEG of one flat colour as <id>.jpg at quality
// 95.
void writePoster(const QString &folder, const QString &id, QColor colour)
{
    QDir().mkpath(folder);
    QImage image(64, 90, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(QDir(folder).filePath(id + QStringLiteral(".jpg")), "JPG", 95));
}

// Pixels close to colour.
int pixelsLike(const QImage &image, QColor colour)
{
    int n = 0;
    // Converting to RGB32 first lets pixelColor read every pixel the same way, whatever format the
    // screenshot loaded in.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // Each channel must lie within 39 of the target, so a JPEG-blurred red such as (250,
            // 8, 4) still counts as red.
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++n;
        }
    return n;
}

int darkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    // QRect::bottom() and right() are inclusive (top + height - 1), so these loops cover exactly
    // the rectangle. A pixel is dark when its gray value is below 128.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

QString writeList(const QString &path, int count)
{
    // Ids are zero-padded to seven digits, e.g. i = 11 gives "0000011", which is the poster name
    // the CLI test writes. Titles are "Movie 1" onward, so a title filter can select them. A
    // failed write aborts the whole run through qFatal.
    MovieTable t;
    t.setHeaders(false, {});
    for (int i = 1; i <= count; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColImdbId, r, QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(i));
        t.setCell(ColYear, r, QStringLiteral("2001"));
        t.setCell(ColSeries, r, QStringLiteral("0"));
        t.setCell(ColCast, r, QStringLiteral("Anna Actor (0000001~Heroine)|"));
        t.setCell(ColStoryline, r, QStringLiteral("A story."));
    }
    if (!ListFile::write(path, t))
        qFatal("list not written");
    return path;
}

QString pdfText(const QString &pdf, int page)
{
    QByteArray out;
    // In reading order: the layout mode drops the spaces of "1 / 3".
    runProgram(QStringLiteral("pdftotext"),
               {"-raw", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}, &out);
    return QString::fromUtf8(out);
}

} // namespace

// Each slot checks one output path of printing: MHT packing and saving, header and footer codes,
// the web engine's page breaks, and the command line's PDF, HTML and MHT output. Slots that need
// chromium, pdftotext or pdftoppm fail when the program is missing.
class TestPrintOutput : public QObject
{
    Q_OBJECT
private slots:
    void mhtShowsPostersInChromium();
    void mhtKeepsOtherAddressesAndSharesParts();
    void mhtSaveAsksBeforeOverwritingAndRetries();
    void decorationCodes_data();
    void decorationCodes();
    void webEngineBreaksPagesAfterNine();
    void pdfFooterOnFirstOfThreePages();
    void cliWritesHtmlAndMhtOfFilteredRows();
};

void TestPrintOutput::mhtShowsPostersInChromium()
{
    const QString chromium = peer("chromium", "chromium");
    QVERIFY2(!chromium.isEmpty(), "chromium is not installed (Debian package chromium)");
    TestHome home;
    writePoster(home.file("pictures"), "0000001", QColor(255, 0, 0));
    writePoster(home.file("pictures"), "0000002", QColor(0, 0, 255));
    PrintPage::Input in;
    in.templateText = PrintTemplate::builtIn();
    // Ids "0000001" and "0000002" match the two posters, so the page links one red and one blue
    // picture.
    for (int i = 1; i <= 2; ++i) {
        MovieRow row;
        row[ColImdbId] = QStringLiteral("000000%1").arg(i);
        row[ColTitle] = QStringLiteral("Poster %1").arg(i);
        in.movies.push_back(row);
    }
    in.picturesFolder = home.file("pictures");
    in.options.pagination = false;
    const PrintPage::Result page = PrintPage::build(in);
    QCOMPARE(page.status, PrintPage::Status::Done);
    {
        QFile f(home.file("print.htm"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(page.html.toUtf8());
    }
    QTemporaryDir out;
    const QString mht = out.filePath("list.mht");
    QCOMPARE(MhtArchive::save(home.file("print.htm"), mht), QString());
    QFile archive(mht);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    QVERIFY(bytes.contains("Content-Type: multipart/related;"));
    // Exactly two picture parts and two JPEG parts show each poster is packed once.
    QCOMPARE(bytes.count("Content-ID: <picture"), 2);
    QCOMPARE(bytes.count("Content-Type: image/jpeg"), 2);

    // The pictures must come from the archive: the folder is gone when Chromium opens it.
    QVERIFY(QDir(home.file("pictures")).removeRecursively());
    const QString shot = out.filePath("shot.png");
    QByteArray err;
    // A separate user-data-dir inside the temporary folder keeps the headless run off any real
    // profile; the timeout is 120000 ms.
    const int status = runProgram(chromium,
                                  {"--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                                   "--user-data-dir=" + out.filePath("profile"),
                                   "--window-size=800,600", "--screenshot=" + shot,
                                   QUrl::fromLocalFile(mht).toString()},
                                  nullptr, &err, {}, 120000);
    QVERIFY2(status == 0 && QFile::exists(shot), err.constData());
    const QImage image(shot);
    QVERIFY(!image.isNull());
    const int red = pixelsLike(image, QColor(255, 0, 0));
    const int blue = pixelsLike(image, QColor(0, 0, 255));
    // 3000 is a little over half of one poster's 64 x 90 = 5760 pixels.
    QVERIFY2(red > 3000 && blue > 3000, qPrintable(QString("red %1, blue %2").arg(red).arg(blue)));
}

void TestPrintOutput::mhtKeepsOtherAddressesAndSharesParts()
{
    QTemporaryDir dir;
    // The poster name holds a space and an ampersand, which the HTML below writes as "&amp;".
    writePoster(dir.filePath("pictures"), "a b&c", Qt::green);
    const QString html = "<p><img src=\"./pictures/a b&amp;c.jpg\"><img class=\"x\" src=\"pictures/a b&amp;c.jpg\">"
                         "<img src=\"https://example.com/x.jpg\"><img src=\"./missing.jpg\"></p>";
    // Both "./pictures/..." and "pictures/..." name the same file, so they share one part and one
    // cid. The https address and the missing file have nothing to pack and stay as written.
    const QByteArray mht = MhtArchive::pack(html, dir.path(), "file:///page.htm");
    QCOMPARE(mht.count("Content-ID: <"), 1);  // the same file once
    // The HTML part's body starts after the blank line that follows its Content-Type header and
    // ends at the next boundary line ("\r\n--"); it is base64-encoded.
    const qsizetype start = mht.indexOf("\r\n\r\n", mht.indexOf("Content-Type: text/html")) + 4;
    const QString page = QString::fromUtf8(QByteArray::fromBase64(mht.mid(start, mht.indexOf("\r\n--", start) - start)));
    QCOMPARE(page, QString("<p><img src=\"cid:picture1@reelkeeper\"><img class=\"x\" src=\"cid:picture1@reelkeeper\">"
                           "<img src=\"https://example.com/x.jpg\"><img src=\"./missing.jpg\"></p>"));
}

void TestPrintOutput::mhtSaveAsksBeforeOverwritingAndRetries()
{
    QTemporaryDir dir;
    const QString page = dir.filePath("print.htm");
    {
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body><h1>Saved</h1></body></html>\n");
    }
    const QString existing = dir.filePath("old.mht");
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // Answers are used in order. The expected dialogs are save, overwrite question, save, retry
    // error, save, which is why five are counted below.
    ScriptedPrompter prompter;
    prompter.answerPath(existing);                          // exists...
    prompter.answerNo();                                    // ...not overwritten: the dialog again
    prompter.answerPath(dir.filePath("missing/folder/x"));  // cannot be written...
    prompter.answerYes();                                   // ...try again: the dialog again
    prompter.answerPath(dir.filePath("list.MHT"));          // the ending is made ".mht"
    const QString saved = MhtExport::run(prompter, dir.path(), MhtExport::proposedName("/lists/my movies.xls"),
                                         [&page](const QString &target) { return MhtArchive::save(page, target); });
    QCOMPARE(saved, dir.filePath("list.mht"));
    QCOMPARE(prompter.pending(), 0);
    QVERIFY(!prompter.sawUnexpected());
    const QList<ScriptedPrompter::Asked> &asked = prompter.asked();
    QCOMPARE(asked.size(), 5);
    QCOMPARE(asked[0].kind, QString("save"));
    QCOMPARE(asked[0].caption, dir.path());
    // proposedName reduces "/lists/my movies.xls" to "my movies", and the dialog is opened in
    // dir.path() with the mht filter.
    QCOMPARE(asked[0].text, QString("my movies"));
    QCOMPARE(asked[0].buttons, QStringList{"mht|*.mht"});
    QCOMPARE(asked[1].caption, QString("Overwriting the file"));
    QCOMPARE(asked[1].text, QString("Do you want to overwrite the file?"));
    QCOMPARE(asked[1].icon, Prompter::Icon::Warning);
    QCOMPARE(asked[3].caption, QString("Export list"));
    QVERIFY(asked[3].text.startsWith("Failed to export the list. Do you want to try it again?"));
    QCOMPARE(asked[3].icon, Prompter::Icon::Error);

    QFile old(existing);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // Answering No to the overwrite question left the existing file untouched.
    QCOMPARE(old.readAll(), QByteArray("keep me"));
    QFile mht(saved);
    QVERIFY(mht.open(QIODevice::ReadOnly));
    QVERIFY(mht.readAll().contains("Content-Type: multipart/related;"));

    // No to "try again" gives up; a cancelled dialog too.
    prompter.clear();
    prompter.answerPath(dir.filePath("missing/folder/y"));
    prompter.answerNo();
    QCOMPARE(MhtExport::run(prompter, dir.path(), "x",
                            [&page](const QString &target) { return MhtArchive::save(page, target); }),
             QString());
    QCOMPARE(prompter.asked().size(), 2);
    prompter.clear();
    prompter.answerCancel();
    // A save function returning a non-empty string counts as a failure and would bring up the
    // retry dialog, so a single dialog shows the cancel stopped the run before saving.
    QCOMPARE(MhtExport::run(prompter, dir.path(), "x", [](const QString &) { return QString("never"); }),
             QString());
    QCOMPARE(prompter.asked().size(), 1);
}

void TestPrintOutput::decorationCodes_data()
{
    QTest::addColumn<QString>("composed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QString>("right");
    // In these rows, &b separates left, centre and right, &p is the page, &P the page count, &w
    // the title and && a literal ampersand. With page 2 of 5, "&b&p / &P&b" leaves only "2 / 5" in
    // the centre.
    QTest::newRow("default footer") << "&b&p / &P&b" << "" << "2 / 5" << "";
    QTest::newRow("three parts") << "&w&bmovies&bPage &p" << "Reelkeeper" << "movies" << "Page 2";
    QTest::newRow("ampersands") << "Tom && Jerry&b&b" << "Tom & Jerry" << "" << "";
    QTest::newRow("only left") << "plain" << "plain" << "" << "";
}

void TestPrintOutput::decorationCodes()
{
    QFETCH(QString, composed);
    QFETCH(QString, left);
    QFETCH(QString, centre);
    QFETCH(QString, right);
    const PageDecoration::Parts parts = PageDecoration::split(composed);
    PageDecoration::Context c;
    c.page = 2;
    c.pageCount = 5;
    c.title = "Reelkeeper";
    QCOMPARE(PageDecoration::expand(parts.left, c), left);
    QCOMPARE(PageDecoration::expand(parts.centre, c), centre);
    QCOMPARE(PageDecoration::expand(parts.right, c), right);
    // Composing the parts and splitting them again must give back the same centre text.
    QCOMPARE(PageDecoration::split(PageDecoration::compose(parts)).centre, parts.centre);
}

void TestPrintOutput::webEngineBreaksPagesAfterNine()
{
    QVERIFY2(!peer("pdftotext", "poppler-utils").isEmpty(), "pdftotext is not installed (Debian package poppler-utils)");
    TestHome home;
    PrintPage::Input in;
    in.templateText = PrintTemplate::builtIn();
    for (int i = 1; i <= 20; ++i) {
        MovieRow row;
        row[ColTitle] = QStringLiteral("Movie %1").arg(i);
        in.movies.push_back(row);
    }
    in.options.actors = false;
    in.options.storyline = false;
    // With actors and storyline off and every measured text reported as 0, the rows are expected
    // to break as 9, 9 and 2: Movie 1-9, Movie 10-18, then Movie 19-20.
    in.measure = [](const QString &) { return 0; };
    const QString path = home.file("print.htm");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(PrintPage::build(in).html.toUtf8());
    }
    QString error;
    // On failure there is no PDF, and error holds the reason shown by QVERIFY2.
    const auto pdf = PagePrint::htmlToPdf(QUrl::fromLocalFile(path), &error);
    QVERIFY2(pdf.has_value(), qPrintable(error));
    const QString file = home.file("engine.pdf");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(*pdf);
    }
    const QString first = pdfText(file, 1), second = pdfText(file, 2), third = pdfText(file, 3);
    QVERIFY2(first.contains("Movie 9") && !first.contains("Movie 10"), qPrintable(first));
    QVERIFY2(second.contains("Movie 10") && second.contains("Movie 18") && !second.contains("Movie 19"),
             qPrintable(second));
    QVERIFY2(third.contains("Movie 19") && third.contains("Movie 20"), qPrintable(third));
    // An empty fourth page of text shows there are exactly three pages.
    QVERIFY(pdfText(file, 4).trimmed().isEmpty());
}

void TestPrintOutput::pdfFooterOnFirstOfThreePages()
{
    QVERIFY2(!peer("pdftoppm", "poppler-utils").isEmpty(), "pdftoppm is not installed (Debian package poppler-utils)");
    TestHome home;
    QTemporaryDir out;
    const QString list = writeList(out.filePath("movies.xls"), 20);
    const QString pdf = out.filePath("movies.pdf");
    QByteArray err;
    // The command line prints the 20-row list straight to PDF; it has up to 180000 ms to finish.
    QCOMPARE(runProgram(cliPath(), {"print", list, "--no-actors", "--no-storyline", "--pdf", pdf},
                        nullptr, &err, {}, 180000),
             0);
    QVERIFY2(QFile::exists(pdf), err.constData());
    // At 60 dpi pdftoppm writes one page-*.png per page, and sorting by name puts page 1 first.
    QCOMPARE(runProgram("pdftoppm", {"-r", "60", "-png", pdf, out.filePath("page")}), 0);
    const QStringList pages = QDir(out.path()).entryList({"page-*.png"}, QDir::Files, QDir::Name);
    QCOMPARE(pages.size(), 3);
    const QImage first(out.filePath(pages.first()));
    QVERIFY(!first.isNull());
    // Ink in the footer band (centre) and in the header band (the list's name), on white margins.
    const int band = first.height() / 12;
    QVERIFY(darkPixels(first, QRect(first.width() / 3, first.height() - band, first.width() / 3, band)) > 5);
    QVERIFY(darkPixels(first, QRect(first.width() / 3, 0, first.width() / 3, band)) > 5);
    QVERIFY(darkPixels(first, QRect(0, first.height() - band, first.width() / 4, band)) == 0);
    // And the footer reads as the page number and count, the header as the list's name.
    const QString text1 = pdfText(pdf, 1).simplified();
    // "movies" is the list file's name without its extension.
    QVERIFY2(text1.contains("1 / 3") && text1.contains("movies"), qPrintable(text1));
    QVERIFY(pdfText(pdf, 3).simplified().contains("3 / 3"));
}

void TestPrintOutput::cliWritesHtmlAndMhtOfFilteredRows()
{
    TestHome home;
    QTemporaryDir out;
    const QString list = writeList(out.filePath("movies.xls"), 12);
    writePoster(home.file("pictures"), "0000011", Qt::red);
    const QString html = out.filePath("sub/page.htm"), mht = out.filePath("page.mht");
    // The HTML goes into a subfolder, which must exist before the command writes there.
    QDir().mkpath(out.filePath("sub"));
    QByteArray err;
    QCOMPARE(runProgram(cliPath(), {"print", list, "--title", "Movie 1", "--no-pagination", "--html", html,
                                    "--mht", mht},
                        nullptr, &err),
             0);
    QFile f(html);
    QVERIFY2(f.open(QIODevice::ReadOnly), err.constData());
    const QString page = QString::fromUtf8(f.readAll());
    // "Movie 1", "Movie 10", "Movie 11", "Movie 12".
    QCOMPARE(page.count("<h1>"), 4);
    QVERIFY(!page.contains("class=\"movie1\""));
    // Only movie 11 has a poster, so the HTML links it by file URL into the home's pictures
    // folder, and the archive holds exactly one JPEG part.
    QVERIFY(page.contains(QUrl::fromLocalFile(home.file("pictures")).toString() + "/0000011.jpg"));
    QFile m(mht);
    QVERIFY(m.open(QIODevice::ReadOnly));
    QCOMPARE(m.readAll().count("Content-Type: image/jpeg"), 1);
    // Without an output the page goes to standard output; a bad template is refused.
    QByteArray stdoutText;
    // With no --html, --mht or --pdf, the page is written to standard output; the "Movie 12"
    // filter leaves one movie.
    QCOMPARE(runProgram(cliPath(), {"print", list, "--title", "Movie 12"}, &stdoutText), 0);
    QCOMPARE(QString::fromUtf8(stdoutText).count("<h1>"), 1);
    QFile t(home.file("print-template.htm"));
    QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A template in the home with no movie block makes the print command exit with status 2 and
    // name the problem on standard error.
    t.write("<html><div class=\"other_data\"></div></html>\n");
    t.close();
    QCOMPARE(runProgram(cliPath(), {"print", list}, nullptr, &err), 2);
    QVERIFY(err.contains("no movie block"));
}

RK_TEST_CLASS(TestPrintOutput);
#include "tst_printoutput.moc"
