// "Rename &files" in the assembled program: the refusals before any work (no files, a forbidden
// character), then the marked movies of a list of real videos renamed through the "Rename files",
// "Renaming" and "Selection of part of the name" windows with an interrupt in the middle, the
// list saved and reopened, and a second run over the whole list. After each step the disk and
// the list agree: every item names an existing path with its size unchanged.

#include "app/widgets/mainwindow.h"
#include "app/widgets/renamecontroller.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/gridview.h"
#include "common/markinggestures.h"
#include "common/mediasamples.h"
#include "common/modalanswerer.h"
#include "common/program.h"
#include "common/scriptedprompter.h"
#include "common/testmain.h"
#include "media/renamejob.h"
#include "media/widgets/partselectionwindow.h"
#include "media/widgets/renamefileswindow.h"
#include "media/widgets/renamingwindow.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/listfile.h"
#include "model/widgets/progresswindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A list of six movies over real files, in title order (the list opens sorted by title):
//   1 Alien: Resurrection  Alien/surround.mkv (1920 x 800, AC-3 Czech + DTS English) + .srt
//   2 Brazil               Brazil FRdub/brazil.cd1.mkv, brazil.cd2.mkv (parts) + brazil.cd1.srt
//   3 Casablanca           Casa/casablanca.mkv
//   4 Dune                 Old/VIDEO_TS/VIDEO_TS.IFO (a DVD)
//   5 Eraserhead           Disc/BDMV (a Blu-ray)
//   6 Fargo                no files
struct RenameFixture
{
    bool make()
    {
        if (!videos.make({"Brazil FRdub/brazil.cd1.mkv", "Brazil FRdub/brazil.cd2.mkv", "Casa/casablanca.mkv"})) {
            error = videos.error();
            return false;
        }
        if (!samples.error().isEmpty()) {
            error = samples.error();
            return false;
        }
        QDir root(videos.root());
        if (!root.mkpath("Alien") || !QFile::copy(samples.surround(), videos.path("Alien/surround.mkv"))
            || !root.mkpath("Old/VIDEO_TS") || !root.mkpath("Disc/BDMV")) {
            error = "tree not made";
            return false;
        }
        for (const char *f : {"Alien/surround.srt", "Brazil FRdub/brazil.cd1.srt", "Old/VIDEO_TS/VIDEO_TS.IFO",
                              "Old/VIDEO_TS/VTS_01_1.VOB", "Disc/BDMV/index.bdmv"}) {
            QFile file(videos.path(f));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("content of ") + f) < 0) {
                error = QString("cannot write ") + f;
                return false;
            }
        }
        MovieTable t;
        t.setHeaders(false, {});
        const QList<QPair<QString, QStringList>> movies{
            {"Alien: Resurrection", {"Alien/surround.mkv"}},
            {"Brazil", {"Brazil FRdub/brazil.cd1.mkv", "Brazil FRdub/brazil.cd2.mkv"}},
            {"Casablanca", {"Casa/casablanca.mkv"}},
            {"Dune", {"Old/VIDEO_TS/VIDEO_TS.IFO"}},
            {"Eraserhead", {"Disc/BDMV"}},
            {"Fargo", {}}};
        int id = 1000;
        for (const auto &[title, files] : movies) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, title);
            t.setCell(ColOriginalTitle, r, title);
            t.setCell(ColImdbId, r, QString::number(++id));
            t.setCell(ColSeries, r, "0");
            t.setCell(ColYear, r, "1979");
            QStringList items;
            for (const QString &f : files) {
                const QFileInfo info(videos.path(f));
                // A disc folder's item carries a size of its own; it must travel unchanged too.
                items << FileItem::format(info.filePath(), info.isFile() ? info.size() : 4242);
            }
            t.setCell(ColFiles, r, FileItem::cellOf(items));
            sizes[t.cell(ColImdbId, r)] = sizesOf(t.cell(ColFiles, r));
        }
        listPath = videos.path("movies.xls");
        if (!ListFile::write(listPath, t)) {
            error = "list not written";
            return false;
        }
        return true;
    }

    static QList<qint64> sizesOf(const QString &cell)
    {
        QList<qint64> out;
        for (const QString &item : FileItem::itemsOf(cell))
            out << FileItem::parse(item).sizeBytes;
        return out;
    }

    // The paths of a movie's items, relative to the tree.
    QStringList itemsOf(const MovieTable &t, int row) const
    {
        QStringList out;
        for (const QString &item : FileItem::itemsOf(t.cell(ColFiles, row)))
            out << FileItem::parse(item).path.mid(videos.root().size() + 1);
        return out;
    }

    // Where the list and the disk disagree: an item whose path is gone, whose size part changed,
    // or a file whose size is not its item's.
    QString disagreements(const MovieTable &t) const
    {
        QString out;
        for (int r = 1; r <= t.movieCount(); ++r) {
            const QString cell = t.cell(ColFiles, r);
            if (sizesOf(cell) != sizes.value(t.cell(ColImdbId, r)))
                out += "sizes of " + t.cell(ColTitle, r) + " changed: " + cell + "; ";
            for (const QString &item : FileItem::itemsOf(cell)) {
                const FileItem f = FileItem::parse(item);
                const QFileInfo info(f.path);
                if (!info.exists())
                    out += "missing: " + f.path + "; ";
                else if (info.isFile() && info.size() != f.sizeBytes)
                    out += "size on disk: " + item + "; ";
            }
        }
        return out;
    }

    // Every file of the tree but the list and its backups, relative.
    QStringList disk() const
    {
        QStringList out;
        QDirIterator it(videos.root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next().mid(videos.root().size() + 1);
            if (!p.endsWith(".xls"))
                out << p;
        }
        out.sort();
        return out;
    }

    SampleVideos videos;
    MediaSamples samples;
    QString listPath;
    QString error;
    QMap<QString, QList<qint64>> sizes;  // by IMDb id, as the list was made
};

