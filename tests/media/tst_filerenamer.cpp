/*
 * Tests of MovieRenamer, renameNoReplace, applyRename and RenameJob against real folders built by
 * TreeBuilder. Each renamer case builds a tree whose files hold their own relative path. It
 * renames one movie row with a scripted part chooser and then compares the new files cell, the
 * questions asked and the tree read back, so a moved file shows its old path as its content. The
 * dry-run test replays the same rows through DryRunFileSystem and checks that the disk is
 * untouched. The RenameJob tests write a list of generated videos, open it through a ListDocument,
 * wait for the job's finished signal and read the saved list back to check every item.
 */
#include "common/mediasamples.h"
#include "common/program.h"
#include "common/scriptedprompter.h"
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "media/filerenamer.h"
#include "media/renamejob.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/listfile.h"
#include "model/movielist.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Answers the part questions from a script: "ok" (the proposal), "ok:TEXT", "empty", "skip",
// "interrupt". Records the names and proposals it was shown.
class ScriptedChooser : public PartChooser
{
public:
    // Answers are used from the front, one per question.
    explicit ScriptedChooser(QStringList answers = {}) : answers(std::move(answers)) {}
    Answer choosePart(const QStringList &names, const QString &proposal) override
    {
        // Recorded before answering, so a test can compare what was asked even when the answer
        // interrupts.
        asked << names;
        proposals << proposal;
        // Lets a test act while a question is pending; interruptFinishesTheCurrentMovie interrupts
        // the job from here.
        if (onAsk)
            onAsk();
        // An exhausted script answers "interrupt", so an unplanned question also fails the check
        // of r.interrupted in renamesTree.
        const QString a = answers.isEmpty() ? QStringLiteral("interrupt") : answers.takeFirst();
        if (a == QLatin1String("ok"))
            return {Choice::Ok, proposal};
        // mid(3) drops "ok:", so "ok:movie" chooses the part "movie".
        if (a.startsWith(QLatin1String("ok:")))
            return {Choice::Ok, a.mid(3)};
        if (a == QLatin1String("empty"))
            return {Choice::Ok, QString()};
        if (a == QLatin1String("skip"))
            return {Choice::Skip, QString()};
        return {Choice::Interrupt, QString()};
    }
    QStringList answers;
    QList<QStringList> asked;
    QStringList proposals;
    std::function<void()> onAsk;
};

// Every file under root, as "relative path=content".
QStringList filesOnDisk(const QString &root)
{
    QStringList out;
    // Only files are listed, hidden ones included, so an empty folder never appears in the result.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("unreadable ") + p};
        // Drops the root and its separator: with root "/t", the path "/t/M/a.avi" gives "M/a.avi="
        // followed by the file's content.
        out << p.mid(root.size() + 1) + u'=' + QString::fromUtf8(f.readAll());
    }
    // Sorted by code unit so that iteration order does not matter; this is why "M/Alien.SSA" comes
    // before "M/Alien.avi" in the expected lists.
    out.sort();
    return out;
}

// Files whose content is their own relative path; an entry ending in "/" is an empty folder.
void build(TreeBuilder &tree, const QStringList &files)
{
    for (const QString &f : files) {
        // A trailing slash marks an empty folder; chopped(1) removes the slash before creating it.
        if (f.endsWith(u'/'))
            tree.folder(f.chopped(1));
        else
            tree.text(f, f.toUtf8());
    }
}

// The files cell of relative paths, with the sizes of what exists (7 for what does not).
QString cellOf(const TreeBuilder &tree, const QStringList &relative)
{
    QStringList items;
    for (const QString &r : relative) {
        const QFileInfo info(tree.path(r));
        // A missing path or a folder, such as "Old/BDMV", is given size 7, so every item still has
        // a size.
        items << FileItem::format(tree.path(r), info.exists() && info.isFile() ? info.size() : 7);
    }
    return FileItem::cellOf(items);
}

// The paths of a files cell relative to root.
QStringList relativePaths(const QString &root, const QString &cell)
{
    QStringList out;
    for (const QString &item : FileItem::itemsOf(cell))
        out << FileItem::parse(item).path.mid(root.size() + 1);
    return out;
}

