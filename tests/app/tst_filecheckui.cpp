// The check of the movies' files after a list is opened, in the assembled program: the
// questions come in the window "File does not exist" and are answered by pressing its buttons
// (or closing it); the list shows the result, is saved and opened again without a question.

#include "app/widgets/mainwindow.h"
#include "common/modalanswerer.h"
#include "common/program.h"
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "intake/filecheck.h"
#include "intake/widgets/missingfilewindow.h"
#include "model/listfile.h"
#include "model/sidefiles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A list file of movies "<title>|<files cell>"; "@" in a cell stands for root.
QString writeListWithFiles(const QString &path, const QString &root, const QStringList &movies)
{
    MovieTable t;
    t.setHeaders(false, {});
    for (const QString &m : movies) {
        const int r = t.appendMovie();
        t.setCell(ColImdbId, r, QStringLiteral("%1").arg(r, 7, 10, QChar(u'0')));
        t.setCell(ColTitle, r, m.section(u'|', 0, 0));
        t.setCell(ColFiles, r, m.section(u'|', 1).replace(u'@', root));
        t.setCell(ColSeries, r, QStringLiteral("0"));
    }
    if (!ListFile::write(path, t))
        qFatal("fixture list not written");
    return path;
}

// The answer that presses the button of the window "File does not exist" and notes what the
// window asked and where its focus started.
ModalAnswerer::Answer answerWith(MissingAnswer answer, QStringList *asked)
{
    return [answer, asked](QWidget *modal) {
        auto *window = qobject_cast<MissingFileWindow *>(modal);
        if (!window) {
            asked->append(QStringLiteral("unexpected window \"%1\"").arg(modal->windowTitle()));
            modal->close();
            return;
        }
        const bool focused = window->focusWidget() == window->button(MissingAnswer::RemoveFile);
        asked->append(window->textLabel()->text() + (focused ? QString() : QStringLiteral(" [focus elsewhere]")));
        ModalAnswerer::press(window->button(answer));
    };
}

// Closing the window with its close box.
ModalAnswerer::Answer closeBox(QStringList *asked)
{
    return [asked](QWidget *modal) {
        asked->append(modal->windowTitle() == QStringLiteral("File does not exist")
                          ? qobject_cast<MissingFileWindow *>(modal)->textLabel()->text()
                          : QStringLiteral("unexpected window \"%1\"").arg(modal->windowTitle()));
        modal->close();
    };
}

bool waitForCheck(Program &p)
{
    FileCheckRunner *check = p.w().fileCheck();
    if (!check)
        return false;
    QSignalSpy finished(check, &FileCheckRunner::finished);
    return !check->isRunning() || finished.wait(20000);
}

} // namespace

class TestFileCheckUi : public QObject
{
    Q_OBJECT
private slots:
    void missingFilesAreAskedAboutAfterOpening();
    void listWithoutAnyFileLeftIsCleared();
    void checkComesBeforeTheFoundFiles();
};

