// run: drives a coroutine of the agent library to its end on a test's own io_context.
#pragma once

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <csignal>
#include <optional>
#include <utility>

namespace zorv_test {

namespace net = boost::asio;

// A write to an agent that has gone must fail with EPIPE, not end the test program.
inline void block_sigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

template<class T>
T run(net::io_context& io, net::awaitable<T> work) {
    block_sigpipe();
    std::optional<T> out;
    net::co_spawn(io, [&]() -> net::awaitable<void> { out.emplace(co_await std::move(work)); }, net::detached);
    io.restart();
    io.run();
    return std::move(*out);
}

inline void run(net::io_context& io, net::awaitable<void> work) {
    block_sigpipe();
    net::co_spawn(io, std::move(work), net::detached);
    io.restart();
    io.run();
}

}
