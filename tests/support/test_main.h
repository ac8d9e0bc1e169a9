#pragma once

#include <QApplication>
#include <QTest>

// The tests of an area are built into one program (tests/CMakeLists.txt); each file registers its test
// class under the file's name, and the program runs the one named by its first argument, alone in its
// process, as its own program did:
//     providers_tests tst_clientes_provider [Qt Test arguments]
// For the test, the program's name (argv[0]) is then the file's name.
namespace tarevo::test {

using Main = int (*)(int argc, char **argv);

// Registers `main` under the base name of `file`; returns true, for a static initialiser.
bool registerTest(const char *file, Main main);

enum class App { None, Core, Gui };

// What Qt Test's QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN do.
template <class TestObject, App app> int runTest(int argc, char **argv) {
    QTest::Internal::callInitMain<TestObject>();
    if constexpr (app == App::Gui) {
        QApplication application(argc, argv);
        application.setAttribute(Qt::AA_Use96Dpi, true);
        TestObject test;
        return QTest::qExec(&test, argc, argv);
    } else if constexpr (app == App::Core) {
        QCoreApplication application(argc, argv);
        application.setAttribute(Qt::AA_Use96Dpi, true);
        TestObject test;
        return QTest::qExec(&test, argc, argv);
    } else {
        TestObject test;
        return QTest::qExec(&test, argc, argv);
    }
}

} // namespace tarevo::test

#define TAREVO_TEST_REGISTER(TestObject, main)                                                               \
    [[maybe_unused]] static const bool tarevoTestRegistered##TestObject =                                    \
        ::tarevo::test::registerTest(__FILE__, main);

// In place of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define TAREVO_TEST_MAIN(TestObject)                                                                         \
    TAREVO_TEST_REGISTER(TestObject, (&::tarevo::test::runTest<TestObject, ::tarevo::test::App::Gui>))
#define TAREVO_TEST_GUILESS_MAIN(TestObject)                                                                 \
    TAREVO_TEST_REGISTER(TestObject, (&::tarevo::test::runTest<TestObject, ::tarevo::test::App::Core>))
#define TAREVO_TEST_APPLESS_MAIN(TestObject)                                                                 \
    TAREVO_TEST_REGISTER(TestObject, (&::tarevo::test::runTest<TestObject, ::tarevo::test::App::None>))
// A test with a main of its own: `int function(int argc, char **argv)`.
#define TAREVO_TEST_OWN_MAIN(function) TAREVO_TEST_REGISTER(function, &function)
