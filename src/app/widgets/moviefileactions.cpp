/*
 * Connects the main window's detail panel, grid and remove controls to the file operations of a
 * movie: playing a file, adding one, removing a file or whole movies, and re-deriving HD counts
 * and file order when the window reports changed settings. Play, add and remove take the current
 * table row from the grid and the entry chosen in the detail panel's files combo box, change the
 * document through MovieFiles helpers and refresh the window. Event filters on the grid and the
 * files box turn Enter, Delete and Left/Right into calls of these same methods. A playback that
 * starts emits played with the seen-timer interval.
 */
#include "moviefileactions.h"

#include "app/widgets/mainwindow.h"
#include "browse/widgets/detailpanel.h"
#include "browse/widgets/gridview.h"
#include "intake/desktopapps.h"
#include "intake/filediscovery.h"
#include "intake/foundrows.h"
#include "intake/moviefiles.h"
#include "intake/videoextensions.h"
#include "model/fileitem.h"
#include "model/prompter.h"
#include "model/sidefiles.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

namespace {

// Caption shared by every prompt of adding a file, including play's offer to assign one.
const QString AddingAFile = QStringLiteral("Adding a file");

} // namespace

// The window is the QObject parent, so this object is deleted with it and m_window stays valid for
// as long as this object exists.
MovieFileActions::MovieFileActions(MainWindow &window) : QObject(&window), m_window(window)
{
    DetailPanel *panel = window.detailPanel();
    connect(panel->playButton(), &QPushButton::clicked, this, &MovieFileActions::play);
    connect(panel->addFileButton(), &QPushButton::clicked, this, [this] { addFile(); });

    m_remove = window.removeButton();
    m_remove->setToolTip(QStringLiteral("Deletes the selected films"));
    // Remove only takes the movies off the list; the action below (true) also deletes their files.
    connect(m_remove, &QPushButton::clicked, this, [this] { removeMovies(false); });
    m_removeAndDelete = window.otherActions().removeAndDeleteFiles;
    connect(m_removeAndDelete, &QAction::triggered, this, [this] { removeMovies(true); });

    connect(&window, &MainWindow::hdThresholdsChanged, this, &MovieFileActions::recomputeHdCounts);
    connect(&window, &MainWindow::filesOrderChanged, this, &MovieFileActions::reorderFiles);

    // The filters route keys of both widgets through eventFilter.
    window.grid()->installEventFilter(this);
    filesBox()->installEventFilter(this);
    connect(window.grid(), &QAbstractItemView::doubleClicked, this, [this] { play(); });
}

int MovieFileActions::currentRow() const
{
    // A 1-based table row; 0 means no movie is current, and every caller stops there.
    return m_window.grid()->currentTableRow();
}

QComboBox *MovieFileActions::filesBox() const
{
    return m_window.detailPanel()->files();
}

QString MovieFileActions::movieWord(int row) const
{
    // The noun that prompts use for the row, "series" or "movie".
    return MovieFiles::isSeries(m_window.document().table(), row) ? QStringLiteral("series")
                                                                   : QStringLiteral("movie");
}

void MovieFileActions::focusGrid()
{
    if (m_window.grid()->isEnabled())
        m_window.grid()->setFocus();
}

