/*
 * Pins down the JSON of the records that describe a space: app states, snapshots, turns, members
 * and kept files. Values are written with to_json and compared with exact texts, then read back
 * with the matching read function and compared as values. Further tests feed texts the writer
 * would not produce, such as missing keys, other key orders and arrays in place of objects. The
 * last test checks the exact refusal, with its position. Most tests build on the "notes" helpers,
 * whose value and text forms have to agree.
 */
#include "core/protocol/state_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::protocol;

namespace {

// Has to match notes_manifest_json below, which many expected texts embed. The empty description
// is written out, while the fields after it are left out at these values.
app::AppManifest notes_manifest() { return app::AppManifest{"notes", "Notes", "note", "blue", "", false, {}, {}, {}, {}}; }
constexpr std::string_view notes_manifest_json = R"({"id":"notes","name":"Notes","icon":"note","color":"blue","description":""})";

AppFolder notes_sources() { return AppFolder{{{"app.tsx", "x"}}}; }

// The empty values after the sources are commit, made_by, undo and redo, which are written as
// null, then changers and users, which are left out along with a false locked.
AppState plain_app() { return AppState{"notes", notes_manifest(), notes_sources(), {}, {}, {}, {}, {}, {}, false}; }

std::string const hash64(64, 'a');

// For texts that must read. T can't be deduced from the arguments, so each call names it.
template<class T, class F>
T read_back(std::string_view text, F&& read) { return json::read_text(text, read).value(); }

// Gives "ok" for a text that reads, so a refusal that fails to happen shows up as a plain mismatch
// with the expected message.
template<class F>
std::string read_error(std::string_view text, F&& read) {
    auto result = json::read_text(text, read);
    return result ? "ok" : result.error().to_string();
}

}

TEST(SpaceState, AppStatesWriteNullsAndLeaveOutDefaults) {
    auto full = plain_app();
    // The largest 64-bit unsigned number: a reader or writer that went through a signed or
    // floating type would change it.
    full.commit = 18446744073709551615ULL;
    full.made_by = "agent:codex";
    full.undo = StepBack{41, "Added notes"};
    full.changers = roles::AppChangers::Admins;
    full.users = roles::AppUsers{{"m1"}, {}, true};
    full.locked = true;
    // The json is an owned string because the rows are joined from pieces; a string_view would
    // point into a temporary that is gone after the initializer.
    struct Case { AppState app; std::string json; };
    Case const cases[] = {
        {plain_app(), R"({"id":"notes","manifest":)" + std::string(notes_manifest_json) +
                          R"(,"sources":{"app.tsx":"x"},"commit":null,"made_by":null,"undo":null,"redo":null})"},
        {full, R"({"id":"notes","manifest":)" + std::string(notes_manifest_json) +
                   R"(,"sources":{"app.tsx":"x"},"commit":18446744073709551615,"made_by":"agent:codex",)"
                   R"("undo":{"commit":41,"summary":"Added notes"},"redo":null,"changers":"admins",)"
                   R"("users":{"private":true,"members":["m1"]},"locked":true})"},
    };
    zorv_test::expect_json_forms(cases, &Case::app, read_app_state, "app_states");
    // Read without the left-out keys: the defaults.
    auto const bare = read_back<AppState>(R"({"id":"notes","manifest":)" + std::string(notes_manifest_json) +
                                              R"(,"sources":{"app.tsx":"x"}})", read_app_state);
    // Even the keys the writer gives as null may be missing, and they read as empty.
    EXPECT_EQ(bare, plain_app());
}