// Every column is cleared first, so only the title, original title, year, files and id are set;
// the year 1979 is what %year yields in the expected names.
MovieRow movieRow(const QString &title, const QString &cell, const QString &id = QStringLiteral("0078748"))
{
    MovieRow row;
    for (QString &c : row)
        c = QString();
    row[ColTitle] = title;
    row[ColOriginalTitle] = title;
    row[ColYear] = QStringLiteral("1979");
    row[ColFiles] = cell;
    row[ColImdbId] = id;
    return row;
}

} // namespace

class TestFileRenamer : public QObject
{
    Q_OBJECT
private slots:
    void renamesTree_data();
    void renamesTree();
    // The dry run reuses every renamesTree row, including its expected new cell.
    void dryRunChangesNothing_data() { renamesTree_data(); }
    void dryRunChangesNothing();
    void noReplaceRename();
    void otherMoviesFollowARenamedFolder();
    void realVideosGetTheirMediaSuffix();
};

void TestFileRenamer::renamesTree_data()
{
    QTest::addColumn<QStringList>("files");      // the tree before (content = relative path)
    QTest::addColumn<QStringList>("cell");       // the movie's items, relative
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("renameFolder");
    QTest::addColumn<QString>("dataTemplate");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QStringList>("answers");    // to the part questions
    QTest::addColumn<QStringList>("proposals");  // the part questions asked
    QTest::addColumn<QStringList>("newCell");
    QTest::addColumn<QStringList>("disk");       // the tree after, "path=content"

    const QStringList none;
    // The colon is replaced by " - " in the new name.
    QTest::newRow("one file, colon replaced")
        << QStringList{"Old/alien.avi"} << QStringList{"Old/alien.avi"} << "Alien: Resurrection" << false << "" << ""
        << none << none << QStringList{"Old/Alien - Resurrection.avi"}
        << QStringList{"Old/Alien - Resurrection.avi=Old/alien.avi"};
    // "/" becomes "-", and the "(%year)" template is appended after a space, giving "AC-DC
    // (1979).mkv"; the extension comes from the file.
    QTest::newRow("slash replaced, suffix from the list")
        << QStringList{"M/acdc.mkv"} << QStringList{"M/acdc.mkv"} << "AC/DC" << false << "(%year)" << ""
        << none << none << QStringList{"M/AC-DC (1979).mkv"} << QStringList{"M/AC-DC (1979).mkv=M/acdc.mkv"};
    // Files with the stem "movie" and the extensions srt, idx, sub and SSA follow the video,
    // keeping the case of their extension; movie.nfo, movie.en.srt and movies.srt stay.
    QTest::newRow("subtitles follow, others stay")
        << QStringList{"M/movie.avi", "M/movie.srt", "M/movie.idx", "M/movie.sub", "M/movie.SSA", "M/movie.nfo",
                       "M/movie.en.srt", "M/movies.srt"}
        << QStringList{"M/movie.avi"} << "Alien" << false << "" << "" << none << none << QStringList{"M/Alien.avi"}
        << QStringList{"M/Alien.SSA=M/movie.SSA", "M/Alien.avi=M/movie.avi", "M/Alien.idx=M/movie.idx",
                       "M/Alien.srt=M/movie.srt", "M/Alien.sub=M/movie.sub", "M/movie.en.srt=M/movie.en.srt",
                       "M/movie.nfo=M/movie.nfo", "M/movies.srt=M/movies.srt"};
    // Accepting the proposed common part "movie.cd" replaces it with the title: movie.cd1.avi
    // becomes Alien1.avi, and the subtitle movie.cd1.srt follows its part.
    QTest::newRow("parts cd1 cd2 with the proposal")
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi", "M/movie.cd1.srt"}
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi"} << "Alien" << false << "" << "" << QStringList{"ok"}
        << QStringList{"movie.cd"} << QStringList{"M/Alien1.avi", "M/Alien2.avi"}
        << QStringList{"M/Alien1.avi=M/movie.cd1.avi", "M/Alien1.srt=M/movie.cd1.srt", "M/Alien2.avi=M/movie.cd2.avi"};
    // The template text goes between the title and the part number: "Alien 1979 1.mkv".
    QTest::newRow("parts \"part 1\" \"part 2\" with a suffix each")
        << QStringList{"M/Movie part 1.mkv", "M/Movie part 2.mkv"}
        << QStringList{"M/Movie part 1.mkv", "M/Movie part 2.mkv"} << "Alien" << false << "%year" << ""
        << QStringList{"ok"} << QStringList{"Movie part"} << QStringList{"M/Alien 1979 1.mkv", "M/Alien 1979 2.mkv"}
        << QStringList{"M/Alien 1979 1.mkv=M/Movie part 1.mkv", "M/Alien 1979 2.mkv=M/Movie part 2.mkv"};
    // Only the chosen "movie" is replaced, so ".cd1" stays: "Alien.cd1.avi".
    QTest::newRow("parts with a chosen part")
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi"} << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi"}
        << "Alien" << false << "" << "" << QStringList{"ok:movie"} << QStringList{"movie.cd"}
        << QStringList{"M/Alien.cd1.avi", "M/Alien.cd2.avi"}
        << QStringList{"M/Alien.cd1.avi=M/movie.cd1.avi", "M/Alien.cd2.avi=M/movie.cd2.avi"};
    // An empty part puts the title and a space in front of each whole old name.
    QTest::newRow("parts with an empty part")
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi"} << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi"}
        << "Alien" << false << "" << "" << QStringList{"empty"} << QStringList{"movie.cd"}
        << QStringList{"M/Alien movie.cd1.avi", "M/Alien movie.cd2.avi"}
        << QStringList{"M/Alien movie.cd1.avi=M/movie.cd1.avi", "M/Alien movie.cd2.avi=M/movie.cd2.avi"};
    // Skipping leaves the grouped parts as they were, while the ungrouped extra.mkv is still
    // renamed.
    QTest::newRow("parts skipped, another file renamed")
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi", "M/extra.mkv"}
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi", "M/extra.mkv"} << "Alien" << false << "" << ""
        << QStringList{"skip"} << QStringList{"movie.cd"}
        << QStringList{"M/movie.cd1.avi", "M/movie.cd2.avi", "M/Alien.mkv"}
        << QStringList{"M/Alien.mkv=M/extra.mkv", "M/movie.cd1.avi=M/movie.cd1.avi", "M/movie.cd2.avi=M/movie.cd2.avi"};
    // The file renamed before the interrupt keeps its new name; the group and everything after it
    // do not change.
    QTest::newRow("interrupted at the parts, earlier file kept renamed")
        << QStringList{"A/first.mkv", "M/movie.cd1.avi", "M/movie.cd2.avi"}
        << QStringList{"A/first.mkv", "M/movie.cd1.avi", "M/movie.cd2.avi"} << "Alien" << false << "" << ""
        << QStringList{"interrupt"} << QStringList{"movie.cd"}
        << QStringList{"A/Alien.mkv", "M/movie.cd1.avi", "M/movie.cd2.avi"}
        << QStringList{"A/Alien.mkv=A/first.mkv", "M/movie.cd1.avi=M/movie.cd1.avi", "M/movie.cd2.avi=M/movie.cd2.avi"};
    // Names of one character form a group without a question, and the title is put in front with a
    // space.
    QTest::newRow("one-letter part names: no question, name in front")
        << QStringList{"M/1.avi", "M/2.avi"} << QStringList{"M/1.avi", "M/2.avi"} << "Alien" << false << "" << ""
        << none << none << QStringList{"M/Alien 1.avi", "M/Alien 2.avi"}
        << QStringList{"M/Alien 1.avi=M/1.avi", "M/Alien 2.avi=M/2.avi"};
    // The same stem with different extensions is not a group, so each file is renamed on its own.
    QTest::newRow("same folder, other extension: no group")
        << QStringList{"M/movie.avi", "M/movie.mkv"} << QStringList{"M/movie.avi", "M/movie.mkv"} << "Alien" << false
        << "" << "" << none << none << QStringList{"M/Alien.avi", "M/Alien.mkv"}
        << QStringList{"M/Alien.avi=M/movie.avi", "M/Alien.mkv=M/movie.mkv"};
    // For a DVD, the folder holding VIDEO_TS is renamed to the title alone: the "%year" template
    // does not reach the folder name.
    QTest::newRow("DVD in a VIDEO_TS folder")
        << QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO", "Old/VIDEO_TS/VTS_01_1.VOB"}
        << QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO"} << "Alien" << false << "%year" << "" << none << none
        << QStringList{"Alien/VIDEO_TS/VIDEO_TS.IFO"}
        << QStringList{"Alien/VIDEO_TS/VIDEO_TS.IFO=Old/VIDEO_TS/VIDEO_TS.IFO",
                       "Alien/VIDEO_TS/VTS_01_1.VOB=Old/VIDEO_TS/VTS_01_1.VOB"};
    QTest::newRow("DVD without a VIDEO_TS folder")
        << QStringList{"Old/VIDEO_TS.IFO"} << QStringList{"Old/VIDEO_TS.IFO"} << "Alien" << false << "" << ""
        << none << none << QStringList{"Alien/VIDEO_TS.IFO"} << QStringList{"Alien/VIDEO_TS.IFO=Old/VIDEO_TS.IFO"};
    // The cell holds the BDMV folder itself; its parent folder takes the title, with the colon
    // replaced.
    QTest::newRow("Blu-ray")
        << QStringList{"Old/BDMV/index.bdmv"} << QStringList{"Old/BDMV"} << "Alien: Resurrection" << false << "" << ""
        << none << none << QStringList{"Alien - Resurrection/BDMV"}
        << QStringList{"Alien - Resurrection/BDMV/index.bdmv=Old/BDMV/index.bdmv"};
    // An existing Alien.avi blocks the rename, and the subtitle old.srt then stays too.
    QTest::newRow("existing file is not replaced")
        << QStringList{"M/old.avi", "M/Alien.avi", "M/old.srt"} << QStringList{"M/old.avi"} << "Alien" << false << ""
        << "" << none << none << QStringList{"M/old.avi"}
        << QStringList{"M/Alien.avi=M/Alien.avi", "M/old.avi=M/old.avi", "M/old.srt=M/old.srt"};
    // Even an empty existing folder with the target name blocks the folder rename.
    QTest::newRow("existing empty folder is not replaced")
        << QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO", "Alien/"} << QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO"} << "Alien"
        << false << "" << "" << none << none << QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO"}
        << QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO=Old/VIDEO_TS/VIDEO_TS.IFO"};
    // With renameFolder, both the folder and the file take the title, and the subtitle follows.
    QTest::newRow("rename folder")
        << QStringList{"Old/old.avi", "Old/old.srt"} << QStringList{"Old/old.avi"} << "Alien" << true << "" << ""
        << none << none << QStringList{"Alien/Alien.avi"}
        << QStringList{"Alien/Alien.avi=Old/old.avi", "Alien/Alien.srt=Old/old.srt"};
    // The shared folder is renamed once, and both files are renamed inside it.
    QTest::newRow("rename folder once for two files")
        << QStringList{"Old/a.avi", "Old/b.mkv"} << QStringList{"Old/a.avi", "Old/b.mkv"} << "Alien" << true << "" << ""
        << none << none << QStringList{"Alien/Alien.avi", "Alien/Alien.mkv"}
        << QStringList{"Alien/Alien.avi=Old/a.avi", "Alien/Alien.mkv=Old/b.mkv"};
    // The file is refused because Alien.avi is already in the folder, yet the folder is renamed
    // and the cell follows it to "Alien/a.avi".
    QTest::newRow("folder renamed, file refused: the cell follows the folder")
        << QStringList{"Old/a.avi", "Old/Alien.avi"} << QStringList{"Old/a.avi"} << "Alien" << true << "" << ""
        << none << none << QStringList{"Alien/a.avi"}
        << QStringList{"Alien/Alien.avi=Old/Alien.avi", "Alien/a.avi=Old/a.avi"};
    // A missing item stays in the cell in its place, and the rest are still renamed.
    QTest::newRow("missing file skipped")
        << QStringList{"M/here.avi"} << QStringList{"M/gone.avi", "M/here.avi"} << "Alien" << false << "" << ""
        << none << none << QStringList{"M/gone.avi", "M/Alien.avi"} << QStringList{"M/Alien.avi=M/here.avi"};
    // The title leaves no usable characters, so nothing is renamed.
    QTest::newRow("nothing left of the title")
        << QStringList{"M/a.avi"} << QStringList{"M/a.avi"} << "???" << false << "" << "" << none << none
        << QStringList{"M/a.avi"} << QStringList{"M/a.avi=M/a.avi"};
    // Already correct: the cell is unchanged, so cellChanged must be false.
    QTest::newRow("named so already")
        << QStringList{"M/Alien.avi"} << QStringList{"M/Alien.avi"} << "Alien" << false << "" << "" << none << none
        << QStringList{"M/Alien.avi"} << QStringList{"M/Alien.avi=M/Alien.avi"};
    // The leave text "FRdub" found in the path is kept through "%leave".
    QTest::newRow("leave text kept")
        << QStringList{"FRdub/x.avi"} << QStringList{"FRdub/x.avi"} << "Alien" << false << "(%leave)" << "FRdub"
        << none << none << QStringList{"FRdub/Alien (FRdub).avi"} << QStringList{"FRdub/Alien (FRdub).avi=FRdub/x.avi"};
    // The leave text is still kept when the folder that held it is renamed.
    QTest::newRow("leave text in a folder that is renamed too")
        << QStringList{"FRdub/x.avi"} << QStringList{"FRdub/x.avi"} << "Alien" << true << "(%leave)" << "FRdub"
        << none << none << QStringList{"Alien/Alien (FRdub).avi"} << QStringList{"Alien/Alien (FRdub).avi=FRdub/x.avi"};
    // Without the leave text in the path, "(%leave)" vanishes with its parentheses.
    QTest::newRow("leave text absent")
        << QStringList{"M/x.avi"} << QStringList{"M/x.avi"} << "Alien" << false << "(%leave)" << "FRdub"
        << none << none << QStringList{"M/Alien.avi"} << QStringList{"M/Alien.avi=M/x.avi"};
}

