/*
 * Checks what a signed-in account can ask of the cloud: listing, changing and undoing its outside
 * clients, signing in by name, and fetching its picture to disk. CloudFixture supplies the roots
 * and a local cloud for the ordinary paths, while CannedServer steps in where a test must control
 * the exact bytes of an answer. Problems come back as values, so the tests compare them directly
 * or look at their kind. Each test builds its own servers and roots, and within a test the order
 * of calls matters, since later steps rely on the session, versions and files that earlier ones
 * left.
 */
#include "canned.h"
#include "cloud_fixture.h"
#include "host/cloud/account.h"
#include "host/cloud/calls.h"
#include "host/cloud/spaces.h"
#include "host/cloud/sign_in.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zorv_host::cloud {
namespace {

namespace json = zorv_core::json;
using cloud_test::Canned;
using cloud_test::CannedServer;
using cloud_test::Heard;

TEST(CloudMcp, PatchesCarryOnlyWhatChanged) {
    // An unset optional leaves its key out, while the version is written even when it stands
    // alone.
    EXPECT_EQ(json::compact(to_json(CloudMcpClientPatch{std::vector<std::string>{"s1"}, std::nullopt, 4})),
              R"({"spaces":["s1"],"version":4})");
    EXPECT_EQ(json::compact(to_json(CloudMcpClientPatch{std::nullopt, true, 4})), R"({"writes":true,"version":4})");
    EXPECT_EQ(json::compact(to_json(CloudMcpClientPatch{std::nullopt, std::nullopt, 4})), R"({"version":4})");
    // The null last_used_at must come out as an empty optional, and the extra `more` key at the
    // end must not make the read fail.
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
    // The same call is made before and after the sign-in: without a session it is the signed-out
    // problem, with one it is an empty list.
    EXPECT_EQ(cloud_mcp_clients(ann).error(), signed_out());
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "a"));
    EXPECT_TRUE(cloud_mcp_clients(ann).value().empty());
    auto const revoked = revoke_cloud_mcp_client(ann, "no/such");
    ASSERT_FALSE(revoked);
    EXPECT_TRUE(revoked.error().is<problem::Refused>()) << debug(revoked.error());
}

TEST(CloudMcp, AClientTheCloudAllowedHasItsChangesTakenBackAndNoOneElses) {
    namespace host = zorv_core::host;
    cloud_test::CloudFixture cloud(true);
    auto ann_shared = cloud_test::ann_makes_shared(cloud, true);
    ASSERT_TRUE(ann_shared);
    // These are references into ann_shared, and link refers to the space's own link, so ann_shared
    // has to outlive them.
    auto& [ann, space] = *ann_shared;
    auto& link = *space.link();
    // The writes and the read below name the notes app and its table, so this has to succeed
    // first.
    ASSERT_TRUE(cloud_test::land_bare_notes(space));

    // The client is made through the cloud's own route, as the account allows it.
    auto const carrier = signed_in_carrier(ann).value();
    auto const made = carrier.post("/dev/mcp/clients", {},
                                   json::Value(json::Object().add("client_id", "claude").add("name", "Claude")
                                                   .add("spaces", json::Array{link.cloud_id()}).add("writes", true)));
    ASSERT_TRUE(made) << debug(made.error());
    auto const listed = cloud_mcp_clients(ann).value();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].client_id, "claude");
    EXPECT_EQ(listed[0].spaces, std::vector<std::string>{link.cloud_id()});
    // The patch sends back the version that the list showed, and an accepted update raises it by
    // one.
    auto const updated = update_cloud_mcp_client(ann, listed[0].id, {std::nullopt, false, listed[0].version});
    ASSERT_TRUE(updated) << debug(updated.error());
    EXPECT_EQ(updated->version, listed[0].version + 1);
    // `listed` was not read again, so this sends the old version. If the list showed 1, the update
    // above made it 2, and a patch that still says 1 is turned down as changed elsewhere.
    EXPECT_EQ(update_cloud_mcp_client(ann, listed[0].id, {std::nullopt, true, listed[0].version}).error(),
              CloudProblem{problem::ChangedElsewhere{}});

    host::Write write{"notes", {host::Edit(host::Insert{"notes", json::Object().add("title", "milk")})}, "Add milk"};
    // The last argument says who asked: an outside client in the first place, an agent in the
    // second. The same write is made once for each, so the two rows look alike and only their
    // authors differ.
    auto const theirs = write_on_behalf(space, write, {std::string("claude"), std::nullopt});
    ASSERT_TRUE(theirs && theirs->id) << (theirs ? "no commit" : theirs.error());
    auto const agents = write_on_behalf(space, write, {std::nullopt, std::string("codex")});
    ASSERT_TRUE(agents && agents->id);

    // The result has two layers. An outer error means that the cloud could not be asked or
    // refused; the inner optional holds the words for a change that was left alone, so an empty
    // one means it was taken back.
    auto const undone = undo_cloud_mcp_change(ann, link.cloud_id(), *theirs->id);
    ASSERT_TRUE(undone) << debug(undone.error());
    EXPECT_FALSE(*undone);
    auto const rows = read_for_client(space, {"notes", "select title from notes", {}, std::nullopt});
    ASSERT_TRUE(rows) << rows.error();
    EXPECT_EQ(rows->size(), 1u);  // the agent's row stays
    auto const not_a_client = undo_cloud_mcp_change(ann, link.cloud_id(), *agents->id);
    ASSERT_TRUE(not_a_client) << debug(not_a_client.error());
    EXPECT_EQ(*not_a_client, "Only a change one of your outside clients made is taken back here.");
    auto const unknown = undo_cloud_mcp_change(ann, link.cloud_id(), 999999);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(*unknown, "That change isn't in this space.");
}

