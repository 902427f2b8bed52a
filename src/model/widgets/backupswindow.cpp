/*
 * Runs the "Backups" dialog: a table of the lists that have backups, a table of the selected
 * list's backups, and buttons to delete and restore them. Each showing calls reload(), which scans
 * the backup folder into m_all. The selected list then picks its entries into m_shown, whose order
 * is the order of the backups table's rows. Deleting removes the files and the matching entries
 * from both vectors, and drops a list's row when its last backup goes. Restoring stores the entry
 * in m_chosen, closes the dialog and emits restoreRequested(). A file-wide counter tracks how many
 * such windows are showing.
 */
#include "backupswindow.h"

#include "model/prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kPathRole = Qt::UserRole;
// Changed only together with m_countedAsShowing, so each window adds at most one, however often
// its show and hide events come.
int g_showing = 0;  // "Backups" windows showing now

QTableWidget *makeTable(QWidget *parent)
{
    auto *t = new QTableWidget(0, 1, parent);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setShowGrid(false);
    return t;
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

BackupsWindow::BackupsWindow(const QString &dataFolder, Prompter &prompter,
                             std::function<CurrentList()> currentList, QWidget *parent)
    : QDialog(parent), m_dataFolder(dataFolder), m_prompter(prompter),
      m_currentList(std::move(currentList))
{
    setWindowTitle(tr("Backups"));

    m_lists = makeTable(this);
    m_backups = makeTable(this);
    // The tables have no headers: their names say what they list.
    m_lists->setAccessibleName(tr("Lists"));
    m_backups->setAccessibleName(tr("Backups of the list"));
    // Both tables are filtered, so Delete, Enter, Home and End do what this window needs and the
    // table focused last is known.
    m_lists->installEventFilter(this);
    m_backups->installEventFilter(this);

    connect(m_lists, &QTableWidget::currentCellChanged, this,
            [this] { showBackupsOfSelectedList(); });
    // A double-click on a list restores that list's first backup at once.
    connect(m_lists, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        selectList(row);
        if (m_backups->rowCount() > 0) {
            m_backups->setCurrentCell(0, 0);
            restore();
        }
    });
    connect(m_backups, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        m_backups->setCurrentCell(row, 0);
        restore();
    });

    m_delete = new QPushButton(tr("Delete"), this);
    m_close = new QPushButton(tr("Close"), this);
    m_restore = new QPushButton(tr("Restore"), this);
    // Enter belongs to the tables here; buttons take it only when they have the focus.
    for (QPushButton *b : {m_delete, m_close, m_restore})
        b->setAutoDefault(false);
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_restore, &QPushButton::clicked, this, [this] { restore(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_restore);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lists, 1);
    layout->addWidget(m_backups, 1);
    layout->addLayout(buttons);
    resize(460, 420);
}

BackupsWindow::BackupsWindow(const QString &dataFolder, Prompter &prompter,
                             const QString &currentPath, bool currentIsNew, QWidget *parent)
    : BackupsWindow(dataFolder, prompter,
                    [currentPath, currentIsNew] { return CurrentList{currentPath, currentIsNew}; },
                    parent)
{
}

BackupsWindow::~BackupsWindow()
{
    // A window destroyed while shown gets no hide event of its own any more.
    if (m_countedAsShowing)
        --g_showing;
}

bool BackupsWindow::isShowing()
{
    return g_showing > 0;
}

void BackupsWindow::showEvent(QShowEvent *event)
{
    if (!m_countedAsShowing) {
        m_countedAsShowing = true;
        ++g_showing;
    }
    // A new showing starts with no choice, so chosenBackup() reports only a Restore made during
    // this showing.
    m_chosen.reset();
    reload();
    QDialog::showEvent(event);
}

void BackupsWindow::hideEvent(QHideEvent *event)
{
    if (m_countedAsShowing) {
        m_countedAsShowing = false;
        --g_showing;
    }
    QDialog::hideEvent(event);
}

void BackupsWindow::reload()
{
    const CurrentList current = m_currentList ? m_currentList() : CurrentList{};
    // Taken before the tables are emptied, since the rows are rebuilt below.
    const int previousRow = m_lists->currentRow();

    m_all = Backups::scan(m_dataFolder);
    const QVector<ListChoice::Row> rows = ListChoice::backupListRows(m_all);

    // Blocks currentCellChanged for the whole refill, including setCurrentCell below, so the
    // backups are filled once, by the explicit call that follows.
    const QSignalBlocker blockLists(m_lists);
    m_lists->setRowCount(0);
    m_backups->setRowCount(0);
    m_shown.clear();
    m_lists->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTableWidgetItem(rows.at(i).shown);
        item->setToolTip(rows.at(i).hint);
        item->setData(kPathRole, rows.at(i).path);
        m_lists->setItem(i, 0, item);
    }
    // Without any backups, every control but Close is disabled and both tables stay empty.
    if (rows.isEmpty()) {
        setEnabledState(false);
        return;
    }
    setEnabledState(true);
    m_lists->setCurrentCell(
        ListChoice::initialListRow(rows, current.path, current.isNew, previousRow), 0);
    showBackupsOfSelectedList();
    m_lists->setFocus();
    m_listsFocusedLast = true;
}

QString BackupsWindow::selectedListPath() const
{
    const QTableWidgetItem *item = m_lists->item(m_lists->currentRow(), 0);
    return item ? item->data(kPathRole).toString() : QString();
}

