/*
 * Unit tests for the movie table model and the text helpers it relies on, run through Qt Test,
 * where each `_data` slot fills rows that the matching slot fetches. The helper tests fix 1-based
 * positions, 0 for not found, and counting that does not overlap. The table tests fix a layout
 * with a header row 0 and movies from row 1, and a blank row kept while the list is empty. They
 * also check that marking, removal and lookup by id keep counts in step. Each test builds its own
 * MovieTable, so no state passes between tests.
 */
#include "common/testmain.h"
#include "model/movietable.h"
#include "model/stringhelpers.h"

#include <QTest>

#include <limits>

class TestMovieTable : public QObject
{
    Q_OBJECT
private slots:
    void stringHelpers_data();
    void stringHelpers();
    void digitRuns();
    void integerReading_data();
    void integerReading();
    void readInteger_data();
    void readInteger();
    void emptyListAndAppend();
    void removeCheckedRowsKeepsCounts();
    void findByIdAndMarkedWalk();
    void headers();
};

void TestMovieTable::stringHelpers_data()
{
    // fn picks which helper runs, and only relativePosition reads from.
    QTest::addColumn<QString>("fn");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");
    QTest::newRow("count two items") << "count" << "|" << "a (1)|b (2)|" << 0 << 2;
    QTest::newRow("count empty sub") << "count" << "" << "a|b" << 0 << 0;
    QTest::newRow("count empty text") << "count" << "|" << "" << 0 << 0;
    // aa in aaaaa gives 2, not 4, because a search resumes after the previous match.
    QTest::newRow("count non-overlapping") << "count" << "aa" << "aaaaa" << 0 << 2;
    // Positions are 1-based: the second " (" starts at index 12 counting from 0, so 13 is
    // expected, while the next row shows 0 for absent.
    QTest::newRow("last of two") << "last" << " (" << "Alien (1979) (2500000)" << 0 << 13;
    QTest::newRow("last absent") << "last" << "x" << "abc" << 0 << 0;
    // The result counts the `from` position as 1. From 3 the characters are b=1 and |=2; from 1
    // they are a=1 and |=2; both give 2. A start past the end or no match gives 0.
    QTest::newRow("relative position") << "relative" << "|" << "a|b|" << 3 << 2;
    QTest::newRow("relative position from 1") << "relative" << "|" << "a|b|" << 1 << 2;
    QTest::newRow("relative position past end") << "relative" << "|" << "a|b|" << 5 << 0;
    QTest::newRow("relative position absent") << "relative" << "x" << "a|b|" << 2 << 0;
}

void TestMovieTable::stringHelpers()
{
    QFETCH(QString, fn);
    QFETCH(QString, sub);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, expected);
    int got = -1;
    // Every fn other than count and last falls to relativePosition, so a misspelt fn in a row
    // still runs that helper.
    if (fn == "count")
        got = text::countOccurrences(sub, text);
    else if (fn == "last")
        got = text::lastPosition(sub, text);
    else
        got = text::relativePosition(sub, text, from);
    QCOMPARE(got, expected);
}

void TestMovieTable::digitRuns()
{
    // Position 3 is the first 0 after tt, and the run stops at the slash; position 1 is a letter,
    // so the run is empty.
    QCOMPARE(text::digitsForward(3, u"tt0111161/"), QString("0111161"));
    QCOMPARE(text::digitsForward(1, u"tt0111161/"), QString());
    // Walks left from position 9, the last digit, back to position 3, and returns the run in
    // reading order; position 10 is the slash, so nothing is read.
    QCOMPARE(text::digitsBackward(9, u"tt0111161/"), QString("0111161"));
    QCOMPARE(text::digitsBackward(10, u"tt0111161/"), QString());
    QCOMPARE(text::reversed("abc"), QString("cba"));
}

void TestMovieTable::integerReading_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    // An empty cell and a lone dash both read as 0, while text or a decimal point fails instead of
    // giving 0.
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("dash") << "-" << true << 0;
    QTest::newRow("blanks around") << "  7 " << true << 7;
    QTest::newRow("negative") << "-3" << true << -3;
    QTest::newRow("text") << "abc" << false << 0;
    QTest::newRow("decimal") << "7.5" << false << 0;
}

void TestMovieTable::integerReading()
{
    QFETCH(QString, cell);
    QFETCH(bool, ok);
    QFETCH(int, value);
    MovieTable t;
    const int r = t.appendMovie();
    t.setCell(ColRating, r, cell);
    if (ok) {
        QCOMPARE(t.readInt(ColRating, r), value);
    } else {
        // readInt reports a bad cell by throwing CellValueError; QFAIL runs only if nothing was
        // thrown.
        try {
            t.readInt(ColRating, r);
            QFAIL("reading a non-integer cell must fail");
        } catch (const CellValueError &e) {
            QCOMPARE(QString(e.what()), QString("Cell does not contain integer value"));
        }
    }
}

