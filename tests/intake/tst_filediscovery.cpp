/*
 * Tests FileDiscovery, the walk that turns a folder tree or a single dropped file into rows of
 * found videos. Each row holds a title and a "path (size)" item: ordinary files are chosen by
 * extension and name pattern, and DVD and Blu-ray layouts are folded into one row per disc. Files
 * that are ignored or already held by a movie in a list are recorded in skipped, or only counted
 * when rows already wait. The helpers build a MovieTable from titles and files cells, put the
 * tree's root in place of "{R}", and run the walk with the add window's options. Other cases cover
 * the monitored-folder walk, size sums, disc titles and the ignore-list match; AsNobody drops root
 * so that an unreadable folder really is unreadable.
 */
#include "common/testmain.h"
#include "intake/filediscovery.h"
#include "intake/videoextensions.h"
#include "model/fileitem.h"
#include "model/movietable.h"
#include "common/treebuilder.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Default name pattern for walk(); namePatterns passes others.
const QString All = QStringLiteral("*.*");

// A list whose movie i has the title titles[i] and the files cell cells[i].
MovieTable listOf(const QStringList &titles, const QStringList &cells)
{
    // Each movie also gets a distinct id, 1, 2 and so on, and cells.value(i) gives an empty files
    // cell when cells is shorter than titles.
    MovieTable t;
    for (int i = 0; i < titles.size(); ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, titles.at(i));
        t.setCell(ColImdbId, r, QString::number(i + 1));
        t.setCell(ColFiles, r, cells.value(i));
    }
    return t;
}

// Replaces "{R}" by the tree's root in every entry.
QStringList rooted(const QStringList &lines, const QString &root)
{
    // l is a copy, so the caller's list keeps its "{R}" markers.
    QStringList out;
    for (QString l : lines)
        out << l.replace(QLatin1String("{R}"), root);
    return out;
}

// The add window's walk, by default with its usual options: look in the list, check the folder.
void walk(FoundRows &found, const QString &folder, const MovieTable *list = nullptr,
          const QStringList &ignored = {},
          FolderScanOptions options = {.offerListedFiles = false, .checkIgnoredFolders = true},
          const QString &pattern = All)
{
    // With offerListedFiles false, a file already held by a movie is not offered as a row but
    // recorded or counted. With checkIgnoredFolders true, the folder the walk starts in is itself
    // checked against the ignore list, as ignoreChecks shows.
    FileDiscovery(found, list, ignored).scanFolder(folder, pattern, VideoExtensions::builtIn(), options);
}

// Drops the effective user id to "nobody" for the life of the object, so that permissions
// apply to a test that runs as root. Restores root when it goes, whatever the test did.
class AsNobody
{
public:
    // Succeeds at once for a user that is not root; as root it switches the effective user, and
    // ok() tells whether that worked.
    AsNobody() { m_ok = geteuid() != 0 || seteuid(65534) == 0; }
    ~AsNobody()
    {
        // Restores only when the real user is root, which is what lets seteuid(0) succeed after
        // the drop.
        if (m_ok && getuid() == 0)
            (void)seteuid(0);
    }
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace

class TestFileDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void ordinaryFiles();
    void dvdLayouts();
    void bluRay_data();
    void bluRay();
    void otherVideoInsideDisc();
    void ignoredFolderAndDvd();
    void ignoreChecks_data();
    void ignoreChecks();
    void alreadyInList_data();
    void alreadyInList();
    void recordsOnlyWhileNothingWaits();
    void noSecondRowForTheSameFile();
    void hiddenFoldersAndLinks();
    void unreadableFolderIsSkipped();
    void namePatterns_data();
    void namePatterns();
    void removedRecordLosesFoundItems();
    void singleFileIntake_data();
    void singleFileIntake();
    void foundFilesWalk();
    void sizes();
    void dvdTitle_data();
    void dvdTitle();
    void ignoreListMatch();
};

