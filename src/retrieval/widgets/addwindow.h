#pragma once

#include "retrieval/retrievaljob.h"

#include <QWidget>

#include <array>
#include <functional>

class AddBatch;
class FoundRowsModel;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class RetrievalHost;

// The "Add" window: the boxes of an intake, the grid of found rows, the search box with its
// single search and "Next results", the four found movies, and the buttons that add. It shows an
// AddBatch and asks its AddController (through the signals) to start jobs.
class AddWindow : public QWidget
{
    Q_OBJECT
public:
    AddWindow(AddBatch &batch, RetrievalHost &host, QWidget *parent = nullptr);

    // Whether a retrieval job runs (drops, pastes and closing respect it).
    void setJobRunning(std::function<bool()> running) { m_jobRunning = std::move(running); }

    // Shows the slots of the current row, its chosen slot, "Next results".
    void showCurrentRow();
    // After a job that leaves the window open: its buttons follow the batch.
    void afterJob(const retrieval::JobRequest &request);
    // After a title search while the window is visible.
    void afterSearch(const retrieval::JobRequest &request);

    QString filterText() const;
    QString extensionsText() const;

    QLineEdit *extensionsEdit() const { return m_extensions; }
    QLineEdit *folderEdit() const { return m_folder; }
    QPushButton *chooseButton() const { return m_choose; }
    QPushButton *folderSearchButton() const { return m_folderSearch; }
    QTableView *grid() const { return m_grid; }
    QPushButton *deleteButton() const { return m_delete; }
    QLineEdit *searchEdit() const { return m_search; }
    QPushButton *searchButton() const { return m_searchButton; }
    QPushButton *nextResultsButton() const { return m_next; }
    QRadioButton *slotButton(int slot) const { return m_slotButtons[size_t(slot)]; }
    QLabel *slotTitle(int slot) const { return m_slotTitles[size_t(slot)]; }
    QLabel *slotText(int slot) const { return m_slotTexts[size_t(slot)]; }
    QLabel *locationLabel() const { return m_locationLabel; }
    QLabel *gridLabel() const { return m_gridLabel; }
    QLabel *foundLabel() const { return m_foundLabel; }
    QCheckBox *seriesBox() const { return m_series; }
    QCheckBox *ignoreRemovedBox() const { return m_ignoreRemoved; }
    QCheckBox *titleByFilenameBox() const { return m_titleByFilename; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *closeAndAddButton() const { return m_closeAndAdd; }

signals:
    // Files or folders dropped or pasted on this window.
    void intakeRequested(const QStringList &paths);
    void folderSearchRequested();
    void singleSearchRequested();
    void addRequested(bool closeAfterwards);
    void shownToUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void connectBatch();
    bool gridKey(QKeyEvent *event);
    bool gridMouse(QMouseEvent *event);
    bool commonKey(QKeyEvent *event);
    void deleteRows();
    void nextResults();
    void chooseFolder();
    void pasteFiles();
    void seriesModeChanged(bool on);
    void batchCleared(bool full);
    void rowsChanged();
    void updateSearchButtons();
    void followSelection(int row);
    void selectRowInGrid(int row);
    void layoutColumns();
    void stepSlot(int step);
    void markDragTo(int row);
    int rowAt(const QPoint &viewportPos) const;
    bool jobRunning() const { return m_jobRunning && m_jobRunning(); }

    AddBatch &m_batch;
    RetrievalHost &m_host;
    FoundRowsModel *m_model = nullptr;
    std::function<bool()> m_jobRunning;

    QLineEdit *m_filter = nullptr;
    QLineEdit *m_extensions = nullptr;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_folderSearch = nullptr;
    QLabel *m_locationLabel = nullptr;
    QLabel *m_gridLabel = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_delete = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_foundLabel = nullptr;
    QButtonGroup *m_slotGroup = nullptr;
    std::array<QRadioButton *, 4> m_slotButtons{};
    std::array<QLabel *, 4> m_slotTitles{};
    std::array<QLabel *, 4> m_slotTexts{};
    QCheckBox *m_series = nullptr;
    QCheckBox *m_ignoreRemoved = nullptr;
    QCheckBox *m_titleByFilename = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_closeAndAdd = nullptr;

    bool m_syncingSelection = false;
    bool m_slotKeyHeld = false;   // Left or Right held: the selected row stays
    bool m_insertHeld = false;
    bool m_rightDragging = false;
    bool m_dragMarks = false;
    int m_dragLast = 0;
};
