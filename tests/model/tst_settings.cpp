/*
 * Tests reading and writing the settings INI file through SettingsFile, the per-run site address
 * overrides in Sites, and the two password stores. Most tests write raw bytes to a temporary file,
 * load it, save again and inspect one section's lines. This fixes the text format: key order in
 * section main, keys gated by remember flags, quoting, lenient number parsing, colour text, and
 * how unknown sections, keys and comments survive. fields() flattens a Settings into a list in key
 * order for whole-struct comparison, and everythingChanged() differs from the defaults in each
 * listed field. A failed save must leave the previous file whole.
 */
#include "common/testenv.h"
#include "common/testmain.h"
#include "filesizelimit.h"
#include "model/passwordstore.h"
#include "model/settings.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <functional>

namespace {

// Every key of section "main" in the order it is written, all conditions on.
const QStringList AllMainKeys{
        "list", "lists", "ignored_version", "list_selection", "sort", "sort_column",
        "sorting_files", "prioritize_played", "show_path", "show_size", "remember_position",
        "position_x", "position_y", "remember_size", "size_x", "size_y", "window_state",
        "remember_filters", "remember_sort", "HD_movie_min", "HD_series_min",
        "download_my_rating", "login", "password", "my_rating", "highlight_on_hover",
        "hover_row_color", "go_to_hover_row", "template", "automatically_save_on_close",
        "automatically_save_continuously", "automatically_save_after", "automatically_mark_seen",
        "original_title", "seen", "seen_with_date", "column_added", "age_to", "custom1",
        "custom2", "custom3", "custom1_name", "custom2_name", "custom3_name",
        "actors_with_photos", "create_backups", "challenge_to_rank", "if_doesn't_exists",
        "if_doesn't_exists_drive_condition", "note_width_change", "ignore_removed",
        "title_by_filename", "only_selected_genres", "all_selected_genres",
        "only_selected_countries", "all_selected_countries", "print_picture", "print_actors",
        "print_storyline", "print_pagination", "rename_by_title", "replace_the_colon",
        "replace_the_slash", "rename_folder", "renaming_data", "renaming_leave"};

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and every byte was written; WriteOnly truncates earlier content.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// The lines of one section of a written file, header excluded, blank lines dropped.
QStringList sectionLines(const QByteArray &file, const QString &name)
{
    QStringList out;
    bool inside = false;
    // Lines before the first header are skipped. A header switches inside by exact, case-sensitive
    // match, so [Main] and [mainly] are not main. If a section occurs twice, lines from both are
    // collected, and lines are not trimmed.
    for (const QString &line : QString::fromUtf8(file).split('\n')) {
        if (line.startsWith('[')) {
            inside = line == '[' + name + ']';
            continue;
        }
        if (inside && !line.trimmed().isEmpty())
            out << line;
    }
    return out;
}

QStringList keysOf(const QStringList &lines)
{
    QStringList keys;
    // The key is the text before the first '='; a line without '=' yields the whole line, with any
    // surrounding blanks kept.
    for (const QString &l : lines)
        keys << l.section('=', 0, 0);
    return keys;
}

// Every value that the file holds, in key order, for whole-struct comparisons.
QVariantList fields(const Settings &s)
{
    // Enums are cast to int so QVariant can compare them. After the main keys come rememberLogin
    // and the three site addresses.
    return {s.list, s.lists, s.ignoredVersion, s.listSelection, int(s.sort), s.sortColumn,
            int(s.sortingFiles), s.prioritizePlayed, s.showPath, s.showSize, s.rememberPosition,
            s.positionX, s.positionY, s.rememberSize, s.sizeX, s.sizeY, int(s.windowState),
            s.rememberFilters, s.rememberSort, s.hdMovieMin, s.hdSeriesMin, s.downloadMyRating,
            s.login, s.myRating, s.highlightOnHover, s.hoverRowColor, int(s.goToHoverRow),
            s.clipboardTemplate, s.autoSaveOnClose, s.autoSaveContinuously, s.autoSaveAfter,
            s.autoMarkSeen, s.originalTitle, s.seen, s.seenWithDate, s.columnAdded, s.ageTo,
            s.custom[0], s.custom[1], s.custom[2], s.customName[0], s.customName[1],
            s.customName[2], s.actorsWithPhotos, s.createBackups, s.challengeToRank,
            int(s.ifDoesntExist), s.ifDoesntExistDriveCondition, s.noteWidthChange, s.ignoreRemoved,
            s.titleByFilename, s.onlySelectedGenres, s.allSelectedGenres,
            s.onlySelectedCountries, s.allSelectedCountries, s.printPicture, s.printActors,
            s.printStoryline, s.printPagination, int(s.renameByTitle), s.replaceTheColon,
            s.replaceTheSlash, s.renameFolder, s.renamingData, s.renamingLeave, s.rememberLogin,
            s.sites.imdbUrl, s.sites.imdbLoginUrl, s.sites.updateUrl};
}

// A value different from the default in every field.
Settings everythingChanged()
{
    // Several values sit on the edges of the format: a non-ASCII path, a name in brackets, blanks
    // at both ends, and a value starting with ';'.
    Settings s;
    s.list = QStringLiteral("/home/a/Filmy čeština.xls");
    s.lists = "/home/a/Filmy čeština.xls|/b.xls|";
    s.ignoredVersion = "2.1";
    s.listSelection = false;
    s.sort = SortDirection::Descending;
    s.sortColumn = 5;
    s.sortingFiles = FilesOrder::SmallestFirst;
    s.prioritizePlayed = true;
    s.showPath = true;
    s.showSize = true;
    s.rememberPosition = true;
    // Negative, so the sign has to survive save and load.
    s.positionX = -8;
    s.positionY = 40;
    s.rememberSize = true;
    s.sizeX = 1300;
    s.sizeY = 900;
    s.windowState = WindowShape::Maximised;
    s.rememberFilters = false;
    s.rememberSort = false;
    s.hdMovieMin = 1500;
    s.hdSeriesMin = 700;
    s.downloadMyRating = true;
    s.login = "user@example.com";
    s.myRating = true;
    s.highlightOnHover = false;
    s.hoverRowColor = "00102030";
    s.goToHoverRow = HoverJump::After1000Ms;
    s.clipboardTemplate = "mine";
    s.autoSaveOnClose = false;
    s.autoSaveContinuously = false;
    s.autoSaveAfter = 60;
    s.autoMarkSeen = false;
    s.originalTitle = true;
    s.seen = true;
    s.seenWithDate = true;
    s.columnAdded = true;
    s.ageTo = 28;
    s.custom[0] = s.custom[1] = s.custom[2] = true;
    s.customName[0] = "Where";
    s.customName[1] = "Box = 2";  // the value holds the separator
    s.customName[2] = "[Lent to]";
    s.actorsWithPhotos = false;
    s.createBackups = false;
    s.challengeToRank = true;
    s.ifDoesntExist = MissingFiles::RemoveWithMovie;
    s.ifDoesntExistDriveCondition = true;
    s.noteWidthChange = -25;
    s.ignoreRemoved = false;
    s.titleByFilename = true;
    s.onlySelectedGenres = true;
    s.allSelectedGenres = true;
    s.onlySelectedCountries = true;
    s.allSelectedCountries = true;
    s.printPicture = false;
    s.printActors = false;
    s.printStoryline = false;
    s.printPagination = false;
    s.renameByTitle = RenameBy::OriginalTitle;
    // Its blanks at both ends survive only because this key is saved in quotes; unquoted values
    // are trimmed on reading.
    s.replaceTheColon = "  _ ";
    s.replaceTheSlash = " ";
    s.renameFolder = true;
    s.renamingData = "%title% (%year%)";
    // A line starting with ';' is a comment, so the round trip shows the value is not taken for
    // one.
    s.renamingLeave = ";not a comment";
    s.rememberLogin = true;
    s.sites.imdbUrl = "http://127.0.0.1:8080";
    s.sites.imdbLoginUrl = "http://127.0.0.1:8081";
    s.sites.updateUrl = "http://127.0.0.1:8082/update";
    return s;
}

using Getter = std::function<QVariant(const Settings &)>;

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void defaults_data();
    void defaults();
    void roundTrip();
    void keyOrderAndConditions_data();
    void keyOrderAndConditions();
    void login_data();
    void login();
    void quoting_data();
    void quoting();
    void valueReading_data();
    void valueReading();
    void hoverColor_data();
    void hoverColor();
    void otherSectionsSurvive();
    void sitesSectionCreated();
    void sitesEnvironment();
    void saveFailure();
    void memoryPasswords();
    void keyringFallback();
};

