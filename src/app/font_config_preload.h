#pragma once

#include <thread>

// Reads the system's font configuration on a worker while the window is being built. Its first use parses
// dozens of configuration files and caches (7–10 ms), which would otherwise fall on the first screen's first
// text, in the middle of the start. Nothing happens where the toolkit does not use fontconfig.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload &) = delete;
    FontConfigPreload &operator=(const FontConfigPreload &) = delete;

private:
    std::thread _worker;
};
