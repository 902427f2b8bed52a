/*
 * Opens the main window's file-tracking dialogs (monitored folders, ignored nonexistent files,
 * found files and the relocation of movie files), each modally on the stack. While a dialog runs,
 * its member pointer refers to it, so a second trigger returns early and the accessors can reach
 * it. Closing any of them refreshes the commands and gives the focus back to the grid. A search of
 * the monitored folders may lead to the found files window, whose accepted rows go into the add
 * window's batch.
 */
#include "filetrackingactions.h"

#include "app/widgets/mainwindow.h"
#include "intake/foundfiles.h"
#include "intake/widgets/foundfileswindow.h"
#include "intake/widgets/ignorednonexistentwindow.h"
#include "intake/widgets/monitoredfolderswindow.h"
#include "intake/widgets/relocationwindow.h"
#include "model/listdocument.h"
#include "model/prompter.h"
#include "retrieval/addbatch.h"
#include "retrieval/widgets/addcontroller.h"

#include <QTimer>

FileTrackingActions::FileTrackingActions(MainWindow &window, AddController &adding)
    : QObject(&window), m_window(window), m_adding(adding)
{
    const OtherMenuActions &o = window.otherActions();
    connect(o.monitoredFolders, &QAction::triggered, this, &FileTrackingActions::showMonitoredFolders);
    connect(o.ignoredNonexistent, &QAction::triggered, this, &FileTrackingActions::showIgnoredNonexistent);
    connect(o.searchMonitoredFolders, &QAction::triggered, this, [this] { searchMonitoredFolders(false); });
    // The Other menu and the grid carry separate relocation actions; both open the same window.
    for (QAction *a : {o.changeLocation, window.gridActions().changeLocation})
        connect(a, &QAction::triggered, this, &FileTrackingActions::changeLocation);
}

MonitoredFoldersWindow *FileTrackingActions::monitoredFoldersWindow() const { return m_monitored; }
IgnoredNonexistentWindow *FileTrackingActions::ignoredNonexistentWindow() const { return m_nonexistent; }
FoundFilesWindow *FileTrackingActions::foundFilesWindow() const { return m_found; }
RelocationWindow *FileTrackingActions::relocationWindow() const { return m_relocation; }

void FileTrackingActions::windowClosed()
{
    m_window.updateCommands();
    m_window.focusGrid();
}

void FileTrackingActions::showMonitoredFolders()
{
    if (m_monitored)
        return;
    MonitoredFoldersWindow window(m_window.document(), m_window.prompter(), &m_window);
    // From here until exec returns, a second trigger stops at the check above.
    m_monitored = &window;
    connect(&window, &MonitoredFoldersWindow::listsChanged, &m_window, &MainWindow::updateCommands);
    window.exec();
    windowClosed();
}

void FileTrackingActions::showIgnoredNonexistent()
{
    if (m_nonexistent || m_window.document().sideList(SideFiles::IgnoredNonexistent).isEmpty())
        return;
    IgnoredNonexistentWindow window(m_window.document(), &m_window);
    m_nonexistent = &window;
    connect(&window, &IgnoredNonexistentWindow::listChanged, &m_window, &MainWindow::updateCommands);
    window.exec();
    windowClosed();
}

void FileTrackingActions::searchMonitoredFolders(bool automatic)
{
    // A search the user asked for runs at once; an automatic one waits until the event loop has
    // shown the list.
    if (!automatic) {
        runSearch(false);
        return;
    }
    // The opening of the list announces the search while it is still under way: the search
    // follows once the list is shown.
    if (m_searchQueued)
        return;
    // Requests that arrive before the timer fires share one search, so two announcements in a row
    // search once.
    m_searchQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_searchQueued = false;
        runSearch(true);
    });
}

void FileTrackingActions::runSearch(bool automatic)
{
    // No search while the found files window is open or the add window's job runs.
    if (m_found || m_adding.job().isRunning())
        return;
    ListDocument &document = m_window.document();
    const QStringList monitored = document.sideList(SideFiles::MonitoredFolders);
    if (monitored.isEmpty())
        return;
    const QVector<FoundFileRow> rows
        = FoundFiles::searchMonitored(monitored, document.sideList(SideFiles::Ignored), &document.table());
    // Only a search the user asked for reports an empty result; an automatic one stays silent, and
    // Yes opens the monitored folders window.
    if (rows.isEmpty()) {
        if (!automatic
            && m_window.prompter().askYesNo(QStringLiteral("Adding a file"),
                                            QStringLiteral("No new files were found in the monitored folders. "
                                                           "Do you want to open the window \"Monitored "
                                                           "folders and ignored\"?"),
                                            Prompter::Icon::Information))
            showMonitoredFolders();
        return;
    }
    FoundFilesWindow window(document, m_window.prompter(), &m_window);
    m_found = &window;
    connect(&window, &FoundFilesWindow::ignoreListChanged, &m_window, &MainWindow::updateCommands);
    connect(&window, &FoundFilesWindow::listFilesChanged, &m_window, [this] {
        m_window.refresh();
        m_window.updateCommands();
    });
    window.setRows(rows);
    const bool add = window.exec() == QDialog::Accepted;
    // The rows are read after exec while the window still exists, so they are the rows it held
    // when it closed.
    const QVector<FoundFileRow> chosen = window.rows();
    windowClosed();
    if (add)
        handToAddWindow(chosen);
}

void FileTrackingActions::handToAddWindow(const QVector<FoundFileRow> &found)
{
    if (found.isEmpty() || m_adding.job().isRunning())
        return;
    AddBatch &batch = m_adding.batch();
    // An empty add window starts a fresh batch (nothing of it is recorded as removed).
    if (batch.isEmpty())
        batch.clear(AddBatch::Clearing::Full);
    // The found rows are appended after those already in the batch, so rows added earlier stay in
    // place.
    FoundRows rows = batch.rows();
    for (const FoundFileRow &row : found) {
        const FoundFiles::AddRow add = FoundFiles::addRowFor(row);
        rows.append(add.fileTitle, add.fileItem);
    }
    batch.replaceRows(rows);
    m_adding.searchAll(true);
}

void FileTrackingActions::changeLocation()
{
    // Relocation needs at least one movie and no running add job; when load finds no movie with a
    // file, that is reported and no window opens.
    if (m_relocation || m_adding.job().isRunning() || m_window.document().table().movieCount() == 0)
        return;
    RelocationWindow window(m_window.document(), m_window.settings(), m_window.prompter(), &m_window);
    if (!window.load()) {
        m_window.prompter().inform(RelocationWindow::caption(), QStringLiteral("Movies do not contain any files."),
                                   Prompter::Icon::Error);
        return;
    }
    m_relocation = &window;
    connect(&window, &RelocationWindow::filesChanged, &m_window, [this] {
        m_window.refresh();
        m_window.updateCommands();
    });
    window.exec();
    windowClosed();
}
