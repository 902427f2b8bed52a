#include "testmain.h"

#include "print/webenginesetup.h"

#include <QApplication>
#include <QTest>

#include <clocale>
#include <cstdio>
#include <memory>

namespace testing {
std::vector<Factory> &registry()
{
    static std::vector<Factory> factories;
    return factories;
}
} // namespace testing

// Runs every registered class. Arguments after the program name go to each class (for example
// a single function name); a class without that function reports it as a failure of its own,
// so run a single function with -only ClassName function.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    WebEngineSetup::beforeApplication();  // the print view's web engine
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString only;
    if (args.size() >= 3 && args.at(1) == QLatin1String("-only")) {
        only = args.at(2);
        args.remove(1, 2);
    }
    int failed = 0, run = 0;
    for (const auto &make : testing::registry()) {
        std::unique_ptr<QObject> test(make());
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className()))
            continue;
        ++run;
        if (QTest::qExec(test.get(), args) != 0)
            ++failed;
    }
    std::printf("%d passed, %d failed\n", run - failed, failed);
    return failed == 0 && run > 0 ? 0 : 1;
}
