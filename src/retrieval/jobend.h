#pragma once

#include "retrieval/jobrequest.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class AddBatch;
class RetrievalHost;

namespace retrieval {

// What happens once a job is over (its worker ended, or a suspended job was interrupted): the
// progress or "Completion" window goes, the commands come back, and after adding or updating the
// list is settled: the seen and removal marks of the job are cleared, the list is sorted, the
// filter goes back on with the remembered movie current, and the grid's top row or current row
// is restored. Then the add window and the focus. Every host (main window, command line, tests)
// goes through this one policy; a host only carries out its single steps.
class JobEnd
{
public:
    // The job as it ended.
    struct Job
    {
        JobRequest request;
        bool retryLogin = false;  // the login was rejected and the user wants to try again
        int topRowAtStart = 1;    // updating: the grid's top row when the job started
        // Sending ratings: the movies not sent ("title (reason)"), and a login that failed.
        QStringList notSent;
        bool loginFailed = false;
    };
    enum class Next {
        Finished,
        RetryLogin,  // the password was forgotten: the caller starts the same job again
    };

    // windows: null without windows (the command line), where the batch belongs to the caller.
    JobEnd(RetrievalHost &host, JobWindows *windows, AddBatch *batch);

    Next run(const Job &job);

private:
    // Adding or updating: marks, sort, filter, current and top row.
    void settleList(const Job &job);
    bool addWindowShown() const;
    // Sending ratings and alternative titles.
    Next endSiteJob(const Job &job);

    RetrievalHost &m_host;
    JobWindows *m_windows;
    QPointer<AddBatch> m_batch;
};

} // namespace retrieval
