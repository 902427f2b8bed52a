/*
 * Checks, through Qt's accessibility interfaces, what a screen reader gets from the program's
 * windows and its movie grid. Each test builds a Window fixture: a temporary home with saved
 * settings, a shown main window and a three-movie list opened in it. The name checks walk a
 * window's accessible tree with collectInputs and sort its input controls into unnamed ones and
 * ones grouped by name. The grid checks use shownColumns to map the accessible table's column
 * numbers to the header's visible sections. They then compare cell texts, header cells, the
 * marked-row description and the press action of a header against what the grid shows.
 */
#include "app/widgets/mainwindow.h"
#include "app/widgets/settingswindow.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "browse/widgets/customcolumnwindow.h"
#include "browse/widgets/ratingprompt.h"
#include "browse/widgets/seendatewindow.h"
#include "browse/widgets/selectionwindow.h"
#include "browse/widgets/statisticswindow.h"
#include "common/modalanswerer.h"
#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "imdb/widgets/loginwindow.h"
#include "retrieval/widgets/addcontroller.h"
#include "retrieval/widgets/addwindow.h"
#include "intake/widgets/skippedfileswindow.h"
#include "model/listfile.h"
#include "model/passwordstore.h"
#include "model/widgets/backupswindow.h"
#include "model/widgets/openlistwindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// What a screen reader gets from the windows: every control a user can change or move through
// has a name, and the grid reads as it shows.

namespace {

// Three movies; the first has a rating bar of 83 % and eight of ten stars.
QString writeList(const TestHome &home)
{
    MovieTable t;
    t.setHeaders(false, {});
    const char *years[] = {"1999", "1979", "2005"};
    for (int i = 0; i < 3; ++i) {
        // appendMovie returns the new row's index, and the ids come out as "0000001" to "0000003"
        // because i + 1 fills the "%1".
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QString("Movie %1").arg(i + 1));
        t.setCell(ColYear, r, years[i]);
        t.setCell(ColImdbId, r, QString("000000%1").arg(i + 1));
    }
    // Table rows count from 1 here, since row 1 is the first movie of the comment above. The tests
    // below read table row r at accessible row r - 1; for example setMarked(2, …) is checked at
    // cellAt(1, …).
    t.setCell(ColRating, 1, "83");
    t.setCell(ColMyRating, 1, "8");
    t.setCell(ColFiles, 1, "/films/alien.mkv (1000)|");
    const QString path = home.file("l.xls");
    // No test can run without the list, so a failed write stops the whole run with qFatal instead
    // of failing one test.
    if (!ListFile::write(path, t))
        qFatal("fixture not written");
    return path;
}

// All of the optional column flags and the three custom columns are switched on.
// gridListsTheShownColumns still expects fewer shown columns than ColumnCount, so some columns
// stay hidden even then.
Settings everyColumn()
{
    Settings s;
    s.originalTitle = s.myRating = s.seen = s.seenWithDate = s.columnAdded = true;
    s.custom[0] = s.custom[1] = s.custom[2] = true;
    return s;
}

// The members are destroyed in reverse order, so w goes first, before the prompter and the
// password store whose addresses it was given. Moving w above them would leave the main window
// pointing at destroyed objects while it is torn down.
struct Window
{
    TestHome home;
    ScriptedPrompter prompter;
    MemoryPasswordStore passwords;
    std::unique_ptr<MainWindow> w;

    explicit Window(const Settings &initial)
    {
        // The settings file is written before the main window is constructed, because the
        // constructor is handed that file's path.
        SettingsFile::save(home.file("Reelkeeper.ini"), initial);
        w = std::make_unique<MainWindow>(home.file("Reelkeeper.ini"), home.path(), &passwords);
        w->setPrompter(&prompter);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qFatal("main window not shown");
        // The list is opened only after the window is exposed, so the grid's accessible table is
        // built for a window that is on screen.
        w->openList(writeList(home));
    }
};

