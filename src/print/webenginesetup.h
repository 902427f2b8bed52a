#pragma once

// What the web engine of the print view needs before the application object exists: shared
// OpenGL contexts, and, for a program run by root (where Chromium's sandbox cannot start and
// the engine refuses to run), the sandbox turned off. The print view shows only our own local
// page with scripts off. A value the user set in QTWEBENGINE_DISABLE_SANDBOX is left alone.
namespace WebEngineSetup {
void beforeApplication();
} // namespace WebEngineSetup
