#pragma once

#include "media/filerenamer.h"
#include "media/renamenames.h"
#include "model/workerthread.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class ListDocument;

// The renaming job behind the "Renaming" window: one worker thread renames the files of the
// marked movies (or of all movies when none is marked), one movie after another. The worker
// never touches the list or a window: it takes a copy of each movie's row from the
// user-interface thread, renames on its own, and hands the movie's new files cell back to the
// user-interface thread, which writes it (applyRename) and marks the list modified. Questions
// (the part of the names to replace) are asked on the user-interface thread too, and only the
// worker waits for the answer. The user interface only sets the interrupt request, which the
// worker reads after each movie; a movie it has begun is finished first, so the list and the
// disk always agree. The end of the job runs 600 ms after the worker stopped.
class RenameJob : public QObject
{
    Q_OBJECT
public:
    // chooser: asked on the user-interface thread.
    explicit RenameJob(PartChooser &chooser, QObject *parent = nullptr);
    ~RenameJob() override;

    // Another file system or media reader (tests).
    void setFileSystem(std::unique_ptr<RenameFileSystem> files) { m_files = std::move(files); }
    void setMediaReader(MovieRenamer::MediaReader reader) { m_readMedia = std::move(reader); }

    // The movies a job started now would rename: the marked rows, or all movies when none is
    // marked (table rows, in order).
    static QVector<int> rowsToRename(const MovieTable &table);
    // Whether any of those movies has a file item.
    static bool anyFiles(const MovieTable &table);

    // Starts the worker on rowsToRename() of the document's list; false when a job runs already
    // or there is no movie. The document must outlive the job's end.
    bool start(ListDocument &document, const RenameOptions &options);
    // "Interrupt": the worker stops once the current movie is done.
    void interrupt();

    bool isRunning() const { return m_running; }
    bool isWorking() const { return m_worker.isRunning(); }
    int total() const { return int(m_rows.size()); }
    int done() const { return m_done; }
    // Movies whose files cell changed in this job.
    int renamedMovies() const { return m_renamedMovies; }
    // Every rename the job made, in order.
    const QVector<RenameMove> &moves() const { return m_moves; }

    // "Renaming files in progress" for a single movie, else "Renaming files of a movie <n>
    // from <total> in progress".
    static QString statusLine(int number, int total);
    static constexpr int EndDelayMs = WorkerThread::EndDelayMs;

signals:
    // On the user-interface thread, before the movie in row is renamed: select it.
    void movieStarted(int row);
    void statusChanged(const QString &text);
    void progressChanged(int percent);
    // The last movie has begun: "Interrupt" can do nothing any more.
    void lastMovieStarted();
    void workerStopped();
    // The end of the job: with marked movies and anything renamed, the marks and removal boxes
    // have been cleared. renamed: whether any movie's files cell changed.
    void finished(bool renamed);

private:
    void work();
    void workerFinished();
    void endOfJob();
    // Runs step on the user-interface thread and waits for it (nothing once shutting down).
    void onUi(const std::function<void()> &step) { m_worker.runOnUi(step); }

    ListDocument *m_document = nullptr;
    PartChooser &m_chooser;
    std::unique_ptr<RenameFileSystem> m_files;
    MovieRenamer::MediaReader m_readMedia;

    RenameOptions m_options;
    QVector<int> m_rows;
    QVector<QString> m_ids;  // the rows' IMDb ids when the job started
    bool m_markedMode = false;
    bool m_running = false;
    int m_renamedMovies = 0;
    QVector<RenameMove> m_moves;
    std::atomic<int> m_done{0};
    // Last: destroyed first, it ends the worker while the rest is still there.
    WorkerThread m_worker{this};
};
