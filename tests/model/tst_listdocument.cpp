/*
 * Exercises ListDocument, which opens, saves, backs up and closes a movie list, by driving it
 * through queued prompter answers and checking what it asked, what it emitted and what ended up on
 * disk. Each test builds a Fixture: a fresh home folder, settings, a ScriptedPrompter whose queued
 * answers are consumed in order by the document's questions and dialogs, the MovieList the
 * document edits, and an Announced recorder tied to the document's signals. Lists that stand for
 * files left by another run are written straight to disk with ListFile::write, and the test then
 * reads files back to compare bytes or rows. Data-driven slots take their rows from the matching
 * _data slot, with a new Fixture per row.
 */
#include "model/movielist.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/backups.h"
#include "model/listdocument.h"
#include "model/listfile.h"
#include "model/listhistory.h"
#include "model/sidefiles.h"
#include "listfiletables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Records what the document announced, as a window would show it.
struct Announced
{
    int openListWindowRequests = 0;
    int monitoredSearches = 0;
    int fileChecks = 0;
    int reselects = 0;
    // Follows modifiedChanged only, so it shows the last announced modified state rather than
    // querying the document.
    bool saveEnabled = false;
    bool controlsEnabled = false;
    QString caption;
    QStringList saved;

    // Every connection uses the document as its context object; since view is declared before doc
    // in Fixture, the document is destroyed first and its connections go with it, so no lambda can
    // reach a destroyed Announced.
    void watch(ListDocument &doc)
    {
        QObject::connect(&doc, &ListDocument::modifiedChanged, &doc, [this](bool m) { saveEnabled = m; });
        QObject::connect(&doc, &ListDocument::captionChanged, &doc, [this](const QString &c) { caption = c; });
        QObject::connect(&doc, &ListDocument::opened, &doc, [this](const OpenedList &list) {
            // An opened empty list leaves controlsEnabled as it was; only cleared sets it back to
            // false.
            if (list.hasMovies)
                controlsEnabled = true;
        });
        QObject::connect(&doc, &ListDocument::cleared, &doc, [this] { controlsEnabled = false; });
        QObject::connect(&doc, &ListDocument::saved, &doc, [this](const QString &p) { saved << p; });
        QObject::connect(&doc, &ListDocument::reselectRequested, &doc, [this] { ++reselects; });
        QObject::connect(&doc, &ListDocument::openListWindowRequested, &doc,
                         [this] { ++openListWindowRequests; });
        QObject::connect(&doc, &ListDocument::fileCheckRequested, &doc, [this] { ++fileChecks; });
        QObject::connect(&doc, &ListDocument::monitoredSearchRequested, &doc,
                         [this] { ++monitoredSearches; });
    }
};

// One document with its collaborators over a fresh data folder.
struct Fixture
{
    TestHome home;
    Settings settings;
    ScriptedPrompter prompter;
    Announced view;
    MovieList movies;
    // Built from the members above it, which are constructed first because of their declaration
    // order; moving doc above any of them would hand it unconstructed objects.
    ListDocument doc{movies, settings, prompter, home.path()};
    QDateTime clock{QDate(2026, 1, 2), QTime(10, 0, 0)};

    Fixture()
    {
        view.watch(doc);
        // Each reading advances the clock by one second before returning it, so the first reading
        // is 10:00:01 and no two readings are equal.
        doc.setClock([this] {
            clock = clock.addSecs(1);
            return clock;
        });
    }

    // Replaces the table through reset with a callback that appends one row, then marks the
    // document modified itself, so every added movie leaves an unsaved change to save or ask
    // about.
    void addMovie(const QString &title, const QString &id)
    {
        movies.reset([&](MovieTable &t) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, title);
            t.setCell(ColImdbId, r, id);
        });
        doc.setModified(true);
    }

    QString path(const QString &name) const { return home.file(name); }

    // Writes a list file with the given titles directly, as another run would have left it.
    QString writeList(const QString &name, const QStringList &titles)
    {
        // Headers are set first so row 0 is the header row; ids are zero-padded to seven digits,
        // so the first title gets "0000001" and the second "0000002".
        MovieTable t;
        t.setHeaders(false, {});
        int id = 1;
        for (const QString &title : titles) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, title);
            t.setCell(ColImdbId, r, QString("%1").arg(id++, 7, 10, QChar('0')));
        }
        const QString p = path(name);
        // qFatal aborts the whole run, since a test cannot go on without its fixture list.
        if (!ListFile::write(p, t))
            qFatal("could not write the fixture list");
        return p;
    }

    // Rows start at 1 because row 0 holds the headers, as openReadsTableAndHistory checks with
    // cell(ColTitle, 0).
    QStringList titles() const
    {
        QStringList out;
        for (int r = 1; r <= movies.table().movieCount(); ++r)
            out << movies.table().cell(ColTitle, r);
        return out;
    }
};

