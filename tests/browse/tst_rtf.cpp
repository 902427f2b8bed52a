/*
 * Tests the rtf reader and writer for QTextDocument. A round trip of a richly formatted document
 * must give back the same text, the same per-character formats and the same bytes. Samples in the
 * style editors write must read to known plain text, and input that is not RTF must leave the
 * document alone. Thousands of mutated inputs must read without the text growing past the input.
 * Two further tests run LibreOffice's soffice headless, checking that it reads our RTF and that we
 * read its RTF; they fail when soffice is not on the path.
 */
#include "browse/rtf.h"
#include "common/testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Every character of a document with the format it shows, for comparing two documents.
struct Styled
{
    // The characters of every block, plus an "[align n]" marker at the start of each block and
    // "\n" between blocks.
    QString text;
    QStringList formats;  // one line per character: family, size, colour, b/i/u
};

Styled styledOf(const QTextDocument &doc)
{
    Styled s;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Between blocks the text gets "\n" and the formats get a "block" entry; the "[align n]"
        // marker adds text but no formats entry.
        if (b != doc.begin()) {
            s.text += u'\n';
            s.formats << QStringLiteral("block");
        }
        // Only the horizontal alignment bits are compared, so vertical flags cannot make two
        // documents differ.
        s.text += QStringLiteral("[align %1]").arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            const QString format = QStringLiteral("%1 %2 %3 %4%5%6")
                                       .arg(c.fontFamilies().toStringList().value(0))
                                       .arg(c.fontPointSize())
                                       .arg(c.foreground().style() == Qt::NoBrush
                                                ? QStringLiteral("auto")
                                                : c.foreground().color().name())
                                       .arg(c.fontWeight() > QFont::Normal ? "b" : "-")
                                       .arg(c.fontItalic() ? "i" : "-")
                                       .arg(c.fontUnderline() ? "u" : "-");
            s.text += f.text();
            // One entry per UTF-16 unit of the fragment, so the emoji in fillRich, a surrogate
            // pair, adds two entries.
            for (int i = 0; i < f.length(); ++i)
                s.formats << format;
        }
    }
    return s;
}

QTextCharFormat format(const QString &family, double size, const QColor &colour, bool b, bool i, bool u)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    // An invalid colour, as QColor() gives, leaves the foreground unset, which styledOf reports as
    // "auto".
    if (colour.isValid())
        f.setForeground(colour);
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    f.setFontItalic(i);
    f.setFontUnderline(u);
    return f;
}

// A document using everything the subset holds.
void fillRich(QTextDocument &doc)
{
    QTextCursor c(&doc);
    // Accented Latin letters, which the 7-bit file must escape.
    c.insertText(QStringLiteral("Pelíšky "), format("DejaVu Sans", 14, QColor(255, 0, 0), true, false, false));
    // Braces, a backslash and a tab are RTF syntax and must be escaped; the size 9.5 needs
    // half-point precision.
    c.insertText(QStringLiteral("{braces} \\ back\tslash"), format("DejaVu Serif", 9.5, QColor(), false, true, true));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    // Chinese characters, an emoji outside the Basic Multilingual Plane and a line separator, all
    // inside one block.
    c.insertText(QStringLiteral("東京 😀 line") + QChar(QChar::LineSeparator) + QStringLiteral("break"),
                 format("DejaVu Sans", 11, QColor(0, 128, 255), false, false, true));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);  // an empty paragraph
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    c.insertBlock(left);
    c.insertText(QStringLiteral("%title"), format("DejaVu Sans", 11, QColor(), true, true, false));
}

