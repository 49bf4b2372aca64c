/*
 * Runs coroutines, an asio channel and a plain posted function on the UI executor of a headless
 * host. Work goes in through spawn, a channel or net::post, and its effects are checked after
 * run_until_idle has pumped the app. Time comes from the host's clock, which each test moves by
 * hand, so a sleep ends when the clock is advanced and the app is then pumped.
 */
#include "gui/asio_executor.h"
#include "gui/headless/host.h"

#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

using namespace gui;

namespace {
net::awaitable<void> tick(std::vector<int>& seen, int times) {
    for (int i = 0; i < times; ++i) {
        // A false result means the sleep did not run its full time, so the coroutine ends without
        // recording this step.
        if (!co_await sleep_for(Duration::ms(100)))
            co_return;
        seen.push_back(i);
    }
}
}

TEST(AsioExecutor, CoroutinesSleepOnTheFixedClockAndEndWhenTheirTaskIsDropped) {
    headless::Host host;
    UiContext ui(host.app().foreground());
    std::vector<int> seen;
    auto task = std::make_unique<CoroutineTask>(spawn(ui, tick(seen, 5)));
    host.app().run_until_idle();
    EXPECT_TRUE(seen.empty());  // nothing runs before the clock moves
    host.clock().advance(Duration::ms(100));
    host.app().run_until_idle();
    host.clock().advance(Duration::ms(100));
    host.app().run_until_idle();
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    // The task is dropped while the coroutine waits in its third sleep. The 1000 ms that follow
    // would cover the three sleeps left, so an unchanged list shows that the coroutine ended.
    task.reset();
    host.app().run_until_idle();
    host.clock().advance(Duration::ms(1000));
    host.app().run_until_idle();
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST(AsioExecutor, ChannelsMadeOnTheUiExecutorDeliverOnThePump) {
    headless::Host host;
    UiContext ui(host.app().foreground());
    using Channel = net::experimental::channel<void(boost::system::error_code, int)>;
    Channel channel(ui.get_executor(), 4);
    std::vector<int> got;
    // The lambda takes its references as parameters because its closure is a temporary: captures
    // would dangle once the coroutine resumed after this statement.
    auto reader = spawn(ui, [](Channel& c, std::vector<int>& out) -> net::awaitable<void> {
        for (;;) {
            boost::system::error_code ec;
            int v = co_await c.async_receive(net::redirect_error(net::use_awaitable, ec));
            if (ec)
                co_return;
            out.push_back(v);
        }
    }(channel, got));
    // The buffer of 4 has room for both values, so neither send needs a waiting reader.
    EXPECT_TRUE(channel.try_send(boost::system::error_code{}, 7));
    EXPECT_TRUE(channel.try_send(boost::system::error_code{}, 8));
    EXPECT_TRUE(got.empty());
    host.app().run_until_idle();
    EXPECT_EQ(got, (std::vector<int>{7, 8}));
    // Closing fails the pending receive, so the reader leaves its endless loop through ec.
    channel.close();
    host.app().run_until_idle();
}

// A task that ends on another thread after the window closed hands its answer to the UI
// executor of a context that is gone: the work is dropped, unrun, and let go.
TEST(AsioExecutor, WorkHandedInAfterTheContextWentIsDropped) {
    headless::Host host;
    std::optional<UiContext::executor_type> executor;
    {
        UiContext ui(host.app().foreground());
        executor.emplace(ui.get_executor());
    }
    bool ran = false;
    auto held = std::make_shared<int>();
    std::thread([&executor, &ran, held]() mutable {
        // The posted function holds its own reference to held, so the count falls back to 1 only
        // once that function is destroyed.
        net::post(*executor, [&ran, held] { ran = true; });
        held.reset();
    }).join();
    host.app().run_until_idle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1) << "the work was let go";
}
