/*
 * Runs whole turns against a real SQLite store and checks both the answer and what was stored. The
 * Space fixture opens a fresh database with an owner, an admin, a member and a guest; apply()
 * sends a turn through a Gate to apply_turn, and landed() takes the commit id out of the answer.
 * That id is what a later turn passes as the version its files were made from, and what TakingBack
 * hands to take_back to undo or redo. Order matters within a test, since each landed turn changes
 * the store the next one meets.
 */
#include "check/turn.h"
#include "check/turn/take_back.h"
#include "engine.h"
#include "fixtures/command_output.h"
#include "fixtures/temp_path.h"
#include "sample.h"
#include "data/store/sqlite_store.h"

#include "core/theme/definition.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace zorv_check::turn {
namespace {

namespace protocol = zorv_core::protocol;
namespace answer = protocol::turn_answer;
namespace roles = zorv_data::roles;
using Files = std::map<std::string, std::string>;
using zorv_core::roles::AppChangers;
using zorv_core::roles::SpaceRole;

using check_test::sample;

// The text is the only part that varies: equal texts give identical files, which the
// unchanged-layout case relies on, and different texts give a real change.
Files layout_app(std::string text = "Space") {
    return {{"app.json", R"({"id":"default-layout","name":"Layout","icon":"sidebar","color":"blue","role":"layout"})"},
            {"app.tsx", "import { Box, Text } from \"zorv\";\nimport { AppArea } from \"zorv/layout\";\n"
                        "export default function L() { return <Box><Text>" + text + "</Text><AppArea /></Box>; }"}};
}

// Each test gets its own database file, named after the test, and its own turn and table counters.
class Space : public ::testing::Test {
protected:
    void SetUp() override {
        path = zorv_test::temp_path(zorv_test::test_named("turn-") + ".sqlite");
        // A file left by an interrupted run would bring its old members and apps into this test.
        std::filesystem::remove(path);
        store = zorv_data::store::SqliteStore::open_path(path).value();
        for (auto const& [id, role] : std::vector<std::pair<std::string, SpaceRole>>{
                 {"own", SpaceRole::Owner}, {"adm", SpaceRole::Admin}, {"mem", SpaceRole::Member}, {"gst", SpaceRole::Guest}}) {
            ASSERT_TRUE(store->record_member(zorv_core::host::Member::make(id, id + " name"), 1));
            // Only the other three roles need a change: a recorded member starts out as a plain
            // member, as the refusals for "mem" in RoleGate show.
            if (role != SpaceRole::Member) {
                ASSERT_TRUE(store->change_roles(roles::change::SpaceRole{id, role}));
            }
        }
    }
    void TearDown() override {
        // The fixture lets go of the store first, so the database can close before its file is
        // removed.
        store.reset();
        std::filesystem::remove(path);
    }

    // Sends one turn as the given member and returns the answer. A refusal or a list of problems
    // is an ordinary answer here; only an error from apply_turn fails the test, and then a default
    // answer is returned so the caller can go on. The Gate is built anew for each turn, while the
    // ids it hands out come from the fixture's counter and so never repeat within a test.
    protocol::TurnAnswer apply(std::string me, std::vector<protocol::TurnApp> apps) {
        Gate gate{*check_test::frontend(), *store, me, [&] { return zorv_data::catalog::TableId{next_table++}; }};
        protocol::turn_ask::Apply turn{"t" + std::to_string(++turns), std::nullopt, "person:" + me, "Make it", std::move(apps)};
        auto answered = apply_turn(gate, std::move(turn));
        EXPECT_TRUE(answered) << (answered ? "" : answered.error().diagnostic());
        return answered ? *answered : protocol::TurnAnswer{};
    }
    // Holds the commit at which the app's files were last stored, or nothing for an app that never
    // was. Tests use it both to prove that a refused turn stored nothing and as the version a new
    // turn starts from.
    std::optional<std::uint64_t> stored_at(std::string const& app) { return store->sources(app).value().at; }
    // Expects an answer that made a commit, and returns its id. A turn that changed nothing also
    // answers Landed but without an id, so it fails here; compare such an answer with Landed{{}}
    // instead. After a failure the result is 0.
    std::uint64_t landed(protocol::TurnAnswer const& a) {
        auto const* l = std::get_if<answer::Landed>(&a);
        EXPECT_TRUE(l && l->commit.id) << protocol::TurnAnswer(a).index();
        return l && l->commit.id ? *l->commit.id : 0;
    }

