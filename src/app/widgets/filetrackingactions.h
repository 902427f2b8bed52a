#pragma once

#include <QObject>
#include <QPointer>

class AddController;
class FoundFilesWindow;
class IgnoredNonexistentWindow;
class MainWindow;
class MonitoredFoldersWindow;
class RelocationWindow;
struct FoundFileRow;

// The main window's commands that keep track of the movies' files on the disks: "&Monitored
// folders and ignored", "&Ignored nonexistent", "Sear&ch monitored folders" with its "Found
// files" window (whose "Add" hands the rows to the add window), and "Change the &location of
// files". It lives as long as the window it is made for (its parent).
class FileTrackingActions : public QObject
{
    Q_OBJECT
public:
    FileTrackingActions(MainWindow &window, AddController &adding);

    // The windows while they are shown (tests drive them); null otherwise.
    MonitoredFoldersWindow *monitoredFoldersWindow() const;
    IgnoredNonexistentWindow *ignoredNonexistentWindow() const;
    FoundFilesWindow *foundFilesWindow() const;
    RelocationWindow *relocationWindow() const;

public slots:
    void showMonitoredFolders();
    void showIgnoredNonexistent();
    // The search of the monitored folders. automatic: after a list was opened, which goes on
    // first; nothing is asked when nothing was found.
    void searchMonitoredFolders(bool automatic);
    void changeLocation();

private:
    void runSearch(bool automatic);
    void handToAddWindow(const QVector<FoundFileRow> &rows);
    void windowClosed();

    MainWindow &m_window;
    AddController &m_adding;
    QPointer<MonitoredFoldersWindow> m_monitored;
    QPointer<IgnoredNonexistentWindow> m_nonexistent;
    QPointer<FoundFilesWindow> m_found;
    QPointer<RelocationWindow> m_relocation;
    bool m_searchQueued = false;
};
