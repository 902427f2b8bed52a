#pragma once

#include <QObject>

#include <functional>
#include <vector>

// Test classes of one folder register here; the shared main runs each through QTest::qExec.
namespace testing {
using Factory = std::function<QObject *()>;
std::vector<Factory> &registry();
struct Registrar
{
    explicit Registrar(Factory f) { registry().push_back(std::move(f)); }
};
} // namespace testing

#define RK_TEST_CLASS(Class) \
    static testing::Registrar rk_registrar_##Class([]() -> QObject * { return new Class; })
