/*
 * Holds the small helpers around a turn's result to exact values: the text form of the base
 * versions, the order of rejected problems, the sentence that names a change, and the app names
 * and paths shown to people. The tests pass plain values in and compare what comes back, without
 * opening a space.
 */
#include "host/turns/bases.h"
#include "host/turns/change.h"

#include <gtest/gtest.h>

namespace zorv_host::turns {
namespace {

TEST(Bases, WrittenCompactInKeyOrderAndReadBack) {
    EXPECT_EQ(bases_text({}), "{}");
    Bases const bases{{"themes", 1}, {"notes", 3}};
    // The braces above give themes first, yet notes is written first: the text follows key order,
    // not the order of insertion.
    EXPECT_EQ(bases_text(bases), R"({"notes":3,"themes":1})");
    EXPECT_EQ(parse_bases(bases_text(bases)), bases);
    // Versions have to be whole, non-negative JSON numbers inside an object. Damaged text, the
    // empty string included, gives no value at all, which is distinct from the empty map written
    // as {}.
    for (auto const* damaged : {"[]", "not json", R"({"notes":-1})", R"({"notes":"3"})", R"({"notes":1.5})", ""})
        EXPECT_EQ(parse_bases(damaged), std::nullopt) << damaged;
}

TEST(Change, RejectedSortsByFileLineColumnMessageAndDropsRepeats) {
    auto problems = rejected({{"b/app.tsx", "x", 1, 1},
                              {"a/app.tsx", "z", 2, 1},
                              {"a/app.tsx", "y", 2, 1},
                              {"a/app.tsx", "y", 10, 1},
                              {"a/app.tsx", "z", 2, 1}})
                        .problems;
    // Lines compare as numbers, so 2 comes before 10, where text order would swap them. Message
    // decides only between equal positions, as with y and z at 2:1, and the repeated z is kept
    // once.
    EXPECT_EQ(problems, (std::vector<Diagnostic>{{"a/app.tsx", "y", 2, 1},
                                                  {"a/app.tsx", "z", 2, 1},
                                                  {"a/app.tsx", "y", 10, 1},
                                                  {"b/app.tsx", "x", 1, 1}}));
}

TEST(Change, IntentsNameWhatWasMadeAndWhatChanged) {
    // The existed flag alone picks between "was made" and "changed" in the sentences below.
    auto landing = [](std::string name, bool existed) { return Landing{std::nullopt, std::move(name), "x", {}, existed}; };
    struct Case {
        std::vector<Landing> landings;
        std::string description;
        std::string intent;
    } const cases[] = {
        {{landing("Notes", false)}, "", "Notes was made"},
        {{landing("Notes", true), landing("Tasks", true)}, "  add due dates \n", "Notes and Tasks changed: add due dates"},
        {{landing("Tracker", false), landing("Themes", true)}, "", "Tracker was made and Themes changed"},
        {{landing("A", true), landing("B", true), landing("C", true)}, " ", "A, B and C changed"},
        {{landing("A", false), landing("B", false)}, "", "A and B were made"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(intent_of(c.landings, c.description), c.intent);
    EXPECT_EQ(listed({}), "");
}

TEST(Change, LandingNamesComeFromTheManifest) {
    EXPECT_EQ(landing_name("themes", {}), "Themes");
    EXPECT_EQ(landing_name("notes", {{"app.json", R"({"id":"notes","name":"My Notes","icon":"note","color":"blue"})"}}), "My Notes");
    // A manifest that can't be parsed falls back to the app's id, so a landing can still be named.
    EXPECT_EQ(landing_name("notes", {{"app.json", "{"}}), "notes");
    EXPECT_EQ(in_folder("notes", {{"app.tsx", "m", 1, 2}}), (std::vector<Diagnostic>{{"notes/app.tsx", "m", 1, 2}}));
}

}
}
