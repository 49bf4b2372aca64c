/*
 * Runs the live state end to end on a temporary root: opening it, changing spaces and apps, the
 * data the window starts from, the MCP server with the person's approvals, export, undo and the
 * Trash. A Fixture supplies in-memory secrets and chat records and an offline cloud. Its pool has
 * no thread of its own, so queued work runs when a test calls run_pool or finish. Apps are landed
 * through the turn gate before a test reads them. Several tests drop the live state and open the
 * same root again, to tell what was kept on disk from what was held in memory.
 */
#include "app/live/live.h"

#include "app/flows/flows.h"
#include "app/live/pool_asio.h"
#include "app/shell/flow_sheets.h"
#include "app/shell/flows_window.h"
#include "app/shell/view.h"
#include "gui/headless/host.h"

#include "app/secrets/memory.h"
#include "app/services/this_computer.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/view.h"
#include "store_fixture.h"

#include "check/syntax.h"
#include "check/turn.h"
#include "core/app.h"
#include "core/mcp_settings.h"
#include "data/store/store.h"
#include "gui/headless/host.h"
#include "host/export/export.h"
#include "host/home.h"
#include "host/mcp/caller.h"
#include "host/space/app_folders.h"
#include "host/space/inner.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"
#include "host/turns/work_copy.h"
#include "runtime/compile/service.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
using zorv_test::file_bytes;
using zorv_test::put_file;

// One service is started at the first call and shared by the fixtures. Tests that ask whether
// TypeScript has been loaded start their own, since an earlier test may have made this one load
// it.
std::shared_ptr<zorv_runtime::compile::CompileService> compiler() {
    static auto started = zorv_runtime::compile::CompileService::start({});
    return started;
}

// The chat loop's records, kept in memory per space folder.
class Records final : public zorv_mac::chat_loop::conversations::Store {
public:
    // Records are keyed by the folder's last part, the space id. Indexing creates an empty list
    // for a folder not met before, so a space without conversations loads as empty and not as an
    // error.
    zorv_core::Result<std::vector<zorv_mac::chat_loop::conversations::Record>> load_all(fs::path const& folder) override {
        std::lock_guard lock(mutex);
        return kept[folder.filename().string()];
    }
    // An id that is not in the list is no error: nothing is erased and the call still succeeds.
    zorv_core::Result<void> remove(fs::path const& folder, std::string const& id) override {
        std::lock_guard lock(mutex);
        auto& list = kept[folder.filename().string()];
        list.erase(std::remove_if(list.begin(), list.end(), [&](auto const& r) { return r.id == id; }), list.end());
        return {};
    }
    // The fixture opens with an offline cloud, so there is no copy elsewhere to drop and success
    // is the plain answer.
    zorv_core::Result<void> drop_in_cloud(fs::path const&, std::string const&) override { return {}; }

    // Guards kept in load_all and remove. Tests fill and read kept without it, between runs of the
    // pool, on the same thread that runs the pool.
    std::mutex mutex;
    std::map<std::string, std::vector<zorv_mac::chat_loop::conversations::Record>> kept;  // by space id
};

// The opening holds a callback that captures this and an executor of pool, so a fixture must
// outlive the live states opened from it. The tests declare it first for that reason.
struct Fixture {
    zorv_test::TempRoot root;
    boost::asio::io_context pool;
    std::shared_ptr<Records> records = std::make_shared<Records>();
    // The paths handed to the Trash, in the order of the removals.
    std::vector<fs::path> trashed;
    // Set by a test to make the next move to the Trash fail before anything is moved or noted in
    // trashed.
    bool trash_refuses = false;

    explicit Fixture(std::string const& name) : root("live-" + name) {}

    // A second call shares the root folder and the chat records with the first, but makes new
    // secret stores. A reopened live state therefore sees the files and conversations of the one
    // before and none of its secrets.
    live::Opening opening() {
        live::Opening opening;
        opening.root = root.path;
        opening.program = "/nonexistent/tallowin";
        opening.mac.computer_name = "Studio";
        // The blanks around the name are there so that a test can show they are trimmed.
        opening.mac.full_name = "  Ada Lovelace ";
        opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        opening.mac.cloud_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        // The running version; the release notes test counts on 1.2.0 lying between the updates it
        // publishes.
        opening.mac.version = {1, 2, 0};
        opening.mac.trash = [this](fs::path const& path) -> zorv_core::Result<void> {
            if (trash_refuses)
                return tl::unexpected(zorv_core::Error::failed("the Trash is full").context("move " + path.string() + " to the Trash"));
            trashed.push_back(path);
            // The move stays inside the temporary root, so the person's real Trash is not touched
            // and the folder goes away with the root.
            fs::rename(path, root.path / ("trashed-" + path.filename().string()));
            return {};
        };
        // Hands the live state an executor only. Work posted to it waits in the queue until
        // run_pool, which lets a test look at the state before and after.
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        opening.chats = records;
        opening.cloud = live::cloud::offline();  // no cloud service in these tests
        opening.compiler = compiler();
        return opening;
    }

    // Gives null when the opening fails, with the failure already recorded. It uses EXPECT because
    // ASSERT can't return from a function with a result, so a caller that goes on to use the
    // pointer checks it first.
    std::unique_ptr<live::Live> open() {
        auto opened = live::Live::open(opening());
        EXPECT_TRUE(opened) << (opened ? "" : opened.error().to_string());
        return opened ? std::move(*opened) : nullptr;
    }

    // Runs the pool's queued work, as the blocking pool would.
    void run_pool() {
        // An io_context that has run out of work stays stopped, and run would then return at once
        // with the new work still queued. restart clears that state, so the pool can be run many
        // times in one test.
        pool.restart();
        pool.run();
    }

    // The pool must run before the wait: no other thread serves it, so waiting first would leave
    // the task with nobody to finish it. Work that the task posts in turn is done as well before
    // run returns.
    template<class T>
    T finish(live::Task<T> task) {
        run_pool();
        return task.wait();
    }

    fs::path space(std::string const& id) const { return root.path / "spaces" / id; }
};

