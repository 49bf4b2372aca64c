// entity: shared, observable state owned by the application.
//
// An entity is created with App::create and reached through handles: Entity<T> is
// strong (the entity lives while one exists, including handles held by the elements of
// the last frame) and WeakEntity<T> is weak (upgrade() fails after release, and calls
// through it do nothing). Changes go through update(), which hands the state and a
// Context to a callback; the context can notify (redraw the windows that show the entity,
// call its observers) and emit typed events to subscribers. Effects of an update (notify,
// events) are delivered after the outermost update returns, in the order they were made.
#pragma once

#include "gui/subscription.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>

namespace gui {

class App;
class Window;

struct EntityId {
    std::uint64_t value = 0;
    auto operator<=>(EntityId const&) const = default;
};

template<class T> class Context;
template<class T> class WeakEntity;

template<class T>
class Entity {
public:
    EntityId id() const { return m_id; }
    WeakEntity<T> downgrade() const { return WeakEntity<T>(m_object, m_id); }
    T const& read() const { return *m_object; }
    // The object as an owner-sharing pointer, for frames that keep the entity alive.
    std::shared_ptr<void> keep_alive() const { return m_object; }

    // Calls f(T&, Context<T>&) and returns what it returns.
    template<class F>
    decltype(auto) update(App& app, F&& f) const;

    bool operator==(Entity const& o) const { return m_id == o.m_id; }

private:
    friend class App;
    template<class> friend class WeakEntity;
    Entity(std::shared_ptr<T> object, EntityId id) : m_object(std::move(object)), m_id(id) {}
    std::shared_ptr<T> m_object;
    EntityId m_id;
};

template<class T>
class WeakEntity {
public:
    WeakEntity() = default;
    EntityId id() const { return m_id; }
    std::optional<Entity<T>> upgrade() const {
        if (auto p = m_object.lock())
            return Entity<T>(std::move(p), m_id);
        return std::nullopt;
    }
    // Calls f when the entity still lives; false when it was released.
    template<class F>
    bool update(App& app, F&& f) const {
        auto strong = upgrade();
        if (!strong)
            return false;
        strong->update(app, std::forward<F>(f));
        return true;
    }

private:
    friend class Entity<T>;
    WeakEntity(std::weak_ptr<T> object, EntityId id) : m_object(std::move(object)), m_id(id) {}
    std::weak_ptr<T> m_object;
    EntityId m_id;
};

}
