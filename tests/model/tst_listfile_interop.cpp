// The list file against programs nobody here wrote: LibreOffice and python3-xlrd must read our
// lists with the same texts, and our reader must read a list that LibreOffice wrote.

#include "common/libreofficebook.h"
#include "common/testenv.h"
#include "common/testmain.h"
#include "listfiletables.h"
#include "model/listfile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <freexl.h>

namespace {

const char *const XlrdScript = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
rows = []
for r in range(sheet.nrows):
    row = []
    for c in range(sheet.ncols):
        cell = sheet.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_EMPTY:
            row.append(None)
        elif cell.ctype == xlrd.XL_CELL_NUMBER:
            v = cell.value
            row.append(["n", str(int(v)) if v == int(v) else repr(v)])
        elif cell.ctype == xlrd.XL_CELL_TEXT:
            row.append(["s", cell.value])
        else:
            row.append(["other", str(cell.value)])
    rows.append(row)
sys.stdout.write(json.dumps({"nrows": sheet.nrows, "ncols": sheet.ncols, "rows": rows}))
)";

// One parsed field. quoted records whether any part of the field stood in double quotes, which is
// how the LibreOffice test tells text cells from number cells.
struct CsvField
{
    QString text;
    bool quoted = false;
};

// Comma-separated values as LibreOffice writes them: fields in double quotes may hold commas,
// line breaks and doubled quotes.
QList<QList<CsvField>> parseCsv(const QString &csv)
{
    QList<QList<CsvField>> rows;
    QList<CsvField> row;
    CsvField field;
    // A comma or line feed ends a field only while this is false; inside quotes both are kept as
    // text.
    bool inQuotes = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar ch = csv[i];
        if (inQuotes) {
            // A doubled quote inside quotes stands for one quote, and the second one is skipped:
            // "a""b" gives a"b.
            if (ch == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"') {
                field.text += u'"';
                ++i;
            } else if (ch == u'"') {
                inQuotes = false;
            } else {
                field.text += ch;
            }
        } else if (ch == u'"') {
            // Setting quoted here, rather than on closing, marks even an empty "" field as quoted.
            inQuotes = true;
            field.quoted = true;
        } else if (ch == u',') {
            row << field;
            field = CsvField();
        } else if (ch == u'\n') {
            // A line feed outside quotes closes both the field and the row.
            row << field;
            rows << row;
            row.clear();
            field = CsvField();
        } else if (ch != u'\r') {
            field.text += ch;
        }
    }
    // Keeps a last row that lacks a closing line feed. After a trailing line feed the row and
    // field are both empty, so no phantom row is added, but a lone quoted empty field still
    // counts.
    if (!row.isEmpty() || !field.text.isEmpty() || field.quoted) {
        row << field;
        rows << row;
    }
    return rows;
}

// Always quotes and doubles inner quotes: ab"c becomes "ab""c". Quoting every field keeps commas
// and line breaks inside cells, so the cell kinds in libreOfficeListInOurReader come from the
// column types, not from the quoting.
QString csvQuoted(const QString &text)
{
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// LibreOffice keeps line breaks inside a cell as line feeds only.
QString asLibreOfficeKeepsIt(QString text)
{
    // CRLF is replaced before lone CR. In the other order, "\r\n" would become two line feeds.
    // Example: "a\r\nb\rc" gives "a\nb\nc".
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// Linear search that returns the index of the first row whose title matches, or -1. Callers check
// for r > 0 so that the header row at index 0 never counts as a hit.
int rowWithTitle(const Rows &rows, const QString &title)
{
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r][ColTitle] == title)
            return int(r);
    return -1;
}

// One cell to check for kind: the row is found by its title and the column is a stored column
// index. number says whether readers must see a number rather than text.
struct TypedCell
{
    QString title;  // of the row
    int column;
    bool number;
};

