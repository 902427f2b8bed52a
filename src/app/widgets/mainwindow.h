#pragma once

#include "browse/movietablemodel.h"
#include "model/listdocument.h"
#include "model/settings.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QMenu;
class QPushButton;
class QTableView;
class Prompter;
class ProgressWindow;

// The main window: the grid, the toolbar and the "Other..." menu. It shows the document and
// forwards the user's commands to it; the logic lives in ListDocument and the core.
class MainWindow : public QMainWindow, public DocumentView
{
    Q_OBJECT
public:
    // settingsPath: "Reelkeeper.ini"; dataFolder: where the side files and backups live.
    MainWindow(const QString &settingsPath, const QString &dataFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Decides what to open, as the program does right after it starts.
    void start(const QStringList &arguments);

    ListDocument &document() { return *m_document; }
    Settings &settings() { return m_settings; }
    QTableView *grid() const { return m_grid; }
    bool isFirstRun() const { return m_firstRun; }
    QPushButton *button(const QString &caption) const;
    QMenu *otherMenu() const { return m_otherMenu; }
    // Replaces the dialogs (tests answer through a scripted prompter).
    void setPrompter(Prompter *prompter);

    // Opens the list file at path (command line, drop, paste, history).
    void openList(const QString &path);
    // "&Open": the open-list window, or the open dialog when the history is empty.
    void openCommand();
    void showBackups();

    // DocumentView
    int currentRow() const override;
    int topRow() const override;
    void filterOff() override;
    void filterOnAndReselect(const QString &rememberedId, int rememberedTopRow) override;
    void showAllColumns() override;
    void applyColumnHiding() override;
    void enableMovieControls(bool selectFirst) override;
    void disableMovieControls() override;
    void setNewListEnabled(bool enabled) override;
    void setSaveEnabled(bool enabled) override;
    void setCaption(const QString &caption) override;
    void openingStarted() override;
    void openingFinished() override;
    void showOpenListWindow() override;
    void restartAutoSave() override;
    void checkFiles() override;
    void searchMonitoredFolders(bool automatic) override;

signals:
    // Files and folders for the add window's intake (drops, pastes).
    void filesForIntake(const QStringList &paths);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildToolbar();
    void buildOtherMenu();
    void buildShortcuts();
    void applyWindowSettings();
    void storeWindowSettings();
    void writeSettingsAtClose();
    void handleDroppedOrPasted(const QStringList &paths);
    void pasteFromClipboard();
    void selectRow(int row);
    void showGuide();
    Prompter &prompter() const;

    QString m_settingsPath;
    QString m_dataFolder;
    Settings m_settings;
    bool m_firstRun = false;

    MovieTableModel m_model;
    std::unique_ptr<Prompter> m_ownPrompter;
    Prompter *m_prompter = nullptr;
    std::unique_ptr<ListDocument> m_document;

    QTableView *m_grid = nullptr;
    QList<QPushButton *> m_toolbar;
    QPushButton *m_newList = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_other = nullptr;
    QMenu *m_otherMenu = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_backupsAction = nullptr;
    ProgressWindow *m_opening = nullptr;
    QTimer m_autoSave;
    Qt::WindowStates m_stateBeforeMinimise = Qt::WindowNoState;
    bool m_jobRunning = false;
};