void TestFileDiscovery::ordinaryFiles()
{
    TreeBuilder t;
    QVERIFY(t.isValid());
    // Extensions match regardless of case, so .AVI and .Mkv count, and .mp counts too; .txt, .srt,
    // a name with no extension and one ending in a dot give no row. A title is the name without
    // its last extension, so .secret.mkv gives ".secret".
    t.file("Alien (1979).AVI", 11);
    t.file("heat.Mkv", 12);
    t.file("notes.txt", 13);
    t.file("readme", 14);
    t.file("film.mp", 15);
    t.file("trailing.", 16);
    t.file(".secret.mkv", 17);  // a hidden file takes part
    t.file("Two words.mp4", 18);
    t.file("two\nlines.avi", 20);
    t.file("Filmy česky/Pelíšky.mkv", 19);
    t.file("Filmy česky/Pelíšky.srt", 1);

    FoundRows found;
    walk(found, t.root());
    // Files of a folder first, in name order ignoring case, then its subfolders.
    QCOMPARE(foundLines(found), rooted({".secret\t{R}/.secret.mkv (17)",
                                        "Alien (1979)\t{R}/Alien (1979).AVI (11)",
                                        "film\t{R}/film.mp (15)",
                                        "heat\t{R}/heat.Mkv (12)",
                                        "two\nlines\t{R}/two\nlines.avi (20)",
                                        "Two words\t{R}/Two words.mp4 (18)",
                                        "Pelíšky\t{R}/Filmy česky/Pelíšky.mkv (19)"},
                                       t.root()));
    // Every new row points at a real file, has no slot chosen, waits for its search and is not
    // marked.
    for (int r = 1; r <= found.count(); ++r) {
        const FileItem f = FileItem::parse(found.row(r).fileItem);
        QVERIFY2(QFileInfo(f.path).isFile(), qPrintable(f.path));
        QCOMPARE(found.row(r).chosenSlot, 0);
        QVERIFY(found.row(r).pending);
        QVERIFY(!found.row(r).marked);
    }
    QCOMPARE(waitingRows(found), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(found.presentCount + found.ignoredCount, 0);
    QVERIFY(found.skipped.isEmpty());

    // A trailing separator on the folder changes nothing.
    FoundRows again;
    walk(again, t.root() + u'/');
    QCOMPARE(foundLines(again), foundLines(found));
}

void TestFileDiscovery::dvdLayouts()
{
    TreeBuilder t;
    t.file("Alien/VIDEO_TS/VIDEO_TS.IFO", 100);
    t.file("Alien/VIDEO_TS/VTS_01_0.IFO", 50);
    t.file("Alien/VIDEO_TS/VTS_01_0.BUP", 30);
    t.file("Alien/VIDEO_TS/VTS_01_1.VOB", 1000);
    t.file("Alien/VIDEO_TS/extra/menu.bin", 7);
    t.file("Alien/VIDEO_TS/.cache/thumbs", 5000);  // hidden folder: not in the size
    t.file("Heat/VIDEO_TS.IFO", 10);                // no VIDEO_TS folder
    t.file("Heat/VTS_01_1.VOB", 20);
    t.file("Heat/cover.jpg", 5);
    t.file("Lower/video_ts/video_ts.ifo", 3);       // a copy with lower-case names
    t.file("Lower/video_ts/vts_01_1.vob", 4);

    // Alien's 1187 bytes are its whole VIDEO_TS folder, 100+50+30+1000 plus 7 from a subfolder,
    // without the hidden .cache. Heat has no VIDEO_TS folder, so its IFO stands for the Heat
    // folder, cover included: 10+20+5 = 35. Each VOB is a video in its own right and gets a row
    // too.
    FoundRows found;
    walk(found, t.root());
    QCOMPARE(foundLines(found), rooted({"Alien\t{R}/Alien/VIDEO_TS/VIDEO_TS.IFO (1187)",
                                        "VTS_01_1\t{R}/Alien/VIDEO_TS/VTS_01_1.VOB (1000)",
                                        "Heat\t{R}/Heat/VIDEO_TS.IFO (35)",
                                        "VTS_01_1\t{R}/Heat/VTS_01_1.VOB (20)",
                                        "Lower\t{R}/Lower/video_ts/video_ts.ifo (7)",
                                        "vts_01_1\t{R}/Lower/video_ts/vts_01_1.vob (4)"},
                                       t.root()));

    // Walking the VIDEO_TS folder itself still names the movie after the folder above it.
    FoundRows inside;
    walk(inside, t.path("Alien/VIDEO_TS"));
    QCOMPARE(inside.row(1).fileTitle, QString("Alien"));
}

void TestFileDiscovery::bluRay_data()
{
    QTest::addColumn<QByteArray>("titleFile");  // null: none
    QTest::addColumn<QString>("title");
    // The rows expect the name even with an undeclared prefix, over several lines with the spaces
    // folded into one, and only from an element named exactly name. A missing or empty name, or
    // text that is not XML, falls back to "Film", the folder above BDMV.
    QTest::newRow("no title file") << QByteArray() << "Film";
    QTest::newRow("one line")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><disclib xmlns=\"urn:BDA:bdmv;disclib\" "
                      "xmlns:di=\"urn:BDA:bdmv;discinfo\"><di:discinfo><di:title><di:name>My Disc"
                      "</di:name></di:title></di:discinfo></disclib>")
        << "My Disc";
    QTest::newRow("several lines, as discs write it")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                      "<disclib xmlns=\"urn:BDA:bdmv;disclib\" xmlns:di=\"urn:BDA:bdmv;discinfo\">\n"
                      "  <di:discinfo>\n    <di:date>2010-05-01</di:date>\n    <di:title>\n"
                      "      <di:name>Pelíšky &amp; spol.</di:name>\n    </di:title>\n"
                      "    <di:description><di:thumbnail href=\"x.jpg\"/></di:description>\n"
                      "  </di:discinfo>\n</disclib>\n")
        << "Pelíšky & spol.";
    QTest::newRow("prefix never declared")
        << QByteArray("<?xml version=\"1.0\"?>\n<disclib>\n <di:discinfo>\n  <di:title>\n"
                      "   <di:name>Undeclared Prefix</di:name>\n  </di:title>\n </di:discinfo>\n"
                      "</disclib>\n")
        << "Undeclared Prefix";
    QTest::newRow("title over two lines")
        << QByteArray("<disclib><di:name>\n  The Long\n  Title\n</di:name></disclib>")
        << "The Long Title";
    QTest::newRow("names of other elements first")
        << QByteArray("<disclib><di:filename>a.jpg</di:filename><di:name>Right</di:name></disclib>")
        << "Right";
    QTest::newRow("no name element")
        << QByteArray("<disclib><discinfo><date>2010</date></discinfo></disclib>") << "Film";
    QTest::newRow("empty name") << QByteArray("<disclib><name></name></disclib>") << "Film";
    QTest::newRow("not XML") << QByteArray("\x00\x01garbage", 9) << "Film";
}

