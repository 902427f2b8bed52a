/*
 * Tests how movie lists are saved to and read from spreadsheet files. Rows go through
 * ListFile::writeRows or ListFile::write and come back through ListFile::read, and hand-built
 * workbook streams go straight to xls::parseWorkbookStream. Other tests cover older column
 * layouts, damaged, truncated, mutated and non-regular inputs, and failed saves that must leave
 * the old file as it was. The helpers in the anonymous namespace build little-endian records byte
 * by byte, or encode rows with the xls writer (streamOf), and records() walks the record headers
 * so a test can patch one record in place. Each data-driven slot pairs with a _data slot whose
 * rows it QFETCHes.
 */
#include "common/testmain.h"
#include "filesizelimit.h"
#include "listfiletables.h"
#include "model/listfile.h"
#include "model/safefile.h"
#include "model/xlsfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails when opening fails or when fewer bytes are written than given. A WriteOnly open replaces
// any earlier content.
bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes a sheet of `columns` columns whose cells read "r<row>c<column>".
bool writeLabelledSheet(const QString &path, int rows, int columns, int emptyColumn = -1)
{
    // Cells are stored row-major at r * columns + c. For example, with 19 columns the cell at row
    // 2, column 5 is entry 43 and reads "r2c5". An emptyColumn of -1 leaves no column blank.
    QStringList texts;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            texts << (c == emptyColumn ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c));
    xls::SheetSource s;
    s.rowCount = rows;
    s.columnCount = columns;
    // The lambda captures a copy of the texts, so every view it returns points into strings the
    // lambda itself keeps alive.
    s.text = [texts, columns](int r, int c) { return QStringView(texts.at(r * columns + c)); };
    return xls::writeWorkbook(path, s);
}

// One record found in a stream: its 16-bit type, the offset of its 4-byte header, and the length
// of the data that follows the header.
struct RecordAt
{
    quint16 type;
    qsizetype offset;  // of the record header
    int size;
};

// The records of a workbook stream, in order.
QList<RecordAt> records(const QByteArray &stream)
{
    // Each record is a 2-byte type, a 2-byte data length, then the data, so the next header is at
    // p + 4 + size. A record at 0 with 16 data bytes puts the next one at 20. The walk stops when
    // fewer than 4 bytes remain, and a last record whose length runs past the end is still listed.
    QList<RecordAt> list;
    for (qsizetype p = 0; p + 4 <= stream.size();) {
        const auto *h = reinterpret_cast<const uchar *>(stream.constData() + p);
        const RecordAt r{qFromLittleEndian<quint16>(h), p, qFromLittleEndian<quint16>(h + 2)};
        list << r;
        p += 4 + r.size;
    }
    return list;
}

// Little-endian pieces for hand-built workbook streams.
QByteArray u16(quint16 v)
{
    // Uninitialized is enough because qToLittleEndian overwrites both bytes.
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray u32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray f64(double v)
{
    // memcpy reads the double's IEEE bits without breaking aliasing rules. They are then stored
    // low byte first.
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    QByteArray b(8, Qt::Uninitialized);
    qToLittleEndian(bits, b.data());
    return b;
}
QByteArray utf16(const QString &s)
{
    // Each QChar becomes one 16-bit unit, so a surrogate pair becomes two units. No length or
    // option byte is added.
    QByteArray b;
    for (QChar c : s)
        b += u16(c.unicode());
    return b;
}
// Bytes of a literal, NULs included.
template <size_t N>
QByteArray raw(const char (&s)[N])
{
    // N - 1 drops only the literal's closing NUL. Embedded NULs, which would end a plain C-string
    // constructor, are kept.
    return QByteArray(s, N - 1);
}
// An 8-bit string with its 16-bit length and option byte.
QByteArray str8(const QByteArray &text)
{
    // The length counts characters, one byte each. "abc" gives 03 00, a zero option byte, then the
    // three letters.
    return u16(quint16(text.size())) + raw("\x00") + text;
}
QByteArray rec(quint16 type, const QByteArray &data)
{
    // Header first (type, then data length), then the data itself.
    return u16(type) + u16(quint16(data.size())) + data;
}
QByteArray bof(quint16 kind)
{
    // A version word, the kind word, then 12 zero bytes. workbook() passes kind 0x0005 for the
    // globals and 0x0010 for the worksheet.
    return rec(0x0809, u16(0x0600) + u16(kind) + QByteArray(12, '\0'));
}
QByteArray cellHead(quint16 row, quint16 col, quint16 xf = 0)
{
    // Row, column and format index, each 16 bits. The date test uses xf to pick one of its
    // hand-built format records.
    return u16(row) + u16(col) + u16(xf);
}
// RK of an integer, optionally of the integer divided by 100.
quint32 rkInt(qint32 v, bool div100 = false)
{
    // Bit 1 marks an integer and bit 0 asks for division by 100. For example, rkInt(42) is 42 << 2
    // | 2 = 170, and rkInt(1234, true) is 4939, which reads back as 12.34.
    return (quint32(v) << 2) | 0x02 | (div100 ? 0x01 : 0x00);
}
// RK of a double whose low 34 bits are zero.
quint32 rkDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    // Keeps the double's upper 32 bits with the two low flag bits cleared, so only values whose
    // low 34 bits are zero come through exactly. 2.5 has bits 0x4004000000000000, giving
    // 0x40040000.
    return quint32(bits >> 32) & 0xFFFFFFFC;
}

