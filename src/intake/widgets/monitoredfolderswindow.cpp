/*
 * Shows a dialog with two one-column lists: the monitored folders and the ignored entries of a
 * ListDocument, each sorted by fill() when the dialog is built. The add actions ask the Prompter
 * for a path, write it to the document through IgnoreList, append a row and emit listsChanged().
 * Removal works on whichever list m_lastFocused names, and the event filter keeps that pointer
 * current from focus and key events. updateEnabled() runs after every change, so an empty list is
 * disabled and Remove is off once both lists are empty.
 */
#include "monitoredfolderswindow.h"

#include "intake/ignorelist.h"
#include "intake/widgets/markablelist.h"
#include "model/listdocument.h"
#include "model/prompter.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a one-column MarkableList owned by parent, with its column header hidden because each
// list has a QLabel above it in the layout.
MarkableList *makeList(QWidget *parent, const char *name)
{
    auto *list = new MarkableList(1, parent);
    list->setObjectName(QLatin1String(name));
    list->horizontalHeader()->hide();
    return list;
}

// Turning autoDefault off keeps a focused button from becoming the dialog's default, so Return
// does not click it.
QPushButton *makeButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

MonitoredFoldersWindow::MonitoredFoldersWindow(ListDocument &document, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_document(document), m_prompter(prompter)
{
    setObjectName(QStringLiteral("monitoredFoldersWindow"));
    setWindowTitle(QStringLiteral("Monitored folders and ignored"));
    m_monitored = makeList(this, "monitoredList");
    m_ignored = makeList(this, "ignoredList");
    m_remove = makeButton(QStringLiteral("Remove"), "removeButton", this);
    m_monitor = makeButton(QStringLiteral("Monitor folder"), "monitorFolderButton", this);
    m_ignoreFile = makeButton(QStringLiteral("Ignore file"), "ignoreFileButton", this);
    m_ignoreFolder = makeButton(QStringLiteral("Ignore folder"), "ignoreFolderButton", this);
    auto *close = makeButton(QStringLiteral("Close"), "closeButton", this);

    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Monitored folders:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Ignored:"), this), 0, 1);
    lists->addWidget(m_monitored, 1, 0);
    lists->addWidget(m_ignored, 1, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_remove, m_monitor, m_ignoreFile, m_ignoreFolder})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(820, 420);

    // The filter lets eventFilter() see focus and key events of both lists, so m_lastFocused
    // follows the list Remove should act on, and Delete removes rows.
    for (MarkableList *list : {m_monitored, m_ignored})
        list->installEventFilter(this);
    connect(m_remove, &QPushButton::clicked, this, &MonitoredFoldersWindow::removeRows);
    connect(m_monitor, &QPushButton::clicked, this, &MonitoredFoldersWindow::monitorFolder);
    connect(m_ignoreFile, &QPushButton::clicked, this, &MonitoredFoldersWindow::ignoreFile);
    connect(m_ignoreFolder, &QPushButton::clicked, this, &MonitoredFoldersWindow::ignoreFolder);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // fill() runs before m_lastFocused is chosen because fill() sets each list's enabled state: a
    // monitored list with no rows is disabled, so the ignored list becomes the first Remove
    // target.
    fill();
    m_lastFocused = m_monitored->isEnabled() ? m_monitored : m_ignored;
    // Focus starts on "Monitor folder" rather than on a list, so no FocusIn has set m_lastFocused
    // yet; the choice made above stands until a list gets focus or a key.
    m_monitor->setFocus();
}

void MonitoredFoldersWindow::fill()
{
    // entries is taken by value so it can be sorted here. setRowCount(0) clears the old rows so
    // that a second fill does not double them, and the first row is made current when there is
    // one.
    auto fillOne = [](MarkableList *list, QStringList entries) {
        entries.sort();
        list->setRowCount(0);
        for (const QString &e : std::as_const(entries))
            list->appendRow({e}, e);
        if (list->rowCount() > 0)
            list->setCurrentCell(0, 0);
    };
    fillOne(m_monitored, m_document.sideList(SideFiles::MonitoredFolders));
    fillOne(m_ignored, m_document.sideList(SideFiles::Ignored));
    updateEnabled();
}