// These are the roles that count as controls a user changes or moves through. Buttons and labels
// are not among them, so an unnamed push button is never reported. List and Table are included, so
// an item view itself must have a name.
bool isInputRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// Tree is not an input role, but it still ends the walk at the view, as a list or table does.
bool isItemView(QAccessible::Role role)
{
    return role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// Builds the label used in failure messages: the class name and the quoted object name, plus the
// tool-tip if there is one. The unnamed line edit named "bare" in unnamedInputIsFound gives
// QLineEdit "bare", and an interface without an object gives "(no object)" followed by empty
// quotes.
QString describe(const QAccessibleInterface *iface)
{
    const QObject *o = iface->object();
    QString text = QString("%1 \"%2\"").arg(o ? o->metaObject()->className() : "(no object)",
                                           o ? o->objectName() : QString());
    if (const auto *w = qobject_cast<const QWidget *>(o); w && !w->toolTip().isEmpty())
        text += QString(" (tool-tip \"%1\")").arg(w->toolTip());
    return text;
}

// A control counts as named when a screen reader can say what it is. Qt reads a combo box's
// current item as its name on Linux, which says nothing about the control; its own accessible
// name is what other platforms read, so a combo box needs that.
bool isNamed(QAccessibleInterface *iface)
{
    if (iface->role() == QAccessible::ComboBox) {
        const auto *w = qobject_cast<const QWidget *>(iface->object());
        return w && !w->accessibleName().trimmed().isEmpty();
    }
    // The name is trimmed, so a name made only of spaces counts as no name.
    return !iface->text(QAccessible::Name).trimmed().isEmpty();
}

struct Inputs
{
    QStringList unnamed;                // the controls without a name
    QMap<QString, QStringList> byName;  // the named ones by name
};

// Walks the accessible tree below iface, hidden controls included (they show with other
// settings), and collects the input controls. The items of a list or table are its content, not
// controls of their own; a combo box's pop-up list belongs to the combo box.
void collectInputs(QAccessibleInterface *iface, Inputs &inputs, int depth = 0)
{
    // The depth limit ends the recursion even if the tree is very deep or loops back on itself; a
    // null or invalid interface adds nothing.
    if (!iface || !iface->isValid() || depth > 40)
        return;
    const QAccessibleInterface *parent = iface->parent();
    const bool popup = parent && parent->role() == QAccessible::ComboBox;
    // The unnamed check runs before the pop-up check, so an unnamed pop-up list is still reported.
    // A named pop-up is kept out of byName, so it never counts as sharing a name with its combo
    // box.
    if (isInputRole(iface->role()) && !isNamed(iface))
        inputs.unnamed << describe(iface);
    else if (isInputRole(iface->role()) && !popup)
        inputs.byName[iface->text(QAccessible::Name)] << describe(iface);
    // The view is recorded above before this return, so only its rows and cells are skipped.
    if (isItemView(iface->role()))
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        collectInputs(iface->child(i), inputs, depth + 1);
}

Inputs inputsOf(QWidget *window)
{
    Inputs inputs;
    // queryAccessibleInterface can return null, and collectInputs then returns at once, which
    // leaves both lists empty.
    collectInputs(QAccessible::queryAccessibleInterface(window), inputs);
    return inputs;
}

QStringList unnamedInputs(QWidget *window) { return inputsOf(window).unnamed; }

// Names that more than one control of a window has: a screen reader could not tell them apart.
QStringList sharedNames(QWidget *window)
{
    QStringList shared;
    const Inputs inputs = inputsOf(window);
    // QMap iterates in key order, so the result is sorted by name. For two controls named "Seen"
    // it reads "Seen" (QCheckBox "", QLineEdit "bare"), with the controls in the order of the
    // walk.
    for (auto it = inputs.byName.cbegin(); it != inputs.byName.cend(); ++it)
        if (it.value().size() > 1)
            shared << QString("\"%1\" (%2)").arg(it.key(), it.value().join(", "));
    return shared;
}

// The grid's columns in the order they show.
QVector<int> shownColumns(const GridView *grid)
{
    QVector<int> shown;
    const QHeaderView *header = grid->horizontalHeader();
    // v is the visual position and logical is the model column, so an index into the result is an
    // accessible column number. For example, if Year shows third among the visible sections,
    // indexOf(ColYear) gives 2.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            shown << logical;
    }
    return shown;
}

QAccessibleTableInterface *tableOf(GridView *grid)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    // Null when the grid has no interface or the interface is not a table; the callers check for
    // that with QVERIFY.
    return iface ? iface->tableInterface() : nullptr;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void everyInputHasAName_data();
    void everyInputHasAName();
    void unnamedInputIsFound();
    void gridListsTheShownColumns_data();
    void gridListsTheShownColumns();
    void gridFollowsColumnsShownLater();
    void ratingAndStarsReadAsValues();
    void markedRowIsAnnounced();
    void headerPressSorts();
};

