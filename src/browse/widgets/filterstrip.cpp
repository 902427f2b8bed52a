/*
 * Builds the filter strip that sits over the grid's columns, and turns its fields into a
 * FilterState. Text fields apply as they change. Each numeric range is a Pair of From and To
 * NumberFields: a change to one side corrects the other, then applyPair writes the range into
 * m_applied. The three-state boxes and the genre and country selection windows also write into
 * m_applied. Changes end in changed(), which emits filterChanged only while filtering is enabled
 * and no Quiet guard is alive, so values set from code under a guard do not filter. state() builds
 * the result from m_applied and the live text fields, leaving out what the settings hide, and
 * placeOver puts every control over the column rectangles it is given.
 */
#include "filterstrip.h"

#include "browse/widgets/selectionwindow.h"
#include "model/movietable.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// Sets a field's value without its change handlers applying anything.
class Quiet
{
public:
    // A counter rather than a flag lets guards nest: the strip stays quiet until the outermost
    // guard is destroyed.
    explicit Quiet(int &counter) : m_counter(counter) { ++m_counter; }
    ~Quiet() { --m_counter; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    int &m_counter;
};

bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt
           || key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_CapsLock
           || key == Qt::Key_NumLock;
}

} // namespace

// ---------------------------------------------------------------------------------------------

NumberField::NumberField(int minimum, int maximum, int digits, QWidget *parent)
    : QSpinBox(parent), m_digits(digits)
{
    setRange(minimum, maximum);
    // Without acceleration, holding an arrow key steps by one at a steady rate.
    setAccelerated(false);
    // A right click resets the field instead of offering the edit menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Right clicks on the inner line edit reach it rather than the spin box, so they are caught in
    // eventFilter.
    lineEdit()->installEventFilter(this);
}

void NumberField::stepBy(int steps)
{
    const int before = value();
    // m_stepping lets the valueChanged handler tell a step from typing. stepped then reports
    // whether the value actually moved, so Up at the maximum gives stepped(false).
    m_stepping = true;
    QSpinBox::stepBy(steps);
    m_stepping = false;
    emit stepped(value() != before);
}

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const
{
    // A read-only field offers no steps. Otherwise both directions stay enabled even at the ends
    // of the range, so a step at a limit still reaches stepBy and emits stepped(false).
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void NumberField::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        // Only moves the focus; the spin box's own Enter would re-emit the value.
        event->accept();
        emit enterPressed();
        return;
    }
    const QString text = event->text();
    // A character is a printable key pressed without Ctrl, Alt or Meta; those combinations are
    // treated as shortcuts.
    const bool character = !text.isEmpty() && text.at(0).isPrint()
                           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier
                                                      | Qt::MetaModifier));
    // No more characters than the largest value has digits, unless they replace a selection.
    // (The spin box itself would take "02013" as 2013.)
    if (character && lineEdit()->text().size() >= m_digits && !lineEdit()->hasSelectedText()) {
        // In a year field with 4 digits, once "2013" is in the field a fifth digit is swallowed,
        // unless part of the text is selected.
        event->accept();
        return;
    }
    // Edits are told apart from cursor moves, so that the To field's typing timer starts only for
    // keys that change the text.
    const bool edits = character || event->key() == Qt::Key_Backspace
                       || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Paste)
                       || event->matches(QKeySequence::Cut);
    QSpinBox::keyPressEvent(event);
    // Emitted after the spin box has handled the key, so the field's text already includes the
    // change.
    emit keyPressed(edits);
}

void NumberField::mousePressEvent(QMouseEvent *event)
{
    // A right click emits rightClicked, which resets the field, instead of starting a step.
    if (event->button() == Qt::RightButton) {
        event->accept();
        emit rightClicked();
        return;
    }
    QSpinBox::mousePressEvent(event);
}

bool NumberField::eventFilter(QObject *watched, QEvent *event)
{
    // The same reset for right clicks that land on the text part of the field.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        emit rightClicked();
        return true;
    }
    return QSpinBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

ThreeStateBox::ThreeStateBox(QWidget *parent) : QCheckBox(parent)
{
    // The box starts grey, which means the filter is off.
    setTristate(true);
    setCheckState(Qt::PartiallyChecked);
}

TriState ThreeStateBox::state() const
{
    switch (checkState()) {
    case Qt::Checked: return TriState::Ticked;
    case Qt::Unchecked: return TriState::Unticked;
    default: return TriState::Grey;
    }
}

void ThreeStateBox::setState(TriState state)
{
    setCheckState(state == TriState::Ticked     ? Qt::Checked
                  : state == TriState::Unticked ? Qt::Unchecked
                                                : Qt::PartiallyChecked);
}