void TestSettings::defaults_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    // Covers no file, a zero-byte file, and keys outside a section named exactly main: before any
    // header, in [other] and in [mainly]. All of them must give defaults.
    QTest::newRow("missing file") << false << QByteArray();
    QTest::newRow("empty file") << true << QByteArray();
    QTest::newRow("without section main")
            << true << QByteArray("list_selection=0\n[other]\nlist_selection=0\nHD_movie_min=5\n"
                                  "[mainly]\ncreate_backups=0\n");
}

void TestSettings::defaults()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    if (exists)
        QVERIFY(writeAll(path, content));
    // Seeded with the opposite of the expected answer, so the check proves load set the flag.
    bool existed = !exists;
    const Settings s = SettingsFile::load(path, &existed);
    QCOMPARE(existed, exists);
    QVERIFY(s.listSelection);
    QVERIFY(s.autoSaveOnClose);
    QVERIFY(s.autoSaveContinuously);
    QCOMPARE(s.autoSaveAfter, 5);
    QVERIFY(s.createBackups);
    QCOMPARE(s.hdMovieMin, 2000);
    QCOMPARE(s.hdSeriesMin, 1000);
    QCOMPARE(s.sizeX, 1084);
    QCOMPARE(s.sizeY, 728);
    QCOMPARE(s.hoverColor(), QColor(208, 228, 252));
    // Comparing whole field lists catches any field the explicit checks above skip.
    QCOMPARE(fields(s), fields(Settings()));
}