    std::string path;
    std::shared_ptr<zorv_data::store::SqliteStore> store;
    int turns = 0;
    std::uint64_t next_table = 100;  // fresh across turns, as the host's random ids are
};

TEST_F(Space, ANewAppLandsAndAnUnchangedTurnWritesNothing) {
    auto commit = landed(apply("own", {{"expenses", std::nullopt, {sample()}, std::nullopt}}));
    EXPECT_EQ(stored_at("expenses"), commit);
    EXPECT_EQ(store->sources("expenses").value().value, sample());
    ASSERT_EQ(store->catalog().value.tables.size(), 1u);
    EXPECT_EQ(store->catalog().value.tables[0].name, "expenses");
    // The same files, made from the commit that stored them, leave nothing to write, so the answer
    // carries no commit id.
    auto again = apply("own", {{"expenses", commit, {sample()}, std::nullopt}});
    EXPECT_EQ(again, protocol::TurnAnswer(answer::Landed{{}}));

    // What was stored, read by SQLite's own shell.
    auto physical = store->catalog().value.tables[0].physical;
    std::string command = "sqlite3 '" + path + "' \"select count(*) from pragma_table_info('" + physical + "')\"";
    auto const out = zorv_test::command_output(command);
    // The four columns of schema.ts, with the id and addedBy every table has.
    EXPECT_EQ(std::stoi(out), 6) << out;
}

TEST_F(Space, MovedFoldersAndFolderProblems) {
    auto commit = landed(apply("own", {{"expenses", std::nullopt, {sample()}, std::nullopt}}));
    auto changed = sample();
    changed["notes.md"] = "x";
    // The app is stored by now, but the turn says it started from nothing, so its files would
    // overwrite a version it never saw.
    EXPECT_EQ(apply("own", {{"expenses", std::nullopt, {changed}, std::nullopt}}),
              protocol::TurnAnswer(answer::Moved{{"expenses"}}));
    // A stale version and an impossible folder name come in one turn: the answer is Moved alone,
    // so the folder problem isn't reported until the versions agree.
    EXPECT_EQ(apply("own", {{"expenses", commit - 1, {changed}, std::nullopt}, {"Reading-List", std::nullopt, {{}}, std::nullopt}}),
              protocol::TurnAnswer(answer::Moved{{"expenses"}}));
    // Only Reading-List is a problem. The themes folder is accepted beside it even with no files,
    // which is why the expected list has a single entry.
    auto problems = apply("own", {{"Reading-List", std::nullopt, {{}}, std::nullopt}, {"themes", std::nullopt, {{}}, std::nullopt}});
    ASSERT_TRUE(std::holds_alternative<answer::Problems>(problems));
    EXPECT_EQ(std::get<answer::Problems>(problems).problems,
              (std::vector<protocol::Problem>{{"Reading-List", 1, 1,
                                               "The folder Reading-List can't be an app: an app's folder is its id, made of lowercase letters, digits and dashes, such as reading-list."}}));
}

TEST_F(Space, ThemeFilesAreCheckedInPathOrder) {
    std::string const good = R"({"name":"Paper","light":{"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#C8371E"},)"
                             R"("dark":{"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C"}})";
    // Four files give three problems, since notebook.json is valid. The map sorts by byte, so the
    // capital D puts Dark.json first, then readme.md, then sub/x.json, whose content is good but
    // whose place is not.
    std::map<std::string, std::string> themes = {{"notebook.json", good}, {"Dark.json", "{"}, {"readme.md", "x"}, {"sub/x.json", good}};
    auto got = apply("own", {{"themes", std::nullopt, {themes}, std::nullopt}});
    auto const* problems = std::get_if<answer::Problems>(&got);
    ASSERT_TRUE(problems);
    ASSERT_EQ(problems->problems.size(), 3u);
    // The expected message is taken from the theme parser itself, so this test pins how the
    // message is passed on, with a full stop added, and not its wording.
    auto refused = zorv_core::theme::ThemeSpec::from_file("Dark", "{");
    ASSERT_FALSE(refused);
    EXPECT_EQ(problems->problems[0], (protocol::Problem{"themes/Dark.json", 1, 1, refused.error() + "."}));
    EXPECT_EQ(problems->problems[1].file, "themes/readme.md");
    EXPECT_EQ(problems->problems[1].message,
              "themes/readme.md can't be a theme: a theme is one file, themes/<id>.json, and nothing else goes in themes/.");
    EXPECT_EQ(problems->problems[2].file, "themes/sub/x.json");
    // The valid theme lands once the other files are gone, so it was they that held the turn back.
    EXPECT_TRUE(landed(apply("own", {{"themes", std::nullopt, {{{"notebook.json", good}}}, std::nullopt}})));
}

TEST_F(Space, PathsThatCantBeStoredAreRefusedBeforeAnythingIsStored) {
    // The length is given for the path with a zero byte, because a plain literal would end at that
    // byte and test the harmless path "a". The other rows cover empty names and segments, dot
    // segments, a leading or trailing slash, a backslash and a control character.
    for (std::string bad : std::vector<std::string>{"", "a//b.ts", "./a.ts", "parts/../a.ts", "/a.ts", "a\\b.ts", std::string("a\0b.ts", 6), "a\x01.ts", "a/"}) {
        auto files = sample();
        files[bad] = "export const x = 1;";
        auto got = apply("own", {{"expenses", std::nullopt, {files}, std::nullopt}});
        auto const* problems = std::get_if<answer::Problems>(&got);
        ASSERT_TRUE(problems) << bad;
        ASSERT_EQ(problems->problems.size(), 1u) << bad;
        // The problem names the app's folder and not the bad path, which appears only inside the
        // message.
        EXPECT_EQ(problems->problems[0].file, "expenses");
        EXPECT_TRUE(problems->problems[0].message.starts_with("The file path \"")) << problems->problems[0].message;
        EXPECT_EQ(problems->problems[0].message.find('\n'), std::string::npos);
        EXPECT_FALSE(stored_at("expenses")) << bad;
    }
    // The counterpart to the refusals: a slash between two ordinary segments is fine.
    EXPECT_TRUE(is_storable_path("parts/list.tsx"));
}

TEST_F(Space, CheckProblemsComeBackInTheAppsFolder) {
    auto files = sample();
    files["schema.ts"] = "import { table, text } from \"zorv/schema\";\nexport const a = table(\"a\", { id: text() });";
    auto got = apply("own", {{"expenses", std::nullopt, {files}, std::nullopt}});
    ASSERT_TRUE(std::holds_alternative<answer::Problems>(got));
    auto const& problems = std::get<answer::Problems>(got).problems;
    ASSERT_FALSE(problems.empty());
    // The app's own path schema.ts comes back with the folder in front, so a turn over several
    // apps can tell their files apart.
    EXPECT_EQ(problems[0].file, "expenses/schema.ts");
    EXPECT_EQ(problems[0].line, 2u);
    EXPECT_FALSE(stored_at("expenses"));
}

// A datetime default the check lets through is one the space's table keeps: a row that
// leaves the column out is stored with it. Any other default is refused by the check.
TEST_F(Space, ADatetimeDefaultThatPassesTheCheckIsKeptByTheTable) {
    struct Case {
        std::string given;
        bool passes;
    };
    // The offsets mark the edges of the range: +14:59 and -14:00 pass, while +15:00 and -23:59 are
    // refused. Seconds and fractions may be left out, and so may the zone, but a Z can't be
    // followed by an offset.
    std::vector<Case> const cases = {
        {"2026-01-31T09:30", true},          {"2026-01-31T09:30:00Z", true},   {"2026-01-31T09:30:00.250+09:00", true},
        {"2026-01-31T09:30-14:00", true},    {"2026-01-31T09:30+14:59", true}, {"2026-01-31T09:30Z09:00", false},
        {"2026-01-31T09:30+15:00", false},   {"2026-01-31T09:30-23:59", false},
    };
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.given);
        // Cases that pass stay in the same space, so each one needs an app id and a table name of
        // its own.
        auto const id = "events-" + std::to_string(++n);
        auto const table = "events" + std::to_string(n);
        Files files = {
            {"app.json", R"({"id":")" + id + R"(","name":"Events","icon":"calendar","color":"blue"})"},
            {"app.tsx", "import { Box } from \"zorv\";\nexport default function A() { return <Box />; }\n"},
            {"schema.ts", "import { table, text, datetime } from \"zorv/schema\";\nexport const t = table(\"" + table +
                              "\", { title: text(), at: datetime().default(\"" + c.given + "\") });\n"}};
        auto got = apply("own", {{id, std::nullopt, {files}, std::nullopt}});
        if (!c.passes) {
            auto const* problems = std::get_if<answer::Problems>(&got);
            ASSERT_TRUE(problems);
            ASSERT_FALSE(problems->problems.empty());
            // One bad default may be reported more than once, but each report must carry this
            // message.
            for (auto const& problem : problems->problems)
                EXPECT_EQ(problem.message, "datetime() needs a default like \"2026-01-31T09:30:00Z\", or \"now\"");
            EXPECT_FALSE(stored_at(id));
            continue;
        }
        ASSERT_TRUE(landed(got));
        auto const stamp = zorv_data::store::Stamp::make("person:mem", "Add an event").asked_by_member("mem");
        // The row gives only a title, so the store has to fill "at" from the default; a default
        // the table can't take would show up here and not when the app landed.
        auto written = store->write_edits(stamp, id, {zorv_core::host::Insert{table, zorv_core::json::Object{}.add("title", "x")}});
        EXPECT_TRUE(written) << written.error().diagnostic();
    }
}

