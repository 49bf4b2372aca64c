/*
 * Runs whole turns against a space on disk: a test edits folders of the working copy, finishes the
 * turn, then compares the outcome with the recorded sources, the app folders and the versions the
 * copy is based on. Writes into the copy play the agent, while record moves the space on behind
 * it, so the order of record and catch_up decides whether the copy is stale. A finish that reports
 * problems lands nothing, yet it may still rewrite folders in the copy.
 */
#include "host/turns/finish.h"

#include "data/store/store.h"
#include "host/scratch.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"
#include "recorded_apps.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
}

namespace zorv_check {
// Problems in failure messages as the agent reads them.
inline void PrintTo(Diagnostic const& d, std::ostream* out) { *out << d.file << ":" << d.line << ":" << d.column << " " << d.message; }
}
namespace zorv_host::turns::turn_outcome {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the type it prints; elsewhere a failure would not use it.
inline void PrintTo(Problems const& p, std::ostream* out) {
    for (auto const& d : p.problems)
        zorv_check::PrintTo(d, out), *out << "\n";
}
}

namespace {
namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
namespace outcome = turns::turn_outcome;
using host_test::read_file;
using host_test::Scratch;
using host_test::write_file;
using turns_test::record;
using turns_test::small_app;

// Only the light accent varies, so two themes from here are equal exactly when their accents are,
// and an accent is enough to tell whose version of a file survived.
std::string theme(std::string const& accent) {
    return R"({"name":"Paper","light":{"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":")" + accent +
           R"("},"dark":{"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C"}})";
}

// Gives each test a fresh space with one recorded app, notes, and a working copy made from it.
class Finish : public ::testing::Test {
protected:
    // Notes is recorded before the copy is made, so the copy starts out holding it, based on the
    // version kept in the notes field. The other order would leave the copy behind the space from
    // the start.
    void SetUp() override {
        space = *scratch.host().create_space("s1");
        notes = record(space, "notes", small_app("notes", "Notes"));
        copy = *turns::work_copy(space, "chat-1");
    }
    // An error is recorded as a failure and a default outcome returned, so the calling test goes
    // on to its own checks instead of dereferencing a missing value.
    turns::TurnOutcome finish(turns::WhoSeesLayout who = turns::WhoSeesLayout::Unchosen, std::string description = "") {
        auto got = turns::finish_turn_choosing(copy, "agent:claude", description, who);
        EXPECT_TRUE(got) << got.error().to_string();
        return got ? *got : turns::TurnOutcome{};
    }
    void write_app(std::string const& id, turns::Files const& files) {
        for (auto const& [path, bytes] : files)
            write_file(copy.dir / id / path, bytes);
    }
    // Asks for a single change, newest first. at(0) throws when the store has none, so a missing
    // change can't pass for an empty intent.
    std::string newest_intent() {
        zorv_data::store::ChangeQuery query;
        query.newest_first = true;
        query.limit = 1;
        return (*space.store())->changes(query).value().at(0).intent;
    }
    // Any other outcome fails with its variant index and yields an empty list, so callers assert
    // the size before they index into the result.
    std::vector<turns::Diagnostic> problems(turns::TurnOutcome const& got) {
        auto const* p = std::get_if<outcome::Problems>(&got);
        EXPECT_TRUE(p) << got.index();
        return p ? p->problems : std::vector<turns::Diagnostic>{};
    }

    // Declaration order matters: space is initialised through scratch and copy through space. Both
    // start as placeholders that SetUp replaces.
    Scratch scratch;
    zorv_host::space::Space space = *scratch.host().create_space("unused");
    turns::WorkCopy copy{{}, space};
    std::uint64_t notes = 0;
};

TEST_F(Finish, NothingChangedIsNoChangeAndLeavesTheBaseFile) {
    auto const bases = copy.dir / ".zorv-versions.json";
    // The time is compared because a rewrite with identical bytes would not show in the contents.
    auto const before = fs::last_write_time(bases);
    EXPECT_EQ(finish(), turns::TurnOutcome{outcome::NoChange{}});
    EXPECT_EQ(fs::last_write_time(bases), before);
}