void TestFileRenamer::renamesTree()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, cell);
    QFETCH(QString, title);
    QFETCH(bool, renameFolder);
    QFETCH(QString, dataTemplate);
    QFETCH(QString, leave);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, proposals);
    QFETCH(QStringList, newCell);
    QFETCH(QStringList, disk);

    TreeBuilder tree;
    build(tree, files);
    // The cell is built from the real sizes, so the size checks below compare against the disk.
    const QString before = cellOf(tree, cell);
    // Recorded before the rename, so that each item's existence can be compared afterwards.
    QList<bool> existed;
    for (const QString &item : FileItem::itemsOf(before))
        existed << QFileInfo::exists(FileItem::parse(item).path);
    RenameOptions o;
    o.renameFolder = renameFolder;
    o.dataTemplate = dataTemplate;
    o.leave = leave;
    DiskFileSystem fs;
    ScriptedChooser chooser(answers);
    MovieRenamer renamer(o, fs, chooser);
    const MovieRenameResult r = renamer.rename(movieRow(title, before));

    QCOMPARE(chooser.proposals, proposals);
    QCOMPARE(relativePaths(tree.root(), r.filesCell), newCell);
    // cellChanged must be true exactly when the cell text differs.
    QCOMPARE(r.cellChanged, r.filesCell != before);
    // interrupted must be true exactly when the script held "interrupt".
    QCOMPARE(r.interrupted, answers.contains(QStringLiteral("interrupt")));
    QCOMPARE(filesOnDisk(tree.root()), disk);
    // Sizes travel with their items unchanged, and every item that existed still does.
    const QStringList oldItems = FileItem::itemsOf(before), newItems = FileItem::itemsOf(r.filesCell);
    QCOMPARE(newItems.size(), oldItems.size());
    // Items are compared by position, so the rename must keep their order.
    for (int i = 0; i < newItems.size(); ++i) {
        const FileItem was = FileItem::parse(oldItems.at(i)), now = FileItem::parse(newItems.at(i));
        QCOMPARE(now.sizeBytes, was.sizeBytes);
        QCOMPARE(QFileInfo::exists(now.path), existed.at(i));
        // Only files are size-checked; folder items such as BDMV are skipped.
        if (QFileInfo(now.path).isFile())
            QCOMPARE(QFileInfo(now.path).size(), now.sizeBytes);
    }
}