// A text default may hold any character, U+0000 and quotes too: the table is made with it
// and a row that leaves the column out holds those bytes, as SQLite's own shell reads them.
TEST_F(Space, ATextDefaultKeepsEveryCharacter) {
    Files files = {
        {"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
        {"app.tsx", "import { Box } from \"zorv\";\nexport default function A() { return <Box />; }\n"},
        {"schema.ts", "import { table, text } from \"zorv/schema\";\n"
                      "export const t = table(\"notes\", { title: text(), mark: text().default(\"a\\u0000'b\") });\n"}};
    ASSERT_TRUE(landed(apply("own", {{"notes", std::nullopt, {files}, std::nullopt}})));
    auto const stamp = zorv_data::store::Stamp::make("person:mem", "Add a note").asked_by_member("mem");
    auto written = store->write_edits(stamp, "notes", {zorv_core::host::Insert{"notes", zorv_core::json::Object{}.add("title", "x")}});
    ASSERT_TRUE(written) << written.error().diagnostic();
    auto const catalog = store->catalog().value;
    auto const& table = catalog.tables.at(0);
    auto const& mark = table.columns.at(1);
    // The check on the name guards the query below, which would otherwise read another column if
    // the order changed.
    ASSERT_EQ(mark.name, "mark");
    // hex() shows the bytes beyond the zero, where printed text could stop short: a, zero, quote
    // and b are 61 00 27 62. typeof() shows that the value stayed text and didn't become a blob.
    auto const out = zorv_test::command_output("sqlite3 '" + path + "' \"select typeof(" + mark.physical + "), hex(" + mark.physical +
                                               ") from " + table.physical + "\"");
    EXPECT_EQ(out, "text|61002762\n") << out;
}

TEST_F(Space, RoleGate) {
    // Stored apps: expenses (changers: the admins) and plans (the owner alone).
    auto expenses = landed(apply("own", {{"expenses", std::nullopt, {sample()}, std::nullopt}}));
    auto plans_files = sample();
    plans_files["app.json"] = R"({"id":"plans","name":"Plans","icon":"list","color":"blue","roles":["accounting"]})";
    // An empty schema keeps plans from declaring the table that the sample brings to expenses.
    plans_files["schema.ts"] = "";
    auto plans = landed(apply("own", {{"plans", std::nullopt, {plans_files}, std::nullopt}}));
    // The limits are set after both apps have landed, so the owner's first turns don't depend on
    // them.
    ASSERT_TRUE(store->change_roles(roles::change::Changers{"expenses", AppChangers::Admins}));
    ASSERT_TRUE(store->change_roles(roles::change::Changers{"plans", AppChangers::Owner}));
    // Adds a file the stored app lacks. Without a difference a permitted turn would have nothing
    // to write, and the row would prove little about the gate.
    auto touched = [](Files files) {
        files["notes.md"] = "more";
        return files;
    };
    std::string const guest = "The person you work for is a guest in this space: guests use its apps and never change or make them. Change nothing, and tell them the space's owner or an admin can make them a member.";
    std::string const layout = "Only the space's owner and its admins change the layout everyone in it sees, and the person you work for is neither. tallowin keeps a change to default-layout/ as their own layout, which only they see: make the change again.";
    struct Case {
        std::string me;
        std::string app;
        std::optional<std::string> refusal;  // none: it lands
    };
    // The six refusals come first and store nothing, so the four rows that land start from the
    // apps as set up above. Together they show that a guest may make nothing, a member may make a
    // new app but not change the shared layout, and an admin still can't change an app kept for
    // the owner.
    std::vector<Case> const cases = {
        {"gst", "expenses", guest},
        {"gst", "fresh", guest},
        {"mem", "expenses", "Only the admins and the owner may change Expenses, and the person you work for is a member. Change nothing in expenses/ and tell them who may change it; a new app is theirs to make, so offer to make what they asked as an app of its own."},
        {"mem", "plans", "Only the owner alone may change Plans, and the person you work for is a member. Change nothing in plans/ and tell them who may change it; a new app is theirs to make, so offer to make what they asked as an app of its own."},
        {"adm", "plans", "Only the owner alone may change Plans, and the person you work for is an admin. Change nothing in plans/ and tell them who may change it; a new app is theirs to make, so offer to make what they asked as an app of its own."},
        {"mem", "default-layout", layout},
        {"mem", "fresh", std::nullopt},
        {"adm", "expenses", std::nullopt},
        {"own", "plans", std::nullopt},
        {"adm", "default-layout", std::nullopt},
    };
    // The version and the files are read from the store for each row, so a turn is never answered
    // Moved and the outcome depends on the role alone.
    for (auto const& c : cases) {
        protocol::TurnApp app;
        app.id = c.app;
        if (c.app == "expenses") {
            app.made_from = stored_at("expenses");
            app.sources.files = touched(store->sources("expenses").value().value);
        } else if (c.app == "plans") {
            app.made_from = stored_at("plans");
            app.sources.files = touched(store->sources("plans").value().value);
        } else if (c.app == "default-layout") {
            app.made_from = stored_at("default-layout");
            app.sources.files = layout_app(c.me);
        } else {
            auto files = sample();
            files["app.json"] = R"({"id":"fresh","name":"Fresh","icon":"star","color":"pink","roles":["accounting"]})";
            files["schema.ts"] = "";
            app.made_from = stored_at("fresh");
            app.sources.files = touched(files);
            // The turn counter gives the file a different name in each row, so no two attempts at
            // this app are alike.
            app.sources.files["n" + std::to_string(turns)] = "x";
        }
        auto got = apply(c.me, {app});
        // Refusals are compared word for word, since the text tells the reader what to do next. A
        // landed turn is matched by kind only, because its commit id isn't known beforehand.
        if (c.refusal)
            EXPECT_EQ(got, protocol::TurnAnswer(answer::Refused{*c.refusal})) << c.me << " " << c.app;
        else
            EXPECT_TRUE(std::holds_alternative<answer::Landed>(got)) << c.me << " " << c.app << " " << got.index();
    }
    (void)expenses;
    (void)plans;
}

TEST_F(Space, TheOwnLayoutGoesInACommitOfItsOwnAndTheTurnAnswersItsMainCommit) {
    std::string const mine = "default-layout@mem";
    // The part after the @ names the layout's owner. Here mem sends a layout that belongs to adm,
    // and that is refused although no such layout is stored yet.
    EXPECT_EQ(apply("mem", {{"default-layout@adm", std::nullopt, {layout_app()}, std::nullopt}}),
              protocol::TurnAnswer(answer::Refused{"A member's own layout is theirs alone: a turn changes only the own layout of the member who sent it."}));
    // The own layout alone passes the gate even for a guest.
    auto guest_layout = landed(apply("gst", {{"default-layout@gst", std::nullopt, {layout_app("guest")}, std::nullopt}}));
    EXPECT_EQ(stored_at("default-layout@gst"), guest_layout);

    // One turn carries an app and the sender's own layout, which are stored separately.
    auto commit = landed(apply("mem", {{"expenses", std::nullopt, {sample()}, std::nullopt},
                                       {mine, std::nullopt, {layout_app("mine")}, std::nullopt}}));
    // Two commits: the main one is what the turn answers.
    EXPECT_EQ(stored_at("expenses"), commit);
    ASSERT_TRUE(stored_at(mine));
    // The larger id shows that the own layout was committed after the app.
    EXPECT_GT(*stored_at(mine), commit);
    // An unchanged own layout is left alone.
    EXPECT_EQ(apply("mem", {{mine, stored_at(mine), {layout_app("mine")}, std::nullopt}}), protocol::TurnAnswer(answer::Landed{{}}));
}

TEST_F(Space, ANewPrivateAppKeepsOnlyPresentMembersAndValidRoles) {
    ASSERT_TRUE(store->record_departure("adm", 5));
    auto files = sample();
    // Of the people listed, gst is present, adm left just above and nobody was never recorded. Of
    // the roles, "bad role" is not a valid name.
    zorv_core::roles::AppUsers users{{"gst", "adm", "nobody"}, {"accounting", "bad role"}, true};
    landed(apply("mem", {{"expenses", std::nullopt, {files}, users}}));
    auto held = store->roles().value();
    // mem was not on the list but is in the result: the person who makes the app is added to its
    // users, so they can't shut themselves out.
    EXPECT_EQ(held.users_of("expenses"), (zorv_core::roles::AppUsers{{"gst", "mem"}, {"accounting"}, true}));
    auto log = store->activity_log().value();
    ASSERT_FALSE(log.empty());
}

}
}

