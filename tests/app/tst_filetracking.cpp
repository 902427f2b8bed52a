// Keeping track of the movies' files in the assembled program: a list whose files moved is
// opened, "Change the location of files" finds them in the new tree and rewrites their items,
// and the saved list holds the new paths and nothing else changed; the monitored folders are
// searched after opening a list, and the "Found files" window renames and ignores what it found.

#include "app/widgets/filetrackingactions.h"
#include "app/widgets/mainwindow.h"
#include "common/modalanswerer.h"
#include "common/program.h"
#include "common/siteserver.h"
#include "retrieval/addbatch.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "intake/widgets/foundfileswindow.h"
#include "intake/widgets/markablelist.h"
#include "intake/widgets/monitoredfolderswindow.h"
#include "intake/widgets/relocationwindow.h"
#include "model/fileitem.h"
#include "model/listfile.h"
#include "model/sidefiles.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TestFileTracking : public QObject
{
    Q_OBJECT
private slots:
    void relocateMovedFilesSaveAndReopen();
    void foundFilesAfterOpeningRenameAndIgnore();
    void foundFilesAddSearchesThemInTheAddWindow();
};

namespace {

// The dumped list with the files column of every row blanked: what must stay as it was.
QStringList withoutFiles(QStringList lines)
{
    for (QString &line : lines) {
        QStringList cells = line.split(u'\t');
        if (cells.size() > ColFiles)
            cells[ColFiles].clear();
        line = cells.join(u'\t');
    }
    return lines;
}

bool moveFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::rename(from, to);
}

} // namespace