void TestSettings::roundTrip()
{
    const Settings changed = everythingChanged();
    const QVariantList def = fields(Settings()), mine = fields(changed);
    // A field left at its default would pass the round trip even if save or load ignored it.
    for (int i = 0; i < def.size(); ++i)
        QVERIFY2(def.at(i) != mine.at(i), qPrintable(QString("field %1 left at default").arg(i)));

    TestHome home;
    const QString path = SettingsFile::defaultPath();
    // defaultPath must resolve to Reelkeeper.ini inside the home that TestHome provides.
    QCOMPARE(path, home.file("Reelkeeper.ini"));
    QVERIFY(SettingsFile::save(path, changed));
    bool existed = false;
    const Settings back = SettingsFile::load(path, &existed);
    QVERIFY(existed);
    QCOMPARE(fields(back), mine);

    // A second save of what was read writes the same bytes.
    const QByteArray first = readAll(path);
    QVERIFY(SettingsFile::save(path, back));
    QCOMPARE(readAll(path), first);
}

void TestSettings::keyOrderAndConditions_data()
{
    QTest::addColumn<bool>("position");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("every condition on") << true << true << true << QStringList();
    // rememberPosition gates position_x and position_y. rememberSize gates size_y and
    // window_state, while size_x is always written. rememberLogin gates login and password.
    QTest::newRow("every condition off")
            << false << false << false
            << QStringList{"position_x", "position_y", "size_y", "window_state", "login", "password"};
    QTest::newRow("position only") << true << false << false
                                   << QStringList{"size_y", "window_state", "login", "password"};
    QTest::newRow("size only") << false << true << false
                               << QStringList{"position_x", "position_y", "login", "password"};
    QTest::newRow("login only") << false << false << true
                                << QStringList{"position_x", "position_y", "size_y", "window_state"};
}

