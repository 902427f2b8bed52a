/*
 * Exercises how the main window shows a movie list: the detail panel, the actor sidebar, the
 * rating stars painted in the grid, row changes driven by the hovering pointer, what the Settings
 * window changes, and how wide the filter strip's fields are. writeList puts a three-movie list,
 * one poster and one actor photo into a TestHome. Window saves the given Settings to the ini file
 * there and builds a MainWindow on that home with a scripted prompter and an in-memory password
 * store. It then shows the window and waits until it is exposed. Most tests open the list and read
 * the widgets back, while a few build a DetailPanel or SettingsWindow on its own, and star
 * painting is read from a grabbed image through paintedStars.
 */
#include "app/widgets/mainwindow.h"
#include "app/widgets/settingswindow.h"
#include "browse/griddisplay.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "common/modalanswerer.h"
#include "common/scriptedprompter.h"
#include "common/siteserver.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "model/listfile.h"
#include "model/passwordstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

namespace {

// Joins n cast entries with '|'. Each entry holds the name, then the person's id zero-padded to
// seven digits, then the role after '~'. For n = 2 the result is "Actor 1 (0000001~Role 1)|Actor 2
// (0000002~Role 2)".
QString castOf(int n)
{
    QStringList items;
    for (int i = 1; i <= n; ++i)
        items << QString("Actor %1 (%2~Role %1)").arg(i).arg(i, 7, 10, QChar('0'));
    return items.join('|');
}

// The stars a rating cell shows on the screen: how many, and whether as a preview (paler than
// the gold of a rating given). Read from the painted grid: one star every star width from the
// first painted pixel, through the middle of the cell.
struct PaintedStars
{
    int count = 0;
    bool preview = false;
};

// Finds the first painted column of the cell, then samples one column per star and stops at the
// first sample that matches the background. A preview means every sampled star is pale: one gold
// sample makes it a given rating. When nothing is painted, first stays -1, no column is sampled
// and the count is 0.
PaintedStars paintedStars(GridView *grid, const QModelIndex &cell)
{
    const QRect r = grid->visualRect(cell);
    const QImage shot = grid->viewport()->grab(r).toImage();
    const QImage star = GridDisplay::starImage(false);
    QSet<QRgb> gold;  // the colours of a given rating's star
    // Only fully opaque pixels of the given-rating star are collected, so antialiased edges
    // blended with the background never count as gold.
    for (int y = 0; y < star.height(); ++y)
        for (int x = 0; x < star.width(); ++x)
            if (star.pixelColor(x, y).alpha() == 255)
                gold.insert(star.pixel(x, y) | 0xff000000);
    // The background is read two pixels in from the right edge at mid-height, so the stars must
    // not reach that far; both scans stop short of that column.
    const QRgb background = shot.pixel(shot.width() - 2, shot.height() / 2);
    const int middle = shot.height() / 2;
    const auto column = [&](int x, bool *painted, bool *opaque) {
        *painted = *opaque = false;
        for (int y = middle - 1; y <= middle + 1; ++y) {
            // Alpha is forced to full so a colour is compared by its RGB alone, the same way the
            // gold set was built.
            const QRgb c = shot.pixel(x, y) | 0xff000000;
            *painted = *painted || c != background;
            *opaque = *opaque || gold.contains(c);
        }
    };
    int first = -1;
    for (int x = 0; x < shot.width() - 2 && first < 0; ++x) {
        bool painted, opaque;
        column(x, &painted, &opaque);
        if (painted)
            first = x;
    }
    PaintedStars stars;
    bool anyOpaque = false;
    // Sampling starts near the middle of the first star and steps by the star image's width: with
    // a 20 px star whose first pixel is at x = 4, columns 13, 33, 53 and so on are checked.
    for (int x = first + star.width() / 2 - 1; first >= 0 && x < shot.width() - 2; x += star.width()) {
        bool painted, opaque;
        column(x, &painted, &opaque);
        if (!painted)
            break;
        ++stars.count;
        anyOpaque = anyOpaque || opaque;
    }
    stars.preview = stars.count > 0 && !anyOpaque;
    return stars;
}

// A list of three movies; the first has everything the panel shows.
QString writeList(const TestHome &home)
{
    MovieTable t;
    t.setHeaders(false, {});
    const char *ids[] = {"0078748", "0113277", "0122690"};
    // The rows returned by appendMovie are the table's 1-based row numbers. The cast, storyline,
    // note and files below all go to row 1, the first movie, which the window shows after opening.
    for (int i = 0; i < 3; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QString("Movie %1").arg(i + 1));
        t.setCell(ColImdbId, r, ids[i]);
        // Only the second movie is rated 10; the first and third stay unrated, which
        // starsFollowThePointer relies on.
        t.setCell(ColMyRating, r, i == 1 ? "10" : "");
    }
    t.setCell(ColCast, 1, "A (0000001~Hero)|B (0000002)");
    t.setCell(ColStoryline, 1, "In space no one can hear you scream.");
    t.setCell(ColNote, 1, "watch again");
    // Each file is a path with its size in bytes in parentheses. The panel shows the DVD's
    // VIDEO_TS.IFO as the folder above VIDEO_TS, and it does not list the empty entry after the
    // trailing '|'.
    t.setCell(ColFiles, 1, "/films/X/VIDEO_TS/VIDEO_TS.IFO (4700000000)|/films/alien.mkv (1000)|");
    const QString path = home.file("l.xls");
    if (!ListFile::write(path, t))
        qFatal("fixture not written");
    QDir().mkpath(home.file("pictures/actors"));
    QImage poster(300, 450, QImage::Format_RGB32);
    poster.fill(Qt::darkGreen);
    // The poster carries the first movie's id only, so the other two have none; the one actor
    // photo belongs to id 0000001, cast member A.
    poster.save(home.file("pictures/0078748.jpg"), "jpg");
    QImage photo(80, 100, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    photo.save(home.file("pictures/actors/0000001.jpg"), "jpg");
    return path;
}

// Owns the window together with the prompter and password store it is given pointers to; they are
// declared before w, so the window is destroyed first.
struct Window
{
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;
    std::unique_ptr<MainWindow> w;