void ThreeStateBox::nextCheckState()
{
    // Replaces the check box's own order, so clicks go from grey to ticked to unticked and back to
    // grey.
    switch (checkState()) {
    case Qt::PartiallyChecked: setCheckState(Qt::Checked); break;
    case Qt::Checked: setCheckState(Qt::Unchecked); break;
    case Qt::Unchecked: setCheckState(Qt::PartiallyChecked); break;
    }
}

// ---------------------------------------------------------------------------------------------

FilterStrip::FilterStrip(QWidget *parent) : QWidget(parent)
{
    m_title = new QLineEdit(this);
    m_genres = new QLineEdit(this);
    // The genre and country fields are read-only: their text comes from the selection windows.
    m_genres->setReadOnly(true);
    m_director = new QLineEdit(this);
    m_countries = new QLineEdit(this);
    m_countries->setReadOnly(true);
    for (QLineEdit *&custom : m_custom)
        custom = new QLineEdit(this);
    // The fields sit over their columns without labels: their names say what they filter.
    m_title->setAccessibleName(QStringLiteral("Title filter"));
    m_genres->setAccessibleName(QStringLiteral("Genre filter"));
    m_director->setAccessibleName(QStringLiteral("Director filter"));
    m_countries->setAccessibleName(QStringLiteral("Country filter"));
    for (int i = 0; i < 3; ++i)
        m_custom[i]->setAccessibleName(QStringLiteral("Custom column %1 filter").arg(i + 1));
    // These five fields apply on every text change, and eventFilter clears them on a middle click.
    for (QLineEdit *edit : {m_title, m_director, m_custom[0], m_custom[1], m_custom[2]})
        watchTextField(edit);
    // Enter in the title or director field hands the focus to the grid.
    for (QLineEdit *edit : {m_title, m_director})
        connect(edit, &QLineEdit::returnPressed, this, &FilterStrip::focusGridRequested);
    // These fields show their selection; a click or a key opens the window instead.
    for (QLineEdit *edit : {m_genres, m_countries})
        edit->installEventFilter(this);

    // Each pair gets its field's limits. From starts at the minimum and To at the maximum, which
    // is the unfiltered range.
    buildPair(m_year, FilterRanges::Year, QStringLiteral("Since"), QStringLiteral("Year"));
    buildPair(m_length, FilterRanges::Length, QStringLiteral("From"), QStringLiteral("Length"));
    buildPair(m_rating, FilterRanges::Rating, QStringLiteral("From"), QStringLiteral("Rating"));
    buildPair(m_myRating, FilterRanges::MyRating, QStringLiteral("From"), QStringLiteral("My rating"));
    buildPair(m_seenMonth, FilterRanges::SeenMonth, QStringLiteral("Since"), QStringLiteral("Seen month"));
    buildPair(m_seenYear, FilterRanges::SeenYear, QStringLiteral("Since"), QStringLiteral("Seen year"));

    m_hd = new ThreeStateBox(this);
    m_hdLabel = new QLabel(QStringLiteral("HD"), this);
    m_series = new ThreeStateBox(this);
    m_seriesLabel = new QLabel(QStringLiteral("S"), this);
    m_seen = new ThreeStateBox(this);
    m_seenLabel = new QLabel(QStringLiteral("Se."), this);
    // The labels beside the boxes are abbreviations; the names are whole words.
    m_hd->setAccessibleName(QStringLiteral("HD"));
    m_series->setAccessibleName(QStringLiteral("Series"));
    m_seen->setAccessibleName(QStringLiteral("Seen"));
    // Each box's hint is set now and again after every click.
    for (ThreeStateBox *box : {m_hd, m_series, m_seen}) {
        updateHints(box);
        connect(box, &QCheckBox::clicked, this, [this, box] { boxClicked(box); });
    }

    m_age = new QCheckBox(QStringLiteral("Age to:"), this);
    // Days run from 0 to 28, with at most 2 digits typed.
    m_days = new NumberField(0, 28, 2, this);
    m_daysLabel = new QLabel(QStringLiteral("days"), this);
    m_days->setAccessibleName(QStringLiteral("Age in days"));
    connect(m_age, &QCheckBox::toggled, this, [this](bool on) {
        if (m_quiet)
            return;
        // Ticking Age applies the current day count; unticking removes the age condition.
        m_applied.ageDays = on ? std::optional<int>(m_days->value()) : std::nullopt;
        changed();
    });
    connect(m_days, &QSpinBox::valueChanged, this, [this](int days) {
        if (m_quiet)
            return;
        // Any change to the days is a settings change, since storeSettings saves ageTo; it filters
        // only while Age is ticked.
        emit settingsChanged();
        if (m_age->isChecked() && days <= 28) {
            m_applied.ageDays = days;
            changed();
        }
    });
    connect(m_days, &NumberField::enterPressed, this, &FilterStrip::focusGridRequested);

    // The selection windows are children of the strip and are opened modally by openSelection.
    m_genreWindow = new SelectionWindow(SelectionWindow::Genres, this);
    m_countryWindow = new SelectionWindow(SelectionWindow::Countries, this);

    // Focus and Space of the fields that the Space keys reach.
    for (NumberField *field : {m_year.from, m_length.from, m_rating.from, m_rating.to})
        field->installEventFilter(this);

    // Default settings set the visibility of every optional control and the windows' options.
    applySettings(Settings());
    // The height is two control rows plus a one-pixel gap (see stripHeight).
    setFixedHeight(stripHeight());
}