void TestFileRenamer::dryRunChangesNothing()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, cell);
    QFETCH(QString, title);
    QFETCH(bool, renameFolder);
    QFETCH(QString, dataTemplate);
    QFETCH(QString, leave);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, newCell);

    TreeBuilder tree;
    build(tree, files);
    // A snapshot taken before the dry run, compared after it.
    const QStringList diskBefore = filesOnDisk(tree.root());
    RenameOptions o;
    o.renameFolder = renameFolder;
    o.dataTemplate = dataTemplate;
    o.leave = leave;
    DryRunFileSystem dry;
    ScriptedChooser chooser(answers);
    const MovieRenameResult r = MovieRenamer(o, dry, chooser).rename(movieRow(title, cellOf(tree, cell)));
    // The dry run must predict the same new cell as the real rename does, while touching no file.
    QCOMPARE(relativePaths(tree.root(), r.filesCell), newCell);
    QCOMPARE(filesOnDisk(tree.root()), diskBefore);
}

void TestFileRenamer::noReplaceRename()
{
    TreeBuilder tree;
    const QString a = tree.text(QStringLiteral("a.avi"), "a");
    const QString b = tree.text(QStringLiteral("b.avi"), "b");
    const QString emptyFolder = tree.folder(QStringLiteral("empty"));
    const QString folder = tree.folder(QStringLiteral("full"));
    tree.text(QStringLiteral("full/x"), "x");
    QString error;
    // b.avi exists, so the rename is refused with an error message.
    QVERIFY(!renameNoReplace(a, b, &error));
    QVERIFY(!error.isEmpty());
    // A non-empty folder is not moved onto an empty one, and its content stays.
    QVERIFY(!renameNoReplace(folder, emptyFolder));
    QVERIFY(QFileInfo::exists(tree.path(QStringLiteral("full/x"))));
    // A missing source fails.
    QVERIFY(!renameNoReplace(tree.path(QStringLiteral("missing")), tree.path(QStringLiteral("c"))));
    // A rename to a free name succeeds and removes the source.
    QVERIFY(renameNoReplace(a, tree.path(QStringLiteral("c.avi"))));
    QVERIFY(!QFileInfo::exists(a));
    // c.avi holds a's content; the empty folder does not show because filesOnDisk lists files
    // only.
    QCOMPARE(filesOnDisk(tree.root()), (QStringList{"b.avi=b", "c.avi=a", "full/x=x"}));
}