void TestSettings::keyOrderAndConditions()
{
    QFETCH(bool, position);
    QFETCH(bool, size);
    QFETCH(bool, login);
    QFETCH(QStringList, absent);
    Settings s;
    s.rememberPosition = position;
    s.rememberSize = size;
    s.rememberLogin = login;
    // A non-empty login, so its key has a value to write when rememberLogin is on.
    s.login = "bob";
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    QVERIFY(SettingsFile::save(path, s));

    // Removing absent keys from the full list keeps the expected order, so a reordered write also
    // fails.
    QStringList expected = AllMainKeys;
    for (const QString &k : absent)
        expected.removeAll(k);
    QCOMPARE(keysOf(sectionLines(readAll(path), "main")), expected);
}

void TestSettings::login_data()
{
    QTest::addColumn<QByteArray>("main");
    QTest::addColumn<bool>("remembered");
    QTest::addColumn<QString>("loginValue");
    // rememberLogin is expected to follow whether the file holds a non-empty login; a password
    // alone does not turn it on.
    QTest::newRow("login and old clear password") << QByteArray("login=bob\npassword=hunter2\n")
                                                  << true << "bob";
    QTest::newRow("login alone") << QByteArray("login=bob\n") << true << "bob";
    QTest::newRow("empty login") << QByteArray("login=\npassword=hunter2\n") << false << "";
    QTest::newRow("no login") << QByteArray("password=hunter2\n") << false << "";
}

// Whether a login is remembered comes from the file; the password never goes back into it.
void TestSettings::login()
{
    QFETCH(QByteArray, main);
    QFETCH(bool, remembered);
    QFETCH(QString, loginValue);
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    QVERIFY(writeAll(path, "[main]\n" + main));
    const Settings s = SettingsFile::load(path);
    QCOMPARE(s.rememberLogin, remembered);
    QCOMPARE(s.login, loginValue);
    // An old clear-text password is handed over once so that it can move into the keyring.
    QCOMPARE(s.legacyPassword, QString(main.contains("hunter2") ? "hunter2" : ""));

    QVERIFY(SettingsFile::save(path, s));
    const QByteArray written = readAll(path);
    // The legacy password is read but never saved back. When the login is remembered, the password
    // key is still written with an empty value.
    QVERIFY(!written.contains("hunter2"));
    const QStringList lines = sectionLines(written, "main");
    // With no remembered login, loginValue is empty, and neither login= nor a password key may
    // appear.
    QCOMPARE(lines.contains("login=" + loginValue), remembered);
    QCOMPARE(lines.contains("password="), remembered);
    QCOMPARE(keysOf(lines).contains("password"), remembered);
}

void TestSettings::quoting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("colon");
    // Reading trims the raw value, then strips one surrounding pair of double quotes if both ends
    // carry one; a lone or unpaired quote stays.
    QTest::newRow("quoted blanks") << R"(replace_the_colon=" - ")" << " - ";
    QTest::newRow("unquoted is trimmed") << "replace_the_colon = - " << "-";
    // Trace: after '=' comes two blanks, " _ " and two blanks. Trimming gives " _ " with its
    // quotes, and dropping the pair gives a blank, underscore and blank.
    QTest::newRow("blanks around the quotes") << R"(replace_the_colon =  " _ "  )" << " _ ";
    QTest::newRow("one pair only") << R"(replace_the_colon=""x"")" << R"("x")";
    QTest::newRow("empty quotes") << R"(replace_the_colon="")" << "";
    QTest::newRow("unpaired quote kept") << R"(replace_the_colon="x)" << R"("x)";
    QTest::newRow("lone quote kept") << R"(replace_the_colon=")" << R"(")";
}