FilterStrip::~FilterStrip() = default;

void FilterStrip::setTypingDelay(int ms)
{
    m_typingDelayMs = ms;
    // The delay applies only to the To fields' typing timers; From values apply as soon as they
    // change.
    for (Pair *p : {&m_year, &m_length, &m_rating, &m_myRating, &m_seenMonth, &m_seenYear})
        p->typing->setInterval(ms);
}

void FilterStrip::buildPair(Pair &pair, FilterRanges::Field field, const QString &fromHint,
                            const QString &name)
{
    const FilterRanges::Limits lim = FilterRanges::limits(field);
    pair.field = field;
    pair.from = new NumberField(lim.minimum, lim.maximum, lim.digits, this);
    pair.from->setValue(lim.minimum);
    pair.from->setToolTip(fromHint);
    pair.from->setAccessibleName(name + QStringLiteral(" from"));
    pair.to = new NumberField(lim.minimum, lim.maximum, lim.digits, this);
    pair.to->setValue(lim.maximum);
    pair.to->setToolTip(QStringLiteral("To"));
    pair.to->setAccessibleName(name + QStringLiteral(" to"));
    // The timer holds back a typed To value. While the user is still typing (for example "19" on
    // the way to "1995") nothing applies; when the timer fires, typedToDue applies the value.
    pair.typing = new QTimer(this);
    pair.typing->setSingleShot(true);
    pair.typing->setTimerType(Qt::PreciseTimer);
    pair.typing->setInterval(m_typingDelayMs);

    // p points to one of the strip's own Pair members, so the lambdas below can use it for as long
    // as the strip exists.
    Pair *p = &pair;
    connect(p->from, &QSpinBox::valueChanged, this, [this, p] {
        // Typed values apply at once; steps are handled by stepped.
        if (!m_quiet && !p->from->isStepping())
            fromChanged(*p);
    });
    // stepped(false) means a step at a limit, and stepAlwaysApplies decides whether such a step
    // still applies.
    connect(p->from, &NumberField::stepped, this, [this, p](bool changed) {
        if (changed || stepAlwaysApplies(*p))
            fromChanged(*p);
    });
    connect(p->to, &NumberField::stepped, this, [this, p](bool changed) {
        // A step also settles a typed value that was still waiting.
        const bool waiting = p->typing->isActive();
        p->typing->stop();
        if (changed || waiting || stepAlwaysApplies(*p))
            toChanged(*p);
    });
    // An editing key starts or restarts the timer. Other keys restart it only while it is already
    // running, so they prolong a pending value but never create one.
    connect(p->to, &NumberField::keyPressed, this, [p](bool edits) {
        if (edits || p->typing->isActive())
            p->typing->start();
    });
    connect(p->typing, &QTimer::timeout, this, [this, p] { typedToDue(*p); });
    // Enter in From moves to To with its text selected, ready to be overwritten.
    connect(p->from, &NumberField::enterPressed, this, [p] {
        p->to->setFocus(Qt::TabFocusReason);
        p->to->selectAll();
    });
    connect(p->to, &NumberField::enterPressed, this, &FilterStrip::focusGridRequested);
    // A right click resets that field to its end of the range (From to the minimum, To to the
    // maximum) and reapplies the pair.
    connect(p->from, &NumberField::rightClicked, this, [this, p] { resetField(*p, p->from); });
    connect(p->to, &NumberField::rightClicked, this, [this, p] { resetField(*p, p->to); });
}

void FilterStrip::fromChanged(Pair &pair)
{
    const int from = pair.from->value();
    // When fromApplies rejects the value, nothing is corrected or applied.
    if (!FilterRanges::fromApplies(pair.field, from))
        return;
    {
        // The paired "To" is raised first when it is below the new value.
        Quiet quiet(m_quiet);
        // The seen month and year fields form one date, so raisedTo moves both To fields together.
        // Other pairs simply lift To to the new From: From 2010 with To 2005 gives To 2010.
        if (isSeen(pair)) {
            const FilterRanges::SeenDates d = FilterRanges::raisedTo(
                {m_seenMonth.from->value(), m_seenYear.from->value(), m_seenMonth.to->value(),
                 m_seenYear.to->value()});
            m_seenMonth.to->setValue(d.toMonth);
            m_seenYear.to->setValue(d.toYear);
        } else if (pair.to->value() < from) {
            pair.to->setValue(from);
        }
    }
    // The pair is applied after the guard has ended, so the corrections above emit nothing by
    // themselves and the pair applies once.
    applyPair(pair);
}

