/*
 * Checks how a space's folder keeps its space.json and its themes: deriving ids and letters from
 * names, reading the file with defaults to fall back on, writing it back byte for byte, and
 * listing theme files. The tests call the space_file functions directly on a temporary folder,
 * with no live state open. Reading gives a SpaceFile even when the text is broken, while saving
 * reports failure, so a caller learns of trouble from the save.
 */
#include "app/live/space_file.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace space_file = zorv_mac::live::space_file;
using zorv_mac::live::LayoutPreset;
using zorv_test::file_bytes;
using zorv_test::put_file;

// A run of other characters becomes one dash, and dashes at either end fall away. In "Ünïcode
// Space!" the Ü goes, ï and the blank turn into dashes and the final ! goes, which leaves
// n-code-space.
TEST(SpaceFileIds, SlugsKeepAsciiLettersAndDigitsAndOneDashPerRun) {
    struct Case {
        char const* name;
        char const* slug;
    };
    // Names with no ASCII letter or digit give the fallback passed as second argument, so an id is
    // not empty here even for an empty name.
    for (auto const& c : {Case{"Ünïcode Space!", "n-code-space"}, Case{"Team Notes 2026", "team-notes-2026"},
                          Case{"ABC_def", "abc-def"}, Case{"my--notes", "my-notes"}, Case{"Été", "t"},
                          Case{"-", "space"}, Case{"!!!", "space"}, Case{"  ", "space"}, Case{"", "space"}})
        EXPECT_EQ(space_file::slug(c.name, "space"), c.slug) << c.name;
}

// The base itself is tried first, then the base with -2, -3 and so on until no entry of that name
// stands in the folder.
TEST(SpaceFileIds, AFreeIdCountsEveryEntryAsTakenAndCountsFromTheBase) {
    zorv_test::TempRoot root("live-unique");
    EXPECT_EQ(space_file::unique_id("notes", root.path), "notes");
    put_file(root.path / "notes", "a plain file");
    EXPECT_EQ(space_file::unique_id("notes", root.path), "notes-2");
    fs::create_directory(root.path / "notes-2");
    EXPECT_EQ(space_file::unique_id("notes", root.path), "notes-3");
    // notes-2 is still there, yet the bare name is given again: the number comes from the first
    // gap, not from the highest one in use.
    fs::remove(root.path / "notes");
    EXPECT_EQ(space_file::unique_id("notes", root.path), "notes");
    // A dangling link is there too.
    fs::create_symlink(root.path / "nowhere", root.path / "gone");
    // A check that follows the link would find nothing, since its target is missing, and would
    // hand out gone as free.
    EXPECT_EQ(space_file::unique_id("gone", root.path), "gone-2");
}

// The first argument is the letter the person chose and the second the space's name, used when the
// letter is blank. Both are trimmed before their first character is taken.
TEST(SpaceFileIds, LettersAreTheFirstCharacterUpperCasedInFull) {
    EXPECT_EQ(space_file::letter_of(" ", " x"), "X");
    EXPECT_EQ(space_file::letter_of("", ""), "");
    // Upper-casing in full can lengthen the text: ß becomes the two letters SS, so a letter may be
    // more than one character.
    EXPECT_EQ(space_file::letter_of("ß", "Notes"), "SS");
    EXPECT_EQ(space_file::letter_of("", "été"), "É");
    // The seedling is several bytes in UTF-8 and comes back whole; cutting at the first byte would
    // break it.
    EXPECT_EQ(space_file::letter_of("🌱x", "Garden"), "🌱");
}

