// per_frame: passes the live values of a drag on at most once a frame, always the newest,
// never one equal to the value last passed on, and hands over what is still waiting when
// the gesture ends so that the last live value arrives before the commit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zorv_ui::controls {

template <class Value>
class PerFrame {
public:
    struct Waiting {
        std::optional<Value> pending;   // the newest value not yet passed on
        std::optional<Value> reported;  // the value last passed on, or the value at the press
        bool queued = false;            // a callback for the next frame is queued
    };

    PerFrame() : m_waiting(std::make_shared<Waiting>()) {}

    // A press starts a gesture from `from`: nothing pending, `from` counts as reported.
    void begin(std::optional<Value> from) {
        m_waiting->pending.reset();
        m_waiting->reported = std::move(from);
    }

    // Offers one live value. `window` needs on_next_frame(callback) and
    // request_animation_frame(); the callback calls `*handler(value, window, app)`.
    template <class Handler, class Window>
    void wait(Value value, std::shared_ptr<Handler> handler, Window& window) {
        auto& w = *m_waiting;
        if (w.reported && *w.reported == value) {
            w.pending.reset();
            return;
        }
        w.pending = std::move(value);
        if (w.queued)
            return;
        w.queued = true;
        window.on_next_frame([waiting = m_waiting, handler](auto& on, auto& app) {
            waiting->queued = false;
            auto value = std::exchange(waiting->pending, std::nullopt);
            if (!value)
                return;
            waiting->reported = *value;
            (*handler)(*value, on, app);
        });
        window.request_animation_frame();
    }

    // The gesture ended: the value still waiting, if any, now counts as reported.
    std::optional<Value> take() {
        auto value = std::exchange(m_waiting->pending, std::nullopt);
        if (value)
            m_waiting->reported = *value;
        return value;
    }

    Waiting const& waiting() const { return *m_waiting; }

private:
    std::shared_ptr<Waiting> m_waiting;
};

}