void FilterStrip::toChanged(Pair &pair)
{
    // A "To" below "From" lowers "From".
    {
        Quiet quiet(m_quiet);
        if (isSeen(pair)) {
            // For seen dates, correctedSince moves both Since fields together.
            const FilterRanges::SeenDates d = FilterRanges::correctedSince(
                {m_seenMonth.from->value(), m_seenYear.from->value(), m_seenMonth.to->value(),
                 m_seenYear.to->value()});
            m_seenMonth.from->setValue(d.sinceMonth);
            m_seenYear.from->setValue(d.sinceYear);
        } else {
            // Other pairs take the From that correctedFrom gives for the current From and To.
            pair.from->setValue(
                FilterRanges::correctedFrom(pair.field, pair.from->value(), pair.to->value()));
        }
    }
    applyPair(pair);
}

void FilterStrip::typedToDue(Pair &pair)
{
    // A text that is no value yet ("19" in a year field) is ignored until it becomes one.
    if (!pair.to->editor()->hasAcceptableInput()
        || !FilterRanges::typedToApplies(pair.field, pair.to->value()))
        return;
    // Reached only when the text is an acceptable value that typedToApplies accepts; toChanged
    // then corrects From and applies the pair.
    toChanged(pair);
}

void FilterStrip::resetField(Pair &pair, NumberField *field)
{
    // Resetting To drops any typed To value that was still waiting.
    if (field == pair.to)
        pair.typing->stop();
    {
        Quiet quiet(m_quiet);
        field->setValue(field == pair.from ? field->minimum() : field->maximum());
    }
    applyPair(pair);
}

void FilterStrip::applyPair(const Pair &pair)
{
    // Reads both fields as they stand after fromChanged or toChanged has corrected the partner.
    const NumberRange range{pair.from->value(), pair.to->value()};
    switch (pair.field) {
    case FilterRanges::Year: m_applied.year = range; break;
    case FilterRanges::Length: m_applied.length = range; break;
    case FilterRanges::Rating: m_applied.rating = range; break;
    case FilterRanges::MyRating: m_applied.myRating = range; break;
    // Either seen pair rebuilds the whole seen condition from the box state and both dates.
    case FilterRanges::SeenMonth:
    case FilterRanges::SeenYear: {
        SeenCondition seen;
        seen.box = m_seen->state();
        seen.sinceMonth = m_seenMonth.from->value();
        seen.sinceYear = m_seenYear.from->value();
        seen.toMonth = m_seenMonth.to->value();
        seen.toYear = m_seenYear.to->value();
        m_applied.seen = seen;
        break;
    }
    }
    changed();
}

void FilterStrip::boxClicked(ThreeStateBox *box)
{
    updateHints(box);
    if (box == m_hd)
        m_applied.hd = box->state();
    else if (box == m_series)
        m_applied.series = box->state();
    else {
        // The seen box has no value of its own in m_applied. applyPair builds the condition from
        // the box and the date fields, and calls changed() itself.
        applyPair(m_seenMonth);  // the seen condition is the box with its dates
        return;
    }
    changed();
}

void FilterStrip::updateHints(ThreeStateBox *box)
{
    // Each hint names what the next click shows.
    static const char *const hd[] = {"Shows only HD", "Does not show HD", "Shows HD and other"};
    static const char *const series[] = {"Shows only series", "Shows only movies",
                                         "Shows movies and series"};
    static const char *const seen[] = {"Shows only seen", "Shows only unseen",
                                       "Shows seen and unseen"};
    // The hint arrays are indexed by the integer value of the box's TriState.
    const char *const *hints = box == m_hd ? hd : box == m_series ? series : seen;
    QLabel *label = box == m_hd ? m_hdLabel : box == m_series ? m_seriesLabel : m_seenLabel;
    const QString hint = QString::fromLatin1(hints[int(box->state())]);
    box->setToolTip(hint);
    if (label)
        label->setToolTip(hint);
}

void FilterStrip::watchTextField(QLineEdit *edit)
{
    edit->installEventFilter(this);
    // Every edit's hint is its text, so that a long text can be read.
    connect(edit, &QLineEdit::textChanged, edit, &QLineEdit::setToolTip);
    // Changes made under a Quiet guard, such as a reset, do not filter.
    connect(edit, &QLineEdit::textChanged, this, [this] {
        if (!m_quiet)
            changed();
    });
}

