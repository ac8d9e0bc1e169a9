#pragma once

#include <memory>

class QWidget;

// The program's start, shared by main() and the start-up benchmark: pt_BR for numbers, dates and Qt's own
// texts, the window (shown as soon as the event loop runs), the server's address, the shared objects and the
// root element. Made after the QApplication; the event loop is the caller's.
class Startup {
public:
    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    QWidget &window();

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};