TEST(SpaceState, SnapshotsKeepChatReadsDataAndOwnLayoutRules) {
    Snapshot empty;
    EXPECT_EQ(json::compact(to_json(empty)), R"({"commit":null,"look":null,"apps":[],"activity":[],"members":[]})");
    EXPECT_EQ(read_back<Snapshot>(R"({"apps":[],"activity":[],"members":[]})", read_snapshot), empty);
    // The comparison above would pass with either default; this one fixes it as true. That is why
    // the writer gives the key just when it is false: a lost false would read back as true.
    EXPECT_TRUE(read_back<Snapshot>(R"({"apps":[],"activity":[],"members":[]})", read_snapshot).chat_reads_data);

    Snapshot full;
    // This is 2^53 + 1, the first whole number a double can't hold; read through one it would come
    // back as 9007199254740992.
    full.commit = 9007199254740993ULL;
    full.look = SpaceLook{"Home", "H", "teal"};
    full.apps = {plain_app()};
    // Times are signed, so -5 has to survive. The second activity has no conversation and its key
    // is left out, while empty apps and a false undone are written.
    full.activity = {Activity{7, "app:notes asked by mcp:desk", "Add a note", -5, {"notes"}, true, "c1"},
                     Activity{6, "person:m1", "Start", 1700000000000, {}, false, {}}};
    // Ann holds no app roles, so her "roles" key is left out; "role" is written even for a plain
    // member.
    full.members = {MemberState{host::Member{"m1", "Ann", "blue"}, 1, 2, true, roles::SpaceRole::Owner, {}},
                    MemberState{host::Member{"m2", "Bo", "pink"}, 3, 4, false, roles::SpaceRole::Member, {"approver"}}};
    full.own_layout = OwnLayout{AppFolder{{{"app.tsx", "l"}}}, 12, 10, {}, StepBack{12, "Moved the sidebar"}};
    full.chat_reads_data = false;
    // The app's part comes from the writer itself, so its form is not checked here but in the app
    // state test.
    auto const text =
        R"({"commit":9007199254740993,"look":{"name":"Home","letter":"H","color":"teal"},"apps":[)" +
        json::compact(to_json(plain_app())) +
        R"(],"activity":[{"commit":7,"author":"app:notes asked by mcp:desk","intent":"Add a note","at_ms":-5,)"
        R"("apps":["notes"],"undone":true,"conversation":"c1"},)"
        R"({"commit":6,"author":"person:m1","intent":"Start","at_ms":1700000000000,"apps":[],"undone":false}],)"
        R"("members":[{"member":{"id":"m1","name":"Ann","color":"blue"},"joined_at_ms":1,"last_seen_at_ms":2,"here":true,"role":"owner"},)"
        R"({"member":{"id":"m2","name":"Bo","color":"pink"},"joined_at_ms":3,"last_seen_at_ms":4,"here":false,"role":"member","roles":["approver"]}],)"
        R"("own_layout":{"sources":{"app.tsx":"l"},"commit":12,"forked_from":10,"undo":null,"redo":{"commit":12,"summary":"Moved the sidebar"}},)"
        R"("chat_reads_data":false})";
    EXPECT_EQ(json::compact(to_json(full)), text);
    EXPECT_EQ(read_back<Snapshot>(text, read_snapshot), full);
    EXPECT_TRUE(zorv_test::python_rewrites_same({json::compact(to_json(empty)), text}, "snapshots"));
}

TEST(SpaceState, SmallRecordsAndTheirDefaults) {
    // A member state without "role" is a member.
    auto const member = read_back<MemberState>(
        R"({"here":false,"member":{"id":"m1","name":"A","color":"teal"},"joined_at_ms":1,"last_seen_at_ms":2})", read_member_state);
    EXPECT_EQ(member.role, roles::SpaceRole::Member);
    EXPECT_TRUE(member.roles.empty());

    TurnApp const turn{"notes", {}, notes_sources(), {}};
    EXPECT_EQ(json::compact(to_json(turn)), R"({"id":"notes","made_from":null,"sources":{"app.tsx":"x"}})");
    // Empty users differ from no users: the turn above leaves the key out, this one writes
    // "users":{}. Both the writer and the reader must keep the two apart.
    TurnApp const set{"notes", 4, AppFolder{}, roles::AppUsers{}};
    EXPECT_EQ(json::compact(to_json(set)), R"({"id":"notes","made_from":4,"sources":{},"users":{}})");
    EXPECT_EQ(read_back<TurnApp>(R"({"id":"notes","made_from":4,"sources":{},"users":{}})", read_turn_app), set);

    // A missing look or made_from reads as empty but is written as null, so the text that comes
    // out is longer than the one read.
    auto const structure = read_back<Structure>(R"({"apps":[{"id":"a","sources":{}}]})", read_structure);
    EXPECT_EQ(structure, (Structure{{}, {TurnApp{"a", {}, AppFolder{}, {}}}}));
    EXPECT_EQ(json::compact(to_json(structure)), R"({"look":null,"apps":[{"id":"a","made_from":null,"sources":{}}]})");

    EXPECT_EQ(json::compact(to_json(Who{"m1", "Ann"})), R"({"id":"m1","name":"Ann"})");
    EXPECT_EQ(read_back<Who>(R"(["m1","Ann"])", read_who), (Who{"m1", "Ann"}));

    // Keys are read in either order, and the hash is written first.
    auto const kept = read_back<KeptFile>(R"({"size":3,"hash":")" + hash64 + R"("})", read_kept_file);
    EXPECT_EQ(json::compact(to_json(kept)), R"({"hash":")" + hash64 + R"(","size":3})");
    // An object and a field array may stand side by side in one list.
    auto const conversations = read_back<std::vector<KeptConversation>>(
        R"([{"id":"c1","updated_ms":18446744073709551615},["c2",5]])", read_kept_conversations);
    EXPECT_EQ(conversations, (std::vector<KeptConversation>{{"c1", 18446744073709551615ULL}, {"c2", 5}}));
}

