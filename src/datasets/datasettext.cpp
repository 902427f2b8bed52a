/*
 * Turns titles into search keys and parses the fields of the tab-separated dataset lines. The two
 * searchKey forms must give the same key for the same text: the QString one normalises with NFKD
 * and drops marks, and the UTF-8 one handles pure ASCII byte by byte and hands anything else to
 * the QString one. keyHash, keyWords, idNumber and idDigits work on those keys and ids.
 * isValidUtf8, charactersText, parseNumber and parseRatingTimesTen check and decode raw field
 * bytes, and no call keeps state for the next.
 */
#include "datasettext.h"

#include <QStringView>

namespace datasets {

namespace {

// Apostrophe-like characters are removed without opening a gap, so "Schindler’s" with a curly
// quote gives the same "schindlers" as the straight form.
bool isApostrophe(char32_t c)
{
    return c == U'\'' || c == U'\u2019' || c == U'`' || c == U'\u02BC' || c == U'\u2018';
}

// Letters that Unicode decomposition leaves whole but a reader takes for a plain letter.
const char *plainFor(char32_t c)
{
    // Called with the lower-cased code point, so capitals such as Ø or Æ map here too.
    switch (c) {
    case U'\u00F8': return "o";   // ø
    case U'\u0142': return "l";   // ł
    case U'\u0111': return "d";   // đ
    case U'\u00F0': return "d";   // ð
    case U'\u00DF': return "ss";  // ß
    case U'\u00E6': return "ae";  // æ
    case U'\u0153': return "oe";  // œ
    case U'\u0131': return "i";   // dotless i
    case U'\u00FE': return "th";  // þ
    case U'\u0127': return "h";   // ħ
    default: return nullptr;
    }
}

// Matches ASCII letters and digits only, which is where QChar::isLetterOrNumber and this test
// agree.
bool asciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

QString searchKey(const QString &title)
{
    // NFKD splits an accented letter into its base and combining marks, which the loop drops, and
    // turns compatibility forms such as the ligature ﬁ into plain letters.
    const QString decomposed = title.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    // gap records that a separator was seen since the last kept character. One space is written
    // only before the next letter or digit and never at the start, so "  Pelíšky, 1999!" gives
    // "pelisky 1999".
    bool gap = false;
    const QList<uint> points = decomposed.toUcs4();
    for (const uint u : points) {
        const char32_t c = char32_t(u);
        const QChar::Category category = QChar::category(u);
        // Marks are skipped without setting gap, so a letter and its accent stay one word.
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing || isApostrophe(c))
            continue;
        if (!QChar::isLetterOrNumber(u)) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out += QLatin1Char(' ');
        gap = false;
        const char32_t lower = QChar::toLower(u);
        if (const char *plain = plainFor(lower))
            out += QLatin1String(plain);
        else
            out += QString::fromUcs4(&lower, 1);
    }
    return out;
}

std::string searchKey(std::string_view utf8)
{
    // Any byte of 0x80 or above sends the whole text to the QString form. For pure ASCII both
    // forms give the same key, since NFKD changes no ASCII character.
    bool ascii = true;
    for (const char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii)
        return searchKey(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))).toStdString();
    std::string out;
    out.reserve(utf8.size());
    bool gap = false;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\'' || c == '`')
            continue;
        if (!asciiAlnum(c)) {
            gap = true;
            continue;
        }
        if (gap && !out.empty())
            out += ' ';
        gap = false;
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
    }
    return out;
}

qint64 keyHash(std::string_view utf8)
{
    // These are the FNV-1a offset basis and prime. The multiply wraps modulo 2^64, and the cast
    // keeps the same bits in a signed value, which may be negative.
    quint64 h = 14695981039346656037ull;
    for (const char c : utf8) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return static_cast<qint64>(h);
}

