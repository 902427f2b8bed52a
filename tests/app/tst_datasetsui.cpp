// The datasets index as the movie data source in the assembled program: chosen and imported in
// the settings window, then used by the add window's search and the add job.

#include "common/datasetfixture.h"
#include "common/modalanswerer.h"
#include "common/program.h"
#include "common/testmain.h"

#include "app/widgets/settingswindow.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/gridview.h"
#include "retrieval/widgets/changetitlewindow.h"
#include "retrieval/widgets/retrievalwindow.h"
#include "retrieval/widgets/addcontroller.h"
#include "datasets/datasetindex.h"
#include "datasets/widgets/importwindow.h"

#include <QApplication>
#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

class TestDatasetsUi : public QObject
{
    Q_OBJECT
private slots:
    void importInSettingsThenAddCzechAndEnglishFiles();
    void failedImportKeepsTheIndex();
    void cancelledImportMakesNoIndex();
    void changeTitleAndUpdateFromTheIndex();
};

namespace {

// Answers the settings window: the datasets source, the folder, region CZ, "Import now" (whose
// progress window answer is the second one), then "OK".
ModalAnswerer::Answer chooseDatasets(const QString &folder, QString *shownInfo)
{
    return [folder, shownInfo](QWidget *modal) {
        auto *settings = qobject_cast<SettingsWindow *>(modal);
        if (!settings) {
            modal->close();
            return;
        }
        // The controls are looked up by object name. If any is missing, the settings window is
        // rejected instead of being pressed further.
        auto *datasetsRadio = settings->findChild<QRadioButton *>("dataSourceDatasetsRadio");
        auto *folderEdit = settings->findChild<QLineEdit *>("datasetsFolderEdit");
        auto *region = settings->findChild<QLineEdit *>("titleRegionEdit");
        auto *import = settings->findChild<QPushButton *>("importNowButton");
        if (!datasetsRadio || !folderEdit || !region || !import) {
            settings->reject();
            return;
        }
        ModalAnswerer::press(datasetsRadio);
        // The edit is cleared before typing, because keyClicks appends to whatever folder it
        // already holds.
        folderEdit->clear();
        QTest::keyClicks(folderEdit, folder);
        // The region is typed as lowercase "cz", and the test then expects "CZ" in the saved
        // settings.
        QTest::keyClicks(region, "cz");
        ModalAnswerer::press(import);  // runs the import window to its end
        // The label is read after the import and before OK closes the window, while the window
        // still exists.
        if (auto *info = settings->findChild<QLabel *>("indexInfoLabel"))
            *shownInfo = info->text();
        ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
    };
}

// Watches the windows that come up inside the settings window's "Import now": the import
// window (which closes by itself) is recorded, a message box is read and closed with "OK".
class ImportWatcher : public QObject
{
public:
    // A 0 ms timer fires on each pass of any event loop, including the nested loops of modal
    // windows. That lets it see whichever modal is active at the moment.
    ImportWatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *window = qobject_cast<datasets::ImportWindow *>(modal)) {
                auto *cancel = window->findChild<QPushButton *>("importCancelButton");
                auto *progress = window->findChild<QProgressBar *>("importProgress");
                // importShown is set the first time only, so the caption is recorded once per
                // watcher.
                if (cancel && progress && !importShown) {
                    importShown = true;
                    // The title and the button text are joined with "|", for example "Importing
                    // the datasets|Cancel".
                    importCaption = window->windowTitle() + u'|' + cancel->text();
                }
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                // Each box's text is added to messages in order. The box is answered with its OK
                // button if it has one, and rejected otherwise.
                box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
            }
        });
        // The timer is a member, so it stops when the watcher is destroyed at the end of its
        // scope.
        m_timer.start(0);
    }
    bool importShown = false;
    QString importCaption;
    QStringList messages;

private:
    QTimer m_timer;
};

} // namespace