QString plainOf(const QByteArray &data)
{
    QTextDocument doc;
    // A failed read becomes "<not rtf>", so the data rows can compare it like any other text.
    if (!rtf::read(data, doc))
        return QStringLiteral("<not rtf>");
    // The raw text keeps no-break spaces and line breaks as they are.
    return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Runs LibreOffice's converter; the converted file's path, or empty.
QString convert(const QString &soffice, const QTemporaryDir &dir, const QString &input,
                const QString &target)
{
    // The output folder is named after the part of target before ':', so each conversion format
    // writes into its own folder.
    const QString outDir = dir.filePath(QStringLiteral("out-") + target.section(u':', 0, 0));
    QDir().mkpath(outDir);
    QProcess p;
    // HOME and the soffice user profile both point into the temporary directory, so the run uses a
    // fresh profile instead of the user's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    p.setProcessEnvironment(env);
    p.start(soffice, {QStringLiteral("--headless"),
                      QStringLiteral("-env:UserInstallation=")
                          + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                      QStringLiteral("--convert-to"), target, QStringLiteral("--outdir"), outDir, input});
    // Each conversion may take up to 300000 ms (five minutes). A process that does not start or
    // does not finish in time is killed and waited for, and the call returns empty.
    if (!p.waitForStarted() || !p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // soffice names its output after the input's base name with the target's extension, e.g.
    // copy.rtf becomes out-html/copy.html.
    const QString output = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.'
                                                 + target.section(u':', 0, 0));
    return QFile::exists(output) ? output : QString();
}

QString sofficeOrFail()
{
    // Empty when soffice is not found on the path; the callers turn that into a failure.
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsTextAndFormats();
    void readsWhatEditorsWrite_data();
    void readsWhatEditorsWrite();
    void notRtfLeavesTheDocument();
    void damagedInputNeverCrashesOrHangs();
    void libreOfficeReadsOurRtf();
    void readsLibreOfficeRtf();
};

void TestRtf::roundTripKeepsTextAndFormats()
{
    QTextDocument original;
    fillRich(original);
    const QByteArray data = rtf::write(original);
    QTextDocument read;
    QVERIFY(rtf::read(data, read));
    const Styled a = styledOf(original);
    const Styled b = styledOf(read);
    QCOMPARE(b.text, a.text);
    QCOMPARE(b.formats, a.formats);
    // The file is 7-bit: everything else is escaped.
    for (const char c : data)
        QVERIFY2(uchar(c) < 0x80, data.constData());
    // And writing what was read gives the same file again.
    QCOMPARE(rtf::write(read), data);
}

void TestRtf::readsWhatEditorsWrite_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("expected");
    // \par ends a paragraph, so "Hello" and "world" come out as two lines. The font, colour,
    // generator, style and info groups add no text.
    QTest::newRow("header groups skipped")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1{\\*\\panose 020b}Times;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;}{\\*\\generator Riched20 10.0;}"
                      "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}\\viewkind4\\uc1"
                      "\\pard\\f0\\fs22 Hello\\par world}")
        << "Hello\nworld";
    QTest::newRow("code page and unicode with fallbacks")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'93q\\'94 \\uc2\\u269\\'e8\\'e8 x\\uc1\\u-3913?}")
        << QString("café “q” č x") + QChar(0xF0B7);
    // Groups starting with \* and unknown destinations are dropped along with their nested groups.
    // Of a field, only the \fldrslt result ("link") is kept, and picture data adds no text.
    QTest::newRow("unknown destinations and \\* groups")
        << QByteArray("{\\rtf1{\\*\\unknownthing {nested} text}A{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}B"
                      "{\\pict\\pngblip 89504e47}C}")
        << "AlinkBC";
    // \~ reads as a no-break space, the optional hyphen \- disappears, \line becomes U+2028, and
    // the space after the escaped backslash stays as text.
    QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\tab d\\line e\\{\\}\\\\ \\emdash\\bullet}")
                             << QString("a\u00A0bc\td\u2028e{}\\ \u2014\u2022");
    // An unterminated document still yields the text read so far, with no error.
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b bold {\\i more") << "bold more";
    // The brace that closes the outer group ends reading, so " b}" is ignored.
    QTest::newRow("stray closing brace ends the document") << QByteArray("{\\rtf1 a} b}") << "a";
    // The space ends the control word and "?" stands for the character in other readers.
    QTest::newRow("huge numbers") << QByteArray("{\\rtf1\\fs99999999999999\\cf999999999\\u99999999999 ?x}")
                                  << QString(QChar(char16_t(0xFFFE))) + "x";
}

void TestRtf::readsWhatEditorsWrite()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, expected);
    QCOMPARE(plainOf(data), expected);
}

void TestRtf::notRtfLeavesTheDocument()
{
    // An empty array, plain text and a misspelled "\rtx1" header must all fail.
    for (const QByteArray data : {QByteArray(), QByteArray("plain text"), QByteArray("{\\rtx1 a}")}) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("kept"));
        QVERIFY(!rtf::read(data, doc));
        // A failed read must leave the existing content unchanged.
        QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
    }
}