// A workbook stream of one worksheet; the first BOUNDSHEET is a chart sheet when asked, so
// the worksheet is the second sheet.
QByteArray workbook(const QByteArray &globals, const QByteArray &cells, bool chartFirst = false)
{
    // Builds the globals: their opening record, the caller's records, the optional chart entry,
    // the worksheet entry and a closing record. The worksheet entry is then patched to point where
    // the worksheet's opening record will start.
    QByteArray head = bof(0x0005) + globals;
    const QByteArray chartSheet = rec(0x0085, u32(0) + raw("\x00\x02\x05\x00" "Chart"));
    const QByteArray sheetEntry = rec(0x0085, u32(0) + raw("\x00\x00\x04\x00" "Data"));
    if (chartFirst)
        head += chartSheet;
    // The entry's first 4 data bytes, 4 bytes past its header, hold the stream position of its
    // sheet. The chart entry keeps position 0.
    const qsizetype entryAt = head.size();
    head += sheetEntry + rec(0x000A, {});
    // head.size() at this point is exactly where bof(0x0010) will be appended on the return line.
    const QByteArray position = u32(quint32(head.size()));
    head.replace(entryAt + 4, 4, position);
    // The caller's cells sit between the worksheet's opening record and its own closing record.
    return head + bof(0x0010) + cells + rec(0x000A, {});
}

// Produces a bare workbook stream, without the file wrapper that ListFile writes, for tests that
// parse or patch streams directly. If encoding fails it gives an empty stream, which the later
// record lookups and parses in each test reject.
QByteArray streamOf(const Rows &rows)
{
    xls::SheetSource s;
    s.rowCount = int(rows.size());
    s.columnCount = StoredColumnCount;
    // The capture is by reference, which is enough here: the source is used only inside this call,
    // while rows is still alive.
    s.text = [&rows](int r, int c) { return QStringView(rows[size_t(r)][size_t(c)]); };
    s.textColumns = {ColImdbId};
    return xls::encodeWorkbookStream(s).value_or(QByteArray());
}

} // namespace

class TestListFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void writeTableStoresMovieRowsOnly();
    void rowsWithoutTextAfterTheLastMovieAreDropped();
    void readsWhatOtherWritersWrite_data();
    void readsWhatOtherWritersWrite();
    void migration_data();
    void migration();
    void damagedFiles_data();
    void damagedFiles();
    void truncatedWorkbookStreams();
    void corruptedWorkbookStreams_data();
    void corruptedWorkbookStreams();
    void randomlyMutatedStreamsNeverCrash();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void extraColumnsRoundTrip_data();
    void extraColumnsRoundTrip();
    void extraCellsStayWithTheirRows();
    void countsTheSheets();
    void damagedRowIndexIsNoList();
    void nonRegularFilesAreNotRead_data();
    void nonRegularFilesAreNotRead();
    void nonRegularTargetsAreLeftAlone_data();
    void nonRegularTargetsAreLeftAlone();
    void wrongStringIndexIsNotTrusted_data();
    void wrongStringIndexIsNotTrusted();

private:
    // A shared scratch folder. The tests reuse fixed file names in it, so each data row overwrites
    // the previous row's file. Tests that list a folder or change its permissions make their own
    // QTemporaryDir instead.
    QTemporaryDir m_dir;
};

void TestListFile::roundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::newRow("non-Latin texts, 3,000-character storyline") << listtables::nonLatin();
    QTest::newRow("numeric-looking texts and ids") << listtables::numericLooking();
    QTest::newRow("empty cells") << listtables::emptyCells();
    QTest::newRow("control characters and surrogate pairs") << listtables::controlCharacters();
    QTest::newRow("strings over several records") << listtables::multiRecordStrings();
    QTest::newRow("1,500 rows") << listtables::manyRows();
    QTest::newRow("header only") << Rows{listtables::header()};
}

void TestListFile::roundTrip()
{
    QFETCH(Rows, rows);
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.xls"));
    QString error;
    // Every stored column must come back unchanged. The removal and mark columns must come back
    // empty whatever was written.
    QVERIFY2(ListFile::writeRows(path, rows, &error), qPrintable(error));
    const auto back = ListFile::read(path, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < StoredColumnCount; ++c) {
            // Only the first 60 characters go into the message, which keeps a failure on the
            // 3,000-character storyline readable.
            if ((*back)[r][size_t(c)] != rows[r][size_t(c)])
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: \"%3\" came back as \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(rows[r][size_t(c)].left(60), (*back)[r][size_t(c)].left(60))));
        }
        QVERIFY((*back)[r][ColRemoval].isEmpty());
        QVERIFY((*back)[r][ColMarked].isEmpty());
    }
}

void TestListFile::writeTableStoresMovieRowsOnly()
{
    const QString path = m_dir.filePath(QStringLiteral("table.xls"));
    MovieTable t;
    t.setHeaders(false, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Row 1 has no movie yet, so this note must not be saved.
    t.setCell(ColNote, 1, QStringLiteral("row 1 of an empty list is no movie"));
    QVERIFY(ListFile::write(path, t));  // an empty list: the header row alone
    auto rows = ListFile::read(path);
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(1));
    MovieTable back;
    back.assign(*rows);
    QCOMPARE(back.movieCount(), 0);
    // The header that is read back is the stored column title, not any of the three texts passed
    // to setHeaders.
    QCOMPARE(back.cell(ColSeen, 0), QStringLiteral("Se."));

    for (int i = 0; i < 3; ++i) {
        const int r = t.appendMovie();
        const MovieRow m = listtables::movie(QStringLiteral("M%1").arg(i), QStringLiteral("000000%1").arg(i));
        for (int c = 0; c < StoredColumnCount; ++c)
            t.setCell(c, r, m[size_t(c)]);
        t.setMarked(r, true);
        // Every movie is marked and checked for removal before saving.
        t.setCell(ColRemoval, r, QStringLiteral("1"));
    }
    QVERIFY(ListFile::write(path, t));
    rows = ListFile::read(path);
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(4));
    back.assign(*rows);
    QCOMPARE(back.movieCount(), 3);
    QCOMPARE(back.markedCount(), 0);  // marks are working state, never stored
    for (int r = 1; r <= 3; ++r) {
        // A removal check saved as "1" is read back as "0".
        QCOMPARE(back.cell(ColRemoval, r), QStringLiteral("0"));
        for (int c = 0; c < StoredColumnCount; ++c)
            QCOMPARE(back.cell(c, r), t.cell(c, r));
    }
}