// A file that cannot be opened reads as an empty array rather than failing the test here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each slot ending in _data fills the rows that the slot of the same name fetches with QFETCH.
class TestListDocument : public QObject
{
    Q_OBJECT
private slots:
    void saveNewListThroughDialog_data();
    void saveNewListThroughDialog();
    void overwriteNoShowsDialogAgain();
    void saveUnderNewNameKeepsCaption();
    void saveQuestionBeforeNewList_data();
    void saveQuestionBeforeNewList();
    void failedWriteAsksAndKeepsOldFile();
    void savingWritesEveryRow();
    void fourSavesKeepThreeBackups();
    void sideFilesWrittenAndDeleted();
    void sideFolderFailureSkipsTheRest();
    void emptyListKeepsItsSideFiles();
    void openReadsTableAndHistory();
    void openAnnouncesWhatToApply_data();
    void openAnnouncesWhatToApply();
    void openMissingWithoutBackup_data();
    void openMissingWithoutBackup();
    void openMissingRestoresNewestBackup();
    void failedReadNeverOverwritesPreviousList_data();
    void failedReadNeverOverwritesPreviousList();
    void failedReadRetryYesReadsAgain();
    void restoreOverModifiedOpenList();
    void automaticSaveConditions();
    void closingAsksOrSaves();
    void workbookOfSeveralSheets_data();
    void workbookOfSeveralSheets();
    void nonRegularFileIsNotOpened_data();
    void nonRegularFileIsNotOpened();
    void savingOntoAPipeIsRefused();
};

// Only a lowercase ".xls" counts as the extension: "movies" becomes "movies.xls", while
// "movies.XLS" gets ".xls" appended and becomes "movies.XLS.xls".
void TestListDocument::saveNewListThroughDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("without extension") << "movies" << "movies.xls";
    QTest::newRow("with extension") << "movies.xls" << "movies.xls";
    QTest::newRow("capital extension kept") << "movies.XLS" << "movies.XLS.xls";
}

// One queued path answers the save dialog; afterwards the list must be on disk, no longer new or
// modified, and the first entry in the history.
void TestListDocument::saveNewListThroughDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    Fixture f;
    f.addMovie("Alien", "0078748");
    QVERIFY(f.view.saveEnabled);
    f.prompter.answerPath(f.path(typed));
    QVERIFY(f.doc.save(ListDocument::SaveMode::Dialog));
    QVERIFY(!f.prompter.sawUnexpected());
    QVERIFY(QFile::exists(f.path(saved)));
    QCOMPARE(f.doc.currentPath(), f.path(saved));
    QVERIFY(!f.doc.isNewList());
    QVERIFY(!f.doc.isModified());
    // Checked through the recorder, so the document must have emitted modifiedChanged(false) and
    // not merely changed its state.
    QVERIFY(!f.view.saveEnabled);
    // The caption uses completeBaseName, so "movies.XLS.xls" shows as "movies.XLS".
    QCOMPARE(f.view.caption, QFileInfo(saved).completeBaseName() + " - Reelkeeper");
    QCOMPARE(ListHistory::paths(f.settings.lists).value(0), f.path(saved));
    const auto rows = ListFile::read(f.path(saved));
    QVERIFY(rows);
    // Row 0 of the read rows is the header row, so the added movie is row 1.
    QCOMPARE((*rows)[1][ColImdbId], QString("0078748"));
}

// Answers are consumed in order: "old" becomes old.xls, which exists, so the overwrite question
// comes next and is answered No, which shows the dialog again, where "new" is accepted.
void TestListDocument::overwriteNoShowsDialogAgain()
{
    Fixture f;
    f.writeList("old.xls", {"Keep me"});
    const QByteArray before = readAll(f.path("old.xls"));
    f.addMovie("Alien", "0078748");
    f.prompter.answerPath(f.path("old"));
    f.prompter.answerNo();  // do not overwrite
    f.prompter.answerPath(f.path("new"));
    QVERIFY(f.doc.save(ListDocument::SaveMode::Dialog));
    QCOMPARE(f.prompter.texts().value(1), QString("Do you want to overwrite the list?"));
    QCOMPARE(f.prompter.captions().value(1), QString("Overwriting the list"));
    // Three prompts: dialog, overwrite question, dialog; the refused file keeps its bytes.
    QCOMPARE(f.prompter.asked().size(), 3);
    QCOMPARE(readAll(f.path("old.xls")), before);
    QCOMPARE(f.doc.currentPath(), f.path("new.xls"));
}

// Saving an opened list under another name moves the current path and puts both names in the
// history, newest first, but keeps the caption and the side-file key of the list as it was opened.
void TestListDocument::saveUnderNewNameKeepsCaption()
{
    Fixture f;
    const QString first = f.writeList("first.xls", {"Alien"});
    f.doc.open(true, first);
    const QString key = f.doc.sideFileKey();
    f.prompter.answerPath(f.path("second"));
    QVERIFY(f.doc.save(ListDocument::SaveMode::Dialog));
    QCOMPARE(f.doc.currentPath(), f.path("second.xls"));
    QCOMPARE(f.view.caption, QString("first - Reelkeeper"));
    QCOMPARE(f.doc.sideFileKey(), key);
    QCOMPARE(ListHistory::paths(f.settings.lists),
             QStringList({f.path("second.xls"), f.path("first.xls")}));
}