// An inode number, to tell a file rewritten (renamed over) from one left alone.
ino_t inode_of(fs::path const& path) {
    struct stat st {};
    // A path that can't be examined gives 0, and two such answers compare equal. Callers therefore
    // take the number of a file that was written just before.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Reads settings.json from disk again, so a test can tell what was saved from live->preferences(),
// which is the copy in memory.
zorv_mac::preferences::Preferences kept_settings(fs::path const& root) { return zorv_mac::preferences::Preferences::load(root); }

// The smallest app: a manifest and one view, with no schema and so no table. The id and name are
// pasted into the JSON unescaped and must hold no quotes or backslashes.
std::map<std::string, std::string> app_files(std::string const& id, std::string const& name) {
    return {{"app.json", R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "icon": "list", "color": "blue"})"},
            {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"}};
}

// Lands the apps as one turn of the person through the turn gate and places their folders.
void land(zorv_host::space::Space const& space, std::vector<std::pair<std::string, std::string>> const& apps) {
    namespace protocol = zorv_core::protocol;
    auto store = space.store().value();
    protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, zorv_host::space::person(space), "Make apps", {}};
    for (auto const& [id, name] : apps) {
        protocol::TurnApp app;
        app.id = id;
        // The turn names the version of the sources it was made from. It is read just before the
        // turn is applied, so the turn builds on what the space has now.
        app.made_from = zorv_host::space::sources(space, id).value().version;
        app.sources.files = app_files(id, name);
        turn.apps.push_back(std::move(app));
    }
    // The gate checks with the space's own frontend and store and acts as the space's person; the
    // callback gives it ids for new tables.
    zorv_check::turn::Gate gate{*space.services().frontend, *store, zorv_host::space::me(space).id,
                                [] { return zorv_host::system::fresh_table_id(); }};
    auto answered = zorv_check::turn::apply_turn(gate, std::move(turn));
    // A failed ASSERT leaves land, not the test that called it; the failure is recorded and the
    // test runs on.
    ASSERT_TRUE(answered) << answered.error().diagnostic();
    // An answer without an error may still be another kind than Landed, so the kind is checked
    // before folders are placed.
    ASSERT_TRUE(std::holds_alternative<protocol::turn_answer::Landed>(*answered));
    // Landing goes to the store and placing writes the folder. Both get the same files, so what is
    // recorded and what lies on disk agree.
    for (auto const& [id, name] : apps)
        ASSERT_TRUE(zorv_host::space::place_app(space, space.apps_dir(), id, app_files(id, name)));
    // Drops the catalog the space has already read, so that the next reader finds the new apps.
    zorv_host::space::forget_catalog(space.inner());
}

// Makes a conversation with just the fields that matter here. drafts keeps the app it names out of
// a space's snapshot, and about is enough for the conversation to go when that app is removed.
zorv_mac::chat_loop::conversations::Record record(std::string id, std::vector<std::string> apps, std::optional<std::string> about = std::nullopt,
                                   std::optional<std::string> drafts = std::nullopt) {
    zorv_mac::chat_loop::conversations::Record made;
    made.id = std::move(id);
    made.apps = std::move(apps);
    made.about = std::move(about);
    made.drafts = std::move(drafts);
    return made;
}

// Keeps the order of the workspace, so comparing the result checks the order of the spaces as well
// as which are there.
std::vector<std::string> ids_of(live::workspace::Workspace const& workspace) {
    std::vector<std::string> ids;
    for (auto const& space : workspace.spaces)
        ids.push_back(space.id);
    return ids;
}

// Here too the order is that of the snapshot, which is what the app order tests compare.
std::vector<std::string> app_ids(live::workspace::Space const& space) {
    std::vector<std::string> ids;
    for (auto const& app : space.apps)
        ids.push_back(app.manifest.id);
    return ids;
}

// ---- opening ---------------------------------------------------------------------------------

TEST(LiveOpen, AFirstStartMakesHomeChoosesItAndKeepsTheNewMemberId) {
    Fixture fixture("first");
    auto live = fixture.open();
    ASSERT_TRUE(live);
    EXPECT_TRUE(zorv_host::home::is_space_folder(fixture.space("home")));
    auto kept = kept_settings(fixture.root.path);
    // The id must reach the file during the opening itself: the next start reads it from there and
    // so finds the same person.
    ASSERT_TRUE(kept.member);
    EXPECT_EQ(kept.member, live->preferences().member);
    EXPECT_EQ(live->preferences().space, "home");
    EXPECT_TRUE(live->is_first_launch());
    EXPECT_EQ(live->cloud_address(), live::cloud::default_address);
}

TEST(LiveOpen, AKeptMemberIdWritesNothingAndTheFirstKeptSpaceIsChosen) {
    Fixture fixture("kept");
    {
        // The block ends the first live state before the second one opens, so what the second sees
        // has come from disk.
        auto live = fixture.open();
        ASSERT_TRUE(live->create_space("A", "", "blue"));
        ASSERT_TRUE(live->create_space("B", "", "blue"));
        // These three are put straight into the settings, past the live state's own checks: a
        // space that doesn't exist, an order of two real spaces, and a cloud address that can't be
        // parsed.
        live->preferences().space = "gone";
        live->preferences().spaces = {"b", "a"};
        live->preferences().cloud = "not an address";
        ASSERT_TRUE(live->preferences().save(fixture.root.path));
    }
    auto before = inode_of(fixture.root.path / "settings.json");
    auto live = fixture.open();
    // gone is not there, so the choice falls to the first space of the kept order, b, and not to
    // home.
    EXPECT_EQ(live->preferences().space, "b");
    // An address that doesn't parse is dropped in memory, which leaves the default in use.
    EXPECT_EQ(live->preferences().cloud, std::nullopt);
    EXPECT_EQ(live->cloud_address(), live::cloud::default_address);
    // The same inode shows that no new file was renamed over settings.json during the opening.
    EXPECT_EQ(inode_of(fixture.root.path / "settings.json"), before);
    EXPECT_EQ(kept_settings(fixture.root.path).space, "gone");  // not saved by the opening
    // Settings with a member id were there already, so this start is not the first one, whatever
    // was wrong in them.
    EXPECT_FALSE(live->is_first_launch());
}

TEST(LiveOpen, ADamagedSettingsFileKeepsThePersonsMemberIdAndItsBytesBeside) {
    struct Case {
        char const* why;
        std::function<std::string(std::string const&)> damage;
    };
    // In the first case the id can still be read in the broken text. In the other two it is gone
    // from the bytes, so it has to come from somewhere other than settings.json.
    std::vector<Case> const cases{
        {"cut off after the member id", [](std::string const& good) { return good.substr(0, good.find("\"appearance\"")); }},
        {"nothing of it left", [](std::string const&) { return std::string("\x01\xff garbage"); }},
        {"emptied", [](std::string const&) { return std::string(); }},
    };
    for (auto const& c : cases) {
        Fixture fixture("damaged-settings");
        std::string member;
        {
            auto live = fixture.open();
            ASSERT_TRUE(live);
            // Taken from a healthy start, so that the id after the damage can be compared with the
            // one the person had before it.
            member = live->preferences().member.value();
            EXPECT_FALSE(live->settings_trouble()) << "a file read well says nothing";
        }
        auto const settings = fixture.root.path / "settings.json";
        auto const damaged = c.damage(file_bytes(settings));
        put_file(settings, damaged);

        // Captured around the second opening alone, so what is found in the text was said about
        // the damaged file.
        testing::internal::CaptureStderr();
        auto live = fixture.open();
        auto const said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(live) << c.why;
        EXPECT_EQ(live->preferences().member, member) << c.why;
        EXPECT_EQ(kept_settings(fixture.root.path).member, member) << c.why << ": the mended file keeps it";
        // The copy holds the exact bytes that were found, including text that is no JSON, so
        // nothing the person had in it is lost when fresh settings are written.
        EXPECT_EQ(file_bytes(fixture.root.path / "settings.json.damaged"), damaged) << c.why;
        EXPECT_NE(said.find("settings.json"), std::string::npos) << c.why << ": " << said;
        EXPECT_NE(said.find("settings.json.damaged"), std::string::npos) << c.why << ": " << said;
        EXPECT_EQ(live->settings_trouble(), "Your settings file was damaged, so the settings start again from their defaults. "
                                            "A copy of it is kept beside it as settings.json.damaged.")
            << c.why;
    }
}

TEST(LiveOpen, ASettingsFileThatCannotBeReadIsLeftAsItIs) {
    Fixture fixture("unreadable-settings");
    // The opened state is a temporary and is gone at the end of this statement, leaving a good
    // settings file for the next step to replace.
    ASSERT_TRUE(fixture.open());
    auto const settings = fixture.root.path / "settings.json";
    // Leaves a link in place of the file. Damaged text is copied aside and replaced, but what
    // can't be read can't be copied either, so here the opening must write nothing.
    zorv_test::put_unreadable(settings);

    testing::internal::CaptureStderr();
    auto live = fixture.open();
    auto const said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(live);
    EXPECT_TRUE(fs::is_symlink(settings)) << "the kept member id must not write fresh settings over it";
    EXPECT_NE(said.find(settings.string()), std::string::npos) << said;
    // The opening succeeds on defaults, and the person is still told that the settings could not
    // be used.
    EXPECT_TRUE(live->settings_trouble());
}

TEST(LiveOpen, ZorvCloudIsTheAddressWhenNoneIsKeptAndAKeptOneWins) {
    Fixture fixture("zorv-cloud");
    ::setenv("ZORV_CLOUD", "http://127.0.0.1:4100/", 1);
    {
        auto live = fixture.open();
        // The slash at the end of the variable's value is dropped, so paths can be joined to the
        // address.
        EXPECT_EQ(live->cloud_address(), "http://127.0.0.1:4100");
        live->preferences().cloud = "https://cloud.example.org";
        ASSERT_TRUE(live->preferences().save(fixture.root.path));
    }
    // Read while ZORV_CLOUD is still set, to show that the kept address wins over it. The variable
    // belongs to the whole process and must go before other tests, which expect the default
    // address.
    auto const kept = fixture.open()->cloud_address();
    ::unsetenv("ZORV_CLOUD");
    EXPECT_EQ(kept, "https://cloud.example.org");
}

TEST(LiveOpen, ADamagedChosenSpaceStillOpensAndShowsWhy) {
    Fixture fixture("damaged");
    {
        auto live = fixture.open();
        ASSERT_TRUE(live->create_space("Broken", "", "blue"));
    }
    // Only the store is damaged. space.json stays readable, and the name shown further down comes
    // from it.
    put_file(fixture.space("broken") / "space.sqlite", "this is not a database, not at all, not even close........");
    put_file(fixture.space("broken") / "space.json", R"({"name": "Broken one", "letter": "B", "color": "red", "layout": "dock"})");
    auto live = fixture.open();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->preferences().space, "broken");
    auto spaces = live->spaces({});
    ASSERT_TRUE(spaces) << spaces.error().to_string();
    auto const* broken = spaces->workspace.find("broken");
    ASSERT_TRUE(broken);
    // The space is listed with opened false. It is not left out, and it doesn't make the snapshot
    // fail.
    EXPECT_FALSE(broken->opened);
    EXPECT_EQ(broken->name, "Broken one");
    EXPECT_EQ(broken->role, zorv_core::roles::SpaceRole::Owner);
    // The reach is There because the folder is on this computer; that it didn't open is told by
    // opened and by the reason in unreached.
    EXPECT_EQ(broken->reach, live::workspace::SpaceReach::There);
    auto const& why = spaces->homes.at("broken").unreached;
    ASSERT_TRUE(why);
    EXPECT_EQ(why->heading(), "This space couldn't open.");
    EXPECT_EQ(why->sentence, "What it keeps on this computer can't be read, so nothing in it can show.");
    // A damaged neighbour must not stop the other spaces from opening.
    EXPECT_TRUE(spaces->workspace.find("home")->opened);
}

