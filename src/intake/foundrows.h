#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <array>
#include <vector>

constexpr int FoundSlotCount = 4;

// One movie that a title search offered for a found row.
struct FoundCandidate
{
    QString title;
    QString info;  // "year - director"
    QString id;    // IMDb id digits

    bool operator==(const FoundCandidate &) const = default;
};

// One file, DVD or Blu-ray disc waiting in the add window for its movie.
struct FoundRow
{
    QString fileTitle;  // the title read from the file name; what a search looks for
    QString fileItem;   // the file item "<path> (<size>)"
    QString movie;      // title of the chosen candidate, empty until assigned
    std::array<FoundCandidate, FoundSlotCount> candidates;
    int chosenSlot = 0;  // 0..3, an index into candidates
    QString rest;        // the rest of the row's last search answer; empty: no further results
    bool pending = false;  // the row waits for its search
    bool marked = false;
    // The similarity colour that the row keeps, and the colour its two visible cells show (the
    // mark colour while it is marked). Both white until the row is coloured.
    QColor similarityColour = QColor(255, 255, 255);
    QColor cellColour = QColor(255, 255, 255);

    const FoundCandidate &chosen() const { return candidates[size_t(chosenSlot)]; }
};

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
    FoundRow &row(int r) { return m_rows[size_t(r - 1)]; }

    // Appends a found row: slot 1 chosen, search pending, not marked. Returns its number.
    int append(const QString &fileTitle, const QString &fileItem)
    {
        FoundRow row;
        row.fileTitle = fileTitle;
        row.fileItem = fileItem;
        row.pending = true;
        m_rows.push_back(std::move(row));
        return count();
    }
    void remove(int r) { m_rows.erase(m_rows.begin() + (r - 1)); }
    // Puts the rows in a new order: order[i] is the number of the row that becomes row i + 1.
    void reorder(const std::vector<int> &order)
    {
        std::vector<FoundRow> rows;
        rows.reserve(order.size());
        for (int r : order)
            rows.push_back(m_rows[size_t(r - 1)]);
        m_rows = std::move(rows);
    }
    // Clears rows, records and counters: a new batch.
    void clear()
    {
        m_rows.clear();
        skipped.clear();
        ignoredCount = presentCount = 0;
        searched = false;
    }

    // Rows still waiting for their search.
    int pendingCount() const { return int(std::count_if(m_rows.begin(), m_rows.end(), isPending)); }
    bool anyPending() const { return std::any_of(m_rows.begin(), m_rows.end(), isPending); }
    int markedRowCount() const { return int(std::count_if(m_rows.begin(), m_rows.end(), isMarked)); }

    // A file the intake passed over. It is counted always, and listed for the skipped-files
    // window only while no found row waits for its search (otherwise the batch's rows are what
    // the user looks at).
    void recordSkipped(SkippedFile file)
    {
        ++(file.ignored ? ignoredCount : presentCount);
        if (!anyPending())
            skipped.append(std::move(file));
    }

    int ignoredCount = 0;  // files skipped as ignored
    int presentCount = 0;  // files skipped as already in the list
    bool searched = false;
    QVector<SkippedFile> skipped;

    QColor selectionTextColour = QColor(0, 0, 0);  // text colour of the selected row
    bool seriesMode = false;                       // the "Series" box: rows are not coloured
    // Item keys of the rows that the user removed since the window was last shown. Not part of
    // a batch: clear() keeps it.
    QStringList removedFiles;

private:
    static bool isPending(const FoundRow &row) { return row.pending; }
    static bool isMarked(const FoundRow &row) { return row.marked; }

    std::vector<FoundRow> m_rows;
};
