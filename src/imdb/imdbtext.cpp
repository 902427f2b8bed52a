#include "imdbtext.h"

#include "model/stringhelpers.h"

#include <QStringView>

namespace imdb {

namespace {

// Named entities in replacement order: the five markup ones, "&nbsp;", then the Latin-1 letters
// and signs U+00A1..U+00FF in code-point order. A value of 0 means the entity's own character
// (those that code page 1250 also has); anything else is the approximation written there.
struct NamedEntity
{
    const char16_t *name;
    char16_t own;
    const char16_t *approximation;
};

const NamedEntity NamedEntities[] = {
    {u"&quot;", u'"', nullptr},      {u"&apos;", u'\'', nullptr},    {u"&amp;", u'&', nullptr},
    {u"&lt;", u'<', nullptr},        {u"&gt;", u'>', nullptr},       {u"&nbsp;", 0, u" "},
    {u"&iexcl;", 0, u"!"},           {u"&cent;", 0, u"c"},           {u"&pound;", 0, u"L"},
    {u"&curren;", 0x00A4, nullptr},  {u"&yen;", 0, u"Y"},            {u"&brvbar;", 0x00A6, nullptr},
    {u"&sect;", 0x00A7, nullptr},    {u"&uml;", 0x00A8, nullptr},    {u"&copy;", 0x00A9, nullptr},
    {u"&ordf;", 0, u"a"},            {u"&laquo;", 0x00AB, nullptr},  {u"&not;", 0x00AC, nullptr},
    {u"&shy;", 0x00AD, nullptr},     {u"&reg;", 0x00AE, nullptr},    {u"&macr;", 0, u"\u2014"},
    {u"&deg;", 0x00B0, nullptr},     {u"&plusmn;", 0x00B1, nullptr}, {u"&sup2;", 0, u"2"},
    {u"&sup3;", 0, u"3"},            {u"&acute;", 0x00B4, nullptr},  {u"&micro;", 0x00B5, nullptr},
    {u"&para;", 0x00B6, nullptr},    {u"&middot;", 0x00B7, nullptr}, {u"&cedil;", 0x00B8, nullptr},
    {u"&sup1;", 0, u"1"},            {u"&ordm;", 0, u"o"},           {u"&raquo;", 0x00BB, nullptr},
    {u"&frac14;", 0, u"1"},          {u"&frac12;", 0, u"1"},         {u"&frac34;", 0, u"3"},
    {u"&iquest;", 0, u"?"},          {u"&Agrave;", 0, u"A"},         {u"&Aacute;", 0x00C1, nullptr},
    {u"&Acirc;", 0x00C2, nullptr},   {u"&Atilde;", 0, u"A"},         {u"&Auml;", 0x00C4, nullptr},
    {u"&Aring;", 0, u"A"},           {u"&AElig;", 0, u"A"},          {u"&Ccedil;", 0x00C7, nullptr},
    {u"&Egrave;", 0, u"E"},          {u"&Eacute;", 0x00C9, nullptr}, {u"&Ecirc;", 0, u"E"},
    {u"&Euml;", 0x00CB, nullptr},    {u"&Igrave;", 0, u"I"},         {u"&Iacute;", 0x00CD, nullptr},
    {u"&Icirc;", 0x00CE, nullptr},   {u"&Iuml;", 0, u"I"},           {u"&ETH;", 0, u"?"},
    {u"&Ntilde;", 0, u"N"},          {u"&Ograve;", 0, u"O"},         {u"&Oacute;", 0x00D3, nullptr},
    {u"&Ocirc;", 0x00D4, nullptr},   {u"&Otilde;", 0, u"O"},         {u"&Ouml;", 0x00D6, nullptr},
    {u"&times;", 0x00D7, nullptr},   {u"&Oslash;", 0, u"O"},         {u"&Ugrave;", 0, u"U"},
    {u"&Uacute;", 0x00DA, nullptr},  {u"&Ucirc;", 0, u"U"},          {u"&Uuml;", 0x00DC, nullptr},
    {u"&Yacute;", 0x00DD, nullptr},  {u"&THORN;", 0, u"?"},          {u"&szlig;", 0x00DF, nullptr},
    {u"&agrave;", 0, u"a"},          {u"&aacute;", 0x00E1, nullptr}, {u"&acirc;", 0x00E2, nullptr},
    {u"&atilde;", 0, u"a"},          {u"&auml;", 0x00E4, nullptr},   {u"&aring;", 0, u"a"},
    {u"&aelig;", 0, u"a"},           {u"&ccedil;", 0x00E7, nullptr}, {u"&egrave;", 0, u"e"},
    {u"&eacute;", 0x00E9, nullptr},  {u"&ecirc;", 0, u"e"},          {u"&euml;", 0x00EB, nullptr},
    {u"&igrave;", 0, u"i"},          {u"&iacute;", 0x00ED, nullptr}, {u"&icirc;", 0x00EE, nullptr},
    {u"&iuml;", 0, u"i"},            {u"&eth;", 0, u"?"},            {u"&ntilde;", 0, u"n"},
    {u"&ograve;", 0, u"o"},          {u"&oacute;", 0x00F3, nullptr}, {u"&ocirc;", 0x00F4, nullptr},
    {u"&otilde;", 0, u"o"},          {u"&ouml;", 0x00F6, nullptr},   {u"&divide;", 0x00F7, nullptr},
    {u"&oslash;", 0, u"o"},          {u"&ugrave;", 0, u"u"},         {u"&uacute;", 0x00FA, nullptr},
    {u"&ucirc;", 0, u"u"},           {u"&uuml;", 0x00FC, nullptr},   {u"&yacute;", 0x00FD, nullptr},
    {u"&thorn;", 0, u"?"},           {u"&yuml;", 0, u"y"},
};
static_assert(sizeof(NamedEntities) / sizeof(NamedEntities[0]) == 101);

// The character a numeric reference names, or an empty text for digits that name none (no
// digits, a bad digit, zero, a lone surrogate half or a value past U+10FFFF).
QString referencedCharacter(QStringView digits, int base)
{
    if (digits.isEmpty() || digits.size() > 8)
        return {};
    bool ok = false;
    const uint value = digits.toUInt(&ok, base);
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {};
    // toUInt accepts a sign and blanks; a reference has digits only.
    for (QChar c : digits) {
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!text::isAsciiDigit(c) && !(base == 16 && hex))
            return {};
    }
    const char32_t cp = value;
    return QString::fromUcs4(&cp, 1);
}

// Steps 1 and 2 of the decoding: from the end of the text backwards, each reference that starts
// with prefix is replaced (at its first occurrence in the text) by its character.
void decodeNumeric(QString &text, QStringView prefix, int base)
{
    qsizetype searchFrom = text.size();  // the previous find; the next find lies before it
    while (searchFrom > 0) {
        const qsizetype start = text.lastIndexOf(prefix, searchFrom - 1);
        if (start < 0)
            break;
        searchFrom = start;
        const qsizetype end = text.indexOf(u';', start + prefix.size());
        if (end < 0)
            continue;
        const QString reference = text.mid(start, end - start + 1);
        const QString ch = referencedCharacter(
            QStringView(text).mid(start + prefix.size(), end - start - prefix.size()), base);
        if (ch.isEmpty())
            continue;
        const qsizetype first = text.indexOf(reference);
        text.replace(first, reference.size(), ch);
        // The replaced copy may lie before the find; the text then moved left under it, so the
        // reference at the find (if it is another copy) is still before searchFrom.
    }
}

} // namespace

