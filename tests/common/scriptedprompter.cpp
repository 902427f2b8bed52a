/*
 * ScriptedPrompter answers a Prompter's questions from a queue of answer strings. Every asking
 * method records its question through next(), which hands out the first queued answer whatever
 * kind of question it is. The method then turns that string into its own result. When the queue is
 * empty, the string is empty, and each method falls back to false, Cancel, Abort, defaultIndex or
 * an empty path. inform() only records.
 */
#include "scriptedprompter.h"

// Stores the same words the asking methods compare against, so answer(Answer::Yes) makes askYesNo
// return true.
void ScriptedPrompter::answer(Answer a)
{
    switch (a) {
    case Answer::Yes: m_answers << QStringLiteral("yes"); break;
    case Answer::No: m_answers << QStringLiteral("no"); break;
    case Answer::Cancel: m_answers << QStringLiteral("cancel"); break;
    case Answer::Abort: m_answers << QStringLiteral("abort"); break;
    case Answer::Retry: m_answers << QStringLiteral("retry"); break;
    case Answer::Ignore: m_answers << QStringLiteral("ignore"); break;
    }
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const Asked &a : m_asked)
        t << a.text;
    return t;
}

QStringList ScriptedPrompter::captions() const
{
    QStringList t;
    for (const Asked &a : m_asked)
        t << a.caption;
    return t;
}

QString ScriptedPrompter::next(const Asked &a)
{
    m_asked << a;
    if (m_answers.isEmpty()) {
        m_unexpected = true;
        // The question was appended just above, so last() is this question and the mark lands on
        // it.
        m_asked.last().kind += QStringLiteral(" UNEXPECTED");
        return {};
    }
    return m_answers.takeFirst();
}

bool ScriptedPrompter::askYesNo(const QString &caption, const QString &text, Icon icon)
{
    return next({QStringLiteral("yesno"), caption, text, icon, {}}) == QLatin1String("yes");
}

Prompter::Answer ScriptedPrompter::askYesNoCancel(const QString &caption, const QString &text,
                                                  Icon icon)
{
    const QString a = next({QStringLiteral("yesnocancel"), caption, text, icon, {}});
    if (a == QLatin1String("yes"))
        return Answer::Yes;
    if (a == QLatin1String("no"))
        return Answer::No;
    return Answer::Cancel;
}

Prompter::Answer ScriptedPrompter::askAbortRetryIgnore(const QString &caption, const QString &text)
{
    const QString a = next({QStringLiteral("ari"), caption, text, Icon::Error, {}});
    // Any other answer, including "yes" or an empty string, yields Abort.
    if (a == QLatin1String("retry"))
        return Answer::Retry;
    if (a == QLatin1String("ignore"))
        return Answer::Ignore;
    return Answer::Abort;
}

int ScriptedPrompter::showMessage(const QString &caption, const QString &text, int defaultIndex,
                                  const QStringList &buttons, Icon icon)
{
    const QString a = next({QStringLiteral("message"), caption, text, icon, buttons});
    bool ok = false;
    // An answer of "2" gives 2; "yes" or an empty string fails toInt, so defaultIndex is returned.
    const int i = a.toInt(&ok);
    return ok ? i : defaultIndex;
}

void ScriptedPrompter::inform(const QString &caption, const QString &text, Icon icon)
{
    // Bypasses next(), so it consumes no answer and is never marked unexpected.
    m_asked << Asked{QStringLiteral("inform"), caption, text, icon, {}};
}

QString ScriptedPrompter::chooseSaveFile(const QString &folder, const QString &fileName,
                                         const QString &filter)
{
    // The folder is recorded as the caption, the file name as the text, and the filter as the only
    // button.
    const QString a = next({QStringLiteral("save"), folder, fileName, Icon::Information, {filter}});
    // An answer of "path:/tmp/a.xls" becomes "/tmp/a.xls"; an answer without the prefix gives an
    // empty string.
    return a.startsWith(QLatin1String("path:")) ? a.mid(5) : QString();
}

QString ScriptedPrompter::chooseOpenFile(const QString &folder, const QString &filter)
{
    const QString a = next({QStringLiteral("open"), folder, {}, Icon::Information, {filter}});
    return a.startsWith(QLatin1String("path:")) ? a.mid(5) : QString();
}

QString ScriptedPrompter::chooseFolder(const QString &caption, const QString &text)
{
    const QString a = next({QStringLiteral("folder"), caption, text, Icon::Information, {}});
    return a.startsWith(QLatin1String("path:")) ? a.mid(5) : QString();
}
