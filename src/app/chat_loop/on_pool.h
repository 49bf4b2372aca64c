// on_pool: a blocking call of a chat loop (its space's working copy, a check, a picture)
// run on the worker pool while the loop's coroutine waits; the coroutine then resumes on its
// own executor (the loop's strand) with the result. Without a pool the call runs where the
// coroutine runs, which is what tests on a manual executor want.
#pragma once

#include "agent/channel_asio.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <optional>
#include <type_traits>
#include <utility>

namespace zorv_mac::chat_loop {

// The work's result; none only when the pool dropped the work unrun (it is being shut
// down). The work must not touch what the waiting coroutine changes: the coroutine is
// suspended while it runs, so it may read the loop's own state.
template<class F>
boost::asio::awaitable<std::optional<std::invoke_result_t<F&>>> on_pool(boost::asio::any_io_executor pool, F work) {
    using T = std::invoke_result_t<F&>;
    static_assert(!std::is_void_v<T>, "the work gives a value");
    if (!pool)
        co_return std::optional<T>(work());
    auto here = co_await boost::asio::this_coro::executor;
    auto [sender, receiver] = zorv_agent::channel::make<T>(here);
    boost::asio::post(pool, [sender = std::move(sender), work = std::move(work)]() mutable { sender.send(work()); });
    co_return co_await receiver.receive();
}

}
