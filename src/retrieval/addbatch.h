#pragma once

#include "intake/foundrows.h"
#include "intake/titlematching.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class FileDiscovery;
class ListDocument;
class Prompter;
class RetrievalHost;
struct Settings;

// The add window's batch without the window: its found rows and counters, the intakes with their
// passes and report, the current row, marks, deleting, clearing and series mode. Everything runs
// on the user-interface thread; a retrieval job hands its rows back through replaceRows().
// Rows are numbered from 1; a batch without rows is the window's empty grid.
class AddBatch : public QObject
{
    Q_OBJECT
public:
    // The list, its settings and the questions come from host whenever they are needed, so that
    // a host may replace them.
    explicit AddBatch(RetrievalHost &host, QObject *parent = nullptr);

    FoundRows &rows() { return m_rows; }
    const FoundRows &rows() const { return m_rows; }
    int count() const { return m_rows.count(); }
    bool isEmpty() const { return m_rows.count() == 0; }
    // Row 1 holds a file title (files were taken in, not only a title typed).
    bool firstRowHasFileTitle() const;
    // Some row has a found movie title ("Add" can add something).
    bool anyFoundMovie() const;
    // A movie can be added without files: row 1 has a first found movie.
    bool firstSlotFilled() const;

    // --- Intake ----------------------------------------------------------------------------------

    enum class IntakeResult {
        Search,     // rows wait: the search over all waiting rows follows
        Nothing,    // nothing waits (everything skipped and reported)
        Cancelled,  // the movies-or-series question was cancelled; the batch is cleared
    };
    // Takes dropped or pasted paths into the batch, filtered by the filter text and the
    // extensions box's text, in passes until something waits or the report ends them. With
    // fromAnotherWindow and more than one waiting row, asks whether they are movies or series.
    IntakeResult intake(const QStringList &paths, const QString &filter, const QString &extensions,
                        bool fromAnotherWindow);
    enum class FolderResult { Missing, Search, Nothing };
    // The folder "Search": walks folder (when not empty) in passes; Search when row 1 has a file
    // title afterwards.
    FolderResult folderSearch(const QString &folder, const QString &filter, const QString &extensions);
    // What follows a pass that added nothing.
    enum class NextPass { None, WithFolderCheck, WithoutFolderCheck };
    // The report when a pass added nothing: the skipped files explained, the skipped-files
    // window offered; returns whether and how the pass is repeated.
    NextPass reportNothingAdded();
    // Shows the skipped-files records; returns how many files the user un-ignored there.
    void setSkippedFilesWindow(std::function<int(const QVector<SkippedFile> &)> show)
    {
        m_showSkipped = std::move(show);
    }
    // While an intake runs, showing the window keeps the "Series" box.
    void setIntakeRunning(bool running) { m_intakeRunning = running; }

    // --- Searching -------------------------------------------------------------------------------

    // Rows the search over all waiting rows covers: 1 in series mode, else the waiting rows.
    int searchTotal() const { return m_rows.seriesMode ? 1 : m_rows.pendingCount(); }
    // The search over all waiting rows starts: the batch counts as searched, and rows with equal
    // file titles come together (ascending by file title).
    void beginSearchAll();
    // A single search of the current row with text (the search box; empty: the row's file
    // title). False when nothing is to happen: no text and no search yet. On an empty grid the
    // results go to a row 1 without file title or item. The row's slots are cleared.
    bool beginSingleSearch(const QString &text);
    // After the job wrote row's answer: the assignment (Unmark after a row of the search over all
    // rows, ShareWithMarked after a single search) and the colour, once the batch has been
    // searched.
    void rowSearched(int row, TitleMatching::AssignMode mode);
    // "Next results" for the current row; returns whether further results remain.
    bool nextResults();

    // --- Current row, slots, marks -----------------------------------------------------------------

    // The row whose slots the window shows: row 1 before the first search and in series mode,
    // else the selected row. 0 when there are no rows.
    int currentRow() const;
    int selectedRow() const { return m_selected; }
    // The grid's selection moved (by the user); select() also tells the grid.
    void setSelectedRow(int row);
    void select(int row);
    // When the current row changed since it was last shown, its chosen slot is chosen again
    // (assigned and coloured); then the selection text colour. Returns whether it changed.
    bool showCurrentRow();
    // A slot choice (0..3) of the current row.
    void chooseSlot(int slot);
    void toggleMark(int row);
    void setMark(int row, bool marked);
    // Ctrl+A / Ctrl+Q.
    void markAll(bool marked);

    bool seriesMode() const { return m_rows.seriesMode; }
    void setSeriesMode(bool on);

    // --- Deleting and clearing ---------------------------------------------------------------------

    enum class DeleteResult { Removed, ClearedAll };
    // "Delete": the marked rows, else the selected row; every row when all are marked or only one
    // is left (the batch is then cleared). Removed rows go to the removed-files record.
    DeleteResult deleteRows();
    // Empties the batch. Partial: the rows' item keys go to the removed-files record. Full: the
    // record is left alone and series mode ends; the window also empties its boxes
    // (cleared(true)).
    enum class Clearing { Partial, Full };
    void clear(Clearing kind);

    // The window was shown: the removed-files record starts empty and no row is marked; series
    // mode ends unless an intake is running.
    void windowShown();
    // The window was hidden: with ignoreRemoved the removed rows' item keys become ignore-list
    // entries.
    void windowHidden(bool ignoreRemoved);

    int unIgnoredCount() const { return m_unIgnored; }

    // --- What a retrieval job does with the rows ---------------------------------------------------

    // Rows worked on elsewhere come back (the window is disabled meanwhile).
    void replaceRows(const FoundRows &rows);
    void removeRow(int row);
    // Recolours row (after rows above it went).
    void recolour(int row);

    ListDocument &document();
    Prompter &prompter();

signals:
    void rowsChanged();
    // The batch moved the selection (the grid follows).
    void selectionRequested(int row);
    void seriesModeChanged(bool on);
    // Cleared; full: the window empties its boxes and unticks "Series".
    void cleared(bool full);

private:
    void runPasses(const std::function<void(FileDiscovery &, bool checkFolder)> &walk);
    void recordRemoved(int row);
    void clampSelection();
    bool validRow(int row) const { return row >= 1 && row <= m_rows.count(); }

    RetrievalHost &m_host;
    FoundRows m_rows;
    std::function<int(const QVector<SkippedFile> &)> m_showSkipped;
    int m_selected = 0;
    int m_shownRow = 0;  // the current row when it was last shown
    bool m_intakeRunning = false;
    int m_unIgnored = 0;
};
