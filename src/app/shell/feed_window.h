// feed_window: the window as the feed loops change it: rereads of the space list and the
// MCP setup, the running screens told of their space's changes, members, presence,
// pointers, channel messages and typing, a faulting app's report and fix request, and the
// app of a clicked notice.
#pragma once

#include "app/live/pool.h"
#include "app/shell/feeds.h"
#include "app/shell/shell.h"

#include <functional>

namespace gui {
class App;
}

namespace zorv_mac::shell {

class FeedWindow final : public feeds::Window {
public:
    struct Around {
        std::function<void()> refresh_spaces;  // rereads the space list into the shell
        std::function<bool()> fault_reports;   // whether the person lets fault reports go
        live::Pool pool;                       // where fault reports are made and sent
        gui::App* app = nullptr;               // absent in tests: screens are not told
        std::function<void()> to_front;        // brings the window to the front; none: stays
    };
    FeedWindow(Shell& shell, Around around) : m_shell(shell), m_around(std::move(around)) {}

    void refresh_spaces() override;
    void refresh_mcp_if_shown() override;
    void space_changed(std::string const& space) override;
    void redraw() override;
    void heard(std::string const& space, zorv_core::host::AppEvent const& event) override;
    void members_changed(std::string const& space) override;
    void presence_changed(std::string const& space, std::string const& app) override;
    void pointers_changed(std::string const& space, std::string const& app) override;
    void channel_message(std::string const& space, zorv_host::live::note::Channel const& message) override;
    void typing(std::string const& space, zorv_host::live::note::Typing const& typing) override;
    void faulted(app_area::AppFault const& fault) override;
    // Opens the page of the clicked notice's app, in its space, and brings the window to the
    // front; an app or space no longer listed leaves the window as it is.
    void notice_clicked(notices::Click const& click) override;

private:
    Shell& m_shell;
    Around m_around;
};

// Gives every space of the window's list its three listeners, once; a space the host cannot
// open now is tried again at the next call.
void watch_spaces(Shell& shell);
// Ends the listeners of a space that left the window.
void forget_space(Shell& shell, std::string const& space);

// The log line of one app fault: the app, its space and the report.
std::string fault_text(std::string const& app, std::string const& space, zorv_core::fault::FaultReport const& report);

}
