/*
 * Exercises the filter strip and its genre and country selection windows through simulated keys,
 * clicks and direct calls, checking the strip's filter state, the counts of its filterChanged,
 * focusGridRequested and settingsChanged signals, and widget texts, focus and geometry. Each strip
 * test builds a Strip fixture: the strip and a separate people field in one window, laid out over
 * the grid's columns, with filtering switched on last. Typed number values are checked against a
 * short typing delay, except in one test that keeps the program's own. Tests that open a selection
 * window answer it from inside its modal loop through ModalAnswerer callbacks and inspect the
 * result once the call returns.
 */
#include "app/mainlayout.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/selectionwindow.h"
#include "common/modalanswerer.h"
#include "common/testmain.h"
#include "model/movietable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <memory>

namespace {

// Turns on every optional setting read by the strip tests: my rating, seen with its dates, the
// added column and all three custom fields. Settings{} leaves them off, which
// settingsShowControlsAndTheirConditions uses to compare hidden with shown.
Settings everythingShown()
{
    Settings s;
    s.myRating = true;
    s.seen = true;
    s.seenWithDate = true;
    s.columnAdded = true;
    s.custom[0] = s.custom[1] = s.custom[2] = true;
    return s;
}

// Column extents as the grid's header would give them for a grid 1100 pixels wide.
QVector<QRect> columnRects(const Settings &s)
{
    QVector<QRect> rects;
    int x = 0;
    // Rects are laid side by side from x = 0; widths 200 and 50, for example, give (0, 0, 200, 20)
    // and (200, 0, 50, 20). Their height does not matter, since placedOverColumns compares only x
    // positions and widths.
    for (int w : MainLayout::columnWidths(1100, s)) {
        rects << QRect(x, 0, w, 20);
        x += w;
    }
    return rects;
}

// The wait of a typed "To" value in these tests; one test keeps the program's own.
constexpr int ShortTypingDelayMs = 40;

// The strip in a window, with the actor sidebar's people field beside it, filtering on. A
// typing delay of 0 keeps the program's own.
struct Strip
{
    // Declared before the widgets and spies so it is built first and can parent them; the strip
    // and people field are owned by it and deleted with it.
    QWidget window;
    FilterStrip *strip;
    QLineEdit *people;
    // Counts filterChanged emissions; tests call clear() after setup steps that may emit, so later
    // counts cover only the action under test.
    QSignalSpy changes;
    QSignalSpy gridFocus;

    explicit Strip(const Settings &settings = everythingShown(),
                   int typingDelayMs = ShortTypingDelayMs)
        : strip(new FilterStrip(&window)),
          people(new QLineEdit(&window)),
          changes(strip, &FilterStrip::filterChanged),
          gridFocus(strip, &FilterStrip::focusGridRequested)
    {
        // Zero or less leaves the strip's own delay in place, which
        // typedYearWaitsTwoSecondsByDefault relies on.
        if (typingDelayMs > 0)
            strip->setTypingDelay(typingDelayMs);
        // The people field is handed over before the settings are applied, so hiding it along with
        // the actor setting can clear its text as a condition (see
        // settingsShowControlsAndTheirConditions).
        strip->setPeopleField(people);
        strip->applySettings(settings);
        // The strip takes its own reported height and the same 1100-pixel width used by
        // columnRects, so placeOver receives column extents that fit inside it.
        strip->setGeometry(0, 0, 1100, strip->stripHeight());
        strip->placeOver(columnRects(settings));
        people->setGeometry(0, strip->stripHeight() + 4, 120, 24);
        window.resize(1100, strip->stripHeight() + 40);
        // Enabling comes last: while filtering is off the strip emits no filterChanged, and
        // enabling emits none, as noFilteringUntilEnabled checks, so every test starts with the
        // change spy at 0.
        strip->setFilteringEnabled(true);
    }

    // Needed by tests that click or check focus, since mouse and focus events need an active
    // window.
    bool showActive()
    {
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }

    // Whether the strip stays at count changes for several typing delays: a waiting typed value
    // would have applied by then.
    bool staysAt(int count)
    {
        // qWaitFor returns true as soon as the count moves off the given value, so the negation
        // means it never moved in 10 delays (400 ms with the 40 ms default); the second check
        // confirms the count was that value to begin with.
        return !QTest::qWaitFor([&] { return changes.count() != count; },
                                10 * strip->typingDelay())
               && changes.count() == count;
    }
};

// The number fields by name, for data tables.
NumberField *field(FilterStrip *s, const QString &name)
{
    // Built on every call, because the fields belong to the given strip; an unknown name yields
    // nullptr from QHash::value, which enterMovesTheFocus uses to fall back to textField.
    const QHash<QString, NumberField *> fields{
        {"yearSince", s->yearSince()},         {"yearTo", s->yearTo()},
        {"lengthFrom", s->lengthFrom()},       {"lengthTo", s->lengthTo()},
        {"ratingFrom", s->ratingFrom()},       {"ratingTo", s->ratingTo()},
        {"myRatingFrom", s->myRatingFrom()},   {"myRatingTo", s->myRatingTo()},
        {"seenMonthSince", s->seenMonthSince()}, {"seenMonthTo", s->seenMonthTo()},
        {"seenYearSince", s->seenYearSince()}, {"seenYearTo", s->seenYearTo()},
        {"days", s->ageDaysField()}};
    return fields.value(name);
}

QLineEdit *textField(Strip &f, const QString &name)
{
    if (name == "title") return f.strip->titleEdit();
    if (name == "director") return f.strip->directorEdit();
    if (name == "people") return f.people;
    if (name == "genres") return f.strip->genresEdit();
    if (name == "countries") return f.strip->countriesEdit();
    // The digit after "custom" is one-based: "custom3" gives customEdit(2).
    if (name.startsWith("custom")) return f.strip->customEdit(name.mid(6).toInt() - 1);
    return nullptr;
}

// The range a field's condition reports, as (from, to); (-1, -1) when absent.
QPair<int, int> rangeOf(const FilterState &s, const QString &fieldName)
{
    // Keeps the two ends of an optional range, or (-1, -1) when the range is absent.
    auto pair = [](const std::optional<NumberRange> &r) {
        return r ? qMakePair(r->from, r->to) : qMakePair(-1, -1);
    };
    // Prefixes select the condition, so "yearSince" and "yearTo" both read s.year; the seen names
    // start with "seen" and never reach the year branch.
    if (fieldName.startsWith("year")) return pair(s.year);
    if (fieldName.startsWith("length")) return pair(s.length);
    if (fieldName.startsWith("rating")) return pair(s.rating);
    if (fieldName.startsWith("myRating")) return pair(s.myRating);
    // Both seen fields read the same seen condition, split into a month pair and a year pair.
    if (fieldName.startsWith("seenMonth"))
        return s.seen ? qMakePair(s.seen->sinceMonth, s.seen->toMonth) : qMakePair(-1, -1);
    if (fieldName.startsWith("seenYear"))
        return s.seen ? qMakePair(s.seen->sinceYear, s.seen->toYear) : qMakePair(-1, -1);
    return {-1, -1};
}

void typeInto(NumberField *f, const QString &text)
{
    // Selecting first makes the typed text replace the whole value, as a user would after
    // selecting the field's text.
    f->selectAll();
    QTest::keyClicks(f, text);
}

QPoint spinButton(NumberField *f, QStyle::SubControl which)
{
    // Builds a spin box style option matching the field's own state, so the style reports the
    // button rectangle where the real button is drawn.
    QStyleOptionSpinBox opt;
    opt.initFrom(f);
    opt.subControls = QStyle::SC_All;
    opt.frame = true;
    opt.buttonSymbols = f->buttonSymbols();
    // Both steps are marked enabled so the style reports a rectangle for either button, whatever
    // the field's current value.
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return f->style()->subControlRect(QStyle::CC_SpinBox, &opt, which, f).center();
}

// Clicks a row of a selection window's list.
void clickRow(SelectionWindow *w, int row)
{
    QListWidget *list = w->list();
    // Scrolling first makes the row's visual rectangle valid; a row outside the viewport would
    // give a click point outside the list.
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Row indexes into the fixed name lists; indexOf gives -1 for a name not in the list.
int genre(const QString &name) { return int(FilterLists::genres().indexOf(name)); }
int country(const QString &name) { return int(FilterLists::countries().indexOf(name)); }

} // namespace

class TestFilterStrip : public QObject
{
    Q_OBJECT
private slots:
    void typedYearWaitsTwoSecondsByDefault();
    void typedYearAppliesOnceAfterTheLastKey();
    void everyKeyRestartsTheWait();
    void typedYearBelow1888IsIgnored();
    void spinButtonsApplyAtOnce();
    void toBelowFromLowersFrom_data();
    void toBelowFromLowersFrom();
    void fromAboveToRaisesTo_data();
    void fromAboveToRaisesTo();
    void seenRangeAcrossYears();
    void rightClickResets_data();
    void rightClickResets();
    void middleClickEmpties_data();
    void middleClickEmpties();
    void threeStateBoxes_data();
    void threeStateBoxes();
    void digitLimits_data();
    void digitLimits();
    void enterMovesTheFocus_data();
    void enterMovesTheFocus();
    void spaceKeysReachTheToFields_data();
    void spaceKeysReachTheToFields();
    void ageFilter();
    void customFieldsApplyOnClick();
    void settingsShowControlsAndTheirConditions();
    void noFilteringUntilEnabled();
    void resetToDefaults();
    void quickSearchReplacesTheTitle();
    void placedOverColumns();