TEST(LiveOpen, ThePersonsNameIsTrimmedAndABlankOneFallsBackToTheComputer) {
    Fixture fixture("person");
    auto live = fixture.open();
    // With no name kept, the computer account's full name is used, trimmed.
    EXPECT_EQ(live::member_of(live->preferences(), live->mac()).name, "Ada Lovelace");
    ASSERT_TRUE(live->set_person("  Ada "));
    EXPECT_EQ(kept_settings(fixture.root.path).name, "Ada");
    EXPECT_EQ(live->host()->services().identity->get().name, "Ada");
    // A blank name is kept as the empty string, which differs from having none: the identity then
    // takes the computer's name, Studio, and not the full name again.
    ASSERT_TRUE(live->set_person("   "));
    EXPECT_EQ(kept_settings(fixture.root.path).name, "");
    EXPECT_EQ(live->host()->services().identity->get().name, "Studio");
}

// A Refusal already holds words meant for the person. Another error, such as the full disk, is
// replaced by the caller's sentence so that its technical text stays out of the window.
TEST(LiveOpen, InWordsGivesARefusalAsItIsAndLogsTheRest) {
    EXPECT_EQ(live::in_words(zorv_host::apps::Failure{zorv_host::apps::Refusal{"To-do can't go."}}, "an app stayed", "x"),
              "To-do can't go.");
    EXPECT_EQ(live::in_words(zorv_host::apps::Failure{zorv_core::Error::failed("disk full")}, "an app stayed", "To-do stays. Try again."),
              "To-do stays. Try again.");
}

// ---- spaces ----------------------------------------------------------------------------------

TEST(LiveSpaces, MakingASpaceTakesAFreeIdWritesItsFileAndChoosesIt) {
    Fixture fixture("create");
    auto live = fixture.open();
    // Bare folders made behind the live state's back. They take the ids notes and notes-2, so the
    // new space becomes notes-3, yet the kept order further down doesn't list them.
    fs::create_directories(fixture.space("notes"));
    fs::create_directories(fixture.space("notes-2"));
    auto made = live->create_space("  Notes ", "", "green");
    ASSERT_TRUE(made) << made.error().to_string();
    EXPECT_EQ(*made, "notes-3");
    // The exact bytes show the defaults at work: the name trimmed, the letter taken from it as
    // none was given, and the sidebar layout.
    EXPECT_EQ(file_bytes(fixture.space("notes-3") / "space.json"),
              "{\n  \"name\": \"Notes\",\n  \"letter\": \"N\",\n  \"color\": \"green\",\n  \"layout\": \"sidebar\"\n}");
    auto kept = kept_settings(fixture.root.path);
    EXPECT_EQ(kept.space, "notes-3");
    EXPECT_EQ(kept.spaces, (std::vector<std::string>{"home", "notes-3"}));
    auto blank = live->create_space("   ", "", "green");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().to_string(), "a space needs a name");
    EXPECT_EQ(live->choose_space("nope").error().to_string(), "there is no space nope");
}

TEST(LiveSpaces, TheStoreFilesAMoveLeftHereShowAsACopyLeft) {
    Fixture fixture("copy-left");
    auto live = fixture.open();
    // Builds a new snapshot at each call, so a change on disk shows without a reopening. Home is
    // the one space here, hence index 0.
    auto copy_left = [&] {
        auto built = live->spaces({});
        EXPECT_TRUE(built);
        return built && built->workspace.spaces.at(0).copy_left;
    };
    EXPECT_FALSE(copy_left());
    // A plain file of that name is no sign of a move; it takes a folder.
    put_file(fixture.space("home") / "left-on-this-mac", "not a folder");
    EXPECT_FALSE(copy_left());
    fs::remove(fixture.space("home") / "left-on-this-mac");
    fs::create_directories(fixture.space("home") / "left-on-this-mac");
    EXPECT_TRUE(copy_left());
}

TEST(LiveSpaces, RemovingChoosesTheOneBeforeAndTheLastMakesHomeAgain) {
    Fixture fixture("remove");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("A", "", "blue"));
    ASSERT_TRUE(live->create_space("B", "", "blue"));  // order home, a, b; b chosen
    auto chosen = live->remove_space("b");
    ASSERT_TRUE(chosen) << chosen.error().to_string();
    EXPECT_EQ(*chosen, "a");
    ASSERT_TRUE(live->choose_space("home"));
    // Home is first in the order and has none before it, so the choice goes to the one after, a.
    EXPECT_EQ(live->remove_space("home").value(), "a");
    // With no space left, a new home is made and chosen, so there is a space to show.
    EXPECT_EQ(live->remove_space("a").value(), "home");
    EXPECT_EQ(kept_settings(fixture.root.path).spaces, std::vector<std::string>{"home"});
    EXPECT_TRUE(zorv_host::home::is_space_folder(fixture.space("home")));
    // b, the first home and a went to the Trash; the home made afterwards did not.
    EXPECT_EQ(fixture.trashed.size(), 3u);
    EXPECT_EQ(live->remove_space("zzz").error().to_string(), "there is no space zzz");
}

TEST(LiveSpaces, ATrashThatRefusesLeavesTheSpaceInItsPlaceAndOpen) {
    Fixture fixture("refuse");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("A", "", "blue"));
    // Opens the space before the removal, so the end of the test can show that it is still open
    // after the refusal.
    auto space = live->host()->space("a").value();
    fixture.trash_refuses = true;
    auto removed = live->remove_space("a");
    ASSERT_FALSE(removed);
    // The context stands in front of the cause, so the message names the folder first and then why
    // it could not go.
    EXPECT_EQ(removed.error().to_string(), "move " + fixture.space("a").string() + " to the Trash: the Trash is full");
    EXPECT_EQ(kept_settings(fixture.root.path).spaces, (std::vector<std::string>{"home", "a"}));
    EXPECT_EQ(live->preferences().space, "a");
    auto open = live->host()->open_spaces();
    EXPECT_TRUE(std::any_of(open.begin(), open.end(), [](auto const& s) { return s.id() == "a" && !s.is_closed(); }));
}

TEST(LiveSpaces, EditingKeepsTheFileAndLogsARenameOnlyOnceWritten) {
    Fixture fixture("edit");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("Garden", "", "blue"));
    auto space = live->host()->space("garden").value();
    // Counts the entries of the activity log. Its growth by one stands for a logged rename.
    auto renames = [&] { return zorv_host::exports::activity_log(space).value().size(); };
    auto before = renames();
    // The name is the same, so the log stays as it is although letter and colour change. The
    // letter q is kept upper-cased.
    ASSERT_TRUE(live->edit_space("garden", "Garden", "q", "red"));
    EXPECT_EQ(renames(), before);
    auto file = live::space_file::space_file(space);
    EXPECT_EQ(file.letter, "Q");
    EXPECT_EQ(file.color, "red");
    // A file that can't be written keeps the new name out of the log too: here a folder
    // stands where space.json goes, so the rename over it fails.
    auto file_path = fixture.space("garden") / "space.json";
    fs::rename(file_path, fixture.space("garden") / "kept.json");
    fs::create_directory(file_path);
    EXPECT_FALSE(live->edit_space("garden", "Orchard", "", "red"));
    EXPECT_EQ(renames(), before);
    fs::remove(file_path);
    fs::rename(fixture.space("garden") / "kept.json", file_path);
    // The old file is back in place and still says Garden, so the failed edit has changed nothing
    // that a reader sees.
    EXPECT_EQ(live::space_file::space_file(space).name, "Garden");
    ASSERT_TRUE(live->edit_space("garden", "Orchard", "", "red"));
    EXPECT_EQ(renames(), before + 1);
    EXPECT_EQ(live->edit_space("garden", " ", "", "red").error().to_string(), "a space needs a name");
}

