/*
 * Tests for copying movies to the clipboard from rich-text templates: placeholders such as %title
 * in a QTextDocument are replaced by one table row's cells, a filled block per chosen row is
 * joined with a separator document, and the result is offered as plain text, HTML and RTF. The
 * fill, row choice and build tests all read the same three-movie table made fresh by sampleTable.
 * The last two tests drive ClipboardTemplates in a temporary home directory, checking which
 * template pair is active at start and how pairs are saved, listed, loaded and removed as movie
 * and separator RTF files.
 */
#include "browse/clipboardtemplates.h"
#include "browse/moviecopy.h"
#include "browse/rtf.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/movietable.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Base address handed to fill and build; the %imdb_address case expects it followed by /title/tt
// and the stored id.
const QString Site = QStringLiteral("https://site.example");

// Three movies: a rated one with two files, an unrated one without files, and one whose
// title and note read like placeholders.
MovieTable sampleTable()
{
    MovieTable t;
    t.setHeaders(false, {"Own 1", "Own 2", "Own 3"});
    // Appends a row and writes the given cells in the order of columns, so a shorter list leaves
    // the later columns untouched.
    const auto add = [&t](const QStringList &cells) {
        const int r = t.appendMovie();
        const int columns[] = {ColTitle, ColOriginalTitle, ColGenre, ColDirector, ColCountry, ColYear,
                               ColLength, ColRating, ColMyRating, ColStoryline, ColNote, ColImdbId,
                               ColFiles, ColCustom1, ColCustom2, ColCustom3};
        for (int i = 0; i < cells.size(); ++i)
            t.setCell(columns[i], r, cells.at(i));
    };
    // The tests address these three movies as rows 1, 2 and 3.
    add({"Pelíšky", "Cosy Dens", "Comedy, Drama", "Jan Hřebejk", "Czech Republic", "1999", "115",
         "80", "9", "Prague, 1967.", "Seen twice", "0167331",
         "/films/Pelisky.avi (4700400000)|/films/Pelisky 2.avi (10)|", "a", "b", "c"});
    add({"Unrated", "", "", "", "", "2020", "", "", "", "", "", "0000002", "", "", "", ""});
    add({"%note", "", "", "", "", "", "", "", "", "", "%title", "0000003", "", "", "", ""});
    return t;
}

// fill edits the document in place; each call builds a fresh table, so earlier tests cannot leak
// marks into it.
QString filled(const QString &templateText, int row)
{
    QTextDocument doc;
    doc.setPlainText(templateText);
    MovieCopy::fill(doc, sampleTable(), row, Site);
    return doc.toPlainText();
}

// The parent owns the document, so the caller never deletes it.
QTextDocument *plainDocument(const QString &text, QObject *parent)
{
    auto *doc = new QTextDocument(parent);
    doc->setPlainText(text);
    return doc;
}

} // namespace

class TestMovieCopy : public QObject
{
    Q_OBJECT
private slots:
    void fillsPlaceholders_data();
    void fillsPlaceholders();
    void rowsToCopy_data();
    void rowsToCopy();
    void buildsBlocksWithSeparators_data();
    void buildsBlocksWithSeparators();
    void placeholderFormatStaysInEveryBlock();
    void templatesAtStart();
    void savedTemplatesListAndLoad();
};

void TestMovieCopy::fillsPlaceholders_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");

    QTest::newRow("every field") << "%title|%original_title|%genre|%director|%country|%year|%length"
                                 << 1
                                 << "Pelíšky|Cosy Dens|Comedy, Drama|Jan Hřebejk|Czech Republic|1999|115";
    // %imdb gains a percent sign and %my gains "/10"; empty cells give nothing, not a bare sign.
    QTest::newRow("ratings") << "%imdb %my" << 1 << "80% 9/10";
    QTest::newRow("unrated: nothing, no sign") << "[%imdb][%my]" << 2 << "[][]";
    // %imdb_address begins with %imdb, so it must be filled first, or the result would read
    // "80%_address".
    QTest::newRow("address before the rating it starts with")
        << "%imdb_address %imdb" << 1 << "https://site.example/title/tt0167331/ 80%";
    // %location is the first file only, and %size rounds 4700400000 bytes to 4700MB; with no files
    // both are empty and the literal text around them stays.
    QTest::newRow("first file and its size in rounded megabytes")
        << "%location (%size)" << 1 << "/films/Pelisky.avi (4700MB)";
    QTest::newRow("no files: the blank and the brackets") << "%location (%size)" << 2 << " ()";
    QTest::newRow("storyline, note, custom columns")
        << "%storyline / %note / %custom1%custom2%custom3" << 1 << "Prague, 1967. / Seen twice / abc";
    QTest::newRow("every occurrence, across lines") << "%year\n%year %year" << 1 << "1999\n1999 1999";
    // Row 3 has title "%note" and note "%title": inserted values are not scanned again, so they
    // come out as they are.
    QTest::newRow("values are never read as placeholders") << "%title %note" << 3 << "%note %title";
    // Matching is case sensitive and does not require a word end, so "%titles" becomes the title
    // plus "s", while "%Title" and "100%" stay.
    QTest::newRow("unknown and other-case words stay") << "%Title %titles 100%" << 1
                                                       << "%Title Pelíškys 100%";
}

