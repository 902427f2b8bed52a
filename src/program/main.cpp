#include "app/widgets/mainwindow.h"
#include "app/widgets/wheelkeys.h"
#include "browse/widgets/gridview.h"
#include "model/listdocument.h"
#include "model/datafolder.h"
#include "model/settings.h"
#include "print/webenginesetup.h"

#include <QApplication>
#include <QDateTime>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <clocale>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// With REELKEEPER_REPORT_FIRST_PAINT set, writes "first painted grid at <milliseconds since
// the epoch>" to standard error once the grid has been painted with the list's movies, and with the
// value "quit" then ends the program: the benchmark measures the time from launch to a grid a
// user can see.
class FirstPaintReport : public QObject
{
public:
    FirstPaintReport(QTableView *grid, std::function<bool()> listShown, bool quit)
        : m_listShown(std::move(listShown)), m_quit(quit)
    {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done && m_listShown()) {
            m_done = true;
            // After this paint has finished.
            QTimer::singleShot(0, this, [this] {
                std::fprintf(stderr, "first painted grid at %lld\n",
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                std::fflush(stderr);
                if (m_quit)
                    QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    std::function<bool()> m_listShown;
    bool m_quit;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    WebEngineSetup::beforeApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reelkeeper"));
    QApplication::setApplicationDisplayName(QStringLiteral("Reelkeeper"));
    QApplication::setDesktopFileName(QStringLiteral("reelkeeper"));
    // Libraries that take file names as C strings need a UTF-8 character type.
    const char *ctype = std::setlocale(LC_CTYPE, nullptr);
    if (!ctype || !std::strstr(ctype, "UTF-8"))
        std::setlocale(LC_CTYPE, "C.UTF-8");

    WheelToArrowKeys wheel;
    app.installEventFilter(&wheel);

    MainWindow window(SettingsFile::defaultPath(), DataFolder::path());
    std::unique_ptr<FirstPaintReport> firstPaint;
    if (const char *report = std::getenv("REELKEEPER_REPORT_FIRST_PAINT"))
        firstPaint = std::make_unique<FirstPaintReport>(
            window.grid(), [&window] { return window.document().table().movieCount() > 0; },
            std::strcmp(report, "quit") == 0);
    window.show();
    QStringList args = app.arguments();
    args.removeFirst();
    window.start(args);
    return app.exec();
}