    void selectionWindowOptions();
    void selectionWindowTicks();
    void countryWindowListsPresentCountries();
    void emptyCountryListFocusesOk();
    void genreFieldOpensTheWindowAndApplies();
    void genreFieldKeys();
    void middleClickClearsASelection();
};

// The program's own wait: nothing applies before two seconds have passed since the last key.
void TestFilterStrip::typedYearWaitsTwoSecondsByDefault()
{
    // A delay argument of 0 keeps the strip's own typing delay rather than the 40 ms test delay.
    Strip f(everythingShown(), 0);
    typeInto(f.strip->yearTo(), "1995");
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    QCOMPARE(f.changes.count(), 0);
    QVERIFY(!f.strip->state().year);
    QTRY_COMPARE_WITH_TIMEOUT(f.changes.count(), 1, 10000);
    // The clock starts after the last key, and 10 ms of tolerance allows for timer granularity, so
    // the check bounds the wait from below at about two seconds.
    QVERIFY2(sinceLastKey.elapsed() >= 1990, qPrintable(QString::number(sinceLastKey.elapsed())));
    // Only "To" was typed, so "Since" keeps its lower bound of 1888.
    QCOMPARE(rangeOf(f.strip->state(), "year"), qMakePair(1888, 1995));
}

void TestFilterStrip::typedYearAppliesOnceAfterTheLastKey()
{
    Strip f;
    typeInto(f.strip->yearTo(), "1995");
    QCOMPARE(f.changes.count(), 0);
    QVERIFY(!f.strip->state().year);
    QTRY_COMPARE(f.changes.count(), 1);
    QCOMPARE(rangeOf(f.strip->state(), "year"), qMakePair(1888, 1995));
    // Guards against a second application of the same typed value after the first one.
    QVERIFY(f.staysAt(1));
}

void TestFilterStrip::everyKeyRestartsTheWait()
{
    // Every prefix of 120 is a valid length, so a wait that did not restart would apply 1 or 12.
    const int delay = 300, gap = 200;
    Strip f(everythingShown(), delay);
    NumberField *to = f.strip->lengthTo();
    QElapsedTimer sinceKey;
    to->selectAll();
    for (const char *key : {"1", "2", "0"}) {
        if (sinceKey.isValid()) {
            QTest::qWait(gap);
            // Each gap of 200 ms stays under the 300 ms delay, so a restarting wait never fires
            // between keys; if the machine stalled past the delay the check is skipped rather than
            // failed.
            if (sinceKey.elapsed() < delay - 10)  // a stalled machine proves nothing either way
                QCOMPARE(f.changes.count(), 0);
        }
        QTest::keyClicks(to, key);
        sinceKey.start();
    }
    QTRY_COMPARE_WITH_TIMEOUT(f.changes.count(), 1, 10000);
    // "From" keeps its lower bound of 1, so the final value 120 gives the range (1, 120).
    QCOMPARE(rangeOf(f.strip->state(), "lengthTo"), qMakePair(1, 120));
}

void TestFilterStrip::typedYearBelow1888IsIgnored()
{
    Strip f;
    // 19 is below the lowest year of 1888, so the value is not taken at all and nothing waits to
    // apply.
    typeInto(f.strip->yearTo(), "19");
    QVERIFY(f.staysAt(0));
    QVERIFY(!f.strip->state().year);
    // Finishing the year applies it.
    QTest::keyClicks(f.strip->yearTo(), "95");
    QTRY_COMPARE_WITH_TIMEOUT(f.changes.count(), 1, 10000);
    // Typing "95" after "19" continues the same text, giving 1995.
    QCOMPARE(rangeOf(f.strip->state(), "year"), qMakePair(1888, 1995));
}

void TestFilterStrip::spinButtonsApplyAtOnce()
{
    Strip f;
    QVERIFY(f.showActive());
    NumberField *to = f.strip->yearTo();
    // "To" starts at the last year, so one step down gives lastYear - 1 and applies at once
    // without a typing wait.
    QTest::mouseClick(to, Qt::LeftButton, {}, spinButton(to, QStyle::SC_SpinBoxDown));
    QCOMPARE(f.changes.count(), 1);
    QCOMPARE(rangeOf(f.strip->state(), "year"), qMakePair(1888, FilterRanges::lastYear() - 1));
    QTest::keyClick(to, Qt::Key_Down);  // the wheel arrives as Down
    QCOMPARE(f.changes.count(), 2);
    QCOMPARE(rangeOf(f.strip->state(), "year"), qMakePair(1888, FilterRanges::lastYear() - 2));

    // Up at the end of the range changes nothing, so nothing applies...
    NumberField *since = f.strip->yearSince();
    // "Since" already sits at its minimum of 1888, so the step has no effect and the count stays
    // at 2.
    QTest::mouseClick(since, Qt::LeftButton, {}, spinButton(since, QStyle::SC_SpinBoxDown));
    QCOMPARE(f.changes.count(), 2);
    // ...except for my rating and the seen dates, whose buttons always apply.
    NumberField *mine = f.strip->myRatingTo();
    // My rating "To" is already at its maximum of 10; the step still applies, so the count goes to
    // 3 with the range unchanged at (0, 10).
    QTest::mouseClick(mine, Qt::LeftButton, {}, spinButton(mine, QStyle::SC_SpinBoxUp));
    QCOMPARE(f.changes.count(), 3);
    QCOMPARE(rangeOf(f.strip->state(), "myRating"), qMakePair(0, 10));
    // A step settles a typed value still waiting, once.
    typeInto(to, "2000");
    // Stepping up from the typed 2000 gives 2001, applied at once; the pending typed value must
    // not apply again when its delay runs out.
    QTest::keyClick(to, Qt::Key_Up);
    QCOMPARE(f.changes.count(), 4);
    QCOMPARE(rangeOf(f.strip->state(), "year"), qMakePair(1888, 2001));
    QVERIFY(f.staysAt(4));
}

void TestFilterStrip::toBelowFromLowersFrom_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("fromValue");
    QTest::addColumn<QString>("typed");
    // In each row the typed "To" value lies below the preset "From" value, e.g. year: since 2000,
    // then 1990 typed into "To".
    QTest::newRow("year") << "yearSince" << "yearTo" << 2000 << "1990";
    QTest::newRow("length") << "lengthFrom" << "lengthTo" << 120 << "90";
    QTest::newRow("rating") << "ratingFrom" << "ratingTo" << 50 << "30";
    QTest::newRow("my rating") << "myRatingFrom" << "myRatingTo" << 8 << "3";
}