void TestListDocument::saveQuestionBeforeNewList_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("cancel keeps the list") << "cancel" << false;
    QTest::newRow("no discards it") << "no" << true;
}

// With saving on close turned off, newList asks about the unsaved change instead of saving it.
void TestListDocument::saveQuestionBeforeNewList()
{
    QFETCH(QString, answer);
    QFETCH(bool, cleared);
    Fixture f;
    f.settings.autoSaveOnClose = false;
    f.doc.open(true, f.writeList("l.xls", {"Alien", "Heat"}));
    f.addMovie("Ronin", "0122690");
    const QByteArray before = readAll(f.path("l.xls"));
    // The conditional is used only for its effect of queuing one answer.
    answer == "cancel" ? f.prompter.answerCancel() : f.prompter.answerNo();
    f.doc.newList();
    QCOMPARE(f.prompter.texts(), QStringList({"Do you want to save the list?"}));
    QCOMPARE(f.prompter.asked().first().caption, QString("Saving the list"));
    // Cancel keeps the two movies from the file plus Ronin, three in all, still modified; No
    // clears the table and starts a new list, unmodified.
    QCOMPARE(f.doc.table().movieCount(), cleared ? 0 : 3);
    QCOMPARE(f.doc.isModified(), !cleared);
    QCOMPARE(f.doc.isNewList(), cleared);
    // Neither answer writes the file on disk.
    QCOMPARE(readAll(f.path("l.xls")), before);
    if (cleared) {
        QCOMPARE(f.view.caption, QString("Reelkeeper"));
        QCOMPARE(f.doc.currentPath(), f.path("l.xls"));  // kept until the new list is saved
    }
}

