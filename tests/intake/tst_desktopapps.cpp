/*
 * Tests for DesktopApps. command turns an Entry's Exec line and a file path into an argument list;
 * readEntry parses a desktop entry file. The remaining tests build a FakeDesktop, whose XDG
 * folders hold only the fake player, so defaultApplication, desktopFile and startDefault can be
 * checked. The player script's recorded arguments show whether the file arrives as one argument.
 * These tests fail rather than skip when xdg-mime is missing.
 */
#include "common/testmain.h"
#include "fakedesktop.h"
#include "intake/desktopapps.h"

#include <QTest>

class TestDesktopApps : public QObject
{
    Q_OBJECT
private slots:
    void command_data();
    void command();
    void readEntry();
    void defaultAndEntryOfAType();
    void startsWithTheFileAsOneArgument_data();
    void startsWithTheFileAsOneArgument();
    void noDefault();
};

void TestDesktopApps::command_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("expected");

    // The path contains quotes, $(), backticks and a semicolon. Every expected list holds it as
    // one unchanged element, so it never goes through a shell.
    const QString f = QStringLiteral("/media/Movies/Tom's \"best\" $(rm -rf ~); `x` film.mkv");
    QTest::newRow("%U") << "vlc --started-from-file %U" << QStringList{"vlc", "--started-from-file", f};
    QTest::newRow("%f") << "mpv --player-operation-mode=pseudo-gui -- %f"
                        << QStringList{"mpv", "--player-operation-mode=pseudo-gui", "--", f};
    QTest::newRow("%F and %u alike") << "a %F" << QStringList{"a", f};
    QTest::newRow("no file code: the file is appended") << "player --fullscreen"
                                                        << QStringList{"player", "--fullscreen", f};
    QTest::newRow("quoted program with a blank")
        << "\"/opt/My Player/player\" --open %f" << QStringList{"/opt/My Player/player", "--open", f};
    QTest::newRow("escapes inside quotes")
        << R"(p "a \"q\" \\ \$HOME \`b\`" %f)" << QStringList{"p", R"(a "q" \ $HOME `b`)", f};
    // A field code inside quotes is kept as text. Since no code was used, the file is still
    // appended as its own argument.
    QTest::newRow("a code inside quotes is text; the file is appended")
        << "sh -c \"mplayer %f\"" << QStringList{"sh", "-c", "mplayer %f", f};
    QTest::newRow("single quotes") << "p 'two words' %f" << QStringList{"p", "two words", f};
    QTest::newRow("%% is a percent sign") << "p --volume=100%% %f" << QStringList{"p", "--volume=100%", f};
    QTest::newRow("code within an argument") << "p --file=%f" << QStringList{"p", "--file=" + f};
    // %i becomes two arguments, "--icon" and the icon; %c gives the name, and %k gives the entry's
    // path.
    QTest::newRow("%i %c %k")
        << "p %i --name=%c %k %f"
        << QStringList{"p", "--icon", "player-icon", "--name=Player", "/apps/p.desktop", f};
    QTest::newRow("deprecated codes dropped") << "p %d %D %n %N %v %m %f" << QStringList{"p", f};
    QTest::newRow("several blanks") << "  p \t %f  " << QStringList{"p", f};
    // An unterminated quote, or an empty Exec, gives an empty list.
    QTest::newRow("open quote") << "p \"unterminated %f" << QStringList{};
    QTest::newRow("open single quote") << "p 'unterminated" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("no program, only a code") << "%f" << QStringList{f};
}

void TestDesktopApps::command()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, expected);
    DesktopApps::Entry e;
    e.path = "/apps/p.desktop";
    e.exec = exec;
    e.name = "Player";
    e.icon = "player-icon";
    const QString f = QStringLiteral("/media/Movies/Tom's \"best\" $(rm -rf ~); `x` film.mkv");
    QCOMPARE(DesktopApps::command(e, f), expected);
}

