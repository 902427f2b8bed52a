#pragma once

#include <QList>
#include <QString>

#include <array>

// Reading the site's answer to a title search. Pure functions over the page text.
namespace imdb {

// One found movie: title, "year - director" (either part may be missing), title id digits.
struct Candidate
{
    QString title;
    QString description;
    QString id;

    bool isEmpty() const { return title.isEmpty() && description.isEmpty() && id.isEmpty(); }
    bool operator==(const Candidate &o) const
    {
        return title == o.title && description == o.description && id == o.id;
    }
};

struct SearchAnswer
{
    enum class Kind {
        List,       // the XML list of results
        TitlePage,  // an exact match: the title's own page
        VideoGame,  // an exact match that is a video game: no candidate, the search job ends
        Unknown,    // neither: no candidate
    };
    Kind kind = Kind::Unknown;
    std::array<Candidate, 4> candidates;  // unfilled ones are empty
    QString rest;                    // unread remainder of a list answer; empty: nothing more
};

// The answer to "/xml/find?tt=on&q=...": an XML list (its text has "<IMDbResults>" right after
// its first character) read up to four candidates, entities whose description says "video
// game" skipped; or the page of the one title that matched exactly.
SearchAnswer parseSearchAnswer(const QString &page);

// "Next results": up to four further candidates from a stored rest, video games included. The
// rest is replaced by what remains after them (empty when no entity is left).
std::array<Candidate, 4> parseMoreResults(QString &rest);

// Whether a stored rest still holds an entity ("Next results" stays enabled).
bool hasMoreResults(const QString &rest);

// One entry of a list answer written by a source other than the site.
struct ListEntry
{
    QString id;        // title id digits
    QString title;
    int year = 0;      // 0: unknown
    QString director;  // empty: none
};
// The text of a list answer holding the entries in order, in the form parseSearchAnswer and
// parseMoreResults read: they give back each entry's title (unchanged: no edition phrase is
// removed), "year - director" and id. A source that is not the site answers in this form so that
// the add window's candidates and its "Next results" work the same with it.
QString writeSearchList(const QList<ListEntry> &entries);

} // namespace imdb
