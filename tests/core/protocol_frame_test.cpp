/*
 * Checks the envelope around a body: a sequence number, the stream's name and the body, written in
 * that order and read in any order. The stream decides how the body is read, and errors carry the
 * position in the whole frame's text. The last test covers the counters that give each stream its
 * own run of numbers.
 */
#include "core/protocol/frame_json.h"
#include "core/protocol/from_device_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::protocol;

namespace {

// Reads as a space frame only; tests of device frames call their reader directly. On success it
// gives "read", which matches no expected error.
std::string read_error(std::string_view text) {
    auto frame = read_space_frame(text);
    return frame ? "read" : frame.error().to_string();
}

// Returns the wider FromSpace so that it fits straight into a SpaceFrame; the stored value is
// always 1.
FromSpace remembered(std::string key) { return Remembered{{Remember{"notes", std::move(key), 1}}}; }

}

// No stream is passed in: "stored" and "live" follow from the type of the body.
TEST(ProtocolFrame, WritesSeqStreamBodyInOrderWithoutSpaces) {
    EXPECT_EQ(write_frame(SpaceFrame{7, remembered("k")}),
              R"({"seq":7,"stream":"stored","body":{"values":[{"app":"notes","key":"k","value":1}]}})");
    EXPECT_EQ(write_frame(DeviceFrame{1, LiveSent(live_sent::Away{})}), R"({"seq":1,"stream":"live","body":"away"})");
}

TEST(ProtocolFrame, ReadsKeysInAnyOrderAndIgnoresOthers) {
    // The body stands before the stream here, so the reader cannot settle the body's type when it
    // meets it and has to wait until the stream is known.
    auto frame = read_space_frame(R"({"body":{"values":[["notes","k",1]]},"sent":12,"seq":3,"stream":"stored"})");
    ASSERT_TRUE(frame) << frame.error().to_string();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(*frame, (SpaceFrame{3, remembered("k")}));
    // The device's frames read the same way on the space's side.
    auto device = read_device_frame(R"({"stream":"search","seq":18446744073709551615,"body":{"id":2,"words":"milk"}})");
    ASSERT_TRUE(device) << device.error().to_string();
    EXPECT_EQ(*device, (DeviceFrame{18446744073709551615ULL, SearchAsk{2, "milk"}}));
}