    Window(const TestHome &home, const Settings &initial)
    {
        // The window is given only the ini path, so the settings must be on disk before it is
        // constructed.
        SettingsFile::save(home.file("Reelkeeper.ini"), initial);
        w = std::make_unique<MainWindow>(home.file("Reelkeeper.ini"), home.path(), &passwords);
        w->setPrompter(&prompter);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
};

} // namespace

class TestMainDisplay : public QObject
{
    Q_OBJECT
private slots:
    void refreshFillsPanelAndSidebar();
    void noteEditsColumnAndMarksModified();
    void castLineCutAtDesignWidth();
    void emptyListDisablesEverything();
    void actorsToggleChangesCaptionAndWidth();
    void peopleFilterHighlightsRows();
    void imdbButtonsOpenSitePages();
    void starsFollowThePointer_data();
    void starsFollowThePointer();
    void goToHoverRowFollowsThePointer();
    void settingsShowColumnsAtOnce();
    void settingsHeadersAndFilesDisplay();
    void settingsLoginAndPassword();
    void settingsCloseReportsThresholdsAndOrder();
    void filterFieldsShowTheirValues_data();
    void filterFieldsShowTheirValues();
};

void TestMainDisplay::refreshFillsPanelAndSidebar()
{
    TestHome home;
    Window win(home, Settings());
    // Opening the list shows its first movie, table row 1.
    win.w->openList(writeList(home));
    DetailPanel *panel = win.w->detailPanel();
    QCOMPARE(panel->titleLabel()->text(), QString("Movie 1"));
    QCOMPARE(panel->storyline()->toPlainText(), QString("In space no one can hear you scream."));
    QCOMPARE(panel->note()->text(), QString("watch again"));
    QCOMPARE(panel->files()->count(), 2);
    QCOMPARE(panel->files()->itemText(0), QString("X"));
    QCOMPARE(panel->files()->itemText(1), QString("alien.mkv"));
    QVERIFY(panel->files()->isEnabled());
    QVERIFY(!panel->poster()->isHidden());
    // The 300 x 450 poster comes out at 120 x 180, the same 2:3 shape scaled by 0.4.
    QCOMPARE(panel->poster()->pixmap().size(), QSize(120, 180));

    ActorSidebar *sidebar = win.w->sidebar();
    QCOMPARE(sidebar->rowCount(), 2);
    // A sidebar row holds the name and, after a carriage return, the character; B has no character
    // after its id, so its row is the name alone.
    QCOMPARE(sidebar->list()->item(0)->text(), QString("A\rHero"));
    QCOMPARE(sidebar->list()->item(1)->text(), QString("B"));
    QCOMPARE(sidebar->rowFontSize(0), 9);
    // The row with a photo shows taller than the one without.
    QListWidget *people = sidebar->list();
    QVERIFY(people->visualItemRect(people->item(0)).height()
            >= people->visualItemRect(people->item(1)).height() + 100);

    // Another movie: no poster, no cast, no files.
    win.w->selectRow(2);
    QCOMPARE(panel->titleLabel()->text(), QString("Movie 2"));
    QVERIFY(panel->poster()->isHidden());
    QVERIFY(!panel->files()->isEnabled());
    QCOMPARE(sidebar->rowCount(), 0);
    QVERIFY(!sidebar->starsInButton()->isEnabled());

    // The settings are changed in place and take effect at the next selectRow, which refills the
    // panel.
    win.w->settings().showPath = true;
    win.w->settings().showSize = true;
    win.w->selectRow(1);
    // Sizes are shown in MB of 1,000,000 bytes: 4700000000 gives 4700MB and 1000 bytes gives 0MB.
    // The tooltip lists every entry, one per line.
    QCOMPARE(panel->files()->itemText(0), QString("/films/X (4700MB)"));
    QCOMPARE(panel->files()->toolTip(), QString("/films/X (4700MB)\n/films/alien.mkv (0MB)"));
}

void TestMainDisplay::noteEditsColumnAndMarksModified()
{
    TestHome home;
    Window win(home, Settings());
    win.w->openList(writeList(home));
    QVERIFY(!win.w->document().isModified());
    QLineEdit *note = win.w->detailPanel()->note();
    note->setFocus();
    note->selectAll();
    // Typing replaces the selected note, and the Note cell of row 1 holds the new text as soon as
    // the keys are typed.
    QTest::keyClicks(note, "lent to Jan");
    QCOMPARE(win.w->document().table().cell(ColNote, 1), QString("lent to Jan"));
    QCOMPARE(note->toolTip(), QString("lent to Jan"));
    QVERIFY(win.w->document().isModified());
    // Moving to another movie fills the note without counting as an edit.
    win.w->document().setModified(false);
    win.w->selectRow(2);
    QVERIFY(!win.w->document().isModified());
    QCOMPARE(win.w->document().table().cell(ColNote, 1), QString("lent to Jan"));
}

void TestMainDisplay::castLineCutAtDesignWidth()
{
    TestHome home;
    Settings s;
    s.actorsWithPhotos = false;
    DetailPanel panel(s, home.path());
    // Where the cast line is cut depends on the panel's width. The width is fixed at 944 px with
    // the sidebar hidden, so actors appear as a text line.
    panel.resize(944, 300);
    panel.setSidebarShown(false);
    MovieTable t;
    const int r = t.appendMovie();
    t.setCell(ColTitle, r, "Crowded");
    t.setCell(ColCast, r, castOf(20));
    panel.showMovie(t, r);
    QString shown = panel.castLine()->text();
    // The line may wrap, so newlines become spaces before matching.
    shown.replace('\n', ' ');
    // The id before '~' is dropped, leaving "Actor 16 (Role 16)". Sixteen of the twenty fit and
    // are followed by "...", and the tooltip, also starting with "...", carries the other four.
    QVERIFY(shown.endsWith("Actor 16 (Role 16)..."));
    QCOMPARE(shown.count("Actor "), 16);
    QCOMPARE(panel.castLine()->toolTip(),
             QString("...Actor 17 (Role 17), Actor 18 (Role 18), Actor 19 (Role 19), Actor 20 (Role 20)"));
    t.setCell(ColCast, r, castOf(3));
    panel.showMovie(t, r);
    QCOMPARE(panel.castLine()->text(), QString("Actor 1 (Role 1), Actor 2 (Role 2), Actor 3 (Role 3)"));
    // When every actor fits there is no "..." and no tooltip.
    QVERIFY(panel.castLine()->toolTip().isEmpty());
}

void TestMainDisplay::emptyListDisablesEverything()
{
    TestHome home;
    Window win(home, Settings());
    // Before any list is opened, the grid and the IMDb button are disabled and the title is empty.
    QVERIFY(!win.w->grid()->isEnabled());
    QVERIFY(win.w->detailPanel()->titleLabel()->text().isEmpty());
    QVERIFY(!win.w->detailPanel()->imdbButton()->isEnabled());
    // The empty model has no row 0, so the index is invalid and the tooltip comes back as a null
    // QVariant.
    QCOMPARE(win.w->grid()->model()->data(win.w->grid()->model()->index(0, ColSeen), Qt::ToolTipRole),
             QVariant());
}

void TestMainDisplay::actorsToggleChangesCaptionAndWidth()
{
    TestHome home;
    Window win(home, Settings());
    win.w->openList(writeList(home));
    QPushButton *toggle = win.w->actorsButton();
    QCOMPARE(toggle->text(), QString("A&ctors <<"));
    QCOMPARE(toggle->toolTip(), QString("Closes sidebar with photos of actors"));
    const int before = win.w->width();
    // The window is made active so the key click sent to it is handled as in the window the user
    // is working in.
    QApplication::setActiveWindow(win.w.get());
    QTest::keyClick(win.w.get(), Qt::Key_F9);
    QCOMPARE(toggle->text(), QString("A&ctors >>"));
    QCOMPARE(toggle->toolTip(), QString("Opens sidebar with photos of actors"));
    QVERIFY(win.w->sidebar()->isHidden());
    QVERIFY(!win.w->settings().actorsWithPhotos);
    // Hiding the sidebar shrinks the window by 124 px, turns actorsWithPhotos off and shows the
    // cast as a text line instead.
    QCOMPARE(win.w->width(), before - 124);
    QCOMPARE(win.w->detailPanel()->castLine()->text(), QString("A (Hero), B"));
    toggle->click();
    // Clicking the button undoes all of it: the width comes back and the text line hides again.
    QCOMPARE(win.w->width(), before);
    QVERIFY(win.w->sidebar()->isVisible());
    QVERIFY(win.w->detailPanel()->castLine()->isHidden());
}

void TestMainDisplay::peopleFilterHighlightsRows()
{
    TestHome home;
    Window win(home, Settings());
    win.w->openList(writeList(home));
    ActorSidebar *sidebar = win.w->sidebar();
    // Lower-case "hero" still matches the character "Hero", so the filter ignores case and also
    // looks at characters.
    sidebar->peopleFilter()->setText("hero");
    QVERIFY(sidebar->isHighlighted(0));  // "Hero" is the character of row 0
    QVERIFY(!sidebar->isHighlighted(1));
    // The people filter keeps only movies with every name; the movie without a cast goes.
    QCOMPARE(win.w->tableModel().shownCount(), 1);
    sidebar->list()->setCurrentRow(1);
    // Stars in replaces the filter text with the name in the current sidebar row, B, which moves
    // the highlight to that row.
    sidebar->starsInButton()->click();
    QCOMPARE(sidebar->peopleFilter()->text(), QString("B"));
    QVERIFY(sidebar->isHighlighted(1));
    QVERIFY(!sidebar->isHighlighted(0));
}

void TestMainDisplay::imdbButtonsOpenSitePages()
{
    TestHome home;
    // SiteEnvironment points the site's pages at a local address, so the expected URLs below start
    // with it.
    SiteEnvironment site(QStringLiteral("http://127.0.0.1:9/"));  // restored at the end
    Window win(home, Settings());
    QList<QUrl> opened;
    // The opener only records the URLs, so no browser is started.
    win.w->setUrlOpener([&](const QUrl &u) { opened << u; });
    win.w->openList(writeList(home));
    QApplication::setActiveWindow(win.w.get());
    // F10 opens the current movie's page, built as "title/tt" plus its IMDb id.
    QTest::keyClick(win.w.get(), Qt::Key_F10);
    win.w->sidebar()->list()->setCurrentRow(1);
    // F11 opens the page of the actor selected in the sidebar, here row 1, B with id 0000002, as
    // "name/nm" plus the id.
    QTest::keyClick(win.w.get(), Qt::Key_F11);
    QCOMPARE(opened, QList<QUrl>({QUrl("http://127.0.0.1:9/title/tt0078748/"),
                                 QUrl("http://127.0.0.1:9/name/nm0000002/")}));
}

void TestMainDisplay::starsFollowThePointer_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("stars");
    QTest::addColumn<bool>("preview");
    // row is a table row and offset is the pointer's distance in px from the cell's left edge. The
    // unrated row previews 10 stars at 95 px. The rated row shows its own 10 gold stars at 95 px
    // and a 5-star preview at 50 px.
    QTest::newRow("unrated, 95 px") << 1 << 95 << 10 << true;
    QTest::newRow("rated 10, 95 px") << 2 << 95 << 10 << false;
    QTest::newRow("rated 10, 50 px") << 2 << 50 << 5 << true;
}

