#pragma once

#include "model/backups.h"
#include "model/listchoice.h"

#include <QDialog>
#include <QVector>

#include <functional>
#include <optional>

class Prompter;
class QPushButton;
class QTableWidget;

// "Backups": the lists that have backups above, the backups of the selected list (newest first)
// below; "Delete", "Close", "Restore". The backups are read from the folder each time the window
// is shown. Restoring hides the window and hands the chosen backup on through restoreRequested()
// (and chosenBackup()); the document does the copying and opening.
class BackupsWindow : public QDialog
{
    Q_OBJECT
public:
    struct CurrentList
    {
        QString path;
        bool isNew = true;
    };

    // currentList is asked each time the window is shown, so one window can live as long as the
    // main window.
    BackupsWindow(const QString &dataFolder, Prompter &prompter,
                  std::function<CurrentList()> currentList, QWidget *parent = nullptr);
    // For a window made for one showing.
    BackupsWindow(const QString &dataFolder, Prompter &prompter, const QString &currentPath,
                  bool currentIsNew, QWidget *parent = nullptr);
    ~BackupsWindow() override;

    // Whether a "Backups" window is showing (the automatic save waits meanwhile).
    static bool isShowing();

    // Fills both tables from the backups folder and selects the current list.
    void reload();

    // The backup chosen by the last "Restore"; empty after any other way of closing.
    std::optional<BackupEntry> chosenBackup() const { return m_chosen; }

    QTableWidget *listsTable() const { return m_lists; }
    QTableWidget *backupsTable() const { return m_backups; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *restoreButton() const { return m_restore; }

signals:
    void restoreRequested(const BackupEntry &backup);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBackupsOfSelectedList();
    void selectList(int row);
    void deleteSelected();
    void deleteBackup(int row);
    void deleteAllOfSelectedList();
    void removeSelectedListRow();
    void setEnabledState(bool enabled);
    void restore();
    QString selectedListPath() const;

    QString m_dataFolder;
    Prompter &m_prompter;
    std::function<CurrentList()> m_currentList;

    QTableWidget *m_lists = nullptr;
    QTableWidget *m_backups = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_restore = nullptr;

    QVector<BackupEntry> m_all;        // every backup read, less those deleted since
    QVector<BackupEntry> m_shown;      // the backups table's rows
    bool m_listsFocusedLast = true;
    std::optional<BackupEntry> m_chosen;
    bool m_countedAsShowing = false;
};