void TestSettings::quoting()
{
    QFETCH(QString, line);
    QFETCH(QString, colon);
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    QVERIFY(writeAll(path, "[main]\n" + line.toUtf8() + "\n"));
    Settings s = SettingsFile::load(path);
    QCOMPARE(s.replaceTheColon, colon);

    // Written between quotes, the value comes back whole.
    QVERIFY(SettingsFile::save(path, s));
    // Saving always quotes this key, so quotes inside the value come back too. The unpaired "x is
    // written as ""x" and loses only its outer pair on load.
    QVERIFY(sectionLines(readAll(path), "main").contains("replace_the_colon=\"" + colon + "\""));
    QCOMPARE(SettingsFile::load(path).replaceTheColon, colon);
}

void TestSettings::valueReading_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // A value that is not a whole number in int range leaves the field at its default rather than
    // at 0; the expected values are those defaults.
    QTest::newRow("int word") << "HD_movie_min=big" << "hdMovieMin" << QVariant(2000);
    QTest::newRow("int decimal point") << "automatically_save_after=2.5" << "autoSaveAfter"
                                       << QVariant(5);
    QTest::newRow("int empty") << "HD_series_min=" << "hdSeriesMin" << QVariant(1000);
    QTest::newRow("int blanks around") << "size_x =  1300 " << "sizeX" << QVariant(1300);
    QTest::newRow("int negative") << "position_x=-8" << "positionX" << QVariant(-8);
    // 0x10 is not read as 16; ageTo keeps its default of 7.
    QTest::newRow("int hexadecimal is no number") << "age_to=0x10" << "ageTo" << QVariant(7);
    // Too large for int, so the default 728 stays instead of a truncated number.
    QTest::newRow("int too large") << "size_y=99999999999" << "sizeY" << QVariant(728);
    QTest::newRow("bool zero") << "create_backups=0" << "createBackups" << QVariant(false);
    QTest::newRow("bool one") << "my_rating=1" << "myRating" << QVariant(true);
    // Any integer other than 0 reads as true. A word or an empty value leaves the boolean at its
    // default, whichever that is.
    QTest::newRow("bool any other number") << "my_rating=2" << "myRating" << QVariant(true);
    QTest::newRow("bool negative") << "seen=-1" << "seen" << QVariant(true);
    QTest::newRow("bool word keeps default on") << "create_backups=no" << "createBackups"
                                                << QVariant(true);
    QTest::newRow("bool word keeps default off") << "my_rating=yes" << "myRating"
                                                 << QVariant(false);
    QTest::newRow("bool empty") << "list_selection=" << "listSelection" << QVariant(true);
    // Key names match regardless of case.
    QTest::newRow("key in other case") << "hd_movie_min=3000" << "hdMovieMin" << QVariant(3000);
    QTest::newRow("comment is no key") << ";HD_movie_min=3000" << "hdMovieMin" << QVariant(2000);
    // The line splits at the first '=', so later ones stay in the value.
    QTest::newRow("string kept with equals") << "renaming_data=a=b" << "renamingData"
                                             << QVariant("a=b");
    // Load keeps the colour text as written; only hoverColor() and saving interpret it.
    QTest::newRow("colour text kept") << "hover_row_color=zz" << "hoverRowColor"
                                      << QVariant("zz");
}