void FilterStrip::setPeopleField(QLineEdit *people)
{
    // The old people field loses the strip's event filter; a null field leaves the strip without
    // one.
    if (m_people)
        m_people->removeEventFilter(this);
    m_people = people;
    if (!people)
        return;
    people->installEventFilter(this);
    connect(people, &QLineEdit::textChanged, this, [this] {
        // The people text filters only while the actors-with-photos setting is on (m_peopleShown).
        if (!m_quiet && m_peopleShown)
            changed();
    });
    connect(people, &QLineEdit::returnPressed, this, &FilterStrip::focusGridRequested);
}

void FilterStrip::setTable(const MovieTable *table)
{
    // The table is used only to mark which countries occur when the country window opens; it may
    // be null.
    m_table = table;
}

void FilterStrip::applySettings(const Settings &settings)
{
    // The state is taken before and after the new settings. A shown or hidden filter that changes
    // the result filters once; an unchanged result does not filter.
    const FilterState before = state();
    m_myRatingShown = settings.myRating;
    m_seenShown = settings.seen;
    m_seenWithDate = settings.seenWithDate;
    m_ageShown = settings.columnAdded;
    for (int i = 0; i < 3; ++i)
        m_customShown[i] = settings.custom[i];
    m_peopleShown = settings.actorsWithPhotos;

    m_myRating.from->setVisible(m_myRatingShown);
    m_myRating.to->setVisible(m_myRatingShown);
    m_seen->setVisible(m_seenShown);
    m_seenLabel->setVisible(m_seenShown);
    for (const Pair *p : {&m_seenMonth, &m_seenYear}) {
        p->from->setVisible(m_seenShown && m_seenWithDate);
        p->to->setVisible(m_seenShown && m_seenWithDate);
    }
    m_age->setVisible(m_ageShown);
    m_days->setVisible(m_ageShown);
    m_daysLabel->setVisible(m_ageShown);
    for (int i = 0; i < 3; ++i)
        m_custom[i]->setVisible(m_customShown[i]);

    m_genreWindow->setOptions(settings.onlySelectedGenres, settings.allSelectedGenres);
    m_countryWindow->setOptions(settings.onlySelectedCountries, settings.allSelectedCountries);
    {
        Quiet quiet(m_quiet);
        // The stored age is clamped to 0–28 under a guard, so the valueChanged handler neither
        // filters nor reports a settings change.
        m_days->setValue(qBound(0, settings.ageTo, 28));
    }
    // An active age condition follows the new day count; an inactive one stays off.
    if (m_applied.ageDays)
        m_applied.ageDays = m_days->value();

    if (state() != before)
        changed();
}

void FilterStrip::storeSettings(Settings &settings) const
{
    settings.onlySelectedGenres = m_genreWindow->onlySelected();
    settings.allSelectedGenres = m_genreWindow->allSelected();
    settings.onlySelectedCountries = m_countryWindow->onlySelected();
    settings.allSelectedCountries = m_countryWindow->allSelected();
    settings.ageTo = m_days->value();
}

int FilterStrip::stripHeight() const
{
    // A row is as tall as the taller of a line edit and a number field; placeOver splits the
    // height back into the same two rows.
    const int row = qMax(m_title->sizeHint().height(), m_year.from->sizeHint().height());
    return 2 * row + 1;
}

QSize FilterStrip::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), stripHeight());
}

int FilterStrip::columnWidthNeeded(int column) const
{
    // What placeOver gives each control, solved for the column: every field keeps one pixel
    // to its neighbour.
    auto field = [](const Pair &p) { return p.from->minimumSizeHint().width() + 1; };
    const int boxWidth = m_hd->sizeHint().width();
    switch (column) {
    case ColYear: return field(m_year);
    case ColLength: return field(m_length);
    case ColRating: {
        const int labels = qMax(m_hdLabel->sizeHint().width(), m_seriesLabel->sizeHint().width());
        const int boxes = boxWidth + labels + 4;
        // The rating column holds the HD and series boxes beside the rating pair. placeOver gives
        // the boxes at most half the column, so it needs twice the boxes as well as boxes plus
        // pair.
        return qMax(2 * boxes, boxes + field(m_rating));
    }
    case ColMyRating: return field(m_myRating);
    case ColSeen:
        // Seen needs the wider of its box and label, plus the month and year pairs beside them.
        return qMax(boxWidth, m_seenLabel->sizeHint().width()) + field(m_seenMonth)
               + field(m_seenYear);
    case ColAdded: {
        const int label = m_daysLabel->sizeHint().width() + 2;
        // Added needs the widest of three: the Age box, the days field with its label, or twice
        // the label, since placeOver gives the label at most half the column.
        return std::max({m_age->sizeHint().width() + 1, m_days->minimumSizeHint().width() + 1 + label,
                     2 * label});
    }
    default: return 0;
    }
}

