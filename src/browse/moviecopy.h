#pragma once

#include "model/movietable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QTextDocument;

// Copying movies as formatted text: one filled movie template per movie, the separator
// between them. Placeholders in the template stand for the movie's fields; each value takes
// the character format of the place where its placeholder stood (a bold "%title" gives a bold
// title).
namespace MovieCopy {

// The placeholders, in the order the template editor lists them.
const QStringList &placeholders();

// The movies to copy: the marked rows among the shown ones (in shown order) when any row is
// marked, otherwise every shown row.
QVector<int> rowsToCopy(const MovieTable &table, const QVector<int> &shownRows);

// Replaces the placeholders of document with the values of movie row. siteRoot: the address
// of the movie site, for "%imdb_address". A value is never scanned again, so a title that
// itself reads "%note" stays as it is.
void fill(QTextDocument &document, const MovieTable &table, int row, const QString &siteRoot);

// The copy of rows: a filled copy of movieTemplate per row, separator between them.
std::unique_ptr<QTextDocument> build(const QTextDocument &movieTemplate,
                                     const QTextDocument &separator, const MovieTable &table,
                                     const QVector<int> &rows, const QString &siteRoot);

// The forms the clipboard receives.
struct Formats
{
    QString plain;
    QString html;
    QByteArray rtf;
};
Formats formatsOf(const QTextDocument &document);

} // namespace MovieCopy
