#include "moviecopy.h"

#include "browse/moviedetails.h"
#include "browse/rtf.h"
#include "model/fileitem.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace MovieCopy {

namespace {

// A placeholder found in a template: where it stands and which it is.
struct Occurrence
{
    int position;
    int length;
    int placeholder;  // index into placeholders()
};

// Every placeholder in text, left to right without overlaps; where two start at the same
// place the longer wins ("%imdb_address" over "%imdb").
QVector<Occurrence> occurrencesIn(const QString &text)
{
    const QStringList &all = placeholders();
    QVector<Occurrence> found;
    for (qsizetype i = text.indexOf(u'%'); i >= 0; i = text.indexOf(u'%', i)) {
        int best = -1;
        for (int p = 0; p < all.size(); ++p)
            if (QStringView(text).sliced(i).startsWith(all.at(p))
                && (best < 0 || all.at(p).size() > all.at(best).size()))
                best = p;
        if (best < 0) {
            ++i;
            continue;
        }
        found.append({int(i), int(all.at(best).size()), best});
        i += all.at(best).size();
    }
    return found;
}

// The files cell's first item, when the movie has files.
FileItem firstFile(const MovieTable &table, int row)
{
    const QStringList items = FileItem::itemsOf(table.cell(ColFiles, row));
    return items.isEmpty() ? FileItem() : FileItem::parse(items.first());
}

} // namespace

const QStringList &placeholders()
{
    static const QStringList all{
        QStringLiteral("%title"),    QStringLiteral("%original_title"), QStringLiteral("%genre"),
        QStringLiteral("%director"), QStringLiteral("%country"),        QStringLiteral("%year"),
        QStringLiteral("%length"),   QStringLiteral("%imdb"),           QStringLiteral("%my"),
        QStringLiteral("%storyline"), QStringLiteral("%note"),          QStringLiteral("%imdb_address"),
        QStringLiteral("%location"), QStringLiteral("%size"),           QStringLiteral("%custom1"),
        QStringLiteral("%custom2"),  QStringLiteral("%custom3")};
    return all;
}

QVector<int> rowsToCopy(const MovieTable &table, const QVector<int> &shownRows)
{
    if (table.markedCount() == 0)
        return shownRows;
    QVector<int> marked;
    for (int r : shownRows)
        if (table.isMarked(r))
            marked << r;
    return marked;
}

void fill(QTextDocument &document, const MovieTable &table, int row, const QString &siteRoot)
{
    const auto cell = [&](int column) { return table.cell(column, row); };
    const FileItem file = firstFile(table, row);
    const bool hasFile = !file.path.isEmpty();
    const QString rating = cell(ColRating);
    const QString mine = cell(ColMyRating);
    // In the order of placeholders().
    const QString values[] = {
        cell(ColTitle),
        cell(ColOriginalTitle),
        cell(ColGenre),
        cell(ColDirector),
        cell(ColCountry),
        cell(ColYear),
        cell(ColLength),
        rating.isEmpty() ? QString() : rating + u'%',
        mine.isEmpty() ? QString() : mine + QStringLiteral("/10"),
        cell(ColStoryline),
        cell(ColNote),
        MovieDetails::moviePageUrl(siteRoot, cell(ColImdbId)),
        file.path,
        hasFile ? QString::number(FileItem::megabytes(file.sizeBytes)) + QStringLiteral("MB") : QString(),
        cell(ColCustom1),
        cell(ColCustom2),
        cell(ColCustom3),
    };
    static_assert(std::size(values) == 17);

    // One pass over the template as written: a value is never read again as a template, so a
    // title that reads "%note" stays as it is. Replaced from the end, so that the places found
    // before stay where they are. The raw text counts a paragraph break as one character, like
    // the document's positions.
    const QVector<Occurrence> found = occurrencesIn(document.toRawText());
    QTextCursor cursor(&document);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        cursor.setPosition(it->position + 1);
        const QTextCharFormat format = cursor.charFormat();  // of the placeholder's first character
        cursor.setPosition(it->position);
        cursor.setPosition(it->position + it->length, QTextCursor::KeepAnchor);
        cursor.insertText(values[it->placeholder], format);
    }
}

std::unique_ptr<QTextDocument> build(const QTextDocument &movieTemplate,
                                     const QTextDocument &separator, const MovieTable &table,
                                     const QVector<int> &rows, const QString &siteRoot)
{
    auto result = std::make_unique<QTextDocument>();
    result->setDefaultFont(movieTemplate.defaultFont());
    QTextCursor end(result.get());
    const QTextDocumentFragment separatorContent(&separator);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        std::unique_ptr<QTextDocument> movie(movieTemplate.clone());
        fill(*movie, table, rows.at(i), siteRoot);
        end.movePosition(QTextCursor::End);
        end.insertFragment(QTextDocumentFragment(movie.get()));
        if (i + 1 < rows.size() && !separator.isEmpty()) {
            end.movePosition(QTextCursor::End);
            end.insertFragment(separatorContent);
        }
    }
    return result;
}

Formats formatsOf(const QTextDocument &document)
{
    return {document.toPlainText(), document.toHtml(), rtf::write(document)};
}

} // namespace MovieCopy