TEST(SpaceState, ReadsFieldArraysInFieldOrder) {
    // Values go by position: id, manifest, sources, commit 3, made_by null, undo. The array ends
    // there, and redo and the fields after it take their defaults, so a new field put in the
    // middle would shift the meaning of such arrays.
    auto const app = read_back<AppState>(R"(["notes",)" + std::string(notes_manifest_json) +
                                             R"(,{"app.tsx":"x"},3,null,[2,"Undo me"]])", read_app_state);
    auto expected = plain_app();
    expected.commit = 3;
    expected.undo = StepBack{2, "Undo me"};
    EXPECT_EQ(app, expected);
    EXPECT_EQ(read_back<Snapshot>(R"([null,["Home","H","teal"],[],[],[]])", read_snapshot).look, (SpaceLook{"Home", "H", "teal"}));
}

TEST(SpaceState, RefusalsFailTheWholeRecord) {
    auto const manifest = std::string(notes_manifest_json);
    // A missing field is noticed when the object closes, so the column is that of the last brace,
    // here the 13th character.
    EXPECT_EQ(read_error(R"({"look":null})", read_structure), "missing field `apps` at line 1 column 13");
    EXPECT_EQ(read_error(R"({"apps":[],"activity":[],"members":[],"apps":[]})", read_snapshot),
              "duplicate field `apps` at line 1 column 44");
    EXPECT_EQ(read_error(R"({"commit":1})", read_step_back), "missing field `summary` at line 1 column 12");
    // An array may stop early just where the remaining fields have defaults; the summary has none,
    // so one element is too few.
    EXPECT_EQ(read_error(R"([1])", read_step_back), "invalid length 1, expected struct StepBack with 2 elements at line 1 column 3");
    EXPECT_EQ(read_error(R"({"id":"a","sources":{},"users":{"private":1}})", read_turn_app),
              "invalid type: integer `1`, expected a boolean at line 1 column 43");
    // The inner member closes at column 20 without a name, and the reading stops there although
    // the rest of the record is well formed.
    EXPECT_EQ(read_error(R"({"member":{"id":"m"},"joined_at_ms":1,"last_seen_at_ms":2,"here":true})", read_member_state),
              "missing field `name` at line 1 column 20");
    EXPECT_EQ(read_error(R"({"member":{"id":"m","name":"n","color":"c"},"joined_at_ms":1,"last_seen_at_ms":2,"here":true,"role":"boss"})",
                         read_member_state),
              "unknown variant `boss`, expected one of `owner`, `admin`, `member`, `guest` at line 1 column 106");
    // A folder with a path outside itself fails the app state that holds it.
    EXPECT_EQ(read_error(R"({"id":"notes","manifest":)" + manifest + R"(,"sources":{"/etc/x":""}})", read_app_state),
              R"("/etc/x" is not a path inside an app folder: names joined by "/", none empty, "." or ".." at line 1 column 120)");
    // Compares just the first six characters, the refused hash in its quotes, and leaves the rest
    // of the message open.
    EXPECT_EQ(read_error(R"({"hash":"../x","size":1})", read_kept_file).substr(0, 6), R"("../x")");
}
