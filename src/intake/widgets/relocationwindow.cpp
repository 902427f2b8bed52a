/*
 * Builds the dialog that changes the location of files listed in the document's movies. load()
 * takes rows from Relocation::rowsFor() into m_rows and mirrors them in the grid, whose hidden
 * last column holds each row's movie row. The filter text picks the shown rows, and Search hands
 * those rows' file names to a RelocationSearch worker; its finished() results fill New location in
 * the order kept in m_searched. Change passes the shown rows and the two checkbox options to
 * Relocation::change(), then rebuilds the grid. Editing the filter, the location or an option
 * first stops a running search.
 */
#include "relocationwindow.h"

#include "intake/widgets/markablelist.h"
#include "model/listdocument.h"
#include "model/prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column order of the grid. GridColumns is the column count, and MovieRowColumn is hidden but
// keeps each row's movie row as text.
enum Column { TitleColumn, FileColumn, OldColumn, NewColumn, MovieRowColumn, GridColumns };

QPushButton *makeButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Chops trailing slashes but never the last character, so "/" stays the root and "/data//" becomes
// "/data".
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

} // namespace

RelocationWindow::RelocationWindow(ListDocument &document, const Settings &settings, Prompter &prompter,
                                   QWidget *parent)
    : QDialog(parent), m_document(document), m_settings(settings), m_prompter(prompter)
{
    setObjectName(QStringLiteral("relocationWindow"));
    setWindowTitle(caption());
    // Created before the connections below, which refer to it.
    m_searcher = new RelocationSearch(this);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filterEdit"));
    m_filterChoose = makeButton(QStringLiteral("Choose"), "filterChooseButton", this);
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("locationEdit"));
    m_locationChoose = makeButton(QStringLiteral("Choose"), "locationChooseButton", this);
    m_search = makeButton(QStringLiteral("Search"), "searchButton", this);
    // Search starts disabled; updateButtons() turns it on once rows are shown and a location has
    // been typed.
    m_search->setEnabled(false);
    m_onlyMissing = new QCheckBox(QStringLiteral("Change the location of just non-existent files"), this);
    m_onlyMissing->setObjectName(QStringLiteral("onlyMissingBox"));
    m_onlyMissing->setChecked(true);
    m_dropUnfound = new QCheckBox(QStringLiteral("Delete non-existing files are not found in the new location"), this);
    m_dropUnfound->setObjectName(QStringLiteral("dropUnfoundBox"));
    m_grid = new MarkableList(GridColumns, this);
    m_grid->setObjectName(QStringLiteral("relocationGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("File"), QStringLiteral("Old location"),
                                       QStringLiteral("New location"), QString()});
    m_grid->setColumnHidden(MovieRowColumn, true);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setColumnWidth(TitleColumn, 180);
    m_grid->setColumnWidth(FileColumn, 200);
    m_grid->setColumnWidth(OldColumn, 240);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("searchProgress"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    auto *close = makeButton(QStringLiteral("Close"), "closeButton", this);
    m_change = makeButton(QStringLiteral("Change"), "changeButton", this);
    m_changeAndClose = makeButton(QStringLiteral("Change and close"), "changeAndCloseButton", this);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Change the location of files in just:"), this), 0, 0, 1, 3);
    boxes->addWidget(m_filter, 1, 0);
    boxes->addWidget(m_filterChoose, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("New location:"), this), 2, 0, 1, 3);
    boxes->addWidget(m_location, 3, 0);
    boxes->addWidget(m_locationChoose, 3, 1);
    boxes->addWidget(m_search, 3, 2);
    boxes->addWidget(m_onlyMissing, 4, 0, 1, 3);
    boxes->addWidget(m_dropUnfound, 5, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(m_change);
    buttons->addWidget(m_changeAndClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(980, 560);

    // The filter decides which rows a search covers, so a running search is stopped before
    // applyFilter() shows and hides rows.
    connect(m_filter, &QLineEdit::textChanged, this, [this] {
        stopSearch();
        applyFilter();
    });
    connect(m_location, &QLineEdit::textChanged, this, [this] {
        stopSearch();
        updateButtons();
    });
    // Return in the location box searches when Search is enabled, else opens the folder chooser.
    connect(m_location, &QLineEdit::returnPressed, this, [this] {
        if (m_search->isEnabled())
            m_search->click();
        else
            m_locationChoose->click();
    });
    for (QCheckBox *box : {m_onlyMissing, m_dropUnfound})
        connect(box, &QCheckBox::toggled, this, [this] {
            stopSearch();
            updateButtons();
        });
    // After a folder is chosen, focus moves on to the next step: from the filter to the location's
    // Choose, and from the location to Search.
    connect(m_filterChoose, &QPushButton::clicked, this, [this] { chooseInto(m_filter, m_locationChoose); });
    connect(m_locationChoose, &QPushButton::clicked, this, [this] { chooseInto(m_location, m_search); });
    connect(m_search, &QPushButton::clicked, this, &RelocationWindow::startSearch);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_change, &QPushButton::clicked, this, [this] { change(false); });
    connect(m_changeAndClose, &QPushButton::clicked, this, [this] { change(true); });
    // The worker's progress goes straight to the bar, whose range is set to 0..100 above.
    connect(m_searcher, &RelocationSearch::progressed, m_progress, &QProgressBar::setValue);
    connect(m_searcher, &RelocationSearch::finished, this, &RelocationWindow::searchFinished);
}

