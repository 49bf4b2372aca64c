// Two data roots share a space through the local cloud service in process, the whole road
// in one test: a space made on this computer moves to the cloud, the other root joins it by
// an invitation, both see rows, presence and pointers; a cut connection falls back and
// comes back with the waiting requests sent again; the space comes back to a root as a new
// space, and a copy sent to support opens read-only.
#include "cloud_fixture.h"
#include "core/fingerprint.h"
#include "fixtures/command_output.h"
#include "host/cloud/members.h"
#include "host/cloud/moving.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/cloud/support.h"
#include "host/data_host/app_data.h"
#include "host/live/people.h"
#include "host/space/person.h"
#include "host/space/read_only.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <span>

namespace zorv_host::cloud {
namespace {

namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
namespace host = zorv_core::host;
using cloud_test::wait_for;
using home::HomeReach;

host::Write note(std::string const& title) {
    return {"notes", {host::Edit(host::Insert{"notes", json::Object().add("title", title)})}, "Add " + title};
}

// Ben takes the invitation `asked` to Ann's cloud space `cloud_id` and opens it on a root of
// his own ("ours"), once its link is reached and the notes app is there; none, with the
// step that failed added to the test's failures.
std::optional<space::Space> ben_opens(cloud_test::CloudFixture& cloud, Host& ann, std::string const& cloud_id,
                                      InvitationAsked const& asked, Host*& ben) {
    auto const joined = cloud_test::join_by_invitation(cloud, ann, cloud_id, asked, "ben", "Ben", "Ben's computer");
    if (!joined)
        return std::nullopt;
    ben = joined->root;
    auto opened = open_cloud_space(*ben, "ours", cloud_id);
    if (!opened) {
        ADD_FAILURE() << "Ben's root opens the space: " << opened.error().to_string();
        return std::nullopt;
    }
    auto& link = *opened->link();
    if (!wait_for(link, [&] { return link.reach() == HomeReach::Reached && link.app("notes"); })) {
        ADD_FAILURE() << "the space reached Ben's root with its notes app";
        return std::nullopt;
    }
    return std::move(*opened);
}

// The rows a live query heard last, and every answer it heard.
struct HeardRows {
    std::mutex lock;
    std::vector<host::QueryAnswer> answers;
    std::vector<std::string> titles() {
        std::scoped_lock guard(lock);
        for (auto at = answers.rbegin(); at != answers.rend(); ++at)
            if (auto const* rows = std::get_if<host::Rows>(&*at)) {
                std::vector<std::string> titles;
                for (auto const& row : rows->rows)
                    titles.push_back(*row.find("title")->string());
                return titles;
            }
        return {};
    }
    // Subscribes the app's query of every note; what it hears lands here.
    template<class AppData>
    auto listen(AppData& notes) {
        std::vector<std::string> const parts{"select id, title from notes order by id"};
        host::Query const query{"notes", zorv_core::Fingerprint::of_template(std::span<std::string const>(parts)), {}};
        return notes.subscribe(query, [this](host::QueryAnswer answer) {
            std::scoped_lock guard(lock);
            answers.push_back(std::move(answer));
        });
    }
};

struct CommitReplies {
    std::mutex lock;
    std::vector<zorv_core::Result<host::Commit, host::Message>> got;
    host::CommitReply reply() {
        return [this](zorv_core::Result<host::Commit, host::Message> answer) {
            std::scoped_lock guard(lock);
            got.push_back(std::move(answer));
        };
    }
    std::size_t count() {
        std::scoped_lock guard(lock);
        return got.size();
    }
};

TEST(CloudEndToEnd, TwoRootsShareASpaceFromItsMoveToItsSupportCopy) {
    cloud_test::CloudFixture cloud(true);
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "Ann's computer"));

