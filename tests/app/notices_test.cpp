#include "app/notices.h"

#include <gtest/gtest.h>

#include <thread>

namespace zorv_mac::notices {
namespace {

TEST(Notices, ThreadNamesAndRequestIds) {
    Notice const notice{"home", "notes", "Title", "Sub", std::nullopt};
    EXPECT_EQ(thread_of(notice), "home/notes");
    auto const first = next_request_id(notice);
    auto const second = next_request_id(notice);
    ASSERT_EQ(first.rfind("home/notes/", 0), 0u);
    EXPECT_EQ(std::stoull(second.substr(11)), std::stoull(first.substr(11)) + 1);
}

TEST(Notices, ClicksSplitAtTheFirstSlash) {
    EXPECT_EQ(click_of("home/notes"), (Click{"home", "notes"}));
    EXPECT_EQ(click_of("home/notes/more"), (Click{"home", "notes/more"}));
    EXPECT_EQ(click_of("/x"), (Click{"", "x"}));
    EXPECT_EQ(click_of("system-thread"), std::nullopt);
}

TEST(Notices, EachClickReachesOneReceiver) {
    auto a = clicked();
    auto b = clicked();
    while (a.try_take()) {
    }
    queue_click({"home", "notes"});
    auto const got_a = a.try_take();
    auto const got_b = b.try_take();
    EXPECT_EQ(got_a, (Click{"home", "notes"}));
    EXPECT_EQ(got_b, std::nullopt);

    std::thread later([] { queue_click({"s", "a"}); });
    EXPECT_EQ(b.take(std::chrono::seconds(5)), (Click{"s", "a"}));
    later.join();
}

}
}
