/*
 * Runs the "Found files" dialog. setRows copies the search's rows into m_rows and shows each in a
 * three-column MarkableList, with only the name column visible. The buttons, the Delete and Enter
 * keys and the name editor all change m_rows first and then repaint the affected cells, so row i
 * of the table mirrors m_rows[i]. Disk work goes through FoundFiles, ignore-list changes through
 * IgnoreList and the document, and questions through the Prompter. A successful move or rename
 * runs followMove, so the other rows and the document's list follow it.
 */
#include "foundfileswindow.h"

#include "intake/foundfiles.h"
#include "intake/ignorelist.h"
#include "intake/widgets/markablelist.h"
#include "model/listdocument.h"
#include "model/prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Drops the characters a file name may not get, whether typed (the key does nothing) or pasted
// (the rest of the text stays).
class FileNameValidator : public QValidator
{
public:
    using QValidator::QValidator;

    // Counts the forbidden characters before the cursor, strips every forbidden character and
    // moves the cursor back by that count, so it stays after the same kept character. For example,
    // with two forbidden characters ahead of a cursor at 5, the cursor ends at 3. The result is
    // always Acceptable because the text has already been cleaned.
    State validate(QString &input, int &pos) const override
    {
        int before = 0;
        for (int i = 0; i < pos && i < input.size(); ++i)
            before += FoundFiles::isForbidden(input.at(i)) ? 1 : 0;
        input = FoundFiles::withoutForbidden(input);
        pos -= before;
        return Acceptable;
    }
};

// The name cell's editor. The new name is taken only when the window renamed the file; the
// cell keeps the old name otherwise.
class NameDelegate : public MarkingDelegate
{
public:
    NameDelegate(FoundFilesWindow *window) : MarkingDelegate(window), m_window(window) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The base delegate builds the editor. Only a QLineEdit gets the object name and the
        // validator; any other editor is returned unchanged.
        QWidget *editor = MarkingDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setObjectName(QStringLiteral("nameEditor"));
            line->setValidator(new FileNameValidator(line));
        }
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        // The text is stripped again before the rename, so renameRow gets no forbidden character
        // from the editor.
        const QString name = FoundFiles::withoutForbidden(line->text());
        // The cell gets the row's name as it stands after followMove, not the typed text. When
        // renameRow returns false nothing is written and the cell keeps the old name.
        if (m_window->renameRow(index.row(), name))
            model->setData(index, m_window->rows().at(index.row()).name);
    }

private:
    FoundFilesWindow *m_window;
};

} // namespace

FoundFilesWindow::FoundFilesWindow(ListDocument &document, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_document(document), m_prompter(prompter)
{
    setObjectName(QStringLiteral("foundFilesWindow"));
    setWindowTitle(QStringLiteral("Found files"));
    // Name, extension and folder; only the name shows.
    m_list = new MarkableList(3, this);
    m_list->setObjectName(QStringLiteral("foundFilesList"));
    m_list->horizontalHeader()->hide();
    m_list->setColumnHidden(1, true);
    m_list->setColumnHidden(2, true);
    // NameDelegate replaces the MarkingDelegate that MarkableList installs, and because it derives
    // from it the mark colours still paint.
    m_list->setItemDelegate(new NameDelegate(this));
    // These triggers override MarkableList's NoEditTriggers. Only cells flagged editable in
    // setRows, which are the name column, open an editor.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                            | QAbstractItemView::DoubleClicked);

    auto makeButton = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // No button is auto-default, so Enter is not taken by a button and reaches keyPressEvent,
        // which runs add.
        b->setAutoDefault(false);
        return b;
    };
    m_remove = makeButton(QStringLiteral("Remove"), "removeButton");
    m_changeLocation = makeButton(QStringLiteral("Change location"), "changeLocationButton");
    auto *close = makeButton(QStringLiteral("Close"), "closeButton");
    m_add = makeButton(QStringLiteral("Add"), "addButton");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addWidget(m_changeLocation);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(m_add);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("In monitored folders were found the following files:"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(560, 420);

    // The list's filter catches Delete. The viewport's filter catches tool-tip events, which the
    // table's viewport receives rather than the table itself.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    connect(m_remove, &QPushButton::clicked, this, &FoundFilesWindow::removeRows);
    connect(m_changeLocation, &QPushButton::clicked, this, &FoundFilesWindow::changeLocation);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &FoundFilesWindow::add);
}

// Replaces every row. The table is emptied and refilled with one empty row per entry, and the name
// cell gains ItemIsEditable, which appendRow leaves off.
void FoundFilesWindow::setRows(const QVector<FoundFileRow> &rows)
{
    m_rows = rows;
    m_list->setRowCount(0);
    for (int r = 0; r < m_rows.size(); ++r) {
        m_list->appendRow({});
        m_list->item(r, 0)->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        showRow(r);
    }
    // The first row becomes current, so Remove and Change location have a row to act on before any
    // click.
    if (m_list->rowCount() > 0)
        m_list->setCurrentCell(0, 0);
    m_list->setFocus();
}

void FoundFilesWindow::showRow(int row)
{
    // Copies one m_rows entry into its three cells, including the hidden extension and folder
    // cells.
    const FoundFileRow &found = m_rows.at(row);
    m_list->item(row, 0)->setText(found.name);
    m_list->item(row, 0)->setToolTip(FoundFiles::hint(found));
    m_list->item(row, 1)->setText(found.extension);
    m_list->item(row, 2)->setText(found.folder);
}