void FilterStrip::placeOver(const QVector<QRect> &columnRects)
{
    // h is one row's height, and the bottom row starts one pixel below it: a strip 45 high gives
    // rows at 0 and 23, each 22 high.
    const int h = (stripHeight() - 1) / 2;
    const int top = 0;
    const int bottom = h + 1;
    // Columns beyond the given rectangles get an empty rectangle, so their controls become
    // zero-sized at the origin.
    auto col = [&](int c) { return c < columnRects.size() ? columnRects.at(c) : QRect(); };
    // Fields take their column's width less one pixel, so that neighbours do not touch.
    auto place = [&](QWidget *w, int x, int y, int width) {
        w->setGeometry(x, y, qMax(0, width - 1), h);
    };

    QRect title = col(ColTitle);
    // The title field also covers the original-title column while that column has a width.
    if (col(ColOriginalTitle).width() > 0)
        title = title.united(col(ColOriginalTitle));
    place(m_title, title.x(), bottom, title.width());
    place(m_genres, col(ColGenre).x(), bottom, col(ColGenre).width());
    place(m_director, col(ColDirector).x(), bottom, col(ColDirector).width());
    place(m_countries, col(ColCountry).x(), bottom, col(ColCountry).width());

    auto placePair = [&](const Pair &p, int x, int width) {
        place(p.from, x, top, width);
        place(p.to, x, bottom, width);
    };
    placePair(m_year, col(ColYear).x(), col(ColYear).width());
    placePair(m_length, col(ColLength).x(), col(ColLength).width());

    // Rating: the HD and series boxes on the left, the rating pair beside them.
    const QRect rating = col(ColRating);
    const int boxWidth = m_hd->sizeHint().width();
    const int labelsWidth = qMax(m_hdLabel->sizeHint().width(), m_seriesLabel->sizeHint().width());
    // The boxes get what they need but never more than half the column; the rating pair takes the
    // rest.
    const int boxesWidth = qMin(boxWidth + labelsWidth + 4, rating.width() / 2);
    m_hd->setGeometry(rating.x(), top, boxWidth, h);
    m_hdLabel->setGeometry(rating.x() + boxWidth, top, boxesWidth - boxWidth, h);
    m_series->setGeometry(rating.x(), bottom, boxWidth, h);
    m_seriesLabel->setGeometry(rating.x() + boxWidth, bottom, boxesWidth - boxWidth, h);
    placePair(m_rating, rating.x() + boxesWidth, rating.width() - boxesWidth);

    placePair(m_myRating, col(ColMyRating).x(), col(ColMyRating).width());

    // Seen: the label over the box; with dates the month and year pairs beside them.
    const QRect seen = col(ColSeen);
    const int seenBoxWidth = qMin(qMax(boxWidth, m_seenLabel->sizeHint().width()), seen.width());
    if (m_seenWithDate) {
        m_seenLabel->setGeometry(seen.x(), top, seenBoxWidth, h);
        m_seen->setGeometry(seen.x(), bottom, seenBoxWidth, h);
        const int rest = seen.width() - seenBoxWidth;
        // The month and year fields get what their values need, and share what is left over
        // in that proportion.
        const int monthNeeds = m_seenMonth.from->minimumSizeHint().width() + 1;
        const int yearNeeds = m_seenYear.from->minimumSizeHint().width() + 1;
        const int spare = rest - monthNeeds - yearNeeds;
        // With rest 70, month needing 20 and year 40, spare is 10: month gets 20 + 10*20/60 = 23
        // and year 47. With rest 48 spare is negative: month gets 48*20/60 = 16 and year 32.
        const int monthWidth = spare >= 0 ? monthNeeds + spare * monthNeeds / (monthNeeds + yearNeeds)
                                          : rest * monthNeeds / (monthNeeds + yearNeeds);
        placePair(m_seenMonth, seen.x() + seenBoxWidth, monthWidth);
        placePair(m_seenYear, seen.x() + seenBoxWidth + monthWidth, rest - monthWidth);
    } else {
        // Without dates, the label and the box are centred in the column.
        const int x = seen.x() + (seen.width() - seenBoxWidth) / 2;
        m_seenLabel->setGeometry(x, top, seenBoxWidth, h);
        m_seen->setGeometry(x, bottom, seenBoxWidth, h);
    }

    // Added: "Age to:" above the days field and its label.
    const QRect added = col(ColAdded);
    m_age->setGeometry(added.x(), top, qMax(0, added.width() - 1), h);
    const int daysLabelWidth = qMin(m_daysLabel->sizeHint().width() + 2, added.width() / 2);
    place(m_days, added.x(), bottom, added.width() - daysLabelWidth);
    // The days label sits at the column's right end and takes at most half the column; the days
    // field gets the rest.
    m_daysLabel->setGeometry(added.right() + 1 - daysLabelWidth, bottom, daysLabelWidth, h);

    for (int i = 0; i < 3; ++i)
        place(m_custom[i], col(ColCustom1 + i).x(), bottom, col(ColCustom1 + i).width());
}

