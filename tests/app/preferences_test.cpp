#include "app/preferences.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace zorv_mac::preferences {
namespace {

using zorv_test::file_bytes;
using zorv_test::put_file;
using zorv_test::TempRoot;

constexpr char const* required = R"("agent": "codex", "space": "s1", "spaces": ["s1", "home"], "appearance": "dark",
  "sidebar_hidden": true, "theme": {"id": "paper"})";

std::string with(std::string const& more) { return std::string("{") + required + more + "}"; }

TEST(Preferences, MissingOptionalKeysTakeTheirDefaults) {
    auto const read_back = read(with(""));
    ASSERT_TRUE(read_back);
    EXPECT_EQ(read_back->agent, zorv_core::agent::AgentKind::Codex);
    EXPECT_EQ(read_back->spaces, (std::vector<std::string>{"s1", "home"}));
    EXPECT_EQ(read_back->theme.choice.id, "paper");
    EXPECT_TRUE(read_back->fault_reports);
    EXPECT_TRUE(read_back->check_for_updates);
    EXPECT_EQ(read_back->week_start, WeekStart::System);
    EXPECT_FALSE(read_back->welcomed || read_back->name || read_back->member || read_back->cloud || read_back->seen_version);

    // Unknown keys, in any order and even repeated, are ignored; an empty theme is the default one.
    auto const other = read(R"({"x": 1, "theme": {}, "sidebar_hidden": false, "appearance": "light", "x": 2,
        "spaces": [], "space": "home", "agent": "agy", "theme_extra": null})");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->theme, KeptTheme{});
}

TEST(Preferences, UnreadableFilesGiveTheFreshRecord) {
    struct Case {
        char const* why;
        std::string text;
    };
    std::vector<Case> const cases{
        {"empty object", "{}"},
        {"missing theme", R"({"agent": "codex", "space": "s", "spaces": [], "appearance": "dark", "sidebar_hidden": true})"},
        {"repeated key", with(R"(, "space": "again")")},
        {"repeated optional key", with(R"(, "welcomed": true, "welcomed": true)")},
        {"repeated key in theme", R"({"agent": "codex", "space": "s", "spaces": [], "appearance": "dark",
            "sidebar_hidden": true, "theme": {"id": "a", "id": "b"}})"},
        {"repeated file in theme", R"({"agent": "codex", "space": "s", "spaces": [], "appearance": "dark",
            "sidebar_hidden": true, "theme": {"file": 1, "file": 2}})"},
        {"wrong type", with(R"(, "welcomed": "yes")")},
        {"unknown agent", R"({"agent": "other", "space": "s", "spaces": [], "appearance": "dark", "sidebar_hidden": true, "theme": {}})"},
        {"unknown week start", with(R"(, "week_start": "Monday")")},
        {"version of two parts", with(R"(, "seen_version": "1.2")")},
        {"text after the object", with("") + " x"},
        {"syntax error", with(",")},
        {"not an object", "[]"},
    };
    TempRoot root("preferences-broken");
    for (auto const& c : cases) {
        EXPECT_FALSE(read(c.text)) << c.why;
        put_file(root.path / "settings.json", c.text);
        EXPECT_EQ(Preferences::load(root.path), Preferences::fresh()) << c.why;
        EXPECT_EQ(file_bytes(root.path / "settings.json"), c.text) << "the file is left as it is";
    }
    std::filesystem::remove(root.path / "settings.json");
    EXPECT_EQ(Preferences::load(root.path), Preferences::fresh());
}

