#pragma once

#include <QtGlobal>

// How the index file is laid out; shared by the importer that writes it and the index that
// reads it.
//
//   meta(key, value)                      "format", "imported", "data_date", counts
//   titles(id, type, title, original, year, end_year, minutes, genres, rating, votes)
//   akas(title, ordering, text, region, display)            every alternative title (text NULL:
//                                         the same as the primary title)
//   directors(title, ordering, name)      from title.crew, in its order
//   cast(title, ordering, name, characters)                 actors, actresses, self
//   names(id, name)                       only the people the titles above name
//   search_keys(id, key, hash, source, year)
//                                         every distinct search key of a title: its hash (for
//                                         whole-title matches), where its text is (0 the primary
//                                         title, -1 the original title, n > 0 the aka of ordering
//                                         n: the texts are not stored twice) and the title's year
//                                         (0: unknown), so that ranking needs no other table
//   search                                full-text index over search_keys.key
//
// A search key's id packs the title's popularity, the title and the key's number, so that the
// full-text index hands out its matches most-voted first and a key leads to its title without
// a lookup: id = (VotesCeiling - votes) << 33 | title << 6 | number.
namespace datasets::schema {

constexpr int Format = 4;

// search_keys.source
constexpr int PrimarySource = 0;
constexpr int OriginalSource = -1;

constexpr int KeyNumberBits = 6;           // up to 64 distinct keys per title
constexpr int TitleBits = 27;              // title numbers below 134,217,728
constexpr qint64 VotesCeiling = (qint64(1) << 23) - 1;
constexpr int MaxKeysPerTitle = 1 << KeyNumberBits;

inline qint64 keyBase(qint64 title, qint64 votes)
{
    const qint64 v = votes < 0 ? 0 : (votes > VotesCeiling ? VotesCeiling : votes);
    return ((VotesCeiling - v) << (TitleBits + KeyNumberBits)) | (title << KeyNumberBits);
}
inline qint64 titleOfKey(qint64 keyId)
{
    return (keyId >> KeyNumberBits) & ((qint64(1) << TitleBits) - 1);
}
inline bool titleFitsKeys(qint64 title) { return title > 0 && title < (qint64(1) << TitleBits); }

// titles.type
enum class TitleType : int {
    Movie = 1,
    TvMovie = 2,
    TvSeries = 3,
    TvMiniSeries = 4,
    Video = 5,
    Short = 6,
    TvShort = 7,
};
inline bool isSeries(int type)
{
    return type == int(TitleType::TvSeries) || type == int(TitleType::TvMiniSeries);
}

} // namespace datasets::schema
