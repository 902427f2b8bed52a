/*
 * Checks the naming rules used when movie files are renamed. movieName turns a title into a
 * file-safe name. suffix fills a data template from a movie row, optional media placeholders and
 * the file path, and tidy folds the separators it leaves. proposePart and partName find and
 * replace the shared part of multi-part file names. The remaining tests cover the
 * forbidden-character list and its message, and the round trip of RenameOptions through Settings.
 * The suffix rows all use one media info built by fileTexts, so their media texts follow the same
 * rules as tst_mediainfo.
 */
#include "common/testmain.h"
#include "media/mediainfo.h"
#include "media/renamenames.h"
#include "model/settings.h"

#include <QTest>

namespace {

// Sets only the title, original title, genre and year columns; every other column keeps the
// MovieRow default.
MovieRow movie(const QString &title, const QString &original = {}, const QString &genre = {},
               const QString &year = {})
{
    MovieRow row;
    row[ColTitle] = title;
    row[ColOriginalTitle] = original;
    row[ColGenre] = genre;
    row[ColYear] = year;
    return row;
}

AudioStreamInfo stream(const QString &format, const QString &channels, const QString &language,
                       const QString &profile = {})
{
    AudioStreamInfo s;
    s.format = format;
    s.channels = channels;
    s.language = language;
    s.profile = profile;
    return s;
}

} // namespace

class TestRenameNames : public QObject
{
    Q_OBJECT
private slots:
    void movieName_data();
    void movieName();
    void suffix_data();
    void suffix();
    void tidy_data();
    void tidy();
    void proposePart_data();
    void proposePart();
    void partName_data();
    void partName();
    void forbidden_data();
    void forbidden();
    void optionsFromSettings();
};

void TestRenameNames::movieName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("original");
    QTest::addColumn<bool>("byOriginal");
    QTest::addColumn<QString>("colon");
    QTest::addColumn<QString>("slash");
    QTest::addColumn<QString>("name");
    // A colon becomes the colon replacement whether or not a space follows it, and both slash
    // kinds become the slash replacement.
    QTest::newRow("colon and space") << "Alien: Resurrection" << "" << false << " - " << "-" << "Alien - Resurrection";
    QTest::newRow("slash") << "AC/DC" << "" << false << " - " << "-" << "AC-DC";
    QTest::newRow("backslash") << "Back\\Slash" << "" << false << " - " << "-" << "Back-Slash";
    QTest::newRow("colon without space") << "Time:Crimes" << "" << false << " - " << "-" << "Time - Crimes";
    QTest::newRow("both colons") << "A: B:C" << "" << false << "_" << "-" << "A_B_C";
    // ? " < > * and | are dropped with nothing in their place, so the blanks around them remain:
    // "What? \"Who\" <*> |x|" gives "What Who  x", with two spaces.
    QTest::newRow("removed characters") << "What? \"Who\" <*> |x|" << "" << false << " - " << "-" << "What Who  x";
    QTest::newRow("own replacements") << "AC/DC: Live" << "" << false << ", " << "+" << "AC+DC, Live";
    // With byOriginal the original title is used instead, and its colon is replaced the same way.
    QTest::newRow("by original title") << "Pelíšky" << "Cosy Dens: 1" << true << " - " << "-" << "Cosy Dens - 1";
    QTest::newRow("Czech letters kept") << "Pelíšky" << "" << false << " - " << "-" << "Pelíšky";
    QTest::newRow("line break dropped") << "Two\nLines" << "" << false << " - " << "-" << "TwoLines";
    // Without byOriginal an empty title gives an empty name, even when an original title exists.
    QTest::newRow("empty title") << "" << "Original" << false << " - " << "-" << "";
    QTest::newRow("nothing left") << "???" << "" << false << " - " << "-" << "";
    QTest::newRow("blanks only") << "  " << "" << false << " - " << "-" << "";
    QTest::newRow("dot dot") << ".." << "" << false << " - " << "-" << "";
    // An empty slash replacement joins the two sides, giving "ab", rather than leaving a path
    // separator.
    QTest::newRow("a slash replacement cannot make a separator") << "a/b" << "" << false << " - " << "" << "ab";
}