TEST(CloudSignInByName, OnlyTheCloudsRefusalOfTheNameIsAnswered400) {
    // The window speaks of the name only for a refusal that starts with the status 400;
    // the real cloud refuses an empty name so, and an answer cut short is not that.
    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto const refused = sign_in_to_cloud_by_name(ann, "   ", "a");
    ASSERT_FALSE(refused);
    ASSERT_TRUE(refused.error().is<problem::Refused>()) << debug(refused.error());
    // The carrier builds a refusal's text as the status, a blank and the body, so the blank
    // belongs to the prefix.
    EXPECT_TRUE(std::get<problem::Refused>(refused.error().what).text.starts_with("400 ")) << debug(refused.error());

    // The status is 200 and the length fits the short body, so the transfer itself succeeds. Only
    // the JSON breaks off, which gives the same problem as a server that isn't the cloud.
    CannedServer cut([](Heard const&) -> Canned { return {200, R"({"token":"t","account":{"id":"a1","na)"}; });
    auto& ben = cloud.root("ben");
    ASSERT_TRUE(reach_cloud_at(ben, cut.address()));
    auto const unreadable = sign_in_to_cloud_by_name(ben, "Ben", "b");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), CloudProblem::refused(cut.address() + " isn't tallowin cloud"));
}

TEST(CloudPicture, KeptOnceAndCutAtItsLimit) {
    std::string const whole(picture_limit, 'p');
    // The handler refers to `whole` from the server's threads. `whole` is declared first, so it is
    // destroyed after the server has joined them.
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
    // A longer body is read up to the limit, and what was read is the picture.
    auto const over = picture::fetched(server.address() + "/over", {});
    ASSERT_TRUE(over);
    EXPECT_EQ(over->size(), picture_limit);
    EXPECT_TRUE(*over == whole);
    EXPECT_FALSE(picture::fetched(server.address() + "/missing", {}));
    EXPECT_FALSE(picture::fetched("file:///etc/passwd", {}));

    cloud_test::CloudFixture cloud;
    auto& ann = cloud.root("ann");
    auto const access = ann.services().cloud;
    // The session is set by hand, without a sign-in, so that the picture's address can point at
    // the canned server. Replacing the session later is how the test changes the picture.
    access->keep_session({{"a1", "Ann", {}, server.address() + "/small", "d"}, "t"});
    // account_picture only tells what is already on disk; the request count at the end shows that
    // it asks the server for nothing.
    EXPECT_FALSE(account_picture(ann));
    auto const first = fetch_account_picture(ann);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, picture::picture_at(ann.root(), server.address() + "/small"));
    EXPECT_EQ(account_picture(ann), first);
    // A landing file an earlier failure left goes with the old picture; other files stay.
    auto const folder = first->parent_path();
    // The name has the form of a landing file, so the next fetch clears it, while kept.txt beside
    // it has not. Both streams are temporaries that close at the end of their statement, so the
    // files are complete before the fetch.
    auto const leftover = folder / ".picture-0123456789abcdef0123456789abcdef.Xy12Zq.partial";
    std::ofstream(leftover) << "half";
    std::ofstream(folder / "kept.txt") << "mine";
    access->keep_session({{"a1", "Ann", {}, server.address() + "/whole", "d"}, "t"});
    auto const second = fetch_account_picture(ann);
    ASSERT_TRUE(second);
    EXPECT_FALSE(std::filesystem::exists(*first));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(folder / "kept.txt"));
    EXPECT_EQ(std::filesystem::file_size(*second), picture_limit);
    access->keep_session({{"a1", "Ann", {}, server.address() + "/over", "d"}, "t"});
    auto const cut = fetch_account_picture(ann);
    ASSERT_TRUE(cut);
    EXPECT_EQ(std::filesystem::file_size(*cut), picture_limit);
    EXPECT_FALSE(std::filesystem::exists(*second));
    EXPECT_EQ(fetch_account_picture(ann), cut);
    // Three requests came from picture::fetched (/whole, /over, /missing) and three from the
    // account's pictures (/small, /whole, /over). The file: address and the repeated last fetch
    // added none.
    EXPECT_EQ(server.heard().size(), 6u);  // a picture on disk is not asked for again
}

}
}