// The constructor leaves m_rows empty, so this must run before the dialog is used. The grid is
// rebuilt from scratch and then filtered, and the return is false when rowsFor() gave no rows.
bool RelocationWindow::load()
{
    m_rows = Relocation::rowsFor(m_document.table());
    fillGrid();
    applyFilter();
    m_location->setFocus();
    return !m_rows.isEmpty();
}

// Grid rows are appended in m_rows order, so grid row i is m_rows[i]; applyFilter() and
// searchFinished() rely on this. Rows whose file existed are coloured green, with a darker green
// for selected text.
void RelocationWindow::fillGrid()
{
    m_grid->setRowCount(0);
    for (const RelocationRow &row : std::as_const(m_rows)) {
        const int r = m_grid->appendRow({row.title, row.file, row.oldLocation, row.newLocation,
                                         QString::number(row.movieRow)},
                                        row.oldPath());
        if (row.existed) {
            m_grid->setRowColour(r, QColor(0, 255, 0));
            m_grid->setSelectionTextColour(r, QColor(0, 128, 0));
        }
    }
}

void RelocationWindow::applyFilter()
{
    // visibleRows() gives indices into m_rows. They become one flag per row so that each grid row
    // is shown or hidden in one pass; visible.value(r) gives false for a grid row beyond m_rows.
    const QVector<int> shown = Relocation::visibleRows(m_rows, m_filter->text());
    QVector<bool> visible(m_rows.size(), false);
    for (int i : shown)
        visible[i] = true;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowHidden(r, !visible.value(r));
    // If there is no current row, or the current one is now hidden, the first shown row becomes
    // current. Example: if row 0 was current and the filter leaves shown = {2, 5}, row 2 becomes
    // current.
    if (!shown.isEmpty() && (m_grid->currentRow() < 0 || m_grid->isRowHidden(m_grid->currentRow())))
        m_grid->setCurrentCell(shown.first(), TitleColumn);
    updateButtons();
}

Relocation::ChangeOptions RelocationWindow::options() const
{
    Relocation::ChangeOptions o;
    o.onlyNonexistent = m_onlyMissing->isChecked();
    o.dropUnfound = m_dropUnfound->isChecked();
    return o;
}

// Recomputes the shown rows rather than keeping them, so it stays right after any filter,
// location, option or search change. Search needs shown rows, a location and no running search;
// both Change buttons follow Relocation::canChange() for the shown rows and the current options.
void RelocationWindow::updateButtons()
{
    const QVector<int> shown = Relocation::visibleRows(m_rows, m_filter->text());
    m_grid->setEnabled(!shown.isEmpty());
    m_search->setEnabled(!shown.isEmpty() && !m_location->text().isEmpty() && !m_searcher->isRunning());
    const bool can = !shown.isEmpty() && Relocation::canChange(m_rows, shown, options());
    m_change->setEnabled(can);
    m_changeAndClose->setEnabled(can);
}