void TestFileDiscovery::bluRay()
{
    QFETCH(QByteArray, titleFile);
    QFETCH(QString, title);
    TreeBuilder t;
    t.file("Film/extras.mkv", 5);
    t.file("Film/BDMV/index.bdmv", 10);
    t.file("Film/BDMV/PLAYLIST/00000.mpls", 20);
    t.file("Film/BDMV/BACKUP/index.bdmv", 10);
    t.file("Film/BDMV/STREAM/00000.m2ts", 100);
    t.file("Film/BDMV/STREAM/00001.m2ts", 200);
    t.file("Film/BDMV/STREAM/00002.M2TS", 300);
    // 640 is the BDMV folder's content, 10+20+10+100+200+300, and the title file adds its own
    // length when written; extras.mkv, outside the disc, is a row of its own.
    qint64 size = 640;
    if (!titleFile.isNull()) {
        t.text("Film/BDMV/META/DL/bdmt_eng.xml", titleFile);
        size += titleFile.size();
    }

    FoundRows found;
    walk(found, t.root());
    // One row for the whole disc; the disc's other .m2ts files are passed over silently.
    QCOMPARE(foundLines(found), rooted({"extras\t{R}/Film/extras.mkv (5)",
                                        title + "\t{R}/Film/BDMV (" + QString::number(size) + ")"},
                                       t.root()));
    QVERIFY(found.skipped.isEmpty());
    QCOMPARE(found.presentCount + found.ignoredCount, 0);
    // discTitle gives the same title when asked about the BDMV folder directly.
    QCOMPARE(FileDiscovery::discTitle(t.path("Film/BDMV")), title);
}

void TestFileDiscovery::otherVideoInsideDisc()
{
    // A camcorder disc keeps .MTS streams in the same layout: still one row for the disc.
    TreeBuilder t;
    // 91 is 40+50+1, and the title AVCHD is the folder above BDMV.
    t.file("Cam/PRIVATE/AVCHD/BDMV/STREAM/00000.MTS", 40);
    t.file("Cam/PRIVATE/AVCHD/BDMV/STREAM/00001.MTS", 50);
    t.file("Cam/PRIVATE/AVCHD/BDMV/index.bdmv", 1);
    FoundRows found;
    walk(found, t.root());
    QCOMPARE(foundLines(found), rooted({"AVCHD\t{R}/Cam/PRIVATE/AVCHD/BDMV (91)"}, t.root()));
}

void TestFileDiscovery::ignoredFolderAndDvd()
{
    TreeBuilder t;
    t.file("Keep/a.avi", 1);
    t.file("Skip/b.avi", 2);
    t.file("Skip/deeper/c.avi", 3);
    const QString one = t.file("DVDs/One/VIDEO_TS/VIDEO_TS.IFO", 4);
    t.file("DVDs/Two/VIDEO_TS/VIDEO_TS.IFO", 5);
    const QString lower = t.file("DVDs/Three/video_ts/video_ts.ifo", 6);  // a DVD all the same
    // Entries as the add window and the Found files window make them: folders and item keys.
    const QStringList ignored{t.path("Skip"), FileItem::itemKey(one), FileItem::itemKey(lower)};

    FoundRows found;
    walk(found, t.root(), nullptr, ignored);
    QCOMPARE(foundLines(found), rooted({"Two\t{R}/DVDs/Two/VIDEO_TS/VIDEO_TS.IFO (5)",
                                        "a\t{R}/Keep/a.avi (1)"},
                                       t.root()));
    // Ignored folders are not entered at all: nothing inside them is counted or recorded.
    QCOMPARE(found.ignoredCount, 0);
    QVERIFY(found.skipped.isEmpty());
}

