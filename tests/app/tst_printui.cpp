// "&Export / Print..." in the assembled program: the window opens over the list and builds the
// page, a click on "Picture" during the build restarts it without posters, and "Save" writes
// the MHT file through the real save dialog.

#include "app/widgets/exportprintactions.h"
#include "app/widgets/mainwindow.h"
#include "browse/widgets/filterstrip.h"
#include "common/markinggestures.h"
#include "common/modalanswerer.h"
#include "common/program.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "print/printjob.h"
#include "print/widgets/printwindow.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Each private slot runs as its own test case, and each one builds its own Program and writes its
// own list before opening it.
class TestPrintUi : public QObject
{
    Q_OBJECT
private slots:
    void untickPictureWhileBuildingThenSaveMht();
    void printPutsHeaderAndFooterOnEveryPage();
    void printsTheMarkedAmongTheShownMovies();
};

// A thousand movies with long storylines and casts keep the page build running long enough for the
// picture click to land mid-build. Posters exist only for the first three ids, so the page would
// embed images unless the picture box is turned off.
void TestPrintUi::untickPictureWhileBuildingThenSaveMht()
{
    Program p;
    const int count = 1000;
    MovieTable t;
    t.setHeaders(false, {});
    for (int i = 1; i <= count; ++i) {
        const int r = t.appendMovie();
        // The id is zero-padded to seven digits: i = 1 gives "0000001" and i = 42 gives "0000042".
        t.setCell(ColImdbId, r, QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(i));
        t.setCell(ColSeries, r, QStringLiteral("0"));
        t.setCell(ColCast, r, QStringLiteral("Anna Actor (0000001~Heroine)|Bob Actor (0000002)|"));
        t.setCell(ColStoryline, r, QStringLiteral("A long story of many words. ").repeated(20));
    }
    const QString list = p.home.file("movies.xls");
    QVERIFY(ListFile::write(list, t));
    QDir().mkpath(p.home.file("pictures"));
    for (int i = 1; i <= 3; ++i) {
        QImage poster(64, 90, QImage::Format_RGB32);
        poster.fill(Qt::red);
        // With i from 1 to 3, "000000%1" gives 0000001.jpg to 0000003.jpg, which are the ids of
        // the first three movies.
        QVERIFY(poster.save(p.home.file(QStringLiteral("pictures/000000%1.jpg").arg(i))));
    }
    p.w().openList(list);
    // QTRY_COMPARE retries until the table holds all 1000 movies, so the checks below run on a
    // loaded list.
    QTRY_COMPARE(p.table().movieCount(), count);
    QAction *exportPrint = p.w().otherActions().exportPrint;
    QTRY_VERIFY(exportPrint->isEnabled());
    // The same command is offered in the grid's action set, but the test triggers the one from
    // otherActions.
    QVERIFY(p.w().gridActions().exportPrint->isEnabled());

    QTemporaryDir out;
    const QString target = out.filePath("exported");
    bool buildingAtClick = false;
    QString header, footer;
    // The answerer gets the modal widget that trigger() opens below. Any widget that is not the
    // PrintWindow is closed, so an unexpected dialog cannot block the test.
    ModalAnswerer answerer({[&](QWidget *modal) {
        auto *w = qobject_cast<PrintWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        QCOMPARE(w->windowTitle(), QString("Export / Print"));
        // The text is captured here but compared only after trigger() returns: "movies" comes from
        // movies.xls, and the footer is "&p / &P".
        header = w->headerEdit(1)->text();
        footer = w->footerEdit(1)->text();
        QTRY_VERIFY(w->job().isRunning());
        QVERIFY(!w->saveButton()->isEnabled());
        QVERIFY(w->pictureBox()->isChecked());
        // A failing QVERIFY inside the lambda only returns from the lambda, so outcomes the test
        // relies on are stored in variables and asserted after the window closes.
        buildingAtClick = w->job().isRunning();
        QVERIFY(userClick(w->pictureBox()));
        // The spy is made after the click, so the wait covers the page rebuilt without pictures.
        // It allows up to 120000 ms for all 1000 movies.
        QSignalSpy shown(w, &PrintWindow::pageShown);
        QVERIFY(shown.wait(120000));
        QVERIFY(w->printButton()->isEnabled());
        // A nested answerer handles the file dialog that Save opens inside its own modal loop. It
        // names the target without an extension; the archive is then expected at target + ".mht".
        ModalAnswerer dialogs({[&](QWidget *d) {
            auto *files = qobject_cast<QFileDialog *>(d);
            if (!files) {
                d->close();
                return;
            }
            files->selectFile(target);
            static_cast<QDialog *>(files)->accept();  // QFileDialog hides accept()
        }});
        QSignalSpy saved(w, &PrintWindow::saved);
        QVERIFY(userClick(w->saveButton()));
        // This runs after userClick returns, because the file dialog was answered inside that
        // click.
        QVERIFY2(dialogs.verify(), qPrintable(dialogs.report()));
        QCOMPARE(saved.size(), 1);
        // Closing the window ends the outer modal loop and lets trigger() return.
        QVERIFY(userClick(w->closeButton()));
    }}, 180000);
    exportPrint->trigger();
    QVERIFY2(answerer.verify(), qPrintable(answerer.report()));
    QVERIFY(buildingAtClick);
    QCOMPARE(header, QString("movies"));
    QCOMPARE(footer, QString("&p / &P"));
    // Unticking the box is kept in the settings, not only in the window.
    QVERIFY(!p.w().settings().printPicture);
    QVERIFY(!p.w().exportPrint()->printWindow()->saveButton()->isEnabled());

    // print.htm in the home folder is the built page: one <h1> per movie, so 1000, and no <img>
    // once pictures are off.
    QFile page(p.home.file("print.htm"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    QCOMPARE(html.count("<h1>"), count);
    QVERIFY(!html.contains("<img"));

    QFile mht(target + ".mht");
    QVERIFY(mht.open(QIODevice::ReadOnly));
    const QByteArray archive = mht.readAll();
    // The archive must start with a MIME header, hold an HTML part and contain no image parts.
    QVERIFY(archive.startsWith("From: "));
    QCOMPARE(archive.count("Content-Type: image/"), 0);
    QVERIFY(archive.contains("Content-Type: text/html"));
}

// "Print" through the platform's print dialog, printing to a PDF file: every page carries the
// list's name in the centre of the header and the page number and count in the footer, the
// left footer as the user typed it.
void TestPrintUi::printPutsHeaderAndFooterOnEveryPage()
{
    QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
             "pdftotext is not installed (Debian package poppler-utils)");
    Program p;
    QStringList rows;
    // Rows look like "0000005|Film 5", with the id padded to seven digits as in the first test.
    for (int i = 1; i <= 30; ++i)
        rows << QStringLiteral("%1|Film %2").arg(i, 7, 10, QLatin1Char('0')).arg(i);
    const QString list = writeList(p.home.file("classics.xls"), rows);
    p.w().openList(list);
    QTRY_COMPARE(p.table().movieCount(), 30);
    QAction *exportPrint = p.w().gridActions().exportPrint;
    QTRY_VERIFY(exportPrint->isEnabled());

    QTemporaryDir out;
    const QString pdf = out.filePath("printed.pdf");
    ModalAnswerer answerer({[&](QWidget *modal) {
        auto *w = qobject_cast<PrintWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        // This waits for the first build to finish before toggling the box.
        QTRY_VERIFY_WITH_TIMEOUT(w->printButton()->isEnabled(), 60000);
        // A screen reader toggles a box through its accessible action, without a click: the
        // setting follows and the page is built again.
        QAccessibleInterface *storyline = QAccessible::queryAccessibleInterface(w->storylineBox());
        QVERIFY(storyline && storyline->actionInterface());
        // Toggling through the accessible action must untick the box, store the setting and
        // disable Print until the rebuild finishes.
        storyline->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(!w->storylineBox()->isChecked());
        QVERIFY(!p.w().settings().printStoryline);
        QVERIFY(!w->printButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w->printButton()->isEnabled(), 60000);
        // The edit is cleared and then typed into key by key, as a user would. Its tooltip must
        // mirror the new text.
        w->footerEdit(0)->clear();
        QTest::keyClicks(w->footerEdit(0), "Page &p of &P");
        QCOMPARE(w->footerEdit(0)->toolTip(), QString("Page &p of &P"));
        ModalAnswerer dialogs({[&](QWidget *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            if (!dialog) {
                d->close();
                return;
            }
            // No printer here: the dialog offers printing to a file; name it.
            auto *file = dialog->findChild<QLineEdit *>("filename");
            // If the file name edit is not found, the dialog is closed instead. No PDF is written,
            // and the check on the file after trigger() returns fails.
            if (!file) {
                d->close();
                return;
            }
            file->setText(pdf);
            dialog->accept();
        }}, 30000);
        QVERIFY(userClick(w->printButton()));
        QVERIFY2(dialogs.verify(), qPrintable(dialogs.report()));
        QVERIFY(userClick(w->closeButton()));
    }}, 120000);
    exportPrint->trigger();
    QVERIFY2(answerer.verify(), qPrintable(answerer.report()));

    QVERIFY(QFile::exists(pdf));
    QByteArray info;
    QCOMPARE(runProgram("pdfinfo", {pdf}, &info), 0);
    const QRegularExpression pagesLine("Pages:\\s+(\\d+)");
    // For output containing "Pages: 3" this gives 3. If that line is missing, captured(1) is
    // empty, toInt() gives 0 and the pages >= 2 check fails.
    const int pages = pagesLine.match(QString::fromUtf8(info)).captured(1).toInt();
    QVERIFY2(pages >= 2, info.constData());
    // Each page is extracted alone with -f and -l. simplified() collapses the layout's whitespace
    // so that "Page 2 of 3" matches as one phrase.
    for (int page = 1; page <= pages; ++page) {
        QByteArray text;
        QCOMPARE(runProgram("pdftotext", {"-raw", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"},
                            &text),
                 0);
        const QString t = QString::fromUtf8(text).simplified();
        QVERIFY2(t.contains("classics"), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)), qPrintable(t));
        // The right footer keeps its default "&p / &P", so page 2 of 3 shows "2 / 3".
        QVERIFY2(t.contains(QStringLiteral("%1 / %2").arg(page).arg(pages)), qPrintable(t));
    }
}

