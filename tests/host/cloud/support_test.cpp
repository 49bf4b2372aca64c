#include "cloud_fixture.h"
#include "core/white_space.h"
#include "fixtures/command_output.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/cloud/support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace zorv_host::cloud {
namespace {

TEST(CloudSupport, ACopySentToSupportOpensReadOnlyForItsSenderOnly) {
    cloud_test::CloudFixture cloud;
    auto made = cloud_test::ann_makes_shared(cloud);
    ASSERT_TRUE(made);
    auto& [ann, shared] = *made;
    auto const sent = send_to_support(ann, shared);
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
    // The reference is read in lower case without white space around it; a copy fetched
    // before opens again from its folder.
    std::string shouted;
    for (char c : sent->reference)
        shouted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto const reopened = open_support_copy(ann, "\u00a0 " + shouted + "\n");
    ASSERT_TRUE(reopened) << debug(reopened.error());
    EXPECT_EQ(reopened->id(), copy->id());
    for (std::string const bad : {"../x", "", " \t", "abcg", "ab-12"}) {
        std::string cleaned(zorv_core::white_space::trimmed(bad));
        EXPECT_EQ(open_support_copy(ann, bad).error(),
                  CloudProblem::failed(cleaned + " is no reference of a copy sent to support"))
            << bad;
    }
}

}
}

#include "canned.h"
#include "core/white_space.h"
#include "data/store/restore.h"
#include "data/store/snapshot.h"
#include "data/store/sqlite_store.h"
#include "host/cloud/calls.h"
#include "host/space/person.h"
#include "host/turns/answer.h"

namespace zorv_host::cloud {
namespace {

namespace fs = std::filesystem;
namespace protocol = zorv_core::protocol;
using cloud_test::Canned;
using cloud_test::CannedServer;

std::string sqlite3(fs::path const& database, std::string const& statement) {
    return zorv_test::command_output("sqlite3 '" + database.string() + "' '" + statement + "'");
}

// The snapshot of a cloud space holding a row of more than 1 MiB comes in two chunks; a
// restore fed the first whole and then a damaged second (a chunk of length 0) keeps the
// first committed, rolls the second back and leaves a sound file; a file that already
// holds something is refused before anything is asked.
TEST(CloudSupport, ARestoreWhoseSecondPieceFailsKeepsTheFirstAndASoundFile) {
    cloud_test::CloudFixture cloud(true);
    auto ann_shared = cloud_test::ann_makes_shared(cloud, true);
    ASSERT_TRUE(ann_shared);
    auto& [ann, shared] = *ann_shared;
    auto& link = *shared.link();
    auto const landed = turns::answer_turn(shared, protocol::turn_ask::Apply{"turn-1", std::nullopt, space::person(shared), "Make notes",
                                                                             {{"notes", std::nullopt, {cloud_test::notes_app()}, std::nullopt}}});
    ASSERT_TRUE(landed && *landed && std::holds_alternative<protocol::turn_answer::Landed>(**landed));
    zorv_core::host::Write big{"notes", {zorv_core::host::Edit(zorv_core::host::Insert{"notes", zorv_core::json::Object().add("title", std::string(1200 * 1024, 'x'))})}, "Add a long note"};
    auto const written = write_on_behalf(shared, big, {});
    ASSERT_TRUE(written) << written.error();

    auto snapshot = zorv_data::store::snapshot_of(cloud.service().control().store_of(link.cloud_id())).value();
    std::string whole;
    while (auto chunk = snapshot.next().value())
        whole += *chunk;
    // A 12-byte beginning, then chunks of a little-endian length and that many bytes.
    std::vector<std::size_t> ends;
    for (std::size_t at = 12; at + 4 <= whole.size();) {
        auto const byte = [&](std::size_t i) { return std::size_t{static_cast<unsigned char>(whole[at + i])}; };
        at += 4 + (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        ends.push_back(at);
    }
    ASSERT_GE(ends.size(), 2u);
    ASSERT_EQ(ends.back(), whole.size());
    auto const first = whole.substr(0, ends[0]);
    // The rest of the body goes out once the first chunk is placed (10 s at most): a
    // restore that waited for the whole body would place nothing before then.
    std::atomic<std::size_t> placed = 0;
    std::atomic<bool> placed_alone = false;
    CannedServer server([&](cloud_test::Heard const&) -> Canned {
        Canned canned{200, first + std::string(4, '\0')};
        canned.first_piece = first.size();
        canned.between = [&] {
            auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (placed < first.size() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            placed_alone = placed == first.size();
        };
        return canned;
    });

    auto const folder = cloud.folder() / "restored";
    fs::create_directories(folder);
    auto const database = folder / "copy.sqlite";
    auto const carrier = Carrier::within(server.address(), std::string("tok"), std::chrono::seconds(15));
    auto const restored = restore(carrier, "/dev/support/r1", database, [&](std::size_t n) { placed += n; });
    ASSERT_FALSE(restored);
    EXPECT_TRUE(restored.error().is<problem::Failed>()) << debug(restored.error());
    EXPECT_EQ(placed, first.size());
    EXPECT_TRUE(placed_alone) << "the first chunk was placed only after the rest came";
    EXPECT_EQ(sqlite3(database, "PRAGMA integrity_check"), "ok\n");
    EXPECT_NE(sqlite3(database, "SELECT count(*) FROM _zorv_commits"), "0\n");

    auto const again = restore(carrier, "/dev/support/r1", database);
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().is<problem::Failed>()) << debug(again.error());
    EXPECT_EQ(server.heard().size(), 1u);
}

}
}
