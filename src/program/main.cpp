#include "app/widgets/mainwindow.h"
#include "app/widgets/wheelkeys.h"
#include "model/datafolder.h"
#include "model/settings.h"

#include <QApplication>

#include <clocale>
#include <cstring>

int main(int argc, char **argv)
{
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
    window.show();
    QStringList args = app.arguments();
    args.removeFirst();
    window.start(args);
    return app.exec();
}
