/*
 * Builds the add window and keeps it in step with the batch. It holds boxes for an intake's filter
 * and extensions, a location with its folder search, a grid of file rows, a search box, four radio
 * slots for the current row's candidates, and the add buttons. The window keeps no rows of its
 * own: the grid reads the batch through FoundRowsModel, and the window follows the batch's
 * signals. User actions either go to the batch directly or are emitted as requests that the
 * controller turns into jobs, and the controller calls afterJob and afterSearch when a job ends.
 * Event filters on the grid and the slots take keys and the right mouse button for marking rows
 * and stepping between slots.
 */
#include "addwindow.h"

#include "retrieval/retrievalhost.h"
#include "retrieval/addbatch.h"
#include "retrieval/foundrowsmodel.h"
#include "model/listchoice.h"
#include "model/settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QHelpEvent>
#include <QVBoxLayout>

using retrieval::JobRequest;
using retrieval::JobScope;

namespace {

// seriesModeChanged swaps these labels between the movie and series texts.
const QString MoviesLocation = QStringLiteral("Movies can be add from the location or search below:");
const QString SeriesLocation = QStringLiteral("Series can be add from the location or search below:");
const QString MoviesGrid = QStringLiteral("Here you can check and possibly change movies to match files:");
const QString SeriesGrid = QStringLiteral("Here you can check and possibly change series to match files:");

// The selected row keeps its colour; its text takes the selection text colour of the batch.
class FoundRowDelegate : public QStyledItemDelegate
{
public:
    FoundRowDelegate(const AddBatch &batch, QObject *parent)
        : QStyledItemDelegate(parent), m_batch(batch)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        // Selection and focus are removed before the style draws, so the row keeps its own
        // background. The selection shows only as the text colour, a bold font and a dotted frame.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (selected) {
            opt.palette.setColor(QPalette::Text, m_batch.rows().selectionTextColour);
            opt.font.setBold(true);
        }
        const QWidget *widget = opt.widget;
        // Draws with the view's own style when there is one, so the cell matches the others.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (selected) {
            painter->save();
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            // The rect is shrunk by one pixel on the right and bottom, so the one-pixel pen stays
            // inside the cell.
            painter->drawRect(opt.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    // Hints over the grid stay five seconds, long enough to read a whole path.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString hint = index.data(Qt::ToolTipRole).toString();
        // An empty hint hides any open tooltip, so a hint from another row does not linger.
        // Returning true keeps the default tooltip from also showing.
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), hint, view->viewport(), option.rect, 5000);
        return true;
    }

private:
    const AddBatch &m_batch;
};