void TestFileRenamer::otherMoviesFollowARenamedFolder()
{
    // Two movies share a folder; renaming the folder for the first must not leave the second
    // pointing at a folder that has gone.
    TreeBuilder tree;
    build(tree, {"Shared/a.avi", "Shared/b.avi"});
    MovieList list;
    // Each movie is appended and all of its columns are copied from movieRow.
    list.reset([&](MovieTable &t) {
        for (const auto &[title, file, id] : {std::tuple{"Alien", "Shared/a.avi", "1"},
                                              std::tuple{"Heat", "Shared/b.avi", "2"}}) {
            const int r = t.appendMovie();
            const MovieRow row = movieRow(QLatin1String(title), cellOf(tree, {QLatin1String(file)}), QLatin1String(id));
            for (int c = 0; c < ColumnCount; ++c)
                t.setCell(c, r, row[size_t(c)]);
        }
    });
    RenameOptions o;
    o.renameFolder = true;
    DiskFileSystem fs;
    ScriptedChooser chooser;
    // Row 1 is "Alien", whose rename moves the shared folder to "Alien".
    const MovieRenameResult r = MovieRenamer(o, fs, chooser).rename(list.table().row(1));
    QVERIFY(applyRename(list, 1, QStringLiteral("1"), r));
    QCOMPARE(relativePaths(tree.root(), list.table().cell(ColFiles, 1)), QStringList{"Alien/Alien.avi"});
    // Heat's item is rewritten to the new folder but keeps its own file name.
    QCOMPARE(relativePaths(tree.root(), list.table().cell(ColFiles, 2)), QStringList{"Alien/b.avi"});
    for (int row : {1, 2})
        for (const QString &item : FileItem::itemsOf(list.table().cell(ColFiles, row)))
            QVERIFY2(QFileInfo::exists(FileItem::parse(item).path), qPrintable(item));
}