void TestFileDiscovery::ignoreChecks_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<bool>("checkFolder");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<int>("ignoredCount");

    // A row reads "title<TAB>item"; a record reads "file name<TAB>reason<TAB>path", where the
    // reason is "ignored" or the title of the movie holding the file. The disc's 8 bytes are its
    // two 4-byte streams.
    const QString x = QStringLiteral("x\t{R}/Top/x.avi (1)");
    const QString y = QStringLiteral("y\t{R}/Top/y.mkv (2)");
    const QString z = QStringLiteral("z\t{R}/Top/Sub/z.avi (3)");
    const QString disc = QStringLiteral("Sub\t{R}/Top/Sub/BDMV (8)");
    // With the start folder on the list and the folder check on, the files directly in Top are
    // recorded as ignored and counted, yet its subfolder Sub is still walked.
    QTest::newRow("walked folder ignored, first pass")
        << "Top" << QStringList{"{R}/Top"} << true << QStringList{z, disc}
        << QStringList{"x.avi\tignored\t{R}/Top/x.avi", "y.mkv\tignored\t{R}/Top/y.mkv"} << 2;
    // With the check off, an ignored start folder does not matter.
    QTest::newRow("walked folder ignored, repeated pass")
        << "Top" << QStringList{"{R}/Top"} << false << QStringList{x, y, z, disc} << QStringList()
        << 0;
    // x waits for its search by the time y is met: y only counts.
    QTest::newRow("file ignored") << "Top" << QStringList{"{R}/Top/y.mkv"} << false
                                  << QStringList{x, z, disc} << QStringList() << 1;
    // Ignore entries match with case: neither Y.MKV nor top stands for y.mkv or Top.
    QTest::newRow("other case is another file")
        << "Top" << QStringList{"{R}/Top/Y.MKV", "{R}/top"} << true << QStringList{x, y, z, disc}
        << QStringList() << 0;
    // An ignored BDMV folder is not entered, so it is not counted either.
    QTest::newRow("ignored disc folder is not entered")
        << "Top" << QStringList{"{R}/Top/Sub/BDMV"} << true << QStringList{x, y, z}
        << QStringList() << 0;
    // Started inside the disc, its key is checked: one record for the disc, not one per file.
    QTest::newRow("ignored disc, walk inside it")
        << "Top/Sub/BDMV/STREAM" << QStringList{"{R}/Top/Sub/BDMV"} << false << QStringList()
        << QStringList{"00000.m2ts\tignored\t{R}/Top/Sub/BDMV"} << 1;
}

void TestFileDiscovery::ignoreChecks()
{
    QFETCH(QString, start);
    QFETCH(QStringList, ignored);
    QFETCH(bool, checkFolder);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    QFETCH(int, ignoredCount);
    TreeBuilder t;
    t.file("Top/x.avi", 1);
    t.file("Top/y.mkv", 2);
    t.file("Top/Sub/z.avi", 3);
    t.file("Top/Sub/BDMV/STREAM/00000.m2ts", 4);
    t.file("Top/Sub/BDMV/STREAM/00001.m2ts", 4);

    FoundRows found;
    walk(found, t.path(start), nullptr, rooted(ignored, t.root()),
         {.offerListedFiles = false, .checkIgnoredFolders = checkFolder});
    QCOMPARE(foundLines(found), rooted(rows, t.root()));
    QCOMPARE(skippedLines(found), rooted(skipped, t.root()));
    QCOMPARE(found.ignoredCount, ignoredCount);
}

void TestFileDiscovery::alreadyInList_data()
{
    QTest::addColumn<QStringList>("cells");  // files cells of movies "First", "Second"
    QTest::addColumn<bool>("offerListedFiles");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");

    const QString alien = QStringLiteral("Alien\t{R}/Movies/Alien.avi (5)");
    const QString disc = QStringLiteral("Film\t{R}/Discs/Film/BDMV (8)");
    const QString alienRecord = QStringLiteral("Alien.avi\tFirst\t{R}/Movies/Alien.avi");
    // One record for a disc, however many of its files are met.
    const QString discRecord = QStringLiteral("00000.m2ts\tFirst\t{R}/Discs/Film/BDMV");

    // A cell may hold several items; its second item here is the walked file, so the file is
    // recorded under First.
    QTest::newRow("same path") << QStringList{"x (1)|{R}/Movies/Alien.avi (5)|"} << false
                               << QStringList{disc} << QStringList{alienRecord};
    QTest::newRow("same path, list not looked in")
        << QStringList{"{R}/Movies/Alien.avi (5)|"} << true << QStringList{alien, disc}
        << QStringList();
    // When two movies hold the file, the record names the first of them.
    QTest::newRow("the second movie holds it too")
        << QStringList{"{R}/Movies/Alien.avi (5)|", "{R}/Movies/Alien.avi (5)|"} << false
        << QStringList{disc} << QStringList{alienRecord};
    QTest::newRow("only the second movie holds it")
        << QStringList{"/other.avi (1)|", "{R}/Movies/Alien.avi (5)|"} << false
        << QStringList{disc} << QStringList{"Alien.avi\tSecond\t{R}/Movies/Alien.avi"};
    // A match needs the whole path with the same case: a longer path, a longer name and another
    // case all leave the file offered.
    QTest::newRow("path inside a longer path")
        << QStringList{"/backup{R}/Movies/Alien.avi (5)|"} << false << QStringList{alien, disc}
        << QStringList();
    QTest::newRow("longer name") << QStringList{"{R}/Movies/Alien.avi.part (5)|"} << false
                                 << QStringList{alien, disc} << QStringList();
    QTest::newRow("other case") << QStringList{"{R}/Movies/alien.avi (5)|"} << false
                                << QStringList{alien, disc} << QStringList();
    // A disc matches when a movie holds its BDMV folder or any file inside it, but not when a
    // folder's name merely begins the same way.
    QTest::newRow("disc folder") << QStringList{"{R}/Discs/Film/BDMV (8)|"} << false
                                 << QStringList{alien} << QStringList{discRecord};
    QTest::newRow("a file inside the disc")
        << QStringList{"{R}/Discs/Film/BDMV/STREAM/00001.m2ts (4)|"} << false
        << QStringList{alien} << QStringList{discRecord};
    QTest::newRow("a disc whose name begins alike")
        << QStringList{"{R}/Discs/Film/BDMV2/STREAM/00000.m2ts (4)|"} << false
        << QStringList{alien, disc} << QStringList();
}