// A path inside a regular file cannot be written, so each attempt fails: Yes to the retry question
// shows the dialog again, and No ends the save with false.
void TestListDocument::failedWriteAsksAndKeepsOldFile()
{
    Fixture f;
    const QString p = f.writeList("l.xls", {"Alien"});
    f.doc.open(true, p);
    const QByteArray before = readAll(p);
    f.addMovie("Heat", "0113277");
    // The save dialog names a path inside a folder that is really a file: the write must fail.
    QFile blocker(f.path("notafolder"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.prompter.answerPath(f.path("notafolder/x"));
    f.prompter.answerYes();  // try again
    f.prompter.answerPath(f.path("notafolder/y"));
    f.prompter.answerNo();
    QVERIFY(!f.doc.save(ListDocument::SaveMode::Dialog));
    // The failure question appears once per failed attempt, twice here.
    QCOMPARE(f.prompter.texts().count(
                 "Failed to save the list: Not a directory. Do you want to try it again?"),
             2);
    // A failed save leaves the document modified, on its old path, and the old file untouched.
    QVERIFY(f.doc.isModified());
    QCOMPARE(f.doc.currentPath(), p);
    QCOMPARE(readAll(p), before);
}

// Five added movies plus the header row make six rows, and the saved signal fires once with the
// final path.
void TestListDocument::savingWritesEveryRow()
{
    Fixture f;
    for (int i = 0; i < 5; ++i)
        f.addMovie(QString("M%1").arg(i), QString("%1").arg(i));
    f.prompter.answerPath(f.path("l"));
    QVERIFY(f.doc.save(ListDocument::SaveMode::Dialog));
    // The save reorders nothing: no reselection is asked for.
    QCOMPARE(f.view.reselects, 0);
    QCOMPARE(f.view.saved, QStringList{f.path("l.xls")});
    const auto rows = ListFile::read(f.path("l.xls"));
    QVERIFY(rows);
    QCOMPARE(int(rows->size()), 6);
}

// states[i] holds the file as it was before save i+1, encoded as base64 so a mismatch prints
// readably.
void TestListDocument::fourSavesKeepThreeBackups()
{
    Fixture f;
    const QString p = f.writeList("l.xls", {"Alien"});
    f.doc.open(true, p);
    QStringList states;
    for (int i = 0; i < 4; ++i) {
        states << QString::fromLatin1(readAll(p).toBase64());
        f.addMovie(QString("M%1").arg(i), QString("%1").arg(100 + i));
        QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    }
    // Backups::of picks this list's entries out of the scan of the home folder.
    const QVector<BackupEntry> backups = Backups::of(Backups::scan(f.home.path()), p);
    // Four saves would make four backups, but only three are kept, so the state before the first
    // save is gone.
    QCOMPARE(backups.size(), 3);
    // Newest first: the backups hold the list as it was before saves 4, 3 and 2.
    for (int i = 0; i < 3; ++i) {
        const QString file = QDir(Backups::folder(f.home.path())).filePath(backups[i].fileName + ".xls");
        // For i = 0 the newest backup must match states[3], the file before the fourth save; i = 2
        // matches states[1], before the second.
        QCOMPARE(QString::fromLatin1(readAll(file).toBase64()), states[3 - i]);
    }
}

void TestListDocument::sideFilesWrittenAndDeleted()
{
    Fixture f;
    const QString p = f.writeList("my list.xls", {"Alien"});
    f.doc.open(true, p);
    // sideList returns a reference, so assigning to it changes what the next save writes.
    f.doc.sideList(SideFiles::MonitoredFolders) = QStringList{"/media/films", "/home/u/Videos"};
    f.doc.setModified(true);
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    const QString side = SideFiles::path(f.home.path(), SideFiles::key(p), SideFiles::MonitoredFolders);
    // The expected bytes fix the side file's exact form: a prefix, then each entry followed by
    // CRLF.
    QCOMPARE(readAll(side), QByteArray("\xEF\xBB\xBF/media/films\r\n/home/u/Videos\r\n"));
    // An empty side list writes no file.
    QVERIFY(!QFile::exists(SideFiles::path(f.home.path(), SideFiles::key(p), SideFiles::Ignored)));

    f.doc.sideList(SideFiles::MonitoredFolders).clear();
    f.doc.setModified(true);
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    // Clearing a list and saving deletes its side file, and no question is asked.
    QVERIFY(!QFile::exists(side));
    QVERIFY(!f.prompter.sawUnexpected());
}

// A file named like the folder the monitored folders side file needs makes creating that folder
// fail.
void TestListDocument::sideFolderFailureSkipsTheRest()
{
    Fixture f;
    const QString p = f.writeList("l.xls", {"Alien"});
    f.doc.open(true, p);
    // A file where the folder for monitored folders should be.
    QFile blocker(f.path("monitored folders"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.doc.sideList(SideFiles::MonitoredFolders) = QStringList{"/media/films"};
    f.doc.sideList(SideFiles::Ignored) = QStringList{"/media/films/sample.avi (10)"};
    f.doc.setModified(true);
    f.prompter.answerNo();
    // The list save still succeeds and clears the modified flag although the side files fail.
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    QCOMPARE(f.prompter.texts(),
             QStringList({"Failed to create a folder for monitored folders. Do you want to try it again?"}));
    QCOMPARE(f.prompter.captions(), QStringList({"Create a folder"}));
    // After No to the one folder question, the Ignored side file is not written either, though its
    // list has an entry.
    QVERIFY(!QFile::exists(SideFiles::path(f.home.path(), SideFiles::key(p), SideFiles::Ignored)));
    QVERIFY(!f.doc.isModified());
}

void TestListDocument::emptyListKeepsItsSideFiles()
{
    Fixture f;
    const QString p = f.writeList("empty.xls", {});
    const QString key = SideFiles::key(p);
    // Each kind gets one line "entry N" with N its enum value, so MonitoredFolders reads "entry 0"
    // and Ignored "entry 1".
    for (auto kind : {SideFiles::MonitoredFolders, SideFiles::Ignored, SideFiles::IgnoredNonexistent}) {
        const QString side = SideFiles::path(f.home.path(), key, kind);
        QVERIFY(QDir().mkpath(QFileInfo(side).absolutePath()));
        QVERIFY(SideFiles::writeLines(side, {QString("entry %1").arg(int(kind))}));
    }
    f.doc.open(true, p);
    // Opening a list with no movies still loads its side lists and asks once for a monitored
    // search.
    QCOMPARE(f.doc.table().movieCount(), 0);
    QCOMPARE(f.view.monitoredSearches, 1);
    QCOMPARE(f.doc.sideList(SideFiles::MonitoredFolders), QStringList({"entry 0"}));
    QCOMPARE(f.doc.sideList(SideFiles::Ignored), QStringList({"entry 1"}));
    f.addMovie("Alien", "0078748");
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    // After a movie is added and the list saved, each of the three side files still holds exactly
    // one line.
    for (auto kind : {SideFiles::MonitoredFolders, SideFiles::Ignored, SideFiles::IgnoredNonexistent})
        QCOMPARE(SideFiles::readLines(SideFiles::path(f.home.path(), key, kind))->size(), 1);
}

void TestListDocument::openReadsTableAndHistory()
{
    Fixture f;
    const QString a = f.writeList("a.xls", {"Alien", "Heat"});
    const QString b = f.writeList("b.xls", {"Ronin"});
    // The history setting stores paths each followed by "|"; opening a moves it ahead of b.
    f.settings.lists = b + "|" + a + "|";
    f.doc.open(true, a);
    QCOMPARE(f.titles(), QStringList({"Alien", "Heat"}));
    QCOMPARE(f.settings.lists, a + "|" + b + "|");
    QCOMPARE(f.view.caption, QString("a - Reelkeeper"));
    QVERIFY(!f.doc.isModified());
    QVERIFY(!f.doc.isNewList());
    QCOMPARE(f.view.fileChecks, 1);
    QVERIFY(f.view.controlsEnabled);
    QCOMPARE(f.doc.table().cell(ColTitle, 0), QString("Title"));
    // The fixture list set no mark, and a read row shows "0" in ColMarked.
    QCOMPARE(f.doc.table().cell(ColMarked, 1), QString("0"));

    // Opening with false shows the open dialog, which takes this queued path.
    f.prompter.answerPath(b);  // the open dialog
    f.doc.open(false);
    QCOMPARE(f.titles(), QStringList({"Ronin"}));
    // The recorded caption of the open dialog is the folder of the list that was open.
    QCOMPARE(f.prompter.asked().first().caption, QFileInfo(a).absolutePath());
}

void TestListDocument::openAnnouncesWhatToApply_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("rememberSort");
    QTest::addColumn<bool>("rememberFilters");
    // Signal names in the order they must be seen during open.
    QTest::addColumn<QStringList>("signalsSeen");  // in order
    // Written as "column direction source", where source is "runs" when sortRuns is set and
    // "recorded" otherwise.
    QTest::addColumn<QString>("sort");             // what opened() asks for
    // A list with movies is announced by file check, openingStarted, opened and openingFinished in
    // that order; reselect follows only when filters are remembered.
    const QStringList withMovies{"check", "started", "opened movies", "finished"};
    QTest::newRow("movies, sort remembered")
        << QStringList{"Heat", "Alien"} << true << false << withMovies << "2 descending runs";
    QTest::newRow("movies, sort not remembered")
        << QStringList{"Heat"} << false << false << withMovies << "0 ascending recorded";
    QTest::newRow("movies, filters remembered")
        << QStringList{"Heat"} << false << true << withMovies + QStringList{"reselect"}
        << "0 ascending recorded";
    // An empty list skips openingStarted and openingFinished and ends with a monitored search; the
    // remembered sort is not asked for, so it reads "0 ascending recorded".
    QTest::newRow("no movies") << QStringList{} << true << true
                               << QStringList{"check", "opened empty", "monitored search"}
                               << "0 ascending recorded";
}

void TestListDocument::openAnnouncesWhatToApply()
{
    QFETCH(QStringList, titles);
    QFETCH(bool, rememberSort);
    QFETCH(bool, rememberFilters);
    QFETCH(QStringList, signalsSeen);
    QFETCH(QString, sort);
    Fixture f;
    f.settings.rememberSort = rememberSort;
    f.settings.rememberFilters = rememberFilters;
    // With rememberSort set, opened must carry column 2 descending and sortRuns; otherwise column
    // 0 ascending and recorded.
    f.settings.sortColumn = 2;
    f.settings.sort = SortDirection::Descending;
    const QString p = f.writeList("l.xls", titles);
    QStringList seen;
    QString sortAsked;
    QObject::connect(&f.doc, &ListDocument::fileCheckRequested, &f.doc, [&] { seen << "check"; });
    QObject::connect(&f.doc, &ListDocument::openingStarted, &f.doc, [&] { seen << "started"; });
    QObject::connect(&f.doc, &ListDocument::openingFinished, &f.doc, [&] { seen << "finished"; });
    QObject::connect(&f.doc, &ListDocument::reselectRequested, &f.doc, [&] { seen << "reselect"; });
    QObject::connect(&f.doc, &ListDocument::monitoredSearchRequested, &f.doc,
                     [&] { seen << "monitored search"; });
    QObject::connect(&f.doc, &ListDocument::opened, &f.doc, [&](const OpenedList &list) {
        seen << (list.hasMovies ? "opened movies" : "opened empty");
        // The two-argument arg call fills %2 and %3 at once.
        sortAsked = QString("%1 %2 %3")
                        .arg(list.sortColumn)
                        .arg(list.sortDescending ? "descending" : "ascending",
                             list.sortRuns ? "runs" : "recorded");
    });
    f.doc.open(true, p);
    QCOMPARE(seen, signalsSeen);
    QCOMPARE(sortAsked, sort);
    QCOMPARE(f.view.caption, QString("l - Reelkeeper"));
    QCOMPARE(f.view.controlsEnabled, !titles.isEmpty());
}

// expect says what follows Yes: with another list in the history a list window is asked for,
// without one the open dialog is shown and here cancelled.
void TestListDocument::openMissingWithoutBackup_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("otherHistory");
    QTest::addColumn<QString>("expect");  // what follows Yes
    QTest::newRow("no") << false << true << "";
    QTest::newRow("yes with history") << true << true << "window";
    QTest::newRow("yes without history") << true << false << "dialog";
}

void TestListDocument::openMissingWithoutBackup()
{
    QFETCH(bool, answerYes);
    QFETCH(bool, otherHistory);
    QFETCH(QString, expect);
    Fixture f;
    const QString a = f.writeList("a.xls", {"Alien"});
    f.doc.open(true, a);
    const QString gone = f.path("gone.xls");
    // Each entry in the history is followed by "|"; the missing path comes first.
    f.settings.lists = otherHistory ? gone + "|" + a + "|" : gone + "|";
    answerYes ? f.prompter.answerYes() : f.prompter.answerNo();
    if (expect == "dialog")
        f.prompter.answerCancel();
    f.doc.open(true, gone);
    // The missing-list question names the path; with no backup of it there is no restore offer.
    QCOMPARE(f.prompter.texts().value(0),
             QString("List at the specified location does not exist (%1). Do you want to open other?").arg(gone));
    QCOMPARE(f.prompter.asked().value(0).caption, QString("Opening the list"));
    // In every row the missing path is dropped from the history and the list that was open stays
    // open on its path.
    QVERIFY(!f.settings.lists.contains(gone));
    QCOMPARE(f.titles(), QStringList({"Alien"}));
    QCOMPARE(f.doc.currentPath(), a);
    QCOMPARE(f.view.openListWindowRequests, expect == "window" ? 1 : 0);
    QCOMPARE(f.prompter.asked().size(), expect == "dialog" ? 2 : 1);
    QVERIFY(!f.prompter.sawUnexpected());
}

// Two automatic saves leave two backups: the newest holds {Old, Newer} and the older one {Old}.
void TestListDocument::openMissingRestoresNewestBackup()
{
    Fixture f;
    const QString p = f.writeList("l.xls", {"Old"});
    f.doc.open(true, p);
    f.addMovie("Newer", "0000009");
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));  // backup of {Old}
    f.addMovie("Newest", "0000010");
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));  // backup of {Old, Newer}
    QVERIFY(QFile::remove(p));
    // The list was just saved, so newList clears it without a question, as the single prompt below
    // confirms.
    f.doc.newList();
    // Picks the button at index 1 of the three, "&Restore".
    f.prompter.answerButton(1);  // "&Restore"
    f.doc.open(true, p);
    const auto &asked = f.prompter.asked();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, QString("Open the list"));
    QCOMPARE(asked[0].buttons, QStringList({"&Cancel", "&Restore", "&Open other"}));
    QVERIFY(asked[0].text.endsWith("However its backup have been found, do you want to restore it or open other?"));
    // The newest backup is restored and the document takes the missing path again.
    QCOMPARE(f.titles(), QStringList({"Old", "Newer"}));
    QCOMPARE(f.doc.currentPath(), p);
}

