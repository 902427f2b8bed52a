#pragma once

#include <QString>

// The three-part header and footer of printed pages, in the page-setup language of the print:
// "&b" separates the left, centre and right parts, "&p" is the page number, "&P" the page
// count, "&w" the page's title, "&u" its address, "&d" the date, "&t" the time and "&&" an
// ampersand.
namespace PageDecoration {

struct Parts
{
    QString left;
    QString centre;
    QString right;
};

// left + "&b" + centre + "&b" + right.
QString compose(const Parts &parts);
// The parts of a composed text (a text without "&b" is all left part).
Parts split(const QString &text);

struct Context
{
    int page = 1;
    int pageCount = 1;
    QString title;
    QString address;
};
// A part with its codes replaced.
QString expand(const QString &part, const Context &context);

// The default footer: the page number and count in the centre.
inline QString defaultCentreFooter() { return QStringLiteral("&p / &P"); }

} // namespace PageDecoration
