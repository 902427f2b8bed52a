// The windows of file tracking on their own, over a list and real files: the relocation
// window's filter and buttons, its search and "Change" that keeps unfound rows, and the found
// files window's name editor and failed rename.

#include "common/testmain.h"
#include "intake/foundfiles.h"
#include "intake/widgets/foundfileswindow.h"
#include "intake/widgets/markablelist.h"
#include "intake/widgets/relocationwindow.h"
#include "listfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

class TestTrackingWindows : public QObject
{
    Q_OBJECT
private slots:
    void relocationFilterAndButtons();
    void relocationSearchAndChangeKeepsUnfoundRows();
    void relocationSearchOfMissingFolder();
    void foundFilesNameEditor();
    void foundFilesFailedRenameAsksAndKeepsTheName();
};

void TestTrackingWindows::relocationFilterAndButtons()
{
    TreeBuilder t;
    t.file(QStringLiteral("Films/here.avi"), 4);
    TrackedList list({cellOf({item(t.path("Films/here.avi"), 4), item(t.path("old/gone.avi"), 5)}),
                      cellOf({item(t.path("Other/away.mkv"), 6)})});
    RelocationWindow w(list.document, list.settings, list.prompter);
    QVERIFY(w.load());
    QCOMPARE(w.rows().size(), 3);
    QCOMPARE(w.grid()->item(0, 0)->background().color(), QColor(0, 255, 0));
    QVERIFY(w.grid()->item(1, 0)->background().color() != QColor(0, 255, 0));
    // Nothing found yet and nothing to delete: "Change" has nothing to do.
    QVERIFY(!w.changeButton()->isEnabled());
    QVERIFY(!w.searchButton()->isEnabled());
    w.locationEdit()->setText(t.path("new"));
    QVERIFY(w.searchButton()->isEnabled());

    // "Delete non-existing ..." makes the missing rows something to change.
    w.dropUnfoundBox()->setChecked(true);
    QVERIFY(w.changeButton()->isEnabled() && w.changeAndCloseButton()->isEnabled());

    // The filter looks at "Old location", ignoring case; with the missing rows filtered out
    // there is nothing to delete, and with no row at all the grid and "Search" grey out.
    w.filterEdit()->setText(QStringLiteral("FILMS"));
    QVERIFY(!w.grid()->isRowHidden(0));
    QVERIFY(w.grid()->isRowHidden(1) && w.grid()->isRowHidden(2));
    QVERIFY(!w.changeButton()->isEnabled());
    w.filterEdit()->setText(QStringLiteral("nowhere"));
    QVERIFY(!w.grid()->isEnabled());
    QVERIFY(!w.searchButton()->isEnabled());
    w.filterEdit()->clear();
    QVERIFY(w.grid()->isEnabled() && w.searchButton()->isEnabled() && w.changeButton()->isEnabled());

    // The movies hold no file: nothing to show.
    TrackedList empty({QString(), QString()});
    RelocationWindow none(empty.document, empty.settings, empty.prompter);
    QVERIFY(!none.load());
}