void TestRenameNames::movieName()
{
    QFETCH(QString, title);
    QFETCH(QString, original);
    QFETCH(bool, byOriginal);
    QFETCH(QString, colon);
    QFETCH(QString, slash);
    QFETCH(QString, name);
    RenameOptions o;
    o.byOriginalTitle = byOriginal;
    o.colonReplacement = colon;
    o.slashReplacement = slash;
    QCOMPARE(RenameNames::movieName(movie(title, original), o), name);
}

void TestRenameNames::suffix_data()
{
    QTest::addColumn<QString>("dataTemplate");
    QTest::addColumn<bool>("byOriginal");
    QTest::addColumn<bool>("withMedia");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");

    // The media below: 1920 x 1080, DTS MA 5.1 English first, AC-3 5.1 Czech second.
    QTest::newRow("HD, audio format and languages") << "%HD %audio_format %languages" << false << true << ""
                                                    << "/m/a.mkv" << " 1080p DTS-HDMA EN CZ";
    QTest::newRow("HD in lower case") << "[%hd]" << false << true << "" << "/m/a.mkv" << " [1080p]";
    QTest::newRow("width and height") << "%width x %height" << false << true << "" << "/m/a.mkv" << " 1920 x 1080";
    QTest::newRow("languages, channels, formats")
        << "%languages_channels_formats" << false << true << "" << "/m/a.mkv" << " EN5.1DTS-HDMA CZ5.1DD";
    QTest::newRow("languages and channels, then languages")
        << "%languages_channels %languages" << false << true << "" << "/m/a.mkv" << " EN5.1 CZ5.1 EN CZ";
    QTest::newRow("audio channels") << "%audio_channels" << false << true << "" << "/m/a.mkv" << " 5.1";
    // Each placeholder is replaced at its first occurrence only, so a second "%year" stays
    // literal.
    QTest::newRow("only the first occurrence") << "%year %year" << false << false << "" << "/m/a.mkv" << " 1979 %year";
    // The genre's slash comes out as "-", as a title's would.
    QTest::newRow("genre and year") << "(%genre, %year)" << false << false << "" << "/m/a.mkv" << " (Horror, Sci-Fi, 1979)";
    // %second_title is the title not used for the name, with its colon replaced.
    QTest::newRow("second title by title") << "%second_title" << false << false << "" << "/m/a.mkv" << " Vetřelec - Návrat";
    QTest::newRow("second title by original") << "%second_title" << true << false << "" << "/m/a.mkv" << " Alien - Resurrection";
    // %leave is filled only when a folder in the path equals the leave text in exact case.
    // Otherwise it is emptied and the brackets around it vanish, leaving an empty suffix without
    // the leading space.
    QTest::newRow("leave absent") << "(%leave)" << false << false << "FRdub" << "/m/a.mkv" << "";
    QTest::newRow("leave present") << "(%leave)" << false << false << "FRdub" << "/m/FRdub/a.mkv" << " (FRdub)";
    QTest::newRow("leave in another case") << "(%leave)" << false << false << "FRdub" << "/m/frdub/a.mkv" << "";
    QTest::newRow("separators at the ends stripped") << "- %year -" << false << false << "" << "/m/a.mkv" << " 1979";
    QTest::newRow("empty template") << "" << false << true << "FRdub" << "/m/FRdub/a.mkv" << "";
    // Doubled separators fold pairwise: "__" is stripped at the start, ".." becomes "." and ",,"
    // becomes ",", giving " 1979.,x".
    QTest::newRow("separators folded") << "__%year..,,x" << false << false << "" << "/m/a.mkv" << " 1979.,x";
    // Without media the media placeholders are not replaced at all, so "%HD" stays literal.
    QTest::newRow("media placeholders without media stay")
        << "%HD" << false << false << "" << "/m/a.mkv" << " %HD";
}

