/*
 * Data-driven tests for the text helpers in imdb: decodeEntities, cleanTitle, searchQuery and
 * loginAccepted. Each *_data slot adds rows of input and expected output, and the matching slot
 * reads one row with QFETCH and compares it with the helper's result. namedEntityTable does not
 * use rows: it walks every Latin-1 entity name in code-point order and works out each expected
 * character from its index. loginAccepted builds a page of filler text and places its marker at
 * the position the row gives.
 */
#include "common/testmain.h"
#include "imdb/imdbtext.h"

#include <QTest>

class TestImdbText : public QObject
{
    Q_OBJECT
private slots:
    void decodeEntities_data();
    void decodeEntities();
    void namedEntityTable();
    void cleanTitle_data();
    void cleanTitle();
    void searchQuery_data();
    void searchQuery();
    void loginAccepted_data();
    void loginAccepted();
};

void TestImdbText::decodeEntities_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // The expected "<" shows that decoding repeats: "&amp;" gives "&", which leaves "&lt;", and a
    // later step decodes that.
    QTest::newRow("named in table order") << "&amp;lt;"
                                          << "<";
    QTest::newRow("decimal apostrophe") << "Ellis &#39;Red&#39;"
                                        << "Ellis 'Red'";
    QTest::newRow("hex apostrophe") << "d&#x27;Am"
                                    << "d'Am";
    QTest::newRow("hex upper digits") << "&#xFC;ber" << QString::fromUtf8("über");
    QTest::newRow("eacute own letter") << "Am&eacute;lie" << QString::fromUtf8("Amélie");
    QTest::newRow("egrave approximated") << "Cr&egrave;me"
                                         << "Creme";
    QTest::newRow("same reference twice") << "&#39;a&#39;b&#39;"
                                          << "'a'b'";
    // The decimal pass runs after the hex pass, so a decimal reference that the hex pass creates
    // is still decoded.
    QTest::newRow("hex before decimal") << "&#x26;#65;"
                                        << "A";  // the hex pass makes "&#65;"
    // The hex pass runs only once, so the "&#x41;" it produces from "&#x26;" stays as text.
    QTest::newRow("one hex pass, backwards") << "&#x26;#x41;"
                                             << "&#x41;";
    QTest::newRow("above latin-1") << "&#353;" << QString::fromUtf8("š");
    // U+1F600 is above U+FFFF, so the result needs a surrogate pair; the expected value is given
    // as UTF-8 bytes.
    QTest::newRow("outside the basic plane")
        << "&#x1F600;" << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("nbsp is a space") << "a&nbsp;b"
                                     << "a b";
    QTest::newRow("macr is an em dash") << "&macr;" << QString(QChar(0x2014));
    QTest::newRow("quot apos gt") << "&quot;&apos;&gt;"
                                  << "\"'>";
    QTest::newRow("unknown named stays") << "&ndash;"
                                         << "&ndash;";
    // A numeric reference is decoded only when a semicolon closes it.
    QTest::newRow("no semicolon stays") << "a &#39 b"
                                        << "a &#39 b";
    QTest::newRow("bad hex digits stay") << "&#xZZ;"
                                         << "&#xZZ;";
    QTest::newRow("bad decimal stays") << "&#12a;"
                                       << "&#12a;";
    // The zero and lone-surrogate rows show that values with no valid character are left as text.
    QTest::newRow("zero stays") << "&#0;"
                                << "&#0;";
    QTest::newRow("lone surrogate stays") << "&#xD800;"
                                          << "&#xD800;";
    // Only bare digits count, so a leading sign makes the reference invalid.
    QTest::newRow("signed digits stay") << "&#-39;&#+39;"
                                        << "&#-39;&#+39;";
    // A failed reference does not end the scan; the valid one after it is still decoded.
    QTest::newRow("bad one before a good one") << "&#xQ;&#x41;"
                                               << "&#xQ;A";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("lone ampersand") << "&"
                                    << "&";
}

void TestImdbText::decodeEntities()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(imdb::decodeEntities(in), out);
}

