// window: what the data flows use of the main window: its overlay slot and its notice, the
// generation that tells the import sheet's results apart, the spaces and the screen it
// shows, its locale, a redraw, and its count of background store work. The Shell implements
// it, as it implements the screens' `ToShell`; nothing of the data flows includes the shell.
#pragma once

#include "app/live/window_data.h"
#include "app/nav.h"
#include "app/window/notice.h"
#include "app/window/overlay.h"

#include "runtime/options.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace zorv_mac::dataflows {

class Window {
public:
    virtual std::optional<shell::Overlay> const& overlay_slot() const = 0;
    // Shows a sheet as the window does (preparing its fields).
    virtual void show(shell::Overlay shown) = 0;
    virtual void hide_overlay() = 0;
    virtual std::optional<shell::ShellNotice>& notice_slot() = 0;
    // The import sheet's generation: raised by every read or run the flows start and by the
    // window when the sheet goes; a result applies only while it is still the one it began at.
    virtual std::uint64_t import_generation_now() const = 0;
    virtual std::uint64_t raise_import_generation() = 0;
    virtual live::ShellData const& shown_data() const = 0;
    virtual nav::Nav const& shown_nav() const = 0;
    virtual zorv_runtime::Locale running_locale() const = 0;
    virtual void redraw() = 0;
    // Registers a flow's background work with the window; the flow holds the token until
    // its write-back ran.
    virtual std::shared_ptr<void> track_store_work() = 0;

protected:
    ~Window() = default;  // the Shell is never deleted through this
};

}
