/*
 * Small text routines that parse integers, find substrings, cut out runs of digits and strip Czech
 * diacritics. They share no state. Each one turns the callers' 1-based positions into Qt's 0-based
 * indexes on entry, and turns indexes back into positions on return, with 0 for "not found".
 */
#include "stringhelpers.h"

#include <algorithm>
#include <limits>

namespace text {

std::optional<qint64> readInteger(QStringView s)
{
    const QStringView t = s.trimmed();
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == u'-';
    if (negative || (!t.isEmpty() && t[0] == u'+'))
        ++i;
    if (i == t.size())
        return std::nullopt;
    // Collected as a magnitude, which for a negative number may reach one past qint64's maximum.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    quint64 v = 0;
    for (; i < t.size(); ++i) {
        if (!isAsciiDigit(t[i]))
            return std::nullopt;
        const unsigned digit = t[i].unicode() - u'0';
        // Checks before multiplying that v * 10 + digit stays within limit: "-9223372036854775808"
        // reaches limit exactly and comes back as qint64's minimum, while any larger magnitude
        // gives nothing.
        if (v > (limit - digit) / 10)
            return std::nullopt;
        v = v * 10 + digit;
    }
    return negative ? qint64(0 - v) : qint64(v);
}

int countOccurrences(const QString &sub, const QString &s)
{
    if (sub.isEmpty() || s.isEmpty())
        return 0;
    QString rest = s;
    rest.remove(sub);
    // Each removed occurrence shortens the text by sub.size(): "ab" in "abcab" leaves "c", and (5
    // - 1) / 2 = 2.
    return int((s.size() - rest.size()) / sub.size());
}

qsizetype lastPosition(QStringView sub, QStringView s)
{
    if (sub.isEmpty())
        return 0;
    const qsizetype i = s.lastIndexOf(sub);
    return i < 0 ? 0 : i + 1;
}

qsizetype relativePosition(QStringView sub, QStringView s, qsizetype from)
{
    if (from < 1 || from > s.size() || sub.isEmpty())
        return 0;
    const qsizetype i = s.indexOf(sub, from - 1);
    // Turned into a position within the part: "c" in "abcabc" from 4 is found at index 5, giving 5
    // - 3 + 1 = 3.
    return i < 0 ? 0 : i - (from - 1) + 1;
}

QString reversed(const QString &s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

QString digitsForward(qsizetype pos, QStringView s)
{
    if (pos < 1 || pos > s.size())
        return {};
    qsizetype end = pos - 1;
    while (end < s.size() && isAsciiDigit(s.at(end)))
        ++end;
    return s.mid(pos - 1, end - (pos - 1)).toString();
}

QString digitsBackward(qsizetype pos, QStringView s)
{
    if (pos < 1 || pos > s.size())
        return {};
    qsizetype start = pos;  // the index of the run's first character
    // With "ab123c" and pos 5 the loop starts at index 5 and steps back over "3", "2" and "1" to
    // index 2, giving "123".
    while (start >= 1 && isAsciiDigit(s.at(start - 1)))
        --start;
    return s.mid(start, pos - start).toString();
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
        // from and to are matched by index, so a letter added to one needs its plain letter at the
        // same place in the other.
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