// Cells whose kind is part of the contract: canonical integers are numbers (so that a
// spreadsheet sorts and sums them), everything else, the id column above all, is text.
const QList<TypedCell> &typedCells()
{
    // The same title appears once per column checked, so one row is looked up several times.
    static const QList<TypedCell> cells{
        {QStringLiteral("007"), ColTitle, false},          {QStringLiteral("007"), ColOriginalTitle, true},
        {QStringLiteral("007"), ColGenre, false},          {QStringLiteral("007"), ColDirector, false},
        {QStringLiteral("007"), ColCountry, false},        {QStringLiteral("007"), ColYear, false},
        {QStringLiteral("007"), ColLength, false},         {QStringLiteral("007"), ColRating, true},
        {QStringLiteral("007"), ColMyRating, true},        {QStringLiteral("007"), ColSeen, true},
        {QStringLiteral("007"), ColAdded, false},          {QStringLiteral("007"), ColCustom1, false},
        {QStringLiteral("007"), ColMainLength, false},     {QStringLiteral("007"), ColAltLength, false},
        {QStringLiteral("007"), ColImdbId, false},         {QStringLiteral("1984"), ColTitle, true},
        {QStringLiteral("1984"), ColImdbId, false},        {QStringLiteral("1984"), ColHdCount, true},
        {QStringLiteral("Pelíšky"), ColYear, true},        {QStringLiteral("Pelíšky"), ColAdded, true},
    };
    return cells;
}

} // namespace

// initTestCase writes the coverage list that both ourListInXlrd and ourListInLibreOffice read. If
// initTestCase fails, Qt Test runs no test function.
class TestListFileInterop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ourListInXlrd();
    void ourListInFreeXL();
    void ourListInLibreOffice();
    void libreOfficeListInOurReader();
    void extraColumnsAndSecondSheetFromLibreOffice();

private:
    // Runs LibreOffice's converter; returns the path of the converted file or an empty string.
    QString convert(const QString &input, const QStringList &filterArgs, const QString &extension);

    // Holds the written list, the converted files, LibreOffice's profile and the HOME given to it.
    // It is removed together with the test object.
    QTemporaryDir m_dir;
    // Stays empty when soffice is not on PATH; the LibreOffice tests then fail with an install
    // hint.
    QString m_soffice;
    QString m_python;
    QString m_list;  // the coverage list in our writing
    // The rows that were written, header at index 0. They are the expected texts for every reader.
    Rows m_rows;
};

void TestListFileInterop::initTestCase()
{
    // findExecutable returns an empty string when nothing is found, which is the case the tests
    // check.
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Debian's python3-xlrd belongs to the system interpreter, not to any python3 on PATH.
    m_python = QStringLiteral("/usr/bin/python3");
    m_rows = listtables::coverage();
    // All later tests share this one file, so a failed write here stops all of them.
    m_list = m_dir.filePath(QStringLiteral("coverage.xls"));
    QString error;
    QVERIFY2(ListFile::writeRows(m_list, m_rows, &error), qPrintable(error));
}

