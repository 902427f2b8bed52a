#pragma once

#include "browse/filterengine.h"
#include "model/settings.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class MovieTable;
class SelectionWindow;

// A number field of the filter strip. It tells apart how its value changes: by the spin
// buttons, Up/Down or the wheel (stepped), or by typing (keyPressed), and it keeps its text
// within the digits of its largest value.
class NumberField : public QSpinBox
{
    Q_OBJECT
public:
    NumberField(int minimum, int maximum, int digits, QWidget *parent = nullptr);

    int digits() const { return m_digits; }
    bool isStepping() const { return m_stepping; }
    QLineEdit *editor() const { return lineEdit(); }

signals:
    // Spin buttons, Up/Down or the wheel; changed is false at the end of the range.
    void stepped(bool changed);
    // A key went to the text; edits tells whether it may have changed the text.
    void keyPressed(bool edits);
    void enterPressed();
    void rightClicked();

protected:
    void stepBy(int steps) override;
    // Both buttons stay usable at the ends of the range: a click there may still apply.
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_digits;
    bool m_stepping = false;
};

// A three-state box: a click moves grey -> tick -> empty -> grey.
class ThreeStateBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit ThreeStateBox(QWidget *parent = nullptr);
    TriState state() const;
    void setState(TriState state);

protected:
    void nextCheckState() override;
};

// The strip of filter controls above the grid. Each control sits over the column it filters;
// every change of a condition is signalled by filterChanged(), and state() gives the conditions
// that apply. The people field belongs to the actor sidebar; the strip only watches it.
class FilterStrip : public QWidget
{
    Q_OBJECT
public:
    explicit FilterStrip(QWidget *parent = nullptr);
    ~FilterStrip() override;

    // The people filter field of the actor sidebar.
    void setPeopleField(QLineEdit *people);
    // The list whose countries the country window offers.
    void setTable(const MovieTable *table);

    // Which optional controls show, the selection windows' options and the days of "Age to:".
    void applySettings(const Settings &settings);
    // Writes back what the strip owns of the settings: the selection windows' options and the
    // days of "Age to:".
    void storeSettings(Settings &settings) const;

    // Places each control over its column. columnRects[c] is column c's horizontal extent in
    // this widget's coordinates (0..13; an empty rect for a hidden column).
    void placeOver(const QVector<QRect> &columnRects);
    // Two rows of fields.
    int stripHeight() const;
    QSize sizeHint() const override;

    // While off (start-up, the open-list window, loading) changes are recorded but not
    // signalled; they take effect with the next filtering.
    void setFilteringEnabled(bool enabled);

    // Every control back to its default and no condition left (another list without
    // remember_filters). Signals nothing.
    void resetToDefaults();

    // The conditions that apply now.
    FilterState state() const;

    // The quick search: the title field gets text in place of what it held, and the focus.
    void startQuickSearch(const QString &text);
    // The keys of the three-state boxes: the next state, then filtering.
    void cycleHd();
    void cycleSeries();
    void cycleSeen();
    // Space keys: the first press goes to the field, a second one (once the field has had the
    // focus for a moment) on to its "To" field.
    void focusYearSince();
    void focusLengthFrom();
    void focusRatingFrom();

    // How long a typed "To" value waits after the last key before it applies (2000 ms unless
    // set; tests shorten it). A wait already running starts over with the new delay.
    void setTypingDelay(int ms);
    int typingDelay() const { return m_typingDelayMs; }

    // Opens the genre or country window and applies it when it closes.
    void openGenreWindow();
    void openCountryWindow();

    // The width a grid column must have for the controls placed over it to show their whole
    // values (the year field its four digits); 0 for columns without number fields.
    int columnWidthNeeded(int column) const;