void TestFilterStrip::toBelowFromLowersFrom()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, fromValue);
    QFETCH(QString, typed);
    Strip f;
    // A set "From" value is expected to apply straight away, as the count of 1 shows.
    field(f.strip, from)->setValue(fromValue);
    QCOMPARE(f.changes.count(), 1);
    typeInto(field(f.strip, to), typed);
    QTRY_COMPARE_WITH_TIMEOUT(f.changes.count(), 2, 10000);
    // The "From" field itself is lowered to the typed value, so the range collapses to one point,
    // e.g. (1990, 1990) for the year row.
    QCOMPARE(field(f.strip, from)->value(), typed.toInt());
    QCOMPARE(rangeOf(f.strip->state(), from), qMakePair(typed.toInt(), typed.toInt()));
    QVERIFY(f.staysAt(2));  // the correction itself applies nothing more
}

void TestFilterStrip::fromAboveToRaisesTo_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("toValue");
    QTest::addColumn<int>("fromValue");
    QTest::newRow("rating") << "ratingFrom" << "ratingTo" << 50 << 70;
    QTest::newRow("length") << "lengthFrom" << "lengthTo" << 90 << 95;
    QTest::newRow("year") << "yearSince" << "yearTo" << 1990 << 2000;
}

void TestFilterStrip::fromAboveToRaisesTo()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, toValue);
    QFETCH(int, fromValue);
    Strip f;
    // The "To" field is preset below the "From" value typed next, e.g. rating: to 50, then 70
    // typed into "From".
    field(f.strip, to)->setValue(toValue);  // not typed, not stepped: applies nothing
    QCOMPARE(f.changes.count(), 0);
    typeInto(field(f.strip, from), QString::number(fromValue));
    // No wait is needed: a typed "From" value applies at once, and "To" is raised to match it.
    QCOMPARE(field(f.strip, to)->value(), fromValue);
    QCOMPARE(rangeOf(f.strip->state(), from), qMakePair(fromValue, fromValue));
    // Typing applies each valid value once; the raised "To" adds nothing.
    const int validPrefixes = from == "yearSince" ? 1 : QString::number(fromValue).size();
    // For year 2000 only the full text is at least 1888, so one change; for rating 70 both "7" and
    // "70" are valid, so two; for length 95, "9" and "95" give two.
    QCOMPARE(f.changes.count(), validPrefixes);
}

void TestFilterStrip::seenRangeAcrossYears()
{
    // 06/2012 to 02/2013 is one range: a "To" month below the "Since" month is no fault.
    Strip f;
    // Three set values plus one typed month; three changes are expected in all once the typing
    // wait has passed.
    f.strip->seenMonthSince()->setValue(6);
    f.strip->seenYearSince()->setValue(2012);
    f.strip->seenYearTo()->setValue(2013);
    typeInto(f.strip->seenMonthTo(), "2");
    QTRY_COMPARE_WITH_TIMEOUT(f.changes.count(), 3, 10000);
    const FilterState s = f.strip->state();
    QVERIFY(s.seen);
    // The seen condition stores month and year separately for both ends; the date-part flag is set
    // because seenWithDate is on in everythingShown.
    QCOMPARE(QList<int>({s.seen->sinceMonth, s.seen->sinceYear, s.seen->toMonth, s.seen->toYear}),
             QList<int>({6, 2012, 2, 2013}));
    QVERIFY(s.seen->withDate);
    // A range that ends before it starts starts where it ends.
    typeInto(f.strip->seenYearTo(), "2012");
    // "To" is now 02/2012, before "Since" at 06/2012, so the "Since" fields are moved to 02/2012.
    QTRY_COMPARE_WITH_TIMEOUT(f.changes.count(), 4, 10000);
    QCOMPARE(f.strip->seenMonthSince()->value(), 2);
    QCOMPARE(f.strip->seenYearSince()->value(), 2012);
}

