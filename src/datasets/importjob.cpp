/*
 * Owns the thread of one import at a time. The thread runs a DatasetImport and stores its result
 * and error. The finished slot runs on this object's thread and clears m_thread before it emits
 * finished.
 */
#include "importjob.h"

#include <QThread>

namespace datasets {

ImportJob::ImportJob(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<datasets::DatasetImport::Result>();
}

ImportJob::~ImportJob()
{
    if (!m_thread)
        return;
    m_cancel = true;
    // Disconnected first so the finished slot cannot run on an object being destroyed.
    disconnect(m_thread, nullptr, this, nullptr);
    m_thread->wait();
    delete m_thread;
}

bool ImportJob::start(const QString &folder, const QString &indexPath)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_thread = QThread::create([this, folder, indexPath] {
        DatasetImport import(folder, indexPath);
        import.setCancelFlag(&m_cancel);
        import.setProgress([this](const QString &file, int percent) { emit progress(file, percent); });
        m_result = import.run();
        m_error = import.error();
    });
    connect(m_thread, &QThread::finished, this, [this] {
        QThread *thread = m_thread;
        m_thread = nullptr;
        thread->deleteLater();
        emit finished(m_result, m_result == DatasetImport::Result::Failed ? m_error : QString());
    });
    m_thread->start();
    return true;
}

} // namespace datasets