void TestSettings::valueReading()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    // Maps each field name used in the rows to a reader of that field.
    const QHash<QString, Getter> getters{
            {"hdMovieMin", [](const Settings &s) { return QVariant(s.hdMovieMin); }},
            {"hdSeriesMin", [](const Settings &s) { return QVariant(s.hdSeriesMin); }},
            {"autoSaveAfter", [](const Settings &s) { return QVariant(s.autoSaveAfter); }},
            {"sizeX", [](const Settings &s) { return QVariant(s.sizeX); }},
            {"sizeY", [](const Settings &s) { return QVariant(s.sizeY); }},
            {"positionX", [](const Settings &s) { return QVariant(s.positionX); }},
            {"ageTo", [](const Settings &s) { return QVariant(s.ageTo); }},
            {"createBackups", [](const Settings &s) { return QVariant(s.createBackups); }},
            {"myRating", [](const Settings &s) { return QVariant(s.myRating); }},
            {"seen", [](const Settings &s) { return QVariant(s.seen); }},
            {"listSelection", [](const Settings &s) { return QVariant(s.listSelection); }},
            {"renamingData", [](const Settings &s) { return QVariant(s.renamingData); }},
            {"hoverRowColor", [](const Settings &s) { return QVariant(s.hoverRowColor); }},
    };
    // Checked first because getters[field] on an unknown name would insert and call an empty
    // std::function. That throws std::bad_function_call instead of reporting the bad row.
    QVERIFY(getters.contains(field));
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    QVERIFY(writeAll(path, "[main]\n" + line.toUtf8() + "\n"));
    QCOMPARE(getters[field](SettingsFile::load(path)), expected);
}

void TestSettings::hoverColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("written");
    const QColor def(208, 228, 252);
    // The text is read as BGR. In FCE4D0, D0=208 is red, E4=228 green and FC=252 blue, giving the
    // default (208, 228, 252). It is written back padded to eight upper-case digits.
    QTest::newRow("default six digits") << "FCE4D0" << def << "00FCE4D0";
    QTest::newRow("blue first") << "00FF0000" << QColor(0, 0, 255) << "00FF0000";
    QTest::newRow("red last") << "0000FF" << QColor(255, 0, 0) << "000000FF";
    QTest::newRow("lower case") << "00a0b0c0" << QColor(0xc0, 0xb0, 0xa0) << "00A0B0C0";
    // Short text is padded on the left, so 0 is black and written as 00000000.
    QTest::newRow("black") << "0" << QColor(0, 0, 0) << "00000000";
    // Non-hexadecimal text, a non-zero top byte as in FF000005, or more than eight digits all fall
    // back to the default colour, which is then what gets written.
    QTest::newRow("not hexadecimal") << "zz" << def << "00FCE4D0";
    QTest::newRow("empty") << "" << def << "00FCE4D0";
    QTest::newRow("dollar kept in the value") << "$FCE4D0" << def << "00FCE4D0";
    QTest::newRow("system colour") << "FF000005" << def << "00FCE4D0";
    QTest::newRow("nine digits") << "000102030" << def << "00FCE4D0";
}

void TestSettings::hoverColor()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(QString, written);
    QCOMPARE(SettingsFile::colorFromText(text), color);
    Settings s;
    s.hoverRowColor = text;
    QCOMPARE(s.hoverColor(), color);
    QCOMPARE(SettingsFile::colorToText(color), written);

    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    // The saved line holds colorToText's normalised text, not the raw hoverRowColor, so zz is
    // saved as 00FCE4D0.
    QVERIFY(SettingsFile::save(path, s));
    QVERIFY(sectionLines(readAll(path), "main").contains("hover_row_color=" + written));
}