void TestFileDiscovery::alreadyInList()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, offerListedFiles);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    TreeBuilder t;
    t.file("Movies/Alien.avi", 5);
    t.file("Discs/Film/BDMV/STREAM/00000.m2ts", 4);
    t.file("Discs/Film/BDMV/STREAM/00001.m2ts", 4);
    const MovieTable list = listOf({"First", "Second"}, rooted(cells, t.root()));

    // Each folder in a batch of its own, so that the records of both are kept.
    QStringList gotRows, gotSkipped;
    int present = 0;
    for (const char *folder : {"Movies", "Discs"}) {
        FoundRows found;
        walk(found, t.path(folder), &list, {},
             {.offerListedFiles = offerListedFiles, .checkIgnoredFolders = true});
        gotRows << foundLines(found);
        gotSkipped << skippedLines(found);
        present += found.presentCount;
    }
    QCOMPARE(gotRows, rooted(rows, t.root()));
    QCOMPARE(gotSkipped, rooted(skipped, t.root()));
    // Each folder is its own batch here, so every skip is recorded and the count equals the
    // records.
    QCOMPARE(present, int(skipped.size()));
}

void TestFileDiscovery::recordsOnlyWhileNothingWaits()
{
    TreeBuilder t;
    const QString f1 = t.file("A/1.avi", 1);
    t.file("A/2.avi", 2);
    const QString f3 = t.file("A/3.avi", 3);
    const QString f4 = t.file("A/4.avi", 4);
    const QString dvd = t.file("D/Alien/VIDEO_TS/VIDEO_TS.IFO", 9);
    // A holds one file of movie One, one new file, one file of movie Three and one file on the
    // ignored list; the DVD belongs to Alien (1979).
    const MovieTable list =
        listOf({"One", "Three", "Alien (1979)"},
               {item(f1, 1) + '|', item(f3, 3) + '|', item(dvd, 9) + '|'});

    FoundRows found;
    walk(found, t.path("A"), &list, {f4});
    QCOMPARE(foundLines(found), QStringList{"2\t" + item(t.path("A/2.avi"), 2)});
    QCOMPARE(skippedLines(found), QStringList{"1.avi\tOne\t" + f1});  // later ones only count
    // 1.avi is recorded because no row waited yet; once 2.avi waits, 3.avi only raises
    // presentCount to 2, and 4.avi raises ignoredCount to 1.
    QCOMPARE(found.presentCount, 2);
    QCOMPARE(found.ignoredCount, 1);

    // A DVD is recorded under the name of its movie folder.
    FoundRows discs;
    walk(discs, t.path("D"), &list);
    QCOMPARE(skippedLines(discs), QStringList{"Alien\tAlien (1979)\t" + dvd});

    // Rows already waiting from an earlier walk: nothing is recorded, everything counts.
    walk(found, t.path("D"), &list);
    // found still has 2.avi waiting, so the DVD adds no record but raises presentCount from 2 to
    // 3.
    QCOMPARE(found.skipped.size(), 1);
    QCOMPARE(found.presentCount, 3);
}

void TestFileDiscovery::noSecondRowForTheSameFile()
{
    TreeBuilder t;
    t.file("a.avi", 1);
    t.file("b.avi", 2);
    t.file("Disc/BDMV/STREAM/00000.m2ts", 3);
    FoundRows found;
    walk(found, t.root());
    const QStringList first = foundLines(found);
    // Two files and one disc make three rows.
    QCOMPARE(first.size(), 3);
    walk(found, t.root());
    QCOMPARE(foundLines(found), first);
    QCOMPARE(waitingRows(found), (QList<int>{1, 2, 3}));  // every row once

    // A row that the user deleted can be found again.
    found.remove(1);
    walk(found, t.root());
    QCOMPARE(found.count(), 3);
    QCOMPARE(foundLines(found).last(), first.first());
}