void TestFileTracking::relocateMovedFilesSaveAndReopen()
{
    SampleVideos videos;
    QVERIFY2(videos.make({"old/Alpha (1999).avi", "old/deep/Beta (2001).avi", "kept/Gamma (1950).avi"}),
             qPrintable(videos.error()));
    const QString alpha = videos.path("old/Alpha (1999).avi");
    const QString beta = videos.path("old/deep/Beta (2001).avi");
    const QString gamma = videos.path("kept/Gamma (1950).avi");
    const qint64 alphaSize = QFileInfo(alpha).size();
    const qint64 betaSize = QFileInfo(beta).size();

    Program p;
    MovieTable t;
    t.setHeaders(false, {});
    const QStringList titles{"Alpha", "Beta", "Gamma"};
    const QStringList paths{alpha, beta, gamma};
    for (int i = 0; i < 3; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, titles.at(i));
        t.setCell(ColImdbId, r, QStringLiteral("900000%1").arg(i + 1));
        t.setCell(ColSeries, r, QStringLiteral("0"));
        t.setCell(ColYear, r, QStringLiteral("19%1").arg(90 + i));
        t.setCell(ColNote, r, QStringLiteral("note of %1").arg(titles.at(i)));
        t.setCell(ColMyRating, r, QString::number(5 + i));
        t.setCell(ColHdCount, r, QStringLiteral("0"));
        t.setCell(ColFiles, r, FileItem::cellOf({FileItem::format(paths.at(i), QFileInfo(paths.at(i)).size())}));
    }
    const QString list = p.home.file("moved.xls");
    QVERIFY(ListFile::write(list, t));
    const QStringList before = dumpedLines(list);

    // The user moved two of the files into a new tree; a hidden folder there holds copies that
    // must not be taken.
    const QString newRoot = videos.path("new disk");
    const QString alphaNew = videos.path("new disk/films/Alpha (1999).avi");
    const QString betaNew = videos.path("new disk/films/older/Beta (2001).avi");
    QVERIFY(QDir().mkpath(videos.path("new disk/.trash")));
    QVERIFY(QFile::copy(alpha, videos.path("new disk/.trash/Alpha (1999).avi")));
    QVERIFY(moveFile(alpha, alphaNew));
    QVERIFY(moveFile(beta, betaNew));

    p.w().openList(list);
    QTRY_COMPARE(p.table().movieCount(), 3);
    QAction *change = p.w().otherActions().changeLocation;
    QTRY_VERIFY(change->isEnabled());
    QVERIFY(p.w().gridActions().changeLocation->isEnabled());

    QStringList shownFiles, shownOld, found;
    QList<bool> existed;
    bool searchEnded = false;
    ModalAnswerer answers(
        {[&](QWidget *modal) {
            auto *w = qobject_cast<RelocationWindow *>(modal);
            if (!w) {
                modal->close();
                return;
            }
            for (const RelocationRow &row : w->rows()) {
                shownFiles << row.file;
                shownOld << row.oldLocation;
                existed << row.existed;
            }
            // Lime for the file that exists, white for the moved ones.
            if (w->grid()->item(2, 0)->background().color() != QColor(0, 255, 0)
                || w->grid()->item(0, 0)->background().color() == QColor(0, 255, 0))
                existed << false << false << false;  // makes the comparison below fail
            if (w->searchButton()->isEnabled())
                return;  // "Search" is greyed while the box is empty
            QTest::keyClicks(w->locationEdit(), newRoot + u'/');
            if (!ModalAnswerer::press(w->searchButton()))
                return;
            searchEnded = QTest::qWaitFor([w] { return !w->search().isRunning() && !w->progressBar()->isVisible(); },
                                          20000);
            for (const RelocationRow &row : w->rows())
                found << row.newLocation;
            ModalAnswerer::press(w->changeAndCloseButton());
        }},
        60000);
    change->trigger();
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QVERIFY(searchEnded);
    QCOMPARE(shownFiles, QStringList({"Alpha (1999).avi", "Beta (2001).avi", "Gamma (1950).avi"}));
    QCOMPARE(shownOld, QStringList({videos.path("old"), videos.path("old/deep"), videos.path("kept")}));
    QCOMPARE(existed, QList<bool>({false, false, true}));
    QCOMPARE(found, QStringList({videos.path("new disk/films"), videos.path("new disk/films/older"), QString()}));
    QVERIFY(!p.w().fileTracking()->relocationWindow());
    QVERIFY(!p.w().isInputLocked());
    QVERIFY(p.w().document().isModified());

    // Ctrl+S: the save dialog offers the list's own file, and the program asks to overwrite it.
    QTRY_VERIFY(p.w().isActiveWindow());
    ModalAnswerer save({ModalAnswerer::pressButton(QStringLiteral("Save")),
                        ModalAnswerer::pressButton(QStringLiteral("Yes"))});
    QTest::keyClick(p.w().grid(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!p.w().document().isModified());
    QVERIFY2(save.verify(), qPrintable(save.report()));

    // Reopened: the moved files have their new paths with their sizes, nothing else changed.
    p.w().openList(list);
    QTRY_COMPARE(p.table().movieCount(), 3);
    auto filesOf = [&](const QString &title) {
        for (int r = 1; r <= p.table().movieCount(); ++r)
            if (p.table().cell(ColTitle, r) == title)
                return p.table().cell(ColFiles, r);
        return QString();
    };
    QCOMPARE(filesOf("Alpha"), FileItem::cellOf({FileItem::format(alphaNew, alphaSize)}));
    QCOMPARE(filesOf("Beta"), FileItem::cellOf({FileItem::format(betaNew, betaSize)}));
    QCOMPARE(filesOf("Gamma"), FileItem::cellOf({FileItem::format(gamma, QFileInfo(gamma).size())}));
    const QStringList after = dumpedLines(list);
    QCOMPARE(withoutFiles(after), withoutFiles(before));
}

