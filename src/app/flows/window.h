// window: what the sharing flows use of the main window: its overlay slot, its view
// models and text fields, the navigation facts they look at, and the window's own
// operations they call after a flow (open a space, reread the spaces, a notice, the
// clipboard). The program implements it over the Shell; tests record it.
#pragma once

#include "app/live/controller.h"
#include "app/window/overlay.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_mac::flows {

// The text fields the flows read and write.
enum class Field : std::uint8_t { CloudAddress, SignInName, JoinLink, EmailDomain, McpPort, McpClientName, NewAppRole, PersonName };

class Window {
public:
    virtual ~Window() = default;

    // The slot itself: a flow that sets it directly skips the closing steps of the sheet
    // that was there.
    virtual std::optional<shell::Overlay>& overlay() = 0;
    // Shows a sheet as the window does (preparing its fields).
    virtual void show(shell::Overlay shown) = 0;
    virtual void hide_overlay() = 0;
    virtual live::ShellData& data() = 0;
    virtual std::string field(Field field) const = 0;
    virtual void set_field(Field field, std::string text) = 0;
    // An invitation code still to be looked up (the sign-in screen speaks of it).
    virtual std::optional<std::string>& pending_invitation() = 0;
    // Keeps the window's sheet from closing while a carry is under way.
    virtual void set_carrying(bool carrying) = 0;

    virtual std::string open_space_id() const = 0;
    virtual bool shows_mcp_page() const = 0;
    virtual bool shows_welcome() const = 0;

    virtual void open_space(std::string const& id) = 0;
    virtual void go_home_of(std::string const& space) = 0;
    virtual void refresh_spaces() = 0;
    virtual void watch_spaces() = 0;
    // Lets go of a space's subscriptions, running app screens and layout app.
    virtual void forget_space(std::string const& space) = 0;
    // Takes a left space off this computer and opens another.
    virtual void remove_space(std::string const& space) = 0;
    virtual void bring_conversations_from_every_cloud_space() = 0;
    virtual void notice(std::string message) = 0;
    // A notice of work done, with the success mark.
    virtual void notice_done(std::string message) = 0;
    virtual void copy_text(std::string text) = 0;
    virtual void focus_window() = 0;
    virtual void redraw() = 0;
    virtual void log_failed(std::string_view what, std::string_view error) = 0;
    // Registers a flow's background work with the window; the flow holds the token until
    // its write-back ran. None: the window does not count it.
    virtual std::shared_ptr<void> track_store_work() { return nullptr; }
};

}
