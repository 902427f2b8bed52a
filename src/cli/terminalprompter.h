/*
 * Answers the questions of a headless command through the Io streams: each question is printed on
 * the error stream and the answer is read a line at a time from the input stream. Whether the
 * input is a terminal is decided once, at construction; without one, every question returns its
 * default answer at once. The save dialog returns the path given beforehand to setSavePath. The
 * open and folder choosers return an empty path, and showMessage returns its default index without
 * printing anything.
 */
#pragma once

#include "cliio.h"

#include "model/prompter.h"

#include <cstdio>

#include <unistd.h>

namespace cli {

// Questions on the terminal. Without one (a pipe, a script) every download question is answered
// Ignore and every Yes / No question No, so nothing waits for an answer that cannot come. A
// command that saves a new list names its file up front (setSavePath): the save dialog's answer.
class TerminalPrompter : public Prompter
{
public:
    // isatty is checked once, here, so a later change to the input stream is not seen; only a
    // return of exactly 1 counts as a terminal.
    explicit TerminalPrompter(const Io &io) : m_io(io), m_terminal(isatty(fileno(io.in)) == 1) {}

    void setSavePath(const QString &path) { m_savePath = path; }

    bool askYesNo(const QString &caption, const QString &text, Icon) override
    {
        // Only a "y" answer gives true. End of input and the no-terminal case fall back to 'n', so
        // the answer is No.
        return ask(caption, text, QStringLiteral("[y]es, [n]o"), QStringLiteral("yn"), u'n')
               == u'y';
    }
    Answer askYesNoCancel(const QString &caption, const QString &text, Icon) override
    {
        const QChar c = ask(caption, text, QStringLiteral("[y]es, [n]o, [c]ancel"),
                            QStringLiteral("ync"), u'c');
        // 'c', the fallback when there is no terminal or input ends, and any other key become
        // Cancel.
        return c == u'y' ? Answer::Yes : c == u'n' ? Answer::No : Answer::Cancel;
    }
    Answer askAbortRetryIgnore(const QString &caption, const QString &text) override
    {
        const QChar c = ask(caption, text, QStringLiteral("[a]bort, [r]etry, [i]gnore"),
                            QStringLiteral("ari"), u'i');
        // Without a terminal the answer is Ignore, so a download question never stops the command.
        return c == u'a' ? Answer::Abort : c == u'r' ? Answer::Retry : Answer::Ignore;
    }
    int showMessage(const QString &, const QString &, int defaultIndex, const QStringList &,
                    Icon) override
    {
        // Nothing is printed. The caller gets the button it marked as the default.
        return defaultIndex;
    }
    void inform(const QString &caption, const QString &text, Icon) override
    {
        std::fprintf(m_io.err, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
    }
    QString chooseSaveFile(const QString &, const QString &, const QString &) override
    {
        // This is an empty string until setSavePath has been called.
        return m_savePath;
    }
    QString chooseOpenFile(const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }

private:
    // Asks until the first character of a line, lowercased, is one of keys. "Yes" gives 'y', while
    // an empty line or "x" asks again. fgets reads at most 63 characters, so the rest of a longer
    // line is read as the next answer.
    QChar ask(const QString &caption, const QString &text, const QString &choices,
              const QString &keys, QChar otherwise)
    {
        if (!m_terminal)
            return otherwise;
        for (;;) {
            std::fprintf(m_io.err, "%s: %s %s? ", qUtf8Printable(caption), qUtf8Printable(text),
                         qUtf8Printable(choices));
            std::fflush(m_io.err);
            char line[64];
            if (!std::fgets(line, sizeof line, m_io.in))
                return otherwise;
            // Only the first byte is taken, as Latin-1, so a line starting with a multibyte UTF-8
            // letter never matches a key.
            const QChar c = QChar(QLatin1Char(line[0])).toLower();
            if (keys.contains(c))
                return c;
        }
    }

    Io m_io;
    bool m_terminal;
    QString m_savePath;
};

} // namespace cli