void TestFileRenamer::realVideosGetTheirMediaSuffix()
{
    // Without ffmpeg the test fails with the MediaSamples::Missing message.
    QVERIFY2(MediaSamples::ffmpegAvailable(), MediaSamples::Missing);
    MediaSamples samples;
    QVERIFY2(samples.error().isEmpty(), qPrintable(samples.error()));
    QStringList items;
    for (const QString &p : {samples.surround(), samples.anamorphic(), samples.hd720(), samples.silent()})
        items << FileItem::format(p, QFileInfo(p).size());
    RenameOptions o;
    o.dataTemplate = QStringLiteral("%HD %audio_format %languages");
    DiskFileSystem fs;
    ScriptedChooser chooser;
    // One movie per file, so that no two form a group.
    QStringList names;
    for (const QString &item : std::as_const(items)) {
        // Item plus '|' forms a one-item files cell.
        const MovieRenameResult r = MovieRenamer(o, fs, chooser).rename(movieRow(QStringLiteral("Alien"), item + u'|'));
        const FileItem now = FileItem::parse(FileItem::itemsOf(r.filesCell).value(0));
        QVERIFY2(QFileInfo(now.path).isFile(), qPrintable(now.path));
        QCOMPARE(QFileInfo(now.path).size(), now.sizeBytes);
        names << QFileInfo(now.path).fileName();
    }
    // In the loop's order (surround, anamorphic, hd720, silent), each name shows what the template
    // yields for that sample.
    QCOMPARE(names, (QStringList{"Alien 1080p DTS CZ EN.mkv", "Alien 1080p DD.avi", "Alien 720p AAC EN.mp4",
                                 "Alien %audio_format %languages.mkv"}));
    // Each movie has one file, so no part question is asked.
    QVERIFY(chooser.asked.isEmpty());
}

