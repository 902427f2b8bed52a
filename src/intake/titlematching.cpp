/*
 * Scores how close a file title is to a found movie title and turns the score into cell and
 * selection-text colours for the add window's rows. It also applies a chosen candidate to the
 * current row and copies it to other rows. Each row keeps its similarity colour apart from its
 * shown cell colour: marking shows the mark colour, and unmarking restores the similarity colour
 * stored by the last colourBySimilarity. Assignment and sharing run copyResults, setMarked and
 * colourBySimilarity in that order, so a row that takes over results ends unmarked and coloured
 * for its own file title.
 */
#include "titlematching.h"

#include "intake/filediscovery.h"
#include "model/fileitem.h"

#include <cmath>

const QColor TitleMatching::ExactColour(0, 255, 0);
const QColor TitleMatching::NoMatchColour(255, 255, 255);
const QColor TitleMatching::MarkColour(255, 127, 127);
const QColor TitleMatching::ExactTextColour(0, 128, 0);
const QColor TitleMatching::NoMatchTextColour(0, 0, 0);
const QColor TitleMatching::MarkedTextColour(255, 0, 0);

namespace {

// Halves go to the even neighbour (the default rounding mode of the floating-point unit).
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

bool validRow(const FoundRows &rows, int r)
{
    return r >= 1 && r <= rows.count();
}

// Everything the found movies of a row consist of: its found title, the four candidates, the
// chosen slot and the rest of its last search answer. A row that got them from another row no
// longer waits for a search of its own.
void copyResults(FoundRows &rows, int from, int to)
{
    const FoundRow &source = rows.row(from);
    FoundRow &target = rows.row(to);
    target.movie = source.movie;
    target.candidates = source.candidates;
    target.chosenSlot = source.chosenSlot;
    target.rest = source.rest;
    target.pending = false;
}

} // namespace

double TitleMatching::similarity(const QString &fileTitle, const QString &foundTitle)
{
    // Equal titles, two empty ones included, give 1 before the empty check.
    if (fileTitle == foundTitle)
        return 1.0;
    if (foundTitle.isEmpty())
        return 0.0;
    const bool foundLonger = foundTitle.size() > fileTitle.size();
    QString longer = foundLonger ? foundTitle : fileTitle;
    const QString &shorter = foundLonger ? fileTitle : foundTitle;
    const qsizetype n = longer.size();
    // Comparison is case-sensitive, and each character removes only one occurrence. File "abc" and
    // found "abcd" leave "d", so the score is 1 - 1/4 = 0.75.
    for (QChar ch : shorter) {
        const qsizetype at = longer.indexOf(ch);
        if (at >= 0)
            longer.remove(at, 1);
    }
    // An empty file title against a non-empty found title removes nothing, so the score is 0.
    return 1.0 - double(longer.size()) / double(n);
}

TitleMatching::Colours TitleMatching::coloursFor(double s)
{
    if (s >= 1.0)
        return {ExactColour, ExactTextColour};
    if (s <= 0.0)
        return {NoMatchColour, NoMatchTextColour};
    // Squaring darkens only close matches. For s = 0.75, v = 72 and w = 71 (from 71.44), giving
    // the cell (183, 255, 183) and the text (0, 71, 0). For s = 0.5, 31.75 rounds to 32.
    const int v = roundHalfEven(s * s * 128.0);
    const int w = roundHalfEven(s * s * 127.0);
    return {QColor(255 - v, 255, 255 - v), QColor(0, w, 0)};
}

QColor TitleMatching::selectionTextFor(const QColor &visible, bool marked)
{
    if (marked)
        return MarkedTextColour;
    if (visible == ExactColour)
        return ExactTextColour;
    if (visible == NoMatchColour)
        return NoMatchTextColour;
    // Recovers v from the cell's red channel (255 - red), so the cell (183, 255, 183) gives green
    // 72.
    return QColor(0, 255 - visible.red(), 0);
}