void TestFileTracking::foundFilesAfterOpeningRenameAndIgnore()
{
    SampleVideos videos;
    QVERIFY2(videos.make({"watched/Listed (1990).avi", "watched/New Film.avi", "watched/skip/Skipped.avi"}),
             qPrintable(videos.error()));
    // A DVD: its VIDEO_TS folder (its .VOB files would be offered on their own).
    QVERIFY(QDir().mkpath(videos.path("watched/Disc Movie/VIDEO_TS")));
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        QFile f(videos.path(QStringLiteral("watched/Disc Movie/VIDEO_TS/") + QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'd'));
    }

    Program p;
    const QString list = p.home.file("watched.xls");
    MovieTable t;
    t.setHeaders(false, {});
    const int r = t.appendMovie();
    const QString listed = videos.path("watched/Listed (1990).avi");
    t.setCell(ColTitle, r, QStringLiteral("Listed"));
    t.setCell(ColImdbId, r, QStringLiteral("9100001"));
    t.setCell(ColSeries, r, QStringLiteral("0"));
    t.setCell(ColFiles, r, FileItem::cellOf({FileItem::format(listed, QFileInfo(listed).size())}));
    QVERIFY(ListFile::write(list, t));
    const QString key = SideFiles::key(list);
    QVERIFY(QDir().mkpath(p.home.file(SideFiles::folderName(SideFiles::MonitoredFolders))));
    QVERIFY(QDir().mkpath(p.home.file(SideFiles::folderName(SideFiles::Ignored))));
    // The second monitored folder is missing, the third is itself ignored.
    QVERIFY(SideFiles::writeLines(SideFiles::path(p.home.path(), key, SideFiles::MonitoredFolders),
                                  {videos.path("watched"), videos.path("gone"), videos.path("watched/skip")}));
    QVERIFY(SideFiles::writeLines(SideFiles::path(p.home.path(), key, SideFiles::Ignored),
                                  {videos.path("watched/skip")}));

    // Opening the list searches the monitored folders and shows what they hold that is new.
    QStringList offered;
    QString typedName;
    ModalAnswerer answers(
        {[&](QWidget *modal) {
            auto *w = qobject_cast<FoundFilesWindow *>(modal);
            if (!w) {
                modal->close();
                return;
            }
            for (const FoundFileRow &row : w->rows())
                offered << row.name + row.extension;
            // Rename "New Film" in place: the colon cannot be typed.
            MarkableList *l = w->list();
            const int film = offered.indexOf(QStringLiteral("New Film.avi"));
            l->setCurrentCell(film, 0);
            QTest::keyClick(l, Qt::Key_F2);
            auto *editor = l->findChild<QLineEdit *>(QStringLiteral("nameEditor"));
            if (!editor)
                return;
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("Renamed: Film"));
            typedName = editor->text();
            QTest::keyClick(editor, Qt::Key_Return);
            // "Remove" the DVD: it goes on the ignore list as its folder.
            l->setCurrentCell(offered.indexOf(QStringLiteral("Disc Movie")), 0);
            ModalAnswerer::press(w->removeButton());
            ModalAnswerer::press(ModalAnswerer::button(w, QStringLiteral("Close")));
        }},
        30000);
    p.w().openList(list);
    QTRY_COMPARE(p.table().movieCount(), 1);
    QTRY_VERIFY(answers.pending() == 0 && !p.w().fileTracking()->foundFilesWindow());
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    offered.sort();
    QCOMPARE(offered, QStringList({"Disc Movie", "New Film.avi"}));
    QCOMPARE(typedName, QStringLiteral("Renamed Film"));
    QVERIFY(QFileInfo::exists(videos.path("watched/Renamed Film.avi")));
    QVERIFY(!QFileInfo::exists(videos.path("watched/New Film.avi")));
    QVERIFY(p.w().document().sideList(SideFiles::Ignored).contains(videos.path("watched/Disc Movie/VIDEO_TS")));
    QVERIFY(p.w().document().isModified());

    // "Sear&ch monitored folders" by the user: only the renamed film is new now; "Remove" ignores
    // it and closes the window with its last row.
    QAction *search = p.w().otherActions().searchMonitoredFolders;
    QVERIFY(search->isEnabled());
    QStringList second;
    ModalAnswerer again({[&](QWidget *modal) {
        auto *w = qobject_cast<FoundFilesWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        for (const FoundFileRow &row : w->rows())
            second << row.name + row.extension;
        ModalAnswerer::press(w->removeButton());
    }});
    search->trigger();
    QVERIFY2(again.verify(), qPrintable(again.report()));
    QCOMPARE(second, QStringList({"Renamed Film.avi"}));

    // Nothing new any more: the user is asked whether to open "Monitored folders and ignored";
    // there Ctrl+A in the ignore list and "Remove" empty it and leave the monitored folders.
    int monitoredLeft = -1;
    ModalAnswerer third({ModalAnswerer::pressButton(QStringLiteral("&Yes")),
                         [&](QWidget *modal) {
                             auto *w = qobject_cast<MonitoredFoldersWindow *>(modal);
                             if (!w) {
                                 modal->close();
                                 return;
                             }
                             w->ignoredList()->setFocus();
                             QTest::keyClick(w->ignoredList(), Qt::Key_A, Qt::ControlModifier);
                             ModalAnswerer::press(w->removeButton());
                             monitoredLeft = w->monitoredList()->rowCount();
                             ModalAnswerer::press(ModalAnswerer::button(w, QStringLiteral("Close")));
                         }});
    search->trigger();
    QVERIFY2(third.verify(), qPrintable(third.report()));
    QCOMPARE(third.answered().first(), QStringLiteral("Adding a file"));
    QCOMPARE(monitoredLeft, 3);
    QVERIFY(p.w().document().sideList(SideFiles::Ignored).isEmpty());
    QCOMPARE(p.w().document().sideList(SideFiles::MonitoredFolders).size(), 3);
}