bool isEnter(const QKeyEvent *e)
{
    // Return and the keypad Enter count the same.
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

AddWindow::AddWindow(AddBatch &batch, RetrievalHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window), m_batch(batch), m_host(host)
{
    setWindowTitle(QStringLiteral("Add"));
    // Drops are accepted on the whole window, and dropEvent turns them into an intake.
    setAcceptDrops(true);
    buildControls();
    connectBatch();
    resize(500, 718);
    setMinimumSize(500, 520);
}

void AddWindow::buildControls()
{
    // Boxes of an intake.
    m_filter = new QLineEdit(this);
    // For example, "avi," is kept while typing, but ",avi" and "avi,,mkv" are rejected.
    m_extensions = new QLineEdit(this);
    // Letters and digits, a comma only after them: "avi,mkv".
    m_extensions->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("([A-Za-z0-9]+,)*[A-Za-z0-9]*")), m_extensions));
    m_folder = new QLineEdit(this);
    m_folder->setAccessibleName(QStringLiteral("Location"));
    m_choose = new QPushButton(QStringLiteral("Choose"), this);
    m_folderSearch = new QPushButton(QStringLiteral("Search"), this);
    // updateSearchButtons enables this once a location is typed or rows exist.
    m_folderSearch->setEnabled(false);
    m_locationLabel =
        new QLabel(QStringLiteral("You can add movies from the location or by searching below:"), this);

    // The grid.
    m_gridLabel = new QLabel(MoviesGrid, this);
    m_model = new FoundRowsModel(m_batch, this);
    m_grid = new QTableView(this);
    m_grid->setAccessibleName(QStringLiteral("Files and their movies"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new FoundRowDelegate(m_batch, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    // Tab leaves the grid instead of moving between cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    // Fixed sections with no horizontal scroll bar: only layoutColumns sets the widths.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid stays disabled until the batch has rows (rowsChanged).
    m_grid->setEnabled(false);
    m_grid->setMouseTracking(true);
    // Both the grid (for keys and focus) and its viewport (for the mouse) are filtered, and
    // eventFilter tells them apart.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);

    // Search box, its buttons, the four found movies.
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setEnabled(false);
    m_search = new QLineEdit(this);
    m_search->setAccessibleName(QStringLiteral("Title to search"));
    m_searchButton = new QPushButton(QStringLiteral("Search"), this);
    m_searchButton->setEnabled(false);
    m_next = new QPushButton(QStringLiteral("Next results"), this);
    m_next->setEnabled(false);
    m_foundLabel = new QLabel(QStringLiteral("Found movies:"), this);
    m_slotGroup = new QButtonGroup(this);
    auto *slotsLayout = new QGridLayout;
    slotsLayout->setVerticalSpacing(0);
    for (int k = 0; k < 4; ++k) {
        auto *button = new QRadioButton(this);
        // The button has no text of its own: its place names it, and its movie's title and data
        // describe it (showCurrentRow).
        button->setAccessibleName(QStringLiteral("Found movie %1").arg(k + 1));
        button->setEnabled(false);
        // Each button and both of its labels are filtered: the buttons for keys, the labels for
        // clicks.
        button->installEventFilter(this);
        auto *title = new QLabel(this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto *text = new QLabel(this);
        QFont small = text->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        text->setFont(small);
        title->installEventFilter(this);
        text->installEventFilter(this);
        // The group id equals the slot index 0..3, which idClicked passes to chooseSlot.
        m_slotGroup->addButton(button, k);
        m_slotButtons[size_t(k)] = button;
        m_slotTitles[size_t(k)] = title;
        m_slotTexts[size_t(k)] = text;
        // Each slot spans two layout rows: the button covers both, with the title above its text.
        slotsLayout->addWidget(button, 2 * k, 0, 2, 1);
        slotsLayout->addWidget(title, 2 * k, 1);
        slotsLayout->addWidget(text, 2 * k + 1, 1);
    }
    slotsLayout->setColumnStretch(1, 1);
    // Slot 0 is checked from the start, so stepSlot has a checked id to step from.
    m_slotButtons[0]->setChecked(true);

    m_series = new QCheckBox(QStringLiteral("Series"), this);
    m_ignoreRemoved = new QCheckBox(QStringLiteral("Ignore removed"), this);
    m_ignoreRemoved->setChecked(m_host.settings().ignoreRemoved);
    m_titleByFilename = new QCheckBox(QStringLiteral("Title by filename"), this);
    m_titleByFilename->setChecked(m_host.settings().titleByFilename);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setEnabled(false);
    m_closeAndAdd = new QPushButton(QStringLiteral("Close and add"), this);
    m_closeAndAdd->setEnabled(false);
    for (QPushButton *b : {m_choose, m_folderSearch, m_delete, m_searchButton, m_next, m_close,
                           m_add, m_closeAndAdd})
        b->setAutoDefault(false);

    // Layout: the boxes on top, the grid taking the height, the slots and buttons below.
    auto *layout = new QVBoxLayout(this);
    auto *boxes = new QGridLayout;
    auto *filterLabel = new QLabel(QStringLiteral("Filter for the filename:"), this);
    auto *extensionsLabel = new QLabel(QStringLiteral("Extensions (separated by commas):"), this);
    filterLabel->setBuddy(m_filter);
    extensionsLabel->setBuddy(m_extensions);
    boxes->addWidget(filterLabel, 0, 0);
    boxes->addWidget(extensionsLabel, 0, 1);
    boxes->addWidget(m_filter, 1, 0);
    boxes->addWidget(m_extensions, 1, 1);
    layout->addLayout(boxes);
    layout->addWidget(m_locationLabel);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_choose);
    folderRow->addWidget(m_folderSearch);
    layout->addLayout(folderRow);
    layout->addWidget(m_gridLabel);
    layout->addWidget(m_grid, 1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_delete);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_searchButton);
    searchRow->addWidget(m_next);
    layout->addLayout(searchRow);
    layout->addWidget(m_foundLabel);
    layout->addLayout(slotsLayout);
    auto *bottom = new QGridLayout;
    bottom->addWidget(m_series, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_close);
    buttons->addWidget(m_add);
    buttons->addWidget(m_closeAndAdd);
    bottom->addLayout(buttons, 1, 1, Qt::AlignCenter);
    bottom->addWidget(m_ignoreRemoved, 0, 2, Qt::AlignLeft);
    bottom->addWidget(m_titleByFilename, 1, 2, Qt::AlignLeft);
    bottom->setColumnStretch(1, 1);
    layout->addLayout(bottom);

    // Each edit box shows its own text as its hint; Enter moves on.
    for (QLineEdit *edit : {m_filter, m_extensions, m_folder, m_search})
        connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
    connect(m_filter, &QLineEdit::returnPressed, m_folder, qOverload<>(&QWidget::setFocus));
    connect(m_extensions, &QLineEdit::returnPressed, m_folder, qOverload<>(&QWidget::setFocus));
    // Enter in the location starts the folder search only when there is text and the button is
    // enabled.
    connect(m_folder, &QLineEdit::returnPressed, this, [this] {
        if (!m_folder->text().isEmpty() && m_folderSearch->isEnabled())
            m_folderSearch->click();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_searchButton->isEnabled())
            m_searchButton->click();
    });
    connect(m_folder, &QLineEdit::textChanged, this, &AddWindow::updateSearchButtons);
    connect(m_search, &QLineEdit::textChanged, this, &AddWindow::updateSearchButtons);

    connect(m_choose, &QPushButton::clicked, this, &AddWindow::chooseFolder);
    connect(m_folderSearch, &QPushButton::clicked, this, &AddWindow::folderSearchRequested);
    connect(m_delete, &QPushButton::clicked, this, &AddWindow::deleteRows);
    connect(m_searchButton, &QPushButton::clicked, this, &AddWindow::singleSearchRequested);
    connect(m_next, &QPushButton::clicked, this, &AddWindow::nextResults);
    // Choosing a slot is stored in the batch at once, and the grid is repainted to show it.
    connect(m_slotGroup, &QButtonGroup::idClicked, this, [this](int slot) {
        m_batch.chooseSlot(slot);
        m_grid->viewport()->update();
    });
    connect(m_series, &QCheckBox::toggled, &m_batch, &AddBatch::setSeriesMode);
    connect(m_titleByFilename, &QCheckBox::toggled, this,
            [this](bool on) { m_host.settings().titleByFilename = on; });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_add, &QPushButton::clicked, this, [this] { emit addRequested(false); });
    connect(m_closeAndAdd, &QPushButton::clicked, this, [this] { emit addRequested(true); });
    // A line edit keeps Ctrl+V for its own text; elsewhere it pastes files.
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this,
            &AddWindow::pasteFiles);
}

