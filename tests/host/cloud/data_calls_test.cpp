// A cloud space's data brought in and taken out through the local cloud service: the import
// of prepared rows under its request id (landed once, refused with the service's sentence),
// the ids it already holds, and the export and its measure, which the service records in
// the activity log it answers.
#include "cloud_fixture.h"
#include "data/store/store.h"
#include "fixtures/notes_app.h"
#include "host/cloud/data_calls.h"
#include "host/cloud/members.h"
#include "host/cloud/moving.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/export/import_prepared.h"
#include "host/export/import_schema.h"
#include "host/space/inner.h"
#include "host/space/person.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

namespace catalog = zorv_data::catalog;
namespace preview = zorv_data::import::preview;
using zorv_core::json::Object;

// The app "notes" with its table notes (a title), landed in a space on this computer.
void add_notes(space::Space const& space) {
    ASSERT_TRUE(zorv_fixtures::notes_app::land(**space.store(), zorv_fixtures::notes_app::titled(), space::me(space).id));
}

preview::TablePreview rows_for(std::string table, std::vector<std::string> const& titles) {
    preview::TablePreview prepared;
    prepared.app = "notes";
    prepared.table = std::move(table);
    for (auto const& title : titles)
        prepared.rows.push_back({std::nullopt, Object{}.add("title", title), {}});
    return prepared;
}

std::string words_of(exports::ImportProblem const& problem) {
    if (auto const* refused = std::get_if<exports::ImportRefused>(&problem))
        return refused->sentence;
    if (auto const* cloud_problem = std::get_if<CloudProblem>(&problem))
        return debug(*cloud_problem);
    return std::get<zorv_core::Error>(problem).to_string();
}

TEST(CloudData, AnImportLandsOnceItsIdsAreCheckedAndTheExportIsTheServices) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    {
        auto local = ann.open_space("alpha", true);
        ASSERT_TRUE(local);
        add_notes(*local);
    }
    auto moved = move_to_cloud(ann, "alpha", {"Alpha", "A", "green"});
    ASSERT_TRUE(moved) << debug(moved.error());
    auto space = ann.space("alpha");
    ASSERT_TRUE(space && space->in_cloud());
    auto& link = *space->link();
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == home::HomeReach::Reached; }));

    auto first = exports::import_prepared(*space, "imp-1", std::nullopt, "Import 2 rows into Notes", {rows_for("notes", {"Milk", "Bread"})});
    ASSERT_TRUE(first) << words_of(first.error());
    EXPECT_EQ(first->rows, 2u);
    EXPECT_EQ(first->tables, 1u);
    ASSERT_EQ(first->commits.size(), 1u);
    auto again = exports::import_prepared(*space, "imp-1", std::nullopt, "Import 2 rows into Notes", {rows_for("notes", {"Milk", "Bread"})});
    ASSERT_TRUE(again) << words_of(again.error());
    EXPECT_EQ(*again, *first) << "the same request id lands once";

    auto refused = exports::import_prepared(*space, "imp-2", std::nullopt, "Import 1 row", {rows_for("gone", {"x"})});
    ASSERT_FALSE(refused);
    EXPECT_EQ(words_of(refused.error()), "There is no table gone in notes.");

    // Ids: one request for every table; 2^53 is past what a cloud space keeps.
    auto colliding = exports::colliding_tables(*space, {{"notes", "Notes", {1, 999}}, {"notes", "other", {std::int64_t(1) << 53}}});
    ASSERT_TRUE(colliding) << colliding.error().to_string();
    EXPECT_EQ(*colliding, (std::set<std::pair<std::string, std::string>>{{"notes", "notes"}}));
    EXPECT_TRUE(exports::colliding_tables(*space, {{"notes", "notes", {999}}}).value().empty());

    auto held = measure_export(*space, {"notes"});
    ASSERT_TRUE(held) << debug(held.error());
    EXPECT_EQ(*held, (zorv_data::exports::FilesHeld{0, 0}));
    auto const logged = activity_log(*space);
    ASSERT_TRUE(logged) << debug(logged.error());
    auto exported = export_data(*space, {"notes"}, false);
    ASSERT_TRUE(exported) << debug(exported.error());
    ASSERT_EQ(exported->tables.size(), 1u);
    EXPECT_EQ(exported->tables[0].rows.size(), 2u);
    auto const after = activity_log(*space).value();
    ASSERT_EQ(after.size(), logged->size() + 1) << "the service records the export";
    EXPECT_EQ(after.back().who.name, "Ann");

    // The data calls go beside the link: a cut link doesn't stop them, while a space the
    // link learned is gone is answered so without a request.
    link.stop();
    link.fall_back(home::HomeReach::CutOff);
    EXPECT_TRUE(measure_export(*space, {"notes"}));
    link.fall_back(home::HomeReach::Gone);
    EXPECT_EQ(measure_export(*space, {"notes"}).error(), space_gone());
    auto unsent = exports::import_prepared(*space, "imp-3", std::nullopt, "Import 1 row", {rows_for("notes", {"x"})});
    ASSERT_FALSE(unsent);
    EXPECT_EQ(unsent.error(), exports::ImportProblem(space_gone())) << "the cloud problem, not a refusal of the rows";
}

// Taking data out and reading the log are the owner's: a plain member's are refused with
// the role's problem, while checking ids (an import's question) is answered.
TEST(CloudData, APlainMembersExportIsNotTheirRole) {
    cloud_test::CloudFixture cloud;
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    auto& [ann, shared] = *made;
    auto const id = shared.link()->cloud_id();
    auto const joined = cloud_test::ben_joins(cloud, ann, id);
    ASSERT_TRUE(joined);
    auto& ben = *joined->root;
    auto const opened = open_cloud_space(ben, "ours", id);
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto& link = *opened->link();
    ASSERT_TRUE(cloud_test::wait_for(link, [&] { return link.reach() == home::HomeReach::Reached; }));

    CloudProblem const not_your_role{problem::NotYourRole{}};
    EXPECT_EQ(measure_export(*opened, {}).error(), not_your_role);
    EXPECT_EQ(export_data(*opened, {}, true).error(), not_your_role);
    EXPECT_EQ(activity_log(*opened).error(), not_your_role);
    EXPECT_TRUE(colliding_ids(*opened, {}).value().empty());
}

}
}
