// subscription: a registration (event listener, observer, focus listener) that lasts
// while this value lives; dropping it ends the registration. Move-only.
#pragma once

#include <functional>
#include <utility>

namespace gui {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : m_end(std::move(end)) {}
    Subscription(Subscription&& o) noexcept : m_end(std::exchange(o.m_end, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            end();
            m_end = std::exchange(o.m_end, nullptr);
        }
        return *this;
    }
    Subscription(Subscription const&) = delete;
    Subscription& operator=(Subscription const&) = delete;
    ~Subscription() { end(); }

    // Keeps the registration for as long as its owner (the entity or the app) lives.
    void detach() { m_end = nullptr; }

private:
    void end() {
        if (auto e = std::exchange(m_end, nullptr))
            e();
    }
    std::function<void()> m_end;
};

}
