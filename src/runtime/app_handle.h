// app_handle: the window's handle of a running app. The window never touches the app
// thread's state: it only puts commands on the app's command channel, and drains what
// the app sends back. Dropping the handle stops the app: it sets the stop flag (so a
// script call running at that moment ends at the engine's next interrupt check) and
// then sends Command::Stop. The app thread is never joined.
#pragma once

#include "core/json.h"
#include "runtime/channel.h"
#include "runtime/app.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv_runtime {

// What an app asks of the shell: a name and JSON arguments.
struct Action {
    std::string name;
    zorv_core::json::Value arguments;
};
// A request for a service of this computer (files, printing, ...), as JSON.
struct Request {
    std::string kind;
    zorv_core::json::Value value;
};
class AppHandle {
public:
    AppHandle(channel::Sender<app::Command> commands, channel::Receiver<Action> actions,
              channel::Receiver<Request> requests, std::shared_ptr<std::atomic<bool>> stop);
    AppHandle(AppHandle&&) noexcept = default;
    AppHandle& operator=(AppHandle&&) = delete;
    ~AppHandle();

    // Each sends one command; after the app thread ended it is dropped silently.
    void send(zorv_core::tree::UiEvent event) const;
    void reload() const;
    void start_weeks_on(std::uint8_t first_weekday) const;
    void push(std::string name, zorv_core::json::Value value) const;
    void hear(zorv_core::host::AppEvent event) const;
    void hear_on_channel(zorv_core::host::ChannelMessage message) const;
    void picked(std::uint64_t request, std::optional<std::vector<std::string>> paths) const;
    void open_page(zorv_core::pages::PageLink link) const;
    void saved(std::uint64_t request, std::optional<std::string> place) const;

    channel::Receiver<Action>& actions() { return m_actions; }
    channel::Receiver<Request>& requests() { return m_requests; }

private:
    channel::Sender<app::Command> m_commands;
    channel::Receiver<Action> m_actions;
    channel::Receiver<Request> m_requests;
    std::shared_ptr<std::atomic<bool>> m_stop;
    bool m_thread = true;  // the app thread, until the handle lets it go
};

}