// Every Latin-1 entity decodes to its own letter exactly when code page 1250 has that letter;
// the rest come out as the plain approximations.
void TestImdbText::namedEntityTable()
{
    const char *names[] = {
        "iexcl",
        "cent",
        "pound",
        "curren",
        "yen",
        "brvbar",
        "sect",
        "uml",
        "copy",
        "ordf",
        "laquo",
        "not",
        "shy",
        "reg",
        "macr",
        "deg",
        "plusmn",
        "sup2",
        "sup3",
        "acute",
        "micro",
        "para",
        "middot",
        "cedil",
        "sup1",
        "ordm",
        "raquo",
        "frac14",
        "frac12",
        "frac34",
        "iquest",
        "Agrave",
        "Aacute",
        "Acirc",
        "Atilde",
        "Auml",
        "Aring",
        "AElig",
        "Ccedil",
        "Egrave",
        "Eacute",
        "Ecirc",
        "Euml",
        "Igrave",
        "Iacute",
        "Icirc",
        "Iuml",
        "ETH",
        "Ntilde",
        "Ograve",
        "Oacute",
        "Ocirc",
        "Otilde",
        "Ouml",
        "times",
        "Oslash",
        "Ugrave",
        "Uacute",
        "Ucirc",
        "Uuml",
        "Yacute",
        "THORN",
        "szlig",
        "agrave",
        "aacute",
        "acirc",
        "atilde",
        "auml",
        "aring",
        "aelig",
        "ccedil",
        "egrave",
        "eacute",
        "ecirc",
        "euml",
        "igrave",
        "iacute",
        "icirc",
        "iuml",
        "eth",
        "ntilde",
        "ograve",
        "oacute",
        "ocirc",
        "otilde",
        "ouml",
        "divide",
        "oslash",
        "ugrave",
        "uacute",
        "ucirc",
        "uuml",
        "yacute",
        "thorn",
        "yuml",
    };
    // 0xFF - 0xA1 + 1 = 95 names, so names[i] must stand for U+00A1 + i. A missing or extra name
    // would shift every later expectation by one.
    QCOMPARE(int(sizeof(names) / sizeof(names[0])), 0xFF - 0xA1 + 1);
    // The Latin-1 characters U+00A1..U+00FF that Windows-1250 lacks, with the approximation.
    const QHash<QString, QString> approximated{
        {"iexcl", "!"},
        {"cent", "c"},
        {"pound", "L"},
        {"yen", "Y"},
        {"ordf", "a"},
        {"macr", QString(QChar(0x2014))},
        {"sup1", "1"},
        {"sup2", "2"},
        {"sup3", "3"},
        {"ordm", "o"},
        {"frac14", "1"},
        {"frac12", "1"},
        {"frac34", "3"},
        {"iquest", "?"},
        {"ETH", "?"},
        {"THORN", "?"},
        {"eth", "?"},
        {"thorn", "?"},
        {"Agrave", "A"},
        {"Atilde", "A"},
        {"Aring", "A"},
        {"AElig", "A"},
        {"Egrave", "E"},
        {"Ecirc", "E"},
        {"Igrave", "I"},
        {"Iuml", "I"},
        {"Ntilde", "N"},
        {"Ograve", "O"},
        {"Otilde", "O"},
        {"Oslash", "O"},
        {"Ugrave", "U"},
        {"Ucirc", "U"},
        {"agrave", "a"},
        {"atilde", "a"},
        {"aring", "a"},
        {"aelig", "a"},
        {"egrave", "e"},
        {"ecirc", "e"},
        {"igrave", "i"},
        {"iuml", "i"},
        {"ntilde", "n"},
        {"ograve", "o"},
        {"otilde", "o"},
        {"oslash", "o"},
        {"ugrave", "u"},
        {"ucirc", "u"},
        {"yuml", "y"},
    };
    for (int i = 0; i < int(sizeof(names) / sizeof(names[0])); ++i) {
        const QString name = QString::fromLatin1(names[i]);
        // A name without an approximation expects its own code point. For example, "curren" at i =
        // 3 expects U+00A4, while "iexcl" at i = 0 expects "!" from the hash.
        const QString expected = approximated.value(name, QString(QChar(0xA1 + i)));
        QCOMPARE(imdb::decodeEntities(u'&' + name + u';'), expected);
    }
}

