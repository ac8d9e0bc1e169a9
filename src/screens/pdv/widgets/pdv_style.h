#pragma once

#include <QFont>

// The monospaced face of the checkout's code field, cart and clock ("Consolas", else the system's
// monospaced face).
QFont pdvMonoFont(int pixelSize);
