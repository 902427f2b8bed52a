#pragma once

#include <QString>
#include <QStringList>
#include <QTextDocument>

// The templates of movies copied to the clipboard. The working pair (the movie template and
// the separator) is what the settings window edits and what copying uses, saved or not, for
// the whole run. Named pairs are stored in a folder (the data folder) as "<name>.rtf" and
// "<name>-separator.rtf".
class ClipboardTemplates
{
public:
    static inline const QString DefaultName = QStringLiteral("clipboard");

    explicit ClipboardTemplates(QString folder);

    QTextDocument &movie() { return m_movie; }
    QTextDocument &separator() { return m_separator; }
    const QTextDocument &movie() const { return m_movie; }
    const QTextDocument &separator() const { return m_separator; }
    // The name of the working pair (the setting "template").
    QString activeName() const { return m_active; }

    // At start: writes the built-in pair as "clipboard" when "clipboard.rtf" is missing; loads
    // the template named active when it is not "clipboard" and both its files exist;
    // otherwise the working pair is the built-in one and the active name "clipboard".
    void start(const QString &active);
    // The built-in pair: the line "%title" and a separator of one line break.
    void setBuiltIn();

    // A name a template can be saved under: not empty, and a plain file name (no folder
    // separator, not "." or "..").
    static bool isValidName(const QString &name);
    // The stored templates, in the order the folder lists them: every "<x>.rtf" with
    // "<x>-separator.rtf" beside it, x not containing "-separator".
    QStringList names() const;
    bool exists(const QString &name) const;
    QString moviePath(const QString &name) const;
    QString separatorPath(const QString &name) const;

    // Loads the stored pair into the working pair and makes name active. False, changing
    // nothing, when a file is missing or is not RTF.
    bool load(const QString &name);
    // Reads a stored movie template into document (the open window's preview).
    bool loadMovieInto(const QString &name, QTextDocument &document) const;
    // Writes the working pair as name (each file complete or not at all) and makes name active.
    bool save(const QString &name);
    // Deletes "<name>.rtf" (its separator file stays, and the name is no longer listed).
    bool remove(const QString &name);

private:
    QString m_folder;
    QString m_active = DefaultName;
    QTextDocument m_movie;
    QTextDocument m_separator;
};