void TestAccessibility::everyInputHasAName_data()
{
    // Each row's key picks one branch of the if-chain in everyInputHasAName. A key with no branch
    // leaves shown null, and that row then fails.
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("settings") << "settings";
    QTest::newRow("add") << "add";
    QTest::newRow("genre selection") << "genres";
    QTest::newRow("country selection") << "countries";
    QTest::newRow("backups") << "backups";
    QTest::newRow("open list") << "open list";
    QTest::newRow("login") << "login";
    QTest::newRow("skipped files") << "skipped";
    QTest::newRow("seen date") << "seen date";
    QTest::newRow("custom column") << "custom column";
    QTest::newRow("rating") << "rating";
    QTest::newRow("statistics") << "statistics";
}

// Every window the program shows, its hidden controls included (the walk reaches them).
void TestAccessibility::everyInputHasAName()
{
    QFETCH(QString, window);
    Window win{Settings()};
    MainWindow *main = win.w.get();

    // owned is declared after win, so it is destroyed first. The QWidget destructor detaches it
    // from main before main itself goes, so the window is deleted only once.
    std::unique_ptr<QWidget> owned;
    QWidget *shown = nullptr;
    if (window == "main") {
        // The main window, the add window and the two selection windows belong to the main window
        // and are only shown. The other windows are created here with main as their parent.
        shown = main;
    } else if (window == "settings") {
        owned = std::make_unique<SettingsWindow>(main->settings(), win.passwords, win.prompter, main);
    } else if (window == "add") {
        shown = main->adding()->addWindow();
    } else if (window == "genres") {
        shown = main->filterStrip()->genreWindow();
    } else if (window == "countries") {
        shown = main->filterStrip()->countryWindow();
    } else if (window == "backups") {
        owned = std::make_unique<BackupsWindow>(win.home.path(), win.prompter,
                                                main->document().currentPath(), false, main);
    } else if (window == "open list") {
        auto list = std::make_unique<OpenListWindow>(main);
        list->setHistory(main->document().currentPath() + "|/home/u/other.xls|");
        owned = std::move(list);
    } else if (window == "login") {
        owned = std::make_unique<LoginWindow>(main);
    } else if (window == "skipped") {
        // One skipped file with the flag set and one without, so both kinds of row are present in
        // the window.
        SkippedFile ignored{"a.mkv", true, QString(), "/films/a.mkv"};
        SkippedFile present{"alien.mkv", false, "Movie 1", "/films/alien.mkv"};
        owned = std::make_unique<SkippedFilesWindow>(QVector<SkippedFile>{ignored, present},
                                                     main->document(), main);
    } else if (window == "seen date") {
        owned = std::make_unique<SeenDateWindow>(PersonalColumns::MonthYear{2, 2013},
                                                 QDate::currentDate(), main);
    } else if (window == "custom column") {
        auto custom = std::make_unique<CustomColumnWindow>(main);
        custom->showRow("Custom 1", "text", true);
        owned = std::move(custom);
    } else if (window == "rating") {
        owned = std::make_unique<RatingPrompt>("7", main);
    } else if (window == "statistics") {
        owned = std::make_unique<StatisticsWindow>(main);
    }
    // When a window was created here it is the one shown, and it is destroyed at the end of the
    // row.
    if (owned)
        shown = owned.get();
    QVERIFY2(shown, qPrintable(window));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));

    const QStringList unnamed = unnamedInputs(shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(QString("%1 window \"%2\": no accessible name for %3")
                                               .arg(window, shown->windowTitle(),
                                                    unnamed.join(", "))));
    const QStringList shared = sharedNames(shown);
    QVERIFY2(shared.isEmpty(), qPrintable(QString("%1 window \"%2\": one name for several controls: %3")
                                              .arg(window, shown->windowTitle(), shared.join("; "))));
    // Hidden after the checks, so it does not stay up for the next data row.
    shown->hide();
}

