#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// How the grid shows stored cell texts: display texts, hints, star counts and row colours.
// The stored texts never change by being shown.
namespace GridDisplay {

// The mark colour of marked rows (red 255, green 127, blue 127).
QColor markColor();
// The colour of a marked row under the mouse: the channel-wise average of the hover colour and
// the mark colour, rounded down.
QColor markedHoverColor(const QColor &hover);

// Display text of a movie cell of column col (columns 8 and 7 show no text: stars and a bar).
QString displayText(int col, const QString &text, bool seenWithDate);
// The seen cell as a date: blank below two characters, the year for "yyyy00", else "mm/yyyy".
QString seenDateText(const QString &text);
// The added cell: blank below two characters, else "dd/mm/yyyy".
QString addedDateText(const QString &text);
// Whether the seen box of a cell is ticked.
inline bool seenChecked(const QString &text) { return text != QLatin1String("0") && !text.isEmpty(); }

// The hint of a cell; header = row 0. Empty when the cell has none.
QString hint(int col, bool header, const QString &text, bool seenWithDate);

// What assistive technology reads for a cell that is painted rather than written: the rating
// bar as "83%", the stars as "8 of 10". Empty where the display text says it all (and for a
// bar or stars that show nothing).
QString accessibleText(int col, const QString &text);
// The whole word for a header that shows an abbreviation ("Se." is "Seen"); empty otherwise.
QString accessibleHeader(int col, bool seenWithDate);
// The description of a marked row's cells: the mark colour cannot be heard.
QString markedDescription();

// Stars previewed for a pointer d pixels right of the rating cell's left edge (0 outside 1..104).
int previewStars(int d);
// The rating a left click d pixels into the cell sets (0 outside 0..105).
int clickedRating(int d);

// The rating cell's value as a star count 1..10, or 0 when empty or not a number in range.
int ratingStars(const QString &text);

// The 10 by 9 star of the rating column: opaque gold, or at half opacity for previews.
QImage starImage(bool preview);

} // namespace GridDisplay
