// The program's own start (what main() runs, linked as the program is), timed by bench_startup to the first
// frame of its first usable screen, the sign-in.

#include "app/startup.h"
#include "startup_probe.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const FirstFrame probe("LoginScreen");
    const Startup startup;
    return app.exec();
}
