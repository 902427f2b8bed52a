#pragma once

#include "datasets/datasetimport.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

namespace datasets {

// Runs a DatasetImport on a thread of its own, so that the window that shows its progress stays
// responsive; progress and the end come back as signals on the thread that owns this object.
class ImportJob : public QObject
{
    Q_OBJECT
public:
    explicit ImportJob(QObject *parent = nullptr);
    ~ImportJob() override;  // cancels a running import and waits for it

    // Starts importing folder into indexPath; false when an import is already running.
    bool start(const QString &folder, const QString &indexPath);
    void cancel() { m_cancel = true; }
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void progress(const QString &file, int percent);
    // error: why it failed (Failed), empty otherwise.
    void finished(datasets::DatasetImport::Result result, const QString &error);

private:
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    DatasetImport::Result m_result = DatasetImport::Result::Failed;
    QString m_error;
};

} // namespace datasets