void TestMainDisplay::starsFollowThePointer()
{
    QFETCH(int, row);
    QFETCH(int, offset);
    QFETCH(int, stars);
    QFETCH(bool, preview);
    TestHome home;
    Settings s;
    s.myRating = true;
    Window win(home, s);
    win.w->openList(writeList(home));
    GridView *grid = win.w->grid();
    // Model rows start at 0 and table rows at 1.
    const QModelIndex cell = grid->model()->index(row - 1, ColMyRating);
    const QRect rect = grid->visualRect(cell);
    // The cell must be wider than 100 px so a 95 px offset stays inside it.
    QVERIFY(rect.width() > 100);
    QTest::mouseMove(grid->viewport(), QPoint(rect.left() + offset, rect.center().y()));
    // Hover state follows mouse events, so the check retries until the grid sees the row under the
    // pointer.
    QTRY_COMPARE(grid->hoverRow(), row);
    const PaintedStars got = paintedStars(grid, cell);
    QCOMPARE(got.count, stars);
    QCOMPARE(got.preview, preview);
    // Away from the cell, a rated movie shows its own rating, an unrated one no star.
    QTest::mouseMove(grid->viewport(), QPoint(grid->visualRect(grid->model()->index(0, ColTitle)).center()));
    // Waiting on the hover column confirms the pointer has left the rating column before the
    // painting is read.
    QTRY_COMPARE(grid->hoverColumn(), int(ColTitle));
    const PaintedStars rated = paintedStars(grid, grid->model()->index(1, ColMyRating));
    QCOMPARE(rated.count, 10);
    QVERIFY(!rated.preview);
    QCOMPARE(paintedStars(grid, grid->model()->index(0, ColMyRating)).count, 0);
}

