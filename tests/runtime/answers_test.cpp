/*
 * Checks the mailbox through which other threads hand answers to the one that takes them. Each
 * post queues a letter and then calls the wake function given at construction; `take` empties the
 * queue in order. Callbacks from `rows_for` and `answer_for` turn host answers into such letters,
 * and `settlement` turns a `Settle` letter into JSON.
 */
#include "runtime/answers.h"

#include "core/json/read.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace zorv_runtime::answers;
namespace json = zorv_core::json;

// The text must be valid JSON, as the result is dereferenced unchecked.
json::Value parsed(std::string_view text) { return *json::parse(text); }

TEST(Mailbox, TwoThreadsPostingAreEachTakenOnceInLockOrder) {
    // Atomic because the wake runs on whichever thread posted.
    std::atomic<int> wakes{0};
    Mailbox mailbox([&] { ++wakes; });
    constexpr int per_thread = 500;
    auto poster = [&](std::uint64_t base) {
        for (std::uint64_t i = 0; i < per_thread; ++i)
            mailbox.post(letter::Settle{base + i, json::Value(nullptr)});
    };
    // Requests run 0 to 499 and 10000 to 10499, so a number tells which thread posted it.
    std::thread a(poster, 0), b(poster, 10000);
    a.join();
    b.join();
    auto letters = mailbox.take();
    ASSERT_EQ(letters.size(), 2u * per_thread);
    // Each thread's letters keep their order among the rest.
    std::uint64_t next_a = 0, next_b = 10000;
    for (auto const& l : letters) {
        auto request = std::get<letter::Settle>(l).request;
        EXPECT_EQ(request, request < 10000 ? next_a++ : next_b++);
    }
    EXPECT_EQ(wakes.load(), 2 * per_thread);  // one wake per post
    EXPECT_TRUE(mailbox.take().empty());
    EXPECT_EQ(wakes.load(), 2 * per_thread);  // a take wakes no one
}

// The wake runs outside the lock: a wake that posts again or takes cannot deadlock.
TEST(Mailbox, TheWakeRunsOutsideTheLock) {
    std::shared_ptr<Mailbox> mailbox;
    int wakes = 0;
    mailbox = std::make_shared<Mailbox>([&] {
        // Only the first wake posts, or the two would call each other without end. Both letters
        // are still queued afterwards, hence the 2 from `take`.
        if (++wakes == 1)
            mailbox->post(letter::Settle{2, json::Value(nullptr)});
    });
    mailbox->post(letter::Settle{1, json::Value(nullptr)});
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(mailbox->take().size(), 2u);
}

TEST(Mailbox, RowsAndAnswerCallbacksPostLetters) {
    Mailbox mailbox([] {});
    auto rows = mailbox.rows_for(4);
    rows(zorv_core::host::Rows{});
    // any number of times, even after the subscription was released
    rows(zorv_core::host::Problem{"no such table: tasks"});
    // The converter decides the outcome: a string becomes the "error" of the settlement, a JSON
    // value its "value".
    auto answer = mailbox.answer_for<int>(7, [](int n) -> Outcome {
        if (n < 0)
            return std::string("no such row");
        return json::Value(n);
    });
    answer(-1);
    auto letters = mailbox.take();
    ASSERT_EQ(letters.size(), 3u);
    // The second call's letter stands beside the first instead of replacing it, and carries the 4
    // given to `rows_for`.
    EXPECT_EQ(std::get<letter::Rows>(letters[1]), (letter::Rows{zorv_core::host::Problem{"no such table: tasks"}, 4}));
    EXPECT_EQ(json::compact(settlement(std::get<letter::Settle>(letters[2]))), R"({"request":7,"error":"no such row"})");
    EXPECT_EQ(json::compact(settlement(letter::Settle{7, parsed(R"({"id":1})")})), R"({"request":7,"value":{"id":1}})");
}

}
