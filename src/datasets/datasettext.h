#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

// Text rules of the downloadable movie datasets (tab-separated UTF-8 lines, "\N" for a missing
// value, arrays as comma lists, characters as JSON arrays) and the search key that titles are
// matched by. Pure functions, used by the importer and by the search alike so that both sides
// normalise a title the same way.
namespace datasets {

// The search key of a title: lower case, diacritics removed ("Pelíšky" gives "pelisky", "Ø"
// gives "o", "ß" gives "ss"), apostrophes dropped inside words ("Schindler's" gives
// "schindlers"), and the runs of letters and digits joined by one space. Empty when the title
// holds no letter or digit.
QString searchKey(const QString &title);
// The same for UTF-8 bytes (the importer's form); pure ASCII takes a fast path.
std::string searchKey(std::string_view utf8);

// A 64-bit hash of a search key's UTF-8 bytes (FNV-1a), the same on every machine: the index
// finds whole-title matches through it instead of through an index of the key texts.
qint64 keyHash(std::string_view utf8);

// The words of a search key.
QStringList keyWords(const QString &key);

// Whether bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// "\N" marks a missing value.
inline bool isMissing(std::string_view field) { return field == "\\N"; }

// The number of an id with a two-letter prefix ("tt0111161" gives 111161, "nm0000151" gives
// 151); 0 when the text is not the prefix followed by digits.
qint64 idNumber(std::string_view id, std::string_view prefix);
// The digits of an id as the list keeps them: at least seven, leading zeros kept.
QString idDigits(qint64 number);

// The characters of a cast member from the JSON array of title.principals
// (["Ellis Boyd 'Red' Redding"], ["A","B"]) joined by " / "; empty for "\N" or "[]". Escapes
// (\" \\ \/ \n \t \uXXXX with surrogate pairs) are decoded. *ok is false for a text that is no
// JSON array of strings.
std::string charactersText(std::string_view json, bool *ok = nullptr);

// A non-negative decimal number; -1 when the field is missing or not a number.
qint64 parseNumber(std::string_view field);
// A rating "7.5" as an integer times ten (75); -1 when missing or malformed.
int parseRatingTimesTen(std::string_view field);

} // namespace datasets