void MovieFileActions::play()
{
    const int row = currentRow();
    // No current movie: nothing to play.
    if (row == 0)
        return;
    ListDocument &document = m_window.document();
    const QStringList items = FileItem::itemsOf(document.table().cell(ColFiles, row));
    QComboBox *box = filesBox();
    // Either an empty files box or an empty cell means there is nothing to play, so the user is
    // offered to add a file; focus returns to the grid whatever the answer.
    if (box->count() == 0 || items.isEmpty()) {
        if (m_window.prompter().askYesNo(AddingAFile,
                                         QStringLiteral("The ") + movieWord(row)
                                             + QStringLiteral(" is not associated with any file. "
                                                              "Do you want to some assign?"),
                                         Prompter::Icon::Error))
            addFile();
        focusGrid();
        return;
    }

    // The box and the cell can disagree in size, so the index is clamped to the cell's items: a
    // box with no selection (-1) gives 0, and index 5 with three items gives 2.
    const int index = qBound(0, box->currentIndex(), int(items.size()) - 1);
    const QString path = FileItem::parse(items.at(index)).path;
    // A Blu-ray item's path is a folder; its disc is played through the index.bdmv inside it.
    const QString bluRayIndex = path + QStringLiteral("/index.bdmv");
    bool started = false;
    // A plain file is tried first, then a Blu-ray folder; anything else counts as missing.
    if (QFileInfo(path).isFile()) {
        started = DesktopApps::openFile(path);
        if (!started)
            m_window.prompter().inform(QStringLiteral("Play"),
                                       QStringLiteral("No program is associated with the file (")
                                           + path + QStringLiteral(")."),
                                       Prompter::Icon::Error);
    } else if (QFileInfo(bluRayIndex).isFile()) {
        // The argument list carries the path whole: no quoting, no shell.
        started = DesktopApps::startDefault(DesktopApps::matroskaType(), bluRayIndex);
        if (!started)
            m_window.prompter().inform(QStringLiteral("Play"),
                                       QStringLiteral("No program is associated with .mkv files."),
                                       Prompter::Icon::Error);
    } else {
        // The missing-file prompt handles the rest, so playback, the played signal and the focus
        // step are skipped.
        askAboutMissingFile(row, items.at(index));
        return;
    }

    if (started) {
        const Settings &s = m_window.settings();
        const MovieTable &t = document.table();
        // The interval is computed only when a listener will use it; 0 tells startSeenTimer to
        // leave the timer stopped.
        emit played(row, s.autoMarkSeen || s.challengeToRank ? MovieFiles::seenTimerMinutes(t, row) : 0);
        // With prioritizePlayed, the cell is rewritten through withItemFirst so that the played
        // entry leads; index 0 already leads, so the document stays unmodified.
        if (s.prioritizePlayed && index > 0) {
            document.movies().setCell(ColFiles, row, MovieFiles::withItemFirst(t.cell(ColFiles, row), index));
            m_window.refresh();
            document.setModified(true);
        }
    }
    focusGrid();
}

void MovieFileActions::askAboutMissingFile(int row, const QString &item)
{
    const QString path = FileItem::parse(item).path;
    // Buttons by index: 0 Cancel (also the default), 1 Replace, 2 Delete.
    const int answer = m_window.prompter().showMessage(
        QStringLiteral("Deletion or replacement of the file"),
        QStringLiteral("File does not exist (") + path
            + QStringLiteral(").\nDo you want to remove a file from the list or replaced with another"),
        0, {QStringLiteral("&Cancel"), QStringLiteral("&Replace"), QStringLiteral("&Delete")},
        Prompter::Icon::Question);
    // Replace first adds a new file; if that adds nothing, the missing item stays.
    if (answer == 1 && !addFile())
        return;
    // Both Replace and Delete then drop the missing item, so Replace means a new file added and
    // the old one removed.
    if (answer == 1 || answer == 2) {
        MovieFiles::removeFileItem(m_window.document(), m_window.settings(), row, item);
        m_window.updateCommands();  // the ignored-nonexistent list may have changed
        m_window.refresh();
    }
}

bool MovieFileActions::addFile()
{
    const int row = currentRow();
    // Returns false with no current movie, when the dialog is cancelled, when the user declines to
    // choose again after a duplicate, or when the chosen file yields no item.
    if (row == 0)
        return false;
    ListDocument &document = m_window.document();
    Prompter &prompter = m_window.prompter();
    const QString word = movieWord(row);
    const QString filter = QStringLiteral("video formats|") + VideoExtensions::dialogPatterns();
    const QStringList paths = MovieFiles::itemPaths(document.table().cell(ColFiles, row));
    // The dialog opens in the folder of the movie's first item, or with no folder when it has
    // none.
    const QString folder = paths.isEmpty() ? QString() : QFileInfo(paths.first()).absolutePath();

    QString item;
    // The loop repeats only when the chosen path is already assigned and the user asks to choose
    // another.
    for (;;) {
        QString chosen = prompter.chooseOpenFile(folder, filter);
        if (chosen.isEmpty())
            return false;
        // A Blu-ray disc is chosen by one of its .bdmv files and added as its folder.
        const QString name = QFileInfo(chosen).fileName();
        const qsizetype dot = name.lastIndexOf(u'.');
        // Compares up to four characters after the last dot: "index.bdmv" gives "bdmv" and a
        // match, "film.mkv" gives "mkv" and none, and a name with no dot never matches.
        const bool bluRay = dot >= 0 && name.mid(dot + 1, 4) == QLatin1String("bdmv");
        if (bluRay)
            chosen = QFileInfo(chosen).absolutePath();
        // Checked after the folder substitution, so a disc whose folder is already listed is
        // caught too; the comparison is exact string equality.
        if (paths.contains(chosen)) {
            if (prompter.askYesNo(AddingAFile,
                                  QStringLiteral("The selected file is already assigned to the ")
                                      + word + QStringLiteral(". Do you want to choose other?"),
                                  Prompter::Icon::Information))
                continue;
            return false;
        }
        item = itemForChosenFile(chosen, bluRay);
        if (item.isEmpty())
            return false;
        break;
    }

    const Settings &settings = m_window.settings();
    MovieFiles::addFileItem(document, settings, row, item);
    // A series has its files rearranged after the addition; a movie keeps the order addFileItem
    // left.
    if (MovieFiles::isSeries(document.table(), row))
        MovieFiles::arrangeFiles(document, settings, row);
    document.setModified(true);
    m_window.refresh();
    return true;
}

