/*
 * Pins the JSON text of live typing messages: the exact form written for a step, the looser forms
 * read as the same value, and the error text for malformed input. Each row of the writing table is
 * checked both ways, so a change to the writer or the reader alone shows up. The small helpers
 * wrap the step writer and reader; asks go through a reader of their own with fewer variants.
 */
#include "core/typing/wire_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::typing;

namespace {

std::string written(TypingStep const& step) { return json::compact(to_json(step)); }

// Takes the value without a check, so it suits only text that must read; refused text goes through
// step_error.
TypingStep step_of(std::string_view text) { return json::read_text(text, read_typing_step).value(); }

// A text that is accepted by mistake gives "ok", which then shows up in the comparison against the
// expected message.
std::string step_error(std::string_view text) {
    auto step = json::read_text(text, read_typing_step);
    return step ? "ok" : step.error().to_string();
}

}

TEST(TypingWire, WritesEachStepInItsFixedForm) {
    constexpr std::uint64_t big = 18446744073709551615ULL;  // versions use all 64 bits
    struct Case { TypingStep step; std::string_view json; };
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: passing it through one would give
    // 9007199254740992 and fail the row. The comparison is of whole strings, so field order and
    // the absence of spaces are fixed too.
    Case const cases[] = {
        {Typed{"m1", 1, big, {Splice{2, 1, "é"}}},
         R"({"typed":{"by":"m1","from":1,"to":18446744073709551615,"edits":[{"at":2,"removed":1,"inserted":"é"}]}})"},
        {Kept{"m1", 1, 2}, R"({"kept":{"by":"m1","from":1,"to":2}})"},
        {Reverted{"m2", 3, 4}, R"({"reverted":{"by":"m2","from":3,"to":4}})"},
        // A run without owners is its text alone; `only` is written as null when empty.
        {Whole{9007199254740993ULL, {typing::Run{"ab", {}, {}}, typing::Run{"x", "m1", "m2"}}, {Latest{"m1", 7}}, std::nullopt},
         R"({"whole":{"to":9007199254740993,"runs":[{"text":"ab"},{"text":"x","typed_by":"m1","gone_by":"m2"}],)"
         R"("latest":[["m1",7]],"only":null}})"},
        {Whole{5, {}, {}, "m3"}, R"({"whole":{"to":5,"runs":[],"latest":[],"only":"m3"}})"},
        {Refused{"m1", 10, 11}, R"({"refused":{"by":"m1","at":10,"batch":11}})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(written(c.step), c.json);
        EXPECT_EQ(step_of(c.json), c.step);
    }
}

TEST(TypingWire, AsksRoundTrip) {
    // The two splices cover a pure insertion (nothing removed) and a pure removal (empty text),
    // whose zero and empty string must survive the trip.
    TypingAsk const asks[] = {Join{"m1"}, Typed{"m2", 5, 6, {Splice{0, 0, "a"}, Splice{3, 2, ""}}}};
    EXPECT_EQ(json::compact(to_json(asks[0])), R"({"join":{"by":"m1"}})");
    for (auto const& ask : asks) {
        auto text = json::compact(to_json(ask));
        SCOPED_TRACE(text);
        EXPECT_EQ(json::read_text(text, read_typing_ask).value(), ask);
    }
}

TEST(TypingWire, ReadsLooseFormsTheSame) {
    TypingStep const kept = Kept{"m1", 1, 2};
    std::string_view const same[] = {
        R"({"kept":{"by":"m1","from":1,"to":2}})",
        R"({"kept":{"to":2,"extra":[1],"from":1,"by":"m1"}})",  // any order, unknown field ignored
        R"({"kept":["m1",1,2]})",                                // fields as an array
    };
    for (auto text : same) {
        SCOPED_TRACE(text);
        EXPECT_EQ(step_of(text), kept);
    }
    // Absent and null owners and `only` read as empty.
    EXPECT_EQ(step_of(R"({"whole":{"to":1,"runs":[{"text":"a","typed_by":null}],"latest":[]}})"),
              TypingStep(Whole{1, {typing::Run{"a", {}, {}}}, {}, std::nullopt}));
    // Arrays give the fields by position at both levels: by, from, to, edits outside, and at,
    // removed, inserted within each splice.
    EXPECT_EQ(json::read_text(R"({"typed":["m1",1,2,[[0,0,"x"]]]})", read_typing_ask).value(),
              TypingAsk(Typed{"m1", 1, 2, {Splice{0, 0, "x"}}}));
}

TEST(TypingWire, RefusesMalformedRecords) {
    struct Case { std::string_view text; std::string_view error; };
    // The column is where the reader stood when it gave up. For the missing `to` that is 28, the
    // brace closing the inner object; for the repeated `by` it is 23, the closing quote of the
    // second key. Two variants in one object are refused at column 1, ahead of any complaint about
    // their empty bodies.
    Case const cases[] = {
        {R"({"kep":{}})", "unknown variant `kep`, expected one of `typed`, `kept`, `reverted`, `whole`, `refused` at line 1 column 6"},
        {R"({"kept":{"by":"m1","from":1}})", "missing field `to` at line 1 column 28"},
        {R"({"kept":{"by":"m1","from":1,"to":-2}})", "invalid value: integer `-2`, expected u64 at line 1 column 35"},
        {R"({"kept":{"by":"m1","by":"m2","from":1,"to":2}})", "duplicate field `by` at line 1 column 23"},
        {R"({"whole":{"to":1,"runs":[],"latest":[["m1"]]}})", "invalid length 1, expected a tuple of size 2 at line 1 column 43"},
        {R"({"kept":{},"reverted":{}})", "invalid value: map, expected a map with a single key at line 1 column 1"},
        {R"("kept")", "invalid type: string \"kept\", expected enum TypingStep at line 1 column 6"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(step_error(c.text), c.error);
    }
    auto ask = json::read_text(R"({"left":{"by":"m1"}})", read_typing_ask);
    EXPECT_EQ(ask.error().to_string(), "unknown variant `left`, expected `join` or `typed` at line 1 column 7");
}
