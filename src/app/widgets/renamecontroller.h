#pragma once

#include "media/filerenamer.h"

#include <QObject>
#include <QPointer>

class PartSelectionWindow;
class ProgressWindow;
class QWidget;
class RenameFilesWindow;
class RenameJob;
class RenamingWindow;
class RetrievalHost;

// "Rename &files" for one main window: the check that the movies have files, the library
// check, the "Rename files" window, the rename job with its "Renaming" and "Completion" windows,
// and the "Selection of part of the name" window the job asks through. Lives as long as its
// parent.
class RenameController : public QObject, public PartChooser
{
    Q_OBJECT
public:
    // mainWindow: the windows' parent.
    RenameController(RetrievalHost &host, QWidget *mainWindow);
    ~RenameController() override;

    RenameJob &job() { return *m_job; }
    RenameFilesWindow *optionsWindow() const;
    RenamingWindow *progressWindow() const;
    ProgressWindow *completionWindow() const;
    // The part window while it asks; null otherwise.
    PartSelectionWindow *partWindow() const;

    // PartChooser: the "Selection of part of the name" window, modal.
    Answer choosePart(const QStringList &names, const QString &proposal) override;

public slots:
    // The command: "Movies do not contain any files." when none of the marked movies (or of all
    // movies, with none marked) has a file; else the library check and the "Rename files" window.
    void renameFiles();

private:
    void optionsClosed(int result);
    void progressClosed(bool byJobEnd);
    void jobFinished();

    RetrievalHost &m_host;
    QWidget *m_mainWindow;
    RenameJob *m_job = nullptr;
    QPointer<RenameFilesWindow> m_options;
    QPointer<RenamingWindow> m_progress;
    QPointer<ProgressWindow> m_completion;
    QPointer<PartSelectionWindow> m_partWindow;
};
