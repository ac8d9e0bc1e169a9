#include "app/font_config_preload.h"

#if __has_include(<fontconfig/fontconfig.h>)
#include <fontconfig/fontconfig.h>
#define TAREVO_FONTCONFIG 1
#endif

FontConfigPreload::FontConfigPreload() {
#ifdef TAREVO_FONTCONFIG
    // fontconfig publishes its configuration once, atomically: the toolkit's own first call finds it loaded
    // (or, should it come first, its copy wins and the worker's is dropped).
    _worker = std::thread([] { FcInit(); });
#endif
}

FontConfigPreload::~FontConfigPreload() {
    if (_worker.joinable()) _worker.join();
}