TEST(LiveSpaces, TheSnapshotPutsTheKeptAppOrderInLineOnceAndLeavesDraftsOut) {
    Fixture fixture("apps");
    auto live = fixture.open();
    auto home = live->host()->home().value();
    land(home, {{"a", "Alpha"}, {"b", "Beta"}, {"c", "Gamma"}});
    auto file = live::space_file::space_file(home);
    // x names no app and c is missing. The snapshot drops x and adds c at the end, giving b, a, c,
    // and writes that order back.
    file.apps = {"b", "x", "a"};
    ASSERT_TRUE(live::space_file::save_space_file(home, file));
    auto built = live->spaces({});
    ASSERT_TRUE(built) << built.error().to_string();
    EXPECT_EQ(app_ids(*built->workspace.find("home")), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(live::space_file::space_file(home).apps, (std::vector<std::string>{"b", "a", "c"}));
    // The order is right by now, so the next snapshot has nothing to write and the file keeps its
    // inode. Without this a window that refreshes often would rewrite the file at each refresh.
    auto written = inode_of(fixture.space("home") / "space.json");
    ASSERT_TRUE(live->spaces({}));
    EXPECT_EQ(inode_of(fixture.space("home") / "space.json"), written);

    // The conversation c1 drafts b, and the argument of spaces names c for home. Both are left
    // out, so a alone remains.
    fixture.records->kept["home"] = {record("c1", {}, std::nullopt, "b")};
    built = live->spaces({{"home", "c"}});
    ASSERT_TRUE(built);
    EXPECT_EQ(app_ids(*built->workspace.find("home")), std::vector<std::string>{"a"});
    ASSERT_EQ(built->homes.at("home").apps.size(), 1u);
    EXPECT_EQ(built->homes.at("home").apps[0].made_by, "Made by you");
    EXPECT_EQ(built->homes.at("home").facts[1].text, "Studio");

    // The same question asked through the pool must give the same answer as the direct call.
    auto pooled = fixture.finish(live->spaces_on_pool({{"home", "c"}}));
    ASSERT_TRUE(pooled);
    EXPECT_EQ(app_ids(*pooled->workspace.find("home")), std::vector<std::string>{"a"});

    // The new order names c alone. The others follow as a, b and not as the b, a that was first
    // kept.
    ASSERT_TRUE(live->reorder_apps("home", {"c"}));
    EXPECT_EQ(live::space_file::space_file(home).apps, (std::vector<std::string>{"c", "a", "b"}));
}

// The people of a space's home are the space's members as the live layer lists them: every
// member the store keeps, the person first, then by name.
TEST(LiveSpaces, AHomeListsEveryMemberTheStoreKeepsThePersonFirst) {
    Fixture fixture("people");
    auto live = fixture.open();
    auto home = live->host()->home().value();
    auto store = home.store().value();
    // zed is recorded before Bea but listed after her, which shows that names decide the order and
    // not the time of joining.
    ASSERT_TRUE(store->record_member(zorv_core::host::Member::make("zed", "zed"), 1000));
    ASSERT_TRUE(store->record_member(zorv_core::host::Member::make("bea", "Bea"), 2000));
    // Records the person as a member too, so that there is someone to put first.
    zorv_host::space::join(home);
    auto built = live->spaces({});
    ASSERT_TRUE(built) << built.error().to_string();
    std::vector<std::pair<std::string, bool>> people;
    for (auto const& person : built->homes.at("home").people)
        people.emplace_back(person.name, person.you);
    auto const me = zorv_host::space::me(home).name;
    EXPECT_EQ(people, (std::vector<std::pair<std::string, bool>>{{me, true}, {"Bea", false}, {"zed", false}}));
}

// The window's start, to a first home and to a home of apps, with a compile service of its
// own: nothing before the first frame reads the apps' syntax, so TypeScript stays unloaded.
TEST(LiveOpen, StartingToAHomeOfAppsLoadsNoTypeScript) {
    Fixture fixture("no-typescript");
    auto start = [&] {
        auto opening = fixture.opening();
        opening.compiler = zorv_runtime::compile::CompileService::start({});
        // A second hold on the service, taken because the opening is moved away and the test must
        // still ask it afterwards.
        auto compiler = opening.compiler;
        auto live = live::Live::open(std::move(opening));
        EXPECT_TRUE(live) << (live ? "" : live.error().to_string());
        if (live) {
            // These two calls are the work before the first frame: the workspace with its homes,
            // then the rest of the window's data.
            EXPECT_TRUE((*live)->spaces({}));
            EXPECT_TRUE((*live)->data());
        }
        EXPECT_FALSE(compiler->typescript_loaded());
        return live ? std::move(*live) : nullptr;
    };
    {
        auto first = start();  // makes home with the official layout
        ASSERT_TRUE(first);
        // Landing checks the apps and may load TypeScript in the first service. The second start
        // gets a new service, so that can't blur its answer.
        land(first->host()->home().value(), {{"a", "Alpha"}, {"b", "Beta"}});
    }
    auto again = start();
    ASSERT_TRUE(again);
    auto built = again->spaces({});
    ASSERT_TRUE(built);
    EXPECT_EQ(built->homes.at("home").apps.size(), 2u);
}

// Asked once the window's first frame is drawn, the pool loads the checker's parser and
// writes the shown space's support files with it, so that the first turn finds its trees
// made: neither its syntax trees nor its own writing of those files load or parse anything
// more. A space chosen from then on gets its files written on the pool too.
TEST(LiveOpen, PreparingTheCheckerLoadsTypeScriptAndWritesTheShownSpacesFilesOnThePool) {
    Fixture fixture("prepare-checker");
    auto opening = fixture.opening();
    opening.compiler = zorv_runtime::compile::CompileService::start({});
    auto compiler = opening.compiler;
    auto live = live::Live::open(std::move(opening));
    ASSERT_TRUE(live) << live.error().to_string();
    // One of the support files, that of the layout app, stands for the rest: it is there once the
    // pool has written them.
    auto const layout_files = fs::path("apps") / zorv_core::app::layout_app / ".zorv/pages.d.ts";
    (*live)->prepare_checker();
    EXPECT_FALSE(compiler->typescript_loaded());  // nothing runs until the pool does
    EXPECT_FALSE(fs::exists(fixture.space("home") / layout_files));
    fixture.run_pool();
    EXPECT_TRUE(compiler->typescript_loaded());
    EXPECT_TRUE(fs::is_regular_file(fixture.space("home") / layout_files));

    auto& frontend = *(*live)->host()->services().frontend;
    // Both counts are taken after the preparation. The loads are counted for the whole process,
    // where earlier tests may have added to them, so they are compared with this value and not
    // with a fixed number.
    auto const loads = zorv_runtime::compile::CompileService::typescript_loads_in_process();
    auto const parsed = frontend.parsed();
    // Making a working copy needs the support files. The parse count checked next must not move,
    // as they were made already.
    ASSERT_TRUE(zorv_host::turns::work_copy((*live)->host()->home().value(), "first"));
    EXPECT_EQ(frontend.parsed(), parsed);
    // New text has to be parsed, but with the parser already loaded.
    EXPECT_TRUE(frontend.tree("export const a = 1;", false));
    EXPECT_EQ(zorv_runtime::compile::CompileService::typescript_loads_in_process(), loads);

    auto garden = (*live)->create_space("Garden", "", "blue");
    ASSERT_TRUE(garden) << garden.error().to_string();
    // Making the space only queues the writing, so the call returns before the files are there.
    EXPECT_FALSE(fs::exists(fixture.space(*garden) / layout_files));
    fixture.run_pool();
    EXPECT_TRUE(fs::is_regular_file(fixture.space(*garden) / layout_files));
}

TEST(LiveSpaces, AnOrderOfSpacesThatCantBeKeptLeavesTheKeptOrder) {
    Fixture fixture("space-order");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("Zed", "", "blue"));
    ASSERT_TRUE(live->reorder_spaces({"zed", "home"}));
    EXPECT_EQ(ids_of(live->spaces({}).value().workspace), (std::vector<std::string>{"zed", "home"}));
    auto preferences = live->root() / "settings.json";
    // A folder in place of settings.json makes the rename of a new file over it fail, even for a
    // user who may write everywhere.
    fs::remove(preferences);
    fs::create_directory(preferences);  // a folder: the write fails
    EXPECT_FALSE(live->reorder_spaces({"home", "zed"}));
    // The order in memory has to go back together with the failed save; otherwise the window would
    // show an order that the next start forgets.
    EXPECT_EQ(ids_of(live->spaces({}).value().workspace), (std::vector<std::string>{"zed", "home"}))
        << "the reread shows the order that is kept";
    fs::remove(preferences);
    ASSERT_TRUE(live->reorder_spaces({"home", "zed"}));
    // The live state is let go before the root is opened again, so the second one depends on the
    // file alone.
    live.reset();
    auto again = fixture.open();
    EXPECT_EQ(ids_of(again->spaces({}).value().workspace), (std::vector<std::string>{"home", "zed"}))
        << "a new open keeps the order";
}