QStringList keyWords(const QString &key)
{
    // SkipEmptyParts makes an empty key give no words.
    return key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool isValidUtf8(std::string_view bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time.
        while (i + 8 <= n) {
            quint64 word;
            // memcpy reads the eight bytes with no alignment requirement. A word with any high bit
            // set falls back to the byte-by-byte check, starting at its first byte.
            memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        char32_t cp;
        // Lead bytes C0, C1 and F5 to FF are refused outright, as are stray continuation bytes 80
        // to BF. C0 and C1 could only start overlong forms, and F5 to FF would exceed U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the bytes is invalid.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, values above U+10FFFF and UTF-16
        // surrogates: E0 80 80 decodes to 0 and fails, and ED A0 80 decodes to U+D800 and fails.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

qint64 idNumber(std::string_view id, std::string_view prefix)
{
    // At most twelve digits after the prefix keep n far below the qint64 limit. The prefix alone,
    // another prefix or any non-digit gives 0.
    if (id.size() <= prefix.size() || id.substr(0, prefix.size()) != prefix
        || id.size() > prefix.size() + 12)
        return 0;
    qint64 n = 0;
    for (size_t i = prefix.size(); i < id.size(); ++i) {
        const char c = id[i];
        if (c < '0' || c > '9')
            return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

QString idDigits(qint64 number)
{
    // Pads to width 7 with zeros on the left: 151 gives "0000151", while 12345678 keeps all eight
    // digits.
    return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'));
}

namespace {

void appendUtf8(std::string &out, char32_t cp)
{
    // The callers here pass at most U+10FFFF, since hex4 yields at most U+FFFF and a surrogate
    // pair yields at most U+10FFFF.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool hex4(std::string_view s, size_t at, char32_t *value)
{
    // Reads exactly four hex digits of either case. When fewer characters remain or one is not a
    // hex digit, it returns false.
    if (at + 4 > s.size())
        return false;
    char32_t v = 0;
    for (size_t k = at; k < at + 4; ++k) {
        const char c = s[k];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= char32_t(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= char32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= char32_t(c - 'A' + 10);
        else
            return false;
    }
    *value = v;
    return true;
}

} // namespace

std::string charactersText(std::string_view json, bool *ok)
{
    if (ok)
        *ok = true;
    std::string out;
    // A missing value or an empty field counts as no characters and keeps *ok true.
    if (isMissing(json) || json.empty())
        return out;
    const auto fail = [&] {
        if (ok)
            *ok = false;
        return std::string();
    };
    size_t i = 0;
    // Only spaces and tabs count as blanks; they are skipped around brackets, items and commas.
    const auto skipBlanks = [&] {
        while (i < json.size() && (json[i] == ' ' || json[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i >= json.size() || json[i] != '[')
        return fail();
    ++i;
    skipBlanks();
    if (i < json.size() && json[i] == ']')
        return out;
    bool first = true;
    for (;;) {
        skipBlanks();
        if (i >= json.size() || json[i] != '"')
            return fail();
        ++i;
        std::string item;
        for (;;) {
            if (i >= json.size())
                return fail();
            const char c = json[i++];
            if (c == '"')
                break;
            // Bytes other than quote and backslash are copied as they are, without a UTF-8 check.
            if (c != '\\') {
                item += c;
                continue;
            }
            if (i >= json.size())
                return fail();
            const char e = json[i++];
            switch (e) {
            case '"': item += '"'; break;
            case '\\': item += '\\'; break;
            case '/': item += '/'; break;
            // \b and \f are kept as control characters; only \n, \r and \t become spaces.
            case 'b': item += '\b'; break;
            case 'f': item += '\f'; break;
            case 'n': item += ' '; break;  // a cell holds one line
            case 'r': item += ' '; break;
            case 't': item += ' '; break;
            case 'u': {
                char32_t cp = 0;
                if (!hex4(json, i, &cp))
                    return fail();
                i += 4;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    char32_t low = 0;
                    if (i + 6 <= json.size() && json[i] == '\\' && json[i + 1] == 'u'
                        && hex4(json, i + 2, &low) && low >= 0xDC00 && low <= 0xDFFF) {
                        i += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        cp = 0xFFFD;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = 0xFFFD;
                }
                appendUtf8(item, cp);
                break;
            }
            default:
                return fail();
            }
        }
        // Items are joined in array order, so ["A","B"] gives "A / B"; an empty item still adds
        // its separator.
        if (!first)
            out += " / ";
        first = false;
        out += item;
        skipBlanks();
        if (i >= json.size())
            return fail();
        if (json[i] == ',') {
            ++i;
            continue;
        }
        // Parsing ends at the closing bracket; anything other than a comma or a bracket after an
        // item fails.
        if (json[i] == ']')
            break;
        return fail();
    }
    return out;
}

qint64 parseNumber(std::string_view field)
{
    // More than 15 digits are refused so that n * 10 cannot overflow. A sign, a blank or "\N" also
    // gives -1.
    if (field.empty() || field.size() > 15 || isMissing(field))
        return -1;
    qint64 n = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

int parseRatingTimesTen(std::string_view field)
{
    if (isMissing(field) || field.empty())
        return -1;
    const size_t dot = field.find('.');
    // The part before the dot must be 0 to 10; with no dot, substr takes the whole field.
    const qint64 whole = parseNumber(field.substr(0, dot));
    if (whole < 0 || whole > 10)
        return -1;
    int tenth = 0;
    if (dot != std::string_view::npos) {
        const std::string_view rest = field.substr(dot + 1);
        // Only the first decimal digit is kept, but the rest must still be digits: "7.56" gives
        // 75, while "7." and "7.5x" give -1, and "10" gives 100.
        if (rest.empty() || rest[0] < '0' || rest[0] > '9' || parseNumber(rest) < 0)
            return -1;
        tenth = rest[0] - '0';
    }
    return int(whole) * 10 + tenth;
}

} // namespace datasets
