#pragma once

#include "providers/menu_entries.h"

#include <functional>
#include <span>

class AppContext;
class QWidget;

// What a screen's factory receives from the frame.
struct ScreenArgs {
    AppContext &context;
    // Selects another menu entry, as the sidebar does (the dashboard's quick actions).
    std::function<void(int)> navigate;
    // Leaves the checkout's full-screen mode.
    std::function<void()> exit;
};

using ScreenFactory = QWidget *(*)(const ScreenArgs &args);

// One menu entry and the screen it opens: index, label, icon, section and right from the menu's table,
// and the factory that creates the screen (without a parent; the frame places it).
struct ScreenEntry {
    const MenuEntry &menu;
    ScreenFactory create;
};

// The menu's entries with their screens, in the order shown. The sidebar lists them, the frame creates
// their screens, AuthProvider::temPermissaoMenu reads their rights. A new screen is its factory's row in
// screen_registry.cpp plus its folder under screens/.
namespace ScreenRegistry {

std::span<const ScreenEntry> entries();
// The entry of a menu number, or null.
const ScreenEntry *entry(int index);
// The screen of a menu number; an empty widget for a number without one.
QWidget *create(int index, const ScreenArgs &args);

} // namespace ScreenRegistry
