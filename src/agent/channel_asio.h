// channel_asio: the Boost.Asio side of a channel (channel.h), for the units that run
// coroutines: the receiver's doorbell, what awaits it, and `make`.
#pragma once

#include "agent/channel.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace zorv_agent::channel {

namespace net = boost::asio;  // <boost/asio/...>

namespace detail {

// The context every doorbell's channel belongs to, which lasts as long as the program.
// A sender may ring or drop the bell after the receiver's executor and its context have
// gone (a thread finishing after the window closed), and an Asio channel reaches its
// context's service whenever it is used or destroyed. Nothing runs this context: a ring
// resumes the waiting coroutine on the coroutine's own executor.
net::io_context& doorbells();

struct Bell {
    Bell() : slot(doorbells().get_executor(), 1) {}
    net::experimental::concurrent_channel<void(boost::system::error_code)> slot;
};

template<class T>
net::awaitable<void> wait(Receiver<T>& receiver) {
    if (!receiver || receiver.ready())
        co_return;
    boost::system::error_code ec;
    co_await receiver.bell().slot.async_receive(net::redirect_error(net::use_awaitable, ec));
    // A cancelled receive (a select that another source won) leaves Boost 1.81's channel
    // refusing sends though its buffer is empty, so the ring of an item sent before the
    // next sleep would be lost and that sleep never woken. Its first state is put back:
    // nothing is buffered then (a ring was refused), and no one else waits on the bell.
    if (ec == net::experimental::error::channel_cancelled || ec == net::error::operation_aborted)
        receiver.bell().slot.reset();
}

template<class T>
net::awaitable<std::optional<T>> receive(Receiver<T>& receiver) {
    for (;;) {
        auto polled = receiver.poll();
        if (auto* item = std::get_if<T>(&polled))
            co_return std::move(*item);
        if (std::holds_alternative<Closed>(polled))
            co_return std::nullopt;
        co_await wait(receiver);
    }
}

}

template<class T>
auto Receiver<T>::wait() {
    return detail::wait(*this);
}

template<class T>
auto Receiver<T>::receive() {
    return detail::receive(*this);
}

// A channel whose receiver awaits on `executor` (any thread may send). The receiver's
// waits resume there by themselves, and the doorbell holds no part of it, so either end
// may outlive the executor's context.
template<class T>
std::pair<Sender<T>, Receiver<T>> make(net::any_io_executor /*receiver's*/) {
    auto state = std::make_shared<detail::State<T>>(std::make_shared<detail::Bell>());
    return {Sender<T>(state), Receiver<T>(state)};
}

// Completes when the stop signal fires: a unit arrives or its sender drops.
inline net::awaitable<void> fired(Receiver<Unit>& stop) {
    while (std::holds_alternative<Empty>(stop.poll()))
        co_await stop.wait();
}

}
