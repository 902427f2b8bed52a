#include "webenginesetup.h"

#include <QCoreApplication>

#include <unistd.h>

namespace WebEngineSetup {

void beforeApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace WebEngineSetup

#if defined(__SANITIZE_ADDRESS__)
// Debug builds run under AddressSanitizer. The web engine's own code (Chromium inside Qt
// WebEngine) deletes some of its objects through a base of another size, which the sanitizer
// reports as new-delete-type-mismatch and aborts on, every time a page is closed. That check
// is turned off by default in the programs that use the engine; ASAN_OPTIONS still overrides.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
#endif