void AddWindow::connectBatch()
{
    connect(&m_batch, &AddBatch::rowsChanged, this, &AddWindow::rowsChanged);
    connect(&m_batch, &AddBatch::selectionRequested, this, &AddWindow::selectRowInGrid);
    connect(&m_batch, &AddBatch::seriesModeChanged, this, &AddWindow::seriesModeChanged);
    connect(&m_batch, &AddBatch::cleared, this, &AddWindow::batchCleared);
    // A model reset loses the grid's current index, so the batch's selected row is put back.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { selectRowInGrid(m_batch.selectedRow()); });
    // m_syncingSelection stops a selection set from the batch (selectRowInGrid) from being sent
    // back to the batch. The model's 0-based row becomes the batch's 1-based one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncingSelection && current.isValid())
                    followSelection(current.row() + 1);
            });
}

QString AddWindow::filterText() const { return m_filter->text(); }

QString AddWindow::extensionsText() const { return m_extensions->text(); }

// ---------------------------------------------------------------------------------------------
// Rows, selection, the current row

void AddWindow::rowsChanged()
{
    m_grid->setEnabled(!m_batch.isEmpty());
    updateSearchButtons();
    m_grid->viewport()->update();
}

void AddWindow::updateSearchButtons()
{
    // The folder search needs a typed location or rows already in the batch. The single search
    // needs typed text or rows that have been searched.
    m_folderSearch->setEnabled(!m_folder->text().isEmpty() || !m_batch.isEmpty());
    m_searchButton->setEnabled(!m_search->text().isEmpty() || m_batch.rows().searched);
}

