// app: the application: entities, globals, actions, the keymap, keystroke interceptors,
// windows, executors and the in-memory clipboard.
//
// Everything here runs on the UI thread. Effects (notify, events, observers) are queued
// during an update and delivered when the outermost update returns, so callbacks never
// run inside another entity's update.
#pragma once

#include "gui/action.h"
#include "gui/clock.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/input.h"
#include "gui/keymap.h"

#include <any>
#include <thread>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace gui {

class Window;

struct WindowId {
    std::uint64_t value = 0;
    auto operator<=>(WindowId const&) const = default;
};

// A keystroke interceptor: sees every key down before dispatch; true takes the key.
using KeyInterceptor = std::function<bool(KeyDownEvent const&, Window&, App&)>;

struct ClipboardEntry {
    std::string text;
    std::vector<std::string> paths;  // file lists
    std::string picture_format;      // "png", "jpeg", …; empty when the entry is not a picture
    std::vector<unsigned char> picture;
};

class App {
public:
    explicit App(ClockSource clock, unsigned background_threads = 0);
    ~App();
    App(App const&) = delete;
    App& operator=(App const&) = delete;

    // Entities.
    template<class T>
    Entity<T> create(T value) {
        EntityId id{++m_next_entity};
        auto object = std::make_shared<T>(std::move(value));
        m_entities[id] = object;
        return Entity<T>(std::move(object), id);
    }
    // Reserves an id for an entity built later with create_reserved().
    EntityId reserve_entity() { return {++m_next_entity}; }
    template<class T>
    Entity<T> create_reserved(EntityId id, T value) {
        auto object = std::make_shared<T>(std::move(value));
        m_entities[id] = object;
        return Entity<T>(std::move(object), id);
    }
    bool is_alive(EntityId id) const;

    // Redraws windows that showed the entity and calls its observers (after the update).
    void notify(EntityId id);
    template<class E>
    void emit(EntityId from, E event) {
        auto shared = std::make_shared<E>(std::move(event));
        queue_event(from, typeid(E), [shared](std::function<void(void const*)> const& f) { f(shared.get()); });
    }
    template<class E>
    Subscription subscribe(EntityId to, std::function<void(E const&, App&)> callback) {
        return add_listener(to, typeid(E), [cb = std::move(callback)](void const* e, App& app) {
            cb(*static_cast<E const*>(e), app);
        });
    }
    Subscription observe(EntityId to, std::function<void(App&)> callback);

    // Globals, one per type, created on first ask.
    template<class T>
    T& global() {
        auto& slot = m_globals[typeid(T)];
        if (!slot.has_value())
            slot = std::make_shared<T>();
        return *std::any_cast<std::shared_ptr<T>&>(slot);
    }
    template<class T>
    void set_global(T value) { m_globals[typeid(T)] = std::make_shared<T>(std::move(value)); }
    template<class T>
    bool has_global() const { return m_globals.count(typeid(T)) > 0; }
    // Scoped globals: a value pushed around a stretch of work (one child's phases) and
    // popped after it; global<T>() sees the innermost pushed value.
    template<class T, class F>
    decltype(auto) with_global(T value, F&& f) {
        auto& slot = m_globals[typeid(T)];
        auto saved = slot;
        slot = std::make_shared<T>(std::move(value));
        struct Restore {
            std::any& slot;
            std::any saved;
            ~Restore() { slot = std::move(saved); }
        } restore{slot, std::move(saved)};
        return f();
    }

    ActionRegistry& actions() { return m_actions; }
    Keymap& keymap() { return m_keymap; }
    void add_interceptor(KeyInterceptor interceptor) { m_interceptors.push_back(std::move(interceptor)); }
    std::vector<KeyInterceptor> const& interceptors() const { return m_interceptors; }
    // Application-level handlers per action type (menus, window actions), tried after the
    // element handlers along the focus path.
    template<class A>
    void on_action(std::function<void(A const&, Window&, App&)> handler) {
        m_action_handlers[typeid(A)].push_back([h = std::move(handler)](AnyAction const& a, Window& w, App& app) {
            h(*a.as<A>(), w, app);
        });
    }
    bool dispatch_app_action(AnyAction const& action, Window& window);

