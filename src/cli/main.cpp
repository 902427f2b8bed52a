#include "clicommands.h"

#include "print/webenginesetup.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <malloc.h>

namespace {

int runCommand(QCoreApplication &app)
{
    QCoreApplication::setApplicationName(QStringLiteral("reelkeeper"));
    QStringList args = app.arguments();
    args.removeFirst();
    return cli::run(args, stdout, stderr);
}

} // namespace

int main(int argc, char **argv)
{
    // A command reads a whole list into memory, hundreds of thousands of cell texts: the heap
    // grows in large steps instead of one system call per few pages (measured: a tenth of the
    // time of reading a 20,000-movie list).
    mallopt(M_TOP_PAD, 64 << 20);
    // "print" measures text and prints through the web engine: a graphical application on the
    // offscreen platform unless another is asked for. Every other command stays a plain one.
    if (argc > 1 && qstrcmp(argv[1], "print") == 0) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        WebEngineSetup::beforeApplication();
        QGuiApplication app(argc, argv);
        return runCommand(app);
    }
    QCoreApplication app(argc, argv);
    return runCommand(app);
}