void TestListDocument::failedReadNeverOverwritesPreviousList_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");  // what the question tells the user
    const QString notAWorkbook = QStringLiteral("not an Excel 97-2003 workbook");
    QTest::newRow("empty file") << QByteArray() << notAWorkbook;
    QTest::newRow("text named xls") << QByteArray("Title\tYear\nAlien\t1979\n") << notAWorkbook;
    QTest::newRow("random bytes") << QByteArray(4096, '\x5a') << notAWorkbook;
    // A real list cut short, as a copy interrupted half-way leaves it.
    QTemporaryDir dir;
    MovieTable t;
    t.setHeaders(false, {});
    for (int i = 0; i < 200; ++i)
        t.setCell(ColTitle, t.appendMovie(), QStringLiteral("Movie number %1").arg(i));
    QVERIFY(ListFile::write(dir.filePath("whole.xls"), t));
    QFile whole(dir.filePath("whole.xls"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QTest::newRow("truncated workbook") << whole.readAll().left(int(whole.size() / 2)) 
                                          << "the workbook is damaged (a sector lies outside the file)";
}

// A read that fails after No to the retry clears the previous list and leaves a new, empty one,
// whatever the bad file held.
void TestListDocument::failedReadNeverOverwritesPreviousList()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    Fixture f;
    const QString good = f.writeList("good.xls", {"Alien", "Heat"});
    f.doc.open(true, good);
    const QByteArray before = readAll(good);
    QFile bad(f.path("bad.xls"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(content);
    bad.close();
    f.prompter.answerNo();
    f.doc.open(true, f.path("bad.xls"));
    QCOMPARE(f.prompter.texts(),
             QStringList({"Failed to open the list: " + reason + ". Do you want to try it again?"}));
    QCOMPARE(f.prompter.asked().first().caption, QString("Opening the list"));
    QCOMPARE(f.doc.table().movieCount(), 0);
    QVERIFY(f.doc.isNewList());
    // Neither the automatic save nor closing may write the empty table anywhere.
    f.doc.setModified(true);
    // The automatic save refuses because a new list has no file, and closing is let through
    // without writing good.xls.
    QVERIFY(!f.doc.autoSave(false));
    QVERIFY(f.doc.closeRequested());
    QCOMPARE(readAll(good), before);
    // A movie added now makes a new list that is saved through the dialog, not over good.xls.
    f.addMovie("Ronin", "0122690");
    f.prompter.answerPath(f.path("fresh"));
    // An automatic save of a new list goes through the save dialog, which is the last prompt.
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    QCOMPARE(f.prompter.asked().last().kind, QString("save"));
    QCOMPARE(readAll(good), before);
}

// Yes to the retry reads the file again, it fails again, and No ends it: the question shows twice.
void TestListDocument::failedReadRetryYesReadsAgain()
{
    Fixture f;
    const QString p = f.path("late.xls");
    QFile bad(p);
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    f.prompter.answerYes();
    f.prompter.answerNo();
    f.doc.open(true, p);
    QCOMPARE(f.prompter.texts().count(
                 "Failed to open the list: not an Excel 97-2003 workbook. Do you want to try it again?"),
             2);
}

// The restore first saves the open, modified list, then replaces the table with the backup and
// leaves it unmodified.
void TestListDocument::restoreOverModifiedOpenList()
{
    Fixture f;
    const QString p = f.writeList("l.xls", {"Saved once"});
    f.doc.open(true, p);
    f.addMovie("Second", "0000002");
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));  // backup holds {Saved once}
    const BackupEntry backup = Backups::of(Backups::scan(f.home.path()), p).first();
    f.addMovie("Unsaved", "0000003");
    // Saving on close is automatic: the open list is saved first, then the backup replaces it.
    f.doc.restoreBackup(backup);
    QCOMPARE(f.titles(), QStringList({"Saved once"}));
    QVERIFY(!f.doc.isModified());
    // The state just before the restore is itself kept as a backup.
    bool found = false;
    for (const BackupEntry &b : Backups::of(Backups::scan(f.home.path()), p)) {
        const auto rows = ListFile::read(QDir(Backups::folder(f.home.path())).filePath(b.fileName + ".xls"));
        found = found || (rows && rows->size() == 4);
    }
    QVERIFY(found);
}