void FilterStrip::setFilteringEnabled(bool enabled)
{
    // While filtering is off, changes are still recorded in m_applied, but changed() emits
    // nothing.
    m_filtering = enabled;
}

void FilterStrip::changed()
{
    if (m_filtering && !m_quiet)
        emit filterChanged();
}

void FilterStrip::resetToDefaults()
{
    // One guard covers the whole reset, so no filterChanged is emitted while the fields are
    // cleared.
    Quiet quiet(m_quiet);
    for (QLineEdit *edit : {m_title, m_director, m_custom[0], m_custom[1], m_custom[2]})
        edit->clear();
    if (m_people)
        m_people->clear();
    for (SelectionWindow *w : {m_genreWindow, m_countryWindow})
        w->deselectAll();
    m_genres->clear();
    m_genres->setToolTip(QString());
    m_countries->clear();
    m_countries->setToolTip(QString());
    for (Pair *p : {&m_year, &m_length, &m_rating, &m_myRating, &m_seenMonth, &m_seenYear}) {
        // A typed To value still waiting would otherwise apply after the reset.
        p->typing->stop();
        p->from->setValue(p->from->minimum());
        p->to->setValue(p->to->maximum());
    }
    for (ThreeStateBox *box : {m_hd, m_series, m_seen}) {
        box->setState(TriState::Grey);
        updateHints(box);
    }
    m_age->setChecked(false);
    // m_applied returns to a default FilterState, matching the cleared fields.
    m_applied = FilterState();
}

FilterState FilterStrip::state() const
{
    FilterState s;
    s.title = m_title->text();
    // Genres, countries, ranges and boxes come from m_applied. Title, director, people and custom
    // text are read live from their edits.
    s.genres = m_applied.genres;
    s.countries = m_applied.countries;
    s.director = m_director->text();
    if (m_people && m_peopleShown)
        s.people = m_people->text();
    s.year = m_applied.year;
    s.length = m_applied.length;
    s.rating = m_applied.rating;
    if (m_myRatingShown)
        s.myRating = m_applied.myRating;
    s.hd = m_applied.hd;
    s.series = m_applied.series;
    // The seen condition counts only while the seen column is shown and a condition has been
    // applied; withDate follows the current setting.
    if (m_seenShown && m_applied.seen) {
        s.seen = m_applied.seen;
        s.seen->withDate = m_seenWithDate;
    }
    if (m_ageShown)
        s.ageDays = m_applied.ageDays;
    for (int i = 0; i < 3; ++i)
        if (m_customShown[i])
            s.custom[i] = m_custom[i]->text();
    return s;
}

void FilterStrip::startQuickSearch(const QString &text)
{
    // Two changes, each filtering: the field empties, then takes the text.
    m_title->clear();
    // Because the field is emptied first, a search with the same text as the current title still
    // produces a change.
    m_title->setText(text);
    m_title->setFocus(Qt::OtherFocusReason);
    m_title->deselect();
    // The cursor goes to the end with nothing selected, so the next typed key is appended.
    m_title->setCursorPosition(int(text.size()));
}

void FilterStrip::cycleHd()
{
    // click() takes the same path as a mouse click: the state advances, and boxClicked updates the
    // hint and applies it.
    m_hd->click();
}

void FilterStrip::cycleSeries()
{
    m_series->click();
}

void FilterStrip::cycleSeen()
{
    // The seen box cycles only while it is shown.
    if (m_seenShown)
        m_seen->click();
}

void FilterStrip::focusPair(FocusMark mark, NumberField *from, NumberField *to)
{
    // If a field of this pair has held the focus for a moment, the shortcut goes to To; otherwise
    // it goes to From.
    NumberField *target = m_focusMark[mark] ? to : from;
    target->setFocus(Qt::ShortcutFocusReason);
    target->selectAll();
}

void FilterStrip::focusYearSince()
{
    focusPair(YearMark, m_year.from, m_year.to);
}

void FilterStrip::focusLengthFrom()
{
    focusPair(LengthMark, m_length.from, m_length.to);
}

void FilterStrip::focusRatingFrom()
{
    focusPair(RatingMark, m_rating.from, m_rating.to);
}

void FilterStrip::openGenreWindow()
{
    openSelection(m_genreWindow);
}