QString decodeEntities(const QString &input)
{
    QString text = input;
    if (!text.contains(u'&'))
        return text;
    decodeNumeric(text, u"&#x", 16);
    decodeNumeric(text, u"&#", 10);
    for (const NamedEntity &e : NamedEntities) {
        const QStringView name(e.name);
        if (!text.contains(name))
            continue;
        if (e.approximation)
            text.replace(name.toString(), QStringView(e.approximation).toString());
        else
            text.replace(name.toString(), QString(QChar(e.own)));
    }
    return text;
}

QString cleanTitle(const QString &title)
{
    static const char16_t *const Phrases[] = {
        u"The Special Edition - ", u"35mm Special",       u"35mm 3D Special",
        u"An IMAX 3D Experience",  u"The IMAX Experience", u"Special Edition",
        u"T4 Movie Special",       u"T4 Premiere Special", u"World Premiere Special",
        u"The Motion Picture",
    };
    QString t = title;
    for (const char16_t *phrase : Phrases) {
        const QStringView p(phrase);
        const qsizetype i = t.indexOf(p);
        if (i >= 0)
            t.remove(i, p.size());
    }
    if (t.endsWith(QLatin1String(" - ")))
        t.chop(3);
    else if (t.endsWith(QLatin1String(": ")))
        t.chop(2);
    else if (t.endsWith(u' '))
        t.chop(1);
    return t;
}

QString percentEncode(const QString &text)
{
    QString out;
    out.reserve(text.size() * 3);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')
                           || text::isAsciiDigit(c) || u == u'-' || u == u'.' || u == u'_'
                           || u == u'~';
        if (plain) {
            out += c;
        } else {
            out += u'%';
            out += QStringLiteral("%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString searchQuery(const QString &title)
{
    return percentEncode(text::stripDiacritics(title));
}

bool isAllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!text::isAsciiDigit(c))
            return false;
    return true;
}

bool loginAccepted(const QString &page)
{
    return page.indexOf(QLatin1String("register/logout"), 3999) >= 0;
}

} // namespace imdb