TEST_F(Finish, ANewAppAndAChangedOneLandAsOneTurn) {
    write_app("todo", turns_test::todo_app());
    write_file(copy.dir / "notes/app.tsx", small_app("notes", "Notes", "Changed").at("app.tsx"));
    EXPECT_EQ(finish(turns::WhoSeesLayout::Unchosen, "  add a list "),
              turns::TurnOutcome{(outcome::Landed{{"notes", "todo"}, std::nullopt})});
    EXPECT_EQ(newest_intent(), "To-do was made and Notes changed: add a list");
    EXPECT_EQ(read_file(space.apps_dir() / "todo/schema.ts"), turns_test::todo_app().at("schema.ts"));
    EXPECT_EQ(read_file(space.apps_dir() / "notes/app.tsx"), small_app("notes", "Notes", "Changed").at("app.tsx"));
    auto const bases = turns::bases(copy).value();
    // Landing moves the copy's bases on to the versions just recorded. The second finish below
    // relies on that to see both folders as unchanged.
    EXPECT_EQ(bases.at("todo"), zorv_host::space::sources(space, "todo").value().version);
    EXPECT_GT(bases.at("notes"), notes);
    EXPECT_EQ(finish(), turns::TurnOutcome{outcome::NoChange{}});  // the landed folders count as untouched
}

TEST_F(Finish, EntriesThatCantBeAppsAreProblemsAndNothingLands) {
    write_file(copy.dir / "notes.md", "stray");
    write_app("My App", small_app("my-app", "Mine"));
    write_app("todo", turns_test::todo_app());
    auto const found = problems(finish());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].file, "My App");
    EXPECT_EQ(found[0].message, "The folder My App can't be an app: an app's folder is its id, made of lowercase letters, "
                                "digits and dashes, such as reading-list.");
    EXPECT_EQ(found[1].file, "notes.md");
    EXPECT_TRUE(found[1].message.starts_with("notes.md is outside every app: "));
    EXPECT_FALSE(fs::exists(space.apps_dir() / "todo"));
}

// The type check's problems come back placed in the agent's folder, and an app.json that
// calls itself official is stored as the agent's own.
TEST_F(Finish, ATypeErrorComesBackInItsFolderAndAnOfficialManifestIsNormalised) {
    write_app("todo", turns_test::todo_app());
    write_file(copy.dir / "todo/app.json", R"({"id":"todo","name":"To-do","icon":"wallet","color":"green","official":true})");
    write_file(copy.dir / "todo/app.tsx", "import { Box, Text } from \"zorv\";\n\nexport default function App() {\n"
                                          "  const count: number = \"none\";\n  return <Box><Text>{count}</Text></Box>;\n}\n");
    EXPECT_EQ(problems(finish()), (std::vector<turns::Diagnostic>{
                                      {"todo/app.tsx", "Type 'string' is not assignable to type 'number'.", 4, 9}}));
    // The manifest is rewritten in the working copy itself, and this happens even though the type
    // error stops the turn.
    EXPECT_EQ(read_file(copy.dir / "todo/app.json").find("official"), std::string::npos);
    EXPECT_FALSE(zorv_host::space::sources(space, "todo").value().version);
}