void TestTrackingWindows::relocationSearchAndChangeKeepsUnfoundRows()
{
    TreeBuilder t;
    t.file(QStringLiteral("new/a/one.avi"), 3);
    t.file(QStringLiteral("old/kept.avi"), 2);
    TrackedList list({cellOf({item(t.path("old/one.avi"), 3)}), cellOf({item(t.path("old/two.avi"), 7)}),
                      cellOf({item(t.path("old/kept.avi"), 2)})});
    // Marked movies are the ones shown; their marks are cleared by "Change".
    list.movies.reset([](MovieTable &table) {
        table.setCell(ColMarked, 1, QStringLiteral("1"));
        table.setCell(ColMarked, 2, QStringLiteral("1"));
    });
    RelocationWindow w(list.document, list.settings, list.prompter);
    QVERIFY(w.load());
    QCOMPARE(w.rows().size(), 2);
    w.locationEdit()->setText(t.path("new/"));
    w.show();
    QTest::keyClick(w.locationEdit(), Qt::Key_Return);  // Enter presses "Search"
    QTRY_VERIFY(!w.search().isRunning() && !w.progressBar()->isVisible());
    QCOMPARE(w.rows().at(0).newLocation, t.path("new/a"));
    QCOMPARE(w.rows().at(1).newLocation, QString());
    QVERIFY(w.changeButton()->isEnabled());

    QTest::mouseClick(w.changeButton(), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.rows().size(), 1);
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(list.files(1), cellOf({item(t.path("new/a/one.avi"), 3)}));
    QCOMPARE(list.files(2), cellOf({item(t.path("old/two.avi"), 7)}));
    QVERIFY(list.document.isModified());
    QCOMPARE(list.table().markedCount(), 0);
    QVERIFY(!w.changeButton()->isEnabled());

    // Deleting the unfound missing file empties the window, which closes.
    w.dropUnfoundBox()->setChecked(true);
    QTest::mouseClick(w.changeButton(), Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(list.files(2), QString());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestTrackingWindows::relocationSearchOfMissingFolder()
{
    TrackedList list({cellOf({item(QStringLiteral("/nowhere/old/a.avi"), 1)})});
    RelocationWindow w(list.document, list.settings, list.prompter);
    QVERIFY(w.load());
    w.locationEdit()->setText(QStringLiteral("/nowhere/new"));
    QTest::mouseClick(w.searchButton(), Qt::LeftButton);
    QVERIFY(!w.search().isRunning());
    QCOMPARE(list.prompter.captions(), QStringList{"Search folder"});
    QCOMPARE(list.prompter.texts(), QStringList{"Folder does not exist."});
}

void TestTrackingWindows::foundFilesNameEditor()
{
    TreeBuilder t;
    t.file(QStringLiteral("m/Old Name.avi"), 3);
    TrackedList list;
    FoundFilesWindow w(list.document, list.prompter);
    w.setRows(FoundFiles::searchMonitored({t.path("m")}, {}, &list.table()));
    QCOMPARE(w.rows().size(), 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.list()->setCurrentCell(0, 0);
    QTest::keyClick(w.list(), Qt::Key_F2);
    // The open editor (a closed one lingers until it is deleted).
    auto openEditor = [&w]() -> QLineEdit * {
        for (QLineEdit *e : w.list()->findChildren<QLineEdit *>(QStringLiteral("nameEditor")))
            if (e->isVisible())
                return e;
        return nullptr;
    };
    QLineEdit *editor = openEditor();
    QVERIFY(editor);
    editor->selectAll();
    // Typed and pasted forbidden characters are dropped.
    QTest::keyClicks(editor, QStringLiteral("New?"));
    editor->insert(QStringLiteral(": <Title> {1}|#%&*/\\"));
    QCOMPARE(editor->text(), QStringLiteral("New Title 1"));
    // Esc ends the edit without renaming and leaves the window open.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(QFileInfo::exists(t.path("m/Old Name.avi")));
    QCOMPARE(w.list()->item(0, 0)->text(), QStringLiteral("Old Name"));

    QTest::keyClick(w.list(), Qt::Key_F2);
    editor = openEditor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("New Name"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once it has handled the key itself.
    QTRY_VERIFY(QFileInfo::exists(t.path("m/New Name.avi")));
    QVERIFY(w.isVisible());  // Enter ended the edit, it did not press "Add"
    QCOMPARE(w.list()->item(0, 0)->text(), QStringLiteral("New Name"));
    QCOMPARE(w.rows().at(0).name, QStringLiteral("New Name"));
    QVERIFY(list.prompter.asked().isEmpty());

    // Outside an edit Enter means "Add".
    QTest::keyClick(w.list(), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
}

void TestTrackingWindows::foundFilesFailedRenameAsksAndKeepsTheName()
{
    TreeBuilder t;
    t.file(QStringLiteral("m/a.avi"), 3);
    t.file(QStringLiteral("m/b.avi"), 4);
    TrackedList list;
    FoundFilesWindow w(list.document, list.prompter);
    w.setRows(FoundFiles::searchMonitored({t.path("m")}, {}, &list.table()));
    QCOMPARE(w.rows().size(), 2);
    // "b.avi" is taken: the rename never replaces it; "Yes" tries again, "No" gives up.
    list.prompter.answerYes();
    list.prompter.answerNo();
    QVERIFY(!w.renameRow(0, QStringLiteral("b")));
    QCOMPARE(list.prompter.captions(), (QStringList{"Renaming", "Renaming"}));
    QCOMPARE(list.prompter.texts().first(),
             QStringLiteral("Failed to rename ") + t.path("m/a.avi") + QStringLiteral(". Do you want to try it again?"));
    QCOMPARE(w.rows().at(0).name, QStringLiteral("a"));
    QFile b(t.path("m/b.avi"));
    QCOMPARE(b.size(), qint64(4));
    // An unchanged or empty name renames nothing and asks nothing.
    QVERIFY(!w.renameRow(0, QStringLiteral("a")));
    QVERIFY(!w.renameRow(0, QString()));
    QCOMPARE(list.prompter.asked().size(), 2);
}

RK_TEST_CLASS(TestTrackingWindows);
#include "tst_trackingwindows.moc"
