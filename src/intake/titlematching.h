#pragma once

#include "intake/foundrows.h"

#include <QColor>
#include <QString>

// From a file title to a chosen movie: the search text, the similarity of file title and found
// title shown as a colour, and applying the chosen found movie to the rows of the add window.
// Rows are those of FoundRows, numbered from 1.
class TitleMatching
{
public:
    static const QColor ExactColour;          // lime: the titles are equal
    static const QColor NoMatchColour;        // white
    static const QColor MarkColour;           // a row marked by the user, "$7F7FFF"
    static const QColor ExactTextColour;      // selection text on an exact match: green
    static const QColor NoMatchTextColour;    // black
    static const QColor MarkedTextColour;     // red

    // Similarity of a file title and a found movie title, 0 to 1: the share of the longer text
    // that is left after every character of the shorter consumed its first occurrence there.
    static double similarity(const QString &fileTitle, const QString &foundTitle);

    // The cell colour and the selection text colour of a row with similarity s.
    struct Colours
    {
        QColor cell;
        QColor selectionText;
    };
    static Colours coloursFor(double s);
    // The selection text colour for a row that shows visibleColour.
    static QColor selectionTextFor(const QColor &visibleColour, bool marked);

    // Colours row r by the similarity of its file title and found movie title. Nothing happens
    // in series mode. A marked row keeps showing the mark colour.
    static void colourBySimilarity(FoundRows &rows, int r);
    // Sets the selection text colour for the current row.
    static void updateSelectionTextColour(FoundRows &rows, int current);
    // Marks or unmarks a row; an unmarked row shows its similarity colour again.
    static void setMarked(FoundRows &rows, int r, bool marked);

    // One of the four slot choices (0..3) clicked for the current row.
    static void chooseSlot(FoundRows &rows, int current, int slot);
    // What an assignment does besides giving the current row its chosen slot's title.
    enum class AssignMode {
        KeepMark,         // nothing more (a slot was chosen)
        Unmark,           // the row is unmarked (after each row of a search over all rows)
        ShareWithMarked,  // unmarked, and when the current row is one of several marked rows,
                          // every other marked row takes over its found movies and is unmarked
                          // (after a single search)
    };
    // The current row takes its chosen slot's title as its found movie, then is coloured.
    static void assignChosenMovie(FoundRows &rows, int current, AssignMode mode);
    // After row r was searched: the rows directly below with the same file title (with case)
    // take over its results without a search of their own. Returns the last row that did (r
    // when none).
    static int shareResults(FoundRows &rows, int r);

    // The title of a new movie row when "Title by filename" is ticked, from the item path of
    // its first file: a DVD gives its movie folder, a Blu-ray item the folder that holds the
    // BDMV folder, any other file its name without the extension.
    static QString titleByFileName(const QString &itemPath);
};