// The window's shell over a live state: its chrome's asks answered as the program does.
struct LiveWindow final : zorv_mac::shell::Outside {
    live::Live& live;
    // Optional because its start data is put together in the constructor's body, and because it
    // takes this object as its Outside.
    std::optional<zorv_mac::shell::Shell> shell;
    gui::headless::Host host;
    // Declared after shell and host, so it is destroyed before them; its render callback reads the
    // shell.
    std::unique_ptr<gui::headless::TestWindow> window;
    explicit LiveWindow(live::Live& l) : live(l) {
        zorv_mac::shell::Start start;
        start.data = live.data().value();
        // A made-up account stands in the start data, since the offline cloud has nobody to sign
        // in to.
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        start.space = live.preferences().space;
        shell.emplace(std::move(start), *this);
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return render(*shell, w, app); });
        window->run_until_idle();
    }
    // Chrome asks, such as a new order of spaces, are carried out on the live state and the shell
    // is brought up to date. Other asks are dropped.
    void ask(zorv_mac::shell::Ask asked) override {
        if (auto const* chrome = std::get_if<zorv_mac::shell::ask::Chrome>(&asked))
            zorv_mac::shell::chrome::answer(chrome->what, live, *shell);
    }
    // Fails through value() when no element of that id has been drawn, so the window must have
    // been rendered first.
    gui::Point centre(std::string const& id) {
        auto b = window->bounds(id).value();
        return {b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    }
};

TEST(LiveSpaces, ATileDraggedInTheWindowKeepsItsPlaceAtTheNextOpen) {
    Fixture fixture("dragged");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("Zed", "", "blue"));
    {
        LiveWindow drawn(*live);
        ASSERT_TRUE(drawn.window->bounds("space-zed"));
        auto from = drawn.centre("space-zed");
        auto home = drawn.window->bounds("space-home").value();
        drawn.window->press(from);
        // The pointer goes up in steps of 8, as a hand would drag, because one jump would give the
        // window a single move. The release then falls 4 below the top of home's tile, in its
        // upper part, which puts zed before it.
        for (float y = from.y; y >= home.origin.y + 4; y -= 8)
            drawn.window->move_to({from.x, y}, gui::MouseButton::Left);
        drawn.window->release({from.x, home.origin.y + 4});
        drawn.window->run_until_idle();
        // Shows that the ask went out to the live state and came back into the shell's data; the
        // next check looks at what was drawn.
        EXPECT_EQ(ids_of(drawn.shell->data.workspace), (std::vector<std::string>{"zed", "home"})) << "the lists show the kept order";
        EXPECT_LT(drawn.window->bounds("space-zed")->origin.y, drawn.window->bounds("space-home")->origin.y);
    }
    live.reset();
    auto again = fixture.open();
    EXPECT_EQ(ids_of(again->spaces({}).value().workspace), (std::vector<std::string>{"zed", "home"}));
}

TEST(LiveSpaces, ASpaceWhoseFileCantBeRewrittenIsShownWithItsReasonAndTheRestStillBuild) {
    Fixture fixture("unwritable");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("Zed", "", "blue"));
    auto zed = live->host()->space("zed").value();
    // The landed app is missing from the kept order, so the next snapshot has to rewrite
    // space.json. That gives it a reason to meet the folder put there below.
    land(zed, {{"a", "Alpha"}});
    fs::remove(fixture.space("zed") / "space.json");
    fs::create_directory(fixture.space("zed") / "space.json");  // a folder: the rewrite fails
    auto built = live->spaces({});
    ASSERT_TRUE(built) << built.error().to_string();
    EXPECT_EQ(ids_of(built->workspace), (std::vector<std::string>{"home", "zed"}));
    ASSERT_TRUE(built->homes.at("zed").unreached);
    // The space itself can be opened, yet a failed rewrite is shown in the same way as one that
    // did not open.
    EXPECT_EQ(built->homes.at("zed").unreached->kind, live::home::Unreached::Kind::DidNotOpen);
    EXPECT_FALSE(built->homes.at("home").unreached);
}

TEST(LiveSpaces, RemovingAnAppDeletesOnlyTheConversationsAboutItAlone) {
    Fixture fixture("remove-app");
    auto live = fixture.open();
    auto home = live->host()->home().value();
    land(home, {{"a", "Alpha"}, {"b", "Beta"}});
    // The four differ in how they touch a: a alone, a with b, about a, and not at all. The first
    // and third must go.
    fixture.records->kept["home"] = {record("only-a", {"a"}), record("a-and-b", {"a", "b"}), record("about-a", {}, "a"),
                                     record("drafts-b", {}, std::nullopt, "b")};
    // Working copies belong to a conversation id; this one is made so that its removal along with
    // the conversation can be seen.
    auto const copy = zorv_host::turns::work_copy(home, "only-a");
    ASSERT_TRUE(copy) << copy.error().to_string();
    auto removed = fixture.finish(live->remove_app("home", "a"));
    ASSERT_TRUE(removed) << removed.error();
    std::vector<std::string> left;
    for (auto const& record : fixture.records->kept["home"])
        left.push_back(record.id);
    // a-and-b still has b to talk about, so it stays although a is gone.
    EXPECT_EQ(left, (std::vector<std::string>{"a-and-b", "drafts-b"}));
    EXPECT_FALSE(fs::exists(fixture.space("home") / "apps" / "a"));
    EXPECT_FALSE(fs::exists(copy->dir));  // the removed conversation's working copy

    auto missing = fixture.finish(live->remove_app("nowhere", "zz"));
    ASSERT_FALSE(missing);
    // The space doesn't open, so there is no name to look up and the id zz takes its place in the
    // sentence.
    EXPECT_EQ(missing.error(), "zz stays. Try again.");
    auto renamed = fixture.finish(live->rename_app("home", "b", "Bravo"));
    ASSERT_TRUE(renamed) << renamed.error();
    EXPECT_EQ(zorv_host::space::app(home, "b").value().name, "Bravo");
}

TEST(LiveSpaces, ThemeOfAllSpacesKeepsATheSpacesFileAndClearsOwnThemes) {
    Fixture fixture("themes");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("Art", "", "blue"));
    std::string const theme = R"({"name":"Notebook","light":{"bg":"#EFE9DD","panel":"#FBF8F2","ink":"#2B2620","accent":"#C8371E"},)"
                              R"("dark":{"bg":"#191613","panel":"#221E1A","ink":"#EFE8DC","accent":"#E0573C"}})";
    fs::create_directories(fixture.space("art") / "themes");
    put_file(fixture.space("art") / "themes" / "notebook.json", theme);
    // Gives home a theme of its own, so that clearing it can be seen after a theme is chosen for
    // all spaces.
    ASSERT_TRUE(live->keep_theme("home", {"zorv", {}}));
    ASSERT_TRUE(live->keep_theme_of_all_spaces({"notebook", {}}));
    auto kept = kept_settings(fixture.root.path).theme;
    EXPECT_EQ(kept.choice.id, "notebook");
    // The whole theme is copied into the settings, not just its id: the file lies in art's folder,
    // where the other spaces don't look. The comparison uses compact JSON, so spacing doesn't
    // count.
    ASSERT_TRUE(kept.file);
    EXPECT_EQ(zorv_core::json::compact(*kept.file), zorv_core::json::compact(zorv_core::json::parse(theme).value()));
    EXPECT_EQ(live::space_file::space_file_in("home", fixture.space("home")).theme, std::nullopt);
    auto built = live->spaces({});
    ASSERT_TRUE(built);
    EXPECT_EQ(built->workspace.all_spaces.look().spec.id, "notebook");
}

TEST(LiveSpaces, PageHistoriesAreWrittenOnlyWhenTheyChange) {
    Fixture fixture("pages");
    auto live = fixture.open();
    auto home = live->host()->home().value();
    zorv_core::pages::PageHistory history;
    history.pages.push_back({"list", {}, "List"});
    ASSERT_TRUE(live::keep_pages(home, "todo", history));
    // Noted after the first write. Keeping an equal history again must leave this inode as it is.
    auto written = inode_of(fixture.space("home") / "space.json");
    ASSERT_TRUE(live::keep_pages(home, "todo", history));
    EXPECT_EQ(inode_of(fixture.space("home") / "space.json"), written);
    EXPECT_EQ(live::kept_pages(home, "todo")->pages, history.pages);
    // An app with no history gives nothing, which a caller can tell from a history with no pages.
    EXPECT_EQ(live::kept_pages(home, "other"), std::nullopt);
}

