#pragma once

#include "media/mediainfo.h"
#include "model/movietable.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The print options, each kept in its own setting ("print_picture", "print_actors",
// "print_storyline", "print_pagination").
struct PrintOptions
{
    bool picture = true;
    bool actors = true;
    bool storyline = true;
    bool pagination = true;
};

// The print page: the template's movie block filled once per movie, optionally gathered into
// printed pages, between the template's lines before and after the block.
//
// The movie block starts at the line holding <div class="movie"> and runs, line by line and
// without the line breaks, until the "</div>" that closes it (lines are counted: one holding
// "<div" opens, one holding "</div>" closes). Every value taken from a movie row is HTML-escaped,
// so a title such as "<script>" or "Tom & Jerry" shows as text; the template and the user's
// "Other data" text are HTML and go in as they are. Placeholders are replaced at their first
// occurrence.
//
// A plain function of its input: no files, no threads (the job around it does those).
namespace PrintPage {

// Height in pixels of a text word-wrapped in a box 660 pixels wide (the page's measuring font).
using Measure = std::function<int(const QString &text)>;
// The media placeholders of a movie from its files cell (reads the existing files).
using MediaReader = std::function<MediaPlaceholders(const QString &filesCell)>;

struct Input
{
    QString templateText;
    QString otherData;             // "Other data": HTML; line breaks become <br>
    std::vector<MovieRow> movies;  // in the order they are printed
    QString picturesFolder;        // where <id>.jpg posters are looked for
    QString picturePrefix = QStringLiteral("./pictures/");  // how the page refers to them
    PrintOptions options;
    Measure measure;               // needed with pagination
    MediaReader media;             // needed when the block holds a media placeholder
};

enum class Status { Done, Stopped, BadTemplate };

struct Result
{
    Status status = Status::Done;
    QString html;   // the whole page when Done
    QString error;  // why the template could not be used when BadTemplate
};

// Asked between movies; true ends the build early with Status::Stopped.
using StopCheck = std::function<bool()>;
// 0..100 after each movie but the last.
using Progress = std::function<void(int percent)>;

Result build(const Input &input, const StopCheck &stop = {}, const Progress &progress = {});

// The movies a page prints, in list order: of the shown rows (table rows, in any order), the
// marked ones, or all of them when none of them is marked.
std::vector<MovieRow> printedMovies(const MovieTable &table, std::vector<int> shownRows);

// The pieces, for tests and for the measuring of pagination.
constexpr int PageHeight = 1067;   // a printed page holds movies up to this height
constexpr int MaxActors = 20;      // names printed before "..."
// The base height of a movie block by what it prints.
int baseHeight(bool actorsPrinted, bool storylinePrinted);
// "Name (Character), Name, ..." of a cast cell: at most 20 names, then "..." when more follow.
QString actorsText(const QString &castCell);

} // namespace PrintPage
