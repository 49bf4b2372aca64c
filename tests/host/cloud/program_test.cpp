// The cloud client against the tallowin-devcloud program itself: writes of one space from
// several openings, runs and computers of one account.
#include "cloud_fixture.h"
#include "host/cloud/calls.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/data_host/app_data.h"
#include "host/space/person.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

#include <future>

namespace zorv_host::cloud {
namespace {
namespace program {

namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
namespace host = zorv_core::host;
using cloud_test::CloudFixture;
using cloud_test::wait_for;
using home::HomeReach;

cloud_test::FixtureSetup program_setup() {
    cloud_test::FixtureSetup setup;
    setup.program = true;
    return setup;
}

// One note written through the notes app of the space, its answer awaited.
zorv_core::Result<host::Commit, host::Message> write_note(space::Space const& space, std::string const& title) {
    auto answered = std::make_shared<std::promise<zorv_core::Result<host::Commit, host::Message>>>();
    auto future = answered->get_future();
    data_host::AppData::of(space, "notes")->write(
        {"notes", {host::Edit(host::Insert{"notes", json::Object().add("title", title)})}, "Add " + title},
        [answered](zorv_core::Result<host::Commit, host::Message> answer) { answered->set_value(std::move(answer)); });
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return tl::make_unexpected(host::Message("no answer within 60 s"));
    return future.get();
}

std::vector<std::string> titles_of(std::vector<json::Object> const& rows) {
    std::vector<std::string> titles;
    for (auto const& row : rows)
        titles.push_back(*row.find("title")->string());
    return titles;
}

// The notes the space holds now, read once.
std::vector<std::string> notes_in(space::Space const& space) {
    auto const rows = read_for_client(space, {"notes", "select title from notes order by id", {}, std::nullopt});
    EXPECT_TRUE(rows) << (rows ? "" : rows.error());
    return rows ? titles_of(*rows) : std::vector<std::string>{};
}

bool reached(space::Space const& space) {
    auto& link = *space.link();
    return wait_for(link, [&] { return link.reach() == HomeReach::Reached && link.app("notes"); });
}

// Ann signs in on a root, and makes the shared space with the notes app there.
space::Space made_with_notes(Host& ann) {
    EXPECT_TRUE(sign_in_to_cloud_by_name(ann, "Ann", "Ann's computer"));
    auto space = make_cloud_space(ann, "shared", {"Shared", "S", "blue"}).value();
    EXPECT_TRUE(wait_for(*space.link(), [&] { return space.link()->reach() == HomeReach::Reached; }));
    auto const landed = turns::answer_turn(
        space, protocol::turn_ask::Apply{"turn-1", std::nullopt, space::person(space), "Make notes",
                                         {{"notes", std::nullopt, {cloud_test::notes_app()}, std::nullopt}}});
    EXPECT_TRUE(landed && *landed && std::holds_alternative<protocol::turn_answer::Landed>(**landed));
    EXPECT_TRUE(reached(space));
    return space;
}

TEST(CloudProgram, WritesFromEveryOpeningRunAndComputerOfOneAccountLandOnceEach) {
    if (!CloudFixture::program_built())
        GTEST_SKIP() << "no tallowin-devcloud program in this build";
    CloudFixture cloud(program_setup());
    auto* ann = &cloud.root("ann");
    auto space = made_with_notes(*ann);
    auto const cloud_id = space.link()->cloud_id();
    ASSERT_TRUE(write_note(space, "first opening"));

    // The space closed and opened again: a new link, whose first write is its number 1 again.
    ann->close_space("shared");
    space = ann->space("shared").value();
    ASSERT_TRUE(reached(space));
    auto const second = write_note(space, "second opening");
    ASSERT_TRUE(second) << second.error();

    // The program's next run on the same data root.
    ann->close();
    ann = &cloud.root("ann");
    ASSERT_TRUE(sign_in_to_cloud_by_name(*ann, "Ann", "Ann's computer"));
    space = ann->space("shared").value();
    ASSERT_TRUE(reached(space));
    auto const next_run = write_note(space, "next run");
    ASSERT_TRUE(next_run) << next_run.error();

    // Another computer of the same account.
    auto& laptop = cloud.root("ann-laptop");
    ASSERT_TRUE(sign_in_to_cloud_by_name(laptop, "Ann", "Ann's laptop"));
    auto there = open_cloud_space(laptop, "shared", cloud_id).value();
    ASSERT_TRUE(reached(there));
    auto const other_computer = write_note(there, "other computer");
    ASSERT_TRUE(other_computer) << other_computer.error();

    std::vector<std::string> const all{"first opening", "second opening", "next run", "other computer"};
    EXPECT_EQ(notes_in(space), all);
    EXPECT_EQ(notes_in(there), all);
}

}
}
}
