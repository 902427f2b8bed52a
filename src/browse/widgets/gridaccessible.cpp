/*
 * Builds the accessible table that assistive technology reads for a GridView. A GridTable sits on
 * the view. Its children are a GridHeaderCell for each shown column and a GridCell for each model
 * row and shown column. shownIndex and columnAt translate between a logical model column and its
 * place among the shown columns in visual order, and child numbering, cell lookup and event
 * numbering all go through them. Cell and header interfaces are created lazily, registered with
 * QAccessible and cached by id in a hash keyed by place, so repeated lookups return the same
 * interface until modelChange or the table's destructor deletes them. The GridAccessibility
 * functions install the factory that creates the table and send focus, selection and reset events
 * that use the same numbering.
 */
#include "gridaccessible.h"

#include "browse/widgets/gridview.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace {

// Columns are counted among the shown ones, in the order they show; the model counts them all.

int shownColumnCount(const GridView *view)
{
    // The header's count includes hidden sections, so subtracting them leaves the shown ones. For
    // example, 25 sections with 15 hidden give 10.
    const QHeaderView *header = view->horizontalHeader();
    return header->count() - header->hiddenSectionCount();
}

// The place of a model column among the shown ones; -1 when it is hidden.
int shownIndex(const GridView *view, int column)
{
    const QHeaderView *header = view->horizontalHeader();
    // Out-of-range and hidden columns have no place, and every caller treats -1 as "not shown".
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return -1;
    int place = 0;
    // Counts the shown sections that stand visually to the left. With visual order A, B (hidden),
    // C, asking for C starts at visual 1 (B, hidden, skipped), then visual 0 (A, shown), so C's
    // place is 1.
    for (int v = header->visualIndex(column) - 1; v >= 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            ++place;
    return place;
}

// The model column at a place among the shown ones; -1 past them.
int columnAt(const GridView *view, int place)
{
    const QHeaderView *header = view->horizontalHeader();
    // A negative place ends the loop at once and yields -1.
    for (int v = 0; v < header->count() && place >= 0; ++v) {
        const int column = header->logicalIndex(v);
        // The && short-circuits, so a hidden section does not use up the place count. For place 1
        // over A, B (hidden), C: A drops place to 0, B is skipped, and C matches at 0.
        if (!header->isSectionHidden(column) && place-- == 0)
            return column;
    }
    return -1;
}

// The header row counts as a child row only while the header widget itself is not hidden.
bool hasHeaderRow(const GridView *view) { return !view->horizontalHeader()->isHidden(); }

// The cell that stands for index: itself, or its row's first shown cell when its column is hidden.
int standInColumn(const GridView *view, int column)
{
    // When no column is shown at all, columnAt gives -1, and callers then find no cell.
    return shownIndex(view, column) >= 0 ? column : columnAt(view, 0);
}

class GridTable;

// Declared ahead so GridCell::columnHeaderCells, defined after GridTable, can reach the table's
// header cache.
GridTable *tableOf(GridView *view);

// What a cell and a column header have in common: a leaf of the grid's table, with no object
// of its own.
class GridPart : public QAccessibleInterface
{
public:
    // The view is held through a QPointer, so once the view is destroyed m_view reads null and
    // every part reports itself invalid.
    explicit GridPart(GridView *view) : m_view(view) {}

    GridView *view() const { return m_view; }

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // The parent is the view's own interface, which the factory creates as a GridTable.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

protected:
    QPointer<GridView> m_view;
};

// A movie cell: a row of the grid and a model column.
class GridCell : public GridPart,
                 public QAccessibleTableCellInterface,
                 public QAccessibleActionInterface
{
public:
    // Keeps the model (logical) column rather than the shown place, so columnIndex works the place
    // out again on each call and follows columns that are moved or hidden.
    GridCell(GridView *view, int row, int column) : GridPart(view), m_row(row), m_column(column) {}

    int row() const { return m_row; }
    int column() const { return m_column; }
    QModelIndex index() const { return m_view ? m_view->model()->index(m_row, m_column) : QModelIndex(); }

    bool isValid() const override
    {
        // A cell whose column is later hidden, or whose row falls past a shrunken model, turns
        // invalid rather than disappearing from the cache.
        return m_view && m_row < m_view->model()->rowCount() && shownIndex(m_view, m_column) >= 0;
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const QModelIndex i = index();
        if (t == QAccessible::Name) {
            const QString spoken = i.data(Qt::AccessibleTextRole).toString();
            // An empty accessible text falls back to the display text.
            return spoken.isEmpty() ? i.data(Qt::DisplayRole).toString() : spoken;
        }
        if (t == QAccessible::Description)
            return i.data(Qt::AccessibleDescriptionRole).toString();
        return QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect r = m_view->visualRect(index());
        // visualRect is in viewport coordinates, so it is shifted by the viewport's global origin.
        // An empty rectangle becomes a null QRect.
        return r.isEmpty() ? QRect() : r.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        const QModelIndex i = index();
        // This is the viewport's area in global coordinates. A cell scrolled outside it is
        // reported invisible.
        const QRect shown(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        if (!shown.intersects(rect()))
            st.invisible = true;
        const QItemSelectionModel *selection = m_view->selectionModel();
        if (selection->isSelected(i))
            st.selected = true;
        const QModelIndex current = selection->currentIndex();
        // The current index may lie in a hidden column. The cell that stands for it, the row's
        // first shown cell, gets the focus, matching focusChild and notify.
        if (current.isValid() && current.row() == m_row
            && standInColumn(m_view, current.column()) == m_column)
            st.focused = true;
        // The seen column shows a check box.
        const QVariant check = i.data(Qt::CheckStateRole);
        // A null variant means the model gives no check state, so only cells with a check state
        // are checkable.
        if (check.isValid()) {
            st.checkable = true;
            st.checked = check.toInt() == Qt::Checked;
        }
        const Qt::ItemFlags flags = i.flags();
        // Selectable cells are also reported focusable, since their action makes them current.
        if (flags & Qt::ItemIsSelectable) {
            st.selectable = true;
            st.focusable = true;
        }
        if (!(flags & Qt::ItemIsEnabled) || !m_view->isEnabled())
            st.disabled = true;
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return isValid() && m_view->selectionModel()->isSelected(index()); }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Returns the place among shown columns, -1 when the column is hidden or the view is gone.
    // rowIndex is the model row, matching cellAt; the header row only shifts child numbers.
    int columnIndex() const override { return m_view ? shownIndex(m_view, m_column) : -1; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface: the cell becomes the current one, as a click makes it.
    QStringList actionNames() const override { return {setFocusAction()}; }
    void doAction(const QString &name) override
    {
        if (name != setFocusAction() || !isValid() || !m_view->isEnabled())
            return;
        m_view->setCurrentIndex(index());
        // The current index is set before focus. If the grid already has focus, currentChanged
        // sends the focus notice. Otherwise focusInEvent sends it for the new current cell.
        m_view->setFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    int m_row;
    int m_column;
};

// A column header: its press does what a click on it does (the window sorts by the column).
class GridHeaderCell : public GridPart, public QAccessibleActionInterface
{
public:
    GridHeaderCell(GridView *view, int column) : GridPart(view), m_column(column) {}

    int column() const { return m_column; }

    // Does not look at whether the header widget shows; state reports that case as invisible.
    bool isValid() const override { return m_view && shownIndex(m_view, m_column) >= 0; }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        const QAbstractItemModel *model = m_view->model();
        const QString spoken = model->headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
        const QString name = spoken.isEmpty()
                                 ? model->headerData(m_column, Qt::Horizontal, Qt::DisplayRole).toString()
                                 : spoken;
        if (t == QAccessible::Name)
            return name;
        if (t == QAccessible::Description) {
            const QString hint = model->headerData(m_column, Qt::Horizontal, Qt::ToolTipRole).toString();
            // A tooltip identical to the name is dropped so the same words are not read twice.
            return hint == name ? QString() : hint;
        }
        return QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QHeaderView *header = m_view->horizontalHeader();
        // sectionViewportPosition is relative to the header viewport and already reflects
        // horizontal scrolling. The rectangle spans the header's full height and is then moved to
        // global coordinates.
        const QRect r(header->sectionViewportPosition(m_column), 0, header->sectionSize(m_column),
                      header->viewport()->height());
        return r.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        const QHeaderView *header = m_view->horizontalHeader();
        const QRect shown(header->viewport()->mapToGlobal(QPoint(0, 0)), header->viewport()->size());
        // Invisible when the header widget is hidden or the section is scrolled out of its
        // viewport.
        if (!header->isVisible() || !shown.intersects(rect()))
            st.invisible = true;
        if (!m_view->isEnabled())
            st.disabled = true;
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        // The press action is offered only while sections are clickable, so a header that does not
        // react to clicks offers no action.
        if (!isValid() || !m_view->horizontalHeader()->sectionsClickable())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &name) override
    {
        // Going through actionNames makes an invalid or non-clickable header refuse the press as
        // well.
        if (name != pressAction() || !actionNames().contains(name) || !m_view->isEnabled())
            return;
        // The header's own signal, as its mouse release emits it: whoever sorts on a click
        // sorts now.
        emit m_view->horizontalHeader()->sectionClicked(m_column);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    int m_column;
};

class GridTable : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridTable(GridView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    // Deletes every registered cell and header interface, so none outlive the table.
    ~GridTable() override { forgetCells(); }

    GridView *view() const { return static_cast<GridView *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Children: the header row (when the header shows), then the movie rows, each with its
    // shown cells.
    int childCount() const override
    {
        // For example, 3 model rows and 10 shown columns with the header showing give (3 + 1) * 10
        // = 40 children.
        return (rowCount() + (hasHeaderRow(view()) ? 1 : 0)) * columnCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        // With 10 shown columns and the header showing, child 23 is row 2, place 3. After the
        // header row is taken off, that is model row 1 in the fourth shown column.
        int row = index / columns;
        const int column = columnAt(view(), index % columns);
        if (hasHeaderRow(view())) {
            if (row == 0)
                return headerCell(column);
            --row;
        }
        return cell(row, column);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int header = hasHeaderRow(view()) ? 1 : 0;
        // A cell's number is (row + header rows) * shown columns + its place. Cells of another
        // view, or invalid ones, get -1.
        if (const auto *c = dynamic_cast<const GridCell *>(child); c && c->view() == view() && c->isValid())
            return (c->row() + header) * columnCount() + shownIndex(view(), c->column());
        // A header cell has a number only while the header row exists; its number is simply its
        // place.
        if (const auto *h = dynamic_cast<const GridHeaderCell *>(child); h && header && h->view() == view() && h->isValid())
            return shownIndex(view(), h->column());
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        QHeaderView *header = view()->horizontalHeader();
        // The header is checked first because its viewport lies outside the view's viewport.
        if (header->isVisible()) {
            const QPoint p = header->viewport()->mapFromGlobal(global);
            if (header->viewport()->rect().contains(p)) {
                const int column = header->logicalIndexAt(p.x());
                // cell and headerCell both return null for a column that is not shown.
                return column >= 0 ? headerCell(column) : nullptr;
            }
        }
        const QPoint p = view()->viewport()->mapFromGlobal(global);
        // Only points inside the viewport are looked up, and cell returns null if the index's
        // column is not shown.
        const QModelIndex i = view()->viewport()->rect().contains(p) ? view()->indexAt(p) : QModelIndex();
        return i.isValid() ? cell(i.row(), i.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? cell(current.row(), standInColumn(view(), current.column())) : nullptr;
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QString rowDescription(int) const override { return QString(); }
    // Counts model rows only; the header row exists as children but is not a table row.
    int rowCount() const override { return view()->model()->rowCount(); }
    int columnCount() const override { return shownColumnCount(view()); }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // column is a shown place. A place past the shown columns gives -1, and cell then returns
        // null.
        return cell(row, columnAt(view(), column));
    }

    QString columnDescription(int column) const override
    {
        const int c = columnAt(view(), column);
        // A column's description is its header's spoken name.
        return c >= 0 ? headerCell(c)->text(QAccessible::Name) : QString();
    }

    // Builds the whole list just to count it.
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        const QModelIndexList selected = view()->selectionModel()->selectedIndexes();
        // Indexes in columns that are not shown get null from cell and are skipped.
        for (const QModelIndex &i : selected)
            if (QAccessibleInterface *c = cell(i.row(), i.column()))
                cells << c;
        return cells;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    QList<int> selectedColumns() const override
    {
        QList<int> columns;
        const QModelIndexList selected = view()->selectionModel()->selectedColumns();
        for (const QModelIndex &i : selected)
            if (const int place = shownIndex(view(), i.column()); place >= 0)
                columns << place;
        // Sorted so the result does not depend on the order of the selection's ranges.
        std::sort(columns.begin(), columns.end());
        return columns;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedRows() const override
    {
        QList<int> rows;
        // selectedRows lists only rows whose every column is selected.
        const QModelIndexList selected = view()->selectionModel()->selectedRows();
        for (const QModelIndex &i : selected)
            rows << i.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int column) const override
    {
        const int c = columnAt(view(), column);
        return c >= 0 && view()->selectionModel()->isColumnSelected(c);
    }
    // Table rows are model rows, so the number passes straight through.
    bool isRowSelected(int row) const override { return view()->selectionModel()->isRowSelected(row); }

    // The grid selects one whole row: the current one. Selecting a row makes it current, as a
    // click does; nothing else can be selected or unselected.
    bool selectRow(int row) override
    {
        if (row < 0 || row >= rowCount() || !view()->isEnabled())
            return false;
        const QModelIndex current = view()->currentIndex();
        const int column = standInColumn(view(), current.isValid() ? current.column() : columnAt(view(), 0));
        view()->setCurrentIndex(view()->model()->index(row, column));
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Rows came, went or changed: the movie cells are made again when next asked for. The
    // headers stay (a header pressed to sort is still there when the rows have moved).
    void modelChange(QAccessibleTableModelChangeEvent *) override { forgetCells(KeepHeaders); }

    // The cell of a row and a model column; null when either is not shown.
    QAccessibleInterface *cell(int row, int column) const
    {
        // Rejects rows outside the model and columns that are not shown before anything is cached.
        if (row < 0 || row >= rowCount() || shownIndex(view(), column) < 0)
            return nullptr;
        // The row is stored plus one, so a cell key's high 32 bits are never zero. Row 0, column 2
        // gives (1 << 32) | 2, which cannot clash with header key 2. The lambda captures by
        // reference, which works because cached calls it before returning.
        return cached((qint64(row) + 1) << 32 | column, [&] { return new GridCell(view(), row, column); });
    }

    QAccessibleInterface *headerCell(int column) const
    {
        if (shownIndex(view(), column) < 0)
            return nullptr;
        // Headers are keyed by their model column alone, so their high bits are zero.
        return cached(column, [&] { return new GridHeaderCell(view(), column); });
    }

private:
    QAccessibleInterface *cached(qint64 key, const std::function<QAccessibleInterface *()> &make) const
    {
        // A stored id whose interface no longer exists is replaced by a new interface under the
        // same key.
        if (const auto it = m_cells.constFind(key); it != m_cells.cend())
            if (QAccessibleInterface *iface = QAccessible::accessibleInterface(*it))
                return iface;
        QAccessibleInterface *iface = make();
        // QAccessible owns the registered interface and hands back an id. The hash keeps only ids
        // and resolves them again on each lookup.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }

    enum Forget { All, KeepHeaders };
    void forgetCells(Forget which = All)
    {
        // erase returns the next iterator, so the loop advances either through erase or through
        // ++it, never both.
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            if (which == KeepHeaders && isHeaderKey(it.key())) {
                ++it;
                continue;
            }
            // Each dropped entry's interface is deleted through QAccessible, so its id stops
            // resolving.
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_cells.erase(it);
        }
    }
    // Relies on cell keys storing row + 1 in the high half.
    static bool isHeaderKey(qint64 key) { return (key >> 32) == 0; }

    // Cells and headers made so far, by place: (row + 1) << 32 | column, a header by its column.
    mutable QHash<qint64, QAccessible::Id> m_cells;
};

GridTable *tableOf(GridView *view)
{
    // Null when the view's interface is not a GridTable, for example when the factory was never
    // installed.
    return dynamic_cast<GridTable *>(QAccessible::queryAccessibleInterface(view));
}

QList<QAccessibleInterface *> GridCell::columnHeaderCells() const
{
    // No header cells are reported while the header row is hidden or the view is gone.
    GridTable *table = m_view && hasHeaderRow(m_view) ? tableOf(m_view) : nullptr;
    QAccessibleInterface *header = table ? table->headerCell(m_column) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

} // namespace

namespace GridAccessibility {

void install()
{
    QAccessible::installFactory(factory);
}

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // The class name is only a quick filter. qobject_cast then confirms the type, and anything
    // else gets null.
    if (className != QLatin1String("GridView"))
        return nullptr;
    auto *view = qobject_cast<GridView *>(object);
    return view ? new GridTable(view) : nullptr;
}

void notify(GridView *view, const QModelIndex &index, QAccessible::Event event)
{
    // Nothing is built while no assistive technology is active. An invalid index is skipped,
    // including the one passed for an empty selection change.
    if (!QAccessible::isActive() || !index.isValid())
        return;
    GridTable *table = tableOf(view);
    // Null when the row is out of range or no column is shown, and then no notice goes out.
    QAccessibleInterface *cell = table ? table->cell(index.row(), standInColumn(view, index.column())) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent e(view, event);
    // The child number comes from indexOfChild, so it counts the header row and only shown
    // columns, matching child().
    e.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&e);
}

void notifyColumnsChanged(GridView *view)
{
    if (!QAccessible::isActive())
        return;
    // A whole-table reset is sent, because hiding or showing a column shifts the number of every
    // later cell.
    QAccessibleTableModelChangeEvent e(view, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&e);
}

} // namespace GridAccessibility