// A list with no rows is disabled and so cannot take focus. Remove stays on while either list has
// rows, because removeRows() falls back to the other list.
void MonitoredFoldersWindow::updateEnabled()
{
    m_monitored->setEnabled(m_monitored->rowCount() > 0);
    m_ignored->setEnabled(m_ignored->rowCount() > 0);
    m_remove->setEnabled(m_monitored->rowCount() > 0 || m_ignored->rowCount() > 0);
}

bool MonitoredFoldersWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_monitored || watched == m_ignored) {
        // Keys reach a list only while it has the focus, so a key press tells it too (a focus
        // change inside a window that is not active sends no focus event).
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)
            m_lastFocused = static_cast<MarkableList *>(watched);
        // Delete is consumed here, so the list itself never sees it; it removes from the list just
        // recorded in m_lastFocused, which is the watched one.
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            removeRows();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Picks the list to act on: m_lastFocused, or the other list when it is null or empty. Example: if
// the monitored list had the focus and now has 0 rows, the ignored list is used; if m_lastFocused
// is null, the comparison with m_monitored fails and the monitored list is used.
void MonitoredFoldersWindow::removeRows()
{
    MarkableList *list = m_lastFocused;
    if (!list || list->rowCount() == 0)
        list = list == m_monitored ? m_ignored : m_monitored;
    const bool monitored = list == m_monitored;
    // With no rows to act on, nothing in the document changes and no signal is sent.
    const QVector<int> rows = list->rowsToActOn();
    if (rows.isEmpty())
        return;
    // Walking the vector from its end removes later rows first, so for ascending rows each removal
    // leaves the indices still to handle unchanged. Example: for rows {1, 3}, row 3 goes first,
    // then row 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // The cell text is the document entry itself, as fill() and the add methods write it, so
        // it names what to take off the side list.
        const QString text = list->item(*it, 0)->text();
        if (monitored)
            IgnoreList::removeMonitoredFolder(m_document, text);
        else
            IgnoreList::remove(m_document, text);
        list->removeRow(*it);
    }
    emit listsChanged();
    updateEnabled();
    // Focus stays on the list while it still has rows. Otherwise it moves to the other list if
    // that is enabled, which also becomes the Remove target, or else to the button that adds to
    // the emptied list.
    if (list->rowCount() > 0) {
        list->setFocus();
        return;
    }
    MarkableList *other = monitored ? m_ignored : m_monitored;
    if (other->isEnabled()) {
        other->setFocus();
        m_lastFocused = other;
    } else {
        (monitored ? m_monitor : m_ignoreFile)->setFocus();
    }
}

void MonitoredFoldersWindow::monitorFolder()
{
    const QString folder = m_prompter.chooseFolder(QStringLiteral("Choose a folder"),
                                                   QStringLiteral("Choose the folder with movies:"));
    // An empty path returns at once. A false from addMonitoredFolder leaves the list as it is. A
    // new row is appended at the end, not in sorted place.
    if (folder.isEmpty() || !IgnoreList::addMonitoredFolder(m_document, folder))
        return;
    m_monitored->appendRow({folder}, folder);
    updateEnabled();
    emit listsChanged();
}

void MonitoredFoldersWindow::ignoreFile()
{
    const QString file = m_prompter.chooseOpenFile(QString(), QStringLiteral("All files|*"));
    // Duplicates are checked against the document's ignored list before IgnoreList::add, so the
    // same path is not added or listed twice.
    if (file.isEmpty() || m_document.sideList(SideFiles::Ignored).contains(file))
        return;
    IgnoreList::add(m_document, file);
    m_ignored->appendRow({file}, file);
    updateEnabled();
    emit listsChanged();
}

void MonitoredFoldersWindow::ignoreFolder()
{
    const QString folder = m_prompter.chooseFolder(QStringLiteral("Choose a folder"),
                                                   QStringLiteral("Choose the folder with movies:"));
    // Files and folders share one ignored list, so this follows ignoreFile() with a folder prompt
    // instead.
    if (folder.isEmpty() || m_document.sideList(SideFiles::Ignored).contains(folder))
        return;
    IgnoreList::add(m_document, folder);
    m_ignored->appendRow({folder}, folder);
    updateEnabled();
    emit listsChanged();
}

void MonitoredFoldersWindow::done(int result)
{
    // Every way of closing passes through done(), so no marks remain in either list once the
    // dialog closes.
    m_monitored->setAllMarked(false);
    m_ignored->setAllMarked(false);
    QDialog::done(result);
}