void AddWindow::selectRowInGrid(int row)
{
    if (row < 1 || row > m_batch.count())
        return;
    m_syncingSelection = true;
    // The batch's rows are 1-based and the model's are 0-based.
    m_grid->setCurrentIndex(m_model->index(row - 1, 0));
    m_syncingSelection = false;
}

void AddWindow::followSelection(int row)
{
    m_batch.setSelectedRow(row);
    showCurrentRow();
}

void AddWindow::showCurrentRow()
{
    // The batch reports whether the current row changed. Only then is the row's chosen slot
    // checked, so a choice made within the same row stays.
    const bool changed = m_batch.showCurrentRow();
    const int r = m_batch.currentRow();
    // With no current row (0), a default row gives four empty slots and an empty rest. The labels
    // are cleared and every slot and Next results disabled.
    static const FoundRow NoRow;
    const FoundRow &row = r ? m_batch.rows().row(r) : NoRow;
    for (int k = 0; k < 4; ++k) {
        const FoundCandidate &candidate = row.candidates[size_t(k)];
        const QString &title = candidate.title;
        m_slotTitles[size_t(k)]->setText(title);
        m_slotTitles[size_t(k)]->setToolTip(title);
        m_slotTexts[size_t(k)]->setText(candidate.info);
        m_slotButtons[size_t(k)]->setAccessibleDescription(
            title.isEmpty() ? QString() : title + u'\n' + m_slotTexts[size_t(k)]->text());
        // A slot without a title cannot be chosen.
        m_slotButtons[size_t(k)]->setEnabled(!title.isEmpty());
    }
    if (changed && r)
        m_slotButtons[size_t(row.chosenSlot)]->setChecked(true);
    m_next->setEnabled(!row.rest.isEmpty());
    m_grid->viewport()->update();
}

void AddWindow::stepSlot(int step)
{
    const int current = m_slotGroup->checkedId();
    const int next = current + step;
    // From slot 3, Right would give 4 and is refused. From slot 1, Left reaches 0 only if slot 0
    // has a title. click() goes through idClicked, so the batch learns the choice.
    if (next < 0 || next > 3 || !m_slotButtons[size_t(next)]->isEnabled())
        return;
    m_slotButtons[size_t(next)]->click();
}

// ---------------------------------------------------------------------------------------------
// After jobs

void AddWindow::afterJob(const JobRequest &request)
{
    Q_UNUSED(request);
    setEnabled(true);
    // After a search, Add needs a found movie in any row, and Delete becomes usable. Before one,
    // Add depends on the first slot being filled.
    if (m_batch.rows().searched) {
        const bool any = m_batch.anyFoundMovie();
        m_add->setEnabled(any);
        m_closeAndAdd->setEnabled(any);
        m_delete->setEnabled(true);
    } else {
        const bool first = m_batch.firstSlotFilled();
        m_add->setEnabled(first);
        m_closeAndAdd->setEnabled(first);
    }
    m_folderSearch->setEnabled(m_batch.rows().searched || !m_folder->text().isEmpty()
                               || !m_batch.isEmpty());
    // The single search is also possible when the first row has a file title to search with.
    m_searchButton->setEnabled(m_batch.firstRowHasFileTitle() || !m_search->text().isEmpty()
                               || m_batch.rows().searched);
    m_grid->setEnabled(!m_batch.isEmpty());
    showCurrentRow();
}