void TestMovieCopy::fillsPlaceholders()
{
    QFETCH(QString, templateText);
    QFETCH(int, row);
    QFETCH(QString, expected);
    QCOMPARE(filled(templateText, row), expected);
}

void TestMovieCopy::rowsToCopy_data()
{
    QTest::addColumn<QVector<int>>("shown");
    QTest::addColumn<QVector<int>>("marked");
    QTest::addColumn<QVector<int>>("expected");
    // With no marks every shown row is copied; with marks only marked rows that are also shown, in
    // shown order, and marks that are all filtered out give nothing rather than every row.
    QTest::newRow("none marked: every shown row, in shown order")
        << QVector<int>{3, 1, 2} << QVector<int>{} << QVector<int>{3, 1, 2};
    QTest::newRow("marked: only those among the shown, in shown order")
        << QVector<int>{3, 1, 2} << QVector<int>{2, 3} << QVector<int>{3, 2};
    QTest::newRow("marked rows all filtered out: nothing")
        << QVector<int>{1} << QVector<int>{2} << QVector<int>{};
}

void TestMovieCopy::rowsToCopy()
{
    QFETCH(QVector<int>, shown);
    QFETCH(QVector<int>, marked);
    QFETCH(QVector<int>, expected);
    MovieTable t = sampleTable();
    for (int r : marked)
        t.setMarked(r, true);
    QCOMPARE(MovieCopy::rowsToCopy(t, shown), expected);
}

void TestMovieCopy::buildsBlocksWithSeparators_data()
{
    QTest::addColumn<QString>("movieTemplate");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<QString>("expected");
    // The separator goes only between blocks; a template ending in a line break keeps it in each
    // block, with the separator after it.
    QTest::newRow("default: one title per line") << "%title" << "\n" << QVector<int>{1, 2, 3}
                                                 << "Pelíšky\nUnrated\n%note";
    QTest::newRow("one movie: no separator") << "%title" << "\n" << QVector<int>{2} << "Unrated";
    QTest::newRow("empty separator joins the blocks") << "%title" << "" << QVector<int>{1, 2}
                                                      << "PelíškyUnrated";
    QTest::newRow("template ending in a line break") << "%title (%year)\n" << "---\n"
                                                     << QVector<int>{1, 2}
                                                     << "Pelíšky (1999)\n---\nUnrated (2020)\n";
}

void TestMovieCopy::buildsBlocksWithSeparators()
{
    QFETCH(QString, movieTemplate);
    QFETCH(QString, separator);
    QFETCH(QVector<int>, rows);
    QFETCH(QString, expected);
    // The owner frees both documents made by plainDocument when the test ends.
    QObject owner;
    const MovieTable t = sampleTable();
    const auto copy = MovieCopy::build(*plainDocument(movieTemplate, &owner),
                                       *plainDocument(separator, &owner), t, rows, Site);
    QCOMPARE(copy->toPlainText(), expected);
    // The plain form must match the document text, the HTML must hold the title only when the copy
    // does, and the RTF must start with the RTF header.
    const MovieCopy::Formats formats = MovieCopy::formatsOf(*copy);
    QCOMPARE(formats.plain, expected);
    QVERIFY(formats.html.contains(QStringLiteral("Pelíšky")) == expected.contains(QStringLiteral("Pelíšky")));
    QVERIFY(formats.rtf.startsWith("{\\rtf1"));
}