// An automatic save happens only for a list that has a file, is modified, and when the argument
// says no job runs; each refusal leaves the document as it was.
void TestListDocument::automaticSaveConditions()
{
    Fixture f;
    f.addMovie("Alien", "0078748");
    QVERIFY(!f.doc.autoSave(false));  // a new list has no file
    f.prompter.answerPath(f.path("l"));
    QVERIFY(f.doc.save(ListDocument::SaveMode::Dialog));
    QVERIFY(!f.doc.autoSave(false));  // not modified
    f.addMovie("Heat", "0113277");
    QVERIFY(!f.doc.autoSave(true));   // a job runs
    QVERIFY(f.doc.isModified());
    QVERIFY(f.doc.autoSave(false));
    QVERIFY(!f.doc.isModified());
    // Header, Alien and Heat make three rows.
    QCOMPARE(ListFile::read(f.path("l.xls"))->size(), size_t(3));
    QVERIFY(!f.prompter.sawUnexpected());
}

// With saving on close off, Cancel refuses the close and keeps the change; with it on, closing
// saves without asking and allows the close.
void TestListDocument::closingAsksOrSaves()
{
    Fixture f;
    f.settings.autoSaveOnClose = false;
    f.doc.open(true, f.writeList("l.xls", {"Alien"}));
    f.addMovie("Heat", "0113277");
    f.prompter.answerCancel();
    QVERIFY(!f.doc.closeRequested());
    QVERIFY(f.doc.isModified());
    f.settings.autoSaveOnClose = true;
    QVERIFY(f.doc.closeRequested());
    QVERIFY(!f.doc.isModified());
    QCOMPARE(ListFile::read(f.path("l.xls"))->size(), size_t(3));
}

