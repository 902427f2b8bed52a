/*
 * Turns stored cell texts into what the movie grid draws, shows as hints and gives to
 * accessibility tools. It also supplies the grid's mark colours, star counts and star image. Dates
 * stored as digit strings (yyyymm for seen, yyyymmdd for added) are reformatted here, and the
 * rating columns get no drawn text.
 */
#include "griddisplay.h"

#include "model/movietable.h"
#include "model/stringhelpers.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace GridDisplay {

QColor markColor() { return QColor(255, 127, 127); }

QColor markedHoverColor(const QColor &hover)
{
    const QColor mark = markColor();
    // Averages each channel with the mark colour using integer division, so a white hover gives
    // (255, 191, 191).
    return QColor((hover.red() + mark.red()) / 2, (hover.green() + mark.green()) / 2,
                  (hover.blue() + mark.blue()) / 2);
}

QString seenDateText(const QString &text)
{
    // Text shorter than two characters, such as "", "0" or "1", means there is no date to show.
    if (text.size() < 2)
        return QString();
    // Month 00 means only the year is known, so the year alone is shown; otherwise the result is
    // "mm/yyyy".
    if (text.mid(4, 2) == QLatin1String("00"))
        return text.left(4);
    return text.mid(4, 2) + u'/' + text.left(4);
}

QString addedDateText(const QString &text)
{
    if (text.size() < 2)
        return QString();
    // yyyymmdd becomes "dd/mm/yyyy".
    return text.mid(6, 2) + u'/' + text.mid(4, 2) + u'/' + text.left(4);
}

QString displayText(int col, const QString &text, bool seenWithDate)
{
    switch (col) {
    case ColRating:
    case ColMyRating:
        return QString();
    case ColSeen:
        return seenWithDate ? seenDateText(text) : QString();
    case ColAdded:
        return addedDateText(text);
    default:
        return text;
    }
}

QString hint(int col, bool header, const QString &text, bool seenWithDate)
{
    // Among header cells, only the Seen header in undated mode has a hint.
    if (header)
        return col == ColSeen && !seenWithDate ? QStringLiteral("Seen") : QString();
    switch (col) {
    case ColTitle:
    case ColOriginalTitle:
    case ColGenre:
    case ColDirector:
    case ColCountry:
    case ColLength:
        return text;
    case ColRating:
        return text.isEmpty() ? QString() : text + u'%';
    case ColSeen:
        if (seenWithDate)
            return QString();
        // In undated mode the hint shows "-" for an unseen or undated cell, and the date
        // otherwise.
        return text.size() < 2 ? QStringLiteral("-") : seenDateText(text);
    default:
        return col >= ColCustom1 ? text : QString();
    }
}

QString accessibleText(int col, const QString &text)
{
    switch (col) {
    case ColRating:
        return text.isEmpty() ? QString() : text + u'%';
    case ColMyRating: {
        const int stars = ratingStars(text);
        return stars > 0 ? QStringLiteral("%1 of 10").arg(stars) : QString();
    }
    default:
        return QString();
    }
}

QString accessibleHeader(int col, bool seenWithDate)
{
    return col == ColSeen && !seenWithDate ? QStringLiteral("Seen") : QString();
}

QString markedDescription() { return QStringLiteral("marked"); }

int previewStars(int d)
{
    // Values 1 to 11 give one star, then one more star per 10: 12 gives 2, 22 gives 3, and 92 to
    // 104 give 10. Anything outside 1..104 gives 0.
    if (d < 1 || d > 104)
        return 0;
    if (d <= 11)
        return 1;
    return qMin(10, (d - 2) / 10 + 1);
}

int clickedRating(int d)
{
    // Like previewStars, shifted by one: 0 to 12 give 1, 13 gives 2, and 93 to 105 give 10 (103
    // would compute 11 and is capped). Anything outside 0..105 gives 0.
    if (d < 0 || d > 105)
        return 0;
    if (d <= 12)
        return 1;
    return qMin(10, (d - 3) / 10 + 1);
}

int ratingStars(const QString &text)
{
    const std::optional<qint64> n = text::readInteger(text);
    return n && *n >= 1 && *n <= 10 ? int(*n) : 0;
}

QImage starImage(bool preview)
{
    QImage image(10, 9, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    const QPointF centre(5.0, 4.9);
    for (int i = 0; i < 10; ++i) {
        // Ten points alternate between outer radius 5 and inner radius 2.1, 36 degrees apart,
        // starting straight up, which makes a five-pointed star in the 10 by 9 image.
        const double r = i % 2 == 0 ? 5.0 : 2.1;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    // A preview star is drawn at half opacity.
    p.setOpacity(preview ? 0.5 : 1.0);
    p.setPen(QPen(QColor(176, 120, 0), 0.6));
    p.setBrush(QColor(255, 196, 0));
    p.drawPolygon(star);
    return image;
}

} // namespace GridDisplay
