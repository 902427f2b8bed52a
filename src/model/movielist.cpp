/*
 * Applies each change to the owned table and then emits the matching signal. reset also signals
 * before the change, so a view can let go of its rows first.
 */
#include "movielist.h"

void MovieList::reset(const std::function<void(MovieTable &)> &change)
{
    emit aboutToReset();
    change(m_table);
    emit wasReset();
}

void MovieList::editRow(int row, const std::function<void(MovieTable &)> &change)
{
    change(m_table);
    emit rowEdited(row);
}

void MovieList::setCell(int col, int row, const QString &text)
{
    m_table.setCell(col, row, text);
    emit cellSet(col, row);
}

void MovieList::setHeaders(bool seenWithDate, const QStringList &customNames)
{
    m_table.setHeaders(seenWithDate, customNames);
    // Reports whether seenWithDate differs from the previous call.
    const bool changed = m_seenWithDate != seenWithDate;
    m_seenWithDate = seenWithDate;
    emit headersChanged(changed);
}
