/*
 * Joins the list document's signals to the main window's methods, one connection each, with a
 * pointer to the window captured in every lambda. The controller is the context of all the
 * connections, so destroying it disconnects them. MainWindow::makeDocument relies on that when it
 * resets the controller before replacing the document.
 */
#include "listcontroller.h"

#include "app/widgets/mainwindow.h"

#include "model/listdocument.h"

ListController::ListController(ListDocument &document, MainWindow &window)
{
    // Connected with this controller as the context: the connections end with it.
    MainWindow *w = &window;
    connect(&document, &ListDocument::captionChanged, this,
            [w](const QString &caption) { w->setCaption(caption); });
    connect(&document, &ListDocument::modifiedChanged, this,
            [w] { w->updateCommands(); });
    connect(&document, &ListDocument::cleared, this, [w] { w->disableMovieControls(); });
    connect(&document, &ListDocument::openingStarted, this, [w] { w->openingStarted(); });
    connect(&document, &ListDocument::openingFinished, this, [w] { w->openingFinished(); });
    // The auto-save timer restarts for every opened list. The stored sort and the enabling of the
    // movie controls are applied only when the list has movies. enableMovieControls(false) keeps a
    // valid current row rather than jumping to the first one.
    connect(&document, &ListDocument::opened, this, [w](const OpenedList &list) {
        w->restartAutoSave();
        if (!list.hasMovies)
            return;
        w->sortAfterLoad(list.sortColumn, list.sortDescending, list.sortRuns);
        w->enableMovieControls(false);
    });
    connect(&document, &ListDocument::filterResetRequested, this, [w] { w->resetFilterControls(); });
    connect(&document, &ListDocument::reselectRequested, this,
            [w](const QString &id, int topRow) { w->filterOnAndReselect(id, topRow); });
    connect(&document, &ListDocument::openListWindowRequested, this, [w] { w->showOpenListWindow(); });
    connect(&document, &ListDocument::fileCheckRequested, this, [w] { w->checkFiles(); });
    connect(&document, &ListDocument::monitoredSearchRequested, this,
            [w](bool automatic) { w->searchMonitoredFolders(automatic); });
}