    // A space on Ann's computer moves to the cloud and gets its notes app there.
    ASSERT_TRUE(ann.open_space("alpha", true));
    auto const moved = move_to_cloud(ann, "alpha", {"Alpha", "A", "green"});
    ASSERT_TRUE(moved) << debug(moved.error());
    auto ann_space = ann.space("alpha").value();
    ASSERT_TRUE(ann_space.in_cloud());
    auto& ann_link = *ann_space.link();
    ASSERT_TRUE(wait_for(ann_link, [&] { return ann_link.reach() == HomeReach::Reached; }));
    auto const landed = turns::answer_turn(
        ann_space, protocol::turn_ask::Apply{"turn-1", std::nullopt, space::person(ann_space), "Make notes",
                                             {{"notes", std::nullopt, {cloud_test::notes_app()}, std::nullopt}}});
    ASSERT_TRUE(landed && *landed) << (landed ? "no answer" : landed.error().to_string());
    ASSERT_TRUE(std::holds_alternative<protocol::turn_answer::Landed>(**landed)) << protocol::diagnostic(**landed);

    // Ben is invited, accepts, and opens the space on his own root.
    InvitationAsked asked;
    asked.whom = Whom::Anyone;
    Host* ben_root = nullptr;
    auto ben_opened = ben_opens(cloud, ann, *moved, asked, ben_root);
    ASSERT_TRUE(ben_opened);
    auto& ben = *ben_root;
    auto& ben_space = *ben_opened;
    auto& ben_link = *ben_space.link();

    // Ben's app subscribes; what Ann's app writes reaches it as rows.
    auto const ben_notes = data_host::AppData::of(ben_space, "notes");
    HeardRows heard;
    auto const subscribed = heard.listen(*ben_notes);
    CommitReplies ann_replies;
    data_host::AppData::of(ann_space, "notes")->write(note("milk"), ann_replies.reply());
    ASSERT_TRUE(wait_for(ben_link, [&] { return heard.titles() == std::vector<std::string>{"milk"}; }))
        << heard.answers.size() << " answers";
    // The commit's reply comes back to Ann on her link's own thread, which may be after Ben
    // heard the row.
    ASSERT_TRUE(wait_for(ann_link, [&] { return ann_replies.count() == 1u; }));
    EXPECT_TRUE(ann_replies.got[0]);

    // Presence one way, a pointer the other.
    space::look_at(ann_space, std::string("notes"));
    ASSERT_TRUE(ann_space.people().share_presence("notes", "reading"));
    ASSERT_TRUE(wait_for(ben_link, [&] {
        auto const here = space::presence(ben_space, "notes");
        return !here.empty() && here[0].member.name == "Ann" && here[0].state == json::Value("reading");
    }));
    space::look_at(ben_space, std::string("notes"));
    ben_space.people().share_pointer("notes", "board", std::pair{10.0, 20.0});
    ASSERT_TRUE(wait_for(ann_link, [&] {
        auto const pointers = space::pointers(ann_space, "notes");
        return pointers.size() == 1 && pointers[0].name == "Ben";
    }));

    // The connections are cut and the next upgrade refused: Ben's link falls back; a write
    // made meanwhile waits, is sent again after the welcome, and its rows come with the
    // subscription sent again.
    std::mutex seen_lock;
    std::vector<HomeReach> seen;
    auto const stop = ben_link.hear_news([&](protocol::FromSpace const&) {
        std::scoped_lock guard(seen_lock);
        seen.push_back(ben_link.reach());
    });
    cloud.service().control().refuse_next_upgrade(503);
    cloud.service().control().cut_connections();
    ASSERT_TRUE(wait_for(ben_link, [&] { return ben_link.reach() == HomeReach::CutOff; }));
    EXPECT_EQ(ben_notes->note(), "tallowin cloud can't be reached right now. What's kept there shows again once it's back.");
    CommitReplies ben_replies;
    ben_notes->write(note("bread"), ben_replies.reply());
    ASSERT_TRUE(wait_for(ben_link, [&] {
        return ben_link.reach() == HomeReach::Reached && ben_replies.count() == 1 &&
               heard.titles() == std::vector<std::string>{"milk", "bread"};
    }));
    stop();
    EXPECT_TRUE(ben_replies.got[0]);
    {
        std::scoped_lock guard(seen_lock);
        EXPECT_NE(std::find(seen.begin(), seen.end(), HomeReach::CutOff), seen.end());
    }

