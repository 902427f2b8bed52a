#pragma once

#include "intake/foundrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

// A folder tree in a temporary folder, built file by file. Sizes are set without writing data.
class TreeBuilder
{
public:
    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }

    // Creates the file (and its folders) with the given size; returns its full path.
    QString file(const QString &relative, qint64 size = 1)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.resize(size);
        return p;
    }
    QString text(const QString &relative, const QByteArray &content)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
        return p;
    }
    QString folder(const QString &relative)
    {
        const QString p = path(relative);
        QDir().mkpath(p);
        return p;
    }

private:
    QTemporaryDir m_dir;
};

// "file title<TAB>file item" of every found row, in order.
inline QStringList foundLines(const FoundRows &rows)
{
    QStringList lines;
    for (int r = 1; r <= rows.count(); ++r)
        lines << rows.row(r).fileTitle + u'\t' + rows.row(r).fileItem;
    return lines;
}

// The rows that still wait for their search, by number.
inline QList<int> waitingRows(const FoundRows &rows)
{
    QList<int> waiting;
    for (int r = 1; r <= rows.count(); ++r)
        if (rows.row(r).pending)
            waiting << r;
    return waiting;
}

// "name<TAB>movie title or ignored<TAB>path" of every skipped-file record.
inline QStringList skippedLines(const FoundRows &rows)
{
    QStringList lines;
    for (const SkippedFile &s : rows.skipped)
        lines << s.displayName + u'\t' + (s.ignored ? QStringLiteral("ignored") : s.movieTitle)
                     + u'\t' + s.path;
    return lines;
}

inline QString item(const QString &path, qint64 size)
{
    return path + QStringLiteral(" (") + QString::number(size) + u')';
}
