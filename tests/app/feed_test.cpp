/*
 * Checks how a published list of updates is read from JSON, selected by version and written back,
 * and what the "what's new" decision makes of such a list. Two helpers build the JSON by hand,
 * read_list parses it, and notes_of reduces a selection to its notes so that its order can be
 * compared at a glance. The last test hands parsed lists to updates::whats_new with the version
 * seen before and the running one.
 */
#include "app/feed.h"
#include "app/updates.h"

#include <gtest/gtest.h>

namespace zorv_mac::feed {
namespace {

// The updates text is pasted in as it stands: callers join several objects with commas, and an
// empty text gives an empty array.
std::string list(std::string const& newest, std::string const& updates) {
    return R"({"newest": ")" + newest + R"(", "download": "https://example.com/get", "updates": [)" + updates + "]}";
}
// Nothing is escaped, so notes holding a quote must bring their JSON backslash along.
std::string update(std::string const& version, std::string const& notes, std::string const& released = "2026-01-02") {
    return R"({"version": ")" + version + R"(", "released": ")" + released + R"(", "notes": ")" + notes + R"("})";
}

// A text that doesn't read fails the test, yet the empty Published returned lets the caller's
// remaining checks run.
Published read_list(std::string const& text) {
    auto published = Published::read(text);
    EXPECT_TRUE(published) << published.error().to_string();
    return published.value_or(Published{});
}

std::vector<std::string> notes_of(std::vector<Update const*> const& updates) {
    std::vector<std::string> notes;
    for (auto const* u : updates)
        notes.push_back(u->notes);
    return notes;
}

TEST(Feed, SelectionsAreNewestFirstWithTheFirstListedOfEachVersion) {
    // The entries are out of order and 1.3.0 comes twice, so order and uniqueness must come from
    // the selection. As text, 1.10.0 would sort below 1.5.0.
    auto const published = read_list(list("1.5.0", update("1.3.0", "third") + "," + update("1.1.0", "first") + "," +
                                                        update("1.3.0", "third again") + "," + update("1.5.0", "fifth") + "," +
                                                        update("1.2.0", "second") + "," + update("1.10.0", "tenth")));
    EXPECT_EQ(notes_of(published.up_to({1, 3, 0})), (std::vector<std::string>{"third", "second", "first"}));
    // The lower end is left out and the upper one taken: 1.1.0 ("first") is missing, 1.5.0
    // ("fifth") is there.
    EXPECT_EQ(notes_of(published.between({1, 1, 0}, {1, 5, 0})), (std::vector<std::string>{"fifth", "third", "second"}));
    EXPECT_EQ(notes_of(published.up_to({99, 0, 0})).front(), "tenth") << "versions compare as numbers";
    EXPECT_TRUE(published.up_to({1, 0, 9}).empty());
    EXPECT_TRUE(published.between({1, 3, 0}, {1, 3, 0}).empty());
    EXPECT_EQ(published.up_to({1, 1, 0}).front(), &published.updates[1]) << "views of the list's own updates";
}

TEST(Feed, Reading) {
    auto const good = read_list(R"({"extra": true, "updates": [{"notes": "n", "released": "2024-02-29", "version": "2.0.1", "x": 1}],
                                   "download": "d", "newest": "2.0.1"})");
    ASSERT_EQ(good.updates.size(), 1u);
    EXPECT_EQ(good.updates[0].released, (zorv_core::format::CalendarDate{2024, 2, 29}));

    // The reason has to occur somewhere in the message. An empty reason occurs in any message, so
    // that case checks just the failure and its prefix.
    struct Case {
        std::string text;
        char const* reason;
    };
    std::vector<Case> const cases{
        {R"({"newest": "1.0.0", "download": "d"})", "missing field `updates`"},
        {list("1.0.0", R"({"version": "1.0.0", "notes": "n"})"), "missing field `released`"},
        {list("1.0.0", update("1.0.0", "n")).insert(1, R"("download": "e", )"), "duplicate field `download`"},
        {list("1.0", ""), "is not a version"},
        {list("1.0.0", update("v1.0.0", "n")), "is not a version"},
        {list("1.0.0", update("1.0.0", "n", "2023-02-29")), "invalid value"},
        {list("1.0.0", update("1.0.0", "n", "2023-2-28")), "invalid value"},
        {list("1.0.0", "") + "x", ""},
    };
    for (auto const& c : cases) {
        auto const failed = Published::read(c.text);
        ASSERT_FALSE(failed) << c.text;
        auto const message = failed.error().to_string();
        EXPECT_EQ(message.rfind("updates.json doesn't read: ", 0), 0u) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST(Feed, WrittenKeysInOrderAndReadBack) {
    // After C++ unescaping the JSON holds \"quotes\", which reads as plain quotes and must be
    // escaped again when written.
    auto const published = read_list(list("1.2.3", update("1.2.3", "fix \\\"quotes\\\"", "2026-03-05")));
    auto const text = zorv_core::json::pretty(to_json(published));
    EXPECT_EQ(text, R"({
  "newest": "1.2.3",
  "download": "https://example.com/get",
  "updates": [
    {
      "version": "1.2.3",
      "released": "2026-03-05",
      "notes": "fix \"quotes\""
    }
  ]
}
)");
    EXPECT_EQ(read_list(text), published);
}

TEST(WhatsNew, DecidesNotesAndTheVersionToRecord) {
    auto const all = read_list(list("1.5.0", update("1.1.0", "1.1") + "," + update("1.2.0", "1.2") + "," + update("1.3.0", "1.3") +
                                                 "," + update("1.4.0", "1.4") + "," + update("1.5.0", "1.5")));
    // This list ends at 1.3.0, before the running 1.4.0, as when the published list lags behind
    // the program.
    auto const behind = read_list(list("1.3.0", update("1.2.0", "1.2") + "," + update("1.3.0", "1.3")));
    Version const running{1, 4, 0};
    auto notes = [](updates::WhatsNew const& w) {
        std::vector<std::string> out;
        for (auto const& u : w.notes)
            out.push_back(u.notes);
        return out;
    };

    // Seen 1.2.0 and running 1.4.0 give 1.4 and 1.3: the seen version is left out, and so is
    // 1.5.0, which isn't running yet.
    auto const told = updates::whats_new(Version{1, 2, 0}, running, all);
    EXPECT_EQ(notes(told), (std::vector<std::string>{"1.4", "1.3"}));
    EXPECT_EQ(told.seen, running);
    EXPECT_EQ(updates::whats_new(Version{1, 2, 0}, running, behind), updates::WhatsNew{}) << "asked again with a later list";
    EXPECT_EQ(updates::whats_new(std::nullopt, running, all), (updates::WhatsNew{{}, running}));
    EXPECT_EQ(updates::whats_new(running, running, all), updates::WhatsNew{});
    EXPECT_EQ(updates::whats_new(Version{1, 5, 0}, running, all), (updates::WhatsNew{{}, running})) << "an older version again";
}

}
}
