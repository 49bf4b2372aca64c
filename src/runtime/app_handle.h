// app_handle: the window's handle of a running app. The window never touches the app
// thread's state: it only puts commands on the app's command channel, and drains what
// the app sends back. Dropping the handle stops the app: it sets the stop flag (so a
// script call running at that moment ends at the engine's next interrupt check) and
// then sends Command::Stop. The app thread is never joined.
#pragma once

#include "core/json.h"
#include "runtime/channel.h"
#include "runtime/app.h"
#include "runtime/requests.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_runtime {

// What an app asks the shell to do (open another app, and the layout app's actions):
// a name and its arguments, always a JSON list.
struct Action {
    std::string name;
    zorv_core::json::Value arguments;
    bool operator==(Action const&) const = default;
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
    // The files chosen for a pick, or none when the panel was cancelled.
    void picked(std::uint64_t pick, std::optional<std::vector<std::string>> paths) const;
    void open_page(zorv_core::pages::PageLink link) const;
    // Whether the save was made (false: the person cancelled), or the refusal text.
    void saved(std::uint64_t save, std::variant<bool, std::string> outcome) const;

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
