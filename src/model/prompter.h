#pragma once

#include <QString>
#include <QStringList>

// The one way logic asks the user something. Windows implement it with real dialogs, tests with
// scripted answers, worker threads through a blocking hand-over to the user-interface thread.
class Prompter
{
public:
    enum class Icon { Warning = 0, Error = 1, Information = 2, Question = 3 };
    enum class Answer { Yes, No, Cancel, Abort, Retry, Ignore };

    virtual ~Prompter() = default;

    // Yes / No question. The "... Do you want to try it again?" loops use it with Icon::Error.
    virtual bool askYesNo(const QString &caption, const QString &text, Icon icon) = 0;
    // Yes / No / Cancel question; returns Answer::Yes, Answer::No or Answer::Cancel.
    virtual Answer askYesNoCancel(const QString &caption, const QString &text, Icon icon) = 0;
    // Abort / Retry / Ignore question of the download retry.
    virtual Answer askAbortRetryIgnore(const QString &caption, const QString &text) = 0;
    // The message box with custom buttons: returns the 0-based index of the
    // button pressed; closing the box returns defaultIndex. The last button has the focus.
    virtual int showMessage(const QString &caption, const QString &text, int defaultIndex,
                            const QStringList &buttons, Icon icon) = 0;
    // A plain message with an OK button.
    virtual void inform(const QString &caption, const QString &text, Icon icon) = 0;

    // File and folder choice; an empty result means the user cancelled.
    virtual QString chooseSaveFile(const QString &folder, const QString &fileName,
                                   const QString &filter) = 0;
    virtual QString chooseOpenFile(const QString &folder, const QString &filter) = 0;
    virtual QString chooseFolder(const QString &caption, const QString &text) = 0;
    // The folder choice starting in start when that folder exists. Prompters without a place
    // to start (scripts, the terminal) answer as chooseFolder does.
    virtual QString chooseFolderFrom(const QString &caption, const QString &text, const QString &start)
    {
        (void)start;
        return chooseFolder(caption, text);
    }
};

// Runs step() until it succeeds or the user answers No to "<message>" (error icon, Yes / No).
// Returns whether the step finally succeeded.
template <typename Step>
bool retryUntilDone(Prompter &prompter, const QString &caption, const QString &message, Step step)
{
    for (;;) {
        if (step())
            return true;
        if (!prompter.askYesNo(caption, message, Prompter::Icon::Error))
            return false;
    }
}
