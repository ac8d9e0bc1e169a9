// A bare Qt window of the program's size, timed by bench_startup to its first frame: the yardstick of the
// program's start.

#include "startup_probe.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const FirstFrame probe("");
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarevo PDV"));
    window.resize(1280, 720);
    window.show();
    return app.exec();
}
