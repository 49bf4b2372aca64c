// A space on this computer sent to support as a packed snapshot in parts, then opened
// again here as the read-only copy.
#include "cloud_fixture.h"
#include "host/cloud/sending.h"
#include "host/cloud/sign_in.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

namespace fs = std::filesystem;
namespace step = moving::moving_step;

TEST(CloudSending, ASpaceHereGoesToSupportInPartsAndItsCopyOpens) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto const alpha = ann.open_space("alpha", true).value();
    // Without a sign-in the sending stops with signed_out; the same call goes through below once
    // Ann has signed in.
    EXPECT_EQ(send_to_support(ann, "alpha").error(), signed_out());
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    // Counted before the sending, so that the one commit the sending itself adds can be told
    // apart.
    auto const commits = alpha.size().value().commits;

    std::vector<moving::Moving> steps;
    auto const sent = send_to_support(ann, "alpha", [&](moving::Moving const& m) { steps.push_back(m); });
    ASSERT_TRUE(sent) << debug(sent.error());
    EXPECT_FALSE(sent->reference.empty());
    // The positions read below need this: with four steps, Preparing is at 0, the first Sending at
    // 1, the last Sending at 2 and Finishing at 3.
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front(), moving::Moving(step::Preparing{}));
    EXPECT_EQ(std::get<step::Sending>(steps[1]).sent, 0u);
    auto const last = std::get<step::Sending>(steps[steps.size() - 2]);
    EXPECT_EQ(last.sent, last.total);
    EXPECT_EQ(steps.back(), moving::Moving(step::Finishing{}));
    EXPECT_FALSE(fs::exists(alpha.folder() / "support.snapshot"));
    EXPECT_EQ(alpha.size().value().commits, commits + 1);  // the sending is in the history

    auto const copy = open_support_copy(ann, sent->reference);
    ASSERT_TRUE(copy) << debug(copy.error());
    EXPECT_EQ(copy->id(), "support-" + sent->reference);
    // The copy has an id of its own and opens like a space, so the refusal has to come from the
    // sending, not from a failed lookup.
    auto const again = send_to_support(ann, copy->id());
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), CloudProblem::failed("a copy sent to support can't be sent to support again"));
}

}
}