// ---- window data -----------------------------------------------------------------------------

TEST(LiveData, ReleaseNotesUpToTheRunningVersionOneEach) {
    Fixture fixture("updates");
    auto live = fixture.open();
    EXPECT_EQ(live->kept_published(), std::nullopt);
    // A broken updates.json reads as if there were none, as with a first start, and is no error.
    put_file(fixture.root.path / "updates.json", "{ not json");
    EXPECT_EQ(live->kept_published(), std::nullopt);
    zorv_mac::feed::Published published{{1, 3, 0}, "https://example.org/get", {}};
    // The minor version serves as the day in January as well, so each update gets a valid date of
    // its own.
    auto update = [](unsigned minor, std::string notes) {
        return zorv_mac::feed::Update{{1, minor, 0}, {2026, 1, static_cast<std::uint8_t>(minor)}, std::move(notes)};
    };
    // The running version is 1.2.0. 1.3.0 is too new and is left out, of the two notes for 1.2.0
    // the first is taken, and 1.1.0 follows, so two notes remain.
    published.updates = {update(3, "three"), update(2, "two"), update(2, "two again"), update(1, "one")};
    ASSERT_TRUE(live->keep_published(published));
    auto bytes = file_bytes(fixture.root.path / "updates.json");
    EXPECT_EQ(bytes.back(), '}');
    EXPECT_EQ(bytes, zorv_test::python_pretty(fixture.root.path / "updates.json"));
    auto data = live->data();
    ASSERT_TRUE(data) << data.error().to_string();
    auto const& notes = data->settings.release_notes;
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].notes, "two");
    EXPECT_EQ(notes[1].notes, "one");
    EXPECT_TRUE(data->chats.count("home"));
    EXPECT_TRUE(data->chats.at("home").conversations.empty());
    // No server has been started in this test, so the window's data reports one that is still on
    // its way.
    EXPECT_EQ(data->settings.mcp.state, live::mcp_model::ServerState::Starting);
    EXPECT_EQ(data->settings.cloud.address, live::cloud::default_address);
    EXPECT_TRUE(std::holds_alternative<live::account::signed_in::SignedOut>(data->settings.cloud.signed_in));
    EXPECT_EQ(data->welcome.steps[1].text, "Looking for Claude Code");
    // Asking for a chat list to change creates it when the space has none yet, as the count after
    // it shows.
    EXPECT_TRUE(data->chat_mut("new").conversations.empty());
    EXPECT_TRUE(data->chats.count("new"));
}

// ---- MCP -------------------------------------------------------------------------------------

TEST(LiveMcp, BeforeTheServerStartsAllowingIsRefusedAndTheRestDoesNothing) {
    Fixture fixture("mcp-early");
    auto live = fixture.open();
    auto allowed = fixture.finish(live->allow_mcp_client("Notes bot", {"home"}));
    ASSERT_FALSE(allowed);
    EXPECT_EQ(allowed.error(), "tallowin is still getting its MCP server ready. Try again in a moment.");
    // With no server there is nobody to take the port, so it is not written to mcp.json: reading
    // the root still gives the default.
    live->set_mcp_port(9999);
    EXPECT_EQ(zorv_core::mcp_settings::port_in(fixture.root.path), zorv_core::mcp_settings::default_port);
    // No text means no trouble to show, the same answer a change that worked gives.
    EXPECT_EQ(live->reach_with_mcp_client("x", "home", true), std::nullopt);
    EXPECT_TRUE(live->mcp_client_names().empty());
}

// The window's first frame reads nothing of mcp.json: the port in it shows once the server
// that reads it on the pool has started.
TEST(LiveMcp, TheFirstFrameWaitsForNoMcpSettings) {
    Fixture fixture("mcp-first-frame");
    // The stream is a temporary and closes at the end of the statement, so the whole file is on
    // disk before the opening.
    std::ofstream(fixture.root.path / "mcp.json") << R"({"port": 7399, "clients": []})";
    auto live = fixture.open();
    auto const first = live->data();
    ASSERT_TRUE(first) << first.error().to_string();
    EXPECT_EQ(first->settings.mcp.state, live::mcp_model::ServerState::Starting);
    EXPECT_EQ(first->settings.mcp.address, "");
    // 0 means that the port is not known yet, and the 7399 in the file shows later.
    EXPECT_EQ(first->settings.mcp.port, 0u);
    // starting_mcp does its work on the pool and hands back the server; the live state uses it
    // only once it has been kept.
    live->keep_mcp_server(fixture.finish(live->starting_mcp()));
    auto const started = live->mcp();
    EXPECT_EQ(started.state, live::mcp_model::ServerState::WaitingForClient);
    EXPECT_EQ(started.port, 7399u);
}

TEST(LiveMcp, TheStartedServerKeepsTokensPerRootAndReachesSpacesInOrder) {
    Fixture fixture("mcp");
    auto opening = fixture.opening();
    // Taken before the opening is moved, to look into the same secret store that the live state
    // will write to.
    auto secrets = std::dynamic_pointer_cast<zorv_mac::secrets::Memory>(opening.mac.mcp_secrets);
    auto opened = live::Live::open(std::move(opening));
    ASSERT_TRUE(opened);
    auto& live = **opened;
    live.keep_mcp_server(fixture.finish(live.starting_mcp()));
    ASSERT_TRUE(live.mcp_started());
    // Port 0 lets the system pick a free one, so the test doesn't depend on a certain port being
    // unused.
    live.set_mcp_port(0);
    ASSERT_TRUE(live.create_space("Work", "", "blue"));
    auto allowed = fixture.finish(live.allow_mcp_client("Notes bot", {"home"}));
    ASSERT_TRUE(allowed) << allowed.error();
    auto id = allowed->client.id;
    live.keep_mcp_setup(*allowed);
    // The key joins the client's id with the root, so two roots on one computer can't overwrite
    // each other's tokens. The next check shows that the bare id holds nothing.
    EXPECT_EQ(secrets->read(id + " for " + fixture.root.path.string()).value(), allowed->token);
    EXPECT_EQ(secrets->read(id).value(), std::nullopt);

    // The client starts with home. Adding work gives home, work; adding home again moves it
    // behind, giving work, home. Taking away a space it never had changes nothing and is no
    // trouble.
    EXPECT_EQ(live.reach_with_mcp_client(id, "work", true), std::nullopt);
    EXPECT_EQ(live.reach_with_mcp_client(id, "home", true), std::nullopt);  // moves to the end
    EXPECT_EQ(live.reach_with_mcp_client(id, "nowhere", false), std::nullopt);
    auto model = live.mcp();
    ASSERT_EQ(model.clients.size(), 1u);
    EXPECT_EQ(model.clients[0].spaces, (std::vector<std::string>{"work", "home"}));
    // The sentence follows the order of the spaces in the window, so Personal stands first
    // although home is last in the client's list.
    EXPECT_EQ(model.reaches(model.clients[0]), "Personal and Work");
    EXPECT_EQ(model.setup->name, "Notes bot");
    EXPECT_EQ(model.state, live::mcp_model::ServerState::Answering);
    EXPECT_EQ(live.mcp_client_names().at(id), "Notes bot");

    // Taking a client back must remove its token, its setup text and its entry together. With the
    // last client gone the server waits for one again.
    EXPECT_EQ(fixture.finish(live.revoke_mcp_client(id)), std::nullopt);
    EXPECT_EQ(secrets->read(id + " for " + fixture.root.path.string()).value(), std::nullopt);
    EXPECT_FALSE(live.mcp().setup) << "the way to connect a client taken back goes";
    EXPECT_TRUE(live.mcp().clients.empty());
    EXPECT_EQ(live.mcp().state, live::mcp_model::ServerState::WaitingForClient);
}