// ---------------------------------------------------------------------------------------------

class TestRenameJob : public QObject
{
    Q_OBJECT
private slots:
    void renamesMarkedMoviesAndSavesAList();
    void interruptFinishesTheCurrentMovie();
    void rowsAndFiles();
};

namespace {

// A list of real videos, one movie per folder, written and opened through a document.
struct JobFixture
{
    JobFixture()
    {
        // Four videos in three folders; "Two" holds two parts, which later form a group.
        for (const char *f : {"One/one.mkv", "Two/two.cd1.mkv", "Two/two.cd2.mkv", "Three/three.mkv"})
            paths << f;
        ok = videos.make(paths);
        // On failure the fixture stops with ok false, and the tests report videos.error().
        if (!ok)
            return;
        MovieTable t;
        t.setHeaders(false, {});
        const QStringList titles{"First: One", "Second", "Third"};
        const QList<QStringList> files{{"One/one.mkv"}, {"Two/two.cd1.mkv", "Two/two.cd2.mkv"}, {"Three/three.mkv"}};
        for (int i = 0; i < 3; ++i) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, titles.at(i));
            t.setCell(ColImdbId, r, QString::number(100 + i));
            t.setCell(ColSeries, r, QStringLiteral("0"));
            QStringList items;
            for (const QString &f : files.at(i))
                items << FileItem::format(videos.path(f), QFileInfo(videos.path(f)).size());
            t.setCell(ColFiles, r, FileItem::cellOf(items));
        }
        listPath = home.file(QStringLiteral("movies.xls"));
        // ok is overwritten by the write result; the line after it also requires three movies to
        // be loaded.
        ok = ListFile::write(listPath, t);
        document = std::make_unique<ListDocument>(movies, settings, prompter, home.path());
        document->open(true, listPath);
        ok = ok && document->table().movieCount() == 3;
    }

    // Waits for the job's end.
    bool run(RenameJob &job, const RenameOptions &options)
    {
        QSignalSpy finished(&job, &RenameJob::finished);
        // False if start refuses or if no finished signal arrives within 60 seconds.
        return job.start(*document, options) && finished.wait(60000);
    }

    // Saves, reads the list back and checks every item against the disk.
    QString checkSaved()
    {
        if (!document->save(ListDocument::SaveMode::Automatic))
            return QStringLiteral("not saved");
        QString error;
        const auto rows = ListFile::read(listPath, &error);
        if (!rows)
            return error;
        // Index 0 is skipped; the movies are read from index 1 on, as in the table.
        for (size_t r = 1; r < rows->size(); ++r)
            for (const QString &item : FileItem::itemsOf((*rows)[r][ColFiles])) {
                const FileItem f = FileItem::parse(item);
                if (!QFileInfo(f.path).isFile())
                    return QStringLiteral("missing: ") + f.path;
                if (QFileInfo(f.path).size() != f.sizeBytes)
                    return QStringLiteral("size changed: ") + item;
            }
        return {};
    }

    QString name(int row, int item = 0)
    {
        // value() gives an empty item past the end, so a missing index yields an empty name.
        return QFileInfo(FileItem::parse(FileItem::itemsOf(document->table().cell(ColFiles, row)).value(item)).path)
            .fileName();
    }

    TestHome home;
    SampleVideos videos;
    QStringList paths;
    bool ok = false;
    MovieList movies;
    Settings settings;
    ScriptedPrompter prompter;
    QString listPath;
    std::unique_ptr<ListDocument> document;
};

} // namespace