TEST(Preferences, SavedBytesAreThePrettyFormAndReadBack) {
    TempRoot root("preferences-save");
    auto const file = root.path / "settings.json";

    ASSERT_TRUE(Preferences::fresh().save(root.path));
    auto const fresh_bytes = file_bytes(file);
    EXPECT_EQ(fresh_bytes, zorv_test::python_pretty(file));
    EXPECT_NE(fresh_bytes.find("\"name\": null,\n  \"member\": null"), std::string::npos) << fresh_bytes;
    EXPECT_EQ(fresh_bytes.find("cloud"), std::string::npos);
    EXPECT_EQ(fresh_bytes.find("seen_version"), std::string::npos);
    EXPECT_NE(fresh_bytes.find("\"spaces\": [],"), std::string::npos);
    EXPECT_EQ(Preferences::load(root.path), Preferences::fresh());

    Preferences full;
    full.agent = zorv_core::agent::AgentKind::Antigravity;
    full.space = "work";
    full.spaces = {"work", "home"};
    full.name = "Ada";
    full.member = member_id_text(1, 2);
    full.appearance = Appearance::Light;
    full.sidebar_hidden = true;
    full.theme.choice.id = "paper";
    zorv_core::theme::Adjustments rounder;
    rounder.corners = 4.0f;
    zorv_core::theme::ThemeChoice::adjust(full.theme.choice, rounder);
    full.theme.file = zorv_core::json::parse(R"({"name": "Paper", "colors": [1, 2, {"a": null}], "flag": false})").value();
    full.cloud = "https://cloud.example";
    full.fault_reports = false;
    full.week_start = WeekStart::Saturday;
    full.check_for_updates = false;
    full.seen_version = zorv_core::version::Version{2, 10, 331};
    full.welcomed = true;
    ASSERT_TRUE(full.save(root.path));
    EXPECT_EQ(file_bytes(file), zorv_test::python_pretty(file));
    EXPECT_EQ(Preferences::load(root.path), full);
}

TEST(Preferences, AFailedSaveKeepsTheFileAndNamesIt) {
    TempRoot root("preferences-fail");
    auto const missing = root.path / "gone";
    auto const failed = Preferences::fresh().save(missing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().to_string().rfind("write " + (missing / "settings.json").string() + ": ", 0), 0u)
        << failed.error().to_string();
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A save that breaks off (here at a file-size limit, as on a full disk) leaves the old record whole.
    Preferences kept;
    kept.member = member_id_text(7, 8);
    ASSERT_TRUE(kept.save(root.path));
    auto const before = file_bytes(root.path / "settings.json");
    Preferences bigger = kept;
    bigger.spaces.assign(200, "a-space-with-a-long-id");
    EXPECT_TRUE(zorv_test::save_fails_with_limit(before.size() + 16, [&] { return bigger.save(root.path); }));
    EXPECT_EQ(file_bytes(root.path / "settings.json"), before);
    EXPECT_EQ(Preferences::load(root.path).member, kept.member);
    for (auto const& entry : std::filesystem::directory_iterator(root.path))
        EXPECT_EQ(entry.path().filename(), "settings.json") << "no temporary is left behind";
}

TEST(Preferences, WeekStartNamesAreExact) {
    EXPECT_EQ(week_start_from_name("monday"), WeekStart::Monday);
    EXPECT_EQ(week_start_from_name("macos"), WeekStart::System);
    EXPECT_EQ(week_start_from_name("saturday"), WeekStart::Saturday);
    for (auto const* text : {"Monday", " monday", "monday ", "", "system"})
        EXPECT_EQ(week_start_from_name(text), std::nullopt) << text;
}

TEST(Preferences, MemberIds) {
    std::set<std::string> made;
    for (int i = 0; i < 50; ++i) {
        auto id = make_member_id();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        made.insert(id);
    }
    EXPECT_EQ(made.size(), 50u);
    EXPECT_EQ(member_id_text(0x1f, 0xabcdef0123456789), "000000000000001fabcdef0123456789");

    Preferences p;
    auto const [first, is_new] = p.member_id();
    EXPECT_TRUE(is_new);
    EXPECT_EQ(p.member, first);
    EXPECT_EQ(p.member_id(), std::make_pair(first, false));
}

}
}