// "Add" in the "Found files" window hands the rows to the add window, which searches the movie
// site for them at once.
void TestFileTracking::foundFilesAddSearchesThemInTheAddWindow()
{
    LocalSite site;
    QVERIFY2(site.start(), "the local movie site (tests/fixtures/site/server.py) did not start");
    SampleVideos videos;
    QVERIFY2(videos.make({"watched/Metropolis (1927).avi"}), qPrintable(videos.error()));
    // A DVD, offered as itself and its .VOB file; renamed in the window before "Add".
    QVERIFY(QDir().mkpath(videos.path("watched/Disc/VIDEO_TS")));
    for (const char *name : {"VIDEO_TS.IFO", "VTS_01_1.VOB"}) {
        QFile f(videos.path(QStringLiteral("watched/Disc/VIDEO_TS/") + QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'd'));
    }
    Program p;
    const QString list = writeList(p.home.file("adding.xls"), {"1234567|Zorro"});
    QVERIFY(QDir().mkpath(p.home.file(SideFiles::folderName(SideFiles::MonitoredFolders))));
    QVERIFY(SideFiles::writeLines(SideFiles::path(p.home.path(), SideFiles::key(list), SideFiles::MonitoredFolders),
                                  {videos.path("watched")}));

    ModalAnswerer answers({[&](QWidget *modal) {
        auto *w = qobject_cast<FoundFilesWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        MarkableList *l = w->list();
        for (int r = 0; r < w->rows().size(); ++r)
            if (w->rows().at(r).name == QStringLiteral("Disc"))
                l->setCurrentCell(r, 0);
        QTest::keyClick(l, Qt::Key_F2);
        auto *editor = l->findChild<QLineEdit *>(QStringLiteral("nameEditor"));
        if (!editor)
            return;
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Nosferatu"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The edit ends (and the folder is renamed) once the event loop runs.
        QTRY_COMPARE(w->rows().at(l->currentRow()).name, QStringLiteral("Nosferatu"));
        ModalAnswerer::press(w->addButton());
    }});
    p.w().openList(list);
    QTRY_VERIFY(answers.pending() == 0);
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(answers.answered(), QStringList{"Found files"});
    QVERIFY(QFileInfo::exists(videos.path("watched/Nosferatu/VIDEO_TS/VTS_01_1.VOB")));
    AddWindow *add = p.addWindow();
    QTRY_VERIFY(add->isVisible());
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(add->isEnabled());
    const FoundRows &rows = p.w().adding()->batch().rows();
    QCOMPARE(rows.count(), 3);
    // Every row names what is on the disk: the DVD's .VOB followed its renamed folder.
    for (int i = 1; i <= rows.count(); ++i) {
        const QString itemPath = FileItem::parse(rows.row(i).fileItem).path;
        QVERIFY2(QFileInfo::exists(itemPath), qPrintable(itemPath));
    }
    const QString path = videos.path("watched/Metropolis (1927).avi");
    QCOMPARE(rows.row(1).fileTitle, QStringLiteral("Metropolis (1927)"));
    QCOMPARE(rows.row(1).fileItem, FileItem::format(path, QFileInfo(path).size()));
    QVERIFY2(!rows.row(1).pending, "the row was not searched");
    QCOMPARE(rows.row(1).movie, QStringLiteral("Metropolis"));
}

RK_TEST_CLASS(TestFileTracking);
#include "tst_filetracking.moc"