void TestMainDisplay::goToHoverRowFollowsThePointer()
{
    TestHome home;
    Settings s;
    // After250Ms makes the row under a resting pointer current after a delay, which QTRY_COMPARE
    // waits out.
    s.goToHoverRow = HoverJump::After250Ms;
    Window win(home, s);
    win.w->openList(writeList(home));
    GridView *grid = win.w->grid();
    QCOMPARE(grid->currentTableRow(), 1);
    // Model row 2 is table row 3, Movie 3.
    QTest::mouseMove(grid->viewport(), grid->visualRect(grid->model()->index(2, ColTitle)).center());
    QTRY_COMPARE(grid->currentTableRow(), 3);
    QCOMPARE(win.w->detailPanel()->titleLabel()->text(), QString("Movie 3"));
    // Off: the pointer resting on a row leaves the current row alone.
    win.w->settings().goToHoverRow = HoverJump::Off;
    QTest::mouseMove(grid->viewport(), grid->visualRect(grid->model()->index(0, ColTitle)).center());
    // 400 ms is longer than the 250 ms delay, so any jump would already have happened.
    QTest::qWait(400);
    QCOMPARE(grid->currentTableRow(), 3);
}

void TestMainDisplay::settingsShowColumnsAtOnce()
{
    TestHome home;
    Window win(home, Settings());
    win.w->openList(writeList(home));
    GridView *grid = win.w->grid();
    const int before = win.w->width();
    QVERIFY(grid->isColumnHidden(ColOriginalTitle));
    // What the main window shows after each tick, while the window opened by the Settings
    // button is still open: (original title shown, my rating shown, the window's width).
    struct Seen
    {
        bool original;
        bool myRating;
        int width;
    };
    QList<Seen> seen;
    // ModalAnswerer hands each modal window to this callback, and any modal that is not the
    // Settings window is closed. The checks run inside it, so they see the main window while the
    // Settings window is still open.
    ModalAnswerer answer({[&](QWidget *modal) {
        auto *w = qobject_cast<SettingsWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        // The ticks turn the original title on, then my rating on, then the original title off
        // again.
        for (const char *box : {"originalTitleCheck", "myRatingCheck", "originalTitleCheck"}) {
            w->checkBox(box)->click();
            seen << Seen{!grid->isColumnHidden(ColOriginalTitle), !grid->isColumnHidden(ColMyRating),
                         win.w->width()};
        }
        w->accept();
    }});
    win.w->settingsButton()->click();
    QVERIFY2(answer.verify(), qPrintable(answer.report()));
    QCOMPARE(seen.size(), 3);
    QVERIFY(seen[0].original);
    // Each column shown widens the window at once, by 220 px for the original title and 107 px for
    // my rating, and hiding one takes the same amount away.
    QCOMPARE(seen[0].width, before + 220);
    QVERIFY(seen[1].original);
    QVERIFY(seen[1].myRating);
    QCOMPARE(seen[1].width, before + 220 + 107);
    QVERIFY(!seen[2].original);
    QVERIFY(seen[2].myRating);
    QCOMPARE(seen[2].width, before + 107);
    // Accepting keeps the state left by the last tick.
    QVERIFY(!win.w->settings().originalTitle);
    QVERIFY(win.w->settings().myRating);
}