// From b, z, a, b with a, b, c present, z is dropped as gone, the second b is passed over, and c,
// which the kept order lacks, goes to the end.
TEST(SpaceFileIds, KeptOrderPutsKeptIdsFirstOnceAndDropsGoneOnes) {
    EXPECT_EQ(space_file::in_order({"b", "z", "a", "b"}, {"a", "b", "c"}), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(space_file::in_order({}, {"a", "b"}), (std::vector<std::string>{"a", "b"}));
}

// The home id has a name and letter of its own. Other ids become a name by turning dashes into
// blanks and upper-casing the first letter.
TEST(SpaceFileRead, DefaultsFollowTheId) {
    auto home = space_file::default_of("home");
    EXPECT_EQ(home, (space_file::SpaceFile{"Personal", "P", "graphite", LayoutPreset::Sidebar, {}, {}, {}}));
    auto team = space_file::default_of("team-notes-2");
    EXPECT_EQ(team.name, "Team notes 2");
    EXPECT_EQ(team.letter, "T");
    EXPECT_EQ(space_file::default_of("").name, "");
}

// One wrong part loses the whole file, not just that part: the name A in these texts is not
// carried over into the result.
TEST(SpaceFileRead, EveryBrokenFileReadsAsTheDefaultOfItsId) {
    zorv_test::TempRoot root("live-broken");
    auto expected = space_file::default_of("team-notes");
    for (auto const* text : {
             R"({"name": "A", "letter": "A", "color": "blue"})",                                   // no layout
             R"({"name": "A", "letter": "A", "color": "blue", "layout": "grid"})",                 // unknown layout
             R"({"name": "A", "letter": "A", "color": 3, "layout": "dock"})",                      // wrong type
             R"({"name": "A", "name": "B", "letter": "A", "color": "blue", "layout": "dock"})",    // repeated key
             R"({"name": "A", "letter": "A", "color": "blue", "layout": "dock", "x": 1, "x": 2})", // repeated unknown key
             R"({"name": "A", "letter": "A", "color": "blue", "layout": "dock"} x)",               // trailing text
             R"({"name": "A", "letter": "A", "color": "blue", "layout": "dock", "apps": "a"})",    // apps not a list
             R"({"name": "A", "letter": "A", "color": "blue", "layout": "dock")",                  // cut short
             "",
         }) {
        put_file(root.path / "space.json", text);
        EXPECT_EQ(space_file::space_file_in("team-notes", root.path), expected) << text;
    }
    // A key the reader has no use for is accepted when it stands once; the same kind of key
    // repeated is among the refused cases above.
    put_file(root.path / "space.json", R"({"pinned": true, "name": "A", "letter": "B", "color": "blue", "layout": "focus"})");
    auto read = space_file::space_file_in("team-notes", root.path);
    EXPECT_EQ(read.name, "A");
    EXPECT_EQ(read.layout, LayoutPreset::Focus);
}

TEST(SpaceFileWrite, WritesTheFourKeysAloneWithNoNewlineAndMatchesPython) {
    zorv_test::TempRoot root("live-write");
    space_file::SpaceFile file{"Notes \"ü\"", "N", "blue", LayoutPreset::Dock, {}, {}, {}};
    ASSERT_TRUE(space_file::save_space_file_in(root.path, file));
    auto bytes = file_bytes(root.path / "space.json");
    // Empty apps, theme and pages leave no key behind. The ü stays as it is, and the quotes are
    // escaped.
    EXPECT_EQ(bytes, "{\n  \"name\": \"Notes \\\"ü\\\"\",\n  \"letter\": \"N\",\n  \"color\": \"blue\",\n  \"layout\": \"dock\"\n}");

    file.apps = {"b", "a"};
    file.theme = zorv_core::theme::ThemeChoice{"dusk", {}};
    zorv_core::pages::PageHistory history;
    history.pages.push_back({"list", {}, "List"});
    // zeta goes in before alpha, so the later check on their places shows that pages are written
    // sorted by app id.
    file.pages["zeta"] = history;
    file.pages["alpha"] = history;
    ASSERT_TRUE(space_file::save_space_file_in(root.path, file));
    bytes = file_bytes(root.path / "space.json");
    // Python reads the file with its key order kept and prints it with two-space indents, so equal
    // bytes prove the formatting. They say nothing of the order of the keys, which is checked
    // apart.
    auto python = zorv_test::command_output(std::string(ZORV_PYTHON3) +
                                            " -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1]), "
                                            "object_pairs_hook=__import__(\"collections\").OrderedDict), indent=2, ensure_ascii=False))' '" +
                                            (root.path / "space.json").string() + "'");
    EXPECT_EQ(bytes, python);
    EXPECT_LT(bytes.find("\"alpha\""), bytes.find("\"zeta\""));
    // The id x would give a default named X, so equality here can come only from reading the file
    // back.
    EXPECT_EQ(space_file::space_file_in("x", root.path), file);
    // No temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path), fs::directory_iterator()), 1);
}

// Unlike a file with broken text, one that can't be read may still hold good settings. Reading
// gives the defaults all the same, so the save has to be the step that refuses.
TEST(SpaceFileWrite, AFileThatCannotBeReadIsNeverReplaced) {
    zorv_test::TempRoot root("live-write-unreadable");
    zorv_test::put_unreadable(root.path / "space.json");
    auto file = space_file::space_file_in("notes", root.path);
    EXPECT_EQ(file, space_file::default_of("notes"));
    file.name = "Renamed";
    auto const saved = space_file::save_space_file_in(root.path, file);
    ASSERT_FALSE(saved) << "the defaults would take the place of what it keeps";
    EXPECT_NE(saved.error().to_string().find((root.path / "space.json").string()), std::string::npos) << saved.error().to_string();
    // put_unreadable leaves a link at this path; a save that renamed a new file over it would have
    // put a plain file there.
    EXPECT_TRUE(fs::is_symlink(root.path / "space.json"));
}

TEST(SpaceFileThemes, ListsLowerCaseJsonFilesInOrderAndLeavesOutRefusedOnes) {
    zorv_test::TempRoot root("live-themes");
    fs::create_directories(root.path / "themes");
    std::string const good = R"({"name":"Notebook","light":{"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#C8371E"},)"
                             R"("dark":{"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C"}})";
    put_file(root.path / "themes" / "b.json", good);
    put_file(root.path / "themes" / "a.json", good);
    put_file(root.path / "themes" / "notes.txt", good);
    // The extension is matched by case, so Dark.JSON is left out just as notes.txt is.
    put_file(root.path / "themes" / "Dark.JSON", good);
    auto files = space_file::theme_files_in(root.path);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].spec.id, "a");
    EXPECT_EQ(files[1].spec.id, "b");
    EXPECT_EQ(files[0].text, good);
    // A theme that no longer parses drops out alone and the listing goes on with b.
    put_file(root.path / "themes" / "a.json", "{");
    files = space_file::theme_files_in(root.path);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].spec.id, "b");
    EXPECT_TRUE(space_file::theme_files_in(root.path / "nothing").empty());
}

}