void TestListFile::rowsWithoutTextAfterTheLastMovieAreDropped()
{
    // An empty row between movies stays (it is the list's content); empty rows after the last
    // movie, which a spreadsheet may declare as used, would be movies without title or id.
    Rows rows = listtables::numericLooking();
    // The empty row at index 2 lies between movies and must survive. stored counts it, and the
    // three default rows appended after it must be dropped on reading.
    rows.insert(rows.begin() + 2, MovieRow());
    const size_t stored = rows.size();
    rows.resize(stored + 3);
    const QString path = m_dir.filePath(QStringLiteral("trailing.xls"));
    QVERIFY(ListFile::writeRows(path, rows));
    const auto back = ListFile::read(path);
    QVERIFY(back);
    QCOMPARE(back->size(), stored);
    QVERIFY((*back)[2][ColTitle].isEmpty());
    // Index 3 now holds the row that sat at index 2 before the insert, showing that nothing
    // shifted.
    QCOMPARE((*back)[3][ColTitle], rows[3][ColTitle]);
}

void TestListFile::readsWhatOtherWritersWrite_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QStringList>("firstRow");

    // A string table with a total count and a unique count of 2, holding "abc" and "def". sstCells
    // is one string cell at row 0, column 0 that uses index 0.
    const QByteArray sst = rec(0x00FC, u32(2) + u32(2) + str8("abc") + str8("def"));
    const QByteArray sstCells = rec(0x00FD, cellHead(0, 0) + u32(0));
    // The string declares 5 characters but the table record holds only 3 of them. The following
    // record opens with option byte 1 and carries the last two as UTF-16, so the reader must
    // switch width in the middle of the string.
    QTest::newRow("shared string going on in UTF-16 after 8-bit characters")
        << workbook(rec(0x00FC, u32(1) + u32(1) + u16(5) + raw("\x00" "abc"))
                        + rec(0x003C, QByteArray("\x01", 1) + utf16(QStringLiteral("šč"))),
                    sstCells)
        << QStringList{"abcšč"};
    // The reverse case: 4 characters are declared, 2 arrive as UTF-16, and the continuation opens
    // with option byte 0 and carries "uv" as 8-bit text.
    QTest::newRow("shared string going on in 8-bit after UTF-16 characters")
        << workbook(rec(0x00FC, u32(1) + u32(1) + u16(4) + raw("\x01") + utf16(QStringLiteral("Žl")))
                        + rec(0x003C, QByteArray("\x00", 1) + "uv"),
                    sstCells)
        << QStringList{"Žluv"};
    // Option byte 0x0C announces a run count (2) and a phonetic size (6). The reader must skip 2 ×
    // 4 = 8 run bytes and then 6 phonetic bytes to land on "next".
    QTest::newRow("rich-text runs and phonetic data are skipped")
        << workbook(rec(0x00FC, u32(2) + u32(2) + u16(4) + raw("\x0C") + u16(2) + u32(6) + "rich"
                                    + QByteArray(8, '\x01') + QByteArray(6, '\x02') + u16(4)
                                    + QByteArray("\x00", 1) + "next"),
                    rec(0x00FD, cellHead(0, 0) + u32(0)) + rec(0x00FD, cellHead(0, 1) + u32(1)))
        << QStringList{"rich", "next"};
    // The multi-RK record covers row 0 from first column 2 to last column 3, with a format word
    // before each value. So -7 fills column 2 and 2.5 fills column 3.
    QTest::newRow("RK and MULRK numbers")
        << workbook({}, rec(0x027E, cellHead(0, 0) + u32(rkInt(42)))
                            + rec(0x027E, cellHead(0, 1) + u32(rkInt(1234, true)))
                            + rec(0x00BD, u16(0) + u16(2) + u16(0) + u32(rkInt(-7)) + u16(0)
                                              + u32(rkDouble(2.5)) + u16(3)))
        << QStringList{"42", "12.34", "-7", "2.5"};
    // Each number must come out as the shortest text that reads back as the same double. That is
    // why 0.1 + 0.2 keeps all 17 digits, -0.0 becomes "0", and 1e15 switches to exponent form.
    QTest::newRow("numbers as their shortest text")
        << workbook({}, rec(0x0203, cellHead(0, 0) + f64(2.3)) + rec(0x0203, cellHead(0, 1) + f64(0.1 + 0.2))
                            + rec(0x0203, cellHead(0, 2) + f64(123456789012345.0))
                            + rec(0x0203, cellHead(0, 3) + f64(-0.0)) + rec(0x0203, cellHead(0, 4) + f64(1e15))
                            + rec(0x0203, cellHead(0, 5) + f64(-1.5e-7)))
        << QStringList{"2.3", "0.30000000000000004", "123456789012345", "0", "1e+15", "-1.5e-07"};

    // XF 0: General; XF 1: built-in date 14; XF 2: "hh:mm"; XF 3: a day-month-year-time code
    // whose quoted text and colour must not count.
    const QByteArray formats = rec(0x041E, u16(164) + str8("hh:mm"))
                               + rec(0x041E, u16(165) + str8("[Red]d/m/yyyy h:mm\"s\""))
                               + rec(0x041E, u16(166) + str8("0.0\"d\" [Blue]"));
    // Five format records, index 0 to 4, point at formats 0, 14, 164, 165 and 166. XF 4 uses a
    // format whose quoted "d" must not make it a date, so its 41289 stays a number.
    QByteArray xfs;
    for (quint16 f : {quint16(0), quint16(14), quint16(164), quint16(165), quint16(166)})
        xfs += rec(0x00E0, u16(0) + u16(f) + QByteArray(16, '\0'));
    // The serial 41289 is 2013-01-15 in the default date system. 0.5208333… × 1440 = 750 minutes,
    // which is 12:30:00.
    const QByteArray dated = rec(0x0203, cellHead(0, 0, 1) + f64(41289))
                             + rec(0x0203, cellHead(0, 1, 2) + f64(0.5208333333333334))
                             + rec(0x0203, cellHead(0, 2, 3) + f64(41289.5208333333333))
                             + rec(0x0203, cellHead(0, 3, 4) + f64(41289));
    QTest::newRow("date and time formats")
        << workbook(formats + xfs, dated)
        << QStringList{"2013-01-15", "12:30:00", "2013-01-15 12:30:00", "41289"};
    // The record added first switches the file to the 1904 date system. That moves each date 1,462
    // days later (2013-01-15 becomes 2017-01-16) and leaves times and plain numbers unchanged.
    QTest::newRow("1904 date system")
        << workbook(rec(0x0022, u16(1)) + formats + xfs, dated)
        << QStringList{"2017-01-16", "12:30:00", "2017-01-16 12:30:00", "41289"};

    // Inline strings, not indexes into a string table: the first has option byte 1 and is UTF-16,
    // the second is 8-bit.
    QTest::newRow("LABEL cells")
        << workbook({}, rec(0x0204, cellHead(0, 0) + u16(4) + raw("\x01") + utf16(QStringLiteral("Žluť")))
                            + rec(0x0204, cellHead(0, 1) + str8("abc")))
        << QStringList{"Žluť", "abc"};
    const QByteArray stringResult = QByteArray("\x00\x00\x00\x00\x00\x00\xff\xff", 8);
    const QByteArray boolResult = QByteArray("\x01\x00\x01\x00\x00\x00\xff\xff", 8);
    const QByteArray errorResult = QByteArray("\x02\x00\x07\x00\x00\x00\xff\xff", 8);
    const QByteArray formulaTail = u16(0) + u32(0) + u16(0);
    // Column 0 is a number result. Column 1's result is the text in the separate string record
    // that follows it. Column 2 reads as "1" and column 3 as empty, as the expected row shows. The
    // last two records, on columns 4 and 5, read as "0" and empty.
    QTest::newRow("formula results and booleans")
        << workbook({}, rec(0x0006, cellHead(0, 0) + f64(3.5) + formulaTail)
                            + rec(0x0006, cellHead(0, 1) + stringResult + formulaTail)
                            + rec(0x0207, str8("text"))
                            + rec(0x0006, cellHead(0, 2) + boolResult + formulaTail)
                            + rec(0x0006, cellHead(0, 3) + errorResult + formulaTail)
                            + rec(0x0205, cellHead(0, 4) + QByteArray("\x00\x00", 2))
                            + rec(0x0205, cellHead(0, 5) + QByteArray("\x07\x01", 2)))
        << QStringList{"3.5", "text", "1", "", "0", ""};
    // The worksheet is the second entry. Inside its cells, an embedded opening record with its own
    // closing record holds a cell pointing at "def". Column 0 is expected empty, which proves that
    // cell is skipped. Column 1 then reads "abc".
    QTest::newRow("worksheet after a chart sheet, embedded chart skipped")
        << workbook(sst, bof(0x0020) + rec(0x00FD, cellHead(0, 0) + u32(1)) + rec(0x000A, {})
                             + rec(0x00FD, cellHead(0, 1) + u32(0)),
                    true)
        << QStringList{"", "abc"};
}