// Replaces an edit's text as a user does: select all, type.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestRenameUi : public QObject
{
    Q_OBJECT
private slots:
    void refusedBeforeAnyWork();
    void renameInterruptSaveReopenRenameRest();
    void restoredMainWindowStaysLockedWhileRenaming();
};

void TestRenameUi::refusedBeforeAnyWork()
{
    QVERIFY2(MediaSamples::ffmpegAvailable(), MediaSamples::Missing);
    RenameFixture f;
    QVERIFY2(f.make(), qPrintable(f.error));
    Program p;
    ScriptedPrompter prompter;
    p.w().setPrompter(&prompter);
    p.w().openList(f.listPath);
    QTRY_COMPARE(p.table().movieCount(), 6);
    QAction *rename = p.w().otherActions().renameFiles;
    QTRY_VERIFY(rename->isEnabled());
    QVERIFY(p.w().gridActions().renameFiles->isEnabled());
    RenameController *controller = p.w().renaming();
    RenameFilesWindow *window = controller->optionsWindow();
    const QStringList diskBefore = f.disk();

    // Only "Fargo", which has no files, is marked.
    QVERIFY(playMarkingGesture(p.w().grid(), ColTitle, "I6"));
    QCOMPARE(p.table().markedCount(), 1);
    p.w().gridActions().renameFiles->trigger();
    QCOMPARE(prompter.texts(), QStringList{"Movies do not contain any files."});
    QCOMPARE(prompter.asked().value(0).caption, QString("Rename files"));
    QCOMPARE(int(prompter.asked().value(0).icon), int(Prompter::Icon::Error));
    QVERIFY(!window->isVisible());
    QVERIFY(!p.w().isInputLocked());
    prompter.clear();

    // With "Brazil" marked too the window opens; a forbidden character in any edit is refused.
    QVERIFY(playMarkingGesture(p.w().grid(), ColTitle, "I2"));
    rename->trigger();
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Rename files"));
    QVERIFY(p.w().isInputLocked());
    QTRY_COMPARE(QApplication::focusWidget(), window->byTitleButton());
    QCOMPARE(window->colonEdit()->text(), QString(" - "));
    QCOMPARE(window->slashEdit()->text(), QString("-"));
    QCOMPARE(window->placeholderList()->count(), 12);
    const QString message = QStringLiteral("The filename cannot contain the following characters: \"*/:<>?\\|");
    for (QLineEdit *edit : {window->colonEdit(), window->slashEdit(), window->dataEdit(), window->leaveEdit()}) {
        const QString was = edit->text();
        for (const QString &bad : {QString("a:b"), QString("x|y")}) {
            retype(edit, bad);
            QCOMPARE(edit->toolTip(), bad);
            QVERIFY(userClick(window->okButton()));
            QCOMPARE(prompter.texts(), QStringList{message});
            QCOMPARE(prompter.asked().value(0).caption, QString("Rename files"));
            QCOMPARE(int(prompter.asked().value(0).icon), int(Prompter::Icon::Error));
            QVERIFY(window->isVisible());
            QVERIFY(!controller->job().isRunning());
            prompter.clear();
        }
        retype(edit, was);
    }
    QVERIFY(!prompter.sawUnexpected());
    QCOMPARE(f.disk(), diskBefore);

    // "Cancel" closes the window with nothing renamed; the settings keep what it showed.
    retype(window->dataEdit(), "%year");
    QTest::mouseClick(window->byOriginalTitleButton(), Qt::LeftButton);
    QVERIFY(userClick(window->cancelButton()));
    QVERIFY(!window->isVisible());
    QVERIFY(!p.w().isInputLocked());
    QCOMPARE(p.w().settings().renamingData, QString("%year"));
    QCOMPARE(p.w().settings().renameByTitle, RenameBy::OriginalTitle);
    QCOMPARE(f.disk(), diskBefore);
    QVERIFY(!p.w().document().isModified());
    QVERIFY(prompter.asked().isEmpty());
}

