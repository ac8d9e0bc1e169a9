#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

#include "dev_server.h"

// Data-table column types several tests share, declared once: the tests of an area may be compiled as one
// file, where a second declaration would be an error.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(DevOverride)
Q_DECLARE_METATYPE(std::optional<DevOverride>)
