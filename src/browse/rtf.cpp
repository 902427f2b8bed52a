/*
 * Converts between QTextDocument and a subset of RTF. write walks every block and fragment and
 * emits each fragment as its own group, with explicit font, size, colour and style words, then
 * builds the font and colour tables from what the body used. read checks for the "{\rtf" opening
 * and hands the bytes inside the outer group to Reader. Reader scans those bytes once and keeps a
 * stack of group states: each '{' pushes a copy and each '}' restores it. Characters with the same
 * format are buffered and inserted together, and destinations outside the subset are skipped
 * whole.
 */
#include "rtf.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <vector>

namespace rtf {

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

// The size of a run in points: its own, else the document's default font's.
double pointSizeOf(const QTextCharFormat &format, const QFont &defaultFont)
{
    // A point size set on the run wins, then a pixel size, then the default font's point or pixel
    // size. Pixels count as 0.75 points, so 16 px gives 12 pt; 12 pt is the last resort.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        return format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (defaultFont.pointSizeF() > 0)
        return defaultFont.pointSizeF();
    return defaultFont.pixelSize() > 0 ? defaultFont.pixelSize() * 0.75 : 12.0;
}

QString familyOf(const QTextCharFormat &format, const QFont &defaultFont)
{
    // Only the first family is written. An empty list or an empty first name falls back to the
    // default font's family.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return defaultFont.family();
}

// Text in the 7-bit form RTF wants: specials escaped, the rest as \uN with "?" for readers
// that do not know Unicode.
void appendText(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == u'\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            continue;  // control characters and embedded objects have no text form here
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u";
            out += QByteArray::number(int(qint16(u)));
            out += '?';
        }
    }
}

QByteArray alignmentWord(Qt::Alignment a)
{
    // The checks run in this order, so a format with several horizontal flags is written as the
    // first one that matches.
    if (a & Qt::AlignHCenter)
        return "\\qc";
    if (a & Qt::AlignJustify)
        return "\\qj";
    if (a & Qt::AlignRight)
        return "\\qr";
    return "\\ql";
}

// ---------------------------------------------------------------------------------------------
// Reading

enum class Destination : quint8 { Text, FontTable, ColourTable, Skip };

// The formatting and destination of one group. '{' pushes a copy and '}' pops it, so a change made
// inside a group ends with that group.
struct GroupState
{
    Destination destination = Destination::Text;
    int font = -1;
    double size = 0;  // points; 0: the document's default
    int colour = 0;   // index into the colour table; 0: automatic
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int unicodeSkip = 1;  // characters after \uN that stand for readers without Unicode
};

// Destinations whose content is not text of the document.
bool isSkippedDestination(const QByteArray &word)
{
    // Static, so the set is built once. It is consulted for every control word that controlWord
    // has not already handled.
    static const QSet<QByteArray> skipped{
        "stylesheet", "info",     "pict",        "object",    "header",      "headerl",
        "headerr",    "headerf",  "footer",      "footerl",   "footerr",     "footerf",
        "footnote",   "listtable", "listoverridetable",       "revtbl",      "rsidtbl",
        "pgdsctbl",   "generator", "xmlnstbl",   "themedata", "colorschememapping",
        "latentstyles", "datastore", "filetbl",  "shp",       "nonshppict",  "shppict",
        "fldinst",    "txfieldtext", "bkmkstart", "bkmkend",  "annotation",  "atnid",
        "atnauthor",  "docvar",    "userprops",  "mmathPr",   "wgrffmtfilter", "fchars",
        "lchars",     "pnseclvl",  "pntext",     "pntxta",    "pntxtb",      "listtext",
        "template",   "company",   "operator",   "title",     "subject",     "author",
        "keywords",   "doccomm",   "creatim",    "revtim",    "printim",     "buptim",
        "falt",       "panose",    "fname"};
    return skipped.contains(word);
}

// Windows-1252, the code page of \'hh escapes and of 8-bit text in the files we meet.
QChar fromCodePage1252(uchar byte)
{
    // Bytes 0x80..0x9F are looked up in this table; every other byte becomes the code point of the
    // same value.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(high[byte - 0x80]);
    return QChar(byte);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks a character that is not a hex digit, so the caller can reject the escape.
    return -1;
}