void BackupsWindow::showBackupsOfSelectedList()
{
    const QString path = selectedListPath();
    // An empty path, as when no row is current, shows no backups.
    m_shown = path.isEmpty() ? QVector<BackupEntry>() : Backups::of(m_all, path);
    m_backups->setRowCount(int(m_shown.size()));
    for (int i = 0; i < m_shown.size(); ++i)
        m_backups->setItem(i, 0, new QTableWidgetItem(m_shown.at(i).time));
    if (!m_shown.isEmpty())
        m_backups->setCurrentCell(0, 0);
}

void BackupsWindow::selectList(int row)
{
    if (row < 0 || row >= m_lists->rowCount())
        return;
    if (m_lists->currentRow() == row)
        showBackupsOfSelectedList();
    else
        m_lists->setCurrentCell(row, 0);  // shows the backups through currentCellChanged
}

bool BackupsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_lists && watched != m_backups)
        return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::FocusIn) {
        // Remembers which table had the focus last; that decides whether Delete removes one backup
        // or every backup of a list.
        m_listsFocusedLast = watched == m_lists;
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
        if (isEnter(key)) {
            // Enter in the lists moves on to the backups; Enter in the backups restores the
            // selected one.
            if (watched == m_lists)
                m_backups->setFocus();
            else
                restore();
            return true;
        }
        if (watched == m_lists && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            // In a one-column table Home and End would only move between columns; here they go
            // to the first or last list, and the backups shown follow even when the row stays.
            selectList(key->key() == Qt::Key_Home ? 0 : m_lists->rowCount() - 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BackupsWindow::deleteSelected()
{
    // The button's state also guards the Delete key, which therefore does nothing while no lists
    // are shown.
    if (!m_delete->isEnabled())
        return;
    if (m_listsFocusedLast)
        deleteAllOfSelectedList();
    else
        deleteBackup(m_backups->currentRow());
}

void BackupsWindow::deleteBackup(int row)
{
    if (row < 0 || row >= m_shown.size())
        return;
    if (!m_prompter.askYesNo(tr("Deleting backup"), tr("Do you really want to delete backup?"),
                             Prompter::Icon::Question)) {
        m_backups->setFocus();
        return;
    }
    const BackupEntry backup = m_shown.at(row);
    ListChoice::deleteBackupFile(m_dataFolder, backup);
    // Matched by file name, so the entry also leaves m_all and stays out of both tables until the
    // next scan.
    m_all.removeIf([&](const BackupEntry &b) { return b.fileName == backup.fileName; });

    if (m_shown.size() == 1) {
        // It was the list's last backup: the list goes too.
        m_shown.clear();
        m_backups->setRowCount(0);
        removeSelectedListRow();
        return;
    }
    m_shown.removeAt(row);
    m_backups->removeRow(row);
    // Keeps the selection on the same row, or on the new last row: deleting row 2 of 3 selects row
    // 1.
    m_backups->setCurrentCell(qMin(row, m_backups->rowCount() - 1), 0);
    m_backups->setFocus();
}

void BackupsWindow::deleteAllOfSelectedList()
{
    if (m_lists->currentRow() < 0)
        return;
    if (!m_prompter.askYesNo(tr("Deleting backups"), tr("Do you really want to delete backups?"),
                             Prompter::Icon::Question)) {
        m_lists->setFocus();
        return;
    }
    // Taken before the list's row goes, because the entries in m_all are matched by this path.
    const QString path = selectedListPath();
    for (const BackupEntry &b : std::as_const(m_shown))
        ListChoice::deleteBackupFile(m_dataFolder, b);
    m_all.removeIf([&](const BackupEntry &b) { return b.listPath == path; });
    m_shown.clear();
    m_backups->setRowCount(0);
    removeSelectedListRow();
}

void BackupsWindow::removeSelectedListRow()
{
    // Removing the only list leaves nothing to select, so the window disables itself as it does
    // after an empty scan.
    if (m_lists->rowCount() <= 1) {
        const QSignalBlocker block(m_lists);
        m_lists->setRowCount(0);
        setEnabledState(false);
        return;
    }
    {
        // Signals stay blocked while the row goes and the first list is selected; the backups are
        // then shown once, by the explicit call below.
        const QSignalBlocker block(m_lists);
        m_lists->removeRow(m_lists->currentRow());
        m_lists->setCurrentCell(0, 0);
    }
    showBackupsOfSelectedList();
    m_lists->setFocus();
}

void BackupsWindow::setEnabledState(bool enabled)
{
    m_lists->setEnabled(enabled);
    m_backups->setEnabled(enabled);
    m_delete->setEnabled(enabled);
    m_restore->setEnabled(enabled);
    // Close is the only control still enabled, so it takes the focus.
    if (!enabled)
        m_close->setFocus();
}

void BackupsWindow::restore()
{
    const int row = m_backups->currentRow();
    // Guards Enter and double-clicks that arrive while the window is disabled or no backup is
    // selected.
    if (!m_restore->isEnabled() || row < 0 || row >= m_shown.size())
        return;
    m_chosen = m_shown.at(row);
    accept();  // hides the window before the document asks or opens anything
    // m_chosen stays set after the dialog closes, so chosenBackup() still holds the backup that
    // the signal hands on.
    emit restoreRequested(*m_chosen);
}
