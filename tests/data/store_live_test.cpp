/*
 * Checks the messages that go live between people and the in-process channel that carries them. An
 * Envelope is encoded to JSON text, with size limits checked on the way, and the Loopback takes
 * that text and hands its hearers an Envelope again.
 */
#include "data/store/live.h"

#include <gtest/gtest.h>

using namespace zorv_data::store;
namespace json = zorv_core::json;

namespace {

Envelope envelope(LiveKind kind, json::Value value, std::string topic = "t") {
    return Envelope{zorv_core::host::Member::make("m1", "Ann"), "notes", kind, std::move(topic), std::move(value)};
}

// A JSON string value whose compact text is `bytes` long.
json::Value of_size(std::size_t bytes) { return json::Value(std::string(bytes - 2, 'x')); }

}

TEST(StoreLive, EnvelopesRoundTripAndTheirLimitsAreChecked) {
    auto const sent = envelope(LiveKind::TypingStep, json::Object{}.add("a", 1));
    auto const text = sent.encode().value();
    // The text is compared whole, so the order of the keys is fixed too. The color is taken from
    // the sent envelope because Member::make sets it.
    EXPECT_EQ(text, "{\"from\":{\"id\":\"m1\",\"name\":\"Ann\",\"color\":\"" + sent.from.color +
                        "\"},\"app\":\"notes\",\"kind\":\"typing-step\",\"topic\":\"t\",\"value\":{\"a\":1}}");
    EXPECT_EQ(Envelope::decode(text).value(), sent);
    EXPECT_TRUE(envelope(LiveKind::Pointer, of_size(4096)).encode());
    EXPECT_EQ(envelope(LiveKind::Pointer, of_size(4097)).encode().error().to_string(),
              "what goes live to other people is at most 4096 bytes of JSON, and this value is 4097 bytes: keep big "
              "things in a table and send their id");
    // A typing step has a larger limit than a pointer; two times 1048576 bytes is well past it.
    auto const big = envelope(LiveKind::TypingStep, of_size(2 * 1048576)).encode();
    ASSERT_FALSE(big);
    EXPECT_NE(big.error().to_string().find("at most 1048576 bytes"), std::string::npos);
    // One byte over the limit. The message quotes just the first 24 bytes of the topic.
    EXPECT_EQ(envelope(LiveKind::Channel, 1, std::string(201, 'q')).encode().error().to_string(),
              "a topic is at most 200 bytes, and \"" + std::string(24, 'q') + "…\" is 201 bytes");
}

TEST(StoreLive, TheLoopbackCallsItsHearersInOrderUntilTheyStop) {
    auto loopback = std::make_shared<Loopback>();
    std::vector<std::string> heard;
    // Declared ahead of the hearer that captures it by reference, so that the hearer can call its
    // own stop function.
    StopListening second;
    auto first = loopback->listen([&](Envelope const&) {
        heard.push_back("first");
    }).value();
    second = loopback->listen([&](Envelope const&) {
        heard.push_back("second");
        second();  // stops itself while being called
    }).value();
    auto const text = envelope(LiveKind::Event, 1).encode().value();
    ASSERT_TRUE(loopback->send(text));
    ASSERT_TRUE(loopback->send(text));
    // The first send reaches both hearers, and the second finds only the first one left.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "first"}));
    EXPECT_EQ(loopback->diagnostic(), "Loopback { hearers: 1 }");
    first();
    // Text that is no envelope is refused even with no hearers left.
    EXPECT_FALSE(loopback->send("{\"not\": \"an envelope\"}"));
    EXPECT_EQ(heard.size(), 3u);
}
