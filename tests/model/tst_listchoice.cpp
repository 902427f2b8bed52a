/*
 * Tests ListChoice, which turns list paths from the history, from backups or from dropped data
 * into rows for choosing a list, and picks the row that starts selected. Each Row carries the text
 * shown, a hint and the list's path. A row shows the list's name with its path as the hint, unless
 * another row has the same name; then both show their full path with no hint.
 */
#include "common/testmain.h"
#include "model/listchoice.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

using ListChoice::Row;

// Registering these types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(QVector<Row>)
Q_DECLARE_METATYPE(QVector<BackupEntry>)

namespace {

BackupEntry backup(const QString &listPath, const QString &time)
{
    // Builds an entry the way backup names encode a list: "/home/u/b.xls" with time T gives key
    // "~home~u~b%T" and name "b". The chops assume a four-character extension.
    QString key = listPath;
    key.chop(4);
    key.replace(u'/', u'~');
    const QString name = listPath.section(u'/', -1).chopped(4);
    return {key + u'%' + time, listPath, name, time};
}

void compareRows(const QVector<Row> &rows, const QVector<Row> &expected)
{
    // Compares the sizes first, then each row's shown, hint and path in turn, so a failure points
    // at the first field that differs.
    QCOMPARE(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).shown, expected.at(i).shown);
        QCOMPARE(rows.at(i).hint, expected.at(i).hint);
        QCOMPARE(rows.at(i).path, expected.at(i).path);
    }
}

} // namespace

class TestListChoice : public QObject
{
    Q_OBJECT
private slots:
    void historyRows_data();
    void historyRows();
    void backupListRows_data();
    void backupListRows();
    void initialListRow_data();
    void initialListRow();
    void listFileAmong_data();
    void listFileAmong();
    void localFilesLeaveOutAddresses();
};

void TestListChoice::historyRows_data()
{
    // history holds paths, each ended by '|', and the rows keep that order. Names are compared
    // case-sensitively, and only the final extension is cut, whatever its case.
    QTest::addColumn<QString>("history");
    QTest::addColumn<QVector<Row>>("expected");

    QTest::newRow("names, history order")
        << "/home/u/b/movies.xls|/home/u/a/series.xls|"
        << QVector<Row>{{"movies", "/home/u/b/movies.xls", "/home/u/b/movies.xls"},
                        {"series", "/home/u/a/series.xls", "/home/u/a/series.xls"}};
    QTest::newRow("same name in two folders shows both paths")
        << "/home/u/a/movies.xls|/home/u/kids.xls|/media/disk/movies.xls|"
        << QVector<Row>{{"/home/u/a/movies.xls", "", "/home/u/a/movies.xls"},
                        {"kids", "/home/u/kids.xls", "/home/u/kids.xls"},
                        {"/media/disk/movies.xls", "", "/media/disk/movies.xls"}};
    QTest::newRow("names differing in case are different names")
        << "/a/Movies.xls|/b/movies.xls|"
        << QVector<Row>{{"Movies", "/a/Movies.xls", "/a/Movies.xls"},
                        {"movies", "/b/movies.xls", "/b/movies.xls"}};
    QTest::newRow("only the extension is cut, not inner dots")
        << "/a/my.movies.xls|/a/upper.XLS|"
        << QVector<Row>{{"my.movies", "/a/my.movies.xls", "/a/my.movies.xls"},
                        {"upper", "/a/upper.XLS", "/a/upper.XLS"}};
    QTest::newRow("empty history") << "" << QVector<Row>{};
}

void TestListChoice::historyRows()
{
    QFETCH(QString, history);
    QFETCH(QVector<Row>, expected);
    compareRows(ListChoice::historyRows(history), expected);
}

