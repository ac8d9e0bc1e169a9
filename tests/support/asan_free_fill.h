#pragma once

// Included by exactly one source of a test executable that looks for widgets freed while Qt still holds
// them.
//
// Qt's libraries are not instrumented: a widget that Qt reads after it was freed goes unnoticed while the
// freed memory keeps its old bytes. Filled when freed, such a read fails at once, with Qt's stack.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options() {
    return "max_free_fill_size=4096";
}
#endif