void TestRenameNames::suffix()
{
    QFETCH(QString, dataTemplate);
    QFETCH(bool, byOriginal);
    QFETCH(bool, withMedia);
    QFETCH(QString, leave);
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    RenameOptions o;
    o.byOriginalTitle = byOriginal;
    o.dataTemplate = dataTemplate;
    o.leave = leave;
    MediaFileInfo file;
    file.width = 1920;
    file.height = 1080;
    file.audio = {stream("DTS", "6", "en", "MA / Core"), stream("AC-3", "6", "cs")};
    // The media placeholders come from fileTexts, so suffix sees exactly what renaming a real file
    // would supply.
    const MediaPlaceholders media = fileTexts(file);
    const MovieRow row = movie("Alien: Resurrection", "Vetřelec: Návrat", "Horror, Sci/Fi", "1979");
    // A null media pointer is passed for rows without media, which is how suffix learns that no
    // file was read.
    QCOMPARE(RenameNames::suffix(o, row, withMedia ? &media : nullptr, path), suffix);
}

void TestRenameNames::tidy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tidied");
    QTest::newRow("empty") << "" << "";
    // Every non-empty result begins with one space; a text made only of separators tidies to an
    // empty string.
    QTest::newRow("word") << "word" << " word";
    QTest::newRow("doubled space") << "a  b" << " a b";
    // Doubles are folded in one non-overlapping pass, so three spaces become two, not one.
    QTest::newRow("tripled space keeps two") << "a   b" << " a  b";
    QTest::newRow("one pass per separator, in order") << "( a - )" << " (a )";
    QTest::newRow("empty brackets") << "x () y" << " x  y";
    // Brackets that are empty or hold only blanks are removed, but the spaces on either side
    // remain.
    QTest::newRow("brackets with blanks go") << "x ( ) y" << " x  y";
    QTest::newRow("ends stripped") << " -_.,a,.-_ " << " a";
    QTest::newRow("only separators") << " - , . _ " << "";
    QTest::newRow("inner dots folded") << "a..b__c--d,,e" << " a.b_c-d,e";
}

void TestRenameNames::tidy()
{
    QFETCH(QString, text);
    QFETCH(QString, tidied);
    QCOMPARE(RenameNames::tidy(text), tidied);
}

void TestRenameNames::proposePart_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ask");
    QTest::addColumn<QString>("part");
    // The proposal is the longest common piece of the names, matched in exact case and trimmed of
    // blanks at its ends: "Movie part 1" and "Movie part 2" give "Movie part".
    QTest::newRow("cd1 cd2") << QStringList{"movie.cd1", "movie.cd2"} << true << "movie.cd";
    QTest::newRow("part 1 part 2 trimmed") << QStringList{"Movie part 1", "Movie part 2"} << true << "Movie part";
    QTest::newRow("three parts") << QStringList{"x CD1", "x CD2", "x CD3"} << true << "x CD";
    QTest::newRow("common middle") << QStringList{"1 Alien a", "2 Alien b"} << true << "Alien";
    // When several common pieces have the same length, the one leftmost in the first name wins.
    QTest::newRow("leftmost of one length") << QStringList{"abXcd", "cdYab"} << true << "ab";
    QTest::newRow("exact case") << QStringList{"MOVIE1", "movie2"} << true << "1";
    // With nothing in common the proposal is the last letter of the first name; "MOVIE1" and
    // "movie2" share nothing in exact case and so give "1".
    QTest::newRow("nothing in common: last letter") << QStringList{"abc", "xyz"} << true << "c";
    // A one-letter name ("2") turns the question off and leaves the proposal empty.
    QTest::newRow("one-letter name") << QStringList{"movie1", "2"} << false << "";
    // Identical names do not propose the whole name: "abc" twice gives "ab".
    QTest::newRow("same names but whole name not proposed") << QStringList{"abc", "abc"} << true << "ab";
}

void TestRenameNames::proposePart()
{
    QFETCH(QStringList, names);
    QFETCH(bool, ask);
    QFETCH(QString, part);
    const RenameNames::PartProposal p = RenameNames::proposePart(names);
    QCOMPARE(p.ask, ask);
    QCOMPARE(p.part, part);
}

