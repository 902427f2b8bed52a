#pragma once

#include "model/stringhelpers.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <array>
#include <vector>

// Columns of a found row: one file, DVD or Blu-ray disc waiting in the add window for its movie.
enum FoundColumn : int {
    FoundFile = 0,         // file title
    FoundMovie = 1,        // title of the chosen slot, empty until assigned
    FoundChosenSlot = 14,  // integer 0..3
    FoundItem = 15,        // the file item "<path> (<size>)"
    FoundRest = 16,        // the rest of the row's last search answer; empty: no further results
    FoundPending = 17,     // "1" while the row waits for its search
    FoundMarked = 18,      // "1" while the row is marked
};
constexpr int FoundColumnCount = 19;
constexpr int FoundSlotCount = 4;

// Slot s (0..3) of found movie candidates: title, "year - director", IMDb id digits.
constexpr int slotTitleColumn(int s) { return 2 + 3 * s; }
constexpr int slotInfoColumn(int s) { return 3 + 3 * s; }
constexpr int slotIdColumn(int s) { return 4 + 3 * s; }

using FoundRow = std::array<QString, FoundColumnCount>;

// A file that an intake passed over: already in the list (with the title of the movie that
// holds it) or on the ignore list.
struct SkippedFile
{
    QString displayName;
    bool ignored = false;  // true: ignored; false: already present in movieTitle
    QString movieTitle;
    QString path;
};

// The found rows of one add-window batch, with the batch's counters. Rows are numbered from 1
// like the grid that shows them.
class FoundRows
{
public:
    int count() const { return int(m_rows.size()); }
    const FoundRow &row(int r) const { return m_rows[size_t(r - 1)]; }
    const QString &cell(int col, int r) const { return m_rows[size_t(r - 1)][size_t(col)]; }
    void setCell(int col, int r, const QString &text) { m_rows[size_t(r - 1)][size_t(col)] = text; }
    // The slot chosen in row r, 0..3; a cell that holds no number chooses slot 0.
    int chosenSlot(int r) const
    {
        const qint64 slot = text::readInteger(cell(FoundChosenSlot, r)).value_or(0);
        return int(std::clamp<qint64>(slot, 0, FoundSlotCount - 1));
    }

    // Appends a found row: slot 1 chosen, search pending, not marked. Returns its number.
    int append(const QString &fileTitle, const QString &fileItem)
    {
        FoundRow row;
        row[FoundFile] = fileTitle;
        row[FoundItem] = fileItem;
        row[FoundChosenSlot] = QStringLiteral("0");
        row[FoundPending] = QStringLiteral("1");
        row[FoundMarked] = QStringLiteral("0");
        m_rows.push_back(row);
        m_colours.emplace_back();
        ++pendingCount;
        return count();
    }
    void remove(int r)
    {
        m_rows.erase(m_rows.begin() + (r - 1));
        if (size_t(r) <= m_colours.size())
            m_colours.erase(m_colours.begin() + (r - 1));
    }
    // Puts the rows in a new order: order[i] is the number of the row that becomes row i + 1.
    void reorder(const std::vector<int> &order)
    {
        if (m_colours.size() < m_rows.size())
            m_colours.resize(m_rows.size());
        std::vector<FoundRow> rows;
        std::vector<RowColours> colours;
        rows.reserve(order.size());
        colours.reserve(order.size());
        for (int r : order) {
            rows.push_back(m_rows[size_t(r - 1)]);
            colours.push_back(m_colours[size_t(r - 1)]);
        }
        m_rows = std::move(rows);
        m_colours = std::move(colours);
    }
    // Clears rows, records and counters: a new batch.
    void clear()
    {
        m_rows.clear();
        m_colours.clear();
        skipped.clear();
        pendingCount = ignoredCount = presentCount = 0;
        searched = false;
    }

    int pendingCount = 0;  // rows still waiting for their search
    int ignoredCount = 0;  // files skipped as ignored
    int presentCount = 0;  // files skipped as already in the list
    bool searched = false;
    QVector<SkippedFile> skipped;

    // Colours of a row: the similarity colour that the row keeps, and the colour its two visible
    // cells show (the mark colour while it is marked). Both white until the row is coloured.
    QColor similarityColour(int r) const { return colours(r).similarity; }
    void setSimilarityColour(int r, const QColor &c) { colours(r).similarity = c; }
    QColor cellColour(int r) const { return colours(r).cell; }
    void setCellColour(int r, const QColor &c) { colours(r).cell = c; }
    int markedRowCount() const
    {
        int n = 0;
        for (const FoundRow &row : m_rows)
            n += row[FoundMarked] == QLatin1String("1");
        return n;
    }

    QColor selectionTextColour = QColor(0, 0, 0);  // text colour of the selected row
    bool seriesMode = false;                       // the "Series" box: rows are not coloured
    // Item keys of the rows that the user removed since the window was last shown. Not part of
    // a batch: clear() keeps it.
    QStringList removedFiles;

private:
    struct RowColours
    {
        QColor similarity = QColor(255, 255, 255);
        QColor cell = QColor(255, 255, 255);
    };
    // One per row, beside m_rows; grown on demand so that rows added any other way still work.
    RowColours &colours(int r)
    {
        if (m_colours.size() < m_rows.size())
            m_colours.resize(m_rows.size());
        return m_colours[size_t(r - 1)];
    }
    RowColours colours(int r) const
    {
        return size_t(r) <= m_colours.size() ? m_colours[size_t(r - 1)] : RowColours();
    }

    std::vector<FoundRow> m_rows;
    std::vector<RowColours> m_colours;
};
