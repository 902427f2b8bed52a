#pragma once

#include "retrieval/retrievaljob.h"
#include "intake/foundrows.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class AddBatch;
class AddWindow;
class ProgressWindow;
class QWidget;
class RetrievalHost;
class RetrievalWindow;

// Adding and updating movies for one main window: owns the add window, the "Retrieving data"
// window, the "Completion" window and the retrieval job, and starts jobs the way the progress
// window does, the "Login" window included. Lives as long as its parent.
class AddController : public QObject, public retrieval::JobWindows
{
    Q_OBJECT
public:
    // mainWindow: the windows' parent (null in tests).
    AddController(RetrievalHost &host, QWidget *mainWindow);
    ~AddController() override;

    AddBatch &batch() { return *m_batch; }
    AddWindow *addWindow() const;
    RetrievalWindow *progressWindow() const;
    ProgressWindow *completionWindow() const;
    retrieval::RetrievalJob &job() { return *m_job; }

public slots:
    // The main window's "&Add": the add window, with the main window disabled.
    void showAddWindow();
    // The main window's "&Update": the marked movies, else all of them.
    void update();
    // "Se&nd my rating": the marked movies, else all of them.
    void sendRatings();
    // The rating prompt's "Send": the movie in row only.
    void sendRating(int row);
    // "Change the &title" (column 0) and "Change the &original title" (column 1) for the
    // current movie.
    void changeTitle(int column);
    // Files and folders dropped or pasted on the main window or the open-list window.
    void intakeFromOtherWindow(const QStringList &paths);

public:
    // Takes dropped or pasted files and folders into the batch and searches what waits;
    // fromAnotherWindow: not dropped on the add window itself.
    void intake(const QStringList &paths, bool fromAnotherWindow);
    // The add window's folder "Search".
    void folderSearch();
    // The search over all waiting rows.
    void searchAll(bool showWindow);
    // The add window's search-box "Search".
    void singleSearch();
    // "Add" and "Close and add".
    void add(bool closeAfterwards);

    // retrieval::JobWindows
    bool progressShown() const override;
    void closeProgress() override;
    void hideCompletion() override;
    bool addWindowShown() const override;
    void setAddWindowEnabled(bool enabled) override;
    void addWindowAfterJob(const retrieval::JobRequest &request) override;
    void addWindowAfterSearch(const retrieval::JobRequest &request) override;
    void focusAddSearchBox() override;
    void disableNextResults() override;
    void activate(const retrieval::JobRequest &request) override;

private:
    int showSkippedFiles(const QVector<SkippedFile> &records);
    void progressClosed(bool byJobEnd);

    RetrievalHost &m_host;
    QWidget *m_mainWindow;
    AddBatch *m_batch = nullptr;
    retrieval::RetrievalJob *m_job = nullptr;
    // Owned here, though parented to the main window: they go before the batch and the job.
    QPointer<AddWindow> m_window;
    QPointer<RetrievalWindow> m_progress;
    QPointer<ProgressWindow> m_completion;
    bool m_searchedSinceShown = false;
};