void TestDatasetsUi::importInSettingsThenAddCzechAndEnglishFiles()
{
    SampleVideos videos;
    QVERIFY2(videos.make({QString::fromUtf8("Pelíšky (1999).avi"), "Heat.1995.720p.mkv",
                          QString::fromUtf8("Perníkový táta/Perníkový táta S01E01.mkv")}),
             qPrintable(videos.error()));
    QTemporaryDir download;
    // The fixture's download files are written to the folder that chooseDatasets types into the
    // settings.
    QVERIFY(datasetfixture::Files().write(download.path()));

    Program p;
    const QString list = writeList(p.home.file("movies.xls"), {"1234567|Zorro"});
    p.w().start({list});
    // The list starts with one movie, so the three files added later make four.
    QTRY_COMPARE(p.table().movieCount(), 1);

    QString info;
    {
        // Only while the settings window shows: it answers message boxes with "OK".
        ImportWatcher watcher;
        ModalAnswerer settings({chooseDatasets(download.path(), &info)}, 20000);
        QVERIFY(userClick(p.w().settingsButton()));
        QVERIFY2(settings.verify(), qPrintable(settings.report()));
        QVERIFY(watcher.importShown);
        QCOMPARE(watcher.importCaption, QStringLiteral("Importing the datasets|Cancel"));
        // No message box during the import means it finished without an error.
        QCOMPARE(watcher.messages, QStringList());
    }
    QVERIFY2(info.contains(QStringLiteral("6 titles")), qPrintable(info));
    QCOMPARE(p.w().settings().datasets.source, MovieDataSource::Datasets);
    QCOMPARE(p.w().settings().datasets.region, QStringLiteral("CZ"));
    QVERIFY(QFileInfo::exists(datasets::DatasetIndex::defaultPath()));

    // The add window finds the files through the index: Czech and English names.
    QVERIFY(userClick(p.w().addButton()));
    AddWindow *add = p.addWindow();
    QTRY_VERIFY(add->isVisible());
    QTest::keyClicks(add->folderEdit(), videos.root());
    QVERIFY(userClick(add->folderSearchButton()));
    // The search runs as a job, so the test waits for the job to finish and for the window to be
    // enabled again before it reads the rows.
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(add->isEnabled());
    QAbstractItemModel *rows = add->grid()->model();
    QCOMPARE(rows->rowCount(), 3);
    QStringList found;
    for (int r = 0; r < rows->rowCount(); ++r) {
        // Each entry is column 0, "=", then column 1, so a row whose column 1 holds "Heat" ends in
        // "=Heat".
        found << rows->index(r, 0).data().toString() + u'=' + rows->index(r, 1).data().toString();
        // Each found movie matches its file title closely: no row stays white.
        const QColor colour = rows->index(r, 0).data(Qt::BackgroundRole).value<QBrush>().color();
        QVERIFY2(colour != QColor(Qt::white), qPrintable(found.last()));
    }
    // After sorting, the entries follow their column 0 text, so the checks below do not depend on
    // the order the search found them in.
    found.sort();
    QCOMPARE(found.size(), 3);
    QVERIFY2(found.at(0).endsWith(u"=Heat"), qPrintable(found.join(" | ")));
    QVERIFY2(found.at(1).endsWith(QString::fromUtf8("=Pelíšky")), qPrintable(found.join(" | ")));
    QVERIFY2(found.at(2).endsWith(QString::fromUtf8("=Perníkový táta")), qPrintable(found.join(" | ")));

    QVERIFY(userClick(add->closeAndAddButton()));
    QVERIFY(p.waitForJob());
    QTRY_VERIFY(!add->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    // The one movie from the list plus the three added files make 4.
    QTRY_COMPARE(p.table().movieCount(), 4);

    const MovieTable &t = p.table();
    const int pelisky = t.findById("0167261");
    const int heat = t.findById("0113277");
    const int series = t.findById("0903747");
    // All three must be found by id before their cells are read.
    QVERIFY(pelisky > 0 && heat > 0 && series > 0);
    QCOMPARE(t.cell(ColTitle, pelisky), QString::fromUtf8("Pelíšky"));
    QCOMPARE(t.cell(ColOriginalTitle, pelisky), QString::fromUtf8("Pelíšky"));
    QCOMPARE(t.cell(ColDirector, pelisky), QString::fromUtf8("Jan Hřebejk"));
    QCOMPARE(t.cell(ColYear, pelisky), QStringLiteral("1999"));
    QCOMPARE(t.cell(ColRating, pelisky), QStringLiteral("80"));
    QCOMPARE(t.cell(ColGenre, pelisky), QStringLiteral("Comedy, Drama"));
    QCOMPARE(t.cell(ColCast, pelisky), QString::fromUtf8("Jiří Kodet (0462956~Otec Šebek)|Silent Actress (0000003)"));
    QCOMPARE(t.cell(ColLength, pelisky), QStringLiteral("115"));
    QVERIFY(t.cell(ColFiles, pelisky).contains(videos.path(QString::fromUtf8("Pelíšky (1999).avi"))));
    QCOMPARE(t.cell(ColTitle, heat), QStringLiteral("Heat"));  // no Czech title: the primary one
    QCOMPARE(t.cell(ColDirector, heat), QStringLiteral("Michael Mann"));
    QCOMPARE(t.cell(ColYear, heat), QStringLiteral("1995"));
    QCOMPARE(t.cell(ColRating, heat), QStringLiteral("83"));
    QCOMPARE(t.cell(ColTitle, series), QString::fromUtf8("Perníkový táta"));
    QCOMPARE(t.cell(ColSeries, series), QStringLiteral("1"));
    QCOMPARE(t.cell(ColLength, series), QStringLiteral("1x49"));
    QVERIFY(t.cell(ColCountry, heat).isEmpty());
    // The actor sidebar reads the cast of the current movie.
    QVERIFY(p.w().sidebar()->list()->count() > 0);

    // Saved and read back by the command-line companion.
    QTRY_VERIFY(p.w().isActiveWindow());
    ModalAnswerer save({ModalAnswerer::pressButton(QStringLiteral("Save")),
                        ModalAnswerer::pressButton(QStringLiteral("Yes"))});
    // Ctrl+S sent to the grid is answered by the two presses above, "Save" and then "Yes".
    QTest::keyClick(p.w().grid(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY2(!p.w().document().isModified(), qPrintable(save.report()));
    QVERIFY2(save.verify(), qPrintable(save.report()));
    const QStringList lines = dumpedLines(list);
    // The four movies plus one more line of the dump.
    QCOMPARE(lines.size(), 5);
    const QString all = lines.join(u'\n');
    // Fields are separated by tabs, and the empty field between director and year must stay in
    // place.
    QVERIFY2(all.contains(QString::fromUtf8("Pelíšky\tPelíšky\tComedy, Drama\tJan Hřebejk\t\t1999\t115\t80\t")),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Heat\tHeat\tAction, Crime, Drama\tMichael Mann\t\t1995\t170\t83\t")),
             qPrintable(all));
    QVERIFY(all.contains(QStringLiteral("\t0113277\t")));
}

// A damaged download: the import says which file and line, and the index imported before stays
// in use.
void TestDatasetsUi::failedImportKeepsTheIndex()
{
    QTemporaryDir download;
    datasetfixture::Files files;
    QVERIFY(files.write(download.path()));
    Settings initial;
    initial.datasets.source = MovieDataSource::Datasets;
    initial.datasets.folder = download.path();
    Program p(initial);
    {
        // The first import runs directly, without the window, and its scope ends before the UI
        // touches the index.
        datasets::DatasetImport first(download.path(), datasets::DatasetIndex::defaultPath());
        QCOMPARE(first.run(), datasets::DatasetImport::Result::Done);
    }
    files.basics[3] = "tt0113277\tmovie\tHeat";
    QVERIFY(datasetfixture::writeGzip(QDir(download.path()).filePath("title.basics.tsv.gz"), files.basics));
    // The modification time is kept to prove later that the failed import did not rewrite the
    // index file.
    const QDateTime before = QFileInfo(datasets::DatasetIndex::defaultPath()).lastModified();

    QString info;
    ImportWatcher watcher;
    ModalAnswerer answers(
        {[&info](QWidget *modal) {
            auto *settings = qobject_cast<SettingsWindow *>(modal);
            auto *import = settings ? settings->findChild<QPushButton *>("importNowButton") : nullptr;
            if (!import) {
                modal->close();
                return;
            }
            ModalAnswerer::press(import);
            info = settings->findChild<QLabel *>("indexInfoLabel")->text();
            ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
        }},
        20000);
    QVERIFY(userClick(p.w().settingsButton()));
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    // Exactly one message box, the error, is shown; the watcher closed it with OK.
    QCOMPARE(watcher.messages.size(), 1);
    const QString message = watcher.messages.first();
    QVERIFY2(message.contains(QStringLiteral("title.basics.tsv.gz, line 4: 3 fields instead of 9")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("previous index stays in use")), qPrintable(message));
    // The label still shows the 6 titles of the first import.
    QVERIFY2(info.contains(QStringLiteral("6 titles")), qPrintable(info));
    QCOMPARE(QFileInfo(datasets::DatasetIndex::defaultPath()).lastModified(), before);
}

// "Cancel" in the import window while a file is being read: the window closes once the import
// has stopped, and nothing is left of the index being built.
void TestDatasetsUi::cancelledImportMakesNoIndex()
{
    QTemporaryDir download;
    datasetfixture::Files files;
    // Enough cast lines that the import is still reading when Cancel is pressed.
    for (int i = 0; i < 400000; ++i)
        files.principals << "tt0111161\t" + QByteArray::number(10 + i) + "\tnm0000209\tactor\t\\N\t[\"Extra "
                                + QByteArray::number(i) + "\"]";
    QVERIFY(files.write(download.path()));
    Settings initial;
    // Only the folder is set; the import is started from its button whatever source is chosen.
    initial.datasets.folder = download.path();
    Program p(initial);

    QString reading;
    QString info;
    bool cancelPressed = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, &watcher, [&] {
        auto *window = qobject_cast<datasets::ImportWindow *>(QApplication::activeModalWidget());
        if (!window || cancelPressed)
            return;
        auto *label = window->findChild<QLabel *>("importFileLabel");
        // The watcher waits until the file label starts with "Reading", so Cancel comes while a
        // file is being read and not before the import has begun.
        if (!label || !label->text().startsWith(QLatin1String("Reading")))
            return;
        reading = label->text();
        // cancelPressed records whether the press worked, and it blocks further presses on later
        // timer passes.
        cancelPressed = ModalAnswerer::press(window->findChild<QPushButton *>("importCancelButton"));
    });
    watcher.start(0);
    ModalAnswerer answers({[&info](QWidget *modal) {
                              auto *settings = qobject_cast<SettingsWindow *>(modal);
                              auto *import = settings ? settings->findChild<QPushButton *>("importNowButton") : nullptr;
                              if (!import) {
                                  modal->close();
                                  return;
                              }
                              ModalAnswerer::press(import);  // returns when the import window has closed
                              info = settings->findChild<QLabel *>("indexInfoLabel")->text();
                              ModalAnswerer::press(ModalAnswerer::button(settings, QStringLiteral("OK")));
                          }},
                          30000);
    QVERIFY(userClick(p.w().settingsButton()));
    QVERIFY2(answers.verify(), qPrintable(answers.report()));
    QVERIFY(cancelPressed);
    QVERIFY2(reading.startsWith(QLatin1String("Reading title.")), qPrintable(reading));
    // With nothing imported before and this import cancelled, the label says there is no index
    // yet.
    QVERIFY2(info.startsWith(QLatin1String("No index yet")), qPrintable(info));
    const QString index = datasets::DatasetIndex::defaultPath();
    // Neither the index nor the two files with the .importing suffixes may remain after the
    // cancel.
    QVERIFY(!QFileInfo::exists(index));
    QVERIFY(!QFileInfo::exists(index + ".importing"));
    QVERIFY(!QFileInfo::exists(index + ".importing-keys"));
}

// With the datasets chosen: "Change the title" lists the akas of the index with their regions
// and writes the chosen title alone; after a newer download is imported, "Update" of a marked
// row refreshes its rating and people from the index and leaves the other row alone.
void TestDatasetsUi::changeTitleAndUpdateFromTheIndex()
{
    QTemporaryDir download;
    datasetfixture::Files files;
    QVERIFY(files.write(download.path()));
    Settings initial;
    initial.datasets.source = MovieDataSource::Datasets;
    initial.datasets.folder = download.path();
    initial.datasets.region = QStringLiteral("CZ");
    Program p(initial);
    {
        // The index is built before the list is opened, so the change-title window and the update
        // can read from it.
        datasets::DatasetImport first(download.path(), datasets::DatasetIndex::defaultPath());
        QCOMPARE(first.run(), datasets::DatasetImport::Result::Done);
    }
    p.w().start({writeList(p.home.file("index.xls"), {"0113277|Heat", "0111161|Shawshank"})});
    QTRY_COMPARE(p.table().movieCount(), 2);
    GridView *grid = p.w().grid();
    // Searches the grid's rows for a title in the ColTitle column and returns -1 when none
    // matches.
    const auto rowOf = [&](const QString &title) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, ColTitle).data().toString() == title)
                return r;
        return -1;
    };
    // Clicks the center of the title's cell. A left click makes the row current, and a right click
    // marks it, as markedCount shows later.
    const auto click = [&](const QString &title, Qt::MouseButton button) {
        const QRect cell = grid->visualRect(grid->model()->index(rowOf(title), ColTitle));
        QTest::mouseClick(grid->viewport(), button, {}, cell.center());
    };
    click(QStringLiteral("Shawshank"), Qt::LeftButton);
    QTRY_COMPARE(p.table().cell(ColTitle, p.w().currentRow()), QStringLiteral("Shawshank"));

    QStringList listed;
    bool reached = false;
    // trigger() blocks while the change-title window runs its own loop, so this single shot,
    // queued before it, does the answering from inside that loop.
    QTimer::singleShot(0, [&] {
        ChangeTitleWindow *window = nullptr;
        // The window is awaited until it is enabled, with a limit of 30000 ms. If it never gets
        // there, any modal is closed so trigger returns, and reached stays false, which fails the
        // test.
        const bool ready = QTest::qWaitFor([&] {
            window = qobject_cast<ChangeTitleWindow *>(QApplication::activeModalWidget());
            return window && window->isEnabled();
        }, 30000);
        if (!ready) {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        reached = true;
        QListWidget *list = window->titleList();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // With fewer than two titles there is no second one to choose, so the window is closed
        // without a choice.
        if (list->count() < 2) {
            window->close();
            return;
        }
        // Item 1 is the CZ title. It is written without its "  [CZ]" suffix, as the title check
        // below shows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        ModalAnswerer::press(window->okButton());
    });
    p.w().otherActions().changeTitle->trigger();
    QVERIFY(reached);
    QCOMPARE(listed, (QStringList{QStringLiteral("The Shawshank Redemption"),
                                  QString::fromUtf8("Vykoupení z věznice Shawshank  [CZ]"),
                                  QStringLiteral("Die Verurteilten  [DE]"),
                                  QStringLiteral("Vykoupeni z veznice Shawshank (pracovni)  [CZ]")}));
    const int shawshank = p.table().findById("0111161");
    QCOMPARE(p.table().cell(ColTitle, shawshank), QString::fromUtf8("Vykoupení z věznice Shawshank"));

    // A newer download: Heat's rating went up.
    files.ratings[3] = "tt0113277\t8.4\t710000";
    QVERIFY(files.write(download.path()));
    {
        datasets::DatasetImport newer(download.path(), datasets::DatasetIndex::defaultPath());
        QCOMPARE(newer.run(), datasets::DatasetImport::Result::Done);
    }
    click(QStringLiteral("Heat"), Qt::RightButton);
    QTRY_COMPARE(p.table().markedCount(), 1);
    QVERIFY(userClick(p.w().updateButton()));
    QVERIFY(p.waitForJob());
    // The update uses the adding controller's progress window, so the test waits for that window
    // to hide and for input to unlock before reading cells.
    QTRY_VERIFY(!p.w().adding()->progressWindow()->isVisible());
    QTRY_VERIFY(!p.w().isInputLocked());
    const int heat = p.table().findById("0113277");
    QCOMPARE(p.table().cell(ColTitle, heat), QStringLiteral("Heat"));  // updating keeps the title
    QCOMPARE(p.table().cell(ColRating, heat), QStringLiteral("84"));
    QCOMPARE(p.table().cell(ColDirector, heat), QStringLiteral("Michael Mann"));
    QCOMPARE(p.table().cell(ColCast, heat),
             QStringLiteral("Al Pacino (0000199~Lt. Vincent Hanna)|Robert De Niro (0000134~Neil McCauley)"));
    QCOMPARE(p.table().cell(ColLength, heat), QStringLiteral("170"));
    // Shawshank was not marked, so its director stays empty.
    QCOMPARE(p.table().cell(ColDirector, shawshank), QString());  // not marked: not updated
    // The update clears the marks, and the changed cells leave the document modified.
    QCOMPARE(p.table().markedCount(), 0);
    QVERIFY(p.w().document().isModified());
}

RK_TEST_CLASS(TestDatasetsUi);
#include "tst_datasetsui.moc"