void TestFilterStrip::rightClickResets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("reset");
    // Each row gives a field, a value to set, and the value a right click must restore: the lower
    // or upper end of that field's range.
    QTest::newRow("year to") << "yearTo" << 1995 << FilterRanges::lastYear();
    QTest::newRow("year since") << "yearSince" << 1950 << 1888;
    QTest::newRow("length from") << "lengthFrom" << 90 << 1;
    QTest::newRow("length to") << "lengthTo" << 120 << 5520;
    QTest::newRow("rating from") << "ratingFrom" << 60 << 0;
    QTest::newRow("rating to") << "ratingTo" << 60 << 100;
    QTest::newRow("my rating from") << "myRatingFrom" << 5 << 0;
    QTest::newRow("my rating to") << "myRatingTo" << 5 << 10;
    QTest::newRow("seen month since") << "seenMonthSince" << 3 << 1;
    QTest::newRow("seen month to") << "seenMonthTo" << 3 << 12;
    QTest::newRow("seen year since") << "seenYearSince" << 2000 << 1888;
    QTest::newRow("seen year to") << "seenYearTo" << 2000 << FilterRanges::lastYear();
}

void TestFilterStrip::rightClickResets()
{
    QFETCH(QString, name);
    QFETCH(int, changed);
    QFETCH(int, reset);
    Strip f;
    QVERIFY(f.showActive());
    NumberField *n = field(f.strip, name);
    n->setValue(changed);
    // Setting the value may itself emit, so the count is cleared to measure only the right click.
    f.changes.clear();
    // The click goes to the field's inner editor, where the mouse event lands in real use.
    QTest::mouseClick(n->editor(), Qt::RightButton, {}, n->editor()->rect().center());
    QCOMPARE(n->value(), reset);
    QCOMPARE(f.changes.count(), 1);
    // The right click must not open the line edit's context menu as well.
    QVERIFY(!QApplication::activePopupWidget());  // no edit menu
    const QPair<int, int> range = rangeOf(f.strip->state(), name);
    // Field names holding "To" (yearTo, seenMonthTo, …) are checked against the upper end of the
    // reported range; the rest against the lower end.
    QCOMPARE(name.contains("To") ? range.second : range.first, reset);
}

void TestFilterStrip::middleClickEmpties_data()
{
    QTest::addColumn<QString>("name");
    // Every text field the strip filters on, including the people field that the strip holds but
    // does not own.
    for (const char *n : {"title", "director", "people", "custom1", "custom2", "custom3"})
        QTest::newRow(n) << n;
}

void TestFilterStrip::middleClickEmpties()
{
    QFETCH(QString, name);
    Strip f;
    QVERIFY(f.showActive());
    QLineEdit *edit = textField(f, name);
    edit->setText("Nolan");
    f.changes.clear();
    // A middle click empties the field and applies the change once.
    QTest::mouseClick(edit, Qt::MiddleButton, {}, edit->rect().center());
    QCOMPARE(edit->text(), QString());
    QCOMPARE(f.changes.count(), 1);
}

void TestFilterStrip::threeStateBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("hints");  // grey, tick, empty
    QTest::newRow("HD") << "hd" << QStringList{"Shows only HD", "Does not show HD", "Shows HD and other"};
    QTest::newRow("series") << "series"
                            << QStringList{"Shows only series", "Shows only movies", "Shows movies and series"};
    QTest::newRow("seen") << "seen"
                          << QStringList{"Shows only seen", "Shows only unseen", "Shows seen and unseen"};
}

void TestFilterStrip::threeStateBoxes()
{
    QFETCH(QString, box);
    QFETCH(QStringList, hints);
    Strip f;
    QVERIFY(f.showActive());
    // The box, its label and the expected label text are chosen by the row name, with "seen" as
    // the fallthrough.
    ThreeStateBox *b = box == "hd" ? f.strip->hdBox() : box == "series" ? f.strip->seriesBox() : f.strip->seenBox();
    QLabel *label = box == "hd" ? f.strip->hdLabel() : box == "series" ? f.strip->seriesLabel() : f.strip->seenLabel();
    QCOMPARE(label->text(), box == "hd" ? QString("HD") : box == "series" ? QString("S") : QString("Se."));
    // Without a seen condition the seen box state reads as Grey.
    auto stateOf = [&](const FilterState &s) {
        if (box == "hd") return s.hd;
        if (box == "series") return s.series;
        return s.seen ? s.seen->box : TriState::Grey;
    };
    // The states after 0, 1, 2 and 3 clicks: Grey, Ticked, Unticked, then back to Grey.
    const TriState cycle[] = {TriState::Grey, TriState::Ticked, TriState::Unticked, TriState::Grey};
    QCOMPARE(b->state(), TriState::Grey);
    QCOMPARE(b->toolTip(), hints[0]);
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCOMPARE(b->state(), cycle[click]);
        QCOMPARE(stateOf(f.strip->state()), cycle[click]);
        // Tooltips follow the state: click 1 (Ticked) shows hints[1], click 2 hints[2], click 3
        // returns to Grey and hints[0].
        QCOMPARE(b->toolTip(), hints[click % 3]);
        QCOMPARE(label->toolTip(), hints[click % 3]);
        QCOMPARE(f.changes.count(), click);
    }
    // The keys of the main window go the same way.
    if (box == "hd")
        f.strip->cycleHd();
    else if (box == "series")
        f.strip->cycleSeries();
    else
        f.strip->cycleSeen();
    // After three clicks the box is back at Grey, so one cycle step gives Ticked and a fourth
    // change.
    QCOMPARE(stateOf(f.strip->state()), TriState::Ticked);
    QCOMPARE(f.changes.count(), 4);
}

void TestFilterStrip::digitLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cursor");  // -1: the whole text selected
    QTest::addColumn<QString>("keys");  // "<" stands for Backspace
    QTest::addColumn<QString>("text");
    // The spin boxes themselves would take a leading zero: "02013" reads as 2013.
    QTest::newRow("year full") << "yearTo" << 2013 << 0 << "0" << "2013";
    QTest::newRow("length full") << "lengthTo" << 5520 << 0 << "0" << "5520";
    // Length holds at most four digits: from "1" with the cursor after it, three zeros are taken
    // and the fourth is refused, giving "1000".
    QTest::newRow("length fills to four") << "lengthFrom" << 1 << 1 << "0000" << "1000";
    QTest::newRow("rating full") << "ratingTo" << 100 << 0 << "0" << "100";
    QTest::newRow("month full") << "seenMonthTo" << 12 << 0 << "0" << "12";
    QTest::newRow("my rating full") << "myRatingTo" << 10 << 0 << "0" << "10";
    QTest::newRow("days full") << "days" << 28 << 0 << "0" << "28";
    // With the whole text selected, the typed digit replaces it rather than being refused.
    QTest::newRow("a selection is replaced") << "yearTo" << 2013 << -1 << "1" << "1";
    // With the cursor at the end of "2013", Backspace removes the last digit, so length limits do
    // not block deletion.
    QTest::newRow("backspace shortens a full text") << "yearTo" << 2013 << 4 << "<" << "201";
}

