#pragma once

#include <QString>

// Text rules of the movie site shared by the search, the page readers and the login.
namespace imdb {

// Decodes HTML character references in this order: hexadecimal references from the end of the
// text backwards, then decimal ones the same way, then the 101 named entities of the table in
// table order (so "&amp;lt;" becomes "<"). Latin-1 letters that the Central European
// code page lacks come out as plain approximations ("&egrave;" gives "e"). A numeric reference
// without its ";" or with digits that name no character stays as it is.
QString decodeEntities(const QString &text);

// Removes the first occurrence of each release-edition phrase ("The Motion Picture", "Special
// Edition", ...) and then one trailing " - ", ": " or blank.
QString cleanTitle(const QString &title);

// A-Z, a-z, 0-9 and "-._~" stay; every other UTF-16 code unit becomes "%" and its value in
// upper-case hexadecimal, at least two digits ("%20", "%FC", "%151").
QString percentEncode(const QString &text);

// The query of a title search: the Czech letters' diacritics stripped (as the add window strips
// them), then percent-encoded.
QString searchQuery(const QString &title);

// Ids read from pages name picture files and go into addresses: only all-digit ids are used.
bool isAllDigits(const QString &text);

// Whether the answer to a login accepted it: "register/logout" occurs after the first 3,999
// characters of the page.
bool loginAccepted(const QString &page);

} // namespace imdb
