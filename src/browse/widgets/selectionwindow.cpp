/*
 * Shows the genre or country names from FilterLists as a checklist, with "Only selected" and "All
 * selected" options, in a modal dialog. Ticks are set only by this code: a click on a row or Space
 * on the current row toggles it, Select all ticks the rows that are not hidden, and Deselect all
 * clears every row, hidden or not. setPresent hides the names marked absent by position and
 * disables the list when none remain. showEvent starts on the first row not hidden, so presence
 * set before showing decides where the focus lands.
 */
#include "selectionwindow.h"

#include "browse/filterengine.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SelectionWindow::SelectionWindow(Kind kind, QWidget *parent) : QDialog(parent), m_kind(kind)
{
    setWindowTitle(kind == Genres ? QStringLiteral("Selection of genres")
                                  : QStringLiteral("Selection of countries"));
    setModal(true);

    m_list = new QListWidget(this);
    m_list->setAccessibleName(kind == Genres ? QStringLiteral("Genres") : QStringLiteral("Countries"));
    // Selection only moves the current row; ticks are the items' check states and are separate
    // from it.
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    const QStringList &names = kind == Genres ? FilterLists::genres() : FilterLists::countries();
    for (const QString &name : names) {
        // Not user-checkable: a click anywhere on the row toggles it, through clicked below,
        // and a click on the box must not toggle it a second time.
        auto *item = new QListWidgetItem(name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex &index) {
        toggle(index.row());
    });

    m_only = new QCheckBox(QStringLiteral("Only selected"), this);
    m_all = new QCheckBox(QStringLiteral("All selected"), this);
    // With "Only selected" on, "All selected" is greyed out but keeps its checked state.
    connect(m_only, &QCheckBox::toggled, m_all, [this](bool on) { m_all->setEnabled(!on); });
    m_selectAll = new QPushButton(QStringLiteral("Select all"), this);
    m_deselectAll = new QPushButton(QStringLiteral("Deselect all"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    connect(m_selectAll, &QPushButton::clicked, this, &SelectionWindow::selectAll);
    connect(m_deselectAll, &QPushButton::clicked, this, &SelectionWindow::deselectAll);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *options = new QHBoxLayout;
    options->addWidget(m_only);
    options->addWidget(m_all);
    options->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_deselectAll);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(options);
    layout->addLayout(buttons);
    // Only the starting size; the dialog stays resizable, and the list takes extra height through
    // its stretch factor of 1.
    resize(kind == Genres ? 280 : 320, 440);
}

// present is indexed like the list, and rows past its end count as absent: an empty vector hides
// every row and disables the list, and {true, false} on three names shows only the first.
void SelectionWindow::setPresent(const QVector<bool> &present)
{
    bool any = false;
    for (int r = 0; r < m_list->count(); ++r) {
        const bool listed = r < present.size() && present.at(r);
        m_list->item(r)->setHidden(!listed);
        any = any || listed;
    }
    m_list->setEnabled(any);
}

bool SelectionWindow::isListed(int row) const
{
    // Hiding is the only sign of absence, so every row counts as listed until setPresent hides
    // some.
    return !m_list->item(row)->isHidden();
}

QStringList SelectionWindow::selectedNames() const
{
    QStringList names;
    // Only the check state is tested, so hidden rows that are still ticked are returned too.
    for (int r = 0; r < m_list->count(); ++r)
        if (isTicked(r))
            names << m_list->item(r)->text();
    return names;
}

bool SelectionWindow::isTicked(int row) const
{
    return m_list->item(row)->checkState() == Qt::Checked;
}

void SelectionWindow::setTicked(int row, bool ticked)
{
    m_list->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void SelectionWindow::toggle(int row)
{
    // Out-of-range rows are ignored; currentRow() is -1 when there is no current row, and Space
    // then does nothing.
    if (row >= 0 && row < m_list->count())
        setTicked(row, !isTicked(row));
}

void SelectionWindow::selectAll()
{
    // Rows hidden by setPresent keep their tick state.
    for (int r = 0; r < m_list->count(); ++r)
        if (isListed(r))
            setTicked(r, true);
}

void SelectionWindow::deselectAll()
{
    for (int r = 0; r < m_list->count(); ++r)
        setTicked(r, false);
}

void SelectionWindow::setOptions(bool onlySelected, bool allSelected)
{
    // The enabled state is set directly as well, because setChecked emits toggled only when the
    // checked state changes.
    m_only->setChecked(onlySelected);
    m_all->setChecked(allSelected);
    m_all->setEnabled(!onlySelected);
}

bool SelectionWindow::onlySelected() const { return m_only->isChecked(); }

bool SelectionWindow::allSelected() const { return m_all->isChecked(); }

void SelectionWindow::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl; Ctrl+Shift+A falls through to the default handling.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_A) {
        selectAll();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_Q) {
        deselectAll();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SelectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Space is consumed so the list does not also handle it.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggle(m_list->currentRow());
            return true;
        }
        // Ctrl+A in the list does nothing; it must not reach the window's "Select all".
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SelectionWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window starts on its first listed row; an empty country list leaves OK the focus.
    int first = -1;
    // The loop stops at the first row that is not hidden.
    for (int r = 0; r < m_list->count() && first < 0; ++r)
        if (isListed(r))
            first = r;
    // A first row is found only when some row is listed, and setPresent enables the list on that
    // same condition.
    if (first >= 0 && m_list->isEnabled()) {
        m_list->setCurrentRow(first);
        m_list->scrollToItem(m_list->item(first));
        m_list->setFocus();
    } else {
        m_ok->setFocus();
    }
}
