/*
 * Checks the badge store against its JSON file: the tests load it from a temporary folder, change
 * badges, then compare what the call answers, the bytes on disk and a fresh load. Keys in the file
 * are the space and the app joined by a slash, and a value is either "dot" or an object with a
 * count. Copies of a loaded store share their state.
 */
#include "app/badges.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::badges {
namespace {

using zorv_test::file_bytes;
using zorv_test::put_file;
using zorv_test::TempRoot;
using zorv_test::writes;

TEST(Badges, SetAnswersWhetherItChangedAndSavesOnlyThen) {
    TempRoot root("badges-set");
    auto const file = root.path / "badges.json";
    auto badges = Badges::load(root.path);
    auto copy = badges;

    struct Step {
        std::optional<Shown> badge;
        bool changed;
    };
    // Each step starts from the badge the one before it left, so the order matters: the dot counts
    // as a change because it replaces the count 3.
    std::vector<Step> const steps{
        {std::nullopt, false},   // clearing a badge that is not set
        {Shown{3u}, true},
        {Shown{3u}, false},
        {Shown{Dot{}}, true},
        {Shown{Dot{}}, false},
        {Shown{7u}, true},
        {Shown{0u}, true},       // a count of 0 is still a count
        {std::nullopt, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        bool wrote = writes(file, [&] {
            auto changed = badges.set("home", "notes", steps[i].badge);
            ASSERT_TRUE(changed);
            EXPECT_EQ(*changed, steps[i].changed) << "step " << i;
        });
        EXPECT_EQ(wrote, steps[i].changed) << "step " << i;
        // The copy was made before the first step, so reading through it shows that both see one
        // state.
        EXPECT_EQ(copy.of("home", "notes"), steps[i].badge) << "step " << i;
    }
    EXPECT_EQ(Badges::load(root.path).all(), Map{});
}

TEST(Badges, ForgetSpaceAndKeyOrder) {
    TempRoot root("badges-forget");
    auto const file = root.path / "badges.json";
    auto badges = Badges::load(root.path);
    ASSERT_TRUE(badges.set("b", "x", Shown{1u}));
    ASSERT_TRUE(badges.set("a", "y", Shown{Dot{}}));
    // 4294967295 is the largest 32-bit count; the reading test refuses one more.
    ASSERT_TRUE(badges.set("a", "x", Shown{4294967295u}));
    EXPECT_EQ(file_bytes(file), "{\n  \"a/x\": {\n    \"count\": 4294967295\n  },\n  \"a/y\": \"dot\",\n  \"b/x\": {\n    \"count\": 1\n  }\n}");
    EXPECT_EQ(file_bytes(file), zorv_test::python_pretty(file));

    ASSERT_TRUE(badges.set("home", "notes", Shown{2u}));
    // "home" is also the start of "home-2", so forgetting must match the whole space name, not a
    // prefix of the key.
    ASSERT_TRUE(badges.set("home-2", "notes", Shown{2u}));
    ASSERT_TRUE(badges.forget_space("home"));
    EXPECT_EQ(badges.of("home", "notes"), std::nullopt);
    EXPECT_EQ(badges.of("home-2", "notes"), Shown{2u});
    // Unlike setting an unchanged badge, forgetting a space without badges still writes the file.
    EXPECT_TRUE(writes(file, [&] { ASSERT_TRUE(badges.forget_space("nothing-here")); }));
    EXPECT_EQ(Badges::load(root.path).all(), badges.all());

    // Loading from a folder that does not exist gives a store; only saving it fails.
    auto const failed = Badges::load(root.path / "none").save();
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string().rfind("write " + (root.path / "none" / "badges.json").string() + ": ", 0), 0u);
}

TEST(Badges, ReadingTakesTheLastOfRepeatedKeysAndRefusesOtherValues) {
    TempRoot root("badges-read");
    auto const file = root.path / "badges.json";
    put_file(file, R"({"s/a": "dot", "s/b": {"count": 0, "other": 1}, "s/a": {"count": 5}})");
    // The later count 5 replaces the dot, and the unknown member "other" is ignored.
    EXPECT_EQ(Badges::load(root.path).all(), (Map{{"s/a", Shown{5u}}, {"s/b", Shown{0u}}}));

    for (char const* broken : {
             R"({"s/a": "star"})",
             R"({"s/a": {"count": -1}})",
             R"({"s/a": {"count": 4294967296}})",
             R"({"s/a": {"count": 1.5}})",
             R"({"s/a": {}})",
             R"({"s/a": true})",
             R"([])",
             R"({} {})",
             R"({"s/a": )",
         }) {
        put_file(file, broken);
        EXPECT_TRUE(Badges::load(root.path).all().empty()) << broken;
        EXPECT_EQ(file_bytes(file), broken);
    }

    put_file(file, "{}");
    auto badges = Badges::load(root.path);
    auto const kept = file_bytes(file);
    // The limit leaves four bytes beyond the old file, too few for the new entry; the map only
    // drops the bool from the result.
    EXPECT_TRUE(zorv_test::save_fails_with_limit(kept.size() + 4, [&] { return badges.set("s", "a-long-app-id", Shown{9u}).map([](bool) {}); }));
    EXPECT_EQ(file_bytes(file), kept) << "a broken save leaves the old file";
}

TEST(Badges, AFileThatCannotBeReadIsNeverReplaced) {
    TempRoot root("badges-unreadable");
    auto const file = root.path / "badges.json";
    zorv_test::put_unreadable(file);
    auto badges = Badges::load(root.path);
    auto const failed = badges.set("home", "notes", Shown{3u});
    ASSERT_FALSE(failed) << "the badges it holds would be lost";
    EXPECT_NE(failed.error().to_string().find(file.string()), std::string::npos) << failed.error().to_string();
    // The failed save does not undo the change in memory.
    EXPECT_EQ(badges.of("home", "notes"), Shown{3u}) << "the badge stays for the rest of the run";
    EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the file is left as it is";
}

}
}