void FoundFilesWindow::removeRows()
{
    const QVector<int> rows = m_list->rowsToActOn();
    if (rows.isEmpty())
        return;
    // rowsToActOn is ascending, so the loop walks backwards; removing a later row first keeps the
    // indices still to come valid, e.g. rows 1 and 3 remove 3, then 1.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        IgnoreList::add(m_document, FoundFiles::ignoreEntry(m_rows.at(*it)));
        m_rows.removeAt(*it);
        m_list->removeRow(*it);
    }
    // Emitted once per call, however many rows went onto the ignore list.
    emit ignoreListChanged();
    // With no row left the window closes rejected, so the caller takes no rows.
    if (m_rows.isEmpty())
        reject();
}

void FoundFilesWindow::changeLocation()
{
    // Acts on the current row only; marks play no part here.
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    const FoundFileRow &found = m_rows.at(row);
    const QString folder = m_prompter.chooseFolderFrom(QStringLiteral("Choose a location"),
                                                       QStringLiteral("Choose the new location:"),
                                                       FoundFiles::locationStart(found));
    // An empty folder means the choice was cancelled.
    if (folder.isEmpty())
        return;
    const FoundFiles::Move move = FoundFiles::locationPlan(found, folder);
    // A plan whose source equals its target has nothing to move, so no disk work and no retry
    // question follow.
    if (move.from == move.to)
        return;
    const bool moved = retryUntilDone(m_prompter, QStringLiteral("Changing the location"),
                                      QStringLiteral("Failed to change location. Do you want to try it again?"),
                                      [&] { return FoundFiles::perform(move); });
    // Only a move that succeeded changes the rows; a move that was given up leaves the window as
    // it was.
    if (!moved)
        return;
    // followMove repaints every other row, so this row is repainted here from the entry that
    // followMove set to move.after.
    followMove(row, move);
    showRow(row);
}

void FoundFilesWindow::followMove(int row, const FoundFiles::Move &move)
{
    // A disc's folder takes the other rows inside it (its .VOB files) and the list's files
    // there along.
    FoundFiles::followMove(m_rows, move);
    // FoundFiles::followMove may rewrite any entry, this one included; the row is then set to
    // move.after so the planned result wins.
    m_rows[row] = move.after;
    // Other rows are repainted here; the moved row is left to the caller, which repaints it in its
    // own way.
    for (int r = 0; r < m_rows.size(); ++r)
        if (r != row)
            showRow(r);
    // The document's list follows only through followMoveInList, and listFilesChanged fires only
    // when that reports a change.
    if (FoundFiles::followMoveInList(m_document, move))
        emit listFilesChanged();
}

bool FoundFilesWindow::renameRow(int row, const QString &name)
{
    // Showing the retry question takes the focus from the editor, which ends the edit a second
    // time; that second end is not a new rename.
    if (m_renaming || row < 0 || row >= m_rows.size())
        return false;
    // renamePlan gives no move for a name that is not taken, so nothing touches the disk.
    const std::optional<FoundFiles::Move> move = FoundFiles::renamePlan(m_rows.at(row), name);
    if (!move)
        return false;
    // m_renaming is set before the first attempt and cleared after the last answer, so the extra
    // end of the edit caused by the retry question returns false at the guard above.
    m_renaming = true;
    bool renamed = false;
    // Tries the rename and asks after each failure; a No gives up with renamed still false.
    for (;;) {
        if (FoundFiles::perform(*move)) {
            renamed = true;
            break;
        }
        if (!m_prompter.askYesNo(QStringLiteral("Renaming"),
                                 QStringLiteral("Failed to rename ") + move->from
                                     + QStringLiteral(". Do you want to try it again?"),
                                 Prompter::Icon::Information))
            break;
    }
    m_renaming = false;
    if (!renamed)
        return false;
    // The name cell is left to NameDelegate::setModelData, which writes it once this returns true;
    // here only this row's tool tip and hidden folder cell are refreshed.
    followMove(row, *move);
    m_list->item(row, 0)->setToolTip(FoundFiles::hint(move->after));
    m_list->item(row, 2)->setText(move->after.folder);
    return true;
}

void FoundFilesWindow::add()
{
    // With no rows the window stays open, so Enter and Add do nothing.
    if (!m_rows.isEmpty())
        accept();
}

void FoundFilesWindow::keyPressEvent(QKeyEvent *event)
{
    // The name editor takes its own Enter and Esc; these reach the window only outside an edit.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        add();
        return;
    }
    // Other keys go to QDialog, which rejects the window on Esc.
    QDialog::keyPressEvent(event);
}

bool FoundFilesWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A row's path is long: its hint stays 5 seconds here.
    if (watched == m_list->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The tip is built from m_rows for the row under the pointer and tied to that cell's rect,
        // so it hides when the pointer leaves the cell. Returning true stops the view's own tip.
        const QModelIndex index = m_list->indexAt(help->pos());
        if (index.isValid() && index.row() < m_rows.size())
            QToolTip::showText(help->globalPos(), FoundFiles::hint(m_rows.at(index.row())), m_list->viewport(),
                               m_list->visualRect(index), 5000);
        else
            QToolTip::hideText();
        return true;
    }
    // Delete on the list goes to removeRows and is consumed, so the table never sees it.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeRows();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FoundFilesWindow::done(int result)
{
    // Every close, whether accepted or rejected, clears the marks first; setAllMarked emits
    // marksChanged for each row that was marked.
    m_list->setAllMarked(false);
    QDialog::done(result);
}