// The space recorded a newer notes while the agent edited it: notes is sent back with the
// space's newest sources, and nothing lands, not even the other changed app.
TEST_F(Finish, AnAppChangedMeanwhileIsSentBack) {
    write_file(copy.dir / "notes/app.tsx", "// the agent's\n");
    write_app("todo", turns_test::todo_app());
    // Recorded after the copy was made, so the copy's base for notes is now older than the space's
    // version.
    auto const newer = record(space, "notes", small_app("notes", "Notes", "Newer"));
    auto const found = problems(finish());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (turns::Diagnostic{"notes/app.json",
                                           "Notes changed while you worked: its folder now holds how it is now. Make "
                                           "your change to it again.",
                                           1, 1}));
    // The agent's edit of app.tsx is gone from the folder, and the base has moved to the newer
    // version, so a repeated edit starts from the current state.
    EXPECT_EQ(turns::current(copy, "notes").value(), small_app("notes", "Notes", "Newer"));
    EXPECT_EQ(turns::bases(copy).value().at("notes"), newer);
    EXPECT_FALSE(zorv_host::space::sources(space, "todo").value().version);
}

// Two conversations made an app reading-list; the second is moved to the next free id,
// skipping one a folder under apps/ already holds.
TEST_F(Finish, ANewAppWhoseIdWasTakenIsMovedAside) {
    write_app("reading-list", small_app("reading-list", "Reading"));
    // The copy has no base for reading-list, since the id was recorded only after the copy was
    // made. That marks the agent's folder as a new app rather than a stale edit of this one.
    record(space, "reading-list", small_app("reading-list", "Their reading"));
    // The folder holds nothing and is not recorded, but its existence is enough to take the id, so
    // the move goes to 3 rather than 2.
    fs::create_directories(space.apps_dir() / "reading-list-2");
    auto const found = problems(finish());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "reading-list-3/app.json");
    EXPECT_EQ(found[0].message,
              "Another conversation made an app in reading-list/ while you worked, and that app is not yours to change. "
              "Your new app needs a folder name of its own, so tallowin moved it to reading-list-3/ and set its id to "
              "\"reading-list-3\". Give it a name in app.json that tells it apart, and leave reading-list/ as it is.");
    // Only the id changes; the name stays Reading for the agent to alter. The manifest is written
    // out again with two-space indentation.
    EXPECT_EQ(read_file(copy.dir / "reading-list-3/app.json"),
              "{\n  \"id\": \"reading-list-3\",\n  \"name\": \"Reading\",\n  \"icon\": \"wallet\",\n  \"color\": \"green\"\n}\n");
    EXPECT_EQ(turns::current(copy, "reading-list").value(), small_app("reading-list", "Their reading"));
}

TEST_F(Finish, ThemesChangedOnBothSidesAreMergedUnlessTheSameFileChanged) {
    record(space, "themes", {{"sand.json", theme("#C8371E")}, {"ink.json", theme("#111111")}});
    // Brings both themes into the copy, which sets the common base that the two sides then change.
    ASSERT_TRUE(turns::catch_up(copy));
    EXPECT_FALSE(fs::exists(copy.dir / "themes/.zorv"));  // themes are no app: no typings beside them
    EXPECT_TRUE(fs::exists(copy.dir / "notes/.zorv"));
    write_file(copy.dir / "themes/mine.json", theme("#222222"));
    auto const newest = record(space, "themes", {{"sand.json", theme("#333333")}, {"ink.json", theme("#111111")}});
    EXPECT_EQ(finish(), turns::TurnOutcome{(outcome::Landed{{"themes"}, std::nullopt})});
    // Merging goes file by file: sand.json comes from the space, mine.json from the agent, and
    // ink.json, which neither changed, stays.
    EXPECT_EQ(zorv_host::space::sources(space, "themes").value().files,
              (turns::Files{{"ink.json", theme("#111111")}, {"mine.json", theme("#222222")}, {"sand.json", theme("#333333")}}));
    // The merged result is a version of its own, later than the one it was merged with.
    EXPECT_GT(turns::bases(copy).value().at("themes"), newest);

    // Both changed sand.json: the agent's themes go on unmerged and are sent back.
    write_file(copy.dir / "themes/sand.json", theme("#444444"));
    record(space, "themes", {{"sand.json", theme("#555555")}});
    auto const found = problems(finish());
    ASSERT_EQ(found.size(), 1u);
    // The problem is placed at app.json like that of an app sent back, although themes has no such
    // file.
    EXPECT_EQ(found[0].file, "themes/app.json");
    EXPECT_EQ(read_file(copy.dir / "themes/sand.json"), theme("#555555"));
}

