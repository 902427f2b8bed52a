#include "clicommands.h"

namespace cli {
int run(const QStringList &args, FILE *, FILE *err)
{
    std::fprintf(err, "usage: reelkeeper-cli COMMAND ...\n");
    return args.isEmpty() ? 2 : 2;
}
} // namespace cli