void TestFilterStrip::digitLimits()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    Strip f;
    NumberField *n = field(f.strip, name);
    n->setValue(value);
    // A negative cursor means select all; any other value places the cursor at that position.
    if (cursor < 0)
        n->selectAll();
    else
        n->editor()->setCursorPosition(cursor);
    for (QChar k : keys) {
        // The "<" marker is sent as Backspace; every other character is typed as itself.
        if (k == u'<')
            QTest::keyClick(n, Qt::Key_Backspace);
        else
            QTest::keyClicks(n, QString(k));
    }
    QCOMPARE(n->editor()->text(), text);
}

void TestFilterStrip::enterMovesTheFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");  // empty: the grid
    // From and Since fields pass the focus to the field below them.
    QTest::newRow("year since") << "yearSince" << "yearTo";
    QTest::newRow("length from") << "lengthFrom" << "lengthTo";
    QTest::newRow("rating from") << "ratingFrom" << "ratingTo";
    QTest::newRow("my rating from") << "myRatingFrom" << "myRatingTo";
    QTest::newRow("seen month since") << "seenMonthSince" << "seenMonthTo";
    QTest::newRow("seen year since") << "seenYearSince" << "seenYearTo";
    // Every "To" field and every text field but the custom ones hands the focus to the grid
    // through focusGridRequested.
    for (const char *n : {"yearTo", "lengthTo", "ratingTo", "myRatingTo", "seenMonthTo", "seenYearTo",
                          "days", "title", "director", "people", "genres", "countries"})
        QTest::newRow(n) << n << "";
    QTest::newRow("custom field keeps the focus") << "custom1" << "custom1";
}

void TestFilterStrip::enterMovesTheFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Strip f;
    QVERIFY(f.showActive());
    // Number field names are tried first; a name field() does not know falls back to a text field.
    QWidget *start = field(f.strip, from) ? static_cast<QWidget *>(field(f.strip, from)) : textField(f, from);
    QWidget *target = to.isEmpty() ? nullptr
                      : field(f.strip, to) ? static_cast<QWidget *>(field(f.strip, to))
                                           : textField(f, to);
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    // Enter must only move the focus: the change count stays at 0 in every row.
    QTest::keyClick(start, Qt::Key_Return);
    if (target) {
        QVERIFY(target->hasFocus());
        QCOMPARE(f.gridFocus.count(), 0);
    } else {
        QCOMPARE(f.gridFocus.count(), 1);
    }
    QCOMPARE(f.changes.count(), 0);
}

// The grid's Space keys (Shift: year, Ctrl: length, bare: rating) focus the first field of
// the pair; the same key pressed again once the field has had the focus for a moment moves on
// to the "To" field.
void TestFilterStrip::spaceKeysReachTheToFields_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("again");  // "grid": the grid's key again, else a key in the field
    QTest::addColumn<bool>("moment");    // whether the field had the focus for a moment
    QTest::addColumn<QString>("focused");
    QTest::newRow("year: Shift+Space in the field") << "year" << "Shift+Space" << true << "yearTo";
    QTest::newRow("length: Ctrl+Space in the field") << "length" << "Ctrl+Space" << true << "lengthTo";
    QTest::newRow("rating: Space in the field") << "rating" << "Space" << true << "ratingTo";
    QTest::newRow("length: the grid's key again") << "length" << "grid" << true << "lengthTo";
    QTest::newRow("rating: Shift+Space is not its key") << "rating" << "Shift+Space" << true
                                                        << "ratingFrom";
    QTest::newRow("year: Space is not its key") << "year" << "Space" << true << "yearSince";
    QTest::newRow("year: the key that brought the focus does not count")
        << "year" << "Shift+Space" << false << "yearSince";
}

void TestFilterStrip::spaceKeysReachTheToFields()
{
    QFETCH(QString, pair);
    QFETCH(QString, again);
    QFETCH(bool, moment);
    QFETCH(QString, focused);
    Strip f;
    QVERIFY(f.showActive());
    // Stands in for the grid's key by calling the strip's focus method for the pair.
    const auto gridKey = [&] {
        if (pair == "year")
            f.strip->focusYearSince();
        else if (pair == "length")
            f.strip->focusLengthFrom();
        else
            f.strip->focusRatingFrom();
    };
    // The year pair begins with "yearSince"; the others with "<pair>From".
    NumberField *first = field(f.strip, pair == "year" ? "yearSince" : pair + "From");
    gridKey();
    QVERIFY(first->hasFocus());
    // The 20 ms wait lets the field hold the focus for a moment, so a repeated key moves on to
    // "To".
    if (moment)
        QTest::qWait(20);
    if (again == "grid") {
        gridKey();
    } else {
        const Qt::KeyboardModifiers mods = again.startsWith("Shift") ? Qt::ShiftModifier
                                           : again.startsWith("Ctrl") ? Qt::ControlModifier
                                                                      : Qt::NoModifier;
        QTest::keyClick(first, Qt::Key_Space, mods);
    }
    // On failure, the message names the widget that holds the focus, by its accessible name.
    QVERIFY2(field(f.strip, focused)->hasFocus(),
             qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName()
                                                    : QString("nothing")));
}

void TestFilterStrip::ageFilter()
{
    Settings s = everythingShown();
    // The settings carry an age limit of 5 days, shown in the days field before the box is ticked.
    s.ageTo = 5;
    Strip f(s);
    QSignalSpy settingsChanged(f.strip, &FilterStrip::settingsChanged);
    QCOMPARE(f.strip->ageBox()->text(), QString("Age to:"));
    QCOMPARE(f.strip->daysLabel()->text(), QString("days"));
    QCOMPARE(f.strip->ageDaysField()->value(), 5);
    // While the age box is unticked a new value changes only the settings, not the filter.
    f.strip->ageDaysField()->setValue(6);  // unticked: recorded, not filtered
    QCOMPARE(f.changes.count(), 0);
    QCOMPARE(settingsChanged.count(), 1);
    // Ticking the box applies the recorded 6 days.
    f.strip->ageBox()->click();
    QCOMPARE(f.changes.count(), 1);
    QCOMPARE(f.strip->state().ageDays, std::optional<int>(6));
    // Zero is a valid age limit and applies as 0 days rather than turning the condition off.
    f.strip->ageDaysField()->setValue(0);
    QCOMPARE(f.changes.count(), 2);
    QCOMPARE(f.strip->state().ageDays, std::optional<int>(0));
    f.strip->ageBox()->click();
    QCOMPARE(f.changes.count(), 3);
    QVERIFY(!f.strip->state().ageDays);
    Settings stored;
    f.strip->storeSettings(stored);
    // The value stored is the last one set, 0, whether or not the box is ticked.
    QCOMPARE(stored.ageTo, 0);
}

