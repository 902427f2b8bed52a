#pragma once

#include "model/prompter.h"

#include <QPointer>
#include <QWidget>

// The Prompter of the running program: real dialogs over the parent window. Callable from any
// thread: off the user-interface thread the dialog runs on that thread through a blocking
// queued call, so only the calling worker waits for the answer. (The user-interface thread must
// therefore never wait for a worker that may be asking.)
class WidgetPrompter : public Prompter
{
public:
    explicit WidgetPrompter(QWidget *parent);

    bool askYesNo(const QString &caption, const QString &text, Icon icon) override;
    Answer askYesNoCancel(const QString &caption, const QString &text, Icon icon) override;
    Answer askAbortRetryIgnore(const QString &caption, const QString &text) override;
    int showMessage(const QString &caption, const QString &text, int defaultIndex,
                    const QStringList &buttons, Icon icon) override;
    void inform(const QString &caption, const QString &text, Icon icon) override;
    QString chooseSaveFile(const QString &folder, const QString &fileName,
                           const QString &filter) override;
    QString chooseOpenFile(const QString &folder, const QString &filter) override;
    QString chooseFolder(const QString &caption, const QString &text) override;
    QString chooseFolderFrom(const QString &caption, const QString &text, const QString &start) override;

    // "Excel|*.xls|All|*.*" (description and masks alternating, masks joined by ";") in Qt's
    // form "Excel (*.xls);;All (*.*)".
    static QString qtFilter(const QString &filter);
    // The suffix a save dialog appends when none is typed: "xls" for a first mask "*.xls".
    static QString defaultSuffix(const QString &filter);

private:
    QPointer<QWidget> m_parent;
};
