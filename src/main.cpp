#include <QApplication>

#include "app/crash_trace.h"
#include "app/startup.h"

int main(int argc, char *argv[]) {
    // First, so that a crash anywhere after (the toolkit's start included) leaves its trace.
    Startup::nameApplication();
    CrashTrace::install(CrashTrace::defaultFolder());
    QApplication app(argc, argv);
    const Startup startup;
    return app.exec();
}