void TestMovieCopy::placeholderFormatStaysInEveryBlock()
{
    // "Title: %title" with the placeholder in bold red and the label plain.
    QTextDocument movie;
    QTextCursor c(&movie);
    c.insertText(QStringLiteral("Title: "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral("%title"), bold);
    // An explicit default format keeps " (%year)" from inheriting the bold red of the placeholder
    // before it.
    c.insertText(QStringLiteral(" (%year)"), QTextCharFormat());
    QTextDocument separator;
    separator.setPlainText(QStringLiteral("\n"));

    const MovieTable t = sampleTable();
    const auto copy = MovieCopy::build(movie, separator, t, {1, 2}, Site);
    QCOMPARE(copy->toPlainText(), QStringLiteral("Title: Pelíšky (1999)\nTitle: Unrated (2020)"));
    int boldRuns = 0;
    // Every fragment is checked: only the filled titles may be bold and red, which proves each
    // value takes the format of the placeholder it replaced, in both blocks.
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const bool isTitle = f.text() == QStringLiteral("Pelíšky") || f.text() == QStringLiteral("Unrated");
            QCOMPARE(f.charFormat().fontWeight() == QFont::Bold, isTitle);
            if (isTitle) {
                QCOMPARE(f.charFormat().foreground().color(), QColor(200, 0, 0));
                ++boldRuns;
            }
        }
    }
    QCOMPARE(boldRuns, 2);
    // The rich forms carry it too.
    const MovieCopy::Formats formats = MovieCopy::formatsOf(*copy);
    QVERIFY(formats.rtf.contains("\\b Pel\\u237?\\u353?ky}"));
    QVERIFY(formats.html.contains(QStringLiteral("font-weight:700")));
}

void TestMovieCopy::templatesAtStart()
{
    // TestHome supplies a temporary directory for the template files.
    TestHome home;
    {
        // No files yet: the built-in pair is written as "clipboard" and is the working pair.
        ClipboardTemplates templates(home.path());
        templates.start(QStringLiteral("mine"));
        QCOMPARE(templates.activeName(), QStringLiteral("clipboard"));
        QCOMPARE(templates.movie().toPlainText(), QStringLiteral("%title"));
        QCOMPARE(templates.separator().toPlainText(), QStringLiteral("\n"));
        QVERIFY(QFile::exists(home.file("clipboard.rtf")));
        QVERIFY(QFile::exists(home.file("clipboard-separator.rtf")));

        templates.movie().setPlainText(QStringLiteral("%year: %title"));
        templates.separator().setPlainText(QStringLiteral("; "));
        // A successful save also makes the saved name the active one.
        QVERIFY(templates.save(QStringLiteral("mine")));
        QCOMPARE(templates.activeName(), QStringLiteral("mine"));
    }
    {
        // A fresh object over the same directory loads the pair last made active.
        ClipboardTemplates templates(home.path());
        templates.start(QStringLiteral("mine"));
        QCOMPARE(templates.activeName(), QStringLiteral("mine"));
        QCOMPARE(templates.movie().toPlainText(), QStringLiteral("%year: %title"));
        QCOMPARE(templates.separator().toPlainText(), QStringLiteral("; "));
    }
    {
        // A stored "clipboard" is not loaded at start, and a missing active template falls back.
        ClipboardTemplates templates(home.path());
        templates.start(QStringLiteral("gone"));
        QCOMPARE(templates.activeName(), QStringLiteral("clipboard"));
        QCOMPARE(templates.movie().toPlainText(), QStringLiteral("%title"));
    }
}

void TestMovieCopy::savedTemplatesListAndLoad()
{
    TestHome home;
    ClipboardTemplates templates(home.path());
    templates.start(QStringLiteral("clipboard"));
    templates.movie().setPlainText(QStringLiteral("A"));
    QVERIFY(templates.save(QStringLiteral("a")));
    QVERIFY(!templates.save(QStringLiteral("../outside")));  // a name is a plain file name
    QVERIFY(!templates.save(QString()));
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/../outside.rtf")));
    // A movie file without its separator is no template.
    QFile lone(home.file("lone.rtf"));
    QVERIFY(lone.open(QIODevice::WriteOnly));
    lone.write(rtf::write(templates.movie()));
    lone.close();

    // Only names with both a movie and a separator file are listed, so "lone" is left out.
    QStringList names = templates.names();
    names.sort();
    QCOMPARE(names, QStringList({"a", "clipboard"}));

    templates.movie().setPlainText(QStringLiteral("changed"));
    // load replaces the working documents and makes the name active; the failed load of "lone"
    // leaves "a" active.
    QVERIFY(templates.load(QStringLiteral("a")));
    QCOMPARE(templates.movie().toPlainText(), QStringLiteral("A"));
    QVERIFY(!templates.load(QStringLiteral("lone")));
    QCOMPARE(templates.activeName(), QStringLiteral("a"));

    // Deleting removes the movie file; the separator stays, and the name is no longer listed.
    QVERIFY(templates.remove(QStringLiteral("a")));
    QVERIFY(!QFile::exists(home.file("a.rtf")));
    QVERIFY(QFile::exists(home.file("a-separator.rtf")));
    QCOMPARE(templates.names(), QStringList({"clipboard"}));
}

RK_TEST_CLASS(TestMovieCopy);
#include "tst_moviecopy.moc"
