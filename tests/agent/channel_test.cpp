#include "agent/channel_asio.h"

#include "run.h"

#include <gtest/gtest.h>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <chrono>
#include <memory>
#include <optional>

namespace {

namespace net = boost::asio;
namespace channel = zorv_agent::channel;
using namespace boost::asio::experimental::awaitable_operators;
using namespace std::chrono_literals;

// A receiver's wait that loses a select (the agent's output came first) is cancelled. The
// next wait looks at the queue, finds it empty and sleeps on the doorbell; an item sent
// between the look and the sleep must ring that sleep awake, or the receiver waits for
// ever with the item queued (an agent session then never sees its Stop).
TEST(Channel, ARingAfterACancelledWaitWakesTheNextSleep) {
    net::io_context io;
    auto state = std::make_shared<channel::detail::State<int>>(std::make_shared<channel::detail::Bell>());
    channel::Sender<int> sender(state);
    channel::Receiver<int> receiver(state);
    bool woke = false;
    zorv_test::run(io, [&]() -> net::awaitable<void> {
        auto executor = co_await net::this_coro::executor;
        // The wait starts first and sleeps; the other side wins a moment later.
        auto other = [executor]() -> net::awaitable<void> {
            co_await net::post(executor, net::use_awaitable);
            co_await net::post(executor, net::use_awaitable);
        };
        auto raced = co_await (receiver.wait() || other());
        EXPECT_EQ(raced.index(), 1u) << "the wait was to lose";
        // The next wait's look found nothing; the item and its ring come before its sleep.
        EXPECT_TRUE(std::holds_alternative<channel::Empty>(receiver.poll()));
        EXPECT_TRUE(sender.send(7));
        net::steady_timer limit(executor, 5s);  // a bound for the failure, not a wait
        auto slept = co_await (state->bell->slot.async_receive(net::use_awaitable) || limit.async_wait(net::use_awaitable));
        woke = slept.index() == 0;
    }());
    EXPECT_TRUE(woke) << "the ring was lost";
    EXPECT_EQ(std::get<int>(receiver.poll()), 7);
}

// A sender on another thread may outlive the receiver and the context it awaited on (the
// window closed while an agent's thread finished): its last ring and the bell's end then
// touch nothing of that context.
TEST(Channel, ASenderOutlivesTheReceiversContext) {
    std::optional<channel::Sender<int>> sender;
    {
        net::io_context io;
        auto [to, from] = channel::make<int>(io.get_executor());
        sender.emplace(std::move(to));
        auto second = *sender;
        EXPECT_TRUE(second.send(1));
    }
    EXPECT_FALSE(sender->send(2)) << "the receiver is gone";
    sender.reset();  // the last sender rings, and the channel ends
}

}
