#pragma once

#include "model/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// A Prompter that answers from a script and records every question it was asked.
// An unscripted question is recorded with "UNEXPECTED" and answered No / Cancel / default, so
// a test that checks asked() sees it.
class ScriptedPrompter : public Prompter
{
public:
    struct Asked
    {
        QString kind;     // "yesno", "yesnocancel", "ari", "message", "inform", "save", "open", "folder"
        QString caption;
        QString text;
        Icon icon = Icon::Information;
        QStringList buttons;
    };

    // Answers are consumed in order, whatever kind of question comes.
    void answerYes() { m_answers << QStringLiteral("yes"); }
    void answerNo() { m_answers << QStringLiteral("no"); }
    void answerCancel() { m_answers << QStringLiteral("cancel"); }
    void answer(Answer a);
    void answerButton(int index) { m_answers << QString::number(index); }
    void answerPath(const QString &path) { m_answers << QStringLiteral("path:") + path; }

    const QList<Asked> &asked() const { return m_asked; }
    QStringList texts() const;     // the texts asked, in order
    QStringList captions() const;  // the captions, in order
    int pending() const { return int(m_answers.size()); }
    bool sawUnexpected() const { return m_unexpected; }
    void clear() { m_asked.clear(); m_answers.clear(); m_unexpected = false; }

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

private:
    QString next(const Asked &a);

    QList<Asked> m_asked;
    QStringList m_answers;
    bool m_unexpected = false;
};
