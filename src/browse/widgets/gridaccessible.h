#pragma once

#include <QAccessible>

class GridView;
class QModelIndex;

// What assistive technology reads of the main grid. Qt's own table interface lists every column
// of the model, the hidden ones too (a movie row has 25, the grid shows about ten), counts the
// hidden row header as a column, and gives the column headers no action. This one lists the
// shown columns in the order they show, under one row of column headers, and a header's press
// action does what a click on it does. A cell reads the model's Qt::AccessibleTextRole (else its
// display text) and Qt::AccessibleDescriptionRole.
namespace GridAccessibility {

// Installs the interface factory below; safe to call more than once.
void install();

// For QAccessible::installFactory: the interface of a GridView, null for any other object.
QAccessibleInterface *factory(const QString &className, QObject *object);

// Tells assistive technology that index became the current cell (QAccessible::Focus), or that
// its row was selected or deselected (SelectionAdd, SelectionRemove). A cell of a hidden column
// stands for its row's first shown cell. Qt's own notices number the cells with the hidden
// columns, so the grid sends these instead.
void notify(GridView *view, const QModelIndex &index, QAccessible::Event event);

// The shown columns changed: the table's shape is to be read again.
void notifyColumnsChanged(GridView *view);

} // namespace GridAccessibility