void TestListFile::readsWhatOtherWritersWrite()
{
    QFETCH(QByteArray, stream);
    QFETCH(QStringList, firstRow);
    QString error;
    // Every stream here holds exactly one row.
    const auto sheet = xls::parseWorkbookStream(stream, StoredColumnCount, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->extent.rowCount, 1);
    QStringList got;
    // Only as many columns as firstRow lists are compared. The rest of the row is not checked.
    for (int c = 0; c < firstRow.size(); ++c)
        got << sheet->at(0, c);
    QCOMPARE(got, firstRow);
}

void TestListFile::migration_data()
{
    // For each table column 0..22, the sheet column it comes from (-1: inserted, empty).
    QTest::addColumn<int>("sheetColumns");
    // Which sheet column is written blank, or -1 for none.
    QTest::addColumn<int>("emptySheetColumn");
    QTest::addColumn<QList<int>>("source");
    // For each stored column, the sheet column it is read from. For example, from19 fills table
    // column 14 from sheet column 10, and table columns 10 to 13 stay empty. narrow keeps the
    // first 14 columns and leaves the rest empty.
    QList<int> same;
    for (int c = 0; c < StoredColumnCount; ++c)
        same << c;
    const QList<int> from19{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1, -1,
                            10, 11, 12, 13, 14, 15, 16, 17, 18};
    const QList<int> from22{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 10,
                            11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    QList<int> narrow;
    for (int c = 0; c < StoredColumnCount; ++c)
        narrow << (c < 14 ? c : -1);
    QTest::newRow("19 columns gain Added and the custom columns") << 19 << -1 << from19;
    QTest::newRow("22 columns gain Added") << 22 << -1 << from22;
    QTest::newRow("22 columns, the last one empty") << 22 << 21 << from22;
    QTest::newRow("23 columns stay") << 23 << -1 << same;
    QTest::newRow("23 columns, the last one empty, stay") << 23 << 22 << same;
    QTest::newRow("25 columns: the first 23, then two extra cells") << 25 << -1 << same;
    QTest::newRow("25 columns, an empty one among the extra") << 25 << 23 << same;
    QTest::newRow("14 columns (header row only) stay") << 14 << -1 << narrow;
}

void TestListFile::migration()
{
    QFETCH(int, sheetColumns);
    QFETCH(int, emptySheetColumn);
    QFETCH(QList<int>, source);
    const QString path = m_dir.filePath(QStringLiteral("old.xls"));
    // Three labelled rows, so that each expected cell names the row and sheet column it came from.
    QVERIFY(writeLabelledSheet(path, 3, sheetColumns, emptySheetColumn));
    const auto rows = ListFile::read(path);
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(3));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < ColumnCount; ++c) {
            // Table columns from StoredColumnCount up to ColumnCount are never read from the
            // sheet.
            const int from = c < StoredColumnCount ? source.at(c) : -1;
            // A cell is expected empty when its column was inserted or when its source column was
            // written blank.
            const QString expected = from < 0 || from == emptySheetColumn
                                         ? QString()
                                         : QStringLiteral("r%1c%2").arg(r).arg(from);
            QCOMPARE((*rows)[size_t(r)][size_t(c)], expected);
        }
        // Sheet columns right of the stored ones are the row's extra cells.
        QStringList extra;
        // For sheets no wider than the stored columns this loop does not run, so those rows must
        // have no extra cells. For the 25-column rows, sheet columns 23 and 24 become extras,
        // blank ones included.
        for (int c = StoredColumnCount; c < sheetColumns; ++c)
            extra << (c == emptySheetColumn ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c));
        QCOMPARE((*rows)[size_t(r)].extra, extra);
    }
}

