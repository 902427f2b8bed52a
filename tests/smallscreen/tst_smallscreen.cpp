// The main window on a 1280x800 laptop screen with every optional column shown: the window
// fits the screen and every control stays on it.

#include "app/widgets/mainwindow.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/passwordstore.h"
#include "model/settings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

class TestSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void everyControlOnTheScreen();
};

void TestSmallScreen::everyControlOnTheScreen()
{
    // The position checks below rely on exactly this available size, which must come from the
    // platform configuration.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(screen.size(), QSize(1280, 800));  // set by the test's platform configuration

    TestHome home;
    Settings s;
    // Every optional column and actor photos are switched on to make the window as wide as
    // possible. The settings are saved to the file MainWindow reads.
    s.originalTitle = s.myRating = s.seen = s.seenWithDate = s.columnAdded = true;
    s.custom[0] = s.custom[1] = s.custom[2] = true;
    s.actorsWithPhotos = true;
    QVERIFY(SettingsFile::save(home.file("Reelkeeper.ini"), s));
    MovieTable t;
    t.setHeaders(false, {});
    for (int i = 0; i < 5; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(i));
        // The ids are padded to seven digits, e.g. 1000 + 1 gives "0001001".
        t.setCell(ColImdbId, r, QStringLiteral("%1").arg(1000 + i, 7, 10, QChar(u'0')));
        t.setCell(ColFiles, r, QStringLiteral("/movies/movie%1.avi (100)|").arg(i));
    }
    QVERIFY(ListFile::write(home.file("movies.xls"), t));

    MemoryPasswordStore passwords;
    ScriptedPrompter prompter;
    MainWindow w(home.file("Reelkeeper.ini"), home.path(), &passwords);
    w.setPrompter(&prompter);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.openList(home.file("movies.xls"));
    // A short wait lets the layout settle after the list opens.
    QTest::qWait(50);

    QVERIFY2(w.frameGeometry().width() <= screen.width(),
             qPrintable(QString::number(w.frameGeometry().width())));
    QVERIFY(screen.contains(w.frameGeometry()));
    QList<QWidget *> controls{w.detailPanel()->playButton(), w.detailPanel()->addFileButton(),
                              w.detailPanel()->note(), static_cast<QWidget *>(w.sidebar()),
                              static_cast<QWidget *>(w.grid())};
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
        controls << b;
    for (QLineEdit *e : w.filterStrip()->findChildren<QLineEdit *>())
        controls << e;
    int checked = 0;
    for (QWidget *c : std::as_const(controls)) {
        // Hidden controls and controls in other top-level windows are skipped. Each remaining
        // control is mapped to global coordinates and must lie inside the available screen.
        if (!c->isVisible() || c->window() != &w)
            continue;
        ++checked;
        const QRect global(c->mapToGlobal(QPoint(0, 0)), c->size());
        QVERIFY2(screen.contains(global),
                 qPrintable(QString("%1 \"%2\" at %3,%4 %5x%6 is off the screen")
                                .arg(c->metaObject()->className(), c->objectName())
                                .arg(global.x()).arg(global.y()).arg(global.width()).arg(global.height())));
    }
    // Makes sure the check did not pass only because few controls were visible.
    QVERIFY(checked > 20);
    // The grid's columns are all there; the text columns gave up width for them.
    QVERIFY(!w.grid()->isColumnHidden(ColCustom3));
    QVERIFY(w.grid()->columnWidth(ColTitle) >= 20);
}

RK_TEST_CLASS(TestSmallScreen);
#include "tst_smallscreen.moc"
