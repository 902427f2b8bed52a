#include "stringhelpers.h"

#include <algorithm>

namespace text {

static bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

int countOccurrences(const QString &sub, const QString &s)
{
    if (sub.isEmpty() || s.isEmpty())
        return 0;
    QString rest = s;
    rest.remove(sub);
    return int((s.size() - rest.size()) / sub.size());
}

int lastPosition(const QString &sub, const QString &s)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype i = s.lastIndexOf(sub);
    return i < 0 ? 0 : int(i + 1);
}

int relativePosition(const QString &sub, const QString &s, int from)
{
    if (from < 1 || from > s.size() || sub.isEmpty())
        return 0;
    const qsizetype i = s.indexOf(sub, from - 1);
    return i < 0 ? 0 : int(i - (from - 1) + 1);
}

QString reversed(const QString &s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

QString digitsForward(int pos, const QString &s)
{
    if (pos < 1)
        return {};
    int end = pos - 1;
    while (end < s.size() && isAsciiDigit(s.at(end)))
        ++end;
    return s.mid(pos - 1, end - (pos - 1));
}

QString digitsBackward(int pos, const QString &s)
{
    if (pos < 1 || pos > s.size())
        return {};
    int start = pos;  // one past the run's first character, 1-based
    while (start >= 1 && isAsciiDigit(s.at(start - 1)))
        --start;
    return s.mid(start, pos - start);
}

QString stripDiacritics(const QString &title)
{
    static const char16_t from[] = u"ÁáÉéÍíÓóÚúČčĎďĚěŇňÝýŘřŠšŤťŮůŽž";
    static const char16_t to[] = u"AaEeIiOoUuCcDdEeNnYyRrSsTtUuZz";
    // Titles from file systems that store letters decomposed (i + combining acute) are composed
    // first, so that they lose their accents like any other.
    QString s = title.normalized(QString::NormalizationForm_C);
    for (QChar &ch : s) {
        if (ch.unicode() < 0xC0)
            continue;
        for (size_t i = 0; from[i]; ++i) {
            if (ch.unicode() == from[i]) {
                ch = QChar(to[i]);
                break;
            }
        }
    }
    return s;
}

} // namespace text