void TestFilterStrip::customFieldsApplyOnClick()
{
    Strip f;
    QVERIFY(f.showActive());
    QLineEdit *c2 = f.strip->customEdit(1);
    // A click into the field alone applies once.
    QTest::mouseClick(c2, Qt::LeftButton, {}, c2->rect().center());
    QCOMPARE(f.changes.count(), 1);
    QTest::keyClicks(c2, "ab");
    // Custom fields apply on every key with no wait: one change per character, three in all.
    QCOMPARE(f.changes.count(), 3);
    QCOMPARE(f.strip->state().custom[1], QString("ab"));
}

void TestFilterStrip::settingsShowControlsAndTheirConditions()
{
    // Default settings leave every optional control off, while the basic controls stay shown.
    Strip f(Settings{});
    FilterStrip *s = f.strip;
    QList<QWidget *> optional{s->myRatingFrom(), s->myRatingTo(), s->seenBox(), s->seenLabel(),
                              s->seenMonthSince(), s->seenYearTo(), s->ageBox(), s->ageDaysField(),
                              s->daysLabel(), s->customEdit(0), s->customEdit(2)};
    for (QWidget *w : optional)
        QVERIFY(w->isHidden());
    for (QWidget *w : QList<QWidget *>{s->hdBox(), s->hdLabel(), s->seriesBox(), s->seriesLabel(),
                                       s->titleEdit(), s->yearTo(), s->ratingFrom()})
        QVERIFY(!w->isHidden());

    s->applySettings(everythingShown());
    for (QWidget *w : optional)
        QVERIFY(!w->isHidden());
    // With seen dates off, the seen box stays but its month and year fields are hidden.
    Settings noDates = everythingShown();
    noDates.seenWithDate = false;
    s->applySettings(noDates);
    QVERIFY(!s->seenBox()->isHidden());
    QVERIFY(s->seenMonthSince()->isHidden());
    QVERIFY(s->seenYearTo()->isHidden());

    // A hidden control filters nothing: its condition goes with it, and the list is filtered
    // again.
    s->applySettings(everythingShown());
    // Conditions set while the controls are shown, to check that hiding drops them.
    s->myRatingFrom()->setValue(5);
    s->customEdit(0)->setText("box");
    f.people->setText("Pacino");
    QVERIFY(s->state().myRating);
    f.changes.clear();
    Settings hidden = everythingShown();
    hidden.myRating = false;
    hidden.custom[0] = false;
    hidden.actorsWithPhotos = false;
    // Hiding my rating, custom 1 and the people field drops their conditions and filters again
    // with a single change.
    s->applySettings(hidden);
    QCOMPARE(f.changes.count(), 1);
    QVERIFY(!s->state().myRating);
    QCOMPARE(s->state().custom[0], QString());
    QCOMPARE(s->state().people, QString());
    // Applying identical settings a second time emits nothing.
    s->applySettings(hidden);
    QCOMPARE(f.changes.count(), 1);  // nothing changed
    // The hidden widgets kept their values, so showing them again restores the conditions (from 5,
    // "Pacino").
    s->applySettings(everythingShown());
    QCOMPARE(s->state().myRating->from, 5);
    QCOMPARE(s->state().people, QString("Pacino"));
}

void TestFilterStrip::noFilteringUntilEnabled()
{
    Strip f;
    // With filtering off the controls still record their values in the state; only filterChanged
    // is held back.
    f.strip->setFilteringEnabled(false);
    QTest::keyClicks(f.strip->titleEdit(), "alien");
    f.strip->hdBox()->click();
    f.strip->yearSince()->setValue(1990);
    QCOMPARE(f.changes.count(), 0);
    const FilterState s = f.strip->state();
    QCOMPARE(s.title, QString("alien"));
    QCOMPARE(s.hd, TriState::Ticked);
    QCOMPARE(rangeOf(s, "year"), qMakePair(1990, FilterRanges::lastYear()));
    // Enabling alone emits nothing; the next edit emits as usual.
    f.strip->setFilteringEnabled(true);
    QCOMPARE(f.changes.count(), 0);
    QTest::keyClicks(f.strip->titleEdit(), "s");
    QCOMPARE(f.changes.count(), 1);
}

void TestFilterStrip::resetToDefaults()
{
    Strip f;
    QVERIFY(f.showActive());
    FilterStrip *s = f.strip;
    s->titleEdit()->setText("alien");
    s->directorEdit()->setText("Scott");
    f.people->setText("Weaver");
    s->customEdit(2)->setText("x");
    s->genreWindow()->setTicked(genre("Horror"), true);
    s->hdBox()->click();
    s->seenBox()->click();
    s->yearSince()->setValue(1970);
    s->lengthFrom()->setValue(100);
    s->ageBox()->click();
    QTest::mouseClick(s->ratingTo(), Qt::LeftButton, {}, spinButton(s->ratingTo(), QStyle::SC_SpinBoxDown));
    // The typed value is still inside its typing delay when the reset happens.
    typeInto(s->myRatingTo(), "7");  // still waiting
    QVERIFY(s->state() != FilterState());
    f.changes.clear();

    // The reset emits no filterChanged of its own.
    s->resetToDefaults();
    QCOMPARE(f.changes.count(), 0);
    QVERIFY(s->state() == FilterState());
    QCOMPARE(s->titleEdit()->text(), QString());
    QCOMPARE(f.people->text(), QString());
    QVERIFY(s->genreWindow()->selectedNames().isEmpty());
    QCOMPARE(s->hdBox()->state(), TriState::Grey);
    QCOMPARE(s->hdBox()->toolTip(), QString("Shows only HD"));
    QCOMPARE(s->seenBox()->state(), TriState::Grey);
    QCOMPARE(s->yearSince()->value(), 1888);
    QCOMPARE(s->ratingTo()->value(), 100);
    QCOMPARE(s->myRatingTo()->value(), 10);
    QVERIFY(!s->ageBox()->isChecked());
    // The forgotten value does not apply after the reset, and the state stays at the defaults.
    QVERIFY(f.staysAt(0));  // the typed value that was waiting is forgotten
    QVERIFY(s->state() == FilterState());
}

void TestFilterStrip::quickSearchReplacesTheTitle()
{
    Strip f;
    QVERIFY(f.showActive());
    f.strip->titleEdit()->setText("alien");
    f.changes.clear();
    // A quick search starting with "m" replaces whatever title was there.
    f.strip->startQuickSearch("m");
    QCOMPARE(f.strip->titleEdit()->text(), QString("m"));
    QCOMPARE(f.changes.count(), 2);  // emptied, then set
    QVERIFY(f.strip->titleEdit()->hasFocus());
    // The cursor sits after the typed character with nothing selected, so the next key appends
    // instead of replacing.
    QCOMPARE(f.strip->titleEdit()->cursorPosition(), 1);
    QVERIFY(!f.strip->titleEdit()->hasSelectedText());
    QTest::keyClicks(f.strip->titleEdit(), "a");
    QCOMPARE(f.strip->state().title, QString("ma"));
}