void TestRenameUi::renameInterruptSaveReopenRenameRest()
{
    QVERIFY2(MediaSamples::ffmpegAvailable(), MediaSamples::Missing);
    RenameFixture f;
    QVERIFY2(f.make(), qPrintable(f.error));
    Program p;
    ScriptedPrompter prompter;
    p.w().setPrompter(&prompter);
    p.w().openList(f.listPath);
    QTRY_COMPARE(p.table().movieCount(), 6);
    QTRY_VERIFY(p.w().otherActions().renameFiles->isEnabled());
    RenameController *controller = p.w().renaming();
    RenameFilesWindow *window = controller->optionsWindow();
    RenamingWindow *progress = controller->progressWindow();
    RenameJob &job = controller->job();

    // The first four movies are marked; "Eraserhead" and "Fargo" are not.
    QVERIFY(playMarkingGesture(p.w().grid(), ColTitle, "I1 I2 I3 I4"));
    QCOMPARE(p.table().markedCount(), 4);
    p.w().otherActions().renameFiles->trigger();
    QTRY_VERIFY(window->isVisible());
    retype(window->dataEdit(), "%HD %audio_format %languages (%leave)");
    retype(window->leaveEdit(), "FRdub");
    QVERIFY(!window->renameFolderBox()->isChecked());

    // "Brazil" asks for the part of its names; right after "OK" the user presses "Interrupt":
    // "Brazil" is finished whole and the job stops before "Casablanca".
    QStringList partNames;
    QString proposal, statusAtQuestion;
    int currentAtQuestion = 0;
    bool completionShown = false, progressClosed = false;
    ModalAnswerer answerer({[&](QWidget *modal) {
        auto *part = qobject_cast<PartSelectionWindow *>(modal);
        if (!part) {
            modal->close();
            return;
        }
        for (int i = 0; i < part->nameList()->count(); ++i)
            partNames << part->nameList()->item(i)->text();
        proposal = part->partEdit()->text();
        statusAtQuestion = progress->statusLabel()->text();
        currentAtQuestion = p.w().currentRow();
        QVERIFY(ModalAnswerer::press(part->okButton()));
        QVERIFY(!part->isVisible());
        QVERIFY(userClick(progress->interruptButton()));
        completionShown = controller->completionWindow()->isVisible();
        progressClosed = !progress->isVisible();
    }});
    QSignalSpy finished(&job, &RenameJob::finished);
    QVERIFY(userClick(window->okButton()));
    QVERIFY(!window->isVisible());
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->windowTitle(), QString("Renaming"));
    QVERIFY(finished.wait(60000));
    QVERIFY2(answerer.verify(), qPrintable(answerer.report()));
    QCOMPARE(partNames, (QStringList{"brazil.cd1", "brazil.cd2"}));
    QCOMPARE(proposal, QString("brazil.cd"));
    QCOMPARE(statusAtQuestion, QString("Renaming files of a movie 2 from 4 in progress"));
    QCOMPARE(currentAtQuestion, 2);
    QVERIFY(completionShown);
    QVERIFY(progressClosed);
    QCOMPARE(job.done(), 2);

    QTRY_VERIFY(!controller->completionWindow()->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    // The last movie the job began is current, and the detail panel shows its new files.
    QCOMPARE(p.w().currentRow(), 2);
    QCOMPARE(p.w().detailPanel()->titleLabel()->text(), QString("Brazil"));
    QVERIFY2(p.w().detailPanel()->files()->currentText().contains("Brazil AAC (FRdub)1.mkv"),
             qPrintable(p.w().detailPanel()->files()->currentText()));
    QCOMPARE(p.table().markedCount(), 0);
    QVERIFY(p.w().document().isModified());
    QCOMPARE(f.itemsOf(p.table(), 1), QStringList{"Alien/Alien - Resurrection 1080p DTS CZ EN.mkv"});
    QCOMPARE(f.itemsOf(p.table(), 2),
             (QStringList{"Brazil FRdub/Brazil AAC (FRdub)1.mkv", "Brazil FRdub/Brazil AAC (FRdub)2.mkv"}));
    QCOMPARE(f.itemsOf(p.table(), 3), QStringList{"Casa/casablanca.mkv"});
    QCOMPARE(f.itemsOf(p.table(), 4), QStringList{"Old/VIDEO_TS/VIDEO_TS.IFO"});
    QCOMPARE(f.disk(), (QStringList{"Alien/Alien - Resurrection 1080p DTS CZ EN.mkv",
                                    "Alien/Alien - Resurrection 1080p DTS CZ EN.srt",
                                    "Brazil FRdub/Brazil AAC (FRdub)1.mkv", "Brazil FRdub/Brazil AAC (FRdub)1.srt",
                                    "Brazil FRdub/Brazil AAC (FRdub)2.mkv", "Casa/casablanca.mkv",
                                    "Disc/BDMV/index.bdmv", "Old/VIDEO_TS/VIDEO_TS.IFO",
                                    "Old/VIDEO_TS/VTS_01_1.VOB"}));
    QString problem = f.disagreements(p.table());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // "&Save" over the same file, then the list opened again from the disk.
    prompter.answerPath(f.listPath);
    prompter.answerYes();
    p.w().otherActions().save->trigger();
    QVERIFY(!p.w().document().isModified());
    p.w().openList(f.listPath);
    QTRY_COMPARE(p.table().movieCount(), 6);
    QCOMPARE(f.itemsOf(p.table(), 2),
             (QStringList{"Brazil FRdub/Brazil AAC (FRdub)1.mkv", "Brazil FRdub/Brazil AAC (FRdub)2.mkv"}));
    problem = f.disagreements(p.table());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    // Again with nothing marked: every movie, each file's folder renamed too. "Brazil" is
    // skipped in the part window: its folder is renamed, its files keep their names.
    QTRY_VERIFY(p.w().otherActions().renameFiles->isEnabled());
    p.w().otherActions().renameFiles->trigger();
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->dataEdit()->text(), QString("%HD %audio_format %languages (%leave)"));
    QCOMPARE(window->leaveEdit()->text(), QString("FRdub"));
    // A click on the box itself (the check box spans the whole row).
    QTest::mouseClick(window->renameFolderBox(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, window->renameFolderBox()->height() / 2));
    QVERIFY(window->renameFolderBox()->isChecked());
    QString secondProposal;
    ModalAnswerer skipper({[&](QWidget *modal) {
        auto *part = qobject_cast<PartSelectionWindow *>(modal);
        if (!part) {
            modal->close();
            return;
        }
        secondProposal = part->partEdit()->text();
        QVERIFY(ModalAnswerer::press(part->skipButton()));
    }});
    QVERIFY(userClick(window->okButton()));
    QVERIFY(finished.wait(60000));
    QVERIFY2(skipper.verify(), qPrintable(skipper.report()));
    QCOMPARE(secondProposal, QString("Brazil AAC (FRdub)"));
    QCOMPARE(job.done(), 6);
    QTRY_VERIFY(!progress->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    QCOMPARE(f.itemsOf(p.table(), 1),
             QStringList{"Alien - Resurrection/Alien - Resurrection 1080p DTS CZ EN.mkv"});
    QCOMPARE(f.itemsOf(p.table(), 2),
             (QStringList{"Brazil/Brazil AAC (FRdub)1.mkv", "Brazil/Brazil AAC (FRdub)2.mkv"}));
    QCOMPARE(f.itemsOf(p.table(), 3), QStringList{"Casablanca/Casablanca AAC.mkv"});
    QCOMPARE(f.itemsOf(p.table(), 4), QStringList{"Dune/VIDEO_TS/VIDEO_TS.IFO"});
    QCOMPARE(f.itemsOf(p.table(), 5), QStringList{"Eraserhead/BDMV"});
    QCOMPARE(f.itemsOf(p.table(), 6), QStringList{});
    QCOMPARE(f.disk(), (QStringList{"Alien - Resurrection/Alien - Resurrection 1080p DTS CZ EN.mkv",
                                    "Alien - Resurrection/Alien - Resurrection 1080p DTS CZ EN.srt",
                                    "Brazil/Brazil AAC (FRdub)1.mkv", "Brazil/Brazil AAC (FRdub)1.srt",
                                    "Brazil/Brazil AAC (FRdub)2.mkv", "Casablanca/Casablanca AAC.mkv",
                                    "Dune/VIDEO_TS/VIDEO_TS.IFO", "Dune/VIDEO_TS/VTS_01_1.VOB",
                                    "Eraserhead/BDMV/index.bdmv"}));
    problem = f.disagreements(p.table());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    prompter.answerPath(f.listPath);
    prompter.answerYes();
    p.w().otherActions().save->trigger();
    QVERIFY(!p.w().document().isModified());
    p.w().openList(f.listPath);
    QTRY_COMPARE(p.table().movieCount(), 6);
    QCOMPARE(f.itemsOf(p.table(), 5), QStringList{"Eraserhead/BDMV"});
    problem = f.disagreements(p.table());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(!prompter.sawUnexpected(), qPrintable(prompter.texts().join("; ")));
}