void FilterStrip::openCountryWindow()
{
    openSelection(m_countryWindow);
}

void FilterStrip::openSelection(SelectionWindow *window)
{
    // Only the country window is told which countries occur in the table; without a table, none is
    // marked present.
    if (window == m_countryWindow)
        window->setPresent(m_table ? FilterLists::presentCountries(*m_table)
                                   : QVector<bool>(FilterLists::countries().size(), false));
    // The window's two options are settings, and a settings change is reported only if one of them
    // differs after the window closes.
    const bool onlyBefore = window->onlySelected(), allBefore = window->allSelected();
    window->exec();
    if (window->onlySelected() != onlyBefore || window->allSelected() != allBefore)
        emit settingsChanged();
    // The selection is applied every time the window closes, even when nothing in it changed.
    applySelection(window);
    emit focusGridRequested();
}

void FilterStrip::applySelection(SelectionWindow *window)
{
    // The field shows the ticked names in window order, its hint the same.
    const NameSelection selection{window->selectedNames(), window->onlySelected(),
                                  window->allSelected()};
    // The field and the m_applied entry are picked from the window that was used.
    QLineEdit *edit = window == m_genreWindow ? m_genres : m_countries;
    (window == m_genreWindow ? m_applied.genres : m_applied.countries) = selection;
    const QString text = selection.names.join(QStringLiteral(", "));
    edit->setText(text);
    edit->setToolTip(text);
    // The cursor goes to position 0 so that the start of a long list shows.
    edit->setCursorPosition(0);
    changed();
}

void FilterStrip::clearSelection(SelectionWindow *window)
{
    // Untick all, then apply.
    window->deselectAll();
    applySelection(window);
}

bool FilterStrip::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();

    // The genre and country fields open their windows.
    if (watched == m_genres || watched == m_countries) {
        // Each read-only field opens its own window.
        SelectionWindow *window = watched == m_genres ? m_genreWindow : m_countryWindow;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto button = static_cast<QMouseEvent *>(event)->button();
            // A left press opens the window and a middle press clears the selection. Presses and
            // double clicks of both buttons are swallowed, so the field never handles them itself.
            if (type == QEvent::MouseButtonPress && button == Qt::LeftButton)
                openSelection(window);
            else if (type == QEvent::MouseButtonPress && button == Qt::MiddleButton)
                clearSelection(window);
            return button == Qt::LeftButton || button == Qt::MiddleButton;
        }
        // The middle release is swallowed too.
        if (type == QEvent::MouseButtonRelease)
            return static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton;
        if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isEnter(key)) {
                emit focusGridRequested();
                return true;
            }
            // Escape, focus moves, bare modifiers and the window's shortcuts pass on.
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab
                || key->key() == Qt::Key_Backtab || isModifierKey(key->key())
                || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return false;
            // Any other key, typing included, opens the window instead of editing the read-only
            // field.
            openSelection(window);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }

    // A middle click empties a text field (and pastes nothing).
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (edit && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
        // The press clears the field; both the press and the release are consumed.
        if (type == QEvent::MouseButtonPress)
            edit->clear();
        return true;
    }
    // The custom fields apply on every click as well.
    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        for (QLineEdit *custom : m_custom)
            if (watched == custom)
                changed();

    // Space moves on from the year, length and rating fields to their "To" fields once the
    // field has had the focus for a moment (the key that brought the focus does not count).
    NumberField *field = qobject_cast<NumberField *>(watched);
    // The focus mark each field uses: year and length only through their From fields, rating
    // through both of its fields.
    const int mark = field == m_year.from     ? YearMark
                     : field == m_length.from ? LengthMark
                     : (field == m_rating.from || field == m_rating.to) ? RatingMark
                                                                        : -1;
    if (mark >= 0) {
        if (type == QEvent::FocusIn) {
            // If the field has lost the focus by the time the single shot runs, no mark is set.
            QTimer::singleShot(1, field, [this, field, mark] {
                if (field->hasFocus())
                    m_focusMark[mark] = true;
            });
        } else if (type == QEvent::FocusOut) {
            m_focusMark[mark] = false;
        } else if (type == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
            // Year wants Shift+Space, length Ctrl+Space and rating a bare Space; only Shift and
            // Ctrl are compared, not Alt or Meta.
            const Qt::KeyboardModifiers wanted = mark == YearMark     ? Qt::ShiftModifier
                                                 : mark == LengthMark ? Qt::ControlModifier
                                                                      : Qt::NoModifier;
            if (key->key() == Qt::Key_Space && mods == wanted) {
                if (mark == YearMark)
                    focusYearSince();
                else if (mark == LengthMark)
                    focusLengthFrom();
                else
                    focusRatingFrom();
                // The Space is consumed, so it never reaches the spin box.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