void TestFilterStrip::placedOverColumns()
{
    Settings s = everythingShown();
    s.originalTitle = true;
    Strip f(s);
    const QVector<QRect> cols = columnRects(s);
    FilterStrip *st = f.strip;
    // The title field spans the title and the original title.
    QCOMPARE(st->titleEdit()->x(), cols[ColTitle].x());
    // Widths are one pixel less than the span they cover; here the span is the title and original
    // title columns together.
    QCOMPARE(st->titleEdit()->width(), cols[ColTitle].width() + cols[ColOriginalTitle].width() - 1);
    QCOMPARE(st->genresEdit()->geometry().left(), cols[ColGenre].x());
    QCOMPARE(st->genresEdit()->width(), cols[ColGenre].width() - 1);
    QCOMPARE(st->countriesEdit()->x(), cols[ColCountry].x());
    QCOMPARE(st->customEdit(2)->x(), cols[ColCustom3].x());
    // Pairs: "From" above "To", both within their column.
    QCOMPARE(st->yearSince()->x(), cols[ColYear].x());
    QCOMPARE(st->yearTo()->x(), cols[ColYear].x());
    // The "Since" field ends above the top of "To", and "To" lines up with the title field.
    QVERIFY(st->yearSince()->geometry().bottom() < st->yearTo()->y());
    QCOMPARE(st->titleEdit()->y(), st->yearTo()->y());
    // The HD box and the rating "From" field both lie inside the rating column, with the rating
    // field right of the HD label.
    QVERIFY(cols[ColRating].contains(QPoint(st->hdBox()->x(), 0)));
    QVERIFY(cols[ColRating].contains(QPoint(st->ratingFrom()->geometry().right(), 0)));
    QVERIFY(st->ratingFrom()->x() > st->hdLabel()->x());
    QVERIFY(cols[ColSeen].contains(QPoint(st->seenYearTo()->geometry().right(), 0)));
    QVERIFY(cols[ColAdded].contains(QPoint(st->daysLabel()->geometry().right(), 0)));
    QVERIFY(st->yearTo()->geometry().bottom() < st->height());

    // Without the original title the title field covers column 0 only.
    Strip plain;
    const QVector<QRect> plainCols = columnRects(everythingShown());
    // A fresh fixture without the original title column, for comparison.
    QCOMPARE(plain.strip->titleEdit()->width(), plainCols[ColTitle].width() - 1);
}

void TestFilterStrip::selectionWindowOptions()
{
    SelectionWindow w(SelectionWindow::Genres);
    QCOMPARE(w.windowTitle(), QString("Selection of genres"));
    QCOMPARE(SelectionWindow(SelectionWindow::Countries).windowTitle(), QString("Selection of countries"));
    QCOMPARE(w.onlyBox()->text(), QString("Only selected"));
    QCOMPARE(w.allBox()->text(), QString("All selected"));
    QCOMPARE(w.selectAllButton()->text(), QString("Select all"));
    QCOMPARE(w.deselectAllButton()->text(), QString("Deselect all"));
    QCOMPARE(w.okButton()->text(), QString("OK"));
    QVERIFY(w.allBox()->isEnabled());
    // Ticking "Only selected" disables "All selected"; unticking enables it again.
    w.onlyBox()->click();
    QVERIFY(!w.allBox()->isEnabled());
    w.onlyBox()->click();
    QVERIFY(w.allBox()->isEnabled());
    // With only-selected set, "All selected" is disabled while still ticked.
    w.setOptions(true, true);
    QVERIFY(!w.allBox()->isEnabled());
    QVERIFY(w.allSelected());
    w.setOptions(false, true);
    QVERIFY(w.allBox()->isEnabled());
}

