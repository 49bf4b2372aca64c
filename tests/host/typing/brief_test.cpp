// The briefs and notes for coding agents.
#include "host/typing/brief.h"

#include "host/typing/brief_text.h"
#include "fixtures/temp_folder.h"
#include "fixtures/occurrences.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace zorv_host::typing;
using zorv_test::occurrences;
using zorv_test::TempFolder;
namespace fs = std::filesystem;

// A placeholder left in the text would reach the agent as it stands, so the test looks for the raw
// names as well as for the colors that replace one of them.
TEST(AppBrief, FillsItsPlaceholdersAndOpensItsGuideAtFiles) {
    auto text = brief::brief();
    for (auto const* placeholder : {"{colors}", "{design}"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
    EXPECT_NE(text.find("one of orange, violet, blue, green, yellow, pink, teal, graphite, sand."), std::string::npos);
    EXPECT_TRUE(brief::guide(text).starts_with("## Files\n"));
    // The design section stands in the middle, without the blank lines it ends with.
    EXPECT_NE(text.find("## Shape the app around its job"), std::string::npos);
    EXPECT_NE(text.find("```\n\n## Pages\n"), std::string::npos);
    // A text without the heading comes back whole, not empty.
    EXPECT_EQ(brief::guide("no headings"), "no headings");
}

// The three files hold one and the same text. A second call finds it unchanged and leaves the
// file's time alone.
TEST(AppBrief, IsWrittenInItsThreeFilesInOrderAndNotRewritten) {
    TempFolder folder("app-brief");
    ASSERT_TRUE(brief::write_briefs(folder.path, false));
    auto text = brief::brief();
    for (auto const* name : {"AGENTS.md", "CLAUDE.md", ".claude/CLAUDE.md"})
        EXPECT_EQ(folder.read(name), text) << name;
    // Dated an hour back, so that a rewrite shows as a new time.
    fs::last_write_time(folder.path / "CLAUDE.md", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back instead of reusing the value just set, since a file system may round the time it
    // stores.
    auto before = fs::last_write_time(folder.path / "CLAUDE.md");
    ASSERT_TRUE(brief::write_briefs(folder.path, false));
    EXPECT_EQ(fs::last_write_time(folder.path / "CLAUDE.md"), before);

    // A file in place of the .claude folder stops the third write: the first two are done.
    TempFolder blocked("app-brief-blocked");
    blocked.write(".claude", "a file");
    // A failed write does not undo the earlier ones, so a caller that sees an error may still find
    // new briefs in the folder.
    EXPECT_FALSE(brief::write_briefs(blocked.path, false));
    EXPECT_EQ(blocked.read("AGENTS.md"), text);
    EXPECT_EQ(blocked.read("CLAUDE.md"), text);
}

// The flag alone decides whether the layout section is in the text: once with true, not at all
// with false.
TEST(AppBrief, TheLayoutAppsHoldsTheLayoutSectionOnceBeforeFiles) {
    TempFolder layout("layout-brief"), other("other-brief");
    ASSERT_TRUE(brief::write_briefs(layout.path, true));
    ASSERT_TRUE(brief::write_briefs(other.path, false));
    auto text = layout.read("AGENTS.md");
    EXPECT_EQ(occurrences(text, "## The layout\n"), 1u);
    EXPECT_LT(text.find("## The layout\n"), text.find("## Files\n"));
    // Pins the joint as well as the order: the section, one line break, then the heading, with
    // nothing in between.
    EXPECT_NE(text.find(std::string(brief_text::layout_section) + "\n## Files\n"), std::string::npos);
    EXPECT_EQ(occurrences(other.read("AGENTS.md"), "## The layout"), 0u);
}

// A manifest with just the three fields that the briefs and notes print.
zorv_core::app::AppManifest app(std::string id, std::string name, std::string description) {
    zorv_core::app::AppManifest manifest;
    manifest.id = std::move(id);
    manifest.name = std::move(name);
    manifest.description = std::move(description);
    return manifest;
}

// The two flags after the space's name choose the wording. With false, true the data lives here
// and the tools are named after the space, as in `home-1__describe`; with true, false the data
// lives in the cloud and no tool is named.
TEST(SpaceBrief, ListsTheAppsAndSaysWhereTheDataLives) {
    auto empty = brief::space_brief({}, {"home-1", false, true});
    EXPECT_NE(empty.find("## The apps here\n\nThere are no apps yet.\n"), std::string::npos);
    EXPECT_NE(empty.find(std::string(brief_text::data_lives_here)), std::string::npos);
    EXPECT_NE(empty.find("`home-1__describe` lists its apps"), std::string::npos);
    // The space brief ends with the guide of the app brief, cut from the same text, so a change to
    // the guide shows in both.
    EXPECT_TRUE(empty.ends_with(brief::guide(brief::brief())));
    for (auto const* placeholder : {"{apps}", "{layout}", "{themes}", "{where_data_lives}", "{space_data}", "{guide}", "{space}"})
        EXPECT_EQ(empty.find(placeholder), std::string::npos) << placeholder;

    // Descriptions are trimmed before they are joined on: "  Notes to keep.  " follows its app's
    // name as one sentence, and a description of spaces alone adds nothing, not even a trailing
    // space.
    auto listed = brief::space_brief({app("notes", "Notes", "  Notes to keep.  "), app("todo", "To do", "   ")},
                                     {"s", false, true});
    EXPECT_NE(listed.find("\n- `notes/`: Notes. Notes to keep.\n- `todo/`: To do.\n\n## Where a request goes"),
              std::string::npos);

    auto closed = brief::space_brief({}, {"team", true, false});
    EXPECT_NE(closed.find(std::string(brief_text::data_lives_in_cloud)), std::string::npos);
    EXPECT_NE(closed.find(std::string(brief_text::space_data_closed)), std::string::npos);
    EXPECT_EQ(closed.find("__describe"), std::string::npos);
    EXPECT_EQ(closed.find("__read"), std::string::npos);
}

// The script of the text decides. Kana makes it Japanese even among Chinese characters, as in the
// fourth case, and half-width kana counts too; Chinese characters alone mean Chinese. Latin,
// Cyrillic and empty text give no note, because the letters don't settle the language.
TEST(AgentNotes, NameTheLanguageOfThePerson) {
    struct Case {
        char const* text;
        char const* language;
    } const cases[] = {
        {"こんにちは", "Japanese"},         {"カタカナ", "Japanese"},  {"ｶﾀｶﾅ", "Japanese"},
        {"今日は晴れです", "Japanese"},     {"안녕하세요", "Korean"},  {"你好世界", "Chinese"},
        {"Hello there", nullptr},          {"Привет", nullptr},      {"", nullptr},
    };
    for (auto const& c : cases) {
        auto note = brief::reply_language(c.text);
        if (!c.language) {
            EXPECT_EQ(note, std::nullopt) << c.text;
            continue;
        }
        EXPECT_EQ(note, "(From tallowin: the person writes in " + std::string(c.language) + ". Write everything they will read in " +
                            c.language + ": short notes while you work, your reply, the app's text and every intent.)")
            << c.text;
    }
}

TEST(AgentNotes, RemindOfTheBriefAndExplainALinkNotShown) {
    auto notes = app("notes", "Notes", "");
    EXPECT_EQ(brief::reminder(&notes),
              "(From tallowin: the person is asking about the app Notes, in the folder notes/. Follow AGENTS.md here: it lists "
              "the apps, says where a request goes, and how to change an app or make a new one.)");
    // Without an app the note speaks of the whole space instead.
    EXPECT_TRUE(brief::reminder(nullptr).starts_with("(From tallowin: this folder holds the apps of a tallowin space. "));

    // An app that declares no pages gets a sentence of its own, which offers the plain link to the
    // app.
    EXPECT_EQ(brief::link_not_shown("zorv:notes/x", "notes has no page x", brief::LinkedApp{"notes", {}}),
              "(From tallowin: your last reply linked to zorv:notes/x, which the person saw as plain text because notes has no "
              "page x. notes declares no pages, so a link opens it as zorv:notes. Link only to a page an app declares, with "
              "the params it takes.)");
    zorv_core::pages::AppPages pages{{{"list", {}}}};
    // The reason is cut at its colon: "the only page is ..." would repeat the list of pages that
    // the next sentence gives.
    auto with_pages = brief::link_not_shown("zorv:notes/x", "notes has no page x: the only page is \"list\"",
                                            brief::LinkedApp{"notes", pages});
    EXPECT_NE(with_pages.find("because notes has no page x. notes's pages are " + pages.described() + ". Link only"),
              std::string::npos)
        << with_pages;
    // When the link names no app there are no pages to tell of, so the advice follows the reason
    // directly.
    EXPECT_NE(brief::link_not_shown("zorv:x", "it names no app", std::nullopt).find("because it names no app. Link only"),
              std::string::npos);
}

}
