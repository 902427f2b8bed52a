/*
 * Tests PersonalColumns, the helpers that write the personal columns (my rating, seen, custom) of
 * a MovieList and build the texts of their edit windows. An edit of a marked row acts on every
 * marked row, while an edit of an unmarked row acts on that row alone. The data-driven tests pin
 * this rule for each kind of edit. They also cover how six-digit seen dates are parsed and written
 * against a set today, the caption and start text of the custom window, and how a click position
 * maps to a number of stars.
 */
#include "browse/personalcolumns.h"
#include "common/testmain.h"
#include "model/movielist.h"

#include <QTest>

namespace {

// A list of n movies; marks lists the marked rows; column col of row r holds values[r - 1].
void fill(MovieList &list, int n, const QList<int> &marks, int col = -1, const QStringList &values = {})
{
    list.reset([&](MovieTable &t) {
        for (int i = 1; i <= n; ++i) {
            const int r = t.appendMovie();
            t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(i));
            t.setCell(ColMyRating, r, QStringLiteral("3"));
            t.setCell(ColSeen, r, QStringLiteral("201005"));
            if (col >= 0)
                t.setCell(col, r, values.value(i - 1));
        }
        for (int r : marks)
            t.setMarked(r, true);
    });
}

// Collects one column for rows 1 through movieCount, in row order, so whole columns can be
// compared at once.
QStringList column(const MovieList &list, int col)
{
    QStringList out;
    for (int r = 1; r <= list.table().movieCount(); ++r)
        out << list.table().cell(col, r);
    return out;
}

} // namespace

class TestPersonalColumns : public QObject
{
    Q_OBJECT
private slots:
    void markedRowRules_data();
    void markedRowRules();
    void seenDateStart_data();
    void seenDateStart();
    void seenDateText_data();
    void seenDateText();
    void customWindowTexts_data();
    void customWindowTexts();
    void promptBands_data();
    void promptBands();
};

// Which rows an edit of row writes, for the three kinds of edit.
void TestPersonalColumns::markedRowRules_data()
{
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("written");
    // The cases: nothing marked writes the edited row only, a marked row writes every mark, an
    // unmarked row among marks writes itself only, and a lone mark writes just that row.
    QTest::newRow("nothing marked") << QList<int>{} << 2 << QList<int>{2};
    QTest::newRow("marked row among three") << QList<int>{1, 3, 5} << 3 << QList<int>{1, 3, 5};
    QTest::newRow("unmarked row while others are marked") << QList<int>{1, 3, 5} << 4 << QList<int>{4};
    QTest::newRow("the only marked row") << QList<int>{5} << 5 << QList<int>{5};
}

void TestPersonalColumns::markedRowRules()
{
    QFETCH(QList<int>, marks);
    QFETCH(int, row);
    QFETCH(QList<int>, written);
    // Builds the expected five-row column: the edited text in the rows listed in written, the text
    // from fill everywhere else.
    const auto expected = [&](const QString &edited, const QString &kept) {
        QStringList out;
        for (int r = 1; r <= 5; ++r)
            out << (written.contains(r) ? edited : kept);
        return out;
    };

    MovieList list;
    fill(list, 5, marks);
    // setMyRating returns the rows it wrote, which must match the data's list in content and
    // order.
    QCOMPARE(PersonalColumns::setMyRating(list, row, 5), QVector<int>(written.begin(), written.end()));
    QCOMPARE(column(list, ColMyRating), expected("5", "3"));
    // A rating of 0 empties the cell instead of writing "0".
    PersonalColumns::setMyRating(list, row, 0);
    QCOMPARE(column(list, ColMyRating), expected("", "3"));

    // Unticking replaces a date by "0" in every row the edit acts on.
    PersonalColumns::setSeen(list, row, PersonalColumns::seenBoxText(false));
    QCOMPARE(column(list, ColSeen), expected("0", "201005"));
    // Ticking writes "1", not a date, over the "0" left by the step before.
    PersonalColumns::setSeen(list, row, PersonalColumns::seenBoxText(true));
    QCOMPARE(column(list, ColSeen), expected("1", "201005"));

    PersonalColumns::setCustom(list, row, ColCustom2, "kept");
    // fill gives the custom column no text here, so rows outside the edit stay empty.
    QCOMPARE(column(list, ColCustom2), expected("kept", ""));
    // Only the custom columns take custom text.
    QVERIFY(PersonalColumns::setCustom(list, row, ColTitle, "x").isEmpty());
    QCOMPARE(list.table().cell(ColTitle, row), QStringLiteral("Movie %1").arg(row));
}

