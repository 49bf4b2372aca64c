/*
 * Wraps each call in one command value and queues it for the app thread, so callers get neither a
 * result nor an error here. The app's answers arrive separately, through the two receivers the
 * handle owns.
 */
#include "runtime/app_handle.h"

namespace zorv_runtime {

AppHandle::AppHandle(channel::Sender<app::Command> commands, channel::Receiver<Action> actions,
                     channel::Receiver<Request> requests, std::shared_ptr<std::atomic<bool>> stop)
    : m_commands(std::move(commands)), m_actions(std::move(actions)), m_requests(std::move(requests)),
      m_stop(std::move(stop)) {}

AppHandle::~AppHandle() {
    // The defaulted move copies m_thread and leaves it true in the source, so a moved-from handle
    // is recognised by its null m_stop. Without that test the store below would dereference null.
    if (!m_thread || !m_stop)
        return;  // moved from, or the thread was already let go
    m_thread = false;
    // The flag can end a script that is still running, while Stop waits its turn behind the
    // commands already queued.
    m_stop->store(true, std::memory_order_relaxed);
    m_commands.send(app::command::Stop{});
}

void AppHandle::send(zorv_core::tree::UiEvent event) const { m_commands.send(app::command::Event{std::move(event)}); }
void AppHandle::reload() const { m_commands.send(app::command::Reload{}); }
void AppHandle::start_weeks_on(std::uint8_t first_weekday) const { m_commands.send(app::command::WeeksOn{first_weekday}); }
void AppHandle::push(std::string name, zorv_core::json::Value value) const {
    m_commands.send(app::command::Push{std::move(name), std::move(value)});
}
void AppHandle::hear(zorv_core::host::AppEvent event) const { m_commands.send(app::command::Heard{std::move(event)}); }
void AppHandle::hear_on_channel(zorv_core::host::ChannelMessage message) const {
    m_commands.send(app::command::Channel{std::move(message)});
}
void AppHandle::picked(std::uint64_t pick, std::optional<std::vector<std::string>> paths) const {
    m_commands.send(app::command::Picked{pick, std::move(paths)});
}
void AppHandle::open_page(zorv_core::pages::PageLink link) const { m_commands.send(app::command::OpenPage{std::move(link)}); }
void AppHandle::saved(std::uint64_t save, std::variant<bool, std::string> outcome) const {
    m_commands.send(app::command::Saved{save, std::move(outcome)});
}

}