void AddWindow::afterSearch(const JobRequest &request)
{
    if (request.scope == JobScope::AllRows) {
        // Only the first all-rows search since the window was shown moves the selection to row 1.
        // Later ones keep the user's place.
        if (request.firstSearchSinceShown)
            m_batch.select(1);
        m_grid->setFocus();
    } else if (!m_batch.rows().searched && !m_batch.firstSlotFilled()) {
        // A typed title that found nothing leaves no row behind.
        m_batch.clear(AddBatch::Clearing::Partial);
    }
    const int current = m_batch.currentRow();
    // The searched row loses its mark and starts on its first slot, both on screen and in the
    // batch.
    if (current) {
        m_batch.setMark(current, false);
        showCurrentRow();
        m_slotButtons[0]->setChecked(true);
        m_batch.chooseSlot(0);
    } else {
        showCurrentRow();
    }
    // After a single search, the keyboard goes to slot 0 when something was found, else back to
    // the search box.
    if (request.scope == JobScope::OneRow) {
        if (m_slotButtons[0]->isEnabled())
            m_slotButtons[0]->setFocus();
        else
            m_search->setFocus();
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void AddWindow::deleteRows()
{
    // When the batch cleared all rows, the search button stays enabled only with typed text.
    if (m_batch.deleteRows() == AddBatch::DeleteResult::ClearedAll) {
        if (m_search->text().isEmpty())
            m_searchButton->setEnabled(false);
    } else {
        m_grid->setFocus();
    }
    showCurrentRow();
}

void AddWindow::nextResults()
{
    // The batch reports whether more results remain. The new batch of candidates starts on slot 0.
    const bool more = m_batch.nextResults();
    showCurrentRow();
    m_slotButtons[0]->setChecked(true);
    m_next->setEnabled(more);
}

void AddWindow::chooseFolder()
{
    const QString current = m_folder->text();
    // The dialog opens at the typed folder when it is a directory, else at the working directory.
    const QString start = !current.isEmpty() && QFileInfo(current).isDir() ? current : QDir::currentPath();
    QFileDialog dialog(this, QStringLiteral("Choose a folder"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Choose the folder with movies:"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_folder->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    m_folderSearch->setFocus();
}

void AddWindow::pasteFiles()
{
    // Pasting does nothing while a job runs.
    if (jobRunning())
        return;
    const QStringList paths = ListChoice::localFiles(QGuiApplication::clipboard()->mimeData());
    // One list file is never an intake; here it does nothing.
    if (paths.isEmpty() || !ListChoice::listFileAmong(paths).isEmpty())
        return;
    emit intakeRequested(paths);
}

void AddWindow::seriesModeChanged(bool on)
{
    // The blocker keeps the toggled signal from calling setSeriesMode again while the box follows
    // the batch.
    const QSignalBlocker block(m_series);
    m_series->setChecked(on);
    m_grid->setColumnHidden(FoundRowsModel::MovieColumn, on);
    m_locationLabel->setText(on ? SeriesLocation : MoviesLocation);
    m_gridLabel->setText(on ? SeriesGrid : MoviesGrid);
    m_foundLabel->setText(on ? QStringLiteral("Found series:") : QStringLiteral("Found movies:"));
    // Hiding or showing the found-movie column changes the widths, so they are laid out again.
    layoutColumns();
    if (!on)
        showCurrentRow();
    if (isVisible() && m_grid->isEnabled())
        m_grid->setFocus();
}

void AddWindow::batchCleared(bool full)
{
    m_grid->setEnabled(false);
    // A partial clear, as after a single search that found nothing, keeps the location and search
    // text.
    if (full) {
        m_folder->clear();
        m_search->clear();
    }
    for (int k = 0; k < 4; ++k) {
        m_slotTitles[size_t(k)]->clear();
        m_slotTitles[size_t(k)]->setToolTip(QString());
        m_slotTexts[size_t(k)]->clear();
        m_slotButtons[size_t(k)]->setEnabled(false);
    }
    m_slotButtons[0]->setChecked(true);
    for (QPushButton *b : {m_add, m_closeAndAdd, m_next, m_delete})
        b->setEnabled(false);
    updateSearchButtons();
}

// ---------------------------------------------------------------------------------------------
// Keys and the mouse

bool AddWindow::commonKey(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    // The keypad flag is dropped, so keypad Enter matches the same modifiers as Return.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Shift+Enter adds, Ctrl+Enter shows the next results and plain Enter closes and adds. Any
    // other combination does nothing, but the key is still consumed.
    QPushButton *target = mods == Qt::ShiftModifier     ? m_add
                          : mods == Qt::ControlModifier ? m_next
                          : mods == Qt::NoModifier      ? m_closeAndAdd
                                                        : nullptr;
    if (target && target->isEnabled())
        target->click();
    return true;
}

bool AddWindow::gridKey(QKeyEvent *event)
{
    if (commonKey(event))
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // current is the 1-based grid row, or 0 when no index is set.
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() + 1 : 0;
    switch (event->key()) {
    case Qt::Key_Space:
        m_search->setFocus();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // While Left or Right is held, Up, Down, PageUp and PageDown do nothing, until eventFilter
        // clears the flag on release. Auto-repeats are ignored, so one press steps one slot.
        m_slotKeyHeld = true;
        if (!event->isAutoRepeat())
            stepSlot(event->key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Delete:
        if (m_delete->isEnabled())
            m_delete->click();
        return true;
    case Qt::Key_Insert:
        // Insert toggles once per press: m_insertHeld ignores repeats until the release clears it.
        if (!event->isAutoRepeat() && !m_insertHeld && current)
            m_batch.toggleMark(current);
        m_insertHeld = true;
        return true;
    case Qt::Key_A:
    case Qt::Key_Q:
        if (mods == Qt::ControlModifier) {
            // Ctrl+A marks all rows and Ctrl+Q unmarks them. Without Ctrl the keys go on to the
            // grid.
            m_batch.markAll(event->key() == Qt::Key_A);
            return true;
        }
        return false;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!m_batch.isEmpty()) {
            // Home and End jump to the first or last row. On an empty batch only the slots are
            // refreshed.
            const int row = event->key() == Qt::Key_Home ? 1 : m_batch.count();
            m_grid->setCurrentIndex(m_model->index(row - 1, 0));
        }
        showCurrentRow();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (m_slotKeyHeld)
            return true;
        // During a right-button drag, Up and Down extend the marking from the row under the
        // pointer, or from the last dragged row when the pointer is off the rows. From row 4, Down
        // gives row 5 the drag's state and makes it current.
        if (m_rightDragging && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            const int under = rowAt(m_grid->viewport()->mapFromGlobal(QCursor::pos()));
            const int from = under ? under : m_dragLast;
            const int to = from + (event->key() == Qt::Key_Up ? -1 : 1);
            if (to >= 1 && to <= m_batch.count()) {
                m_batch.setMark(to, m_dragMarks);
                m_dragLast = to;
                m_grid->setCurrentIndex(m_model->index(to - 1, 0));
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

int AddWindow::rowAt(const QPoint &viewportPos) const
{
    const int r = m_grid->rowAt(viewportPos.y());
    // Turns the view's -1 for "no row" into 0, and its 0-based rows into 1-based ones.
    return r < 0 ? 0 : r + 1;
}

void AddWindow::markDragTo(int row)
{
    if (row == 0 || row == m_dragLast)
        return;
    // Every row passed gets the drag's state, also when the pointer skipped some.
    const int step = row > m_dragLast ? 1 : -1;
    // With the last row at 2 and the pointer now on 5, rows 3, 4 and 5 get the drag's state and
    // m_dragLast becomes 5. The row at m_dragLast itself is not set again.
    for (int r = m_dragLast + step;; r += step) {
        m_batch.setMark(r, m_dragMarks);
        if (r == row)
            break;
    }
    m_dragLast = row;
}

bool AddWindow::gridMouse(QMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::RightButton)
            return false;
        // The pressed row is toggled, and its new state is what every row dragged over receives.
        if (const int row = rowAt(event->position().toPoint())) {
            m_batch.toggleMark(row);
            m_dragMarks = m_batch.rows().row(row).marked;
            m_dragLast = row;
            m_rightDragging = true;
        }
        // Right presses are consumed even off the rows, so the view never selects on them.
        return true;
    case QEvent::MouseMove:
        if (m_rightDragging && (event->buttons() & Qt::RightButton))
            markDragTo(rowAt(event->position().toPoint()));
        // Moves are not consumed, so the view still receives them.
        return false;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::RightButton) {
            m_rightDragging = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool AddWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid) {
        if (event->type() == QEvent::KeyPress)
            return gridKey(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyRelease) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat()) {
                if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
                    m_slotKeyHeld = false;
                if (key->key() == Qt::Key_Insert)
                    m_insertHeld = false;
            }
        }
        // Losing the focus forgets held keys, since their release may go to another widget.
        if (event->type() == QEvent::FocusOut)
            m_slotKeyHeld = m_insertHeld = false;
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            if (gridMouse(static_cast<QMouseEvent *>(event)))
                return true;
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    for (int k = 0; k < 4; ++k) {
        QRadioButton *button = m_slotButtons[size_t(k)];
        if (watched == button && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (commonKey(key))
                return true;
            // Space on a slot returns to the grid.
            if (key->key() == Qt::Key_Space) {
                m_grid->setFocus();
                return true;
            }
        }
        // Clicking a slot's labels clicks its button.
        if ((watched == m_slotTitles[size_t(k)] || watched == m_slotTexts[size_t(k)])
            && event->type() == QEvent::MouseButtonPress) {
            if (button->isEnabled())
                button->click();
            // Label presses are consumed even when the slot is disabled.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Escape closes the window and so runs closeEvent. Other keys go on as usual.
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Window events

void AddWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from minimised. The batch
    // and shownToUser hear only of shows made by the program.
    if (event->spontaneous())
        return;
    m_batch.windowShown();
    showCurrentRow();
    // Column widths wait one event-loop pass, until the viewport has its final width.
    QTimer::singleShot(0, this, &AddWindow::layoutColumns);
    emit shownToUser();
}

void AddWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // On a hide made by the program, the batch is told whether removed entries are to be ignored.
    if (!event->spontaneous())
        m_batch.windowHidden(m_ignoreRemoved->isChecked());
}

void AddWindow::closeEvent(QCloseEvent *event)
{
    m_search->setFocus();
    // With a job running, the rows are kept. Otherwise closing clears the whole batch, including
    // the location and the search text.
    if (!jobRunning() && !m_batch.isEmpty())
        m_batch.clear(AddBatch::Clearing::Full);
    event->accept();
    m_host.setMainWindowEnabled(true);
    m_host.focusGrid();
}

void AddWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising the add window minimises the whole program.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        m_host.minimiseApplication();
}

void AddWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

void AddWindow::layoutColumns()
{
    // "File" and "Found movie" share the width, the odd pixel going to "File"; in series mode
    // "File" takes it all.
    const int width = m_grid->viewport()->width();
    // A viewport not yet laid out has no width, and resizeEvent calls this again later.
    if (width <= 0)
        return;
    if (m_batch.seriesMode()) {
        m_grid->setColumnWidth(FoundRowsModel::FileColumn, width);
        return;
    }
    // A width of 401 gives "Found movie" 200 pixels and "File" 201.
    const int found = width / 2;
    m_grid->setColumnWidth(FoundRowsModel::FileColumn, width - found);
    m_grid->setColumnWidth(FoundRowsModel::MovieColumn, found);
}

void AddWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying URLs are accepted. Which of them are local files is decided on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void AddWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = ListChoice::localFiles(event->mimeData());
    event->acceptProposedAction();
    // The drop's own event ends before the intake asks anything.
    QTimer::singleShot(0, this, [this, paths] {
        // The checks run in the delayed call, against the state at that time. A list file among
        // the paths stops the intake, as in pasteFiles.
        if (jobRunning() || paths.isEmpty() || !ListChoice::listFileAmong(paths).isEmpty())
            return;
        emit intakeRequested(paths);
    });
}
