#pragma once

#include "imdb/imdbaccount.h"
#include "retrieval/retrievalhost.h"

#include "browse/commandstate.h"

#include "model/movielist.h"
#include "model/listdocument.h"
#include "model/settings.h"

#include <memory>

// A list without a window: the document, the table and the grid's state as plain values, for
// the command line and for tests. What a main window would show is recorded in public fields.
class HeadlessHost : public CurrentMovie, public RetrievalHost
{
public:
    HeadlessHost(Prompter &prompter, const Settings &settings, const QString &dataFolder);
    ~HeadlessHost() override;

    MovieList &movies() { return m_movies; }
    const MovieTable &table() const { return m_movies.table(); }

    // RetrievalHost
    ListDocument &document() override { return *m_document; }
    Settings &settings() override { return m_settings; }
    Prompter &prompter() const override { return m_prompter; }
    imdb::ImdbAccount &account() override { return m_account; }
    int currentRow() const override { return m_current; }
    int topRow() const override { return m_top; }
    void setTopRow(int row) override { m_top = row; }
    void selectRow(int row) override;
    void scrollToCurrent() override {}
    // By the settings' sort column and direction, as a main window sorts.
    void sortList() override;
    void enableMovieControls(bool selectFirst) override;
    void applyColumnHiding() override {}
    void focusGrid() override {}
    void setMainWindowEnabled(bool enabled) override { mainWindowEnabled = enabled; }
    void restoreIfMinimised() override {}
    void minimiseApplication() override {}
    void setJobRunning(bool running) override { jobRunning = running; }

    // The commands a main window would offer now (without a filter every movie is shown).
    CommandState commands() const;

    // The reactions to the document's signals.
    void disableMovieControls() { movieControlsEnabled = false; }
    void filterOnAndReselect(const QString &rememberedId, int rememberedTopRow);
    // The sort of a list being opened becomes the current sort (in the settings).
    void sortAfterLoad(int column, bool descending, bool run);

    bool mainWindowEnabled = true;
    bool movieControlsEnabled = false;
    bool jobRunning = false;

private:
    Settings m_settings;
    Prompter &m_prompter;
    imdb::ImdbAccount m_account;
    MovieList m_movies;
    std::unique_ptr<ListDocument> m_document;
    int m_current = 0;
    int m_top = 1;
};