    // The space comes back to Ben's computer as a new space with its app.
    auto const brought = bring_to_this_mac(ben, "ours", "mine");
    ASSERT_TRUE(brought) << debug(brought.error());
    auto const mine = ben.space("mine").value();
    EXPECT_FALSE(mine.in_cloud());
    EXPECT_TRUE(space::sources(mine, "notes"));

    // A copy sent to support opens read-only on Ann's computer.
    auto const sent = send_to_support(ann, ann_space);
    ASSERT_TRUE(sent) << debug(sent.error());
    auto const copy = open_support_copy(ann, sent->reference);
    ASSERT_TRUE(copy) << debug(copy.error());
    auto const database = ann.space_dir(copy->id()).value() / "space.sqlite";
    EXPECT_EQ(zorv_test::command_output("sqlite3 '" + database.string() + "' 'PRAGMA integrity_check'"), "ok\n");
    CommitReplies refused;
    data_host::AppData::of(*copy, "notes")->write(note("tea"), refused.reply());
    ASSERT_EQ(refused.count(), 1u);
    ASSERT_FALSE(refused.got[0]);
    EXPECT_EQ(refused.got[0].error(), space::support_copy_refusal);
}


// A space moved with an app and its rows: the mover's own app, subscribing after the move,
// reads the rows through the cloud link and hears what a member who joined writes.
TEST(CloudEndToEnd, AMovedSpacesAppReadsItsRowsAndTheJoinedMembersWrites) {
    CommitReplies ben_replies;  // outlives the links, whose threads may answer while the test ends
    cloud_test::CloudFixture cloud(true);
    auto& ann = cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "Ann's computer"));
    auto const local = ann.open_space("alpha", true).value();
    auto const landed = turns::answer_turn(
        local, protocol::turn_ask::Apply{"turn-1", std::nullopt, space::person(local), "Make notes",
                                         {{"notes", std::nullopt, {cloud_test::notes_app()}, std::nullopt}}});
    ASSERT_TRUE(landed && *landed) << (landed ? "no answer" : landed.error().to_string());
    CommitReplies before;
    data_host::AppData::of(local, "notes")->write(note("milk"), before.reply());
    ASSERT_EQ(before.count(), 1u);
    ASSERT_TRUE(before.got[0]);

    auto const moved = move_to_cloud(ann, "alpha", {"Alpha", "A", "green"});
    ASSERT_TRUE(moved) << debug(moved.error());
    auto ann_space = ann.space("alpha").value();
    auto& ann_link = *ann_space.link();
    ASSERT_TRUE(wait_for(ann_link, [&] { return ann_link.reach() == HomeReach::Reached && ann_link.app("notes"); }));
    auto const ann_notes = data_host::AppData::of(ann_space, "notes");
    HeardRows heard;
    auto const subscribed = heard.listen(*ann_notes);
    ASSERT_TRUE(wait_for(ann_link, [&] { return heard.titles() == std::vector<std::string>{"milk"}; }))
        << heard.answers.size() << " answers";

    InvitationAsked asked;
    Host* ben_root = nullptr;
    auto ben_opened = ben_opens(cloud, ann, *moved, asked, ben_root);
    ASSERT_TRUE(ben_opened);
    auto& ben_space = *ben_opened;
    data_host::AppData::of(ben_space, "notes")->write(note("bread"), ben_replies.reply());
    ASSERT_TRUE(wait_for(ann_link, [&] { return heard.titles() == std::vector<std::string>{"milk", "bread"}; }))
        << heard.answers.size() << " answers";
}
}
}