void TestSettings::otherSectionsSurvive()
{
    // Must survive byte for byte: a comment, blanks around key and value, a key also used in main,
    // and a trailing blank line.
    const QByteArray extra = "[extra]\n"
                             "; a comment the user wrote\n"
                             "  Spaced Key = value with blanks  \n"
                             "list=/not/the/main/one.xls\n"
                             "\n";
    // Main holds an unknown key, sites holds an unknown mirror key, and a second, differently
    // cased [Main] section follows with its own HD_movie_min.
    const QByteArray before = "; heading comment\n"
                              "\n"
                              "[main]\n"
                              "obsolete_key=1\n"
                              "HD_movie_min=1234\n"
                              "\n"
                              "[sites]\n"
                              "imdb=http://old.example\n"
                              "mirror=http://keep.example\n"
                              "\n"
                              + extra +
                              "[Main]\n"
                              "HD_movie_min=999\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    QVERIFY(writeAll(path, before));

    Settings s = SettingsFile::load(path);
    QCOMPARE(s.hdMovieMin, 1234);  // the first occurrence counts
    // The list key in [extra] does not reach the main settings.
    QCOMPARE(s.list, QString());
    QCOMPARE(s.sites.imdbUrl, QString("http://old.example"));
    // Site keys the file lacks keep their default addresses.
    QCOMPARE(s.sites.imdbLoginUrl, Sites().imdbLoginUrl);
    s.sites.imdbUrl = "http://new.example";
    QVERIFY(SettingsFile::save(path, s));

    const QByteArray after = readAll(path);
    // The heading comment and its blank line stay ahead of the rewritten main section.
    QVERIFY2(after.startsWith("; heading comment\n\n[main]\n"), after.constData());
    QVERIFY2(after.contains(extra), after.constData());
    // The differently cased duplicate is gone with its 999 value, leaving one main header; unknown
    // main keys are dropped too.
    QCOMPARE(after.count("[main]") + after.count("[Main]"), 1);
    QVERIFY(!after.contains("obsolete_key"));
    QVERIFY(!after.contains("HD_movie_min=999"));
    // Known site keys are updated in place and unknown ones kept. Keys the file lacked are
    // appended after them, update with an empty value.
    QCOMPARE(sectionLines(after, "sites"),
             QStringList({"imdb=http://new.example", "mirror=http://keep.example",
                          "imdb_login=https://secure.imdb.com", "update="}));
    // Main is rewritten from its first key, list, whatever order the file had.
    QCOMPARE(keysOf(sectionLines(after, "main")).first(), QString("list"));

    // Saving again changes nothing: no blank lines pile up, nothing moves.
    QVERIFY(SettingsFile::save(path, SettingsFile::load(path)));
    QCOMPARE(readAll(path), after);
}

void TestSettings::sitesSectionCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    QVERIFY(writeAll(path, "[main]\nseen=1\n"));
    Settings s = SettingsFile::load(path);
    // Only the update address changes; the other two are written with their defaults.
    s.sites.updateUrl = "http://127.0.0.1:9/update";
    QVERIFY(SettingsFile::save(path, s));
    const QByteArray written = readAll(path);
    // A new sites section gets all three keys in the order imdb, imdb_login, update, and main
    // keeps its seen value.
    QCOMPARE(sectionLines(written, "sites"),
             QStringList({"imdb=https://www.imdb.com", "imdb_login=https://secure.imdb.com",
                          "update=http://127.0.0.1:9/update"}));
    const Settings back = SettingsFile::load(path);
    QCOMPARE(back.sites.updateUrl, s.sites.updateUrl);
    QVERIFY(back.seen);
}

void TestSettings::sitesEnvironment()
{
    struct Var
    {
        const char *name;
        QByteArray old;
        bool had;
    };
    std::vector<Var> vars;
    // Records both value and whether each variable was set, since unset and empty are different
    // states to restore.
    for (const char *n : {"REELKEEPER_IMDB_URL", "REELKEEPER_IMDB_LOGIN_URL", "REELKEEPER_UPDATE_URL"})
        vars.push_back({n, qgetenv(n), qEnvironmentVariableIsSet(n)});
    // The guard restores the environment on any exit, including the early return a failing
    // QCOMPARE makes.
    const auto restore = qScopeGuard([&] {
        for (const Var &v : vars) {
            if (v.had)
                qputenv(v.name, v.old);
            else
                qunsetenv(v.name);
        }
    });

    Sites sites;
    sites.imdbUrl = "http://from.file";
    sites.imdbLoginUrl = "http://login.from.file";
    sites.updateUrl = "http://update.from.file";
    for (const Var &v : vars)
        qunsetenv(v.name);
    // With no variables set, effective() returns the stored addresses unchanged.
    QCOMPARE(sites.effective().imdbUrl, sites.imdbUrl);
    QCOMPARE(sites.effective().imdbLoginUrl, sites.imdbLoginUrl);
    QCOMPARE(sites.effective().updateUrl, sites.updateUrl);

    qputenv("REELKEEPER_IMDB_URL", "http://127.0.0.1:1");
    qputenv("REELKEEPER_IMDB_LOGIN_URL", "");  // empty counts as not set
    qputenv("REELKEEPER_UPDATE_URL", "http://127.0.0.1:3");
    // effective() returns a copy in which each non-empty variable replaces its address; the empty
    // login variable leaves the stored one.
    const Sites e = sites.effective();
    QCOMPARE(e.imdbUrl, QString("http://127.0.0.1:1"));
    QCOMPARE(e.imdbLoginUrl, sites.imdbLoginUrl);
    QCOMPARE(e.updateUrl, QString("http://127.0.0.1:3"));

    // The overrides are for this run: the file keeps its own addresses.
    QTemporaryDir dir;
    const QString path = dir.filePath("Reelkeeper.ini");
    Settings s;
    s.sites = sites;
    QVERIFY(SettingsFile::save(path, s));
    // Saving writes the stored addresses, not the effective ones, so no override reaches the file.
    QVERIFY(!readAll(path).contains("127.0.0.1"));
    QCOMPARE(SettingsFile::load(path).sites.imdbUrl, sites.imdbUrl);
}

