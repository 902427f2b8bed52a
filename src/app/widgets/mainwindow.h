#pragma once

#include "app/mainlayout.h"
#include "app/versioncheck.h"
#include "app/widgets/commandbindings.h"
#include "browse/movietablemodel.h"
#include "imdb/imdbaccount.h"
#include "retrieval/retrievalhost.h"
#include "model/listdocument.h"
#include "model/passwordstore.h"
#include "model/settings.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QMenu;
class QPushButton;
class QTableView;
class ActorSidebar;
class DetailPanel;
class GridView;
class Prompter;
class ProgressWindow;
class MovieFileActions;
class PersonalColumnActions;
class FilterStrip;
class AddController;
class RenameController;
class FileTrackingActions;
class FileCheckRunner;
class WindowLayout;
class ListController;
class ClipboardTemplates;
class UpdateDownloader;
class ExportPrintActions;

// The entries of the "Other..." menu and of the grid's context menu, by name. Entries whose
// features have not arrived yet stay disabled.
struct OtherMenuActions
{
    QAction *save, *removeAndDeleteFiles, *sendMyRating, *monitoredFolders, *ignoredNonexistent,
        *searchMonitoredFolders, *changeTitle, *changeOriginalTitle, *renameFiles,
        *changeLocation, *exportPrint, *backups, *about;
};
struct GridMenuActions
{
    QAction *copy, *paste, *remove, *removeAndDeleteFiles, *update, *sendMyRating, *changeTitle,
        *changeOriginalTitle, *renameFiles, *changeLocation, *exportPrint;
};

