/*
 * Checks which commands CommandState::of enables for a ListState. enabledCommands turns the
 * enabled commands into names, and each row compares them with an expected set, ignoring order.
 * Site and Shown group commands that several rows share.
 */
#include "browse/commandstate.h"
#include "common/testmain.h"

#include <QTest>

// Lets ListState be a QTest data column.
Q_DECLARE_METATYPE(ListState)

namespace {

// The enabled commands of a state by name, in declaration order.
QStringList enabledCommands(const CommandState &state)
{
    // Must follow the order of the Command enumerators; the static_assert checks only the count,
    // so a reordering would silently mislabel commands.
    static const char *const names[] = {
        "NewList", "Add", "Remove", "RemoveAndDeleteFiles", "Update", "Paste", "Copy", "SendMyRating",
        "ChangeTitle", "ChangeOriginalTitle", "RenameFiles", "ChangeLocation", "Statistics",
        "ExportPrint", "Save", "Play", "AddFile", "MonitoredFolders", "IgnoredNonexistent",
        "SearchMonitoredFolders"};
    static_assert(std::size(names) == std::size_t(Command::Count));
    QStringList enabled;
    for (std::size_t c = 0; c < std::size_t(Command::Count); ++c)
        if (state.isEnabled(Command(c)))
            enabled << QLatin1String(names[c]);
    return enabled;
}

// Enabled while movies are shown, but dropped while a job runs.
const QString Site = QStringLiteral("Update Paste SendMyRating ChangeTitle ChangeOriginalTitle "
                                    "RenameFiles ChangeLocation");
// Enabled while movies are shown, even during a job.
const QString Shown = QStringLiteral("RemoveAndDeleteFiles Statistics ExportPrint Play AddFile Copy");

} // namespace

class TestCommandState : public QObject
{
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
};

void TestCommandState::commands_data()
{
    QTest::addColumn<ListState>("state");
    QTest::addColumn<bool>("moviesShown");
    QTest::addColumn<QString>("expected");  // enabled commands, any order

    QTest::newRow("no list") << ListState{} << false << "Add MonitoredFolders";
    // The modified flag alone enables Save, even with no movies.
    QTest::newRow("modified empty list: it can still be saved")
        << ListState{0, 0, 0, true} << false << "Add Save MonitoredFolders";
    QTest::newRow("list shown") << ListState{3, 3} << true
                                << "NewList Add MonitoredFolders " + Site + ' ' + Shown;
    QTest::newRow("marked rows allow Remove") << ListState{3, 2, 1} << true
                                              << "NewList Add Remove MonitoredFolders " + Site + ' ' + Shown;
    // Remove stays off here despite the nonzero third value, because no movie is shown.
    QTest::newRow("filter shows nothing") << ListState{3, 0, 2} << false
                                          << "NewList Add MonitoredFolders";
    QTest::newRow("filter shows nothing, modified") << ListState{3, 0, 0, true} << false
                                                    << "NewList Add Save MonitoredFolders";
    // During a job, Add, Remove and every Site command are off, while Save, NewList and the Shown
    // commands stay.
    QTest::newRow("a job runs: nothing starts a second one")
        << ListState{3, 3, 0, true, true, false, true} << true
        << "NewList Save MonitoredFolders " + Shown;
    QTest::newRow("side lists with entries") << ListState{0, 0, 0, false, false, true, true} << false
                                             << "Add MonitoredFolders IgnoredNonexistent SearchMonitoredFolders";
}

void TestCommandState::commands()
{
    QFETCH(ListState, state);
    QFETCH(bool, moviesShown);
    QFETCH(QString, expected);
    const CommandState c = CommandState::of(state);
    QCOMPARE(c.moviesShown(), moviesShown);
    QStringList got = enabledCommands(c);
    // Both lists are sorted so that only membership matters, though a duplicated name would still
    // make them differ.
    QStringList want = expected.split(' ', Qt::SkipEmptyParts);
    got.sort();
    want.sort();
    QCOMPARE(got, want);
}

RK_TEST_CLASS(TestCommandState);
#include "tst_commandstate.moc"