// mode is stored as an int so the table column can be a plain type; the test casts it back.
void TestListDocument::workbookOfSeveralSheets_data()
{
    // How the list is saved after opening a workbook of two sheets, and whether the first save
    // over it is let through.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("allow");
    QTest::newRow("automatic save, allowed") << int(ListDocument::SaveMode::Automatic) << true;
    QTest::newRow("automatic save, refused") << int(ListDocument::SaveMode::Automatic) << false;
    QTest::newRow("save through the dialog, allowed") << int(ListDocument::SaveMode::Dialog) << true;
    QTest::newRow("save through the dialog, refused") << int(ListDocument::SaveMode::Dialog) << false;
}

void TestListDocument::workbookOfSeveralSheets()
{
    QFETCH(int, mode);
    QFETCH(bool, allow);
    Fixture f;
    f.settings.createBackups = true;
    const QString p = f.path("two sheets.xls");
    QVERIFY(listtables::writeTwoSheetList(p, listtables::numericLooking()));
    const QByteArray original = readAll(p);
    // Opening a two-sheet workbook reads the first sheet and informs once, without asking
    // anything.
    f.doc.open(true, p);
    // Told once, on opening, that only the first sheet is kept.
    QCOMPARE(f.prompter.asked().size(), 1);
    QCOMPARE(f.prompter.asked().first().kind, QString("inform"));
    QCOMPARE(f.prompter.asked().first().caption, QString("Opening the list"));
    QCOMPARE(f.prompter.texts().first(),
             QString("The list file has 2 sheets; the list is read from the first one. Saving the "
                     "list writes the first sheet only, so the other sheets will not be kept."));
    // The table's row count includes its header row, hence the minus one.
    QCOMPARE(f.doc.table().movieCount(), int(listtables::numericLooking().size()) - 1);
    // Clears the recorded prompts so the counts below cover the save alone.
    f.prompter.clear();

    f.addMovie("Ronin", "0122690");
    // A dialog save picks the same path, which exists, so the overwrite question comes before the
    // other-sheets question.
    if (mode == int(ListDocument::SaveMode::Dialog)) {
        f.prompter.answerPath(p);
        f.prompter.answerYes();  // overwrite the list
    }
    allow ? f.prompter.answerYes() : f.prompter.answerNo();
    QCOMPARE(f.doc.save(ListDocument::SaveMode(mode)), allow);
    const QString question = "The list file " + p + " has other sheets besides the list. Saving "
                             "writes the list alone, and the other sheets will be lost. Do you "
                             "want to save the list?";
    QCOMPARE(f.prompter.texts().count(question), 1);
    QVERIFY(!f.prompter.sawUnexpected());
    int sheets = 0;
    const auto rows = ListFile::read(p, nullptr, &sheets);
    QVERIFY(rows);
    const QVector<BackupEntry> backups = Backups::of(Backups::scan(f.home.path()), p);
    // A refused save writes neither the list nor a backup, so the question comes before the backup
    // is made.
    if (!allow) {
        // Nothing was written, not even a backup, and the list is still to be saved.
        QCOMPARE(readAll(p), original);
        QVERIFY(backups.isEmpty());
        QVERIFY(f.doc.isModified());
        return;
    }
    // The saved file now has one sheet, ending with the added movie.
    QCOMPARE(sheets, 1);
    QCOMPARE(rows->back()[ColTitle], QString("Ronin"));
    // The backup holds the workbook as it was, both sheets.
    QCOMPARE(backups.size(), 1);
    QCOMPARE(readAll(QDir(Backups::folder(f.home.path())).filePath(backups.first().fileName + ".xls")),
             original);
    // Asked once: later saves go through without the question.
    f.prompter.clear();
    f.addMovie("Heat", "0113277");
    QVERIFY(f.doc.save(ListDocument::SaveMode::Automatic));
    QVERIFY(f.prompter.asked().isEmpty());
}

