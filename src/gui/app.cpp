/*
 * Queues notifications and events in one deque and delivers them in order, at once when no update
 * is open, otherwise when end_update() brings the depth back to zero. Effects that callbacks add
 * during a flush join the same deque, and the loop already running delivers them. Listeners and
 * quit callbacks each carry a shared alive flag, which the closure given to their Subscription
 * clears and which is checked just before each call.
 */
#include "gui/app.h"

#include "gui/window.h"

#include <algorithm>

namespace gui {

App::App(ClockSource clock, unsigned background_threads)
    : m_clock(clock), m_foreground(clock),
      m_background(std::make_unique<BackgroundExecutor>(m_foreground, background_threads)) {}

// Without this reset, members declared after m_background, such as the listeners and the keymap,
// would be destroyed before the executor.
App::~App() { m_background.reset(); }

bool App::is_alive(EntityId id) const {
    auto found = m_entities.find(id);
    return found != m_entities.end() && !found->second.expired();
}

void App::notify(EntityId id) {
    m_effects.push_back({Effect::Kind::Notify, id, typeid(void), nullptr});
    if (m_update_depth == 0)
        flush_effects();
}

void App::queue_event(EntityId from, std::type_index type, Deliver deliver) {
    m_effects.push_back({Effect::Kind::Event, from, type, std::move(deliver)});
    if (m_update_depth == 0)
        flush_effects();
}

Subscription App::add_listener(EntityId to, std::type_index type, std::function<void(void const*, App&)> call) {
    auto alive = std::make_shared<bool>(true);
    m_listeners[to].push_back({type, std::move(call), alive});
    return Subscription([alive] { *alive = false; });
}

Subscription App::observe(EntityId to, std::function<void(App&)> callback) {
    // An observer is a listener for type void, the type notify() queues; its event pointer is
    // null, so it is not passed on.
    return add_listener(to, typeid(void), [cb = std::move(callback)](void const*, App& app) { cb(app); });
}

void App::end_update() {
    if (--m_update_depth == 0)
        flush_effects();
}

void App::flush_effects() {
    if (m_flushing)
        return;
    m_flushing = true;
    while (!m_effects.empty()) {
        // Taken out and popped before any callback runs, since callbacks may push onto the deque.
        auto effect = std::move(m_effects.front());
        m_effects.pop_front();
        if (!is_alive(effect.entity))
            continue;
        if (effect.kind == Effect::Kind::Notify)
            for (auto* w : m_windows)
                w->entity_notified(effect.entity);
        // Copy the listeners out: a callback may subscribe or drop subscriptions.
        auto found = m_listeners.find(effect.entity);
        if (found == m_listeners.end())
            continue;
        auto& list = found->second;
        std::erase_if(list, [](Listener const& l) { return !*l.alive; });
        auto listeners = list;
        for (auto const& l : listeners) {
            // The flag is read again because an earlier callback in this round may have dropped
            // this listener. One added during the round is not in the copy and misses this effect.
            if (!*l.alive || l.type != effect.type)
                continue;
            if (effect.kind == Effect::Kind::Notify)
                l.call(nullptr, *this);
            else
                effect.deliver([&](void const* e) { l.call(e, *this); });
        }
    }
    m_flushing = false;
}

bool App::dispatch_app_action(AnyAction const& action, Window& window) {
    auto found = m_action_handlers.find(action.type());
    if (found == m_action_handlers.end() || found->second.empty())
        return false;
    auto handlers = found->second;
    for (auto const& h : handlers)
        h(action, window, *this);
    return true;
}

void App::set_reduce_motion(bool on) {
    if (m_reduce_motion == on)
        return;
    m_reduce_motion = on;
    refresh_windows();
}

void App::refresh_windows() {
    for (auto* w : m_windows)
        w->refresh();
}

void App::run_until_idle() {
    // Both executors get a turn in each round, as work in one may feed the other; the loop ends
    // once a round reports zero from both.
    while (m_foreground.run_until_idle() + m_background->pump() > 0) {
    }
    // Bindings changed: every window draws again (menus and hints show keystrokes).
    if (m_keymap.version() != m_keymap_seen) {
        m_keymap_seen = m_keymap.version();
        refresh_windows();
    }
}

Window* App::window(WindowId id) const {
    for (auto* w : m_windows)
        if (w->id() == id)
            return w;
    return nullptr;
}

zorv_core::Result<bool> App::dispatch_action(WindowId id, AnyAction const& action) {
    auto* w = window(id);
    if (!w)
        return zorv_core::make_unexpected(zorv_core::Error::failed("the window is gone"));
    return w->dispatch_action(action);
}

std::optional<std::string> App::read_clipboard_text() const {
    for (auto const& e : m_clipboard)
        if (!e.text.empty())
            return e.text;
    return std::nullopt;
}

void App::remove_window(Window* w) { std::erase(m_windows, w); }

Subscription App::on_quit(std::function<void(App&)> f) {
    auto alive = std::make_shared<bool>(true);
    m_quit_listeners.emplace_back(alive, std::move(f));
    return Subscription([alive] { *alive = false; });
}

void App::quit() {
    if (m_quitting)
        return;
    m_quitting = true;
    // The copy lets a callback register another quit listener without disturbing the loop; that
    // new one is not called.
    auto listeners = m_quit_listeners;
    for (auto const& [alive, f] : listeners)
        if (*alive)
            f(*this);
}

}
