/*
 * Runs a provider function through offers_call::call and checks how its answer comes back. The
 * call returns a slot holding the callback, and whoever takes it first decides the outcome: the
 * call's thread delivers the answer, or the caller empties the slot and the answer is dropped.
 */
#include "runtime/offers_call.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

using namespace zorv_runtime;
namespace json = zorv_core::json;

// Linux limits a thread name to 15 characters and a terminator, which is just what the buffer
// holds.
std::string current_thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(OffersCall, RunsTheProviderOnANamedThreadAndAnswersOnce) {
    std::promise<std::pair<offers_call::Answer, std::string>> answered;
    auto slot = offers_call::call(
        "ledger", "total", {json::Value(2), json::Value(3)},
        [](std::string const& app, std::string const& function, std::vector<json::Value> args) -> offers_call::Answer {
            EXPECT_EQ(app + "." + function, "ledger.total");
            return json::Value(static_cast<std::int64_t>(args.size()));
        },
        [&](offers_call::Answer answer) { answered.set_value({std::move(answer), current_thread_name()}); });
    // Blocks until the callback has run, so the slot is looked at only after the answer was
    // delivered.
    auto [answer, thread] = answered.get_future().get();
    EXPECT_EQ(json::compact(*answer), "2");
    // "zorv-call-ledger" has 16 characters, one over the limit, so its last letter is cut.
    EXPECT_EQ(thread, "zorv-call-ledge");
    EXPECT_FALSE(slot->take());  // the callback was used up
}

TEST(OffersCall, AnEmptiedSlotDropsTheResult) {
    // Shared, since the call's thread may outlive the test's frame by a moment.
    auto release = std::make_shared<std::promise<void>>();
    auto ran = std::make_shared<std::promise<void>>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto finished = ran->get_future();
    auto slot = offers_call::call(
        "ledger", "total", {},
        [release, ran](std::string const&, std::string const&, std::vector<json::Value>) -> offers_call::Answer {
            release->get_future().wait();  // the caller gives up before the provider ends
            ran->set_value();
            return json::Value(1);
        },
        [calls](offers_call::Answer) { ++*calls; });
    // Must come before the release: the provider is still waiting, so the callback is surely there
    // to take.
    EXPECT_TRUE(slot->take());
    release->set_value();
    finished.wait();
    EXPECT_EQ(calls->load(), 0);
}

}
