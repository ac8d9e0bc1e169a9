#pragma once

#include <chrono>
#include <memory>

class QSize;
class QWidget;
class TarevoApp;

// The program's start, shared by main() and the start-up benchmark: pt_BR for numbers, dates and Qt's own
// texts, the window (opened with its first screen), the server's address, the shared objects and the
// root element. Made after the QApplication; the event loop is the caller's.
class Startup {
public:
    // How long the window waits for the server's first answer before it opens with the spinner.
    static constexpr std::chrono::milliseconds spinnerDelay{300};

    Startup();
    ~Startup();
    Startup(const Startup &) = delete;
    Startup &operator=(const Startup &) = delete;

    QWidget &window();

    // The organisation and application names, which name the local settings' and data's folders; before
    // anything reads them (main() sets them first, for the crash log's folder).
    static void nameApplication();

    // The window's first size on a screen with `available` room: 1280 x 720 where it fits, never past the
    // screen (a 1024-wide till would hide the right edge), never under the smallest size its screens are laid
    // out for.
    static QSize initialSize(const QSize &available);

    // Shows `window`, which holds `app`, with its first screen: as soon as the server has answered (no
    // spinner flashing before the sign-in), or with the spinner when the answer takes longer than a moment.
    static void openWithFirstScreen(QWidget &window, TarevoApp &app,
                                    std::chrono::milliseconds delay = spinnerDelay);

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};
