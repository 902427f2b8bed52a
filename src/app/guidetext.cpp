/*
 * Holds the help guide's five rich-text pages and the title shown above them. page turns a
 * compiled-in HTML fragment into a QString, and on the first run it adds a closing note to the
 * last page that leads on to the settings. title shows a welcome heading only on the first run's
 * first page. Both take a page index from 0 to PageCount - 1. Only page checks that range; title
 * accepts any index.
 */
#include "guidetext.h"

namespace GuideText {

namespace {

// One HTML fragment per page, in page order: the program's purpose and adding movies, then finding
// and managing movies, then a key table, then personal columns with copying and printing, and last
// playing, hints, notes, backups and opening lists. Each row of the key table holds two key and
// action pairs side by side. The array is sized by PageCount, so after its range check page can
// index it directly.
const char *const Pages[PageCount] = {
    // 0: what the program is for, and adding movies
    "<p>Reelkeeper keeps a catalogue of the movies and series on your disks. It reads the "
    "titles from the names of your video files (DVD and Blu-ray folders included), finds each "
    "movie on IMDb and stores its details, poster and cast photos in a list file that any "
    "spreadsheet program can open.</p>"
    "<p><b>Adding movies.</b> Press <b>Add</b> (F3) and choose a folder, drag movies or folders "
    "from your file manager onto the main window, paste copied files with <b>Ctrl+V</b>, or type "
    "a title into the add window. Folders you name as monitored folders are searched for new "
    "files each time the list opens. When searching a folder, the add window's filter keeps only "
    "the files whose names contain its text.</p>"
    "<p><b>Series.</b> Switch on <b>Series</b> in the add window to add the episodes of a series "
    "one by one instead of as separate movies.</p>"
    "<p><b>Checking the matches.</b> After the search every file shows the movie found for it; a "
    "green row matches its file name well, paler rows less. Pick another candidate or type a "
    "better title when a match is wrong. <b>Close and add</b> stores the movies and fetches their "
    "details.</p>",
    // 1: finding and managing movies
    "<p><b>Finding movies.</b> Just start typing in the list: the letters go to the title filter. "
    "The boxes above every column filter by genre, country, year, length, rating and more. Type "
    "an actor into the field above the actor sidebar to see the movies they play in; several "
    "actors or directors are separated by commas. <b>Space</b> in the list jumps to the rating "
    "filter, <b>Shift+Space</b> to the year and <b>Ctrl+Space</b> to the length. A right click "
    "resets a filter box. <b>F12</b> or <b>Alt+H</b> switches the HD filter.</p>"
    "<p><b>Updating.</b> <b>Update</b> (F5) fetches the details of all movies again, or of the "
    "marked movies only.</p>"
    "<p><b>Marking.</b> Mark movies with the right mouse button (press and drag over rows) or "
    "with <b>Insert</b>; <b>Ctrl+A</b> marks every shown movie and <b>Ctrl+Q</b> unmarks them. "
    "Commands such as removing, updating and copying then act on the marked movies.</p>"
    "<p><b>Removing.</b> <b>Delete</b> removes the marked movies, <b>Ctrl+Delete</b> the current "
    "movie without marking it, and <b>Shift+Delete</b> also deletes their files from the "
    "disk.</p>",
    // 2: keys
    "<table cellspacing='4'>"
    "<tr><td><b>F1</b></td><td>New list</td><td><b>Up, Down</b></td><td>move in the list</td></tr>"
    "<tr><td><b>F2</b>, Ctrl+O</td><td>Open a list</td><td><b>Home, End</b></td><td>first or last movie</td></tr>"
    "<tr><td><b>F3</b></td><td>Add movies</td><td><b>Left, Right</b></td><td>another file of the movie</td></tr>"
    "<tr><td><b>F4</b></td><td>Remove the marked movies</td><td><b>Enter</b></td><td>play the movie</td></tr>"
    "<tr><td><b>F5</b>, Ctrl+R</td><td>Update</td><td><b>Insert</b></td><td>mark or unmark a movie</td></tr>"
    "<tr><td><b>F6</b></td><td>Settings</td><td><b>Ctrl+A, Ctrl+Q</b></td><td>mark all, unmark all</td></tr>"
    "<tr><td><b>F7</b></td><td>Statistics</td><td><b>Ctrl+C</b></td><td>copy movies as text</td></tr>"
    "<tr><td><b>F8</b></td><td>the Other... menu</td><td><b>Ctrl+V</b></td><td>add pasted files, open a pasted list</td></tr>"
    "<tr><td><b>F9</b></td><td>show or hide the actors</td><td><b>Ctrl+S</b></td><td>save the list</td></tr>"
    "<tr><td><b>F10, F11</b></td><td>the movie's or actor's IMDb page</td><td><b>Ctrl+P</b></td><td>export or print</td></tr>"
    "<tr><td><b>Alt+S, Alt+E</b></td><td>series and seen filters</td><td><b>Ctrl+B</b></td><td>backups</td></tr>"
    "<tr><td><b>Alt+R</b></td><td>the actor field</td><td><b>Ctrl+W</b>, Esc</td><td>close the program</td></tr>"
    "</table>"
    "<p>In the add window, <b>Enter</b> searches, <b>Delete</b> removes a file from the batch "
    "and the right mouse button marks rows.</p>",
    // 3: personal columns, copying and printing
    "<p><b>Seen and rated.</b> Tick the <b>Seen</b> box of a movie you have watched; with dates "
    "switched on in the settings you can also keep the month you saw it. Click the stars to give "
    "your own rating; a right click deletes it. Ratings can be sent to your IMDb account and "
    "downloaded from it (log in through the settings). Everything you do to one movie applies to "
    "all marked movies when the movie is marked.</p>"
    "<p><b>Copying.</b> <b>Ctrl+C</b> copies the shown or marked movies as formatted text, ready "
    "to paste into a message or a document. What is copied for each movie is set by the "
    "clipboard template in the settings, where placeholders such as %title and %year stand for "
    "the movie's details.</p>"
    "<p><b>Printing.</b> <b>Export / Print</b> (Ctrl+P) shows the list as pages you can print or "
    "save; its look follows the print template in the program's data folder.</p>",
    // 4: playing, hints, notes, backups, opening lists
    "<p><b>Playing.</b> Double-click a movie or press <b>Enter</b> to play it; <b>Left</b> and "
    "<b>Right</b> choose another of its files first.</p>"
    "<p><b>Hints.</b> Rest the pointer on a button or a cell to read what it does or holds in "
    "full.</p>"
    "<p><b>Your own notes.</b> The note field below the poster keeps a note for every movie, and "
    "three custom columns, named as you like in the settings, hold anything else.</p>"
    "<p><b>Backups.</b> Every save keeps up to three earlier versions of the list; "
    "<b>Backups</b> (Ctrl+B) brings one back.</p>"
    "<p><b>Opening lists.</b> Open a list with <b>Open</b>, by dropping its file onto the program "
    "or its window, by pasting a copied list file with <b>Ctrl+V</b>, or by starting the program "
    "with the file.</p>",
};

// Appended only to the final page, and only on the first run, so the guide's last page leads into
// the settings that follow it.
const char *const FirstRunEnd =
    "<p><br>Guide you can view later when you click Next and About the program. Now follows the "
    "program setting...</p>";

} // namespace

// Builds a new QString from the stored fragment on every call.
QString page(int index, bool firstRun)
{
    // An index outside 0..PageCount-1 returns an empty QString rather than reading past the array;
    // page(-1, true) and page(5, false) both give an empty text.
    if (index < 0 || index >= PageCount)
        return QString();
    QString text = QString::fromUtf8(Pages[index]);
    // Only the last index gets the closing note. page(4, true) returns page 4's text followed by
    // the first-run note, while page(4, false) and page(3, true) return their page text alone.
    if (firstRun && index == PageCount - 1)
        text += QString::fromUtf8(FirstRunEnd);
    return text;
}

QString title(int index, bool firstRun)
{
    // Only the pair firstRun true and index 0 gives the welcome heading. Every other pair,
    // including an out-of-range index such as title(9, true), gives the plain program name.
    return firstRun && index == 0 ? QStringLiteral("Welcome to the program Reelkeeper")
                                  : QStringLiteral("Reelkeeper");
}

} // namespace GuideText
