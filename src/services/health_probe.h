#pragma once

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

// GET <server>/api/health without any header (no credentials), waiting at most `timeout`.
// Answers the HTTP status, or none when nothing answered: a time-out, a refused connection, an unknown
// host or an address that cannot be parsed.
QCoro::Task<std::optional<int>> probeHealth(QString serverUrl, std::chrono::milliseconds timeout);