void TestListFile::damagedFiles_data()
{
    // The kind decides what ends up at the path: nothing, a folder, or a file holding content.
    QTest::addColumn<QByteArray>("content");  // written to the file unless "missing"/"folder"
    QTest::addColumn<QString>("kind");

    // The reference file must be larger than 8,192 bytes, so that the fixed truncation lengths
    // below all cut inside it.
    const QString good = m_dir.filePath(QStringLiteral("good.xls"));
    QVERIFY(ListFile::writeRows(good, listtables::nonLatin()));
    const QByteArray bytes = fileBytes(good);
    QVERIFY(bytes.size() > 8192);

    QTest::newRow("missing file") << QByteArray() << "missing";
    QTest::newRow("folder named .xls") << QByteArray() << "folder";
    QTest::newRow("empty file") << QByteArray() << "file";
    QTest::newRow("text file named .xls")
        << QByteArray("Title\tYear\nPelíšky\t1999\n") << "file";
    // A fixed seed gives the same noise on every run. fillRange fills the array as 16,384 32-bit
    // words.
    QRandomGenerator random(20240501);
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QTest::newRow("random bytes") << noise << "file";
    QTest::newRow("random bytes after the compound-file header")
        << bytes.left(512) + noise << "file";
    // Cuts inside the first 512-byte block, just around its end, at half the file, one block
    // short, and one byte short.
    for (qsizetype length : {qsizetype(1), qsizetype(8), qsizetype(511), qsizetype(512),
                             qsizetype(513), qsizetype(1024), bytes.size() / 2,
                             bytes.size() - 512, bytes.size() - 1})
        QTest::addRow("truncated to %lld of %lld bytes", qlonglong(length), qlonglong(bytes.size()))
            << bytes.left(length) << "file";
    // The directory entry's name "Workbook" made into "Xorkbook": a compound file without it.
    QByteArray renamed = bytes;
    const QByteArray name = QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
    const qsizetype at = renamed.lastIndexOf(name);
    QVERIFY(at > 0);
    renamed[at] = 'X';
    QTest::newRow("no workbook stream") << renamed << "file";
}

void TestListFile::damagedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    // The data tag is part of the file name, so the rows never share a file. For "missing",
    // nothing is created at the path.
    const QString path = m_dir.filePath(QStringLiteral("damaged-%1.xls").arg(QTest::currentDataTag()));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("file"))
        QVERIFY(putFile(path, content));
    QString error;
    const auto rows = ListFile::read(path, &error);
    QVERIFY2(!rows, "a damaged file must not read as a list");
    QVERIFY(!error.isEmpty());
}

void TestListFile::truncatedWorkbookStreams()
{
    // Every prefix of a valid stream lacks at least the sheet's closing record.
    const QByteArray stream = streamOf(listtables::multiRecordStrings());
    // The whole stream must parse. Otherwise the failure of every prefix would prove nothing.
    QVERIFY(xls::parseWorkbookStream(stream, StoredColumnCount));
    int step = 1;
    for (qsizetype length = 0; length < stream.size(); length += step) {
        // Prefixes go 7 bytes apart for the first 20,000 bytes and 331 apart after that, which
        // keeps the run short on a long stream.
        step = length < 20000 ? 7 : 331;
        QString error;
        const auto sheet = xls::parseWorkbookStream(stream.left(length), StoredColumnCount, &error);
        if (sheet)
            QFAIL(qPrintable(QStringLiteral("a stream cut to %1 bytes was read").arg(length)));
        QVERIFY(!error.isEmpty());
    }
}