// Fills a document from RTF bytes in a single call to run(). Its position, stack and tables are
// never reset, so each Reader serves one run.
class Reader
{
public:
    Reader(QByteArray data, QTextDocument &document)
        : m_data(std::move(data)), m_document(document), m_cursor(&document)
    {
    }

    void run();

private:
    // Deeper groups than this are read as skipped content: no real document nests so deep, and
    // the state stack stays bounded.
    static constexpr int MaxDepth = 256;

    bool atEnd() const { return m_pos >= m_data.size(); }
    void controlWord(const QByteArray &word, bool hasParameter, int parameter);
    void controlSymbol(char c);
    void character(QChar c);
    void skipFallbackCharacters();
    void flush();
    QTextCharFormat formatOf(const GroupState &s) const;
    void commitFont();
    void commitColour();

    const QByteArray m_data;
    QTextDocument &m_document;
    // Starts at position 0 of the document, which read() has cleared, so text lands in reading
    // order.
    QTextCursor m_cursor;
    qsizetype m_pos = 0;

    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_overflowDepth = 0;  // groups opened beyond MaxDepth, all skipped
    bool m_ignorableNext = false;  // "\*": the group's destination is skipped unless known

    // Characters waiting to be inserted, all in m_runFormat. flush writes them when the format
    // changes, at a group boundary, at a paragraph or alignment word, and at the end.
    QString m_run;
    QTextCharFormat m_runFormat;
    bool m_firstBlock = true;
    // The alignment each new paragraph gets. \ql, \qc, \qr and \qj set it, and \pard resets it.
    Qt::Alignment m_alignment = Qt::AlignLeft;

    // The font table: font number to family name.
    QHash<int, QString> m_fonts;
    // The font table entry being read: its \f number and the name collected so far. It is
    // committed at ';' or when its group closes.
    int m_fontNumber = -1;
    QString m_fontName;
    // The colour table in order. Index 0 is the entry before the first ';'.
    std::vector<QColor> m_colours;
    // The components of the colour entry being read, -1 while not given.
    int m_red = -1, m_green = -1, m_blue = -1;
};

QTextCharFormat Reader::formatOf(const GroupState &s) const
{
    QTextCharFormat f;
    const auto font = m_fonts.constFind(s.font);
    // An unknown or unnamed font number leaves the family unset, so the document's default
    // applies.
    if (font != m_fonts.constEnd() && !font->isEmpty())
        f.setFontFamilies({*font});
    if (s.size > 0)
        f.setFontPointSize(s.size);
    // Colour 0, an index past the table and an automatic entry all leave the foreground unset.
    if (s.colour > 0 && size_t(s.colour) < m_colours.size() && m_colours[size_t(s.colour)].isValid())
        f.setForeground(m_colours[size_t(s.colour)]);
    if (s.bold)
        f.setFontWeight(QFont::Bold);
    if (s.italic)
        f.setFontItalic(true);
    if (s.underline)
        f.setFontUnderline(true);
    return f;
}

void Reader::flush()
{
    if (m_run.isEmpty())
        return;
    m_cursor.insertText(m_run, m_runFormat);
    m_run.clear();
}

void Reader::character(QChar c)
{
    switch (m_state.destination) {
    case Destination::Text: {
        const QTextCharFormat f = formatOf(m_state);
        // A format change closes the current run, so every run that is inserted has a single
        // format.
        if (!m_run.isEmpty() && f != m_runFormat)
            flush();
        m_runFormat = f;
        m_run += c;
        break;
    }
    case Destination::FontTable:
        // A ';' ends a font entry; every other character belongs to the name, which is trimmed
        // when committed.
        if (c == u';')
            commitFont();
        else
            m_fontName += c;
        break;
    case Destination::ColourTable:
        if (c == u';')
            commitColour();
        break;
    case Destination::Skip:
        break;
    }
}

void Reader::commitFont()
{
    // An entry without an \f number is dropped.
    if (m_fontNumber >= 0)
        m_fonts.insert(m_fontNumber, m_fontName.trimmed());
    m_fontName.clear();
}

void Reader::commitColour()
{
    // An entry with no component is automatic (an invalid QColor). A missing component of any
    // other entry clamps from -1 to 0, so "\red255;" gives (255, 0, 0).
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colours.emplace_back();  // automatic
    else
        m_colours.emplace_back(qBound(0, m_red, 255), qBound(0, m_green, 255), qBound(0, m_blue, 255));
    // Reset so that the next entry starts with no components.
    m_red = m_green = m_blue = -1;
}