void TestMovieTable::readInteger_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("digits") << "42" << true << qint64(42);
    QTest::newRow("plus sign") << "+42" << true << qint64(42);
    QTest::newRow("minus sign") << "-42" << true << qint64(-42);
    QTest::newRow("blanks around") << " \t42 " << true << qint64(42);
    // Both bounds of qint64 are accepted exactly, and one past either bound gives no value instead
    // of wrapping.
    QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
    QTest::newRow("past the largest") << "9223372036854775808" << false << qint64(0);
    QTest::newRow("smallest") << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();
    QTest::newRow("past the smallest") << "-9223372036854775809" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign alone") << "-" << false << qint64(0);
    // Blanks count only around the whole number, not between sign and digits or inside; digits of
    // other scripts are refused.
    QTest::newRow("blank after the sign") << "- 4" << false << qint64(0);
    QTest::newRow("blank inside") << "4 2" << false << qint64(0);
    QTest::newRow("other script's digits") << QString::fromUtf8("\u0664\u0662") << false << qint64(0);
    QTest::newRow("decimal") << "4.2" << false << qint64(0);
}

void TestMovieTable::readInteger()
{
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    const std::optional<qint64> got = text::readInteger(input);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, value);
}

void TestMovieTable::emptyListAndAppend()
{
    MovieTable t;
    QCOMPARE(t.movieCount(), 0);
    // An empty table still has two rows: header row 0 plus a blank row 1 with no title.
    QCOMPARE(t.rowCount(), 2);
    QVERIFY(t.cell(ColTitle, 1).isEmpty());
    QCOMPARE(t.appendMovie(), 1);
    QCOMPARE(t.rowCount(), 2);  // the first movie fills row 1
    // Only from the second append does the row count grow.
    QCOMPARE(t.appendMovie(), 2);
    QCOMPARE(t.rowCount(), 3);
    QCOMPARE(t.movieCount(), 2);
    // clear returns to the same two-row shape as a new table, not to zero rows.
    t.clear();
    QCOMPARE(t.movieCount(), 0);
    QCOMPARE(t.rowCount(), 2);
    QVERIFY(t.cell(ColTitle, 1).isEmpty());
}

void TestMovieTable::removeCheckedRowsKeepsCounts()
{
    MovieTable t;
    for (int i = 0; i < 4; ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QString("M%1").arg(i));
        t.setCell(ColImdbId, r, QString("%1").arg(i));
        t.setCell(ColRemoval, r, "0");
    }
    // Rows 2 and 3 (M1, M2) are marked and rows 2 and 4 (M1, M3) are checked for removal, so the
    // two sets share one row.
    t.setMarked(2, true);
    t.setMarked(3, true);
    QCOMPARE(t.markedCount(), 2);
    t.setCell(ColRemoval, 2, "1");
    t.setCell(ColRemoval, 4, "1");
    // Removing M1 and M3 shifts M0 and M2 to rows 1 and 2; only M2's mark survives, so markedCount
    // drops to 1.
    QCOMPARE(t.removeCheckedRows(), 2);
    QCOMPARE(t.movieCount(), 2);
    QCOMPARE(t.cell(ColTitle, 1), QString("M0"));
    QCOMPARE(t.cell(ColTitle, 2), QString("M2"));
    QCOMPARE(t.markedCount(), 1);
    for (int r = 1; r <= 2; ++r)
        t.setCell(ColRemoval, r, "1");
    // Removing every movie leaves the blank row 1 behind, as clear does, and no marks.
    QCOMPARE(t.removeCheckedRows(), 2);
    QCOMPARE(t.movieCount(), 0);
    QCOMPARE(t.rowCount(), 2);
    QCOMPARE(t.markedCount(), 0);
}

void TestMovieTable::findByIdAndMarkedWalk()
{
    MovieTable t;
    for (const char *id : {"0111161", "0068646", "0071562"}) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, "x");
        t.setCell(ColImdbId, r, id);
    }
    // Ids match as whole strings, so the id without its leading zeros gives -1.
    QCOMPARE(t.findById("0068646"), 2);
    QCOMPARE(t.findById("68646"), -1);
    QCOMPARE(t.rowsToActOn(2), QVector<int>({2}));
    t.setMarked(1, true);
    t.setMarked(3, true);
    QCOMPARE(t.rowsToActOn(2), QVector<int>({2}));  // current row not marked: only it
    // When the current row is marked, every marked row is returned in ascending order.
    QCOMPARE(t.rowsToActOn(3), QVector<int>({1, 3}));
    // resetWorkingColumns drops all marks, so the walk falls back to the current row alone.
    t.resetWorkingColumns();
    QCOMPARE(t.markedCount(), 0);
    QCOMPARE(t.rowsToActOn(3), QVector<int>({3}));
}

void TestMovieTable::headers()
{
    MovieTable t;
    // Row 0 holds headers: the custom names fill columns 11 to 13, and the flag picks Se. or Seen
    // for column 9.
    t.setHeaders(false, {"Where", "Box", "Lent to"});
    QCOMPARE(t.cell(9, 0), QString("Se."));
    QCOMPARE(t.cell(11, 0), QString("Where"));
    QCOMPARE(t.cell(13, 0), QString("Lent to"));
    // A second call rewrites the fixed headers too; columns 0 and 10 do not depend on the flag.
    t.setHeaders(true, {"A", "B", "C"});
    QCOMPARE(t.cell(9, 0), QString("Seen"));
    QCOMPARE(t.cell(0, 0), QString("Title"));
    QCOMPARE(t.cell(10, 0), QString("Added"));
}

RK_TEST_CLASS(TestMovieTable);
#include "tst_movietable.moc"