void TestFileDiscovery::hiddenFoldersAndLinks()
{
    TreeBuilder t;
    t.file(".hidden/a.avi", 1);
    t.file("visible/.also/b.avi", 2);
    const QString c = t.file("visible/c.avi", 3);
    // A link to a file is that file; a link to a folder is not entered, so a link back up
    // cannot send the walk in circles.
    QVERIFY(QFile::link(c, t.path("visible/link.avi")));
    QVERIFY(QFile::link(t.path("visible"), t.path("visible/again")));
    QVERIFY(QFile::link(t.path("missing"), t.path("visible/dangling.avi")));

    FoundRows found;
    walk(found, t.root());
    // The hidden folders, the folder link and the dangling link give nothing; link.avi takes the
    // size of c.avi.
    QCOMPARE(foundLines(found), rooted({"c\t{R}/visible/c.avi (3)", "link\t{R}/visible/link.avi (3)"},
                                       t.root()));
    // The folder a walk starts from may itself be reached through a link.
    FoundRows viaLink;
    walk(viaLink, t.path("visible/again"));
    // The paths keep the link's name rather than the target's.
    QCOMPARE(viaLink.count(), 2);
    QCOMPARE(viaLink.row(1).fileItem, item(t.path("visible/again/c.avi"), 3));
}

void TestFileDiscovery::unreadableFolderIsSkipped()
{
    TreeBuilder t;
    t.file("a/ok.avi", 1);
    t.file("b/locked/secret.avi", 2);
    t.file("c/fine.avi", 3);
    t.file("d/VIDEO_TS/VIDEO_TS.IFO", 4);
    t.file("d/VIDEO_TS/locked/VTS_01_1.VOB", 5);
    // Everything readable by everyone, except the two "locked" folders.
    for (const QString &d : {QString(), QString("a"), QString("b"), QString("c"), QString("d"),
                             QString("d/VIDEO_TS")})
        QVERIFY(::chmod(QFile::encodeName(t.path(d)).constData(), 0755) == 0);
    const auto lock = [&](const char *folder, mode_t mode) {
        return ::chmod(QFile::encodeName(t.path(folder)).constData(), mode) == 0;
    };
    QVERIFY(lock("b/locked", 0));
    QVERIFY(lock("d/VIDEO_TS/locked", 0));
    // Under root the tree belongs to root, so undoing mode 0 needs root again; the guard is
    // declared before AsNobody and so runs after the effective user is restored.
    const auto unlock = qScopeGuard([&] {  // so that the tree can be removed
        lock("b/locked", 0755);
        lock("d/VIDEO_TS/locked", 0755);
    });

    FoundRows found;
    {
        AsNobody nobody;  // root reads any folder: drop to an ordinary user
        // QSKIP leaves the test here; the guard still resets the modes.
        if (!nobody.ok())
            QSKIP("running as root and cannot change the effective user id, so no folder is unreadable");
        walk(found, t.root());
    }
    // The DVD keeps its row with only the readable IFO's 4 bytes, and the unreadable folders add
    // no skip records.
    QCOMPARE(foundLines(found), rooted({"ok\t{R}/a/ok.avi (1)", "fine\t{R}/c/fine.avi (3)",
                                        "d\t{R}/d/VIDEO_TS/VIDEO_TS.IFO (4)"},
                                       t.root()));
    QVERIFY(found.skipped.isEmpty());
}

void TestFileDiscovery::namePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("titles");
    // A filter matches anywhere in the title regardless of case, treats brackets as plain letters
    // and keeps ? as a wildcard. A pattern passed as it is must match the whole file name: the
    // exact name keeps case, while the wildcard one also finds heat. Heat.txt never shows, as .txt
    // is not a video extension.
    QTest::newRow("filter, ignoring case") << FileDiscovery::filterPattern("ali")
                                           << QStringList{"Alien", "ALIENS"};
    QTest::newRow("empty filter") << FileDiscovery::filterPattern("")
                                  << QStringList{"[Rip] Heat", "Alien", "ALIENS", "Heat", "heat"};
    QTest::newRow("brackets are letters") << FileDiscovery::filterPattern("[rip]")
                                          << QStringList{"[Rip] Heat"};
    QTest::newRow("filter with a wildcard") << FileDiscovery::filterPattern("h?at")
                                            << QStringList{"[Rip] Heat", "Heat", "heat"};
    QTest::newRow("exact name, with case") << "Heat.mkv" << QStringList{"Heat"};
    QTest::newRow("wildcard name") << "H?AT.*" << QStringList{"Heat", "heat"};
}

void TestFileDiscovery::namePatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, titles);
    TreeBuilder t;
    for (const char *n : {"Alien.avi", "ALIENS.mkv", "Heat.mkv", "heat.mkv", "[Rip] Heat.mp4", "Heat.txt"})
        t.file(n);
    FoundRows found;
    walk(found, t.root(), nullptr, {}, {.offerListedFiles = false, .checkIgnoredFolders = true}, pattern);
    QStringList got;
    for (int r = 1; r <= found.count(); ++r)
        got << found.row(r).fileTitle;
    QCOMPARE(got, titles);
}

