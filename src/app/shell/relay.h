// relay: brings the messages of a running app's blocking channel to the UI thread. A small
// thread waits on the channel and posts each message to the UI thread's queue, where the
// handler runs while the relay is held; the thread ends when every sender is gone (the app
// stopped). Dropping the relay stops the handler at once: messages still on their way are
// dropped, and the thread no longer touches the UI queue.
#pragma once

#include "runtime/channel.h"

#include "gui/executor.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace zorv_mac::shell {

class Relay {
public:
    template<class T>
    static std::shared_ptr<Relay> start(zorv_runtime::channel::Receiver<T> receiver, gui::ForegroundExecutor& ui,
                                        std::function<void(T)> on_message, std::function<void()> on_end = {}) {
        auto relay = std::shared_ptr<Relay>(new Relay());
        relay->m_state->ui = &ui;
        auto state = relay->m_state;
        std::thread([state, receiver = std::move(receiver), on_message = std::move(on_message),
                     on_end = std::move(on_end)]() mutable {
            while (auto message = receiver.receive()) {
                auto shared = std::make_shared<T>(std::move(*message));
                state->post([state, shared, on_message] {
                    if (state->alive)
                        on_message(std::move(*shared));
                });
            }
            if (on_end)
                state->post([state, on_end] {
                    if (state->alive)
                        on_end();
                });
        }).detach();
        return relay;
    }
    ~Relay() {
        std::scoped_lock lock(m_state->mutex);
        m_state->alive = false;
        m_state->ui = nullptr;
    }
    Relay(Relay const&) = delete;
    Relay& operator=(Relay const&) = delete;

private:
    Relay() = default;
    struct State {
        std::mutex mutex;  // guards ui; alive is read and written on the UI thread only
        gui::ForegroundExecutor* ui = nullptr;
        bool alive = true;
        void post(std::function<void()> work) {
            std::scoped_lock lock(mutex);
            if (ui)
                ui->post(std::move(work));
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}
