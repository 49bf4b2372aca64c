// feeds: how the window learns what changed. Spaces, their live layer and the running apps
// call back on threads of their own and may not touch the window, so their listeners only
// put a small message on an unbounded channel; loops on the UI thread drain the channels
// and change the window, one message (or one batch of changed spaces) at a time.
//
// Changed spaces are batched: every id already waiting joins the first one, each id once,
// in the order it first arrived, so a burst of writes costs one reread of the space list.
#pragma once

#include "app/live/pool.h"
#include "app/notices.h"
#include "app/shell/app_area.h"

#include "core/host.h"
#include "host/live/note.h"

#include <memory>
#include <string>
#include <vector>

namespace zorv_host::space {
class Space;
}

namespace zorv_mac::shell::feeds {

// What the loops change, called on the UI thread only.
class Window {
public:
    virtual ~Window() = default;
    virtual void refresh_spaces() = 0;
    // Rereads the MCP setup when Settings shows its MCP page.
    virtual void refresh_mcp_if_shown() = 0;
    // Tells the running screens and the layout app of one space that its data changed.
    virtual void space_changed(std::string const& space) = 0;
    virtual void redraw() = 0;
    virtual void heard(std::string const& space, zorv_core::host::AppEvent const& event) = 0;
    // Reads the space's members, or one app's presence or pointers, and hands them to its
    // running screens; a space that cannot be got is skipped without a word.
    virtual void members_changed(std::string const& space) = 0;
    virtual void presence_changed(std::string const& space, std::string const& app) = 0;
    virtual void pointers_changed(std::string const& space, std::string const& app) = 0;
    virtual void channel_message(std::string const& space, zorv_host::live::note::Channel const& message) = 0;
    virtual void typing(std::string const& space, zorv_host::live::note::Typing const& typing) = 0;
    virtual void faulted(app_area::AppFault const& fault) = 0;
    // The person clicked a notice of an app.
    virtual void notice_clicked(notices::Click const& click) = 0;
};

// What one live note does to the window, in its order: a members note rereads the spaces
// before the members reach the apps; every note ends with a redraw.
void take_note(Window& window, std::string const& space, zorv_host::live::LiveNote const& note);

class Feeds {
public:
    // Starts the loops on `ui`, the UI thread's loop; they change `window` until the Feeds is
    // dropped. Clicked notices are taken from this process's queue of them.
    Feeds(live::Pool ui, Window& window);
    ~Feeds();
    Feeds(Feeds const&) = delete;
    Feeds& operator=(Feeds const&) = delete;

    // Registers the three listeners of a space once; a space already watched is left as it is.
    void watch(zorv_host::space::Space const& space);
    // Ends the listeners of a space (it left the window).
    void forget(std::string const& space);
    bool watches(std::string const& space) const;

    // The sending ends, usable from any thread; a send never waits, and is dropped once the
    // loops ended.
    void changed(std::string space) const;
    void heard(std::string space, zorv_core::host::AppEvent event) const;
    void noted(std::string space, zorv_host::live::LiveNote note) const;
    void faulted(app_area::AppFault fault) const;
    // The fault sender the running screens are given.
    app_area::FaultSender fault_sender() const;

    struct State;  // shared with the loops, which hold it weakly

private:
    std::shared_ptr<State> m_state;
};

}