void TestFileDiscovery::removedRecordLosesFoundItems()
{
    TreeBuilder t;
    const QString dvd = t.file("Film/VIDEO_TS/VIDEO_TS.IFO", 1);
    const QString avi = t.file("a.avi", 2);
    const QString dvdKey = t.path("Film/VIDEO_TS");
    FoundRows found;
    // The DVD's key is its VIDEO_TS folder, so dvd, the IFO path, is no found item's key and
    // stays. A key listed twice loses one entry per found item.
    found.removedFiles = QStringList{dvdKey, "/elsewhere/x.avi", avi, dvdKey, dvd};
    walk(found, t.root());
    QCOMPARE(found.count(), 2);
    // The first entry equal to each found item's key goes.
    QCOMPARE(found.removedFiles, (QStringList{"/elsewhere/x.avi", dvdKey, dvd}));
    found.clear();  // a new batch keeps the record
    QCOMPARE(found.removedFiles.size(), 3);
}

void TestFileDiscovery::singleFileIntake_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("skipped");

    // An empty box admits Heat.mkv, while a box holding only "avi" keeps it out.
    QTest::newRow("plain file") << "Heat.mkv" << "" << "" << false
                                << QStringList{"Heat\t{R}/Heat.mkv (4)"} << QStringList();
    // Dropped on its own, VIDEO_TS.IFO is a 9-byte file titled VIDEO_TS, not the whole DVD; yet
    // when the list holds it, the record names the disc's movie folder, Film.
    QTest::newRow("VIDEO_TS.IFO is an ordinary file")
        << "Film/VIDEO_TS/VIDEO_TS.IFO" << "" << "" << false
        << QStringList{"VIDEO_TS\t{R}/Film/VIDEO_TS/VIDEO_TS.IFO (9)"} << QStringList();
    QTest::newRow("filter matches, ignoring case") << "Heat.mkv" << "EA" << "" << false
                                                   << QStringList{"Heat\t{R}/Heat.mkv (4)"}
                                                   << QStringList();
    QTest::newRow("filter does not match") << "Heat.mkv" << "alien" << "" << false << QStringList()
                                           << QStringList();
    // The filter is compared with the title only, so "mkv" finds nothing in Heat.
    QTest::newRow("filter looks at the title only") << "Heat.mkv" << "mkv" << "" << false
                                                    << QStringList() << QStringList();
    QTest::newRow("not a video") << "notes.txt" << "" << "" << false << QStringList()
                                 << QStringList();
    QTest::newRow("user extension list") << "Heat.mkv" << "" << "avi" << false << QStringList()
                                         << QStringList();
    QTest::newRow("in the list") << "Heat.mkv" << "" << "" << true << QStringList()
                                 << QStringList{"Heat.mkv\tListed\t{R}/Heat.mkv"};
    QTest::newRow("DVD in the list") << "Film/VIDEO_TS/VIDEO_TS.IFO" << "" << "" << true
                                     << QStringList()
                                     << QStringList{"Film\tListed\t{R}/Film/VIDEO_TS/VIDEO_TS.IFO"};
}

void TestFileDiscovery::singleFileIntake()
{
    QFETCH(QString, file);
    QFETCH(QString, filter);
    QFETCH(QString, box);
    QFETCH(bool, listed);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, skipped);
    TreeBuilder t;
    t.file("Heat.mkv", 4);
    t.file("notes.txt", 3);
    t.file("Film/VIDEO_TS/VIDEO_TS.IFO", 9);
    t.file("Film/VIDEO_TS/VTS_01_1.VOB", 100);
    const QString path = t.path(file);
    // The one movie, Listed, holds the dropped file only in the rows marked listed.
    const MovieTable list = listOf({"Listed"}, {listed ? item(path, 1) + '|' : QString()});

    FoundRows found;
    // Adding a row takes the file's key off removedFiles, so the list ends empty exactly when a
    // row was added.
    found.removedFiles = QStringList{FileItem::itemKey(path)};
    FileDiscovery d(found, &list, {path});  // single files get no ignore check
    d.addSingleFile(path, filter, VideoExtensions::fromUserText(box));
    QCOMPARE(foundLines(found), rooted(rows, t.root()));
    QCOMPARE(skippedLines(found), rooted(skipped, t.root()));
    QCOMPARE(found.presentCount, int(skipped.size()));
    QCOMPARE(found.removedFiles.isEmpty(), !rows.isEmpty());

    // Dropped again: no second row; a listed file counts again.
    d.addSingleFile(path, filter, VideoExtensions::fromUserText(box));
    QCOMPARE(foundLines(found), rooted(rows, t.root()));
    // The listed file counts once per drop, so presentCount doubles.
    QCOMPARE(found.presentCount, 2 * int(skipped.size()));
}