void TestSettings::saveFailure()
{
    QTemporaryDir dir;
    // The folder that should hold the file is a file.
    QVERIFY(writeAll(dir.filePath("plain"), "x"));
    // Save fails because the parent path is a regular file, and that file is left as it was.
    QVERIFY(!SettingsFile::save(dir.filePath("plain/Reelkeeper.ini"), Settings()));
    QCOMPARE(readAll(dir.filePath("plain")), QByteArray("x"));

    // The disk fills up while writing: the previous file stays whole.
    const QString path = dir.filePath("Reelkeeper.ini");
    const QByteArray old = "[main]\nseen=1\n[extra]\nx=1\n";
    QVERIFY(writeAll(path, old));
    {
        // The limit object lives only inside this block, so only this save runs under it.
        FileSizeLimit limit(200);
        QVERIFY(!SettingsFile::save(path, everythingChanged()));
    }
    // The failed save leaves the old bytes, extra section included, untouched.
    QCOMPARE(readAll(path), old);
    // Only the two files made here exist afterwards, so the failed save left no partial or
    // temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"Reelkeeper.ini", "plain"}));
}

void TestSettings::memoryPasswords()
{
    MemoryPasswordStore store;
    // An unknown user loads as an empty string.
    QCOMPARE(store.load("bob"), QString());
    // store returns false while the password is still loadable, so its result reports lasting
    // storage, not whether load will find it.
    QVERIFY(!store.store("bob", "secret"));  // kept for this run only
    store.store("eve", "other");
    QCOMPARE(store.load("bob"), QString("secret"));
    // Removing one user leaves the other's password in place.
    store.remove("bob");
    QCOMPARE(store.load("bob"), QString());
    QCOMPARE(store.load("eve"), QString("other"));
}

// Without a session bus the keyring fails; the password still lives for the run.
void TestSettings::keyringFallback()
{
    const QByteArray old = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool had = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    const auto restore = qScopeGuard([&] {
        if (had)
            qputenv("DBUS_SESSION_BUS_ADDRESS", old);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    QTemporaryDir dir;
    // Points the session bus at a path inside a fresh temporary folder where no bus exists, so
    // keyring calls fail.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(dir.filePath("no-bus")));

    KeyringPasswordStore store;
    // The keyring counts as available until a call fails; after the failed store it is off, yet
    // load still returns the password kept for the run.
    QVERIFY(store.keyringAvailable());
    QVERIFY(!store.store("bob", "secret"));
    QVERIFY(!store.keyringAvailable());
    QCOMPARE(store.load("bob"), QString("secret"));
    // remove also clears the password kept for the run.
    store.remove("bob");
    QCOMPARE(store.load("bob"), QString());
}

RK_TEST_CLASS(TestSettings);
#include "tst_settings.moc"