TEST(ProtocolFrame, RefusesFramesThatBreakTheRules) {
    struct Case { std::string_view text; std::string_view error; };
    // Columns count from 1 and point at the end of the offending piece. In {"seq":1,"seq":2 the
    // first nine characters end with the comma, and the second "seq" takes columns 10 to 14, hence
    // 14. A missing field is reported at the brace that closes its object: `values` at column 36,
    // where the body ends, not at 37, where the frame does.
    Case const cases[] = {
        {R"({"stream":"stored","body":{"values":[]}})", "missing field `seq` at line 1 column 40"},
        {R"({"seq":-1,"stream":"stored","body":{"values":[]}})", "invalid value: integer `-1`, expected u64 at line 1 column 9"},
        {R"({"seq":1.5,"stream":"stored","body":{"values":[]}})", "invalid type: floating point `1.5`, expected u64 at line 1 column 10"},
        {R"({"seq":"1","stream":"stored","body":{"values":[]}})", "invalid type: string \"1\", expected u64 at line 1 column 10"},
        {R"({"seq":1,"seq":2,"stream":"stored","body":{"values":[]}})", "duplicate field `seq` at line 1 column 14"},
        {R"({"seq":1,"body":{"values":[]}})", "missing field `stream` at line 1 column 30"},
        {R"({"seq":1,"stream":"stored"})", "missing field `body` at line 1 column 27"},
        {R"({"seq":1,"stream":"stored","stream":"live","body":{"values":[]}})", "duplicate field `stream` at line 1 column 35"},
        {R"({"seq":1,"stream":"stored","body":{"values":[]},"body":{"values":[]}})", "duplicate field `body` at line 1 column 54"},
        {R"({"seq":1,"stream":"presence","body":{}})",
         "unknown variant `presence`, expected one of `space`, `live`, `sheet`, `turn`, `query`, `write`, `call`, "
         "`stored`, `search` at line 1 column 28"},
        // The body is read by the rules of its stream.
        {R"({"seq":1,"stream":"stored","body":{}})", "missing field `values` at line 1 column 36"},
        {R"([1,"stored",{"values":[]}])", "invalid type: sequence, expected struct Frame at line 1 column 1"},
        {R"({"seq":1,"stream":"stored","body":{"values":[]})", "EOF while parsing a value at line 1 column"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares only the start of the error, which lets the unfinished frame's case leave out
        // its column number.
        EXPECT_EQ(read_error(c.text).substr(0, c.error.size()), c.error);
    }
}

// A key given twice anywhere in a free-form value fails the frame, so that no reader after
// this one has to choose between the two; an app folder's path given twice keeps the later.
TEST(ProtocolFrame, RefusesAKeyGivenTwiceAtAnyDepthOfAFreeFormValue) {
    struct Case { std::string_view text; std::string_view error; };
    // The rule holds within one object. In [{"v":1},{"v":1,"v":2}] the first two "v" belong to
    // different objects and are fine; the error at column 106 is for the third.
    Case const cases[] = {
        {R"({"seq":1,"stream":"live","body":{"event":{"app":"notes","name":"n","value":{"who":"a","who":"b"}}}})",
         "duplicate field `who` at line 1 column 91"},
        {R"({"seq":1,"stream":"live","body":{"presence":{"app":"notes","state":{"s":1,"s":2}}}})",
         "duplicate field `s` at line 1 column 77"},
        {R"({"seq":1,"stream":"stored","body":{"app":"notes","key":"k","value":{"p":{"q":{"r":1,"r":2}}}}})",
         "duplicate field `r` at line 1 column 87"},
        {R"({"seq":1,"stream":"call","body":{"id":"c","sent_at_ms":1,"from":"a","app":"b","function":"f","args":[{"x":1,"x":2}]}})",
         "duplicate field `x` at line 1 column 111"},
        {R"({"seq":1,"stream":"query","body":{"once":{"id":1,"read":{"app":"a","sql":"s","values":[[{"v":1},{"v":1,"v":2}]]}}}})",
         "duplicate field `v` at line 1 column 106"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto frame = read_device_frame(c.text);
        ASSERT_FALSE(frame);
        // The whole error must match here, position included.
        EXPECT_EQ(frame.error().to_string(), c.error);
    }
    // The same keys once each read, and the cloud's frames keep the rule too.
    EXPECT_TRUE(read_device_frame(R"({"seq":1,"stream":"live","body":{"event":{"app":"notes","name":"n","value":{"who":"a","whom":"b"}}}})"));
    EXPECT_EQ(read_error(R"({"seq":1,"stream":"stored","body":{"values":[{"app":"notes","key":"k","value":{"v":1,"v":2}}]}})"),
              "duplicate field `v` at line 1 column 88");
    auto const turn = read_device_frame(
        R"({"seq":1,"stream":"turn","body":{"apply":{"id":"t","author":"a","intent":"i","apps":[{"id":"notes","made_from":null,)"
        R"("sources":{"app.tsx":"first","app.tsx":"later"}}]}}})");
    ASSERT_TRUE(turn) << turn.error().to_string();
    // std::get throws if the frame was read as another stream or variant. The reference points
    // into turn, which must outlive it.
    auto const& apply = std::get<turn_ask::Apply>(std::get<TurnAsk>(turn->body));
    EXPECT_EQ(apply.apps.at(0).sources.files.at("app.tsx"), "later");
}

TEST(ProtocolFrame, CountersNumberEachStreamFromOne) {
    Counters counters;
    // Eight characters reach just past a one-digit number: {"seq": is seven and the digit is the
    // eighth. The counters are advanced by the write itself, so the order of these calls matters.
    EXPECT_EQ(write_frame(counters, FromDevice(SearchAsk{1, "a"})).substr(0, 8), R"({"seq":1)");
    EXPECT_EQ(write_frame(counters, FromDevice(SearchAsk{2, "b"})).substr(0, 8), R"({"seq":2)");
    // A first frame on another stream starts at 1 again, although search has already reached 2.
    EXPECT_EQ(write_frame(counters, FromDevice(LiveSent(live_sent::Away{}))).substr(0, 8), R"({"seq":1)");
    EXPECT_EQ(counters.last(Stream::Search), 2u);
    // A stream with nothing written yet reports 0, one below its first number.
    EXPECT_EQ(counters.last(Stream::Query), 0u);
}