namespace zorv_check::turn {
namespace {

// Adds undo and redo to the fixture; the members, the store and the turn counter are those of
// Space.
class TakingBack : public Space {
protected:
    // Undoes the commit, or redoes it when redo is true. Ids start with "b" where apply() uses
    // "t", and both draw on one counter, so no two requests in a test share an id.
    protocol::TurnAnswer back(std::string me, std::uint64_t commit, bool redo = false) {
        auto answered = take_back(*store, {me, "b" + std::to_string(++turns), commit, redo});
        EXPECT_TRUE(answered) << (answered ? "" : answered.error().diagnostic());
        return answered ? *answered : protocol::TurnAnswer{};
    }
};

TEST_F(TakingBack, UndoAndRedoFollowTheChangesDirection) {
    auto commit = landed(apply("own", {{"expenses", std::nullopt, {sample()}, std::nullopt}}));
    EXPECT_EQ(back("own", commit, true), protocol::TurnAnswer(answer::Refused{"That change isn't undone, so there is nothing to redo."}));
    EXPECT_EQ(back("own", 99999), protocol::TurnAnswer(answer::Refused{"That change isn't in this space's history."}));
    // The undo is a commit of its own with its own id. The commit it reverses created the app, so
    // no files are left afterwards.
    auto undo = landed(back("own", commit));
    EXPECT_TRUE(store->sources("expenses").value().value.empty());
    EXPECT_EQ(back("own", commit), protocol::TurnAnswer(answer::Refused{"That change was undone already."}));
    // A redo names the undo's commit, not the original one. Once it lands, that undo is itself
    // reversed, so asking again is refused with the same words as redoing a change that was never
    // undone.
    auto redo = landed(back("own", undo, true));
    EXPECT_EQ(store->sources("expenses").value().value, sample());
    EXPECT_EQ(back("own", undo, true), protocol::TurnAnswer(answer::Refused{"That change isn't undone, so there is nothing to redo."}));
    (void)redo;
}

TEST_F(TakingBack, ATurnOfTwoCommitsGoesBackWhole) {
    auto commit = landed(apply("mem", {{"expenses", std::nullopt, {sample()}, std::nullopt},
                                       {"default-layout@mem", std::nullopt, {layout_app("mine")}, std::nullopt}}));
    ASSERT_TRUE(stored_at("default-layout@mem"));
    // The id belongs to the app's commit alone, yet the layout stored by the same turn must go
    // back with it.
    landed(back("mem", commit));
    EXPECT_TRUE(store->sources("expenses").value().value.empty());
    EXPECT_TRUE(store->sources("default-layout@mem").value().value.empty());
}

TEST_F(TakingBack, RefusesWhatThePersonMayNotTakeBackOrWhatChangedSince) {
    auto layout = landed(apply("own", {{"default-layout", std::nullopt, {layout_app()}, std::nullopt}}));
    EXPECT_EQ(back("mem", layout), protocol::TurnAnswer(answer::Refused{"Only the space's owner and its admins can take back a change to its layout."}));
    auto mine = landed(apply("adm", {{"default-layout@adm", std::nullopt, {layout_app("a")}, std::nullopt}}));
    // Even the space's owner can't take back another person's own layout.
    EXPECT_EQ(back("own", mine), protocol::TurnAnswer(answer::Refused{"That change is someone else's own layout, so only they can take it back."}));
    auto commit = landed(apply("own", {{"expenses", std::nullopt, {sample()}, std::nullopt}}));
    EXPECT_TRUE(std::holds_alternative<answer::Refused>(back("gst", commit)));
    auto changed = sample();
    changed["notes.md"] = "later";
    // A second commit to expenses now lies on top of the first, which blocks undoing the first by
    // itself.
    landed(apply("own", {{"expenses", commit, {changed}, std::nullopt}}));
    EXPECT_EQ(back("own", commit), protocol::TurnAnswer(answer::Refused{"Expenses changed after that change; undo that change first"}));
    // The layout's commit is older than those to expenses but still goes back: only later changes
    // to the same app stand in the way.
    landed(back("own", layout));
}

}
}

