#pragma once

#include <QString>

class ListDocument;

// The entries of the open list's ignore list and ignored-nonexistent list that intake and adding
// change. Every change marks the list modified, because the lists are saved with it.
namespace IgnoreList {

// Appends text to the ignore list unless it is already there.
void add(ListDocument &document, const QString &text);
// Removes every entry equal to text from the ignore list.
void remove(ListDocument &document, const QString &text);

// A file item that enters a movie leaves both lists: its item key and its path the ignore list
// (a DVD is ignored by its folder), its path the ignored-nonexistent list.
void forgetFile(ListDocument &document, const QString &fileItem);

} // namespace IgnoreList
