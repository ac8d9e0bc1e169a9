#include "test_support.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

TestBackend::TestBackend(bool seeded)
    : _server(std::make_unique<DevServer>())
{
    if (seeded && !_server->loadSeed())
        qFatal("stand-in backend: the demo seed could not be read");
    if (_server->listen(0) == 0)
        qFatal("stand-in backend: no free loopback port");
}

TempSettings::TempSettings()
{
    QCoreApplication::setOrganizationName(QStringLiteral("TarevoTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tarevo-pdv-test"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, _dir.path());
    QSettings().clear();
}

TempSettings::~TempSettings()
{
    QSettings().clear();
}
