// reelkeeper-cli relocate: the new tree searched once for the list's files, "OLD → NEW" printed
// for every item that would change, and the list written only with --save.

#include "common/testenv.h"
#include "common/testmain.h"
#include "common/treebuilder.h"
#include "model/fileitem.h"
#include "model/listfile.h"
#include "model/movietable.h"
#include "refusal.h"

#include <QFile>
#include <QTest>

class TestCliRelocate : public QObject
{
    Q_OBJECT
private slots:
    void printsThenSaves();
    void refusals_data();
    void refusals();
};

namespace {

QStringList filesCells(const QString &list)
{
    QStringList out;
    QString error;
    const auto rows = ListFile::read(list, &error);
    if (!rows)
        return {error};
    for (size_t r = 1; r < rows->size(); ++r)
        out << (*rows)[r][ColFiles];
    return out;
}

} // namespace

void TestCliRelocate::printsThenSaves()
{
    TestHome home;
    TreeBuilder tree;
    // Moved: a file (also in a hidden folder, which is not entered) and a DVD; kept where it
    // was: a file the new tree has a copy of; gone: a file the new tree lacks.
    for (const char *f : {"new/a/Film/VIDEO_TS/VIDEO_TS.IFO", "new/b/moved.avi", "new/.hidden/moved.avi",
                          "new/c/moved.avi", "old/kept.mkv", "new/kept.mkv"})
        tree.text(QString::fromUtf8(f), QByteArray(f));
    MovieTable t;
    t.setHeaders(false, {});
    const QStringList cells{
        FileItem::cellOf({FileItem::format(tree.path("old/x/moved.avi"), 15),
                          FileItem::format(tree.path("old/kept.mkv"), 12)}),
        FileItem::cellOf({FileItem::format(tree.path("old/Film/VIDEO_TS/VIDEO_TS.IFO"), 700)}),
        FileItem::cellOf({FileItem::format(tree.path("old/gone.avi"), 9)}),
    };
    for (int i = 0; i < cells.size(); ++i) {
        const int r = t.appendMovie();
        t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(r));
        t.setCell(ColImdbId, r, QString::number(r));
        t.setCell(ColSeries, r, QStringLiteral("0"));
        t.setCell(ColFiles, r, cells.at(i));
    }
    const QString list = home.file(QStringLiteral("movies.xls"));
    QVERIFY(ListFile::write(list, t));

    QByteArray out, err;
    // Just the missing files: the kept file stays, the gone one is dropped; nothing is saved.
    QCOMPARE(runProgram(cliPath(), {"relocate", list, tree.path("new/"), "--only-missing", "--drop-unfound"},
                        &out, &err),
             0);
    QCOMPARE(QString::fromUtf8(err), QString());
    QCOMPARE(QString::fromUtf8(out).split(u'\n'),
             (QStringList{tree.path("old/x/moved.avi") + " → " + tree.path("new/c/moved.avi"),
                          tree.path("old/Film/VIDEO_TS/VIDEO_TS.IFO") + " → "
                              + tree.path("new/a/Film/VIDEO_TS/VIDEO_TS.IFO"),
                          tree.path("old/gone.avi") + " → (removed)", QString()}));
    QCOMPARE(filesCells(list), cells);

    // Every file found moves, existing ones too; --save writes the list with the sizes kept.
    QCOMPARE(runProgram(cliPath(), {"relocate", list, tree.path("new"), "--save"}, &out, &err), 0);
    QCOMPARE(QString::fromUtf8(err), QString());
    QCOMPARE(QString::fromUtf8(out).count(u'\n'), 3);
    const QStringList saved = filesCells(list);
    QCOMPARE(saved.size(), 3);
    QVERIFY2(saved.at(0).contains(FileItem::format(tree.path("new/c/moved.avi"), 15))
                 && saved.at(0).contains(FileItem::format(tree.path("new/kept.mkv"), 12)),
             qPrintable(saved.at(0)));
    QCOMPARE(saved.at(1), FileItem::cellOf({FileItem::format(tree.path("new/a/Film/VIDEO_TS/VIDEO_TS.IFO"), 700)}));
    QCOMPARE(saved.at(2), cells.at(2));
}

void TestCliRelocate::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("usage");
    QTest::newRow("no folder") << QStringList{"relocate", "/nowhere/list.xls"}
                               << "relocate takes a list file ending in .xls and a folder" << true;
    QTest::newRow("not a list") << QStringList{"relocate", "/nowhere/list.txt", "/"}
                                << "relocate takes a list file ending in .xls and a folder" << true;
    QTest::newRow("missing list") << QStringList{"relocate", "/nowhere/list.xls", "/"}
                                  << "/nowhere/list.xls: no such list file" << false;
    QTest::newRow("unknown option") << QStringList{"relocate", "--move", "/nowhere/list.xls", "/"}
                                    << "relocate does not know --move" << true;
}

void TestCliRelocate::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    QFETCH(bool, usage);
    const QString why = cli::refusalMismatch(args, reason, usage ? cli::Usage::Shown : cli::Usage::NotShown);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

RK_TEST_CLASS(TestCliRelocate);
#include "tst_cli_relocate.moc"