TEST(LiveMcp, ApprovalsReachTheWindowAndEveryAnswerEndsTheServersWaitAtOnce) {
    Fixture fixture("asking");
    auto live = fixture.open();
    auto receiver = live->take_asking();
    // Drives one approval through the server's own wait, as a client thread does, while the
    // window answers from the channel.
    auto asked_and = [&](std::function<void(live::AskedOfThePerson)> window) {
        // The window's side has to run on another thread, because person_answered blocks this one
        // until the answer comes. It takes one request and ends.
        std::thread ui([&] {
            for (;;) {
                auto polled = receiver.receive_for(std::chrono::seconds(30));
                if (auto* item = std::get_if<live::AskedOfThePerson>(&polled)) {
                    EXPECT_EQ(item->asked.client, "Notes bot");
                    window(std::move(*item));
                }
                return;
            }
        });
        auto start = std::chrono::steady_clock::now();
        // The longest wait is five minutes. The check against 60 seconds below therefore shows
        // that the answer ended the wait, not the limit.
        auto answer = zorv_host::mcp::person_answered(
            [&](zorv_host::mcp::AskedFirst asked, zorv_host::mcp::Reply reply) {
                live::mcp::Sheets(live->asking_sender()).ask(std::move(asked), std::move(reply));
            },
            zorv_host::mcp::AskedFirst{"Notes bot", "Personal", "add a row"}, std::chrono::minutes(5));
        ui.join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        return answer;
    };
    EXPECT_TRUE(asked_and([](live::AskedOfThePerson item) { item.answer(true); }));
    auto no = asked_and([](live::AskedOfThePerson item) { item.answer(false); });
    ASSERT_FALSE(no);
    EXPECT_EQ(no.error(), "The person didn't allow this in tallowin, so nothing changed.");
    // The item is destroyed unanswered when the callback returns. That ends the wait at once, with
    // the same sentence a real silence of five minutes would give.
    auto dropped = asked_and([](live::AskedOfThePerson) {});
    ASSERT_FALSE(dropped);
    EXPECT_EQ(dropped.error(), "The person didn't answer in tallowin within five minutes, so nothing changed. Ask them before trying again.");
    // With the window's end gone the request is dropped on the spot.
    receiver.close();
    // The receiver is closed, so the request can't be delivered and its reply goes unused. The
    // call must come back with an error and not sit out the five minutes.
    auto gone = zorv_host::mcp::person_answered(
        [&](zorv_host::mcp::AskedFirst asked, zorv_host::mcp::Reply reply) {
            live::mcp::Sheets(live->asking_sender()).ask(std::move(asked), std::move(reply));
        },
        zorv_host::mcp::AskedFirst{"Notes bot", "Personal", "add a row"}, std::chrono::minutes(5));
    ASSERT_FALSE(gone);
}

}

namespace {

// Under ZORV_TRASH_TEST (tests/app/live_trash.sh): the folder goes to the desktop's Trash.
TEST(LiveTrash, ARemovedSpaceLandsInTheTrash) {
    // Skipped unless the variable is set, because this test moves a folder to the real Trash of
    // the desktop.
    if (!std::getenv("ZORV_TRASH_TEST"))
        GTEST_SKIP() << "runs under tests/app/live_trash.sh";
    Fixture fixture("trash");
    auto opening = fixture.opening();
    // Replaces the fixture's rename inside the root with the program's own mover; the rest of the
    // opening stays the same.
    opening.mac.trash = zorv_mac::services::move_to_trash;
    auto live = std::move(live::Live::open(std::move(opening)).value());
    ASSERT_TRUE(live->create_space("Old notes", "", "blue"));
    ASSERT_TRUE(live->remove_space("old-notes"));
    EXPECT_FALSE(fs::exists(fixture.space("old-notes")));
    // trash-list prints where each item came from, so the folder's old path must be in its output.
    EXPECT_NE(zorv_test::command_output("trash-list").find(fixture.space("old-notes").string()), std::string::npos);
}

}

namespace {

TEST(LiveSafety, ASpaceThatDoesntOpenIsTheTasksErrorAndAChangeIsTakenBack) {
    Fixture fixture("safety");
    auto live = fixture.open();
    auto held = fixture.finish(live->files_held("nowhere", {}));
    ASSERT_FALSE(held);
    // The reason is the same for the three tasks, but each reports it in its own error type: here
    // a cloud failure, for the undo an undo_failure::Failed.
    EXPECT_EQ(held.error(), live::cloud::failed("there is no space nowhere"));
    auto log = fixture.finish(live->activity_log("nowhere"));
    ASSERT_FALSE(log);
    auto undone = fixture.finish(live->undo_space_change("nowhere", 1));
    ASSERT_FALSE(undone);
    EXPECT_EQ(std::get<zorv_host::turns::undo_failure::Failed>(undone.error()).text, "there is no space nowhere");

    auto home = live->host()->home().value();
    land(home, {{"a", "Alpha"}});
    // A rename made after the landing, so the landing is not the last thing done to the space when
    // it is undone.
    ASSERT_TRUE(live->edit_space("home", "Home base", "", "blue"));
    auto entries = fixture.finish(live->activity_log("home"));
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->empty());
    auto changes = zorv_host::space::activity(home, 10).value();
    // The landing is found by the apps it touched and not by its place, so other changes in the
    // list don't matter.
    auto landing = std::find_if(changes.begin(), changes.end(), [](auto const& c) { return c.apps == std::vector<std::string>{"a"}; });
    ASSERT_NE(landing, changes.end());
    auto taken_back = fixture.finish(live->undo_space_change("home", landing->id));
    EXPECT_TRUE(taken_back);
    auto recorded = zorv_host::space::recorded_apps(home).value();
    // Undoing the landing removes a from the recorded apps, which is the effect the person sees.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "a"), 0);
}

TEST(LiveSafety, AnExportIsWrittenIntoTheChosenFolder) {
    Fixture fixture("export");
    auto live = fixture.open();
    land(live->host()->home().value(), {{"a", "Alpha"}});
    auto target = fixture.root.path / "out";
    fs::create_directories(target);
    auto exported = fixture.finish(live->export_space("home", {"a"}, true, target));
    ASSERT_TRUE(exported) << live::cloud::trouble(exported.error()) << exported.error().text;
    EXPECT_TRUE(fs::exists(exported->second));
    // Searching backwards from position 0 can match at the very start alone, so this asks whether
    // the path begins with the target folder.
    EXPECT_EQ(exported->second.string().rfind(target.string(), 0), 0u) << exported->second;
    auto unknown = fixture.finish(live->export_space("nowhere", {}, true, target));
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), live::cloud::failed("there is no space nowhere"));
}

