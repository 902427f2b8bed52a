/*
 * Renames the files of a list's movies on a worker thread. start takes the marked rows, or all
 * rows when none is marked, saves each row's IMDb id and starts work, which for each movie reads a
 * copy of the row on the user-interface thread, renames off it through MovieRenamer, and applies
 * the result back on the user-interface thread with applyRename. The part question goes through
 * ChooserOnUi, so only the worker waits for the user. When the worker stops, endOfJob runs
 * EndDelayMs later, clears the marks and reports finished; until then m_running refuses a second
 * start.
 */
#include "renamejob.h"

#include "model/fileitem.h"
#include "model/listdocument.h"
#include "model/movielist.h"

#include <QTimer>

#include <cmath>

namespace {

// Asks the job's chooser on the user-interface thread; only the worker waits.
class ChooserOnUi : public PartChooser
{
public:
    ChooserOnUi(PartChooser &chooser, std::function<void(const std::function<void()> &)> onUi)
        : m_chooser(chooser), m_onUi(std::move(onUi))
    {
    }
    Answer choosePart(const QStringList &names, const QString &proposal) override
    {
        // Should the program close meanwhile, the step does not run: the job ends here.
        Answer answer{Choice::Interrupt, QString()};
        m_onUi([&] { answer = m_chooser.choosePart(names, proposal); });
        return answer;
    }

private:
    PartChooser &m_chooser;
    std::function<void(const std::function<void()> &)> m_onUi;
};

const QString Zero = QStringLiteral("0");

} // namespace

RenameJob::RenameJob(PartChooser &chooser, QObject *parent)
    : QObject(parent), m_chooser(chooser),
      m_files(std::make_unique<DiskFileSystem>()), m_readMedia(MediaLibrary::readFile)
{
    connect(&m_worker, &WorkerThread::stopped, this, &RenameJob::workerFinished);
}

// A running worker is interrupted and waited for by m_worker.
RenameJob::~RenameJob() = default;

QVector<int> RenameJob::rowsToRename(const MovieTable &table)
{
    QVector<int> rows;
    // Rows are numbered from 1; one marked movie is enough to limit the job to the marked ones.
    const bool marked = table.markedCount() > 0;
    for (int r = 1; r <= table.movieCount(); ++r)
        if (!marked || table.isMarked(r))
            rows << r;
    return rows;
}

bool RenameJob::anyFiles(const MovieTable &table)
{
    for (int r : rowsToRename(table))
        if (!FileItem::itemsOf(table.cell(ColFiles, r).trimmed()).isEmpty())
            return true;
    return false;
}

QString RenameJob::statusLine(int number, int total)
{
    if (total < 2)
        return QStringLiteral("Renaming files in progress");
    return QStringLiteral("Renaming files of a movie %1 from %2 in progress").arg(number).arg(total);
}

bool RenameJob::start(ListDocument &document, const RenameOptions &options)
{
    // Nothing is reset when the job already runs or has no rows.
    if (m_running)
        return false;
    m_document = &document;
    const MovieTable &table = document.table();
    m_rows = rowsToRename(table);
    if (m_rows.isEmpty())
        return false;
    m_ids.clear();
    // The ids let work find a movie again when rows have moved while the job runs.
    for (int r : std::as_const(m_rows))
        m_ids << table.cell(ColImdbId, r);
    m_markedMode = table.markedCount() > 0;
    m_options = options;
    m_renamedMovies = 0;
    m_moves.clear();
    m_done = 0;
    // A request left from an earlier job would otherwise end the new loop at once.
    m_worker.clearInterrupt();
    m_running = true;
    emit progressChanged(0);
    m_worker.start([this] { work(); });
    return true;
}

void RenameJob::interrupt()
{
    if (m_running)
        m_worker.requestInterrupt();
}

void RenameJob::work()
{
    ChooserOnUi chooser(m_chooser, [this](const std::function<void()> &step) { onUi(step); });
    MovieRenamer renamer(m_options, *m_files, chooser, m_readMedia);
    const int total = int(m_rows.size());
    // Interruption is checked before each movie; a movie already begun is finished.
    for (int i = 0; i < total && !m_worker.interruptRequested(); ++i) {
        // The row as it is now, read on the user-interface thread.
        int row = 0;
        MovieRow copy;
        onUi([&] {
            const MovieTable &table = m_document->table();
            row = m_rows.at(i);
            // When the saved row is past the end or holds another id (say a movie above was
            // removed), the movie is looked up by its id; an empty id gives 0 and the movie is
            // skipped.
            if (row > table.movieCount() || table.cell(ColImdbId, row) != m_ids.at(i))
                row = m_ids.at(i).isEmpty() ? 0 : table.findById(m_ids.at(i));
            if (row >= 1) {
                copy = table.row(row);
                emit movieStarted(row);
            }
            emit statusChanged(statusLine(i + 1, total));
            if (i + 1 == total)
                emit lastMovieStarted();
        });
        if (m_worker.isShuttingDown())
            return;
        if (row >= 1) {
            // Renaming works on the copy while the user-interface thread may change the list,
            // which is why applyRename locates the movie again.
            const MovieRenameResult result = renamer.rename(copy);
            onUi([&] {
                m_moves += result.moves;
                if (applyRename(m_document->movies(), row, m_ids.at(i), result)) {
                    ++m_renamedMovies;
                    m_document->setModified(true);
                }
            });
            // An Interrupt answer in the part window stops the loop after this movie.
            if (result.interrupted)
                m_worker.requestInterrupt();
        }
        m_done = i + 1;
        // Skipped movies count too; 2 of 3 gives round(66.7) = 67.
        emit progressChanged(int(std::lround(100.0 * (i + 1) / total)));
    }
}

void RenameJob::workerFinished()
{
    emit workerStopped();
    QTimer::singleShot(EndDelayMs, this, &RenameJob::endOfJob);
}

void RenameJob::endOfJob()
{
    const bool renamed = m_renamedMovies > 0;
    // Marks are cleared only in marked mode and only when some movie was renamed.
    if (renamed && m_markedMode) {
        // The marked movies are done: no row stays marked or checked for removal.
        MovieList &list = m_document->movies();
        const MovieTable &t = list.table();
        for (int r = 1; r <= t.movieCount(); ++r) {
            // Rows neither marked nor set for removal are left alone, so editRow runs only where
            // something changes.
            if (!t.isMarked(r) && t.cell(ColRemoval, r) == Zero)
                continue;
            list.editRow(r, [r](MovieTable &table) {
                table.setMarked(r, false);
                table.setCell(ColRemoval, r, Zero);
            });
        }
    }
    m_running = false;
    emit finished(renamed);
}