void Reader::skipFallbackCharacters()
{
    // The characters after \uN that stand for it: a byte, an \'hh escape or a control word
    // each count as one; a group boundary ends them.
    for (int n = m_state.unicodeSkip; n > 0 && !atEnd(); --n) {
        const char c = m_data.at(m_pos);
        if (c == '{' || c == '}')
            return;
        if (c != '\\') {
            ++m_pos;
            continue;
        }
        if (m_pos + 1 < m_data.size() && m_data.at(m_pos + 1) == '\'') {
            // An \'hh escape is four bytes: the backslash, the quote and two hex digits. qMin
            // stops at the end of the data.
            m_pos = qMin(m_data.size(), m_pos + 4);
            continue;
        }
        // A control word is the backslash, its letters, an optional signed number and one
        // delimiting blank.
        ++m_pos;
        while (!atEnd() && std::isalpha(uchar(m_data.at(m_pos))))
            ++m_pos;
        while (!atEnd() && (m_data.at(m_pos) == '-' || std::isdigit(uchar(m_data.at(m_pos)))))
            ++m_pos;
        if (!atEnd() && m_data.at(m_pos) == ' ')
            ++m_pos;
    }
}

void Reader::controlSymbol(char c)
{
    // m_pos already points past the symbol character; only \' reads further.
    switch (c) {
    case '\\':
    case '{':
    case '}':
        character(QChar(uchar(c)));
        break;
    case '~':
        character(QChar::Nbsp);
        break;
    case '_':
        character(QChar(0x2011));
        break;
    case '*':
        m_ignorableNext = true;
        break;
    // A backslash followed by a line break is read as a paragraph break.
    case '\n':
    case '\r':
        controlWord("par", false, 0);
        break;
    case '\'': {
        const int hi = m_pos < m_data.size() ? hexValue(m_data.at(m_pos)) : -1;
        const int lo = m_pos + 1 < m_data.size() ? hexValue(m_data.at(m_pos + 1)) : -1;
        // When either digit is not hex, m_pos stays put, so both characters are later read as text
        // and the escape itself adds no character.
        if (hi >= 0 && lo >= 0) {
            m_pos += 2;
            character(fromCodePage1252(uchar(hi * 16 + lo)));
        }
        break;
    }
    default:
        break;  // "\-" (optional hyphen), "\|", "\:" and the like have no text here
    }
}