    QLineEdit *titleEdit() const { return m_title; }
    QLineEdit *genresEdit() const { return m_genres; }
    QLineEdit *directorEdit() const { return m_director; }
    QLineEdit *countriesEdit() const { return m_countries; }
    QLineEdit *customEdit(int i) const { return m_custom[i]; }
    NumberField *yearSince() const { return m_year.from; }
    NumberField *yearTo() const { return m_year.to; }
    NumberField *lengthFrom() const { return m_length.from; }
    NumberField *lengthTo() const { return m_length.to; }
    NumberField *ratingFrom() const { return m_rating.from; }
    NumberField *ratingTo() const { return m_rating.to; }
    NumberField *myRatingFrom() const { return m_myRating.from; }
    NumberField *myRatingTo() const { return m_myRating.to; }
    NumberField *seenMonthSince() const { return m_seenMonth.from; }
    NumberField *seenMonthTo() const { return m_seenMonth.to; }
    NumberField *seenYearSince() const { return m_seenYear.from; }
    NumberField *seenYearTo() const { return m_seenYear.to; }
    NumberField *ageDaysField() const { return m_days; }
    QCheckBox *ageBox() const { return m_age; }
    ThreeStateBox *hdBox() const { return m_hd; }
    ThreeStateBox *seriesBox() const { return m_series; }
    ThreeStateBox *seenBox() const { return m_seen; }
    QLabel *hdLabel() const { return m_hdLabel; }
    QLabel *seriesLabel() const { return m_seriesLabel; }
    QLabel *seenLabel() const { return m_seenLabel; }
    QLabel *daysLabel() const { return m_daysLabel; }
    SelectionWindow *genreWindow() const { return m_genreWindow; }
    SelectionWindow *countryWindow() const { return m_countryWindow; }

signals:
    void filterChanged();
    // Enter in a field that hands the focus back to the grid, or a selection window closed.
    void focusGridRequested();
    // The selection windows' options or the days of "Age to:" changed (see storeSettings).
    void settingsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pair
    {
        FilterRanges::Field field;
        NumberField *from = nullptr;
        NumberField *to = nullptr;
        QTimer *typing = nullptr;  // restarted by each key: a typed "To" applies when it fires
    };
    enum FocusMark { YearMark, LengthMark, RatingMark, MarkCount };

    // name: what assistive technology calls the pair ("Year" gives "Year from", "Year to").
    void buildPair(Pair &pair, FilterRanges::Field field, const QString &fromHint,
                   const QString &name);
    void fromChanged(Pair &pair);
    void toChanged(Pair &pair);
    void typedToDue(Pair &pair);
    void resetField(Pair &pair, NumberField *field);
    void applyPair(const Pair &pair);
    void boxClicked(ThreeStateBox *box);
    void updateHints(ThreeStateBox *box);
    void applySelection(SelectionWindow *window);
    void clearSelection(SelectionWindow *window);
    void openSelection(SelectionWindow *window);
    void watchTextField(QLineEdit *edit);
    void focusPair(FocusMark mark, NumberField *from, NumberField *to);
    void changed();
    bool isSeen(const Pair &pair) const { return &pair == &m_seenMonth || &pair == &m_seenYear; }
    // A click on the spin buttons of these fields applies even when the value stays.
    bool stepAlwaysApplies(const Pair &pair) const { return isSeen(pair) || &pair == &m_myRating; }

    QLineEdit *m_title;
    QLineEdit *m_genres;
    QLineEdit *m_director;
    QLineEdit *m_countries;
    QLineEdit *m_custom[3];
    QLineEdit *m_people = nullptr;
    Pair m_year, m_length, m_rating, m_myRating, m_seenMonth, m_seenYear;
    int m_typingDelayMs = 2000;
    ThreeStateBox *m_hd;
    ThreeStateBox *m_series;
    ThreeStateBox *m_seen;
    QLabel *m_hdLabel;
    QLabel *m_seriesLabel;
    QLabel *m_seenLabel;
    QCheckBox *m_age;
    NumberField *m_days;
    QLabel *m_daysLabel;
    SelectionWindow *m_genreWindow;
    SelectionWindow *m_countryWindow;
    const MovieTable *m_table = nullptr;

    // Conditions as their fields last applied them; the text fields apply on every change and
    // are read as they are.
    FilterState m_applied;
    bool m_focusMark[MarkCount] = {false, false, false};
    bool m_filtering = false;
    int m_quiet = 0;  // > 0 while the strip sets values itself

    bool m_myRatingShown = false;
    bool m_seenShown = false;
    bool m_seenWithDate = false;
    bool m_ageShown = false;
    bool m_customShown[3] = {false, false, false};
    bool m_peopleShown = true;
};