void RelocationWindow::chooseInto(QLineEdit *edit, QWidget *focusAfter)
{
    // The chooser opens at the box's text when that is an existing folder, else at the current
    // working folder. An empty answer leaves the box untouched.
    const QString start = QFileInfo(edit->text()).isDir() ? edit->text() : QDir::currentPath();
    const QString folder = m_prompter.chooseFolderFrom(QStringLiteral("Choose a location"),
                                                       QStringLiteral("Choose the new location:"), start);
    if (folder.isEmpty())
        return;
    // setText() emits textChanged, whose handlers stop a running search and update the buttons.
    edit->setText(folder);
    focusAfter->setFocus();
}

void RelocationWindow::startSearch()
{
    // A trailing slash is dropped before the folder check, and an empty or missing folder is
    // reported through the Prompter without starting anything.
    const QString root = withoutTrailingSeparator(m_location->text());
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        m_prompter.inform(QStringLiteral("Search folder"), QStringLiteral("Folder does not exist."),
                          Prompter::Icon::Error);
        return;
    }
    // The rows the filter shows, top to bottom; a running search starts over with them.
    m_searched = Relocation::visibleRows(m_rows, m_filter->text());
    if (m_searched.isEmpty())
        return;
    QStringList files;
    files.reserve(m_searched.size());
    for (int i : std::as_const(m_searched))
        files << m_rows.at(i).file;
    // Search stays disabled while the worker runs; updateButtons() enables it again once the
    // worker no longer runs.
    m_search->setEnabled(false);
    m_progress->setValue(0);
    m_progress->show();
    m_searcher->start(root, files);
}

// Clearing m_searched means that any results still delivered after the stop match no row, because
// searchFinished()'s loop is bounded by its size.
void RelocationWindow::stopSearch()
{
    if (!m_searcher->isRunning())
        return;
    m_searcher->stop();
    m_progress->hide();
    m_searched.clear();
}

// locations[k] belongs to row m_searched[k], and the loop stops at the shorter of the two lists.
// Example: with m_searched {3, 7} and locations {"/a", "/b"}, row 3 gets "/a" and row 7 gets "/b".
// Both m_rows and the grid's New location cell are updated, since grid rows share m_rows indices.
void RelocationWindow::searchFinished(const QStringList &locations)
{
    for (int k = 0; k < m_searched.size() && k < locations.size(); ++k) {
        const int i = m_searched.at(k);
        m_rows[i].newLocation = locations.at(k);
        if (QTableWidgetItem *item = m_grid->item(i, NewColumn))
            item->setText(locations.at(k));
    }
    m_searched.clear();
    m_progress->hide();
    updateButtons();
    // Focus goes to Change only when the found locations make a change possible.
    if (m_change->isEnabled())
        m_change->setFocus();
}

void RelocationWindow::change(bool closeAfterwards)
{
    // The search is stopped first so its results cannot land on rows after Relocation::change()
    // has worked on them.
    stopSearch();
    const QVector<int> shown = Relocation::visibleRows(m_rows, m_filter->text());
    const Relocation::ChangeResult result = Relocation::change(m_document, m_settings, m_rows, shown, options());
    // The grid is rebuilt from m_rows and refiltered, and filesChanged() is emitted, whatever the
    // returned result. The dialog closes when asked to or when no rows remain.
    fillGrid();
    applyFilter();
    emit filesChanged();
    Q_UNUSED(result);
    if (closeAfterwards || m_rows.isEmpty()) {
        accept();
        return;
    }
    m_locationChoose->setFocus();
}

void RelocationWindow::done(int result)
{
    // A search still running is stopped whenever the dialog closes.
    stopSearch();
    QDialog::done(result);
}