TEST_F(Finish, UndoAndRedoOfAnAppsLastChange) {
    using turns::take_back_outcome::Done;
    using turns::take_back_outcome::Nothing;
    // An unknown app is an error, whereas a known app with nothing to take back gives the Nothing
    // outcome.
    EXPECT_EQ(turns::undo_last_change(space, "nope").error().to_string(), "there is no app nope in the space s1");
    write_app("todo", turns_test::todo_app());
    ASSERT_EQ(finish().index(), 0u);
    EXPECT_EQ(turns::redo_last_undo(space, "todo").value(), turns::UndoOutcome{Nothing{}});
    auto const undone = turns::undo_last_change(space, "todo").value();
    ASSERT_TRUE(std::holds_alternative<Done>(undone));
    auto const undo = std::get<Done>(undone);
    EXPECT_EQ(undo.summary, "To-do was made");
    ASSERT_TRUE(undo.commit);
    EXPECT_FALSE(fs::exists(space.apps_dir() / "todo"));
    // A redo asked for another undo than the last finds nothing; the last one comes back.
    EXPECT_EQ(turns::redo_last_undo(space, "todo", *undo.commit + 1).value(), turns::UndoOutcome{Nothing{}});
    EXPECT_FALSE(fs::exists(space.apps_dir() / "todo"));
    auto const redone = turns::redo_last_undo(space, "todo", undo.commit).value();
    ASSERT_TRUE(std::holds_alternative<Done>(redone));
    EXPECT_EQ(std::get<Done>(redone).summary, "To-do was made");
    // A redo is recorded as a new commit after the undo. value_or(0) turns a missing commit into a
    // failed comparison.
    EXPECT_GT(std::get<Done>(redone).commit.value_or(0), *undo.commit);
    EXPECT_EQ(read_file(space.apps_dir() / "todo/schema.ts"), turns_test::todo_app().at("schema.ts"));
    ASSERT_TRUE(turns::catch_up(copy));
    EXPECT_EQ(turns::current(copy, "todo").value(), turns_test::todo_app());
}

// A changed function of one app is checked against the apps that call it, and only then.
TEST_F(Finish, AnAppCallingAChangedFunctionIsCheckedAgain) {
    auto lib = small_app("lib", "Lib");
    lib["functions.ts"] = "/** Says hello. */\nexport async function greet(name: string): Promise<string> {\n  return name;\n}\n";
    auto board = small_app("board", "Board");
    board["app.json"] = R"({"id":"board","name":"Board","icon":"wallet","color":"green","uses":["lib"]})";
    board["app.tsx"] = "import { Box, Button } from \"zorv\";\nimport { greet } from \"apps/lib\";\n\n"
                       "export default function App() {\n  return <Box><Button label=\"Hi\" onPress={() => greet(\"Ada\")} /></Box>;\n}\n";
    record(space, "lib", lib);
    record(space, "board", board);
    // The copy needs both apps at their recorded versions first, so that the edit below leaves lib
    // as the only changed app.
    ASSERT_TRUE(turns::catch_up(copy));

    // lib stays correct by itself; only the parameter's type changes from string to number, which
    // breaks the call greet("Ada") in board.
    write_file(copy.dir / "lib/functions.ts",
               "/** Says hello. */\nexport async function greet(times: number): Promise<string> {\n  return String(times);\n}\n");
    auto const found = problems(finish());
    ASSERT_EQ(found.size(), 1u);
    // The problem is reported in board, which the agent never touched, at the line of the call
    // rather than in lib where the change was made.
    EXPECT_EQ(found[0].file, "board/app.tsx");
    EXPECT_EQ(found[0].line, 5u);
}

}