    bool reduce_motion() const { return m_reduce_motion; }
    void set_reduce_motion(bool on);
    void refresh_windows();
    std::vector<Window*> const& windows() const { return m_windows; }

    // The thread the App was made on: the UI thread. Platform services check it.
    bool is_main_thread() const { return std::this_thread::get_id() == m_main_thread; }
    // The window with this id, or null when it is gone.
    Window* window(WindowId id) const;
    // Dispatches an action to a window from outside it; fails when the window is gone.
    zorv_core::Result<bool> dispatch_action(WindowId window, AnyAction const& action);

    ForegroundExecutor& foreground() { return m_foreground; }
    BackgroundExecutor& background() { return *m_background; }
    Instant now() const { return m_clock(); }
    // Runs foreground work and (deterministic mode) background work until both are idle.
    void run_until_idle();

    // Quit: every quit listener runs first (the loop then waits for their work).
    Subscription on_quit(std::function<void(App&)> f);
    void quit();
    bool is_quitting() const { return m_quitting; }

    std::vector<ClipboardEntry>& clipboard() { return m_clipboard; }
    void write_clipboard_text(std::string text) { m_clipboard = {ClipboardEntry{std::move(text), {}, {}, {}}}; }
    std::optional<std::string> read_clipboard_text() const;
    // The primary selection: the text last selected anywhere, which the middle button
    // pastes (X11 and Wayland keep it beside the clipboard). Empty when there is none.
    void set_primary_text(std::string text) { m_primary = std::move(text); }
    std::string const& primary_text() const { return m_primary; }

    // Batches effects: nested updates deliver them when the outermost ends.
    void begin_update() { ++m_update_depth; }
    void end_update();

private:
    friend class Window;
    using Deliver = std::function<void(std::function<void(void const*)> const&)>;
    struct Listener {
        std::type_index type;
        std::function<void(void const*, App&)> call;
        std::shared_ptr<bool> alive;
    };
    struct Effect {
        enum class Kind { Notify, Event } kind;
        EntityId entity;
        std::type_index type = typeid(void);
        Deliver deliver;
    };
    void queue_event(EntityId from, std::type_index type, Deliver deliver);
    Subscription add_listener(EntityId to, std::type_index type, std::function<void(void const*, App&)> call);
    void flush_effects();
    void add_window(Window* w) { m_windows.push_back(w); }
    void remove_window(Window* w);

    ClockSource m_clock;
    std::thread::id m_main_thread = std::this_thread::get_id();
    std::uint64_t m_keymap_seen = 0;
    ForegroundExecutor m_foreground;
    std::unique_ptr<BackgroundExecutor> m_background;
    std::uint64_t m_next_entity = 0;
    std::map<EntityId, std::weak_ptr<void>> m_entities;
    std::map<EntityId, std::vector<Listener>> m_listeners;
    std::deque<Effect> m_effects;
    int m_update_depth = 0;
    bool m_flushing = false;
    std::map<std::type_index, std::any> m_globals;
    ActionRegistry m_actions;
    Keymap m_keymap;
    std::vector<KeyInterceptor> m_interceptors;
    std::map<std::type_index, std::vector<std::function<void(AnyAction const&, Window&, App&)>>> m_action_handlers;
    bool m_reduce_motion = false;
    std::vector<Window*> m_windows;
    std::vector<ClipboardEntry> m_clipboard;
    std::string m_primary;
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(App&)>>> m_quit_listeners;
    bool m_quitting = false;
};

// What an update callback gets besides the state.
template<class T>
class Context {
public:
    Context(App& app, Entity<T> const& self) : m_app(app), m_self(self) {}
    App& app() { return m_app; }
    EntityId entity_id() const { return m_self.id(); }
    WeakEntity<T> weak_entity() const { return m_self.downgrade(); }
    Entity<T> entity() const { return m_self; }
    void notify() { m_app.notify(m_self.id()); }
    template<class E>
    void emit(E event) { m_app.emit(m_self.id(), std::move(event)); }

private:
    App& m_app;
    Entity<T> const& m_self;
};

template<class T>
template<class F>
decltype(auto) Entity<T>::update(App& app, F&& f) const {
    struct Scope {
        App& app;
        ~Scope() { app.end_update(); }
    } scope{app};
    app.begin_update();
    Context<T> cx(app, *this);
    return f(*m_object, cx);
}

}
