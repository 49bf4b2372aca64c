/*
 * Checks how the apps of a space are found, named and ordered, using real files in a scratch
 * folder. Lookup by id and the listing of ids go by what lies on disk, while the full listing
 * takes only apps that were landed. A manifest that can be opened but not parsed still yields an
 * app; one that can't be opened is an error.
 */
#include "host/space/app_folders.h"

#include "host/space/sources.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using host_test::Scratch;
using host_test::write_file;

// Joins the JSON by hand without escaping, so id and name must hold no quotes or backslashes.
std::string manifest(std::string const& id, std::string const& name) {
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "icon": "list", "color": "blue"})";
}

TEST(AppFolders, AppDirRefusesBadIdsAndMissingFolders) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    EXPECT_EQ(zorv_host::space::app_dir(space, "To do").error().to_string(), "\"To do\" is not an app id");
    EXPECT_EQ(zorv_host::space::app_dir(space, "../x").error().to_string(), "\"../x\" is not an app id");
    EXPECT_EQ(zorv_host::space::app_dir(space, "todo").error().to_string(), "there is no app todo in the space alpha");
}

TEST(AppFolders, AManifestThatDoesNotReadGivesADefaultOne) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    write_file(space.apps_dir() / "notes/app.json", "{not json");
    auto const app = zorv_host::space::app(space, "notes").value();
    EXPECT_EQ(app.name, "notes");
    EXPECT_EQ(app.icon, "grid");
    EXPECT_EQ(app.color, "orange");
    fs::create_directories(space.apps_dir() / "broken/app.json");  // a folder: can't be read
    EXPECT_FALSE(zorv_host::space::app(space, "broken"));
    // Where app() fails, app_name() still answers, falling back to the id.
    EXPECT_EQ(zorv_host::space::app_name(space, "broken"), "broken");
    EXPECT_EQ(zorv_host::space::app_name(space, "themes"), "Themes");
}

TEST(AppFolders, AppIdsAreFoldersWithAManifestAndAnAppId) {
    Scratch scratch;
    auto const folder = scratch.root() / "copy";
    // An empty object is enough here: the ids come from the folder names, and the manifest only
    // has to exist. Written b-app first, the two come back sorted.
    write_file(folder / "apps/b-app/app.json", "{}");
    write_file(folder / "apps/a1/app.json", "{}");
    write_file(folder / "apps/Caps/app.json", "{}");
    write_file(folder / "apps/-dash/app.json", "{}");
    write_file(folder / "apps/no-manifest/app.tsx", "");
    write_file(folder / "apps/file", "");
    EXPECT_EQ(zorv_host::space::app_ids(folder).value(), (std::vector<std::string>{"a1", "b-app"}));
    EXPECT_FALSE(zorv_host::space::app_ids(scratch.root() / "nowhere"));
}

TEST(AppFolders, AppsListsRecordedPlacedAppsByLowercaseNameWithoutTheLayout) {
    Scratch scratch;
    auto space = scratch.host().create_space("alpha").value();
    auto todo = host_test::todo_app("zebra");
    // "Apple" and "apple" are equal once lowered, so the ids decide and "first" comes before
    // "second".
    auto second = host_test::todo_app("Apple");
    second["app.json"] = manifest("second", "Apple");
    auto third = host_test::todo_app("apple");
    third["app.json"] = manifest("first", "apple");
    // Lowered as Unicode has it, "Élan" comes after "éclair"; as bytes, "É" comes before "é".
    auto capital = host_test::todo_app("Élan");
    capital["app.json"] = manifest("elan", "Élan");
    auto small = host_test::todo_app("éclair");
    small["app.json"] = manifest("eclair", "éclair");
    for (auto* files : {&second, &third, &capital, &small}) {
        files->erase("schema.ts");
        (*files)["app.tsx"] = "import { Text } from \"zorv\";\nexport default function A() { return <Text>a</Text>; }\n";
    }
    auto landed = host_test::land(space, {{"todo", todo}, {"second", second}, {"first", third}, {"elan", capital}, {"eclair", small}});
    ASSERT_TRUE(std::holds_alternative<zorv_core::protocol::turn_answer::Landed>(landed))
        << zorv_core::protocol::diagnostic(landed);
    // Put on disk without being landed. Its name "A" would sort ahead of all others, so it would
    // show at once if folders alone counted.
    write_file(space.apps_dir() / "unrecorded/app.json", manifest("unrecorded", "A"));
    std::vector<std::string> ids;
    // Kept in a variable because looping over value() of a temporary result could leave the loop
    // reading a destroyed list.
    auto const listed = zorv_host::space::apps(space).value();
    for (auto const& app : listed)
        ids.push_back(app.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"first", "second", "todo", "eclair", "elan"}));  // equal names by id
}

}
