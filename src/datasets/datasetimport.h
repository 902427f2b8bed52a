#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace datasets {

// The files of a download that the import reads, in the order it reads them.
QStringList datasetFileNames();

// Builds the index of the downloadable movie datasets from a folder of their ".tsv.gz" files.
// It keeps what a catalogue needs: movies, TV movies, series, mini-series, videos and shorts
// (episodes and games are left out) with their alternative titles, directors, cast with
// characters in billing order, ratings with vote counts and the names of those people.
//
// The index is built into "<index>.importing" and renamed over the index only when it is
// complete, so a cancelled or failed import leaves the previous index in use and nothing
// half-made under its name; an import started again starts over. The files are streamed (never
// held whole in memory). Damaged input (a truncated or corrupt gzip file, a line with the wrong
// number of fields, text that is not UTF-8, a header that is not the expected one) stops the
// import with a message that names the file and the line.
class DatasetImport
{
public:
    enum class Result { Done, Cancelled, Failed };

    DatasetImport(const QString &folder, const QString &indexPath);

    // Called now and then from the importing thread: the file being read and the share of all
    // compressed input read so far (0 to 100).
    void setProgress(std::function<void(const QString &file, int percent)> progress)
    {
        m_progress = std::move(progress);
    }
    // Read between lines; set it from any thread to stop the import.
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }

    Result run();
    // Why the import failed (Failed), naming the file and the line where one is to blame.
    QString error() const { return m_error; }
    // What a failed or cancelled import left in use, as said after its reason: the previous
    // index, or none.
    static QString whatStays(const QString &indexPath);

    // Counts of what went into the index (after Done).
    struct Counts
    {
        qint64 titles = 0;
        qint64 akas = 0;
        qint64 cast = 0;
        qint64 directors = 0;
        qint64 names = 0;
    };
    Counts counts() const { return m_counts; }

private:
    QString m_folder;
    QString m_indexPath;
    std::function<void(const QString &, int)> m_progress;
    const std::atomic<bool> *m_cancel = nullptr;
    QString m_error;
    Counts m_counts;
};

} // namespace datasets

Q_DECLARE_METATYPE(datasets::DatasetImport::Result)