TEST(LiveCarry, ABroughtSpaceKeepsOneEntryInTheOrder) {
    Fixture fixture("brought");
    auto live = fixture.open();
    ASSERT_TRUE(live->create_space("Garden", "", "blue"));
    // garden is already in the order from create_space, so both calls below meet an entry that
    // exists. The empty letter is filled in from the name, giving G.
    live::Live::Brought brought{"garden", {"Garden", "", "green"}};
    ASSERT_TRUE(live->keep_brought_space(brought));
    ASSERT_TRUE(live->keep_brought_space(brought));
    EXPECT_EQ(kept_settings(fixture.root.path).spaces, (std::vector<std::string>{"home", "garden"}));
    EXPECT_EQ(live::space_file::space_file_in("garden", fixture.space("garden")).letter, "G");
}

}

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// One JSON-RPC request to the MCP server on loopback; the body of its answer.
std::string posted(std::uint16_t port, std::string const& body, std::string const& token) {
    // A plain socket plays the client, so the request passes through the server's real HTTP side.
    // A failure to connect gives an empty text, which the callers' searches then report as a
    // missing answer.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return "";
    }
    // The length is counted in bytes, as HTTP asks; the server needs it to know where the request
    // ends while the connection stays open.
    auto request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nAuthorization: Bearer " + token +
                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string got;
    // The server may keep the connection open after answering, so waiting for its close could take
    // the full minute. The loop stops as soon as the announced length has arrived.
    for (;;) {
        auto head_end = got.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            auto at = got.find("Content-Length: ");
            // The header must lie before the blank line, so the same words in the body don't
            // count.
            if (at != std::string::npos && at < head_end) {
                auto length = std::stoul(got.substr(at + 16));
                // The name, colon and blank skipped above are 16 characters. With the head ending
                // at 100 and a length of 20, the answer is complete at 124 bytes, 4 of them the
                // blank line.
                if (got.size() >= head_end + 4 + length)
                    break;
            }
        }
        pollfd ready{fd, POLLIN, 0};
        // Gives up after a minute without data and goes on with what has arrived, so a silent
        // server can't hang the test.
        if (::poll(&ready, 1, 60'000) <= 0)
            break;
        char buffer[4096];
        auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    auto head_end = got.find("\r\n\r\n");
    // An answer cut off before the end of its head gives an empty body.
    return head_end == std::string::npos ? "" : got.substr(head_end + 4);
}

// Unlike app_files, this one has a schema: the insert needs the table tasks with its title column.
std::map<std::string, std::string> todo_files() {
    return {{"app.json", R"({"id": "todo", "name": "To-do", "icon": "list", "color": "blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\n\nexport const tasks = table(\"tasks\", {\n  title: text(),\n});\n"},
            {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"}};
}

// A call of Notes bot's that inserts one row, which the person must approve.
std::string const insert = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"home__insert_row","arguments":)"
                           R"({"app":"todo","table":"tasks","values":{"title":"Lunch"},"intent":"Add lunch"}}})";

// The home space with the to-do app landed as a turn lands it, the live state's real MCP
// server started, and "Notes bot" allowed to write there; its requests for the person's
// approval arrive on `receiver`.
struct ServedTodo {
    // The receiver lives here, so requests can reach it for as long as the test holds the struct.
    zorv_agent::channel::Receiver<live::AskedOfThePerson> receiver;
    zorv_host::mcp::McpServer server;
    zorv_host::mcp::AllowedClient allowed;
    // The port the server really listens on, not the 0 that was asked for.
    std::uint16_t port = 0;
    // Notes bot posts its insert; the server's answer once the person's approval ends.
    std::string post_insert() const { return posted(port, insert, allowed.token); }
};

std::optional<ServedTodo> serve_todo(Fixture& fixture, live::Live& live) {
    namespace protocol = zorv_core::protocol;
    auto home = live.host()->home().value();
    auto store = home.store().value();
    protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, zorv_host::space::person(home), "Make apps", {}};
    protocol::TurnApp app;
    app.id = "todo";
    // No earlier version is named, as the app is new to the space.
    app.sources.files = todo_files();
    turn.apps.push_back(app);
    zorv_check::turn::Gate gate{*home.services().frontend, *store, zorv_host::space::me(home).id,
                                [] { return zorv_host::system::fresh_table_id(); }};
    // The folder is placed only if the gate gave no error, since the second half of the condition
    // isn't run after a failure. Failures are added by hand because ASSERT can't be used in a
    // function with a result.
    if (!zorv_check::turn::apply_turn(gate, std::move(turn)) || !zorv_host::space::place_app(home, home.apps_dir(), "todo", todo_files())) {
        ADD_FAILURE() << "the to-do app did not land";
        return std::nullopt;
    }
    zorv_host::space::forget_catalog(home.inner());
    auto receiver = live.take_asking();
    auto server = fixture.finish(live.starting_mcp());
    // The server is kept before the port is set and the client allowed: without a kept server the
    // first does nothing and the second is refused.
    live.keep_mcp_server(server);
    live.set_mcp_port(0);
    auto allowed = fixture.finish(live.allow_mcp_client("Notes bot", {"home"}));
    // Being allowed into a space doesn't cover writing; that is granted apart, and without it the
    // insert would not get as far as the person.
    if (!allowed || !server.set_writes(allowed->client.id, true)) {
        ADD_FAILURE() << "Notes bot was not allowed to write: " << (allowed ? "" : allowed.error());
        return std::nullopt;
    }
    auto const port = zorv_host::mcp::port_of(server.status());
    return ServedTodo{std::move(receiver), std::move(server), std::move(*allowed), port};
}

TEST(LiveMcp, TheRealServersApprovalsReachTheWindowAndEachAnswerEndsTheWait) {
    Fixture fixture("approvals");
    auto live = fixture.open();
    auto served = serve_todo(fixture, *live);
    ASSERT_TRUE(served);
    auto& receiver = served->receiver;
    // The window's side: answers the requests as they come, in the given ways.
    auto answering = [&](std::optional<bool> answer) {
        // The answer is captured by value because the thread outlives the call that starts it. An
        // ASSERT that fails in here ends this thread alone.
        return std::thread([&receiver, answer] {
            auto polled = receiver.receive_for(std::chrono::seconds(60));
            auto* item = std::get_if<live::AskedOfThePerson>(&polled);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->asked.client, "Notes bot");
            EXPECT_EQ(item->asked.space, "Personal");
            if (answer)
                item->answer(*answer);
            // Unanswered, the request is dropped here.
        });
    };
    auto started = std::chrono::steady_clock::now();
    // The answering thread starts first, because post_insert blocks this one until the request has
    // been answered.
    auto window = answering(true);
    auto yes = served->post_insert();
    window.join();
    // The tool's result is JSON held as text inside the JSON answer, so its quotes arrive with a
    // backslash and are searched for in that form.
    EXPECT_NE(yes.find(R"(\"rowsChanged\":1)"), std::string::npos) << yes;
    window = answering(false);
    auto no = served->post_insert();
    window.join();
    EXPECT_NE(no.find("The person didn't allow this in tallowin, so nothing changed."), std::string::npos) << no;
    window = answering(std::nullopt);
    auto dropped = served->post_insert();
    window.join();
    EXPECT_NE(dropped.find("The person didn't answer in tallowin within five minutes"), std::string::npos) << dropped;
    // Three waits together stay under a minute, though the limit for one is five. So the last was
    // ended by the drop.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}


// The same three answers given on the approval sheet the window draws: its buttons answer
// the front request, and a request still waiting when the window goes is dropped.
TEST(LiveMcp, TheApprovalSheetAnswersTheRealServersRequests) {
    Fixture fixture("approval-sheet");
    auto live = fixture.open();
    auto served = serve_todo(fixture, *live);
    ASSERT_TRUE(served);
    auto& receiver = served->receiver;

    // Asks from the shell are ignored here: the approval buttons answer the request itself,
    // without going through Outside.
    struct Quiet final : zorv_mac::shell::Outside {
        void ask(zorv_mac::shell::Ask) override {}
    } outside;
    zorv_mac::shell::Start start;
    start.data = live->data().value();
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "Studio"};
    start.space = "home";
    auto shell = std::make_unique<zorv_mac::shell::Shell>(std::move(start), outside);
    zorv_mac::flows::LiveOps ops(*live, zorv_mac::live::pool_of(fixture.pool.get_executor()));
    // Gives the flows an executor for the window's side. It is not run in this test, which starts
    // no flow that would need it.
    boost::asio::io_context ui;
    zorv_mac::shell::FlowsWindow flows_window(*shell, live.get(), nullptr, {});
    zorv_mac::flows::Flows flows(ops, flows_window, zorv_mac::live::pool_of(ui.get_executor()));
    // The shell holds a bare pointer, so flows has to stay alive for as long as the window is
    // used.
    shell->flows = &flows;
    gui::headless::Host host;
    auto window = host.open({1280, 800}, [&](gui::Window& w, gui::App& app) { return zorv_mac::shell::render(*shell, w, app); });
    window->run_until_idle();

    // The window's side: the request goes to the shell, whose sheet is then clicked.
    auto ask_and = [&](std::optional<char const*> button) {
        std::string answer;
        // The client waits on its own thread, which leaves the window on the test's thread, where
        // it is drawn and clicked. answer is read only after the join.
        std::thread client([&] { answer = served->post_insert(); });
        auto polled = receiver.receive_for(std::chrono::seconds(60));
        auto* item = std::get_if<live::AskedOfThePerson>(&polled);
        EXPECT_TRUE(item);
        if (item)
            shell->asked(std::move(*item));
        // The request was put into the shell from outside a window event, so a redraw has to be
        // asked for before the sheet can be found.
        window->window().refresh();
        window->run_until_idle();
        auto sheet = window->bounds("mcp-approval");
        EXPECT_TRUE(sheet) << "the sheet is drawn";
        if (sheet) {
            EXPECT_FLOAT_EQ(sheet->size.width, zorv_mac::shell::narrow_sheet);
        }
        if (button) {
            EXPECT_TRUE(window->click_element(*button));
        } else {
            // Destroying a waiting request without an answer ends the client's wait, so the join
            // below returns soon.
            shell->approvals.clear();  // the window went with the request waiting
        }
        window->run_until_idle();
        client.join();
        // Whichever way it ended, the request has left the list, so the next round starts with its
        // own request in front.
        EXPECT_TRUE(shell->approvals.empty());
        return answer;
    };
    auto started = std::chrono::steady_clock::now();
    auto yes = ask_and("approval-allow");
    EXPECT_NE(yes.find(R"(\"rowsChanged\":1)"), std::string::npos) << yes;
    EXPECT_FALSE(shell->overlay) << "the last answer closes the sheet";
    auto no = ask_and("approval-refuse");
    EXPECT_NE(no.find("The person didn't allow this in tallowin, so nothing changed."), std::string::npos) << no;
    auto dropped = ask_and(std::nullopt);
    EXPECT_NE(dropped.find("The person didn't answer in tallowin within five minutes"), std::string::npos) << dropped;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

}
