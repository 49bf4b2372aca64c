// The cloud side of a space as the window reads it, from the snapshot its link keeps, and
// the fixed answers of a space on this computer.
#include "cloud_fixture.h"
#include "host/cloud/calls.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/cloud/views.h"
#include "host/export/import_schema.h"
#include "host/home.h"
#include "host/space/person.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv_host::cloud {
namespace {

namespace protocol = zorv_core::protocol;
namespace roles = zorv_core::roles;
using zorv_core::host::Member;

protocol::AppState app(std::string id, std::string name, std::vector<std::string> declared) {
    protocol::AppState state;
    state.id = id;
    state.manifest.id = std::move(id);
    state.manifest.name = std::move(name);
    state.manifest.roles = std::move(declared);
    return state;
}

// The space "shared" of the root, a cloud space with the cloud id "c1".
space::Space cloud_space(Host& root) {
    auto const folder = root.space_dir("shared").value();
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(home::write(home::Cloud{"c1"}, folder));
    return root.space("shared").value();
}

TEST(CloudViews, TheKeptSnapshotAnswersAndASpaceHereHasFixedAnswers) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto space = cloud_space(ann);

    protocol::Snapshot snapshot;
    snapshot.look = protocol::SpaceLook{"Shared", "S", "teal"};
    auto tasks = app("tasks", "Tasks", {"editor"});
    tasks.locked = true;
    tasks.made_by = "person:m2";
    tasks.changers = roles::AppChangers::Admins;
    tasks.users = roles::AppUsers{{"m2"}, {"editor"}, true};
    auto notes = app("notes", "Notes", {"reader", "editor"});
    snapshot.apps = {tasks, notes};
    snapshot.members = {{Member::make("m2", "Ben"), 0, 0, false, roles::SpaceRole::Admin, {"editor", "auditor"}},
                        {Member::make("m3", "Cy"), 0, 0, false, roles::SpaceRole::Member, {}}};
    space.link()->keep(snapshot);

    EXPECT_EQ(cloud_id(space), "c1");
    EXPECT_EQ(cloud_look(space), snapshot.look);
    EXPECT_FALSE(knows_my_roles(space));  // the person here isn't among the members
    EXPECT_EQ(role(space), roles::SpaceRole::Member);
    ASSERT_EQ(locked_apps(space).size(), 1u);
    EXPECT_EQ(locked_apps(space)[0].id, "tasks");
    EXPECT_EQ(app_changers(space, "tasks"), roles::AppChangers::Admins);
    EXPECT_EQ(app_users(space, "tasks"), tasks.users);
    EXPECT_EQ(app_maker(space, "tasks"), "person:m2");
    // An app the snapshot doesn't have.
    EXPECT_EQ(app_changers(space, "ghost"), roles::AppChangers::Members);
    EXPECT_EQ(app_users(space, "ghost"), roles::AppUsers{});
    EXPECT_FALSE(app_maker(space, "ghost"));

    auto const named = app_roles(space);
    EXPECT_EQ(named.named, (std::vector<AppRoleNamed>{{"auditor", {}}, {"editor", {"Tasks", "Notes"}}, {"reader", {"Notes"}}}));
    EXPECT_EQ(named.held_by("m2"), (std::vector<std::string>{"editor", "auditor"}));
    EXPECT_TRUE(named.held_by("m3").empty());
    EXPECT_EQ(named.holders.size(), 1u);

    auto const local = ann.open_space("alpha", true).value();
    EXPECT_FALSE(cloud_id(local));
    EXPECT_FALSE(cloud_look(local));
    EXPECT_TRUE(knows_my_roles(local));
    EXPECT_EQ(role(local), roles::SpaceRole::Owner);
    EXPECT_TRUE(locked_apps(local).empty());
    EXPECT_EQ(app_changers(local, "tasks"), roles::AppChangers::Members);
    EXPECT_EQ(app_roles(local), AppRoles{});
}

