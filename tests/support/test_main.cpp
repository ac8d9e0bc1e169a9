#include "test_main.h"

#include "routes.h"

#include <QFileInfo>

#include <cstdio>
#include <map>
#include <string>

namespace {

std::map<std::string, tarevo::test::Main> &tests() {
    static std::map<std::string, tarevo::test::Main> registered;
    return registered;
}

} // namespace

bool tarevo::test::registerTest(const char *file, Main main) {
    tests()[QFileInfo(QString::fromLocal8Bit(file)).completeBaseName().toStdString()] = main;
    return true;
}

int main(int argc, char *argv[]) {
    const auto test = argc > 1 ? tests().find(argv[1]) : tests().end();
    if (test == tests().end()) {
        std::fprintf(stderr, "usage: %s <test> [Qt Test arguments]\ntests:\n", argv[0]);
        for (const auto &[name, main] : tests())
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    // The stand-in hashes passwords with one round here: ten thousand, for each of the demo shop's users in
    // every stand-in a test starts, were most of the suite's time.
    setPasswordIterations(1);
    return test->second(argc - 1, argv + 1);
}

// Qt's libraries are not instrumented: a widget that Qt reads after it was freed goes unnoticed while the
// freed memory keeps its old bytes. Filled when freed, such a read fails at once, with Qt's stack.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options() {
    return "max_free_fill_size=4096";
}
#endif
