// The store's recordings of people: decisions, the maker, the activity log and the index
// queue, each one call under the connection lock; watchers hear changes of people only.
#include "data/store/app_roles.h"
#include "data/store/sqlite_store.h"

#include <gtest/gtest.h>

using namespace zorv_data;
using namespace zorv_data::store;

namespace {

// Every person made here asks from the device "desk"; only the id and the name differ.
members::Authenticated as(std::string id, std::string name) {
    return members::Authenticated{audit::Asker{{std::move(id), std::move(name)}, "desk"}, std::nullopt};
}

}

TEST(StorePeople, DecisionsThatChangeMembersAreToldAndLogged) {
    auto store = SqliteStore::open_path(":memory:").value();
    int told = 0;
    auto watch = store->watch([&](Changed const& changed) {
        // Checked on each call, so a change of people that also claimed a commit would fail here.
        EXPECT_TRUE(changed.members);
        EXPECT_FALSE(changed.change);
        ++told;
    });
    auto const owner = as("o", "Olive");
    // The maker becomes the space's owner, which is what lets o give roles below.
    ASSERT_TRUE(store->record_made(owner.asker));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store->roles()->role_of("o"), roles::SpaceRole::Owner);
    // Recording a member is not told to the watchers: the count is 1 before this and 2 after the
    // decision that follows.
    ASSERT_TRUE(store->record_member(zorv_core::host::Member::make("m", "Max"), 10));
    auto const given = store->decide(members::step::GiveRole{"m", roles::SpaceRole::Admin}, owner);
    ASSERT_TRUE(given) << given.error().to_string();
    EXPECT_EQ(*given, members::Decision{true});
    EXPECT_EQ(told, 2);
    // The roles the store holds were read again after the decision.
    EXPECT_EQ(store->roles()->role_of("m"), roles::SpaceRole::Admin);
    // A refused decision is still a successful answer that holds Refused, so both have to be
    // checked. The person x has no role here and tries to change the owner's; the watchers hear
    // nothing of it.
    auto const refused = store->decide(members::step::GiveRole{"o", roles::SpaceRole::Guest}, as("x", "X"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(std::holds_alternative<members::Refused>(*refused));
    EXPECT_EQ(told, 2);
    ASSERT_TRUE(store->record(owner.asker, audit::event::SentToSupport{}));
    auto const log = store->activity_log().value();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.back().what, audit::Audited{audit::event::SentToSupport{}});
    // broken answers Intact when the log's chain holds from entry to entry.
    EXPECT_TRUE(std::holds_alternative<audit::chain::Intact>(audit::broken(log)));
    auto const due = store->index_due().value();
    ASSERT_FALSE(due.empty());
    // Marking the newest seq as written clears the whole queue, not just that entry.
    ASSERT_TRUE(store->index_written(due.back().seq));
    EXPECT_TRUE(store->index_due()->empty());
}

TEST(StorePeople, ADepartureDropsTheRolesTheStoreHolds) {
    auto store = SqliteStore::open_path(":memory:").value();
    ASSERT_TRUE(store->change_roles(roles::change::SpaceRole{"m", roles::SpaceRole::Admin}));
    EXPECT_EQ(store->roles()->role_of("m"), roles::SpaceRole::Admin);
    ASSERT_TRUE(store->record_member(zorv_core::host::Member::make("m", "Max"), 10));
    ASSERT_TRUE(store->record_departure("m", 20));
    // Without a recorded role a person counts as Member, so that is what remains once Admin is
    // dropped.
    EXPECT_EQ(store->roles()->role_of("m"), roles::SpaceRole::Member);
    // A departed member stays in the list, marked with the time of leaving.
    EXPECT_EQ(store->members()->front().left_at, std::optional<std::int64_t>(20));
}

// The one person of an unshared space holds every app role through "*": read through the
// store, that is each role its apps name; anyone else holds their own rows.
TEST(StorePeople, AHolderOfEveryAppRoleHoldsTheRolesTheAppsName) {
    auto store = SqliteStore::open_path(":memory:").value();
    // roles is pasted into app.json as it stands, so it has to be a JSON array already.
    auto const app = [](std::string id, std::string roles) {
        return SourcesChange{id, std::nullopt,
                             {{"app.json", R"({"id":")" + id + R"(","name":"N","icon":"i","color":"c","roles":)" +
                                               roles + "}"}},
                             {}};
    };
    Apply change;
    // The third app has no app.json and so names no roles; it must not disturb the others.
    change.sources = {app("notes", R"(["editor","approver"])"), app("tasks", R"(["editor"])"),
                      SourcesChange{"plain", std::nullopt, {{"app.tsx", "export default 1"}}, {}}};
    ASSERT_TRUE(store->apply(Stamp::make("person:p", "Make"), change));
    ASSERT_TRUE(store->change_roles(roles::change::EveryAppRole{"p", true}));
    ASSERT_TRUE(store->change_roles(roles::change::AppRole{"m", "editor", true}));
    // Both apps name editor, yet it is listed once, and approver comes first although notes names
    // it second.
    EXPECT_EQ(app_roles_of(*store, *store, "p").value(), (std::vector<std::string>{"approver", "editor"}));
    EXPECT_EQ(app_roles_of(*store, *store, "m").value(), (std::vector<std::string>{"editor"}));
    EXPECT_TRUE(app_roles_of(*store, *store, "x").value().empty());
}