void TestListFile::corruptedWorkbookStreams_data()
{
    // Offsets count from the start of the record's data. A negative one reaches into the header:
    // -2 lands at header + 2, which is the length field.
    QTest::addColumn<quint16>("recordType");
    QTest::addColumn<int>("offset");  // into the record's data
    QTest::addColumn<QByteArray>("patch");
    // Only the first record of the chosen type is patched. Here the patch goes after the 6-byte
    // cell head.
    QTest::newRow("cell refers past the string table") << quint16(0x00FD) << 6
                                                       << QByteArray("\xff\xff\x00\x00", 4);
    // Data offset 4 is the table's second count word, as built by u32(2) + u32(2) in the test
    // above. Data offset 8 is the first string's length.
    QTest::newRow("string table holds fewer strings than cells use")
        << quint16(0x00FC) << 4 << QByteArray("\x01\x00\x00\x00", 4);
    QTest::newRow("string length past the record") << quint16(0x00FC) << 8
                                                   << QByteArray("\xff\xff", 2);
    // Data offset 0 of the sheet entry is the position that workbook() patches.
    QTest::newRow("sheet position past the end") << quint16(0x0085) << 0
                                                 << QByteArray("\xff\xff\xff\x00", 4);
    QTest::newRow("sheet position inside the globals") << quint16(0x0085) << 0
                                                       << QByteArray("\x00\x00\x00\x00", 4);
    QTest::newRow("record length past the end") << quint16(0x0203) << -2
                                                << QByteArray("\xff\xff", 2);
    // Overwrites the version word at the start of the first opening record.
    QTest::newRow("Excel 5 workbook") << quint16(0x0809) << 0 << QByteArray("\x00\x05", 2);
    // A damaged row or column number would make a short list read as thousands of empty rows.
    QTest::newRow("string cell below the sheet's declared rows")
        << quint16(0x00FD) << 0 << QByteArray("\xff\xff", 2);
    QTest::newRow("string cell right of the sheet's declared columns")
        << quint16(0x00FD) << 2 << QByteArray("\x17\x00", 2);
    QTest::newRow("number cell below the sheet's declared rows")
        << quint16(0x0203) << 0 << QByteArray("\x00\x01", 2);
}

void TestListFile::corruptedWorkbookStreams()
{
    QFETCH(quint16, recordType);
    QFETCH(int, offset);
    QFETCH(QByteArray, patch);
    // The record list is taken before patching. The patch never changes record lengths, except in
    // the case that targets the length field itself.
    QByteArray stream = streamOf(listtables::numericLooking());
    const QList<RecordAt> list = records(stream);
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const RecordAt &r) { return r.type == recordType; });
    QVERIFY(it != list.end());
    stream.replace(it->offset + 4 + offset, patch.size(), patch);
    QString error;
    QVERIFY(!xls::parseWorkbookStream(stream, StoredColumnCount, &error));
    QVERIFY(!error.isEmpty());
}

void TestListFile::randomlyMutatedStreamsNeverCrash()
{
    // Under the address and undefined-behaviour sanitizers a bad read fails the run; here each
    // result must merely be consistent.
    const QByteArray stream = streamOf(listtables::multiRecordStrings());
    QRandomGenerator random(7);
    int rejected = 0;
    // 400 copies of the stream, each with 1 to 8 random bytes overwritten, from a fixed seed.
    for (int i = 0; i < 400; ++i) {
        QByteArray mutated = stream;
        const int flips = 1 + int(random.bounded(8));
        for (int f = 0; f < flips; ++f)
            mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
        QString error;
        const auto sheet = xls::parseWorkbookStream(mutated, StoredColumnCount, &error);
        if (sheet) {
            // An accepted sheet must hold exactly rowCount × StoredColumnCount cells, so that
            // indexing by its extent stays inside the cells.
            QCOMPARE(sheet->cells.size(), size_t(sheet->extent.rowCount) * size_t(StoredColumnCount));
        } else {
            QVERIFY(!error.isEmpty());
            ++rejected;
        }
    }
    // At least one mutation must be rejected, which shows the changes actually reach the parser's
    // checks.
    QVERIFY(rejected > 0);
}

void TestListFile::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("disk full") << "disk full";
    QTest::newRow("read-only folder") << "read-only folder";
    QTest::newRow("more rows than a sheet holds") << "too many rows";
    QTest::newRow("text longer than a cell holds") << "too long";
    QTest::newRow("target is a folder") << "folder";
}

void TestListFile::failedSaveKeepsOldFile()
{
    QFETCH(QString, how);
    // A private folder, so that the permission change affects nothing else and the final listing
    // sees only this test's files.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xls"));
    const Rows old = listtables::numericLooking();
    QVERIFY(ListFile::writeRows(path, old));
    const QByteArray before = fileBytes(path);

    Rows rows = listtables::coverage();
    bool ok = true;
    QString error;
    if (how == QLatin1String("disk full")) {
        // The limit object lives only inside this branch's block, around the one writeRows call.
        FileSizeLimit limit(4096);
        ok = ListFile::writeRows(path, rows, &error);
    } else if (how == QLatin1String("read-only folder")) {
        // Owner read and execute only. The probe checks whether this user can still create files.
        // If it can, permissions are restored first so the folder can be removed, and the case is
        // skipped.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const bool stillWritable = QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
        if (stillWritable) {
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("folder permissions do not stop this user (root); the disk-full case covers it");
        }
        ok = ListFile::writeRows(path, rows, &error);
        // Restored before the checks below read the file and list the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else if (how == QLatin1String("too many rows")) {
        // One row more than a sheet holds, padded with copies of the last row.
        rows.resize(size_t(xls::MaxRows) + 1, rows.back());
        ok = ListFile::writeRows(path, rows, &error);
    } else if (how == QLatin1String("too long")) {
        // One character more than a cell holds.
        rows.back()[ColStoryline] = QString(xls::MaxTextLength + 1, u'a');
        ok = ListFile::writeRows(path, rows, &error);
    } else {
        // This case saves to a different path, so list.xls must stay untouched. The folder must
        // also remain an empty folder.
        const QString folder = dir.filePath(QStringLiteral("folder.xls"));
        QVERIFY(QDir().mkpath(folder));
        ok = ListFile::writeRows(folder, rows, &error);
        QVERIFY(!ok);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
    }
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), before);
    // No temporary file is left beside the list.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, QStringList{QStringLiteral("list.xls")});
}