void TestListChoice::backupListRows_data()
{
    QTest::addColumn<QVector<BackupEntry>>("backups");
    QTest::addColumn<QVector<Row>>("expected");

    // Each list appears once, at the place of its first backup, whatever the backups' times.
    QTest::newRow("one row per list, in the order met")
        << QVector<BackupEntry>{backup("/home/u/b.xls", "2026-01-01-10-00-00"),
                                backup("/home/u/b.xls", "2026-01-03-10-00-00"),
                                backup("/home/u/a.xls", "2026-01-02-10-00-00"),
                                backup("/home/u/b.xls", "2026-01-04-10-00-00")}
        << QVector<Row>{{"b", "/home/u/b.xls", "/home/u/b.xls"},
                        {"a", "/home/u/a.xls", "/home/u/a.xls"}};
    QTest::newRow("lists named alike show their paths")
        << QVector<BackupEntry>{backup("/home/u/x/movies.xls", "2026-01-01-10-00-00"),
                                backup("/home/u/series.xls", "2026-01-01-10-00-00"),
                                backup("/home/u/y/movies.xls", "2026-01-02-10-00-00")}
        << QVector<Row>{{"/home/u/x/movies.xls", "", "/home/u/x/movies.xls"},
                        {"series", "/home/u/series.xls", "/home/u/series.xls"},
                        {"/home/u/y/movies.xls", "", "/home/u/y/movies.xls"}};
    QTest::newRow("no backups") << QVector<BackupEntry>{} << QVector<Row>{};
}

void TestListChoice::backupListRows()
{
    QFETCH(QVector<BackupEntry>, backups);
    QFETCH(QVector<Row>, expected);
    compareRows(ListChoice::backupListRows(backups), expected);
}

void TestListChoice::initialListRow_data()
{
    QTest::addColumn<QString>("currentPath");
    QTest::addColumn<bool>("newList");
    QTest::addColumn<int>("previousRow");
    QTest::addColumn<int>("expected");

    // A current list selects its own row, or row 0 when it has none. For a new list a previous row
    // that still exists is kept, 7 falls back to the last row (2), and -1 to row 0. An empty set
    // of rows always gives -1.
    QTest::newRow("current list's row") << "/c.xls" << false << 0 << 2;
    QTest::newRow("current list without backups: first") << "/z.xls" << false << 1 << 0;
    QTest::newRow("new list keeps the selection") << "" << true << 1 << 1;
    QTest::newRow("new list, previous row gone") << "" << true << 7 << 2;
    QTest::newRow("new list, nothing selected before") << "" << true << -1 << 0;
}

void TestListChoice::initialListRow()
{
    QFETCH(QString, currentPath);
    QFETCH(bool, newList);
    QFETCH(int, previousRow);
    QFETCH(int, expected);
    const QVector<Row> rows{{"a", "/a.xls", "/a.xls"}, {"b", "/b.xls", "/b.xls"},
                            {"c", "/c.xls", "/c.xls"}};
    QCOMPARE(ListChoice::initialListRow(rows, currentPath, newList, previousRow), expected);
    QCOMPARE(ListChoice::initialListRow({}, currentPath, newList, previousRow), -1);
}

void TestListChoice::listFileAmong_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expected");

    // A path is returned only when it is the sole entry and ends in lower-case ".xls"; anything
    // else gives an empty string.
    QTest::newRow("one list file") << QStringList{"/a/movies.xls"} << "/a/movies.xls";
    QTest::newRow("capital extension") << QStringList{"/a/movies.XLS"} << "";
    QTest::newRow("two list files") << QStringList{"/a/1.xls", "/a/2.xls"} << "";
    QTest::newRow("a video") << QStringList{"/a/film.mkv"} << "";
    QTest::newRow("list name with more after it") << QStringList{"/a/movies.xls.bak"} << "";
    QTest::newRow("folder named like a list") << QStringList{"/a/b.xls/film.avi"} << "";
    QTest::newRow("nothing") << QStringList{} << "";
}

void TestListChoice::listFileAmong()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    QCOMPARE(ListChoice::listFileAmong(files), expected);
}

void TestListChoice::localFilesLeaveOutAddresses()
{
    QMimeData data;
    // Only local file URLs come back, as local paths in their order with the space decoded. A web
    // address, plain text and a null pointer give nothing.
    data.setUrls({QUrl::fromLocalFile("/a/one.xls"), QUrl("https://example.org/x.xls"),
                  QUrl::fromLocalFile("/b/two words.mkv")});
    QCOMPARE(ListChoice::localFiles(&data), (QStringList{"/a/one.xls", "/b/two words.mkv"}));

    QMimeData text;
    text.setText("/a/one.xls");
    QVERIFY(ListChoice::localFiles(&text).isEmpty());
    QVERIFY(ListChoice::localFiles(nullptr).isEmpty());
}

RK_TEST_CLASS(TestListChoice);
#include "tst_listchoice.moc"