void TestRenameUi::restoredMainWindowStaysLockedWhileRenaming()
{
    // Minimising "Renaming" enables the main window and minimises the program; the main window
    // brought back while the job still runs takes no input (opening another list, removing
    // movies or closing the program would happen under a job that writes the list).
    QVERIFY2(MediaSamples::ffmpegAvailable(), MediaSamples::Missing);
    RenameFixture f;
    QVERIFY2(f.make(), qPrintable(f.error));
    Program p;
    ScriptedPrompter prompter;
    p.w().setPrompter(&prompter);
    p.w().openList(f.listPath);
    QTRY_COMPARE(p.table().movieCount(), 6);
    QTRY_VERIFY(p.w().otherActions().renameFiles->isEnabled());
    RenameController *controller = p.w().renaming();
    RenamingWindow *progress = controller->progressWindow();
    RenameJob &job = controller->job();
    p.w().otherActions().renameFiles->trigger();
    QTRY_VERIFY(controller->optionsWindow()->isVisible());

    bool enabledWhileMinimised = false, lockedAfterRestore = false;
    ModalAnswerer answerer({[&](QWidget *modal) {
        auto *part = qobject_cast<PartSelectionWindow *>(modal);
        if (!part) {
            modal->close();
            return;
        }
        progress->setWindowState(progress->windowState() | Qt::WindowMinimized);
        enabledWhileMinimised = p.w().isMinimized() && !p.w().isInputLocked();
        p.w().setWindowState(Qt::WindowNoState);
        lockedAfterRestore = p.w().isInputLocked();
        QVERIFY(ModalAnswerer::press(part->okButton()));
    }});
    QSignalSpy finished(&job, &RenameJob::finished);
    QVERIFY(userClick(controller->optionsWindow()->okButton()));
    QVERIFY(finished.wait(60000));
    QVERIFY2(answerer.verify(), qPrintable(answerer.report()));
    QVERIFY(enabledWhileMinimised);
    QVERIFY(lockedAfterRestore);
    QTRY_VERIFY(!p.w().isInputLocked());
    const QString problem = f.disagreements(p.table());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

RK_TEST_CLASS(TestRenameUi);
#include "tst_renameui.moc"
