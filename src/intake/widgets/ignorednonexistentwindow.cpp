/*
 * Shows the document's IgnoredNonexistent side list as a one-column MarkableList, one path per
 * row, with the path as its tool tip. Remove takes rows off both the table and the document
 * through IgnoreList::removeNonexistent, using each row's cell text as the key. Remove all clears
 * the side list directly. Both emit listChanged, and once the table is empty removeRows hands over
 * to removeAll, which accepts the window.
 */
#include "ignorednonexistentwindow.h"

#include "intake/ignorelist.h"
#include "intake/widgets/markablelist.h"
#include "model/listdocument.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

IgnoredNonexistentWindow::IgnoredNonexistentWindow(ListDocument &document, QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("ignoredNonexistentWindow"));
    setWindowTitle(QStringLiteral("Ignored nonexistent"));
    m_list = new MarkableList(1, this);
    m_list->setObjectName(QStringLiteral("ignoredNonexistentList"));
    m_list->horizontalHeader()->hide();
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_removeAll = new QPushButton(QStringLiteral("Remove all"), this);
    m_removeAll->setObjectName(QStringLiteral("removeAllButton"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // None of the buttons is auto-default, so Enter presses none of them.
    for (QPushButton *b : {m_remove, m_removeAll, close})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addWidget(m_removeAll);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(640, 360);

    // The rows are filled once, here, from the side list as it is when the window is built.
    for (const QString &path : m_document.sideList(SideFiles::IgnoredNonexistent))
        m_list->appendRow({path}, path);
    if (m_list->rowCount() > 0)
        m_list->setCurrentCell(0, 0);
    m_list->installEventFilter(this);
    connect(m_remove, &QPushButton::clicked, this, &IgnoredNonexistentWindow::removeRows);
    connect(m_removeAll, &QPushButton::clicked, this, &IgnoredNonexistentWindow::removeAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_list->setFocus();
}

bool IgnoredNonexistentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeRows();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void IgnoredNonexistentWindow::removeRows()
{
    // rowsToActOn is ascending, so the loop walks backwards to keep the remaining indices valid
    // while rows are removed.
    const QVector<int> rows = m_list->rowsToActOn();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        // The cell text is read before removeRow, which deletes the item.
        IgnoreList::removeNonexistent(m_document, m_list->item(*it, 0)->text());
        m_list->removeRow(*it);
    }
    if (!rows.isEmpty())
        emit listChanged();
    // An emptied table goes through removeAll, which emits listChanged a second time and closes
    // the window accepted. A call on a table that was already empty takes the same path.
    if (m_list->rowCount() == 0)
        removeAll();
}

void IgnoredNonexistentWindow::removeAll()
{
    // The document is marked modified only when there was something to clear; listChanged and
    // accept follow in every case.
    if (!m_document.sideList(SideFiles::IgnoredNonexistent).isEmpty()) {
        m_document.sideList(SideFiles::IgnoredNonexistent).clear();
        m_document.setModified(true);
    }
    m_list->setRowCount(0);
    emit listChanged();
    accept();
}

void IgnoredNonexistentWindow::done(int result)
{
    // Every close clears the marks first, emitting marksChanged for each row that was marked.
    m_list->setAllMarked(false);
    QDialog::done(result);
}