void TestRenameJob::renamesMarkedMoviesAndSavesAList()
{
    JobFixture f;
    QVERIFY2(f.ok, qPrintable(f.videos.error()));
    // Only rows 1 and 2 are marked, so row 3 must stay as it was.
    f.movies.editRow(1, [](MovieTable &t) { t.setMarked(1, true); });
    f.movies.editRow(2, [](MovieTable &t) { t.setMarked(2, true); });
    ScriptedChooser chooser({"ok"});
    RenameJob job(chooser);
    QSignalSpy started(&job, &RenameJob::movieStarted);
    QSignalSpy status(&job, &RenameJob::statusChanged);
    QSignalSpy progress(&job, &RenameJob::progressChanged);
    QSignalSpy last(&job, &RenameJob::lastMovieStarted);
    RenameOptions o;
    o.dataTemplate = QStringLiteral("%HD %audio_format");
    QVERIFY(f.run(job, o));

    // total counts only the marked movies.
    QCOMPARE(job.total(), 2);
    QCOMPARE(started.size(), 2);
    // movieStarted carries the row number; the second start is for row 2.
    QCOMPARE(started.at(1).at(0).toInt(), 2);
    QCOMPARE(status.last().at(0).toString(), QStringLiteral("Renaming files of a movie 2 from 2 in progress"));
    QCOMPARE(progress.last().at(0).toInt(), 100);
    QCOMPARE(last.size(), 1);
    QCOMPARE(f.name(1), QStringLiteral("First - One AAC.mkv"));  // 320 x 240: no HD label
    QCOMPARE(f.name(2, 0), QStringLiteral("Second AAC1.mkv"));
    QCOMPARE(f.name(2, 1), QStringLiteral("Second AAC2.mkv"));
    QCOMPARE(f.name(3), QStringLiteral("three.mkv"));  // not marked
    // Only the second movie has parts, so exactly one question is asked.
    QCOMPARE(chooser.proposals, QStringList{"two.cd"});
    QVERIFY(f.document->isModified());
    // The marks are cleared after the rename.
    QCOMPARE(f.document->table().markedCount(), 0);
    QCOMPARE(job.renamedMovies(), 2);
    const QString problem = f.checkSaved();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRenameJob::interruptFinishesTheCurrentMovie()
{
    JobFixture f;
    QVERIFY2(f.ok, qPrintable(f.videos.error()));
    ScriptedChooser chooser({"ok"});
    RenameJob job(chooser);
    // The user presses "Interrupt" while the second movie asks about its parts.
    chooser.onAsk = [&] { job.interrupt(); };
    QVERIFY(f.run(job, RenameOptions()));
    // Two movies are done: the second is finished despite the interrupt, and the third is never
    // started.
    QCOMPARE(job.done(), 2);
    QCOMPARE(f.name(1), QStringLiteral("First - One.mkv"));
    QCOMPARE(f.name(2, 0), QStringLiteral("Second1.mkv"));
    QCOMPARE(f.name(3), QStringLiteral("three.mkv"));
    QVERIFY(QFileInfo::exists(f.videos.path(QStringLiteral("Three/three.mkv"))));
    const QString problem = f.checkSaved();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestRenameJob::rowsAndFiles()
{
    MovieTable t;
    for (int i = 0; i < 3; ++i)
        t.appendMovie();
    // With no marks, every row is to be renamed.
    QCOMPARE(RenameJob::rowsToRename(t), (QVector<int>{1, 2, 3}));
    QVERIFY(!RenameJob::anyFiles(t));
    t.setCell(ColFiles, 2, QStringLiteral("/x/a.avi (1)|"));
    QVERIFY(RenameJob::anyFiles(t));
    t.setMarked(3, true);
    // Once a row is marked, only the marked rows are to be renamed.
    QCOMPARE(RenameJob::rowsToRename(t), QVector<int>{3});
    // anyFiles looks only at the rows to rename: row 2 has files but is no longer one of them.
    QVERIFY(!RenameJob::anyFiles(t));
    // With a single movie the status line omits the count.
    QCOMPARE(RenameJob::statusLine(1, 1), QStringLiteral("Renaming files in progress"));
    QCOMPARE(RenameJob::statusLine(3, 12), QStringLiteral("Renaming files of a movie 3 from 12 in progress"));
}

RK_TEST_CLASS(TestFileRenamer);
RK_TEST_CLASS(TestRenameJob);
#include "tst_filerenamer.moc"