void TestImdbText::cleanTitle_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // Both the phrase and the colon before it are removed.
    QTest::newRow("motion picture and colon") << "Star Trek: The Motion Picture"
                                              << "Star Trek";
    QTest::newRow("special edition and blank") << "Alien Special Edition"
                                               << "Alien";
    // The phrase is removed even at the start, together with the " - " separator that follows it.
    QTest::newRow("leading special edition") << "The Special Edition - Jaws"
                                             << "Jaws";
    QTest::newRow("trailing dash") << "Avatar - An IMAX 3D Experience"
                                   << "Avatar";
    // Trailing cleanup takes a single step: of the two blanks, only one goes, and the dash stays.
    QTest::newRow("only one trailing step") << "Movie -  "
                                            << "Movie - ";
    // Only the first "Special Edition" is removed, which leaves its two neighbouring blanks side
    // by side.
    QTest::newRow("first occurrence only") << "Alien Special Edition Special Edition"
                                           << "Alien  Special Edition";
    // Matching is case-sensitive, so the lower-case phrase is kept.
    QTest::newRow("case matters") << "the motion picture"
                                  << "the motion picture";
    // A title that is only the phrase becomes empty.
    QTest::newRow("only a phrase") << "The Motion Picture"
                                   << "";
    QTest::newRow("untouched") << "Alien"
                               << "Alien";
}

void TestImdbText::cleanTitle()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(imdb::cleanTitle(in), out);
}

void TestImdbText::searchQuery_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("query");
    // Czech accented letters become their plain ASCII letters and are not percent-encoded.
    QTest::newRow("czech letters") << QString::fromUtf8("Pelíšky") << "Pelisky";
    QTest::newRow("ampersand and blanks")
        << QString::fromUtf8("Amélie & co") << "Amelie%20%26%20co";
    QTest::newRow("all czech letters")
        << QString::fromUtf8("ÁáÉéÍíÓóÚúČčĎďĚěŇňŘřŠšŤťŮůÝýŽž") << "AaEeIiOoUuCcDdEeNnRrSsTtUuYyZz";
    // Letters outside the Czech set are encoded by their UTF-16 code unit, not by UTF-8 bytes:
    // U+00DC becomes "%DC".
    QTest::newRow("german stays, latin-1 code unit") << QString::fromUtf8("Über") << "%DCber";
    // The hex number is not padded to four digits: U+0151 becomes "%151".
    QTest::newRow("polish stays, three digits") << QString::fromUtf8("ő") << "%151";
    QTest::newRow("four digits") << QString::fromUtf8("中") << "%4E2D";
    // These unreserved characters pass through unchanged.
    QTest::newRow("unreserved stay") << "a-b.c_d~e09"
                                     << "a-b.c_d~e09";
    // Reserved signs, including '%' and '+', are encoded with upper-case hex digits.
    QTest::newRow("reserved signs") << "a/b?c#d%e+f"
                                    << "a%2Fb%3Fc%23d%25e%2Bf";
    // A tab (U+0009) is padded to two digits: "%09".
    QTest::newRow("control character two digits") << QString(QChar(9)) << "%09";
}

void TestImdbText::searchQuery()
{
    QFETCH(QString, title);
    QFETCH(QString, query);
    QCOMPARE(imdb::searchQuery(title), query);
}

void TestImdbText::loginAccepted_data()
{
    QTest::addColumn<int>("position");  // where "register/logout" starts, 1-based; 0: absent
    QTest::addColumn<bool>("accepted");
    QTest::newRow("inside the first 3999") << 100 << false;
    // 3999 - 14 = 3985, so the 15-character marker covers positions 3985 through 3999, the last of
    // the first 3999 characters.
    QTest::newRow("ends at 3999") << 3999 - 14 << false;
    // The marker starts in the first 3999 characters and runs past them, yet it is still rejected,
    // so all of it must lie after them.
    QTest::newRow("starts at the last dropped character") << 3999 << false;
    QTest::newRow("first character kept") << 4000 << true;
    QTest::newRow("absent") << 0 << false;
}

void TestImdbText::loginAccepted()
{
    QFETCH(int, position);
    QFETCH(bool, accepted);
    // 6000 characters leave room for a marker that starts at position 4000 and is 15 characters
    // long.
    QString page(6000, u'x');
    // position - 1 turns the 1-based position into a QString index; replacing 15 characters with
    // the 15-character marker keeps the page at 6000.
    if (position > 0)
        page.replace(position - 1, 15, QStringLiteral("register/logout"));
    QCOMPARE(imdb::loginAccepted(page), accepted);
}

RK_TEST_CLASS(TestImdbText);
#include "tst_imdbtext.moc"