void TestListFileInterop::ourListInXlrd()
{
    // Tries the import on its own first, so that a missing module gives the install hint instead
    // of a script error.
    if (!QFile::exists(m_python) || runProgram(m_python, {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0)
        QFAIL("python3-xlrd is not installed (/usr/bin/python3 cannot import xlrd); scripts/install-deps.sh installs it");
    QByteArray out, err;
    // With -c, Python's sys.argv[1] is the next argument, here m_list.
    const int status = runProgram(m_python, {QStringLiteral("-c"), QString::fromUtf8(XlrdScript), m_list}, &out, &err);
    QVERIFY2(status == 0, err.constData());
    QJsonParseError parseError;
    const QJsonObject doc = QJsonDocument::fromJson(out, &parseError).object();
    QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
    // Every row of m_rows, header included, must come out as one sheet row.
    QCOMPARE(doc.value(QStringLiteral("nrows")).toInt(), int(m_rows.size()));
    QCOMPARE(doc.value(QStringLiteral("ncols")).toInt(), StoredColumnCount);
    const QJsonArray rows = doc.value(QStringLiteral("rows")).toArray();
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const QJsonArray row = rows.at(r).toArray();
        for (int c = 0; c < StoredColumnCount; ++c) {
            const QString &expected = m_rows[size_t(r)][size_t(c)];
            const QJsonValue cell = row.at(c);
            // A null cell reads as an empty string. Otherwise element 1 holds the text the script
            // made.
            const QString got = cell.isNull() ? QString() : cell.toArray().at(1).toString();
            // The second condition catches an empty expected cell that xlrd reads as a present but
            // empty text: the writer must write no cell there at all. A non-empty cell read as
            // null already fails the first test.
            if (got != expected || cell.isNull() != expected.isEmpty())
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: expected \"%3\", xlrd read \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(expected.left(60), got.left(60))));
        }
    }
    for (const TypedCell &t : typedCells()) {
        const int r = rowWithTitle(m_rows, t.title);
        QVERIFY(r > 0);
        // JSON rows line up with m_rows, so the row index found in m_rows also selects the xlrd
        // row; element 0 of the cell is its kind.
        const QString kind = rows.at(r).toArray().at(t.column).toArray().at(0).toString();
        QVERIFY2(kind == (t.number ? QLatin1String("n") : QLatin1String("s")),
                 qPrintable(QStringLiteral("%1, column %2 is \"%3\"").arg(t.title).arg(t.column).arg(kind)));
    }
}

void TestListFileInterop::ourListInFreeXL()
{
    // FreeXL follows a string over one record boundary only, so this list has no text longer
    // than a record; our writer starts such texts in a record of their own.
    Rows rows{listtables::header()};
    for (const Rows &part : {listtables::nonLatin(), listtables::numericLooking(), listtables::emptyCells(),
                             listtables::controlCharacters(), listtables::manyRows(300)})
        rows.insert(rows.end(), part.begin() + 1, part.end());
    const QString path = m_dir.filePath(QStringLiteral("freexl.xls"));
    QVERIFY(ListFile::writeRows(path, rows));

    const void *handle = nullptr;
    // FreeXL takes a path in the local 8-bit encoding, hence encodeName.
    QCOMPARE(freexl_open(QFile::encodeName(path).constData(), &handle), FREEXL_OK);
    QCOMPARE(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    QCOMPARE(freexl_worksheet_dimensions(handle, &rowCount, &columnCount), FREEXL_OK);
    QCOMPARE(int(rowCount), int(rows.size()));
    QCOMPARE(int(columnCount), StoredColumnCount);
    QString mismatch;
    // Stops at the first mismatch. The message is kept until after freexl_close, so a failing
    // comparison does not skip closing the handle.
    for (unsigned int r = 0; r < rowCount && mismatch.isEmpty(); ++r) {
        for (unsigned short c = 0; c < columnCount && mismatch.isEmpty(); ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) {
                mismatch = QStringLiteral("row %1, column %2 unreadable").arg(r).arg(c);
                // break leaves only the column loop; the row loop stops through its mismatch
                // condition.
                break;
            }
            QString got;
            switch (v.type) {
            case FREEXL_CELL_INT: got = QString::number(v.value.int_value); break;
            // A double is truncated to qint64 before it is printed, so 1999.0 compares as "1999";
            // any fraction would be lost.
            case FREEXL_CELL_DOUBLE: got = QString::number(qint64(v.value.double_value)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: got = QString::fromUtf8(v.value.text_value); break;
            // Any other cell type leaves got empty, which matches an empty expected cell.
            default: break;
            }
            if (got != rows[r][c])
                mismatch = QStringLiteral("row %1, column %2: expected \"%3\", FreeXL read \"%4\"")
                               .arg(r)
                               .arg(c)
                               .arg(rows[r][c].left(60), got.left(60));
        }
    }
    freexl_close(handle);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestListFileInterop::ourListInLibreOffice()
{
    if (m_soffice.isEmpty())
        QFAIL("LibreOffice (soffice) is not installed (Debian package libreoffice-calc); scripts/install-deps.sh installs it");
    // UTF-8, text cells quoted and numbers not, so that the kinds of cells show.
    const QString csvPath = convert(m_list, {QStringLiteral("44,34,76,1,,1033,true,true,true")},
                                    QStringLiteral("csv"));
    QVERIFY(!csvPath.isEmpty());
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QList<CsvField>> csv = parseCsv(QString::fromUtf8(f.readAll()));
    // Checks one CSV record per list row; parseCsv keeps line breaks inside quoted cells, so
    // multi-line texts do not add records.
    QCOMPARE(csv.size(), qsizetype(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        QCOMPARE(csv[r].size(), qsizetype(StoredColumnCount));
        for (int c = 0; c < StoredColumnCount; ++c) {
            // LibreOffice keeps only line feeds, so the expected text is normalised the same way
            // before comparing.
            const QString expected = asLibreOfficeKeepsIt(m_rows[size_t(r)][size_t(c)]);
            if (csv[r][c].text != expected)
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: expected \"%3\", LibreOffice "
                                                "shows \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(expected.left(60), csv[r][c].text.left(60))));
        }
    }
    for (const TypedCell &t : typedCells()) {
        const int r = rowWithTitle(m_rows, t.title);
        QVERIFY(r > 0);
        // Text cells must come out quoted and number cells bare, which is what the filter options
        // above ask for.
        QVERIFY2(csv[r][t.column].quoted == !t.number,
                 qPrintable(QStringLiteral("%1, column %2").arg(t.title).arg(t.column)));
    }
}

void TestListFileInterop::libreOfficeListInOurReader()
{
    if (m_soffice.isEmpty())
        QFAIL("LibreOffice (soffice) is not installed (Debian package libreoffice-calc); scripts/install-deps.sh installs it");
    // Numeric columns are imported as numbers (integers, and 2.3 that a binary double cannot
    // hold exactly), one column as dates; every other column is marked Text so that "007" and
    // the ids stay texts.
    const QList<int> numericColumns{ColYear, ColRating, ColMyRating, ColAdded, ColMainLength,
                                    ColAltLength, ColHdCount, ColSeries};
    const QStringList numbers{QStringLiteral("1999"), QStringLiteral("75"), QStringLiteral("20130115"),
                              QStringLiteral("2.3"), QStringLiteral("-5"), QStringLiteral("0.1"),
                              QStringLiteral("123456789012345"), QStringLiteral("0"), QStringLiteral("7.5")};
    // Starts from the coverage rows and rewrites only the numeric columns and ColCustom1; row 0,
    // the header, stays as it is because the loop starts at 1.
    Rows expected = m_rows;
    for (size_t r = 1; r < expected.size(); ++r) {
        for (int c : numericColumns)
            expected[r][size_t(c)] = numbers.at(int((r + size_t(c)) % size_t(numbers.size())));
        // Odd rows get a date text, which the date column type turns into a date; even rows get a
        // plain word.
        expected[r][ColCustom1] = r % 2 ? QStringLiteral("2013-01-15") : QStringLiteral("shelf");
    }
    QString csv;
    // Every field is quoted, so the kind of each cell depends only on the column types given to
    // the import filter.
    for (const MovieRow &row : expected) {
        QStringList fields;
        for (int c = 0; c < StoredColumnCount; ++c)
            fields << csvQuoted(row[size_t(c)]);
        csv += fields.join(u',') + u'\n';
    }
    const QString csvPath = m_dir.filePath(QStringLiteral("fromcsv.csv"));
    QFile f(csvPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(csv.toUtf8());
    f.close();

    QStringList types;
    for (int c = 0; c < StoredColumnCount; ++c)
        types << QStringLiteral("%1/%2").arg(c + 1).arg(numericColumns.contains(c) || c == ColCustom1 ? 1 : 2);
    const QString xlsPath = convert(csvPath, {QStringLiteral("44,34,76,1,%1,1033").arg(types.join(u'/'))},
                                    QStringLiteral("xls"));
    QVERIFY(!xlsPath.isEmpty());

    QString error;
    // Returns an empty result and fills error when the file cannot be read.
    const auto rows = ListFile::read(xlsPath, &error);
    QVERIFY2(rows, qPrintable(error));
    QCOMPARE(rows->size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < StoredColumnCount; ++c) {
            // The reader must give back exactly these texts. For example, 2.3 and 0.1 must come
            // out as short decimals, and 123456789012345 must come out without an exponent.
            const QString want = asLibreOfficeKeepsIt(expected[r][size_t(c)]);
            if ((*rows)[r][size_t(c)] != want)
                QFAIL(qPrintable(QStringLiteral("row %1, column %2: expected \"%3\", read \"%4\"")
                                     .arg(r)
                                     .arg(c)
                                     .arg(want.left(60), (*rows)[r][size_t(c)].left(60))));
        }
    }
}

// A list that a LibreOffice user widened with two columns of their own (and a cell further
// right) and gave a second sheet: read with every cell, sorted, grown by a movie and saved, it
// is one sheet whose extra cells stay beside their movies, as xlrd reads it.
void TestListFileInterop::extraColumnsAndSecondSheetFromLibreOffice()
{
    const Rows rows = listtables::withExtraColumns();
    QString error;
    // Builds a two-sheet workbook, "Movies" from the rows and "Notes" with one row. It returns its
    // path, or an empty string with error set.
    const QString made = libreoffice::makeWorkbook(
        m_dir.path(), QStringLiteral("widened"),
        {{QStringLiteral("Movies"), libreoffice::sheetOf(rows)},
         {QStringLiteral("Notes"), {{QStringLiteral("lent out"), QStringLiteral("2")}}}},
        &error);
    QVERIFY2(!made.isEmpty(), qPrintable(error));

    int sheets = 0;
    // The reader takes the movies from the first sheet and reports the number of sheets through
    // its last argument.
    auto read = ListFile::read(made, &error, &sheets);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(sheets, 2);
    QCOMPARE(read->size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        // extra holds the cells to the right of the stored columns; they must come back per row,
        // unchanged.
        QCOMPARE((*read)[r].extra, rows[r].extra);
        for (int c = 0; c < StoredColumnCount; ++c)
            QCOMPARE((*read)[r][size_t(c)], rows[r][size_t(c)]);
    }

    MovieTable table;
    // The read rows are moved into the table, so read must not be used after this line.
    table.assign(std::move(*read));
    table.reorderMovies({2, 3, 1});  // Alien, Heat, Pelíšky
    // appendMovie returns the row of the new movie, which setCell then addresses together with a
    // column.
    const int added = table.appendMovie();
    table.setCell(ColTitle, added, QStringLiteral("Ronin"));
    table.setCell(ColImdbId, added, QStringLiteral("0122690"));
    const QString saved = m_dir.filePath(QStringLiteral("widened-saved.xls"));
    // write saves the whole table, extra cells included, unlike writeRows in the other tests.
    QVERIFY2(ListFile::write(saved, table, &error), qPrintable(error));

    if (runProgram(m_python, {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0)
        QFAIL("python3-xlrd is not installed (/usr/bin/python3 cannot import xlrd); scripts/install-deps.sh installs it");
    // Whole-number floats are turned into integer texts, so a shelf number stored as 12.0 compares
    // as "12".
    const char *const script = R"(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sheet = book.sheet_by_index(0)
out = {"sheets": book.nsheets, "name": sheet.name, "rows": []}
for r in range(sheet.nrows):
    out["rows"].append([str(int(v)) if isinstance(v, float) else v for v in sheet.row_values(r)])
sys.stdout.write(json.dumps(out))
)";
    QByteArray out, err;
    QCOMPARE(runProgram(m_python, {QStringLiteral("-c"), QString::fromUtf8(script), saved}, &out, &err), 0);
    const QJsonObject doc = QJsonDocument::fromJson(out).object();
    // The saved file keeps only the movie sheet, under the name "List"; the "Notes" sheet is not
    // written back.
    QCOMPARE(doc.value(QStringLiteral("sheets")).toInt(), 1);
    QCOMPARE(doc.value(QStringLiteral("name")).toString(), QStringLiteral("List"));
    const QJsonArray sheetRows = doc.value(QStringLiteral("rows")).toArray();
    // Title, id and the four extra cells of each row as xlrd reads them.
    const QList<QStringList> expected{
        {"Title", "", "Loaned to", "Shelf", "", ""},
        {"Alien", "0078748", "", "", "", "far right ž"},
        {"Heat", "0113277", "", "", "", ""},
        {"Pelíšky", "0167261", "Petr", "12", "", ""},
        {"Ronin", "0122690", "", "", "", ""}};
    QCOMPARE(sheetRows.size(), qsizetype(expected.size()));
    for (int r = 0; r < expected.size(); ++r) {
        const QJsonArray row = sheetRows.at(r).toArray();
        // Rows are padded to the widest row: the stored columns plus four extra ones.
        QCOMPARE(row.size(), qsizetype(StoredColumnCount + 4));
        QStringList got{row.at(ColTitle).toString(), row.at(ColImdbId).toString()};
        for (int c = StoredColumnCount; c < StoredColumnCount + 4; ++c)
            got << row.at(c).toString();
        QCOMPARE(got, expected.at(r));
    }
}

QString TestListFileInterop::convert(const QString &input, const QStringList &filterArgs,
                                     const QString &extension)
{
    // A separate output folder per extension keeps the CSV export and the xls import apart.
    const QString outDir = m_dir.filePath(QStringLiteral("converted-") + extension);
    QDir().mkpath(outDir);
    QStringList args{QStringLiteral("--headless"),
                     // A profile of its own, so that a LibreOffice already running elsewhere
                     // does not take the job.
                     QStringLiteral("-env:UserInstallation=") +
                         QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString()};
    // A CSV target is an export with its filter options after the filter name. Any other target
    // imports the input as CSV with the options given through --infilter and saves it as xls.
    if (extension == QLatin1String("csv"))
        args << QStringLiteral("--convert-to")
             << QStringLiteral("csv:Text - txt - csv (StarCalc):") + filterArgs.join(u',');
    else
        args << QStringLiteral("--infilter=CSV:") + filterArgs.join(u',') << QStringLiteral("--convert-to")
             << QStringLiteral("xls");
    args << QStringLiteral("--outdir") << outDir << input;

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME points into the temporary folder so that LibreOffice writes nothing into the real home
    // folder.
    env.insert(QStringLiteral("HOME"), m_dir.path());
    p.setProcessEnvironment(env);
    p.start(m_soffice, args);
    // Waits up to 300000 ms, five minutes. On a timeout the process is killed and waited for, and
    // an empty path tells the caller it failed.
    if (!p.waitForStarted() || !p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        qWarning("LibreOffice did not finish");
        return {};
    }
    // The output keeps the input's base name with the new extension: coverage.xls becomes
    // coverage.csv in converted-csv.
    const QString output = QDir(outDir).filePath(QFileInfo(input).completeBaseName() + u'.' + extension);
    // LibreOffice can exit without writing a file, so its existence is checked and the standard
    // error is logged.
    if (!QFile::exists(output)) {
        qWarning("LibreOffice made no output: %s", p.readAllStandardError().constData());
        return {};
    }
    return output;
}

RK_TEST_CLASS(TestListFileInterop);
#include "tst_listfile_interop.moc"