void TestListFile::extraColumnsRoundTrip_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::newRow("two titled extra columns, a gap, a row without") << listtables::withExtraColumns();
    Rows wide = listtables::numericLooking();
    for (size_t r = 0; r < wide.size(); ++r)
        for (int c = StoredColumnCount; c < xls::MaxColumns; ++c)
            wide[r].extra << (c % 7 ? QStringLiteral("%1/%2").arg(r).arg(c) : QString::number(c));
    QTest::newRow("as wide as a sheet, numbers among the texts") << wide;
    Rows headerOnly = listtables::manyRows(30);
    // Only the header row gets an extra cell, so the column exists with a title and no data.
    headerOnly[0].extra = QStringList{QStringLiteral("My own column")};
    QTest::newRow("an extra column with a title only") << headerOnly;
}

void TestListFile::extraColumnsRoundTrip()
{
    QFETCH(Rows, rows);
    const QString path = m_dir.filePath(QStringLiteral("extra.xls"));
    QString error;
    QVERIFY2(ListFile::writeRows(path, rows, &error), qPrintable(error));
    const auto back = ListFile::read(path, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        // Extra cells are compared per row as lists, then every stored column is compared.
        QCOMPARE((*back)[r].extra, rows[r].extra);
        for (int c = 0; c < StoredColumnCount; ++c)
            QCOMPARE((*back)[r][size_t(c)], rows[r][size_t(c)]);
    }
}

void TestListFile::extraCellsStayWithTheirRows()
{
    // The table is sorted, a row is removed and one added; saved and read again, every extra
    // cell is still beside its movie, the new movie has none and the titles stay in row 0.
    MovieTable t;
    t.assign(listtables::withExtraColumns());
    // After removing Alien and its far-right cell, the extra columns shrink from 4 to 2, so
    // columns that end up empty in every row are not kept.
    QCOMPARE(t.extraColumnCount(), 4);
    t.reorderMovies({3, 1, 2});  // Heat, Pelíšky, Alien
    t.setCell(ColRemoval, 3, QStringLiteral("1"));  // Alien goes, and its far-right cell
    QCOMPARE(t.removeCheckedRows(), 1);
    const int added = t.appendMovie();
    t.setCell(ColTitle, added, QStringLiteral("Ronin"));
    t.setCell(ColImdbId, added, QStringLiteral("0122690"));
    QCOMPARE(t.extraColumnCount(), 2);

    const QString path = m_dir.filePath(QStringLiteral("sorted.xls"));
    QString error;
    QVERIFY2(ListFile::write(path, t, &error), qPrintable(error));
    const auto back = ListFile::read(path, &error);
    QVERIFY2(back, qPrintable(error));
    QCOMPARE(back->size(), size_t(4));
    // The header row keeps the titles of the two remaining extra columns. Heat and the new Ronin
    // have none, and Pelíšky keeps its own two cells.
    const QList<QPair<QString, QStringList>> expected{
        {QStringLiteral("Title"), {QStringLiteral("Loaned to"), QStringLiteral("Shelf")}},
        {QStringLiteral("Heat"), {}},
        {QStringLiteral("Pelíšky"), {QStringLiteral("Petr"), QStringLiteral("12")}},
        {QStringLiteral("Ronin"), {}}};
    for (int r = 0; r < expected.size(); ++r) {
        QCOMPARE((*back)[size_t(r)][ColTitle], expected[r].first);
        QCOMPARE((*back)[size_t(r)].extra, expected[r].second);
    }
    // A new list does not keep the titles of the old one's extra columns.
    t.clear();
    QCOMPARE(t.extraColumnCount(), 0);
}

void TestListFile::countsTheSheets()
{
    const QString one = m_dir.filePath(QStringLiteral("one-sheet.xls"));
    const QString two = m_dir.filePath(QStringLiteral("two-sheets.xls"));
    QVERIFY(ListFile::writeRows(one, listtables::numericLooking()));
    QVERIFY(listtables::writeTwoSheetList(two, listtables::numericLooking()));
    // The third argument of read reports how many sheets the file holds. The rows read are the
    // same in both cases.
    for (const auto &[path, sheets] : {std::pair{one, 1}, std::pair{two, 2}}) {
        int count = 0;
        QString error;
        const auto rows = ListFile::read(path, &error, &count);
        QVERIFY2(rows, qPrintable(error));
        QCOMPARE(count, sheets);
        QCOMPARE(rows->size(), listtables::numericLooking().size());
    }
}

void TestListFile::damagedRowIndexIsNoList()
{
    // A 10-movie list whose last cell's row number is broken in the file itself.
    const Rows rows = listtables::manyRows(10);
    const QString path = m_dir.filePath(QStringLiteral("ten.xls"));
    QVERIFY(ListFile::writeRows(path, rows));
    QByteArray file = fileBytes(path);
    // The stream is found inside the file by its first 256 bytes, so the record offsets can be
    // mapped to file positions.
    const QByteArray stream = xls::extractWorkbookStream(file).value_or(QByteArray());
    const qsizetype streamAt = file.indexOf(stream.left(256));
    QVERIFY(streamAt > 0);
    const QList<RecordAt> list = records(stream);
    // Searches from the end for the last string or number cell record (0x00FD or 0x0203).
    const auto last = std::find_if(list.rbegin(), list.rend(), [](const RecordAt &r) {
        return r.type == 0x00FD || r.type == 0x0203;
    });
    QVERIFY(last != list.rend());
    // Data offset 0 of the cell is its row.
    file.replace(streamAt + last->offset + 4, 2, QByteArray("\xff\xff", 2));  // row 65,536
    QVERIFY(putFile(path, file));
    QString error;
    const auto back = ListFile::read(path, &error);
    QVERIFY2(!back, back ? qPrintable(QStringLiteral("read as %1 rows").arg(back->size())) : "");
    // Row and column are shown counting from 1. The column is read from data offset 2, which is 6
    // bytes past the header start, plus 1.
    QCOMPARE(error, QStringLiteral("the list is damaged: a cell in row 65536, column %1 lies "
                                   "outside the sheet's declared size")
                        .arg(qFromLittleEndian<quint16>(stream.constData() + last->offset + 6) + 1));
}

void TestListFile::nonRegularFilesAreNotRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a pipe nobody writes") << "fifo" << "not a regular file (a device or a pipe)";
    QTest::newRow("/dev/zero") << "/dev/zero" << "not a regular file (a device or a pipe)";
    QTest::newRow("a folder") << "folder" << "is a folder";
    QTest::newRow("nothing there") << "missing" << "no such file";
}

void TestListFile::nonRegularFilesAreNotRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("list.xls"));
    // A pipe is created with mode 0600, a folder with mkpath, and "missing" leaves the path empty.
    // Any other kind is itself the path to read.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind != QLatin1String("missing"))
        path = kind;
    // Refused before reading: the pipe would block, /dev/zero never ends.
    QString error;
    // Each kind has its own exact error text.
    QVERIFY(!ListFile::read(path, &error));
    QCOMPARE(error, reason);
}

void TestListFile::nonRegularTargetsAreLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("writer");
    // Three node kinds times three writers makes nine rows.
    for (const char *kind : {"fifo", "folder", "device"})
        for (const char *writer : {"list", "safe write", "safe copy"})
            QTest::addRow("%s, %s", kind, writer) << kind << writer;
}

void TestListFile::nonRegularTargetsAreLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, writer);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.xls"));
    const QByteArray name = QFile::encodeName(target);
    // The folder case keeps this type. The pipe and device branches replace it.
    mode_t type = S_IFDIR;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        type = S_IFIFO;
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(target));
    } else {
        // A node of the memory device that discards what is written (as /dev/null).
        if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("this user cannot make device nodes; the pipe and folder rows cover the rule");
        type = S_IFCHR;
    }
    const QString source = dir.filePath(QStringLiteral("source.xls"));
    // A real list, so that the safe copy has a readable source.
    QVERIFY(ListFile::writeRows(source, listtables::numericLooking()));

    QString error;
    bool ok = true;
    if (writer == QLatin1String("list")) {
        ok = ListFile::writeRows(target, listtables::numericLooking(), &error);
        // The list writer's error must name the target.
        QVERIFY(error.startsWith(QLatin1String("the target ")));
    } else if (writer == QLatin1String("safe write")) {
        ok = SafeFile::write(target, "bytes");
    } else {
        ok = SafeFile::copy(source, target);
    }
    QVERIFY(!ok);
    struct stat st;
    QCOMPARE(::lstat(name.constData(), &st), 0);
    // lstat examines the node itself without following it, and its type must be unchanged.
    QCOMPARE(st.st_mode & S_IFMT, type);
    // Only target and source may exist, so no temporary file is left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
    // A copy from such a file is refused too, before it is read.
    if (writer == QLatin1String("safe copy"))
        QVERIFY(!SafeFile::copy(target, dir.filePath(QStringLiteral("copy.xls"))));
}

void TestListFile::wrongStringIndexIsNotTrusted_data()
{
    // The index after the shared-string table (EXTSST) tells where every n-th string starts;
    // the reader splits its work there. A wrong index must not change what is read.
    QTest::addColumn<qint64>("shift");  // added to every position of the index
    // When absolute is true, each position is replaced by shift itself instead of being moved by
    // it.
    QTest::addColumn<bool>("absolute"); // the shift is the position itself
    QTest::newRow("as written") << qint64(0) << false;
    QTest::newRow("one byte into each string") << qint64(1) << false;
    QTest::newRow("a string later") << qint64(40) << false;
    QTest::newRow("before the table") << qint64(0) << true;
    QTest::newRow("past the end of the stream") << qint64(0x7FFFFFFF) << true;
}

void TestListFile::wrongStringIndexIsNotTrusted()
{
    QFETCH(qint64, shift);
    QFETCH(bool, absolute);
    const Rows rows = listtables::manyRows(1500);  // more than 4,096 different texts
    QByteArray stream = streamOf(rows);
    const QList<RecordAt> list = records(stream);
    const auto index = std::find_if(list.begin(), list.end(), [](const RecordAt &r) { return r.type == 0x00FF; });
    QVERIFY(index != list.end());
    // After a 2-byte word, the index holds 8-byte entries whose first 4 bytes are positions in the
    // stream. A shift of 1 moves every position one byte into its string.
    for (qsizetype at = index->offset + 4 + 2; at + 8 <= index->offset + 4 + index->size; at += 8) {
        const quint32 was = qFromLittleEndian<quint32>(stream.constData() + at);
        qToLittleEndian(quint32(absolute ? shift : was + shift), stream.data() + at);
    }
    QString error;
    const auto sheet = xls::parseWorkbookStream(stream, StoredColumnCount, &error);
    QVERIFY2(sheet, qPrintable(error));
    QCOMPARE(sheet->extent.rowCount, int(rows.size()));
    // Every stored cell of every row must match what was written, whatever the index claimed.
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < StoredColumnCount; ++c)
            if (sheet->at(int(r), c) != rows[r][size_t(c)])
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: \"%3\" read as \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(rows[r][size_t(c)].left(40), sheet->at(int(r), c).left(40))));
}

RK_TEST_CLASS(TestListFile);
#include "tst_listfile.moc"