// The walk finds a control that has nothing to be read by, and two that read alike.
void TestAccessibility::unnamedInputIsFound()
{
    QWidget window;
    window.setWindowTitle("Probe");
    // The check box takes its accessible name from its text, "Seen". The line edit has neither a
    // label nor a name.
    new QCheckBox("Seen", &window);
    auto *bare = new QLineEdit(&window);
    bare->setObjectName("bare");
    QCOMPARE(unnamedInputs(&window), QStringList({"QLineEdit \"bare\""}));
    bare->setAccessibleName("Note");
    QVERIFY(unnamedInputs(&window).isEmpty());
    QVERIFY(sharedNames(&window).isEmpty());
    // Giving the line edit the check box's name yields one shared-name entry that lists both
    // controls.
    bare->setAccessibleName("Seen");
    QCOMPARE(sharedNames(&window).size(), 1);
}

void TestAccessibility::gridListsTheShownColumns_data()
{
    QTest::addColumn<bool>("everyColumn");
    QTest::newRow("default columns") << false;
    QTest::newRow("every optional column") << true;
}

void TestAccessibility::gridListsTheShownColumns()
{
    QFETCH(bool, everyColumn);
    // The global qualifier is needed because the local bool everyColumn hides the function of the
    // same name.
    Window win(everyColumn ? ::everyColumn() : Settings());
    GridView *grid = win.w->grid();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Table);
    QAccessibleTableInterface *table = iface->tableInterface();
    QVERIFY(table);

    const QVector<int> shown = shownColumns(grid);
    // With at least one column hidden, this check shows that the accessible table counts only the
    // visible sections.
    QVERIFY(shown.size() < ColumnCount);
    QCOMPARE(table->columnCount(), int(shown.size()));
    QCOMPARE(table->rowCount(), 3);
    // One header row above the movie rows; each child is where the table says it is.
    QCOMPARE(iface->childCount(), (3 + 1) * int(shown.size()));
    for (int c = 0; c < shown.size(); ++c) {
        const QString header = grid->model()->headerData(shown[c], Qt::Horizontal).toString();
        QCOMPARE(table->columnDescription(c), header);
        QAccessibleInterface *cell = table->cellAt(0, c);
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QAccessibleTableCellInterface *place = cell->tableCellInterface();
        QVERIFY(place);
        QCOMPARE(place->columnIndex(), c);
        QCOMPARE(place->rowIndex(), 0);
        const QList<QAccessibleInterface *> headers = place->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(headers.first()->text(QAccessible::Name).isEmpty(), false);
        // Finding the cell through indexOfChild and then child must return the same cell, so
        // navigation works both ways.
        QCOMPARE(iface->child(iface->indexOfChild(cell)), cell);
        QCOMPARE(cell->parent(), iface);
    }
    QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), QString("Movie 1"));
    QCOMPARE(table->cellAt(2, 0)->text(QAccessible::Name), QString("Movie 3"));
    const int year = int(shown.indexOf(ColYear));
    // Greater than 0 because column 0 is the title, which the two checks above read.
    QVERIFY(year > 0);
    QCOMPARE(table->cellAt(1, year)->text(QAccessible::Name), QString("1979"));
    // Asking one past the last column or the last row must give null rather than a cell.
    QVERIFY(!table->cellAt(0, int(shown.size())));
    QVERIFY(!table->cellAt(3, 0));
}

// A column that the settings show joins the table where it shows; hidden again, it leaves.
void TestAccessibility::gridFollowsColumnsShownLater()
{
    Window win{Settings()};
    GridView *grid = win.w->grid();
    QAccessibleTableInterface *table = tableOf(grid);
    QVERIFY(table);
    const int before = table->columnCount();
    // With the default columns, Genre is the second column, right after the title.
    QCOMPARE(table->columnDescription(1), QString("Genre"));
    // Ticked and unticked in the window that the Settings button opens; what the table reads
    // is taken while that window is still open.
    int countShown = -1, countHidden = -1;
    QString secondShown, genreCell, secondHidden;
    // Any modal other than the settings window is closed, so click() below returns instead of
    // waiting.
    ModalAnswerer answer({[&](QWidget *modal) {
        auto *w = qobject_cast<SettingsWindow *>(modal);
        if (!w) {
            modal->close();
            return;
        }
        w->checkBox("originalTitleCheck")->click();
        countShown = table->columnCount();
        secondShown = table->columnDescription(1);
        genreCell = table->cellAt(0, 2)->text(QAccessible::Name);
        w->checkBox("originalTitleCheck")->click();
        countHidden = table->columnCount();
        secondHidden = table->columnDescription(1);
        // Accepting lets the modal settings window return, so the click at the line below comes
        // back.
        w->accept();
    }});
    win.w->settingsButton()->click();
    QVERIFY2(answer.verify(), qPrintable(answer.report()));
    QCOMPARE(countShown, before + 1);
    QCOMPARE(secondShown, QString("Original title"));
    // Original title takes column 1, so Genre moves to column 2. The fixture gives no genre, so
    // that cell reads as empty.
    QCOMPARE(genreCell, QString());  // the genre, empty
    QCOMPARE(countHidden, before);
    QCOMPARE(secondHidden, QString("Genre"));
}

