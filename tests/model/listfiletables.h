#pragma once

// Tables of list rows that exercise the list file: non-Latin texts, strings long enough to be
// split over several records, numeric-looking texts, empty cells and control characters.

#include "model/movietable.h"
#include "model/xlsfile.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QString>
#include <QtEndian>

#include <vector>

using Rows = std::vector<MovieRow>;
Q_DECLARE_METATYPE(Rows)

namespace listtables {

inline MovieRow header()
{
    MovieRow h;
    const QStringList names =
        MovieTable::defaultHeaders(true, {QStringLiteral("Půjčeno"), QStringLiteral("Box"),
                                          QStringLiteral("メモ")});
    for (int c = 0; c < names.size(); ++c)
        h[size_t(c)] = names.at(c);
    return h;
}

inline QString repeated(const QString &unit, int length)
{
    QString s;
    s.reserve(length + unit.size());
    while (s.size() < length)
        s += unit;
    s.truncate(length);
    if (!s.isEmpty() && s.back().isHighSurrogate())
        s.chop(1);  // never half a surrogate pair
    return s;
}

// A plain movie row with every stored column filled.
inline MovieRow movie(const QString &title, const QString &id)
{
    MovieRow r;
    r[ColTitle] = title;
    r[ColOriginalTitle] = title;
    r[ColGenre] = QStringLiteral("Comedy, Drama");
    r[ColDirector] = QStringLiteral("Jan Hřebejk");
    r[ColCountry] = QStringLiteral("Czech Republic");
    r[ColYear] = QStringLiteral("1999");
    r[ColLength] = QStringLiteral("116 (113)");
    r[ColRating] = QStringLiteral("80");
    r[ColMyRating] = QStringLiteral("9");
    r[ColSeen] = QStringLiteral("201302");
    r[ColAdded] = QStringLiteral("20130115");
    r[ColCustom1] = QStringLiteral("shelf 2");
    r[ColCustom2] = QStringLiteral("DVD");
    r[ColCustom3] = QStringLiteral("Petr");
    r[ColCast] = QStringLiteral("Miroslav Donutil (0233196~Šebek)|Jiří Kodet (0463180~Kraus)");
    r[ColMainLength] = QStringLiteral("116");
    r[ColAltLength] = QStringLiteral("113");
    r[ColStoryline] = QStringLiteral("Two families in Prague, 1968.");
    r[ColFiles] = QStringLiteral("/media/filmy/") + title + QStringLiteral(".avi (734003200)|");
    r[ColImdbId] = id;
    r[ColNote] = QStringLiteral("seen with Eva");
    r[ColHdCount] = QStringLiteral("0");
    r[ColSeries] = QStringLiteral("0");
    return r;
}

inline Rows nonLatin()
{
    MovieRow czech = movie(QStringLiteral("Pelíšky"), QStringLiteral("0200519"));
    // 3,000 characters beyond Latin-1: 6,000 bytes, more than the string table's first record
    // has room for, so the table goes on in CONTINUE records.
    czech[ColStoryline] = repeated(QStringLiteral("Příběh dvou rodin v Praze. "), 3000);
    MovieRow japanese = movie(QStringLiteral("七人の侍"), QStringLiteral("0047478"));
    japanese[ColOriginalTitle] = QStringLiteral("Shichinin no samurai");
    japanese[ColStoryline] = repeated(QStringLiteral("貧しい村が七人の侍を雇う。"), 2500);
    MovieRow latin1 = movie(QStringLiteral("Amélie ÿ ß ¿"), QStringLiteral("0211915"));
    latin1[ColNote] = QStringLiteral("€ Ÿ œ are beyond Latin-1; ÿ é are not");
    return {header(), czech, japanese, latin1};
}

// Texts that look like numbers but must come back exactly, next to canonical integers.
inline Rows numericLooking()
{
    MovieRow a = movie(QStringLiteral("007"), QStringLiteral("0068646"));
    a[ColOriginalTitle] = QStringLiteral("20130115");
    a[ColGenre] = QStringLiteral("7.5");
    a[ColDirector] = QStringLiteral("1e5");
    a[ColCountry] = QStringLiteral(" 12");
    a[ColYear] = QStringLiteral("-0");
    a[ColLength] = QStringLiteral("12345678901234567890");
    a[ColRating] = QStringLiteral("123456789012345");
    a[ColMyRating] = QStringLiteral("-5");
    a[ColSeen] = QStringLiteral("0");
    a[ColAdded] = QStringLiteral("+7");
    a[ColCustom1] = QStringLiteral("1.0");
    a[ColCustom2] = QStringLiteral("0x10");
    a[ColCustom3] = QStringLiteral("12 ");
    a[ColMainLength] = QStringLiteral("1234567890123456");
    a[ColAltLength] = QStringLiteral("2.3");
    a[ColNote] = QStringLiteral("-");
    MovieRow b = movie(QStringLiteral("1984"), QStringLiteral("1999999"));  // a numeric id
    b[ColSeries] = QStringLiteral("1");
    b[ColHdCount] = QStringLiteral("12");
    return {header(), a, b};
}

// Rows with gaps: empty cells at the start, middle and end of rows.
inline Rows emptyCells()
{
    MovieRow sparse;
    sparse[ColTitle] = QStringLiteral("Only a title and an id");
    sparse[ColImdbId] = QStringLiteral("0000001");
    MovieRow trailing = movie(QStringLiteral("No series flag"), QStringLiteral("0000002"));
    trailing[ColSeries].clear();
    trailing[ColHdCount].clear();
    trailing[ColYear].clear();
    MovieRow leading = movie(QString(), QStringLiteral("0000003"));
    return {header(), sparse, trailing, leading};
}

inline Rows controlCharacters()
{
    MovieRow r = movie(QStringLiteral("Tab\there"), QStringLiteral("0000004"));
    r[ColNote] = QStringLiteral("line 1\nline 2\rline 3\r\nline 4");
    r[ColCustom1] = QStringLiteral("back\\slash \"quoted\" 'single', comma;");
    r[ColCustom2] = QStringLiteral("emoji 😀 and 𠀋");
    r[ColCustom3] = QStringLiteral("C1 controls \u0080 \u009F and a no-break space \u00A0");
    r[ColStoryline] = QStringLiteral("  leading and trailing blanks  ");
    return {header(), r};
}

// Strings longer than one record (8,224 bytes), each split over two or more CONTINUE records,
// in 8-bit and in UTF-16 form; the emoji strings put surrogate pairs on record boundaries.
inline Rows multiRecordStrings()
{
    Rows rows{header()};
    MovieRow series = movie(QStringLiteral("A long series"), QStringLiteral("0098904"));
    QString files;
    for (int e = 1; e <= 200; ++e)
        files += QStringLiteral("/media/serialy/Seinfeld/Season %1/Seinfeld.E%2.mkv (%3)|")
                     .arg(e / 24 + 1)
                     .arg(e, 3, 10, QLatin1Char('0'))
                     .arg(qint64(350000000) + e);
    series[ColFiles] = files;  // about 12,000 one-byte characters
    series[ColStoryline] = repeated(QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy. "), 12000);
    series[ColSeries] = QStringLiteral("1");
    rows.push_back(series);
    for (int k = 0; k < 12; ++k) {
        MovieRow r = movie(QStringLiteral("Emoji %1").arg(k), QStringLiteral("%1").arg(100 + k, 7, 10, QLatin1Char('0')));
        r[ColTitle] += QString(k, u'x');  // shifts where the next long string starts
        r[ColStoryline] = repeated(QStringLiteral("😀"), 2 * (4150 + k));
        rows.push_back(r);
    }
    return rows;
}

// Many rows whose strings vary in length and form, so that records end at many different
// places, with repeated texts that share one table entry.
inline Rows manyRows(int count = 1500)
{
    Rows rows{header()};
    const QString units[] = {QStringLiteral("abcdefghij"), QStringLiteral("ÿéàü"),
                             QStringLiteral("šč😀ř")};
    for (int i = 1; i <= count; ++i) {
        MovieRow r = movie(QStringLiteral("Movie %1").arg(i), QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        r[ColStoryline] = repeated(units[i % 3], (i * 73) % 1500 + 1);
        r[ColYear] = QString::number(1900 + i % 120);
        r[ColAdded] = QString::number(20000101 + i % 28);
        rows.push_back(r);
    }
    return rows;
}

// Everything above in one list, for the peers that are expensive to start.
inline Rows coverage()
{
    Rows all{header()};
    for (const Rows &part : {nonLatin(), numericLooking(), emptyCells(), controlCharacters(),
                             multiRecordStrings(), manyRows(300)})
        all.insert(all.end(), part.begin() + 1, part.end());
    return all;
}

// Rows with cells right of the stored columns, as a spreadsheet user adds them: two titled
// extra columns, a row with a gap before a cell far right, a row without extra cells.
inline Rows withExtraColumns()
{
    Rows rows{header(), movie(QStringLiteral("Pelíšky"), QStringLiteral("0167261")),
              movie(QStringLiteral("Alien"), QStringLiteral("0078748")),
              movie(QStringLiteral("Heat"), QStringLiteral("0113277"))};
    rows[0].extra = QStringList{QStringLiteral("Loaned to"), QStringLiteral("Shelf")};
    rows[1].extra = QStringList{QStringLiteral("Petr"), QStringLiteral("12")};
    rows[2].extra = QStringList{QString(), QString(), QString(), QStringLiteral("far right ž")};
    return rows;
}

// Our writer's workbook stream of rows with a second sheet "Note" in the globals that shows
// the same worksheet: a workbook of two sheets.
inline QByteArray twoSheetStream(const Rows &rows)
{
    xls::SheetSource s;
    s.rowCount = int(rows.size());
    s.columnCount = StoredColumnCount;
    s.text = [&rows](int r, int c) { return QStringView(rows[size_t(r)][size_t(c)]); };
    QByteArray stream = xls::encodeWorkbookStream(s).value_or(QByteArray());
    qsizetype at = 0;
    while (at + 4 <= stream.size() && qFromLittleEndian<quint16>(stream.constData() + at) != 0x0085)
        at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
    if (at + 4 > stream.size())
        return {};
    QByteArray second = stream.mid(at, 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2));
    second.replace(4 + 8, 4, "Note");  // the name "List" after its length and option bytes
    stream.insert(at + second.size(), second);
    // Both entries point at the worksheet, which moved on by the inserted entry.
    for (qsizetype entry : {at, at + second.size()}) {
        char *pos = stream.data() + entry + 4;
        qToLittleEndian(quint32(qFromLittleEndian<quint32>(pos) + quint32(second.size())), pos);
    }
    return stream;
}

// Writes a workbook of two sheets holding rows (see twoSheetStream) to path.
inline bool writeTwoSheetList(const QString &path, const Rows &rows)
{
    const auto file = xls::packCompoundFile(twoSheetStream(rows));
    QFile f(path);
    return file && f.open(QIODevice::WriteOnly) && f.write(*file) == file->size();
}

} // namespace listtables
