#include "canned.h"
#include "cloud_fixture.h"
#include "host/cloud/account.h"
#include "host/cloud/sign_in.h"

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

namespace json = zorv_core::json;
using cloud_test::Canned;
using cloud_test::CannedServer;
using cloud_test::Heard;

TEST(CloudMcp, PatchesCarryOnlyWhatChanged) {
    EXPECT_EQ(json::compact(to_json(CloudMcpClientPatch{std::vector<std::string>{"s1"}, std::nullopt, 4})),
              R"({"spaces":["s1"],"version":4})");
    EXPECT_EQ(json::compact(to_json(CloudMcpClientPatch{std::nullopt, true, 4})), R"({"writes":true,"version":4})");
    EXPECT_EQ(json::compact(to_json(CloudMcpClientPatch{std::nullopt, std::nullopt, 4})), R"({"version":4})");
    auto const client = json::read_text(
        R"({"id":"c1","client_id":"x","name":"X","slug":"x","spaces":[],"writes":false,"allows_writes":true,)"
        R"("token_writes":false,"version":2,"created_at":1,"last_used_at":null,"changes":[],"changes_unavailable":false,"more":1})",
        read_mcp_client);
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->last_used_at);
}

TEST(CloudMcp, ClientsOfTheAccountAgainstTheLocalCloud) {
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    EXPECT_EQ(cloud_mcp_clients(ann).error(), signed_out());
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    EXPECT_TRUE(cloud_mcp_clients(ann).value().empty());
    auto const revoked = revoke_cloud_mcp_client(ann, "no/such");
    ASSERT_FALSE(revoked);
    EXPECT_TRUE(revoked.error().is<problem::Refused>()) << debug(revoked.error());
}

TEST(CloudPicture, KeptOnceWholeAndNeverCut) {
    std::string const whole(picture_limit, 'p');
    CannedServer server([&](Heard const& h) -> Canned {
        if (h.target == "/whole")
            return {200, whole};
        if (h.target == "/over")
            return {200, whole + "x"};
        if (h.target == "/small")
            return {200, "png"};
        return {404, ""};
    });
    EXPECT_EQ(picture::fetched(server.address() + "/whole", {}), whole);
    EXPECT_FALSE(picture::fetched(server.address() + "/over", {}));
    EXPECT_FALSE(picture::fetched(server.address() + "/missing", {}));
    EXPECT_FALSE(picture::fetched("file:///etc/passwd", {}));

    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto const access = ann.services().cloud;
    access->keep_session({{"a1", "Ann", {}, server.address() + "/small", "d"}, "t"});
    EXPECT_FALSE(account_picture(ann));
    auto const first = fetch_account_picture(ann);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, picture::picture_at(ann.root(), server.address() + "/small"));
    EXPECT_EQ(account_picture(ann), first);
    access->keep_session({{"a1", "Ann", {}, server.address() + "/whole", "d"}, "t"});
    auto const second = fetch_account_picture(ann);
    ASSERT_TRUE(second);
    EXPECT_FALSE(std::filesystem::exists(*first));
    EXPECT_EQ(std::filesystem::file_size(*second), picture_limit);
    access->keep_session({{"a1", "Ann", {}, server.address() + "/over", "d"}, "t"});
    EXPECT_FALSE(fetch_account_picture(ann));
    EXPECT_FALSE(std::filesystem::exists(picture::picture_at(ann.root(), server.address() + "/over")));
    EXPECT_EQ(server.heard().size(), 6u);  // a picture on disk is not asked for again
}

}
}
