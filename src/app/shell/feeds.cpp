#include "app/shell/feeds.h"

#include "agent/channel_asio.h"
#include "app/live/pool_asio.h"
#include "host/space.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace zorv_mac::shell::feeds {

namespace channel = zorv_agent::channel;
namespace note = zorv_host::live::note;
using zorv_host::live::LiveNote;

void take_note(Window& window, std::string const& space, LiveNote const& taken) {
    std::visit(
        [&](auto const& kind) {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, note::Members>) {
                window.refresh_spaces();
                window.members_changed(space);
            } else if constexpr (std::is_same_v<K, note::Presence>) {
                window.presence_changed(space, kind.app);
            } else if constexpr (std::is_same_v<K, note::Channel>) {
                window.channel_message(space, kind);
            } else if constexpr (std::is_same_v<K, note::Pointers>) {
                window.pointers_changed(space, kind.app);
            } else {
                window.typing(space, kind);
            }
        },
        taken);
    window.redraw();
}

struct Feeds::State {
    // Set while the Feeds lives; the loops stop at their next message once it is gone.
    Window* window = nullptr;
    channel::Sender<std::string> changed;
    channel::Sender<std::pair<std::string, zorv_core::host::AppEvent>> events;
    channel::Sender<std::pair<std::string, LiveNote>> notes;
    channel::Sender<app_area::AppFault> faults;
    mutable std::mutex mutex;  // guards watching
    std::map<std::string, std::array<zorv_host::space::Subscription, 3>> watching;
    notices::Waker clicks;
};

namespace {

using Alive = std::weak_ptr<Feeds::State>;

// The ids waiting after `first`, each once, in the order they first arrived.
std::vector<std::string> batch_after(std::string first, channel::Receiver<std::string>& more) {
    std::vector<std::string> batch{std::move(first)};
    for (;;) {
        auto polled = more.poll();
        auto* id = std::get_if<std::string>(&polled);
        if (!id)
            return batch;
        if (std::find(batch.begin(), batch.end(), *id) == batch.end())
            batch.push_back(std::move(*id));
    }
}

// Every click waiting, one at a time, while the window lasts.
void take_clicks(Alive const& alive) {
    auto clicks = notices::clicked();
    for (;;) {
        auto state = alive.lock();
        if (!state || !state->window)
            return;
        auto click = clicks.try_take();
        if (!click)
            return;
        state->window->notice_clicked(*click);
    }
}

template<class T, class Handle>
void loop(boost::asio::any_io_executor ui, channel::Receiver<T> receiver, Alive alive, Handle handle) {
    boost::asio::co_spawn(
        ui,
        [receiver = std::move(receiver), alive, handle]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto message = co_await receiver.receive();
                auto state = alive.lock();
                if (!message || !state || !state->window)
                    co_return;
                handle(*state->window, std::move(*message), receiver);
            }
        },
        boost::asio::detached);
}

}

Feeds::Feeds(live::Pool ui_loop, Window& window) : m_state(std::make_shared<State>()) {
    auto const& ui = live::executor_of(ui_loop);
    m_state->window = &window;
    auto [changed, changed_in] = channel::make<std::string>(ui);
    auto [events, events_in] = channel::make<std::pair<std::string, zorv_core::host::AppEvent>>(ui);
    auto [notes, notes_in] = channel::make<std::pair<std::string, LiveNote>>(ui);
    auto [faults, faults_in] = channel::make<app_area::AppFault>(ui);
    m_state->changed = std::move(changed);
    m_state->events = std::move(events);
    m_state->notes = std::move(notes);
    m_state->faults = std::move(faults);
    Alive alive = m_state;
    loop(ui, std::move(changed_in), alive, [](Window& w, std::string first, channel::Receiver<std::string>& more) {
        auto batch = batch_after(std::move(first), more);
        w.refresh_spaces();
        w.refresh_mcp_if_shown();
        for (auto const& id : batch)
            w.space_changed(id);
        w.redraw();
    });
    loop(ui, std::move(events_in), alive, [](Window& w, auto heard, auto&) { w.heard(heard.first, heard.second); });
    loop(ui, std::move(notes_in), alive, [](Window& w, auto noted, auto&) { take_note(w, noted.first, noted.second); });
    loop(ui, std::move(faults_in), alive, [](Window& w, app_area::AppFault fault, auto&) { w.faulted(fault); });
    // A click is queued on the notification service's thread; the window takes it on its own.
    m_state->clicks = notices::wake_on_click([ui, alive] { boost::asio::post(ui, [alive] { take_clicks(alive); }); });
    boost::asio::post(ui, [alive] { take_clicks(alive); });
}

Feeds::~Feeds() {
    m_state->window = nullptr;
    std::map<std::string, std::array<zorv_host::space::Subscription, 3>> ended;
    {
        std::scoped_lock lock(m_state->mutex);
        ended.swap(m_state->watching);
    }
}

void Feeds::watch(zorv_host::space::Space const& space) {
    std::scoped_lock lock(m_state->mutex);
    if (m_state->watching.count(space.id()))
        return;
    // Each listener copies what it passes on and only tries to send: it never waits for
    // the UI thread, and a send after the window went is dropped.
    auto id = space.id();
    std::array<zorv_host::space::Subscription, 3> listeners{
        space.subscribe([id, to = m_state->changed](zorv_core::host::DataChange const&) { (void)to.send(id); }),
        space.hear([id, to = m_state->events](zorv_core::host::AppEvent const& event) { (void)to.send({id, event}); }),
        space.hear_live([id, to = m_state->notes](LiveNote const& note) { (void)to.send({id, note}); }),
    };
    m_state->watching.emplace(id, std::move(listeners));
}

void Feeds::forget(std::string const& space) {
    std::array<zorv_host::space::Subscription, 3> ended;
    std::scoped_lock lock(m_state->mutex);
    if (auto found = m_state->watching.find(space); found != m_state->watching.end()) {
        ended = std::move(found->second);
        m_state->watching.erase(found);
    }
}

bool Feeds::watches(std::string const& space) const {
    std::scoped_lock lock(m_state->mutex);
    return m_state->watching.count(space) > 0;
}

// Each send below fails only once the window's loop is gone, and then nobody is left to hear.
void Feeds::changed(std::string space) const { (void)m_state->changed.send(std::move(space)); }
void Feeds::heard(std::string space, zorv_core::host::AppEvent event) const {
    (void)m_state->events.send({std::move(space), std::move(event)});
}
void Feeds::noted(std::string space, LiveNote note) const { (void)m_state->notes.send({std::move(space), std::move(note)}); }
void Feeds::faulted(app_area::AppFault fault) const { (void)m_state->faults.send(std::move(fault)); }

// The running apps keep this past the feeds, and drop it on their own threads; it holds
// the feeds weakly so that no sender of the channel outlives the window's loop.
app_area::FaultSender Feeds::fault_sender() const {
    return std::make_shared<std::function<void(app_area::AppFault)> const>(
        [state = std::weak_ptr<State>(m_state)](app_area::AppFault fault) {
            if (auto alive = state.lock())
                (void)alive->faults.send(std::move(fault));  // dropped once the window's loop is gone
        });
}

}