// An import into a cloud space is checked against the tables its apps' schema.ts declare
// and the roles of the kept copy, as the local store's catalog and roles serve a space here.
TEST(CloudViews, ACloudSpacesImportSchemaComesFromItsKeptCopy) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto space = cloud_space(ann);

    auto notes = app("notes", "Notes", {});
    notes.sources.files = {{"schema.ts", "import { table, text } from \"zorv/schema\";\n"
                                         "export const notes = table(\"notes\", { title: text(), body: text().optional() });\n"}};
    notes.changers = roles::AppChangers::Admins;
    auto broken = app("broken", "Broken", {});
    broken.sources.files = {{"schema.ts", "export const = table(;\n"}};
    auto locked = app("vault", "Vault", {});
    locked.locked = true;
    locked.sources.files = {{"schema.ts", "import { table, text } from \"zorv/schema\";\n"
                                          "export const secrets = table(\"secrets\", { value: text() });\n"}};
    auto official = app("chat", "Chat", {});
    official.manifest.official = true;
    protocol::Snapshot snapshot;
    snapshot.apps = {notes, broken, locked, official};
    snapshot.members = {{Member::make("m2", "Ben"), 0, 0, false, roles::SpaceRole::Admin, {"writer", "editor"}},
                        {Member::make("m3", "Cy"), 0, 0, false, roles::SpaceRole::Guest, {}}};
    space.link()->keep(snapshot);

    auto schema = exports::import_schema(space);
    ASSERT_TRUE(schema) << schema.error().to_string();
    // The tables of every app whose schema reads, the locked one's too (its rows are
    // refused by the access rules, not hidden); a schema.ts that doesn't parse adds none.
    ASSERT_EQ(schema->tables.tables.size(), 2u);
    auto const& table = schema->tables.tables[0];
    EXPECT_EQ(table.app, "notes");
    EXPECT_EQ(table.name, "notes");
    ASSERT_EQ(table.visible_columns().size(), 2u);
    EXPECT_TRUE(table.visible_columns()[1]->optional);
    EXPECT_EQ(schema->tables.tables[1].app, "vault");
    EXPECT_NE(schema->tables.tables[1].id, table.id);
    // Apps an import may fill: neither locked nor official.
    EXPECT_EQ(schema->apps, (std::map<std::string, std::string>{{"broken", "Broken"}, {"notes", "Notes"}}));
    EXPECT_EQ(schema->roles.role_of("m2"), roles::SpaceRole::Admin);
    EXPECT_EQ(schema->roles.role_of("m3"), roles::SpaceRole::Guest);
    EXPECT_EQ(schema->roles.held_by("m2"), (std::vector<std::string>{"editor", "writer"}));
    EXPECT_TRUE(schema->roles.held_by("m3").empty());
    EXPECT_EQ(schema->roles.changers_of("notes"), roles::AppChangers::Admins);
    EXPECT_EQ(schema->member, space::me(space).id);
    EXPECT_EQ(schema->integer_range, exports::IntegerRange::Bits53);
}

// The cloud's activity entries become the space's changes; one the cloud marks undone is
// marked so, as the store marks it in a space on this computer.
TEST(CloudViews, ACloudSpacesActivityMarksAnUndoneChange) {
    cloud_test::CloudFixture cloud(true);
    auto made = cloud_test::ann_makes_shared(cloud, true);
    ASSERT_TRUE(made);
    auto& [ann, space] = *made;
    auto& link = *space.link();
    ASSERT_TRUE(cloud_test::land_bare_notes(space));
    namespace host = zorv_core::host;
    host::Write write{"notes", {host::Edit(host::Insert{"notes", zorv_core::json::Object().add("title", "milk")})}, "Add milk"};
    auto const written = write_on_behalf(space, write, {std::nullopt, std::string("codex")});
    ASSERT_TRUE(written && written->id) << (written ? "no commit" : written.error());
    auto const commit = *written->id;
    ASSERT_TRUE(turns::try_undo_change(space, commit));
    // The space opened on another computer of Ann's hears the activity with its marks.
    auto& again = cloud.root("ann-again");
    ASSERT_TRUE(sign_in_to_cloud_by_name(again, "Ann", "b"));
    auto const opened = open_cloud_space(again, "shared", link.cloud_id());
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto& heard = *opened->link();
    ASSERT_TRUE(cloud_test::wait_for(heard, [&] {
        auto const activity = heard.snapshot().activity;
        return std::any_of(activity.begin(), activity.end(), [&](auto const& e) { return e.commit == commit && e.undone; });
    }));

    auto const changes = space::activity(*opened, 10);
    ASSERT_TRUE(changes) << changes.error().to_string();
    auto const undone = std::find_if(changes->begin(), changes->end(), [&](auto const& c) { return c.id == commit; });
    ASSERT_NE(undone, changes->end());
    EXPECT_EQ(undone->intent, "Add milk");
    EXPECT_TRUE(undone->undone_by);
    EXPECT_EQ(std::count_if(changes->begin(), changes->end(), [](auto const& c) { return c.undone_by.has_value(); }), 1)
        << "only the change taken back is marked";
}

}
}
