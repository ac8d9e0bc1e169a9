#include <QApplication>

#include "app/startup.h"

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const Startup startup;
    return app.exec();
}