void TestFilterStrip::selectionWindowTicks()
{
    SelectionWindow w(SelectionWindow::Genres);
    // The genre list has 26 rows.
    QCOMPARE(w.list()->count(), 26);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // It starts on its first row, in the list.
    QCOMPARE(w.list()->currentRow(), 0);
    QVERIFY(w.list()->hasFocus());

    // A click on the row's text or on its box toggles once; Space toggles the current row.
    clickRow(&w, genre("Drama"));
    QCOMPARE(w.selectedNames(), QStringList({"Drama"}));
    const QRect row = w.list()->visualItemRect(w.list()->item(genre("Comedy")));
    // A click 8 pixels from the row's left edge, on its box, also toggles once: Comedy is added
    // and names come back in list order.
    QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
    QCOMPARE(w.selectedNames(), QStringList({"Comedy", "Drama"}));
    // Space toggles the current row, which is Comedy after the last click, so only Drama stays.
    QTest::keyClick(w.list(), Qt::Key_Space);
    QCOMPARE(w.selectedNames(), QStringList({"Drama"}));

    // Ctrl+A in the list does nothing; elsewhere in the window it selects all, Ctrl+Q deselects.
    QTest::keyClick(w.list(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.selectedNames(), QStringList({"Drama"}));
    QCOMPARE(w.list()->selectedItems().size(), 1);
    // Ctrl+A sent to the OK button selects every genre in list order.
    QTest::keyClick(w.okButton(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.selectedNames(), FilterLists::genres());
    // Ctrl+Q deselects even when sent to the list, unlike Ctrl+A.
    QTest::keyClick(w.list(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(w.selectedNames().isEmpty());
    w.selectAllButton()->click();
    QCOMPARE(w.selectedNames().size(), 26);
    w.deselectAllButton()->click();
    QVERIFY(w.selectedNames().isEmpty());

    // Enter and Escape both close.
    QTest::keyClick(w.list(), Qt::Key_Return);
    // Enter closes the window by hiding it, so it can be shown again.
    QVERIFY(!w.isVisible());
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.list(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestFilterStrip::countryWindowListsPresentCountries()
{
    MovieTable table;
    // Four movies: two with countries in one cell, one duplicate, one empty; the list shows only
    // the countries present in the table.
    for (const char *c : {"Czech Republic, France", "USA", "", "France"}) {
        const int r = table.appendMovie();
        table.setCell(ColTitle, r, QStringLiteral("M%1").arg(r));
        table.setCell(ColCountry, r, QString::fromUtf8(c));
    }
    Strip f;
    QVERIFY(f.showActive());
    f.strip->setTable(&table);
    SelectionWindow *w = f.strip->countryWindow();
    w->setTicked(country("Japan"), true);  // ticked earlier, no longer in the list
    QStringList listed;
    ModalAnswerer answer({[&](QWidget *modal) {
        for (int r = 0; r < w->list()->count(); ++r)
            if (!w->list()->isRowHidden(r))
                listed << w->list()->item(r)->text();
        // The current row starts on the first shown country.
        QCOMPARE(w->list()->currentRow(), country("Czech Republic"));
        w->selectAllButton()->click();
        w->okButton()->click();
        if (modal->isVisible())
            modal->close();
    }});
    QTest::mouseClick(f.strip->countriesEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(answer.pending(), 0);
    QCOMPARE(listed, QStringList({"Czech Republic", "France", "USA"}));
    // Japan stays ticked although hidden, so it joins the three listed countries ticked by Select
    // all.
    QCOMPARE(f.strip->countriesEdit()->text(), QString("Czech Republic, France, Japan, USA"));
    QCOMPARE(f.strip->state().countries.names, QStringList({"Czech Republic", "France", "Japan", "USA"}));
    // Closing with OK applies once and hands the focus to the grid once.
    QCOMPARE(f.changes.count(), 1);
    QCOMPARE(f.gridFocus.count(), 1);

    // Deselect all unticks the unlisted countries as well.
    w->deselectAll();
    // Deselect all also clears Japan, which is not listed.
    QVERIFY(w->selectedNames().isEmpty());
}

void TestFilterStrip::emptyCountryListFocusesOk()
{
    MovieTable table;
    // The table's only movie has no country, so the list shows nothing.
    table.setCell(ColTitle, table.appendMovie(), "No country");
    Strip f;
    f.strip->setTable(&table);
    bool listEnabled = true, okFocused = false;
    int shown = -1;
    ModalAnswerer answer({[&](QWidget *modal) {
        SelectionWindow *w = f.strip->countryWindow();
        listEnabled = w->list()->isEnabled();
        // The window's focus widget is checked while it is open, before it closes.
        okFocused = w->focusWidget() == w->okButton();
        shown = 0;
        // Counts the rows left visible; with no countries present none are.
        for (int r = 0; r < w->list()->count(); ++r)
            shown += w->list()->isRowHidden(r) ? 0 : 1;
        // Return closes the window; any window still open is closed so the modal loop ends.
        QTest::keyClick(modal, Qt::Key_Return);
        if (modal->isVisible())
            modal->close();
    }});
    f.strip->openCountryWindow();
    QCOMPARE(answer.pending(), 0);
    // With no row to show, the list is disabled and the focus starts on OK.
    QVERIFY(!listEnabled);
    QCOMPARE(shown, 0);
    QVERIFY(okFocused);
}

void TestFilterStrip::genreFieldOpensTheWindowAndApplies()
{
    Settings settings = everythingShown();
    Strip f(settings);
    QVERIFY(f.showActive());
    QSignalSpy settingsChanged(f.strip, &FilterStrip::settingsChanged);
    ModalAnswerer answer({[&](QWidget *modal) {
        auto *w = qobject_cast<SelectionWindow *>(modal);
        // Any other modal that appears is closed untouched, so only the selection window is
        // answered.
        if (!w) {
            modal->close();
            return;
        }
        clickRow(w, genre("Drama"));
        clickRow(w, genre("Comedy"));
        // Two rows ticked and "Only selected" set before Return applies.
        w->onlyBox()->click();
        QTest::keyClick(w, Qt::Key_Return);
    }});
    QTest::mouseClick(f.strip->genresEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(answer.pending(), 0);
    // The field and its tooltip both list the selected genres joined by ", ".
    QCOMPARE(f.strip->genresEdit()->text(), QString("Comedy, Drama"));
    QCOMPARE(f.strip->genresEdit()->toolTip(), QString("Comedy, Drama"));
    const NameSelection g = f.strip->state().genres;
    QCOMPARE(g.names, QStringList({"Comedy", "Drama"}));
    QVERIFY(g.onlySelected);
    QCOMPARE(f.changes.count(), 1);
    QCOMPARE(f.gridFocus.count(), 1);
    // Changing only-selected emits settingsChanged once.
    QCOMPARE(settingsChanged.count(), 1);
    Settings stored;
    f.strip->storeSettings(stored);
    // The only-selected option is stored per window: genres on, countries unaffected.
    QVERIFY(stored.onlySelectedGenres);
    QVERIFY(!stored.onlySelectedCountries);
}

void TestFilterStrip::genreFieldKeys()
{
    Strip f;
    QVERIFY(f.showActive());
    QLineEdit *edit = f.strip->genresEdit();
    edit->setFocus();
    // Escape closes the window with it; the field does not open the selection for it, nor for
    // Enter (the focus goes to the grid) or a bare modifier.
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape, a bare Shift and Return open no window; Return asks for the grid focus once.
    QTest::keyClick(edit, Qt::Key_Shift);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.gridFocus.count(), 1);
    QCOMPARE(f.changes.count(), 0);

    // Any other key opens it; closing with Escape applies as well.
    ModalAnswerer answer({[&](QWidget *modal) {
        // Only a selection window gets War ticked; any modal is then closed with Escape.
        auto *w = qobject_cast<SelectionWindow *>(modal);
        if (w)
            w->setTicked(genre("War"), true);
        QTest::keyClick(modal, Qt::Key_Escape);
    }});
    // A letter key in the field opens the genre window.
    QTest::keyClick(edit, Qt::Key_W);
    QCOMPARE(answer.pending(), 0);
    // Closing with Escape still applies: the field shows War and one change is emitted.
    QCOMPARE(edit->text(), QString("War"));
    QCOMPARE(f.changes.count(), 1);
}

void TestFilterStrip::middleClickClearsASelection()
{
    Strip f;
    QVERIFY(f.showActive());
    SelectionWindow *w = f.strip->genreWindow();
    ModalAnswerer answer({[&](QWidget *modal) {
        // The window is answered directly through setTicked, and Return closes it.
        w->setTicked(genre("Horror"), true);
        w->setTicked(genre("Action"), true);
        QTest::keyClick(modal, Qt::Key_Return);
    }});
    f.strip->openGenreWindow();
    // Names appear in list order, so Action comes before Horror.
    QCOMPARE(f.strip->genresEdit()->text(), QString("Action, Horror"));
    f.changes.clear();
    // A middle click on the field clears the text, the window's selection and the genre condition
    // at once.
    QTest::mouseClick(f.strip->genresEdit(), Qt::MiddleButton, {}, QPoint(5, 5));
    QCOMPARE(f.strip->genresEdit()->text(), QString());
    QVERIFY(w->selectedNames().isEmpty());
    QVERIFY(!f.strip->state().genres.isActive());
    QCOMPARE(f.changes.count(), 1);
    // The middle click opens no selection window.
    QVERIFY(!QApplication::activeModalWidget());
}

RK_TEST_CLASS(TestFilterStrip);
#include "tst_filterstrip.moc"
