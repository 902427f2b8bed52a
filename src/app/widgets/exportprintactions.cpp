#include "exportprintactions.h"

#include "mainwindow.h"

#include "media/mediainfo.h"
#include "print/widgets/printwindow.h"

#include <algorithm>

ExportPrintActions::ExportPrintActions(MainWindow &window) : QObject(&window), m_window(window) {}

ExportPrintActions::~ExportPrintActions() { delete m_print; }

std::vector<MovieRow> ExportPrintActions::printedMovies() const
{
    const MovieTableModel &model = m_window.tableModel();
    const MovieTable &table = m_window.document().table();
    std::vector<int> rows;
    bool anyMarked = false;
    for (int v = 0; v < model.shownCount(); ++v) {
        const int r = model.tableRow(v);
        if (r < 1 || r > table.movieCount())
            continue;
        rows.push_back(r);
        anyMarked = anyMarked || table.isMarked(r);
    }
    std::sort(rows.begin(), rows.end());  // list order
    std::vector<MovieRow> movies;
    for (int r : rows)
        if (!anyMarked || table.isMarked(r))
            movies.push_back(table.row(r));
    return movies;
}

PrintWindow *ExportPrintActions::printWindow()
{
    if (!m_print)
        m_print = new PrintWindow(m_window.settings(), m_window.dataFolder(), m_window.prompter(),
                                  [this] { return printedMovies(); }, &m_window);
    return m_print;
}

void ExportPrintActions::show()
{
    if (!MediaLibrary::ensure(m_window.prompter()))
        return;
    printWindow()->showFor(m_window.document().currentPath());
    m_window.focusGrid();
}