void TestMainDisplay::settingsHeadersAndFilesDisplay()
{
    TestHome home;
    Window win(home, Settings());
    win.w->openList(writeList(home));
    // Through the real window, as the Settings button opens it.
    ModalAnswerer answer({[](QWidget *modal) {
        auto *w = qobject_cast<SettingsWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        // The custom name field's text is selected so typing replaces it.
        w->customNameField(0)->setFocus();
        w->customNameField(0)->selectAll();
        QTest::keyClicks(w->customNameField(0), "Shelf");
        w->checkBox("showSizeCheck")->click();
        w->checkBox("seenWithDateCheck")->click();
        w->autoSaveSpin()->setValue(12);
        w->accept();
    }});
    win.w->settingsButton()->click();
    QCOMPARE(answer.pending(), 0);
    QCOMPARE(win.w->grid()->model()->headerData(ColCustom1, Qt::Horizontal).toString(), QString("Shelf"));
    QCOMPARE(win.w->grid()->model()->headerData(ColSeen, Qt::Horizontal).toString(), QString("Seen"));
    // With showSize on and showPath off, the DVD entry shows its folder name with its size.
    QCOMPARE(win.w->detailPanel()->files()->itemText(0), QString("X (4700MB)"));
    QCOMPARE(win.w->settings().autoSaveAfter, 12);
    QCOMPARE(win.w->settings().customName[0], QString("Shelf"));
}

