#pragma once

#include "model/movietable.h"

#include <QObject>

#include <vector>

class MainWindow;
class PrintWindow;

// "&Export / Print..." of the main window: checks the media library, then shows the
// "Export / Print" window over the movies the grid shows (the marked ones among them when any
// is marked). The window is made on first use and lives with the main window.
class ExportPrintActions : public QObject
{
    Q_OBJECT
public:
    explicit ExportPrintActions(MainWindow &window);
    ~ExportPrintActions() override;  // the window and its build go with it

    void show();
    PrintWindow *printWindow();
    // The rows printed: the shown rows in list order, or the marked ones among them.
    std::vector<MovieRow> printedMovies() const;

private:
    MainWindow &m_window;
    PrintWindow *m_print = nullptr;
};