void TestFileCheckUi::missingFilesAreAskedAboutAfterOpening()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("Alien/alien.avi"), 1000);
    tree.file(QStringLiteral("Brazil/brazil.avi"), 300);
    Settings settings;
    settings.ifDoesntExist = MissingFiles::Ask;
    Program p(settings);
    const QString list = writeListWithFiles(
        p.home.file(QStringLiteral("movies.xls")), tree.root(),
        {"Alien|@/Alien/alien.avi (900)|@/Alien/alien-extras.avi (50)|",  // grown, then missing
         "Brazil|@/Brazil/brazil-cd1.avi (400)|@/Brazil/brazil.avi (300)|",
         "Casablanca|@/Casablanca/casablanca.avi (700)|@/Casablanca/casablanca-2.avi (70)|",
         "Dune|@/Dune/dune.avi (800)|"});

    QStringList asked;
    ModalAnswerer answers({answerWith(MissingAnswer::RemoveFile, &asked),
                           answerWith(MissingAnswer::RemoveMovie, &asked), closeBox(&asked)});
    p.w().openList(list);
    QVERIFY(waitForCheck(p));
    QVERIFY2(answers.verify(), qPrintable(answers.report()));

    const QString root = tree.root();
    QCOMPARE(asked, QStringList({"Movie: Alien\nFile: " + root + "/Alien/alien-extras.avi",
                                 "Movie: Brazil\nFile: " + root + "/Brazil/brazil-cd1.avi",
                                 "Movie: Casablanca\nFile: " + root + "/Casablanca/casablanca.avi"}));
    // "Remove file" dropped the missing item and the grown file got its size; "Remove movie"
    // took Brazil away with its existing file; the close box left Casablanca's two files and
    // Dune's without another question.
    QCOMPARE(p.titles(), QStringList({"Alien", "Casablanca", "Dune"}));
    QCOMPARE(p.shownTitles(), QStringList({"Alien", "Casablanca", "Dune"}));
    QCOMPARE(p.table().cell(ColFiles, 1), root + "/Alien/alien.avi (1000)|");
    QCOMPARE(p.table().cell(ColFiles, 2),
             root + "/Casablanca/casablanca.avi (700)|" + root + "/Casablanca/casablanca-2.avi (70)|");
    QCOMPARE(p.table().cell(ColFiles, 3), root + "/Dune/dune.avi (800)|");
    QCOMPARE(p.w().document().sideList(SideFiles::IgnoredNonexistent),
             QStringList({root + "/Casablanca/casablanca-2.avi", root + "/Casablanca/casablanca.avi",
                          root + "/Dune/dune.avi"}));
    QVERIFY(p.w().document().isModified());
    QVERIFY(p.w().otherActions().ignoredNonexistent->isEnabled());

    // Saved and opened again: the files left alone are not asked about.
    QVERIFY(p.w().document().save(ListDocument::SaveMode::Automatic));
    ModalAnswerer none({});
    p.w().openList(list);
    QVERIFY(waitForCheck(p));
    QVERIFY2(none.verify(), qPrintable(none.report()));
    QCOMPARE(p.titles(), QStringList({"Alien", "Casablanca", "Dune"}));
    QCOMPARE(p.table().cell(ColFiles, 1), root + "/Alien/alien.avi (1000)|");
    QVERIFY(!p.w().document().isModified());
}

void TestFileCheckUi::listWithoutAnyFileLeftIsCleared()
{
    TreeBuilder tree;
    Settings settings;
    settings.ifDoesntExist = MissingFiles::RemoveWithMovie;
    Program p(settings);
    const QString list = writeListWithFiles(p.home.file(QStringLiteral("gone.xls")), tree.root(),
                                            {"Alien|@/alien.avi (900)|@/alien-2.avi (90)|"});
    ModalAnswerer none({});
    p.w().openList(list);
    QVERIFY(waitForCheck(p));
    QVERIFY2(none.verify(), qPrintable(none.report()));
    QCOMPARE(p.table().movieCount(), 0);
    // An empty list shows its one empty row.
    QCOMPARE(p.shownTitles(), QStringList{QString()});
    QVERIFY(!p.w().removeButton()->isEnabled());
    QVERIFY(p.w().document().isModified());
}

void TestFileCheckUi::checkComesBeforeTheFoundFiles()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("watched/New Film.avi"), 5000);
    Settings settings;
    settings.ifDoesntExist = MissingFiles::Ask;
    Program p(settings);
    const QString list = writeListWithFiles(p.home.file(QStringLiteral("watched.xls")), tree.root(),
                                            {"Alien|@/watched/Alien.avi (900)|"});
    const QString monitored = SideFiles::path(p.home.path(), SideFiles::key(list), SideFiles::MonitoredFolders);
    QVERIFY(QDir().mkpath(QFileInfo(monitored).path()));
    QVERIFY(SideFiles::writeLines(monitored, {tree.path(QStringLiteral("watched"))}));

    QStringList asked;
    ModalAnswerer answers({answerWith(MissingAnswer::LeaveFile, &asked),
                           ModalAnswerer::pressButton(QStringLiteral("Close"))});
    p.w().openList(list);
    QTRY_VERIFY(answers.pending() == 0 && !QApplication::activeModalWidget());
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QCOMPARE(answers.answered(), QStringList({"File does not exist", "Found files"}));
    QCOMPARE(p.w().document().sideList(SideFiles::IgnoredNonexistent),
             QStringList{tree.path(QStringLiteral("watched/Alien.avi"))});
}

RK_TEST_CLASS(TestFileCheckUi);
#include "tst_filecheckui.moc"