void TestPersonalColumns::seenDateStart_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    // Today is 2026-07-15 in every case.
    QTest::newRow("not seen") << "0" << 7 << 2026;
    QTest::newRow("seen without a date") << "1" << 7 << 2026;
    QTest::newRow("empty") << "" << 7 << 2026;
    // A six-digit cell splits into a four-digit year and a two-digit month, so "201302" gives
    // February 2013; month 00 is read as 0, a year with no month.
    QTest::newRow("seen in 201302") << "201302" << 2 << 2013;
    QTest::newRow("only the year") << "201200" << 0 << 2012;
    QTest::newRow("first year") << "188801" << 1 << 1888;
    // Text with a non-digit, a month above 12, a year such as 1800 or one after today's year, or
    // fewer than six digits all fall back to today's month and year.
    QTest::newRow("damaged text") << "20x302" << 7 << 2026;
    QTest::newRow("month 13") << "201313" << 7 << 2026;
    QTest::newRow("year before films") << "180001" << 7 << 2026;
    QTest::newRow("year after this one") << "202701" << 7 << 2026;
    QTest::newRow("short date") << "2013" << 7 << 2026;
}

void TestPersonalColumns::seenDateStart()
{
    QFETCH(QString, cell);
    QFETCH(int, month);
    QFETCH(int, year);
    const PersonalColumns::MonthYear start = PersonalColumns::seenDateStart(cell, QDate(2026, 7, 15));
    QCOMPARE(start.month, month);
    QCOMPARE(start.year, year);
}

void TestPersonalColumns::seenDateText_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    QTest::newRow("month 0") << 0 << 2012 << "201200";
    QTest::newRow("February") << 2 << 2013 << "201302";
    QTest::newRow("December") << 12 << 1999 << "199912";
}

void TestPersonalColumns::seenDateText()
{
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(QString, text);
    QCOMPARE(PersonalColumns::seenDateText({month, year}), text);
    // The year field reaches the current year, never a fixed older one.
    QCOMPARE(PersonalColumns::lastSeenYear(QDate(2031, 1, 1)), 2031);
    QCOMPARE(PersonalColumns::currentMonthText(QDate(2026, 3, 9)), QStringLiteral("202603"));
}

void TestPersonalColumns::customWindowTexts_data()
{
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("start");
    const QStringList mixed{"a", "b", "a", "", "c"};
    const QStringList same{"a", "x", "a", "", "a"};
    // Row r holds values[r - 1]. With mixed, the marked rows 1, 3 and 5 hold "a", "a" and "c",
    // which differ, so the start text is empty; with same they all hold "a".
    QTest::newRow("no marks") << QList<int>{} << mixed << 2 << "Box" << "b";
    QTest::newRow("marked row, values differ")
        << QList<int>{1, 3, 5} << mixed << 3 << "Box (selected: 3)" << "";
    QTest::newRow("marked row, values agree")
        << QList<int>{1, 3, 5} << same << 1 << "Box (selected: 3)" << "a";
    // Row 2 is not marked, so the caption has no count and the start text is its own "b".
    QTest::newRow("unmarked row, others differ")
        << QList<int>{1, 3, 5} << mixed << 2 << "Box" << "b";
    QTest::newRow("the only marked row") << QList<int>{2} << mixed << 2 << "Box (selected: 1)" << "b";
}

void TestPersonalColumns::customWindowTexts()
{
    QFETCH(QList<int>, marks);
    QFETCH(QStringList, values);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, start);
    MovieList list;
    fill(list, 5, marks, ColCustom1, values);
    QCOMPARE(PersonalColumns::customCaption(list.table(), row, "Box"), caption);
    QCOMPARE(PersonalColumns::customStartText(list.table(), row, ColCustom1), start);
}

void TestPersonalColumns::promptBands_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("stars");
    // The pairs 17/18, 57/58 and 97/98 pin the steps to two, six and ten stars. x from 5 to 110
    // and y from 1 to 19 lie in the band; anything else expects 0.
    QTest::newRow("left of the band") << 4 << 10 << 0;
    QTest::newRow("band start") << 5 << 10 << 1;
    QTest::newRow("17") << 17 << 10 << 1;
    QTest::newRow("18") << 18 << 10 << 2;
    QTest::newRow("57") << 57 << 10 << 5;
    QTest::newRow("58") << 58 << 10 << 6;
    QTest::newRow("97") << 97 << 10 << 9;
    QTest::newRow("98") << 98 << 10 << 10;
    QTest::newRow("band end") << 110 << 10 << 10;
    QTest::newRow("right of the band") << 111 << 10 << 0;
    QTest::newRow("above") << 50 << 0 << 0;
    QTest::newRow("top row") << 50 << 1 << 5;
    QTest::newRow("bottom row") << 50 << 19 << 5;
    QTest::newRow("below") << 50 << 20 << 0;
}

void TestPersonalColumns::promptBands()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, stars);
    // promptStars is only asked inside the band; outside it, the test itself supplies 0.
    QCOMPARE(PersonalColumns::inPromptBand(x, y) ? PersonalColumns::promptStars(x) : 0, stars);
}

RK_TEST_CLASS(TestPersonalColumns);
#include "tst_personalcolumns.moc"