void TestRenameNames::partName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("newName");
    // The first match of the part in the base name is replaced by the new name and the rest is
    // kept: "movie.cd1.avi" with part "movie.cd" gives "Alien 1080p" + "1" + ".avi".
    QTest::newRow("cd") << "movie.cd1.avi" << "movie.cd" << "Alien 1080p1.avi";
    QTest::newRow("part") << "Movie part 2.mkv" << "Movie part" << "Alien 1080p 2.mkv";
    QTest::newRow("first occurrence only") << "ab ab.avi" << "ab" << "Alien 1080p ab.avi";
    // The extension is not searched, so a part found only there leaves the name unchanged.
    QTest::newRow("not in the extension") << "movie.avi" << "avi" << "movie.avi";
    // An empty part puts the new name and a space in front of the whole old name.
    QTest::newRow("empty part goes in front") << "movie.cd1.avi" << "" << "Alien 1080p movie.cd1.avi";
    QTest::newRow("no extension") << "movie cd1" << "movie cd" << "Alien 1080p1";
}

void TestRenameNames::partName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, part);
    QFETCH(QString, newName);
    QCOMPARE(RenameNames::partName(fileName, part, QStringLiteral("Alien 1080p")), newName);
}

void TestRenameNames::forbidden_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forbidden");
    QTest::newRow("plain") << " - " << false;
    QTest::newRow("template") << "%HD (%leave) [%year]" << false;
    // One row is generated per character in forbiddenCharacters, so the rows follow that list; the
    // template row shows that %, brackets and spaces are allowed.
    for (QChar c : RenameNames::forbiddenCharacters())
        QTest::newRow(qPrintable(QStringLiteral("character %1").arg(c))) << QStringLiteral("a%1b").arg(c) << true;
}

void TestRenameNames::forbidden()
{
    QFETCH(QString, text);
    QFETCH(bool, forbidden);
    QCOMPARE(RenameNames::holdsForbidden(text), forbidden);
    // The message spells out the forbidden characters, which the rows cover one each.
    QCOMPARE(RenameNames::forbiddenMessage(),
             QStringLiteral("The filename cannot contain the following characters: \"*/:<>?\\|"));
}

void TestRenameNames::optionsFromSettings()
{
    // A default Settings is expected to yield the default options: colon as " - ", slash as "-",
    // renaming by title, and an empty template and leave text.
    Settings s;
    RenameOptions defaults = RenameOptions::fromSettings(s);
    QCOMPARE(defaults.byOriginalTitle, false);
    QCOMPARE(defaults.colonReplacement, QStringLiteral(" - "));
    QCOMPARE(defaults.slashReplacement, QStringLiteral("-"));
    QCOMPARE(defaults.renameFolder, false);
    QVERIFY(defaults.dataTemplate.isEmpty());
    QVERIFY(defaults.leave.isEmpty());

    RenameOptions o;
    o.byOriginalTitle = true;
    o.colonReplacement = QStringLiteral("_");
    o.slashReplacement = QStringLiteral("+");
    o.renameFolder = true;
    o.dataTemplate = QStringLiteral("%HD");
    o.leave = QStringLiteral("FRdub");
    // storeIn writes every option, and byOriginalTitle is saved as RenameBy::OriginalTitle;
    // reading back with fromSettings must return the same values.
    o.storeIn(s);
    QCOMPARE(s.renameByTitle, RenameBy::OriginalTitle);
    const RenameOptions back = RenameOptions::fromSettings(s);
    QCOMPARE(back.byOriginalTitle, true);
    QCOMPARE(back.colonReplacement, o.colonReplacement);
    QCOMPARE(back.slashReplacement, o.slashReplacement);
    QCOMPARE(back.renameFolder, true);
    QCOMPARE(back.dataTemplate, o.dataTemplate);
    QCOMPARE(back.leave, o.leave);
}

RK_TEST_CLASS(TestRenameNames);
#include "tst_renamenames.moc"