void TestAccessibility::ratingAndStarsReadAsValues()
{
    Settings s;
    // The stars column is shown only with myRating switched on. The rating column shows by
    // default, as the indexOf check below requires.
    s.myRating = true;
    Window win(s);
    GridView *grid = win.w->grid();
    QAccessibleTableInterface *table = tableOf(grid);
    QVERIFY(table);
    const QVector<int> shown = shownColumns(grid);
    const int rating = int(shown.indexOf(ColRating));
    const int stars = int(shown.indexOf(ColMyRating));
    QVERIFY(rating >= 0 && stars >= 0);
    // The stored "83" reads as "83%", and the stored "8" reads as "8 of 10".
    QCOMPARE(table->cellAt(0, rating)->text(QAccessible::Name), QString("83%"));
    QCOMPARE(table->cellAt(0, stars)->text(QAccessible::Name), QString("8 of 10"));
    // No rating, no stars: nothing to read, as nothing shows.
    QCOMPARE(table->cellAt(1, rating)->text(QAccessible::Name), QString());
    QCOMPARE(table->cellAt(1, stars)->text(QAccessible::Name), QString());
    // A rating given later reads at once.
    win.w->document().movies().setCell(ColMyRating, 2, "3");
    QCOMPARE(table->cellAt(1, stars)->text(QAccessible::Name), QString("3 of 10"));
}

void TestAccessibility::markedRowIsAnnounced()
{
    Window win{Settings()};
    GridView *grid = win.w->grid();
    QAccessibleTableInterface *table = tableOf(grid);
    QVERIFY(table);
    // Each cell of the row carries "marked" in its Description, not its Name, so the name still
    // reads the cell's value.
    for (int c = 0; c < table->columnCount(); ++c)
        QVERIFY(!table->cellAt(1, c)->text(QAccessible::Description).contains("marked"));
    grid->setMarked(2, true);
    for (int c = 0; c < table->columnCount(); ++c) {
        QVERIFY(table->cellAt(1, c)->text(QAccessible::Description).contains("marked"));
        QVERIFY(!table->cellAt(0, c)->text(QAccessible::Description).contains("marked"));
    }
    grid->setMarked(2, false);
    QVERIFY(!table->cellAt(1, 0)->text(QAccessible::Description).contains("marked"));
}

// A header pressed by assistive technology sorts the list as a click on it does.
void TestAccessibility::headerPressSorts()
{
    Window win{Settings()};
    GridView *grid = win.w->grid();
    QAccessibleTableInterface *table = tableOf(grid);
    QVERIFY(table);
    const int year = int(shownColumns(grid).indexOf(ColYear));
    // value(0) gives null if the cell lists no header, and the QVERIFY below catches that instead
    // of dereferencing it.
    QAccessibleInterface *header = table->cellAt(0, year)->tableCellInterface()->columnHeaderCells().value(0);
    QVERIFY(header);
    QCOMPARE(header->text(QAccessible::Name), QString("Year"));
    QAccessibleActionInterface *action = header->actionInterface();
    QVERIFY(action);
    QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(grid->horizontalHeader(), &QHeaderView::sectionClicked);
    action->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.count(), 1);
    // The signal carries the logical section, so it equals ColYear whatever visual position the
    // column has.
    QCOMPARE(clicked.at(0).at(0).toInt(), int(ColYear));
    QCOMPARE(win.w->settings().sortColumn, int(ColYear));
    // Sorting by year ascending orders 1979, 1999 and 2005, so the first and last rows read 1979
    // and 2005.
    QCOMPARE(table->cellAt(0, year)->text(QAccessible::Name), QString("1979"));
    QCOMPARE(table->cellAt(2, year)->text(QAccessible::Name), QString("2005"));
}

RK_TEST_CLASS(TestAccessibility);
#include "tst_accessibility.moc"