namespace zorv_check::turn {
namespace {

TEST_F(Space, AppsThatUseAChangedOfferAreCheckedAgain) {
    Files notes = {{"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
                   {"app.tsx", "import { Box } from \"zorv\";\nexport default function App() { return <Box />; }\n"},
                   {"schema.ts", "import { table, text } from \"zorv/schema\";\nexport const items = table(\"items\", { title: text() });\n"}};
    auto first = landed(apply("own", {{"notes", std::nullopt, {notes}, std::nullopt}}));
    // clocks declares that it uses notes and selects title from its items table, so its check
    // depends on the schema of notes.
    Files clocks = {{"app.json", R"({"id":"clocks","name":"Clocks","icon":"clock","color":"teal","uses":["notes"]})"},
                    {"app.tsx", "import { Box, sql, useQuery } from \"zorv\";\nexport default function App() {\n"
                                "  const rows = useQuery(sql`select title from items`);\n  return <Box />;\n}\n"}};
    landed(apply("own", {{"clocks", std::nullopt, {clocks}, std::nullopt}}));
    // Changing only how notes looks leaves clocks alone.
    auto looks = notes;
    looks["app.tsx"] = "import { Box } from \"zorv\";\nexport default function App() { return <Box gap={2} />; }\n";
    // The table is the same as before, so the query in clocks still holds and the turn lands.
    auto second = landed(apply("own", {{"notes", first, {looks}, std::nullopt}}));
    // Dropping the column clocks reads is refused in clocks' own file.
    auto dropped = looks;
    // The column title becomes name, which is valid for notes taken alone but leaves the query in
    // clocks without its column.
    dropped["schema.ts"] = "import { table, text } from \"zorv/schema\";\nexport const items = table(\"items\", { name: text() });\n";
    auto got = apply("own", {{"notes", second, {dropped}, std::nullopt}});
    auto const* problems = std::get_if<answer::Problems>(&got);
    ASSERT_TRUE(problems) << got.index();
    ASSERT_FALSE(problems->problems.empty());
    EXPECT_EQ(problems->problems[0].file, "clocks/app.tsx");
    EXPECT_EQ(problems->problems[0].line, 3u);
}

}
}
