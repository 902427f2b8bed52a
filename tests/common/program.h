// The assembled program as main() builds it, for the end-to-end tests: the real MainWindow with
// its own data folder, real videos made by ffmpeg, a user's click, and list files written and
// dumped through the command-line companion.
#pragma once

#include "app/widgets/mainwindow.h"
#include "common/testenv.h"
#include "model/listfile.h"
#include "model/movietable.h"
#include "model/passwordstore.h"
#include "model/settings.h"
#include "retrieval/retrievaljob.h"
#include "retrieval/widgets/addcontroller.h"
#include "retrieval/widgets/addwindow.h"
#include "browse/widgets/gridview.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Short real videos named as a user's files are named.
class SampleVideos
{
public:
    bool make(const QStringList &relativePaths)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
            m_error = QStringLiteral("ffmpeg is not installed (Debian package ffmpeg; "
                                     "scripts/install-deps.sh installs it)");
            return false;
        }
        for (const QString &relative : relativePaths) {
            const QString out = path(relative);
            QDir().mkpath(QFileInfo(out).absolutePath());
            QByteArray err;
            const QStringList args{"-hide_banner", "-loglevel", "error", "-y",
                                   "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10:duration=1",
                                   "-f", "lavfi", "-i", "sine=duration=1",
                                   "-c:v", "mpeg4", "-c:a", "aac", "-shortest", out};
            if (runProgram(QStringLiteral("ffmpeg"), args, nullptr, &err) != 0) {
                m_error = QStringLiteral("ffmpeg failed for %1: %2").arg(out, QString::fromLocal8Bit(err));
                return false;
            }
        }
        return true;
    }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QString m_error;
};

// The program as main() builds it, with its own data folder and an in-memory password store.
struct Program
{
    explicit Program(const Settings &initial = Settings())
    {
        const QString ini = home.file(QStringLiteral("Reelkeeper.ini"));
        if (!SettingsFile::save(ini, initial))
            qFatal("settings not written");
        window = std::make_unique<MainWindow>(ini, home.path(), &passwords);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("main window not shown");
    }

    MainWindow &w() { return *window; }
    AddWindow *addWindow() { return window->adding()->addWindow(); }
    retrieval::RetrievalJob &job() { return window->adding()->job(); }
    const MovieTable &table() { return window->document().table(); }

    QStringList titles()
    {
        QStringList out;
        for (int r = 1; r <= table().movieCount(); ++r)
            out << table().cell(ColTitle, r);
        return out;
    }
    // The titles the grid shows, top to bottom.
    QStringList shownTitles()
    {
        QStringList out;
        QAbstractItemModel *m = window->grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, ColTitle).data().toString();
        return out;
    }

    // Waits for the running job (and its end-of-job step) to finish.
    bool waitForJob(int ms = 60000)
    {
        QSignalSpy finished(&job(), &retrieval::RetrievalJob::finished);
        return job().isRunning() ? finished.wait(ms) : true;
    }

    TestHome home;
    MemoryPasswordStore passwords;
    std::unique_ptr<MainWindow> window;
};

// A user's click: refused (false) on a greyed button or window.
inline bool userClick(QAbstractButton *button)
{
    if (!button || !button->isVisible() || !button->isEnabled() || !button->window()->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

inline QString writeList(const QString &path, const QStringList &idsAndTitles)
{
    MovieTable t;
    t.setHeaders(false, {});
    for (const QString &m : idsAndTitles) {
        const int r = t.appendMovie();
        t.setCell(ColImdbId, r, m.section(u'|', 0, 0));
        t.setCell(ColTitle, r, m.section(u'|', 1));
        t.setCell(ColSeries, r, QStringLiteral("0"));
    }
    if (!ListFile::write(path, t))
        qFatal("fixture list not written");
    return path;
}

// The list as the command-line companion dumps it: one line per row, header first.
inline QStringList dumpedLines(const QString &list)
{
    QByteArray out;
    if (runProgram(cliPath(), {QStringLiteral("dump"), list}, &out) != 0)
        return {QStringLiteral("dump failed")};
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

