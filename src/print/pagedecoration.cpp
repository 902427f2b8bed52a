/*
 * Converts between the three header or footer parts and the one text joining them with "&b", and
 * fills in a part's codes for one printed page. split walks the text once, moving to the next part
 * at each of the first two "&b" and leaving every other code for expand.
 */
#include "pagedecoration.h"

#include <QDateTime>
#include <QLocale>

namespace PageDecoration {

QString compose(const Parts &parts)
{
    return parts.left + QStringLiteral("&b") + parts.centre + QStringLiteral("&b") + parts.right;
}

Parts split(const QString &text)
{
    Parts parts;
    QString *target[] = {&parts.left, &parts.centre, &parts.right};
    int which = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            const QChar code = text.at(i + 1);
            // A third "&b" is not a separator: it stays in the right part, where expand writes it
            // out unchanged. "a&bb&bc&bd" gives left "a", centre "b", right "c&bd".
            if (code == u'b' && which < 2) {
                ++which;
                ++i;
                continue;
            }
            // Any other code stays for expand(); "&&" is kept whole so that its second "&"
            // never starts a code.
            *target[which] += text.mid(i, 2);
            ++i;
            continue;
        }
        *target[which] += text.at(i);
    }
    return parts;
}

QString expand(const QString &part, const Context &c)
{
    QString out;
    // Read once, so the date and time codes of one part agree.
    const QDateTime now = QDateTime::currentDateTime();
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar ch = part.at(i);
        if (ch != u'&' || i + 1 >= part.size()) {
            out += ch;
            continue;
        }
        switch (part.at(++i).unicode()) {
        case u'p': out += QString::number(c.page); break;
        case u'P': out += QString::number(c.pageCount); break;
        case u'w': out += c.title; break;
        case u'u': out += c.address; break;
        case u'd': out += QLocale().toString(now.date(), QLocale::ShortFormat); break;
        case u't': out += QLocale().toString(now.time(), QLocale::ShortFormat); break;
        case u'&': out += u'&'; break;
        // An unknown code stays as written: "&x" gives "&x".
        default: out += ch; out += part.at(i); break;
        }
    }
    return out;
}

} // namespace PageDecoration