void TitleMatching::colourBySimilarity(FoundRows &rows, int r)
{
    if (rows.seriesMode || !validRow(rows, r))
        return;
    FoundRow &row = rows.row(r);
    const Colours c = coloursFor(similarity(row.fileTitle, row.movie));
    // The similarity colour is stored even for a marked row, so that unmarking it later shows the
    // current score.
    row.similarityColour = c.cell;
    // A marked row keeps the mark colour and leaves the selection text colour as it was.
    if (row.marked)
        return;
    row.cellColour = c.cell;
    rows.selectionTextColour = c.selectionText;
}

void TitleMatching::updateSelectionTextColour(FoundRows &rows, int current)
{
    if (!validRow(rows, current)) {
        rows.selectionTextColour = NoMatchTextColour;
        return;
    }
    rows.selectionTextColour = selectionTextFor(rows.row(current).cellColour, rows.row(current).marked);
}

void TitleMatching::setMarked(FoundRows &rows, int r, bool marked)
{
    if (!validRow(rows, r))
        return;
    FoundRow &row = rows.row(r);
    row.marked = marked;
    // Unmarking shows whatever colourBySimilarity stored last for this row.
    row.cellColour = marked ? MarkColour : row.similarityColour;
}

void TitleMatching::chooseSlot(FoundRows &rows, int current, int slot)
{
    if (!validRow(rows, current) || slot < 0 || slot >= FoundSlotCount)
        return;
    rows.row(current).chosenSlot = slot;
    // Before rows.searched is set, only the slot number changes, and the row is recoloured with
    // the movie it already has.
    if (rows.searched)
        assignChosenMovie(rows, current, AssignMode::KeepMark);
    colourBySimilarity(rows, current);
}

void TitleMatching::assignChosenMovie(FoundRows &rows, int current, AssignMode mode)
{
    if (!validRow(rows, current))
        return;
    rows.row(current).movie = rows.row(current).chosen().title;

    const bool currentMarked = rows.row(current).marked;
    // The count is taken while the current row is still marked. It must exceed 1 for another
    // marked row to exist.
    if (mode == AssignMode::ShareWithMarked && currentMarked && rows.markedRowCount() > 1) {
        for (int r = 1; r <= rows.count(); ++r) {
            if (r == current || !rows.row(r).marked)
                continue;
            copyResults(rows, current, r);
            setMarked(rows, r, false);
            colourBySimilarity(rows, r);
        }
    }
    // KeepMark leaves the mark on; both other modes unmark the current row after any sharing.
    if (mode != AssignMode::KeepMark)
        setMarked(rows, current, false);
    colourBySimilarity(rows, current);
    updateSelectionTextColour(rows, current);
}

int TitleMatching::shareResults(FoundRows &rows, int r)
{
    if (!validRow(rows, r))
        return r;
    // The comparison is case-sensitive. Each copy goes from the row just filled, so rows 3, 4 and
    // 5 with one title (and row 6 different) all get row 3's results, and 5 is returned.
    while (r < rows.count() && rows.row(r + 1).fileTitle == rows.row(r).fileTitle) {
        copyResults(rows, r, r + 1);
        setMarked(rows, r + 1, false);
        ++r;
        colourBySimilarity(rows, r);
    }
    return r;
}

QString TitleMatching::titleByFileName(const QString &itemPath)
{
    // With no "/", lastIndexOf gives -1, so the whole path is the name. parentOf gives an empty
    // view then.
    const auto lastComponent = [](QStringView p) { return p.mid(p.lastIndexOf(u'/') + 1); };
    const auto parentOf = [](QStringView p) {
        const qsizetype slash = p.lastIndexOf(u'/');
        return slash < 0 ? QStringView() : p.left(slash);
    };
    const QStringView path = itemPath;
    const QStringView name = lastComponent(path);

    // A DVD is named after its movie folder, a Blu-ray disc after the folder that holds it.
    if (FileItem::isDvdItem(path))
        return FileDiscovery::dvdTitle(FileItem::itemKey(itemPath));
    if (FileItem::isBluRayItem(path))
        return lastComponent(parentOf(path)).toString();
    // dot > 0 keeps a name that starts with its only dot, such as ".avi", whole. "a.b.avi" gives
    // "a.b".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name).toString();
}
