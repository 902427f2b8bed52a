#include "clicommands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("reelkeeper"));
    QStringList args = app.arguments();
    args.removeFirst();
    return cli::run(args, stdout, stderr);
}