void TestRtf::damagedInputNeverCrashesOrHangs()
{
    // Mutations of a real file and random bytes behind a valid start, with a fixed seed so that
    // a failure repeats. Run under the sanitizers, any bad read shows; the property checked is
    // that the text read never exceeds what the input can hold.
    QTextDocument rich;
    fillRich(rich);
    const QByteArray base = rtf::write(rich);
    QRandomGenerator random(20261213);
    const char alphabet[] = "{}\\'*uc0123456789-abfpqrl ;\t\n\x80\xff";
    for (int round = 0; round < 3000; ++round) {
        // Every third round mutates a bare header; the others mutate the full file written from
        // fillRich.
        QByteArray data = round % 3 == 0 ? QByteArray("{\\rtf1 ") : base;
        const int edits = 1 + int(random.bounded(40));
        for (int e = 0; e < edits; ++e) {
            // An empty array gets position 0, so bounded is only ever asked for a positive range.
            const qsizetype at = data.isEmpty() ? 0 : qsizetype(random.bounded(quint32(data.size())));
            // sizeof counts the terminating NUL, so subtracting 1 keeps the NUL out of the picks.
            const char c = alphabet[random.bounded(quint32(sizeof(alphabet) - 1))];
            switch (random.bounded(3)) {
            case 0:
                data.insert(at, c);
                break;
            case 1:
                // With an empty array, at is 0 and there is no byte to replace.
                if (at < data.size())
                    data[at] = c;
                break;
            default:
                data.remove(at, 1 + qsizetype(random.bounded(8)));
            }
        }
        if (round % 50 == 0)
            data += QByteArray(600, '{');  // nesting far deeper than any real file
        QTextDocument doc;
        if (rtf::read(data, doc))
            QVERIFY2(doc.characterCount() <= data.size() + 1, data.constData());
    }
}

void TestRtf::libreOfficeReadsOurRtf()
{
    const QString soffice = sofficeOrFail();
    if (soffice.isEmpty())
        QFAIL("LibreOffice Writer (soffice) is not installed (Debian package libreoffice-writer); scripts/install-deps.sh installs it");
    QTemporaryDir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    // A bold red title and an italic blue year, so the HTML has to show each format.
    c.insertText(QStringLiteral("Pelíšky"), format("DejaVu Sans", 14, QColor(0xcc, 0, 0), true, false, false));
    c.insertText(QStringLiteral(" (1999)"), format("DejaVu Sans", 11, QColor(0, 0, 0xcc), false, true, false));
    const QString input = dir.filePath(QStringLiteral("copy.rtf"));
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(rtf::write(doc));
    f.close();
    const QString html = convert(soffice, dir, input, QStringLiteral("html"));
    QVERIFY2(!html.isEmpty(), "LibreOffice made no HTML of our RTF");
    QFile out(html);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Lowercased, so tags and colour codes match in whatever case the converter writes them.
    const QString page = QString::fromUtf8(out.readAll()).toLower();
    // The title may appear as UTF-8 text or as HTML entities; either form counts.
    QVERIFY2(page.contains(QStringLiteral("<b>pelíšky</b>")) || page.contains(QStringLiteral("pel&iacute;&scaron;ky</b>")),
             qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("#cc0000")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("#0000cc")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("<i>")));
}

void TestRtf::readsLibreOfficeRtf()
{
    const QString soffice = sofficeOrFail();
    if (soffice.isEmpty())
        QFAIL("LibreOffice Writer (soffice) is not installed (Debian package libreoffice-writer); scripts/install-deps.sh installs it");
    // A small text document made by LibreOffice, saved by it as RTF.
    QTemporaryDir dir;
    const QString htmlInput = dir.filePath(QStringLiteral("template.html"));
    QFile f(htmlInput);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The template goes HTML → .odt → .rtf through soffice, so the RTF read below is LibreOffice's
    // own output.
    f.write("<html><body><p><b>%title</b> (%year) <font color=\"#ff0000\">%imdb</font></p>"
            "<p><i>Directed by</i> %director</p></body></html>");
    f.close();
    const QString odt = convert(soffice, dir, htmlInput, QStringLiteral("odt"));
    QVERIFY2(!odt.isEmpty(), "LibreOffice made no .odt");
    const QString rtfFile = convert(soffice, dir, odt, QStringLiteral("rtf"));
    QVERIFY2(!rtfFile.isEmpty(), "LibreOffice made no .rtf");
    QFile in(rtfFile);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QTextDocument doc;
    QVERIFY(rtf::read(in.readAll(), doc));
    // trimmed drops any whitespace or empty paragraphs around the two lines before the comparison.
    QCOMPARE(doc.toPlainText().trimmed(), QStringLiteral("%title (%year) %imdb\nDirected by %director"));
    bool boldTitle = false, redRating = false, italic = false;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // Each flag takes the format of the last fragment that contains its marker.
            if (fr.text().contains(QStringLiteral("%title")))
                boldTitle = fr.charFormat().fontWeight() > QFont::Normal;
            if (fr.text().contains(QStringLiteral("%imdb")))
                redRating = fr.charFormat().foreground().color() == QColor(255, 0, 0);
            if (fr.text().contains(QStringLiteral("Directed")))
                italic = fr.charFormat().fontItalic();
        }
    QVERIFY(boldTitle);
    QVERIFY(redRating);
    QVERIFY(italic);
}

RK_TEST_CLASS(TestRtf);
#include "tst_rtf.moc"