void Reader::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    // \* applies to the next control word only, so the flag is read and cleared before any early
    // return.
    const bool ignorable = m_ignorableNext;
    m_ignorableNext = false;
    GroupState &s = m_state;

    // Inside a skipped destination nothing counts. The group's closing brace restores the state
    // from before it.
    if (s.destination == Destination::Skip)
        return;
    if (word == "fonttbl") {
        s.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        s.destination = Destination::ColourTable;
        return;
    }
    // Listed destinations, and any word that follows \*, turn the rest of the group into skipped
    // content. \fonttbl and \colortbl are checked first, so they are read even after \*.
    if (isSkippedDestination(word) || ignorable) {
        s.destination = Destination::Skip;
        return;
    }
    if (s.destination == Destination::FontTable) {
        // Inside the font table only \f counts: it numbers the entry being read.
        if (word == "f")
            m_fontNumber = parameter;
        return;
    }
    if (s.destination == Destination::ColourTable) {
        if (word == "red")
            m_red = parameter;
        else if (word == "green")
            m_green = parameter;
        else if (word == "blue")
            m_blue = parameter;
        return;
    }

    // A word with no number, or with a non-zero one, switches its property on: "\b" and "\b1" set
    // bold, "\b0" clears it.
    const bool on = !hasParameter || parameter != 0;
    if (word == "par") {
        // Pending text goes into the old paragraph before the new block starts, and the new block
        // takes the current alignment.
        flush();
        QTextBlockFormat block;
        block.setAlignment(m_alignment);
        m_cursor.insertBlock(block);
    } else if (word == "line") {
        character(QChar::LineSeparator);
    } else if (word == "tab") {
        character(u'\t');
    } else if (word == "u") {
        // The character is added first, then the fallback characters that follow it are skipped.
        character(QChar(char16_t(parameter)));
        skipFallbackCharacters();
    } else if (word == "uc") {
        s.unicodeSkip = qBound(0, parameter, 8);
    } else if (word == "b") {
        s.bold = on;
    } else if (word == "i") {
        s.italic = on;
    } else if (word == "ul") {
        s.underline = on;
    } else if (word == "ulnone") {
        s.underline = false;
    } else if (word == "plain") {
        s.font = -1;
        s.size = 0;
        s.colour = 0;
        s.bold = s.italic = s.underline = false;
    } else if (word == "f") {
        s.font = parameter;
    } else if (word == "fs") {
        // \fs is in half points: \fs24 gives 12 points. Values above 3276 are held at 3276, and 0
        // or less means the default size.
        s.size = parameter > 0 ? qMin(parameter, 3276) / 2.0 : 0;
    } else if (word == "cf") {
        // A negative index falls back to the automatic colour.
        s.colour = qMax(0, parameter);
    } else if (word == "pard") {
        // \pard resets the alignment and applies it to the current paragraph at once.
        m_alignment = Qt::AlignLeft;
        flush();
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(m_alignment);
        m_cursor.setBlockFormat(block);
    } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
        // Any other word reaching this branch is \ql, which gives left alignment.
        m_alignment = word == "qc"   ? Qt::AlignHCenter
                      : word == "qr" ? Qt::AlignRight
                      : word == "qj" ? Qt::AlignJustify
                                     : Qt::AlignLeft;
        flush();
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(m_alignment);
        m_cursor.setBlockFormat(block);
    } else if (word == "emdash") {
        character(QChar(0x2014));
    } else if (word == "endash") {
        character(QChar(0x2013));
    } else if (word == "bullet") {
        character(QChar(0x2022));
    } else if (word == "lquote") {
        character(QChar(0x2018));
    } else if (word == "rquote") {
        character(QChar(0x2019));
    } else if (word == "ldblquote") {
        character(QChar(0x201C));
    } else if (word == "rdblquote") {
        character(QChar(0x201D));
    }
    // Every other control word is outside the subset and ignored.
}

void Reader::run()
{
    // Each pass takes one byte. Braces open and close groups, a backslash starts a control symbol
    // or word, CR and LF are dropped, and any other byte is a Windows-1252 character.
    while (!atEnd()) {
        const char c = m_data.at(m_pos++);
        // While m_overflowDepth is above 0 the state stack is left alone; only nesting is counted,
        // until the group that overflowed closes.
        if (m_overflowDepth > 0) {
            // Inside groups nested too deep: only the braces count.
            if (c == '{')
                ++m_overflowDepth;
            else if (c == '}')
                --m_overflowDepth;
            else if (c == '\\' && !atEnd())
                ++m_pos;  // an escaped brace is no brace
            continue;
        }
        if (c == '{') {
            // The run is written before the state changes, so text on each side of the brace keeps
            // its own format.
            flush();
            // At MaxDepth the new group is not pushed; it and everything inside it are skipped.
            if (int(m_stack.size()) >= MaxDepth) {
                m_overflowDepth = 1;
                continue;
            }
            m_stack.push_back(m_state);
            continue;
        }
        if (c == '}') {
            flush();
            // A last font entry with no closing ';' is still recorded when its group closes.
            if (m_state.destination == Destination::FontTable && !m_fontName.trimmed().isEmpty())
                commitFont();
            if (m_stack.empty())
                break;  // the document's closing brace
            // Restores the state from before the group's '{', which ends every change made inside
            // the group.
            m_state = m_stack.back();
            m_stack.pop_back();
            continue;
        }
        // Raw line breaks are layout of the RTF file, not text.
        if (c == '\r' || c == '\n')
            continue;
        if (c != '\\') {
            character(fromCodePage1252(uchar(c)));
            continue;
        }
        // A backslash as the last byte ends the reading.
        if (atEnd())
            break;
        const char next = m_data.at(m_pos);
        if (!std::isalpha(uchar(next))) {
            ++m_pos;
            controlSymbol(next);
            continue;
        }
        const qsizetype start = m_pos;
        // Control words stop after 32 letters. Any further letters are then read as text.
        while (!atEnd() && std::isalpha(uchar(m_data.at(m_pos))) && m_pos - start < 32)
            ++m_pos;
        const QByteArray word = m_data.mid(start, m_pos - start);
        bool hasParameter = false;
        bool negative = false;
        qint64 value = 0;
        if (!atEnd() && m_data.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (!atEnd() && std::isdigit(uchar(m_data.at(m_pos)))) {
            // Only the first 10 digits are accumulated, so the qint64 value cannot overflow; the
            // remaining digits are still consumed.
            if (digits++ < 10)
                value = value * 10 + (m_data.at(m_pos) - '0');
            ++m_pos;
            hasParameter = true;
        }
        if (!atEnd() && m_data.at(m_pos) == ' ')
            ++m_pos;  // the delimiter belongs to the control word
        // The clamp keeps the parameter within int range for every word.
        value = std::clamp<qint64>(negative ? -value : value, -65536, 131070);
        int parameter = int(value);
        if (word == "u" && parameter < 0)
            parameter += 65536;
        controlWord(word, hasParameter, parameter);
    }
    // Text still buffered when the data ends is inserted.
    flush();
}

} // namespace