void TestMainDisplay::settingsLoginAndPassword()
{
    Settings s;
    s.login = "bob";
    s.rememberLogin = true;
    MemoryPasswordStore passwords;
    passwords.store("bob", "secret");
    ScriptedPrompter prompter;
    {
        // Each window lives in its own block, so it is destroyed before the settings and the store
        // it edited are checked.
        SettingsWindow w(s, passwords, prompter);
        QCOMPARE(w.loginField()->text(), QString("bob"));
        QCOMPARE(w.passwordField()->text(), QString("secret"));
        QCOMPARE(w.passwordField()->echoMode(), QLineEdit::Password);
        // Clearing the login disables the password field. Accepting then empties the password,
        // turns rememberLogin off and removes bob's stored password.
        w.loginField()->clear();
        QVERIFY(!w.passwordField()->isEnabled());
        w.accept();
        QVERIFY(w.passwordField()->text().isEmpty());
    }
    QVERIFY(!s.rememberLogin);
    QVERIFY(passwords.load("bob").isEmpty());
    {
        SettingsWindow w(s, passwords, prompter);
        // A new login enables the password field again; accepting stores the password under that
        // login and turns rememberLogin on.
        w.loginField()->setText("alice");
        QVERIFY(w.passwordField()->isEnabled());
        w.passwordField()->setText("pw2");
        w.accept();
    }
    QVERIFY(s.rememberLogin);
    QCOMPARE(s.login, QString("alice"));
    QCOMPARE(passwords.load("alice"), QString("pw2"));
}

