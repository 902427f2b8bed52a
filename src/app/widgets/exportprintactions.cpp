/*
 * Makes the print window on first use and feeds it the movies that the main window's grid shows at
 * that moment.
 */
#include "exportprintactions.h"

#include "mainwindow.h"

#include "media/mediainfo.h"
#include "print/printpage.h"
#include "print/widgets/printwindow.h"

ExportPrintActions::ExportPrintActions(MainWindow &window) : QObject(&window), m_window(window) {}

ExportPrintActions::~ExportPrintActions() { delete m_print; }

std::vector<MovieRow> ExportPrintActions::printedMovies() const
{
    const MovieTableModel &model = m_window.tableModel();
    std::vector<int> shown;
    shown.reserve(size_t(model.shownCount()));
    // v walks the grid's shown positions in order, and tableRow maps each to its document row; a
    // grid sorted by title might give 4, 0, 2.
    for (int v = 0; v < model.shownCount(); ++v)
        shown.push_back(model.tableRow(v));
    return PrintPage::printedMovies(m_window.document().table(), std::move(shown));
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