void TestListDocument::nonRegularFileIsNotOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // kind names a fixture the test creates, a fifo or a folder, or else a path used as it is.
    QTest::newRow("a pipe") << "fifo" << "not a regular file (a device or a pipe)";
    QTest::newRow("/dev/zero") << "/dev/zero" << "not a regular file (a device or a pipe)";
    QTest::newRow("a folder") << "folder" << "is a folder";
}

void TestListDocument::nonRegularFileIsNotOpened()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Fixture f;
    QString path = kind;
    if (kind == QLatin1String("fifo")) {
        path = f.path("pipe.xls");
        // Creates a named pipe readable and writable by the owner only; a pipe opened for reading
        // could block, which the read must not do.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        path = f.path("folder.xls");
        QVERIFY(QDir().mkpath(path));
    }
    f.prompter.answerNo();
    // Such paths exist, so they are not handled as missing lists: the history is kept, no backup
    // is offered, and the read's failure question gives the reason.
    f.doc.open(true, path);
    // Not taken for a missing list (no history entry removed, no backup offered): the reading
    // says why it is no list.
    QCOMPARE(f.prompter.texts(),
             QStringList({"Failed to open the list: " + reason + ". Do you want to try it again?"}));
    QCOMPARE(f.doc.table().movieCount(), 0);
    QVERIFY(f.doc.isNewList());
}

// The pipe exists, so the dialog path leads to the overwrite question; Yes lets the write run, it
// is refused, and No ends the save with false.
void TestListDocument::savingOntoAPipeIsRefused()
{
    Fixture f;
    f.addMovie("Alien", "0078748");
    const QString pipe = f.path("pipe.xls");
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    f.prompter.answerPath(pipe);
    f.prompter.answerYes();  // overwrite the list
    f.prompter.answerNo();   // do not try again
    QVERIFY(!f.doc.save(ListDocument::SaveMode::Dialog));
    QCOMPARE(f.prompter.texts().last(),
             QString("Failed to save the list: the target is not a regular file (a device or a "
                     "pipe) and was left as it is. Do you want to try it again?"));
    QVERIFY(f.doc.isModified());
    QVERIFY(f.doc.isNewList());
    struct stat st;
    // lstat looks at the path itself, showing it is still the pipe and was not replaced by a
    // regular file.
    QCOMPARE(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

RK_TEST_CLASS(TestListDocument);
#include "tst_listdocument.moc"