void TestDesktopApps::readEntry()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.desktop");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only the Exec of the [Desktop Entry] group may be read; the other groups' Exec lines come
    // before and after it.
    file.write("# comment\n"
               "[Desktop Action Other]\nExec=other %f\n"
               "[Desktop Entry]\n"
               "Name[cs]=Přehrávač\n"
               "Name=Player\n"
               "Icon=player\n"
               "Exec=/opt/p\\s1/run --title \"A\\sB\" \\\\x %f\n"
               "[Another Group]\nExec=wrong\n");
    file.close();
    const std::optional<DesktopApps::Entry> e = DesktopApps::readEntry(path);
    QVERIFY(e);
    // "\s" becomes a blank, and the file's "\\" (written "\\\\" in C++) becomes one backslash;
    // quotes are kept for command to split.
    QCOMPARE(e->exec, QString("/opt/p 1/run --title \"A B\" \\x %f"));
    QCOMPARE(e->name, QString("Player"));
    QCOMPARE(e->icon, QString("player"));

    QFile bare(dir.filePath("bare.desktop"));
    QVERIFY(bare.open(QIODevice::WriteOnly));
    bare.write("[Desktop Entry]\nName=No program\n");
    bare.close();
    // An entry without Exec gives no result, and so does a missing file.
    QVERIFY(!DesktopApps::readEntry(bare.fileName()));
    QVERIFY(!DesktopApps::readEntry(dir.filePath("missing.desktop")));
}

void TestDesktopApps::defaultAndEntryOfAType()
{
    if (!FakeDesktop::xdgMimeAvailable())
        QFAIL("xdg-mime is not installed; scripts/install-deps.sh (make deps) installs xdg-utils");
    FakeDesktop desktop;
    QCOMPARE(DesktopApps::defaultApplication("video/x-matroska"), FakeDesktop::playerId());
    // "rk-player.desktop" is found as rk/player.desktop.
    QCOMPARE(DesktopApps::desktopFile(FakeDesktop::playerId()), desktop.entryPath());
    // A name that climbs out with ".." finds nothing.
    QCOMPARE(DesktopApps::desktopFile("../rk/player.desktop"), QString());
    QCOMPARE(DesktopApps::desktopFile("absent.desktop"), QString());
}

void TestDesktopApps::startsWithTheFileAsOneArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "film.mkv";
    QTest::newRow("blanks, quotes and shell syntax") << "Tom's \"best\" $(touch pwned); `touch pwned2` & film.mkv";
    QTest::newRow("Czech letters") << "Pelíšky – Vánoce.mkv";
}

void TestDesktopApps::startsWithTheFileAsOneArgument()
{
    if (!FakeDesktop::xdgMimeAvailable())
        QFAIL("xdg-mime is not installed; scripts/install-deps.sh (make deps) installs xdg-utils");
    QFETCH(QString, name);
    FakeDesktop desktop;
    // The file need not exist; only its path is passed on.
    const QString file = desktop.root() + "/" + name;
    QVERIFY(DesktopApps::startDefault("video/x-matroska", file));
    // The player script writes its record with a rename, so once the file exists all the arguments
    // are in it.
    QTRY_VERIFY_WITH_TIMEOUT(desktop.hasRun(), 20000);
    // The quoted "Fake player" from the Exec line stays one argument, and the file is appended
    // after it.
    QCOMPARE(desktop.recorded(), QStringList({"--title", "Fake player", file}));
    // The pwned files would appear in either folder if the name had been run by a shell.
    for (const QString &folder : {desktop.root(), QDir::currentPath()}) {
        QVERIFY(!QFile::exists(folder + "/pwned"));
        QVERIFY(!QFile::exists(folder + "/pwned2"));
    }
}

void TestDesktopApps::noDefault()
{
    if (!FakeDesktop::xdgMimeAvailable())
        QFAIL("xdg-mime is not installed; scripts/install-deps.sh (make deps) installs xdg-utils");
    // Only video/mp4 gets the player as its default, so video/x-matroska has none.
    FakeDesktop desktop({"video/mp4"});
    QCOMPARE(DesktopApps::defaultApplication("video/x-matroska"), QString());
    QVERIFY(!DesktopApps::startDefault("video/x-matroska", desktop.root() + "/film.mkv"));
    // A default whose program is gone does not start either.
    desktop.writeEntry("Exec=" + desktop.root() + "/no-such-player %f");
    // The entry now points to a program that does not exist, so starting the default for video/mp4
    // fails.
    QVERIFY(!DesktopApps::startDefault("video/mp4", desktop.root() + "/film.mp4"));
}

RK_TEST_CLASS(TestDesktopApps);
#include "tst_desktopapps.moc"
