/*
 * Measures how tall a text wraps in a box BoxWidth pixels wide in 7-point Arial, for the print
 * page's pagination.
 */
#include "pagemeasure.h"

#include <QFont>
#include <QFontMetrics>

namespace PageMeasure {

int textHeight(const QString &text)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(7);
    const QFontMetrics fm(font);
    return fm.boundingRect(QRect(0, 0, BoxWidth, 1 << 20), Qt::TextWordWrap, text).height();
}

PrintPage::Measure measure()
{
    return [](const QString &text) { return textHeight(text); };
}

} // namespace PageMeasure
