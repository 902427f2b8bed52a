#pragma once

// A desktop of its own for one test: temporary XDG data and config folders whose MIME defaults
// send video files to a "player" script that records its arguments. The environment returns to
// what it was when the object goes.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

class FakeDesktop
{
public:
    // The desktop ID of the player: "rk-player.desktop", kept as rk/player.desktop.
    static QString playerId() { return QStringLiteral("rk-player.desktop"); }

    static bool xdgMimeAvailable()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty();
    }

    // mimeTypes: the types whose default the player becomes.
    explicit FakeDesktop(const QStringList &mimeTypes = {QStringLiteral("video/x-matroska"),
                                                         QStringLiteral("video/x-msvideo")})
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                 "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("data/applications/rk"));
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("system"));
        // The machine's MIME database stays: file types are still known by their extensions.
        for (const QString &mime : {QStringLiteral("/usr/share/mime"), QStringLiteral("/usr/local/share/mime")})
            if (QFileInfo(mime).isDir() && !QFileInfo::exists(m_dir.filePath(QStringLiteral("system/mime"))))
                QFile::link(mime, m_dir.filePath(QStringLiteral("system/mime")));

        // Arguments separated by NUL, written at once by a rename so that a reader never sees
        // half of them.
        write(QStringLiteral("player"),
              "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + record().toUtf8() + ".part' && mv '"
                  + record().toUtf8() + ".part' '" + record().toUtf8() + "'\n");
        QFile::setPermissions(m_dir.filePath(QStringLiteral("player")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeEntry(QStringLiteral("Exec=") + m_dir.filePath(QStringLiteral("player"))
                   + QStringLiteral(" --title \"Fake player\" %f"));
        QByteArray defaults = "[Default Applications]\n";
        for (const QString &type : mimeTypes)
            defaults += type.toUtf8() + '=' + playerId().toUtf8() + '\n';
        write(QStringLiteral("config/mimeapps.list"), defaults);

        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        // Nothing of the machine's own desktop takes part.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_dir.filePath(QStringLiteral("system"))));
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(name);
    }

    ~FakeDesktop()
    {
        for (const Saved &s : m_saved) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    QString root() const { return m_dir.path(); }
    QString entryPath() const { return m_dir.filePath(QStringLiteral("data/applications/rk/player.desktop")); }
    // Replaces the Desktop Entry's Exec line.
    void writeEntry(const QString &execLine)
    {
        write(QStringLiteral("data/applications/rk/player.desktop"),
              "[Desktop Entry]\nType=Application\nName=Fake player\nName[cs]=Falešný\n"
                  + execLine.toUtf8() + "\n");
    }

    // The arguments the player was started with; empty while it has not run.
    QStringList recorded() const
    {
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList args;
        for (const QByteArray &a : f.readAll().split('\0'))
            args << QString::fromUtf8(a);
        if (!args.isEmpty())
            args.removeLast();  // after the last NUL
        return args;
    }
    bool hasRun() const { return QFile::exists(record()); }

private:
    struct Saved
    {
        const char *name;
        QByteArray value;
        bool wasSet;
    };

    QString record() const { return m_dir.filePath(QStringLiteral("arguments")); }
    void write(const QString &relative, const QByteArray &content)
    {
        QFile f(m_dir.filePath(relative));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
    }

    QTemporaryDir m_dir;
    QList<Saved> m_saved;
};
