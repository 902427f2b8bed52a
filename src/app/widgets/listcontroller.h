#pragma once

#include <QObject>

class ListDocument;
class MainWindow;

// Applies what the open list announces to the main window: the caption, the save and "New list"
// commands, the movie controls, the filter, the sort of a list just read, the "Opening" window,
// the automatic save, and the requests the document makes during an operation. The document
// knows nothing of the window; this is the one place that joins them.
class ListController : public QObject
{
    Q_OBJECT
public:
    ListController(ListDocument &document, MainWindow &window);
};
