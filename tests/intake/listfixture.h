/*
 * Fixture for the file-tracking tests. TrackedList acts as the document's CurrentMovie, and it
 * records the document's cleared and reselectRequested signals into its fields. Its constructor
 * fills the table with one movie per given files cell. Tests set current to choose the current
 * row, and read the results back through table(), files(), titles() and nonexistent(). cellOf
 * forwards to FileItem::cellOf.
 */
#pragma once

#include "common/scriptedprompter.h"
#include "common/testenv.h"
#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"
#include "model/settings.h"
#include "common/treebuilder.h"

#include <QObject>
#include <QStringList>

// An open list of movies for the file-tracking tests: movie i + 1 is "Movie <i + 1>" with the
// IMDb id "000000<i + 1>" and files cell cells[i]. It follows what a window would show.
struct TrackedList : public CurrentMovie
{
    TestHome home;
    MovieList movies;
    Settings settings;
    ScriptedPrompter prompter;
    // Members are initialised in declaration order, so home, movies, settings and prompter must
    // stay above document, which takes them.
    ListDocument document{movies, settings, prompter, home.path()};
    bool cleared = false;
    QString reselectedId;
    int current = 0;

    explicit TrackedList(const QStringList &cells = {})
    {
        document.setCurrentMovie(this);
        // Using &document as the context ends both connections when the document goes.
        QObject::connect(&document, &ListDocument::cleared, &document, [this] { cleared = true; });
        QObject::connect(&document, &ListDocument::reselectRequested, &document,
                         [this](const QString &id) { reselectedId = id; });
        // The row number r from appendMovie sets the title and the id, so cells.at(i) lands in row
        // r.
        movies.reset([&](MovieTable &t) {
            for (int i = 0; i < cells.size(); ++i) {
                const int r = t.appendMovie();
                t.setCell(ColTitle, r, QStringLiteral("Movie %1").arg(r));
                // Zero-padded to seven digits: row 3 gets "0000003".
                t.setCell(ColImdbId, r, QStringLiteral("%1").arg(r, 7, 10, QChar(u'0')));
                t.setCell(ColFiles, r, cells.at(i));
                t.setCell(ColSeries, r, QStringLiteral("0"));
                t.setCell(ColHdCount, r, QStringLiteral("0"));
            }
        });
    }
    // current starts at 0; tests set it to choose the current row.
    int currentRow() const override { return current; }
    int topRow() const override { return 1; }

    const MovieTable &table() const { return document.table(); }
    QString files(int row) const { return table().cell(ColFiles, row); }
    // Rows are numbered from 1 through movieCount().
    QStringList titles() const
    {
        QStringList t;
        for (int r = 1; r <= table().movieCount(); ++r)
            t << table().cell(ColTitle, r);
        return t;
    }
    // Returned by reference, so tests can edit the ignored-nonexistent list in place.
    QStringList &nonexistent() { return document.sideList(SideFiles::IgnoredNonexistent); }
};

inline QString cellOf(const QStringList &items) { return FileItem::cellOf(items); }
