#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// What the detail panel and the actor sidebar show of the current movie, worked out from its
// cell texts.
namespace MovieDetails {

// One item of the cast cell: "<name> (<person id>~<character>)" or "<name> (<person id>)".
struct Actor
{
    QString name;
    QString character;  // empty when the item has no "~"
    QString personId;   // the 7 characters after " ("
    bool hasCharacter = false;

    // The sidebar cell text: the name, and the character on a second line.
    QString sidebarText() const;
};

QVector<Actor> parseCast(const QString &castCell);

// The cast line shown when the sidebar is hidden, for a line width W in pixels (775 at the
// design size): up to 16 + (W - 775) / 40 actors, then "..." with the others in the hint.
struct CastLine
{
    QString text;
    QString hint;
};
CastLine castLine(const QVector<Actor> &actors, int width);

// Entries of the files box: the item key (a DVD shows as its folder), without its folder unless
// showPath, with " (<n>MB)" when showSize.
QStringList filesBoxEntries(const QString &filesCell, bool showPath, bool showSize);

// The size a poster of the given size is shown at in the 128 by 180 box: unscaled when it fits,
// else reduced keeping its aspect ratio.
QSize posterSize(const QSize &image);

// Font size of a sidebar row: from 9 points down while any word is wider than 98 px.
int sidebarFontSize(const QString &text, const QFont &base, int maxWordWidth = 98);
// Lines of a greedy word wrap at blanks so that no line is wider than maxWidth.
QStringList wrapWords(const QString &text, const QFont &font, int maxWidth = 98);

// The top row that centres the current row, or 0 when nothing needs to move.
int centredTopRow(int currentRow, int rowCount, int visibleRows);

// Addresses of the movie's and the actor's pages under the site root.
QString moviePageUrl(const QString &siteRoot, const QString &titleId);
QString actorPageUrl(const QString &siteRoot, const QString &personId);

} // namespace MovieDetails