void TestFileDiscovery::foundFilesWalk()
{
    TreeBuilder t;
    t.file("M/Alien.avi", 1);
    t.file("M/Alien.srt", 1);
    const QString listed = t.file("M/Listed.mkv", 2);
    const QString ignoredFile = t.file("M/Ignored.mkv", 3);
    t.file("M/Skipped/x.mkv", 4);
    t.file("M/DVD/Film/VIDEO_TS/VIDEO_TS.IFO", 5);
    t.file("M/DVD/Film/VIDEO_TS/VTS_01_0.IFO", 5);
    t.file("M/BR/Disc/BDMV/STREAM/00000.m2ts", 6);
    t.file("M/BR/Disc/BDMV/STREAM/00001.m2ts", 6);
    t.text("M/BR/Disc/BDMV/META/DL/bdmt_eng.xml", "<disclib><di:name xmlns:di=\"d\">Disc Title</di:name></disclib>");
    const MovieTable list = listOf({"Listed"}, {item(listed, 2) + '|'});
    FoundRows found;
    // Listed.mkv is in the list, and Ignored.mkv and the Skipped folder are ignored; together with
    // Alien.srt, none of them gives a row.
    FileDiscovery d(found, &list, {ignoredFile, t.path("M/Skipped")});

    QVector<FoundFileRow> rows;
    d.scanMonitoredFolder(t.path("M"), rows);
    d.scanMonitoredFolder(t.path("M/DVD"), rows);  // monitored folders may overlap
    const QString r = t.root();
    // Each row is a name, an extension and a folder ending in a separator; a disc has no
    // extension, and its folder is the BDMV or VIDEO_TS folder. Film appears once although M/DVD
    // is walked twice, and the Blu-ray title comes from its title file.
    const QVector<FoundFileRow> expected{
        {"Alien", ".avi", r + "/M/"},
        {"Disc Title", "", r + "/M/BR/Disc/BDMV"},
        {"Film", "", r + "/M/DVD/Film/VIDEO_TS"},
    };
    QCOMPARE(rows, expected);
    // Joining folder, name and extension gives the real file's path.
    QVERIFY(QFileInfo::exists(rows.first().folder + rows.first().name + rows.first().extension));
    // Skips are silent here: no records, no counts, no add-window rows.
    QCOMPARE(found.count(), 0);
    QCOMPARE(found.presentCount + found.ignoredCount, 0);
    QVERIFY(found.skipped.isEmpty());
}

void TestFileDiscovery::sizes()
{
    TreeBuilder t;
    t.file("F/a.bin", 3'000'000'000);  // sizes beyond 32 bits
    t.file("F/sub/b.bin", 3'000'000'001);
    t.file("F/.dotfile", 7);            // a hidden file counts
    t.file("F/.dotfolder/c.bin", 1000);  // a hidden folder does not
    t.folder("F/empty");
    // 3,000,000,000 + 3,000,000,001 + 7 = 6,000,000,008, with the hidden folder's 1000 left out. A
    // trailing separator changes nothing, and a missing path or a path of the wrong kind gives 0.
    QCOMPARE(FileDiscovery::folderSizeBytes(t.path("F")), qint64(6'000'000'008));
    QCOMPARE(FileDiscovery::folderSizeBytes(t.path("F/")), qint64(6'000'000'008));
    QCOMPARE(FileDiscovery::folderSizeBytes(t.path("F/empty")), qint64(0));
    QCOMPARE(FileDiscovery::folderSizeBytes(t.path("missing")), qint64(0));
    QCOMPARE(FileDiscovery::folderSizeBytes(t.path("F/a.bin")), qint64(0));
    QCOMPARE(FileDiscovery::fileSizeBytes(t.path("F/a.bin")), qint64(3'000'000'000));
    QCOMPARE(FileDiscovery::fileSizeBytes(t.path("F/missing.bin")), qint64(0));
    QCOMPARE(FileDiscovery::fileSizeBytes(t.path("F/sub")), qint64(0));
}

void TestFileDiscovery::dvdTitle_data()
{
    // The kinds of items and their keys are FileItem's rules (tests/model/tst_fileitem.cpp).
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    // A folder named VIDEO_TS in any case gives the name of the folder above it; any other folder
    // gives its own name.
    QTest::newRow("VIDEO_TS folder") << "/m/Film/VIDEO_TS" << "Film";
    QTest::newRow("lower-case VIDEO_TS folder") << "/m/Film/video_ts" << "Film";
    QTest::newRow("movie folder") << "/m/Film" << "Film";
}

void TestFileDiscovery::dvdTitle()
{
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QCOMPARE(FileDiscovery::dvdTitle(folder), title);
}

void TestFileDiscovery::ignoreListMatch()
{
    const QStringList list{"/m/a.avi", "/m/Film/VIDEO_TS"};
    // Matches are whole and keep case: another case, a parent folder or a trailing space do not
    // match, and a QSet serves as well as a list.
    QVERIFY(isIgnored("/m/a.avi", list));
    QVERIFY(!isIgnored("/m/A.avi", list));
    QVERIFY(!isIgnored("/m", list));
    QVERIFY(!isIgnored("/m/a.avi ", list));
    QVERIFY(isIgnored("/m/Film/VIDEO_TS", QSet<QString>(list.cbegin(), list.cend())));
}

RK_TEST_CLASS(TestFileDiscovery);
#include "tst_filediscovery.moc"