void TestMainDisplay::settingsCloseReportsThresholdsAndOrder()
{
    Settings s;
    MemoryPasswordStore passwords;
    ScriptedPrompter prompter;
    SettingsWindow w(s, passwords, prompter);
    int hd = 0, order = 0;
    // The counters record how often each signal fires.
    QObject::connect(&w, &SettingsWindow::hdThresholdsChanged, [&] { ++hd; });
    QObject::connect(&w, &SettingsWindow::filesOrderChanged, [&] { ++order; });
    w.hdMovieSpin()->setValue(1500);
    QCOMPARE(hd, 0);  // only when the window closes
    w.radio("sortingFilesRadio0")->click();
    // Accepting emits each signal once and writes the HD minimum and the files order into s.
    w.accept();
    QCOMPARE(hd, 1);
    QCOMPARE(order, 1);
    QCOMPARE(s.hdMovieMin, 1500);
    QCOMPARE(s.sortingFiles, FilesOrder::SmallestFirst);
    // Ticking "Remove movie after last" also selects "Automatically remove".
    w.checkBox("removeMovieAfterLastCheck")->click();
    QVERIFY(w.radio("missingFilesRadio2")->isChecked());
    // The window stays usable after accept, and this choice reaches s at once, without another
    // accept.
    QCOMPARE(s.ifDoesntExist, MissingFiles::RemoveWithMovie);
    w.radio("missingFilesRadio1")->click();
    QCOMPARE(s.ifDoesntExist, MissingFiles::Ask);
    // Choosing Ask unticks "Remove movie after last" again.
    QVERIFY(!w.checkBox("removeMovieAfterLastCheck")->isChecked());
}

void TestMainDisplay::filterFieldsShowTheirValues_data()
{
    QTest::addColumn<bool>("everyColumn");
    QTest::newRow("default columns") << false;
    QTest::newRow("every optional column") << true;
}

// Each number field of the filter strip is wide enough for its largest value ("2026" in a
// year field, not "202") with the desktop font, at the window's default size.
void TestMainDisplay::filterFieldsShowTheirValues()
{
    QFETCH(bool, everyColumn);
    TestHome home;
    Settings s;
    if (everyColumn) {
        // Turning every optional column on adds filter fields and leaves each one less room.
        s.myRating = s.seen = s.seenWithDate = s.columnAdded = true;
        s.custom[0] = s.custom[1] = s.custom[2] = true;
    }
    Window win(home, s);
    win.w->openList(writeList(home));
    QTest::qWait(50);  // the columns are laid out once the window has its size
    int checked = 0;
    // Hidden fields are skipped, since their width means nothing.
    for (QSpinBox *field : win.w->filterStrip()->findChildren<QSpinBox *>()) {
        if (!field->isVisible())
            continue;
        ++checked;
        // Each visible field must be at least as wide as its minimum size hint; the message names
        // the field and gives both widths.
        QVERIFY2(field->width() >= field->minimumSizeHint().width(),
                 qPrintable(QString("%1 (%2): %3 px wide, needs %4")
                                .arg(field->accessibleName(), field->toolTip())
                                .arg(field->width())
                                .arg(field->minimumSizeHint().width())));
    }
    // At least six fields show with the default columns and at least eleven with every optional
    // column, so the loop cannot pass by finding no fields.
    QVERIFY(checked >= (everyColumn ? 11 : 6));
}

RK_TEST_CLASS(TestMainDisplay);
#include "tst_maindisplay.moc"