// The body is built first, so the font and colour tables written after it list exactly the fonts
// and colours it used, numbered in order of first use.
QByteArray write(const QTextDocument &document)
{
    const QFont defaultFont = document.defaultFont();
    QStringList fonts;
    std::vector<QColor> colours;  // index + 1 in the table; 0 is automatic
    // Gives the family's place in fonts and appends the family the first time it is seen.
    auto fontIndex = [&fonts](const QString &family) {
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return int(i);
    };
    auto colourIndex = [&colours](const QTextCharFormat &f) {
        // A format without a foreground brush uses the automatic colour, \cf0.
        if (f.foreground().style() == Qt::NoBrush)
            return 0;
        const QColor c = f.foreground().color().toRgb();
        for (size_t i = 0; i < colours.size(); ++i)
            if (colours[i] == c)
                return int(i) + 1;
        colours.push_back(c);
        return int(colours.size());
    };

    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // \par separates blocks, so none follows the last block.
        if (block != document.begin())
            body += "\\par\n";
        // Each paragraph starts from \pard, so one paragraph's alignment never carries into the
        // next.
        body += "\\pard";
        body += alignmentWord(block.blockFormat().alignment());
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            // Every fragment is its own group with explicit font, size and colour, so no
            // formatting leaks between fragments. Example: 12 points is written as \fs24.
            body += "{\\f" + QByteArray::number(fontIndex(familyOf(f, defaultFont)));
            body += "\\fs" + QByteArray::number(qRound(pointSizeOf(f, defaultFont) * 2));
            body += "\\cf" + QByteArray::number(colourIndex(f));
            // Any weight above normal, DemiBold included, is written as bold.
            if (f.fontWeight() > QFont::Normal)
                body += "\\b";
            if (f.fontItalic())
                body += "\\i";
            if (f.fontUnderline())
                body += "\\ul";
            body += ' ';
            appendText(body, fragment.text());
            body += '}';
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // An empty document still gets one font entry, so \deff0 names a font.
    if (fonts.isEmpty())
        fonts << defaultFont.family();
    for (int i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        appendText(out, fonts.at(i));
        out += ";}";
    }
    // The lone ';' after \colortbl is the automatic entry 0 that \cf0 refers to.
    out += "}\n{\\colortbl ;";
    for (const QColor &c : colours)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
               + "\\blue" + QByteArray::number(c.blue()) + ';';
    out += "}\n";
    out += body;
    out += "}\n";
    return out;
}

bool read(const QByteArray &data, QTextDocument &document)
{
    qsizetype start = 0;
    // Leading whitespace is allowed before the opening brace. Data that does not then start with
    // "{\rtf" makes read return false and leaves the document untouched.
    while (start < data.size() && std::isspace(uchar(data.at(start))))
        ++start;
    if (!data.mid(start, 5).startsWith("{\\rtf"))
        return false;
    document.clear();
    // Starting after the opening brace keeps the document's own group off the stack, so its
    // closing '}' meets an empty stack and ends the reading.
    Reader reader(data.mid(start + 1), document);  // inside the document's group
    reader.run();
    return true;
}

} // namespace rtf