QString MovieFileActions::itemForChosenFile(const QString &path, bool bluRayFolder)
{
    // A Blu-ray folder becomes an item directly, formatted with the folder's total size in bytes.
    if (bluRayFolder)
        return FileItem::format(path, FileDiscovery::folderSizeBytes(path));
    // The add window's walk over the file's folder with its exact name, so that a DVD or
    // Blu-ray file becomes the item of its disc.
    ListDocument &document = m_window.document();
    FoundRows found;
    const QFileInfo info(path);
    FileDiscovery(found, &document.table(), document.sideList(SideFiles::Ignored))
        .scanFolder(info.absolutePath(), info.fileName(), VideoExtensions::builtIn(),
                    {.offerListedFiles = true});
    // Rows of FoundRows are 1-based, so row 1 is the first found.
    if (found.count() > 0)
        return found.row(1).fileItem;
    // The ignored count tells apart a file that was skipped for being on the ignored list from one
    // that is not video.
    m_window.prompter().inform(AddingAFile,
                               found.ignoredCount > 0
                                   ? QStringLiteral("The selected file is on the list of ignored files.")
                                   : QStringLiteral("The selected file is not a video file."),
                               Prompter::Icon::Information);
    return {};
}

void MovieFileActions::removeCurrentFile(bool deleteFromDisk)
{
    const int row = currentRow();
    // Nothing to remove without a current movie or with an empty files cell.
    if (row == 0 || m_window.document().table().cell(ColFiles, row).isEmpty())
        return;
    // A box with no selection (-1) removes the first item.
    const int index = qMax(0, filesBox()->currentIndex());
    MovieFiles::removeItemAt(m_window.document(), m_window.settings(), row, index, deleteFromDisk);
    m_window.updateCommands();  // the ignored-nonexistent list may have changed
    m_window.refresh();
}

void MovieFileActions::removeMovies(bool deleteFiles)
{
    // MovieFiles does the confirming through the prompter and the removal.
    MovieFiles::removeMovies(m_window.document(), m_window.prompter(), currentRow(), deleteFiles);
    m_window.updateCommands();  // the ignored-nonexistent list may have changed
    focusGrid();
}

void MovieFileActions::stepFile(int step)
{
    QComboBox *box = filesBox();
    if (!box->isEnabled() || box->count() == 0)
        return;
    // Clamped to the box: step -1 at index 0 stays at 0, and step +1 at the last entry stays
    // there.
    box->setCurrentIndex(qBound(0, box->currentIndex() + step, box->count() - 1));
}

void MovieFileActions::recomputeHdCounts()
{
    ListDocument &document = m_window.document();
    // Table rows run from 1 to movieCount inclusive.
    for (int r = 1; r <= document.table().movieCount(); ++r)
        MovieFiles::updateHdCount(document, m_window.settings(), r);
}

void MovieFileActions::reorderFiles()
{
    ListDocument &document = m_window.document();
    for (int r = 1; r <= document.table().movieCount(); ++r)
        MovieFiles::arrangeFiles(document, m_window.settings(), r);
    // One refresh after all rows are arranged rather than one per row.
    m_window.refresh();
}

bool MovieFileActions::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses are handled; everything else goes on as usual.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;

    if (watched == m_window.grid()) {
        switch (key->key()) {
        case Qt::Key_Left:
        // Consumed, so the grid never moves its current cell with these keys.
        case Qt::Key_Right:
            // The grid's current row stays where it is.
            stepFile(key->key() == Qt::Key_Left ? -1 : 1);
            return true;
        case Qt::Key_Delete:
            // Delete removes the movies when the Remove button is enabled, or always with Ctrl
            // held; Shift also deletes their files. The key is consumed either way, so the grid
            // never acts on it.
            if ((m_remove && m_remove->isEnabled()) || (key->modifiers() & Qt::ControlModifier))
                removeMovies(shift);
            return true;
        default:
            // Enter plays only while the files box is enabled; otherwise the grid gets the key.
            if (enter && filesBox()->isEnabled()) {
                play();
                return true;
            }
            return false;
        }
    }
    if (watched == filesBox()) {
        // In the files box Delete removes just the current file, Shift also from the disk; Enter
        // plays, and other keys reach the box.
        if (key->key() == Qt::Key_Delete) {
            removeCurrentFile(shift);
            return true;
        }
        if (enter) {
            play();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
