#include "cloud_fixture.h"
#include "fixtures/command_output.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/cloud/support.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

TEST(CloudSupport, ACopySentToSupportOpensReadOnlyForItsSenderOnly) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    auto shared = make_cloud_space(ann, "shared", {"Shared", "S", "blue"});
    ASSERT_TRUE(shared);
    auto const sent = send_to_support(ann, *shared);
    ASSERT_TRUE(sent) << debug(sent.error());
    EXPECT_FALSE(sent->reference.empty());

    // Signed in as another account, the copy is refused; the session goes with the ask.
    auto& ben = cloud.root("ben");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ben, "Ben", "b"));
    auto const refused = open_support_copy(ben, sent->reference);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), CloudProblem::refused("403 This copy was sent by another account."));
    EXPECT_FALSE(std::filesystem::exists(ben.space_dir("support-" + sent->reference).value()));

    auto const copy = open_support_copy(ann, sent->reference);
    ASSERT_TRUE(copy) << debug(copy.error());
    EXPECT_EQ(copy->id(), "support-" + sent->reference);
    auto const database = ann.space_dir(copy->id()).value() / "space.sqlite";
    EXPECT_EQ(zorv_test::command_output("sqlite3 '" + database.string() + "' 'PRAGMA integrity_check'"), "ok\n");
    // A copy of a copy is refused before anything is asked.
    auto const again = send_to_support(ann, *copy);
    ASSERT_FALSE(again);
    EXPECT_EQ(words(again.error()), "a copy sent to support can't be sent to support again");
    EXPECT_EQ(open_support_copy(ann, "../x").error(), CloudProblem::failed("\"../x\" is not a support reference"));
}

}
}