// The main window: the grid, the detail panel, the actor sidebar, the toolbar and the "Other..."
// menu. It shows the document and forwards the user's commands to it; the logic lives in
// ListDocument and the core, and a ListController applies the document's signals here.
class MainWindow : public QMainWindow, public CurrentMovie, public RetrievalHost
{
    Q_OBJECT
public:
    // settingsPath: "Reelkeeper.ini"; dataFolder: where side files, backups and pictures live.
    // passwords: the keyring; tests pass an in-memory store.
    MainWindow(const QString &settingsPath, const QString &dataFolder,
               PasswordStore *passwords = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // While a secondary window or a job has the user's attention the main window takes no
    // input: its own contents, shortcuts, drops and closing are off. The window itself stays
    // enabled, because Qt disables every window it owns with it.
    void setInputLocked(bool locked);
    bool isInputLocked() const { return m_inputLocked; }

    // Decides what to open, as the program does right after it starts.
    void start(const QStringList &arguments);

    ListDocument &document() override { return *m_document; }
    Settings &settings() override { return m_settings; }
    GridView *grid() const { return m_grid; }
    MovieTableModel &tableModel() { return m_model; }
    DetailPanel *detailPanel() const { return m_panel; }
    FilterStrip *filterStrip() const { return m_strip; }
    ActorSidebar *sidebar() const { return m_sidebar; }
    // The toolbar's buttons by what they do (each also has an objectName, e.g. "addButton").
    QPushButton *newListButton() const { return m_toolbar[ToolNewList]; }
    QPushButton *openButton() const { return m_toolbar[ToolOpen]; }
    QPushButton *addButton() const { return m_toolbar[ToolAdd]; }
    QPushButton *removeButton() const { return m_toolbar[ToolRemove]; }
    QPushButton *updateButton() const { return m_toolbar[ToolUpdate]; }
    QPushButton *settingsButton() const { return m_toolbar[ToolSettings]; }
    QPushButton *statisticsButton() const { return m_toolbar[ToolStatistics]; }
    const OtherMenuActions &otherActions() const { return m_otherActions; }
    const GridMenuActions &gridActions() const { return m_gridActions; }
    QPushButton *actorsButton() const { return m_actors; }
    QMenu *otherMenu() const { return m_otherMenu; }
    QMenu *gridMenu() const { return m_gridMenu; }
    MovieFileActions *fileActions() const { return m_fileActions; }
    PersonalColumnActions *personalColumns() const { return m_personal; }
    AddController *adding() const { return m_adding; }
    RenameController *renaming() const { return m_renaming; }
    FileTrackingActions *fileTracking() const { return m_fileTracking; }
    // The file check of the open list (null before the first list is opened).
    FileCheckRunner *fileCheck() const { return m_fileCheck.get(); }
    ExportPrintActions *exportPrint() const { return m_exportPrint; }
    ClipboardTemplates &clipboardTemplates() const { return *m_templates; }
    // Replaces the dialogs (tests answer through a scripted prompter).
    void setPrompter(Prompter *prompter);
    Prompter &prompter() const override;
    QString dataFolder() const { return m_dataFolder; }
    // The addresses the IMDb buttons open go here instead of the desktop browser (tests).
    void setUrlOpener(std::function<void(const QUrl &)> opener) { m_openUrl = std::move(opener); }

    // Opens the list file at path (command line, drop, paste, history).
    void openList(const QString &path);
    // "&Open": the open-list window, or the open dialog when the history is empty.
    void openCommand();
    void showBackups();
    // The first run offers the desktop shortcut when the settings window closes.
    enum class SettingsAfter { Nothing, OfferShortcut };
    void showSettings(SettingsAfter after = SettingsAfter::Nothing);
    void showAbout();
    // The check against the update hosts; its fetcher can be replaced (tests).
    void checkVersion();
    void setVersionFetcher(VersionCheck::Fetcher fetch) { m_fetchVersion = std::move(fetch); }
    VersionState versionState() const { return m_versionState; }
    // "&Yes" to the new version or "Update": downloads it when this user may replace the
    // program file and the build can verify updates, else explains how to update.
    void startUpdate();
    // The program file an update replaces and the key it must be signed with (tests set a
    // stand-in file and their own key).
    void setUpdateTarget(const QString &programFile, const QByteArray &publicKey);
    UpdateDownloader *updateDownloader() const { return m_update; }
    // The refresh of the detail panel and the sidebar from the current row.
    void refresh();
    // The actors toggle (F9).
    void toggleActors();
    void openMoviePage();
    void openActorPage();
    // Makes row (1-based) the current row.
    void selectRow(int row) override;
    // Shows or hides a grid column as the settings now say, widening or narrowing the window.
    void columnToggled(int column, bool shown, int widthChange);
    // The filter on with the strip's conditions, the remembered movie (by its
    // IMDb id) current again and centred, the panel enabled or emptied.
    void applyFilter(const QString &rememberedId);
    // A header click: sorts by column (the same column again reverses the direction).
    void sortByHeader(int column);
    // Sorts the rows by column; the list file keeps the order.
    void sortRows(int column, bool descending);

    // RetrievalHost (with the members it shares with CurrentMovie below)
    imdb::ImdbAccount &account() override { return m_account; }
    void setTopRow(int row) override;
    void scrollToCurrent() override;
    void sortList() override;
    void focusGrid() override;
    void setMainWindowEnabled(bool enabled) override { setInputLocked(!enabled); }
    void restoreIfMinimised() override;
    void minimiseApplication() override;
    void setJobRunning(bool running) override;

    // CurrentMovie and RetrievalHost
    int currentRow() const override;
    int topRow() const override;
    void applyColumnHiding() override;
    void enableMovieControls(bool selectFirst) override;

    // What the ListController applies when the document announces something.
    // The filter again over rows that may have moved, with the remembered movie current.
    void filterOnAndReselect(const QString &rememberedId, int rememberedTopRow);
    void resetFilterControls();
    // Sort at load: the sort column and direction; run says whether a sort actually runs
    // (otherwise they are only recorded).
    void sortAfterLoad(int column, bool descending, bool run);
    void disableMovieControls();
    // Enables exactly the commands the list's state allows (CommandState).
    void updateCommands();
    void setCaption(const QString &caption);
    // The "Opening" window around applying a list with movies.
    void openingStarted();
    void openingFinished();
    void showOpenListWindow();
    void restartAutoSave();
    // Later subsystems: the check that the movies' files exist and the monitored-folders search.
    void checkFiles();
    void searchMonitoredFolders(bool automatic);

signals:
    // Files and folders for the add window's intake (drops, pastes).
    void filesForIntake(const QStringList &paths);
    // Hooks of the features that own these: after the settings window closed with new HD
    // sizes, or a new order of files.
    void hdThresholdsChanged();
    void filesOrderChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Whether the add window or a job's progress window is on the screen.
    bool jobWindowShown() const;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildOtherMenu();
    void buildGridMenu();
    void bindCommands();
    void marksChanged();
    void buildShortcuts();
    void applyWindowSettings();
    void storeWindowSettings();
    void writeSettingsAtClose();
    void handleDroppedOrPasted(const QStringList &paths);
    void pasteFromClipboard();
    // Ctrl+C and the grid menu's "&Copy": the shown or marked movies through the template.
    void copyMovies();
    void showGuide();
    void explainUpdate();
    void applySidebarState();
    void noteEdited(const QString &text);
    void showAcceleratorCaptions();

    QString m_settingsPath;
    QString m_dataFolder;
    Settings m_settings;
    bool m_firstRun = false;
    std::unique_ptr<PasswordStore> m_ownPasswords;
    PasswordStore *m_passwords = nullptr;

    MovieList m_movies;       // the open list's table
    MovieTableModel m_model;  // ... as the grid shows it, with the filter
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter = nullptr;
    std::unique_ptr<ListDocument> m_document;
    std::unique_ptr<ListController> m_listController;  // after m_document: goes first
    std::unique_ptr<FileCheckRunner> m_fileCheck;       // checks m_document: goes before it
    // Makes the document over m_prompter, with its controller.
    void makeDocument();
    std::function<void(const QUrl &)> m_openUrl;

    GridView *m_grid = nullptr;
    DetailPanel *m_panel = nullptr;
    ActorSidebar *m_sidebar = nullptr;
    FilterStrip *m_strip = nullptr;
    QWidget *m_top = nullptr;         // the toolbar and the filter strip above the grid
    QWidget *m_toolbarBox = nullptr;
    std::unique_ptr<WindowLayout> m_layout;
    // The toolbar's buttons, left to right.
    enum Tool { ToolNewList, ToolOpen, ToolAdd, ToolRemove, ToolUpdate, ToolSettings,
                ToolStatistics, ToolOther, ToolActors };
    QList<QPushButton *> m_toolbar;
    QPushButton *m_newList = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_other = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QPushButton *m_actors = nullptr;
    QMenu *m_otherMenu = nullptr;
    QMenu *m_gridMenu = nullptr;
    MovieFileActions *m_fileActions = nullptr;
    PersonalColumnActions *m_personal = nullptr;
    AddController *m_adding = nullptr;
    RenameController *m_renaming = nullptr;
    FileTrackingActions *m_fileTracking = nullptr;
    ExportPrintActions *m_exportPrint = nullptr;
    imdb::ImdbAccount m_account;
    OtherMenuActions m_otherActions{};
    GridMenuActions m_gridActions{};
    ProgressWindow *m_opening = nullptr;
    QTimer m_autoSave;
    Qt::WindowStates m_stateBeforeMinimise = Qt::WindowNoState;
    bool m_jobRunning = false;
    CommandBindings m_commands;
    std::unique_ptr<ClipboardTemplates> m_templates;
    VersionState m_versionState = VersionState::NotChecked;
    QString m_newestVersion;
    int m_updateHost = 0;           // the update host that answered last
    QString m_programFile;          // what an update replaces
    QByteArray m_updatePublicKey;   // what it must be signed with
    UpdateDownloader *m_update = nullptr;
    QString m_baseCaption;          // the caption without the download's progress
    QString m_captionSuffix;        // the download's progress
    VersionCheck::Fetcher m_fetchVersion;
    bool m_acceleratorCaptions = false;
    bool m_inputLocked = false;
    bool m_searchAfterCheck = false;  // the automatic monitored-folders search waits for the check
};