// The page holds the movies the grid shows, in list order; once some of them are marked, only
// the marked ones.
void TestPrintUi::printsTheMarkedAmongTheShownMovies()
{
    Program p;
    QStringList rows;
    for (int i = 1; i <= 12; ++i)
        rows << QStringLiteral("%1|Film %2").arg(i, 7, 10, QLatin1Char('0')).arg(i);
    p.w().openList(writeList(p.home.file("films.xls"), rows));
    QTRY_COMPARE(p.table().movieCount(), 12);
    QAction *exportPrint = p.w().otherActions().exportPrint;
    QTRY_VERIFY(exportPrint->isEnabled());

    // The lambda opens the window and waits for Save to be enabled, meaning the build is done. It
    // reads the <h1> titles from print.htm in page order, then closes the window. If the answerer
    // fails, a "FAILED:" entry is appended so the comparisons below fail and show the report.
    const auto printedTitles = [&] {
        QStringList titles;
        ModalAnswerer answerer({[&](QWidget *modal) {
            auto *w = qobject_cast<PrintWindow *>(modal);
            if (!w) {
                modal->close();
                return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(w->saveButton()->isEnabled(), 60000);
            QFile page(p.home.file("print.htm"));
            QVERIFY(page.open(QIODevice::ReadOnly));
            const QRegularExpression title("<h1>([^<]*)</h1>");
            auto it = title.globalMatch(QString::fromUtf8(page.readAll()));
            while (it.hasNext())
                titles << it.next().captured(1);
            QVERIFY(userClick(w->closeButton()));
        }}, 60000);
        exportPrint->trigger();
        if (!answerer.verify())
            titles << "FAILED: " + answerer.report();
        return titles;
    };

    p.w().filterStrip()->titleEdit()->setText("Film 1");
    // The filter "Film 1" matches Film 1, 10, 11 and 12, which gives the 4 rows checked here.
    QTRY_COMPARE(p.w().grid()->model()->rowCount(), 4);
    QStringList all = printedTitles();
    QStringList expected{"Film 1", "Film 10", "Film 11", "Film 12"};
    std::sort(expected.begin(), expected.end());  // the list is kept sorted by title
    QStringList sortedAll = all;
    // Both lists are sorted only to compare them as sets; the order of the page is checked after
    // marking.
    std::sort(sortedAll.begin(), sortedAll.end());
    QCOMPARE(sortedAll, expected);

    // The gesture marks two of the four shown rows, so the page must shrink to those two.
    QVERIFY(playMarkingGesture(p.w().grid(), ColTitle, "I2 I4"));
    QCOMPARE(p.table().markedCount(), 2);
    const QStringList marked = printedTitles();
    QCOMPARE(marked.size(), 2);
    QVERIFY(all.contains(marked[0]) && all.contains(marked[1]));
    // The two marked titles must keep the same relative order they had in the full printout.
    QVERIFY(all.indexOf(marked[0]) < all.indexOf(marked[1]));  // list order
}

RK_TEST_CLASS(TestPrintUi);
#include "tst_printui.moc"
