#include "actorcountjob.h"

#include <QThread>

ActorCountJob::ActorCountJob(QObject *parent) : QObject(parent), m_counter(&Statistics::countActors)
{
}

ActorCountJob::~ActorCountJob()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ActorCountJob::start(const QStringList &castCells)
{
    m_casts = castCells;
    if (m_running) {
        m_request = Request::CountAgain;
        return;
    }
    run();
}

void ActorCountJob::discard()
{
    if (m_running && m_request == Request::None)
        m_request = Request::Discard;
}

void ActorCountJob::run()
{
    m_running = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    // The worker reads only its own copy of the cells and hands the table back through the
    // event loop of this object's thread. The destructor waits for it, so this outlives it.
    m_thread = QThread::create([this, counter = m_counter, casts = m_casts] {
        Statistics::Table actors = counter(casts);
        QMetaObject::invokeMethod(
            this, [this, actors = std::move(actors)]() mutable { finished(std::move(actors)); },
            Qt::QueuedConnection);
    });
    m_thread->setObjectName(QStringLiteral("actor count"));
    m_thread->start(QThread::LowPriority);
}

void ActorCountJob::finished(Statistics::Table actors)
{
    if (m_receiverShown && m_request == Request::None)
        emit counted(actors);
    if (m_request == Request::CountAgain) {
        m_request = Request::None;
        run();
        return;
    }
    m_running = false;
    m_request = Request::None;
}
