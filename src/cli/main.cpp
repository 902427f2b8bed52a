#include "clicommands.h"

#include <QCoreApplication>

#include <malloc.h>

int main(int argc, char **argv)
{
    // A command reads a whole list into memory, hundreds of thousands of cell texts: the heap
    // grows in large steps instead of one system call per few pages (measured: a tenth of the
    // time of reading a 20,000-movie list).
    mallopt(M_TOP_PAD, 64 << 20);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("reelkeeper"));
    QStringList args = app.arguments();
    args.removeFirst();
    return cli::run(args, stdout, stderr);
}
