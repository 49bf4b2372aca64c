/*
 * Drives a host over a scratch data folder: listing, creating, opening and closing spaces, naming
 * the person and the device, and looking at a space or leaving. Where a test needs a space in a
 * particular state, it lays out the folder by hand first. A Space handed out by the host shares
 * its state with the host, so tests keep one and then read from it what a later host call did,
 * such as is_closed after close or the joins after introduce.
 */
#include "host/host.h"

#include "core/quoted.h"
#include "host/home.h"
#include "host/identity.h"
#include "host/live/people.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using host_test::Scratch;
using host_test::write_file;

TEST(Host, ListsSpaceFoldersHomeFirstThenByBytes) {
    Scratch scratch;
    // Made out of order, so the result shows the sorting. alpha has just home.json, which is
    // enough to be listed.
    write_file(scratch.space_folder("work") / "space.sqlite", "");
    write_file(scratch.space_folder("home") / "space.sqlite", "");
    write_file(scratch.space_folder("alpha") / "home.json", "\"this-mac\"\n");
    fs::create_directories(scratch.space_folder("notes"));  // neither file: not a space
    EXPECT_EQ(scratch.host().spaces().value(), (std::vector<std::string>{"home", "alpha", "work"}));
}

TEST(Host, ListingAMissingSpacesFolderSaysWhatItRead) {
    Scratch scratch;
    fs::remove_all(scratch.root() / "spaces");
    auto listed = scratch.host().spaces();
    ASSERT_FALSE(listed);
    // rfind with position 0 tests whether the text starts this way. What follows the colon is the
    // system's own wording and is left open.
    EXPECT_EQ(listed.error().to_string().rfind("read " + (scratch.root() / "spaces").string() + ": ", 0), 0u);
}

TEST(Host, SpaceIdsAreLowercaseLettersDigitsAndDashes) {
    Scratch scratch;
    // The rule looks at the characters alone, so a single dash and a double dash are fine.
    for (auto const* id : {"home", "trip-2024", "-", "a--b"})
        EXPECT_TRUE(zorv_host::is_space_id(id)) << id;
    // "été" is in lower case, but its letters are outside a to z. The last two would lead to other
    // folders if they were joined to a path.
    for (auto const* id : {"", "Home", "my space", "été", "../x", "a/b"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(zorv_host::is_space_id(id));
        auto opened = scratch.host().open_space(id, true);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().to_string(), zorv_core::quoted(id) + " is not a space id");
    }
    EXPECT_TRUE(fs::is_empty(scratch.root() / "spaces"));  // no folder was made
}

TEST(Host, OpensASpaceOnceAndHandsOutTheSameOne) {
    Scratch scratch;
    auto made = scratch.host().create_space("home");
    ASSERT_TRUE(made) << made.error().to_string();
    auto first = scratch.host().home();
    auto second = scratch.host().space("home");
    ASSERT_TRUE(first && second);
    // Space values compare by identity: home(), space("home") and the one from create_space are
    // the same open space, which the count of 1 confirms.
    EXPECT_TRUE(*first == *second);
    EXPECT_TRUE(*first == *made);
    EXPECT_EQ(scratch.host().open_spaces().size(), 1u);
}

TEST(Host, CreatingRefusesAnExistingSpaceAndOpeningAnUnknownOne) {
    Scratch scratch;
    ASSERT_TRUE(scratch.host().create_space("alpha"));
    EXPECT_EQ(scratch.host().create_space("alpha").error().to_string(), "the space alpha already exists");
    // space opens only what exists, and create_space makes only what doesn't, so neither can take
    // the place of the other.
    EXPECT_EQ(scratch.host().space("beta").error().to_string(), "there is no space beta");
}

// A space file that is a link is named as such, whether opened or made anew, and the
// file it points to is left alone.
TEST(Host, RefusesASpaceWhoseFileIsALink) {
    Scratch scratch;
    auto const elsewhere = scratch.root() / "elsewhere.sqlite";
    write_file(elsewhere, "");
    fs::create_directories(scratch.space_folder("b"));
    fs::create_symlink(elsewhere, scratch.space_folder("b") / "space.sqlite");
    std::string const sentence = "the file of the space b is a link, and tallowin doesn't open spaces through links";
    EXPECT_EQ(scratch.host().space("b").error().to_string(), sentence);
    EXPECT_EQ(scratch.host().create_space("b").error().to_string(), sentence);
    // SQLite would have grown the empty file on setting up tables in it, so a size of 0 shows it
    // wasn't used as a store.
    EXPECT_EQ(fs::file_size(elsewhere), 0u);
}

TEST(Host, ClosedHostRefusesEveryOpen) {
    Scratch scratch;
    auto alpha = *scratch.host().create_space("alpha");
    scratch.host().close_space("never-opened");  // nothing happens
    scratch.host().close();
    EXPECT_TRUE(alpha.is_closed());
    // Closing the host is final: a space that exists and one that doesn't get the same refusal.
    // close_space, in the next test, lets a space be opened again.
    for (auto const* id : {"alpha", "beta"})
        EXPECT_EQ(scratch.host().open_space(id, true).error().to_string(), "tallowin has closed its spaces");
}

TEST(Host, ClosingASpaceLetsTheNextOpenMakeANewOne) {
    Scratch scratch;
    auto first = *scratch.host().create_space("alpha");
    scratch.host().close_space("alpha");
    EXPECT_TRUE(first.is_closed());
    auto second = *scratch.host().space("alpha");
    // The old value stays closed and isn't revived. Whoever holds one has to ask the host for the
    // space again.
    EXPECT_FALSE(second == first);
    EXPECT_TRUE(second.store());
}

TEST(Host, LivesInCloudReadsHomeJson) {
    Scratch scratch;
    fs::create_directories(scratch.space_folder("shared"));
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, scratch.space_folder("shared")));
    EXPECT_TRUE(scratch.host().lives_in_cloud("shared"));
    // A missing space or an invalid id gives a plain false and no error.
    EXPECT_FALSE(scratch.host().lives_in_cloud("missing"));
    EXPECT_FALSE(scratch.host().lives_in_cloud("Bad Id"));
}

TEST(Host, NamesTheDeviceOnlyWithSomethingBesidesWhiteSpace) {
    Scratch scratch;
    // A reference to the host's own identity, so the names given below show up through it.
    auto& identity = *scratch.host().services().identity;
    EXPECT_EQ(identity.device(), "this computer");
    // The second text is a no-break space and an ideographic space, so trimming ASCII white space
    // alone wouldn't be enough.
    for (auto const* blank : {"   ", "\u00a0\u3000"}) {
        scratch.host().name_this_device(blank);
        EXPECT_EQ(identity.device(), "this computer");
    }
    scratch.host().name_this_device("  desk  ");
    EXPECT_EQ(identity.device(), "desk");
}

TEST(Host, IntroducingADifferentMemberJoinsTheLocalSpacesAgain) {
    Scratch scratch;
    auto alpha = *scratch.host().create_space("alpha");
    fs::create_directories(scratch.space_folder("shared"));
    ASSERT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, scratch.space_folder("shared")));
    auto shared = *scratch.host().space("shared");
    // Opening may already have joined the member, so the checks compare with these counts and not
    // with zero.
    auto const joins = alpha.people().joins();
    auto const cloud_joins = shared.people().joins();
    auto member = scratch.host().services().identity->get();

    scratch.host().introduce(member);  // the same member: nothing
    EXPECT_EQ(alpha.people().joins(), joins);
    // Picks a color that differs from the present one whatever that is: blue becomes pink, and
    // anything else becomes blue.
    member.color = member.color == "blue" ? "pink" : "blue";
    scratch.host().introduce(member);
    scratch.host().introduce(member);
    // Introduced twice but joined once, because the second call brings the member already known.
    EXPECT_EQ(alpha.people().joins(), joins + 1);
    EXPECT_EQ(alpha.people().joined_as(), member);
    EXPECT_EQ(shared.people().joins(), cloud_joins);  // cloud spaces are not joined again
}

// Until the kept sign-in is read, the person may be known by this computer's name only for
// a moment: a space they are a member of keeps the name it has, one they are not in takes
// them in, and introducing them settles the name everywhere.
TEST(Host, AProvisionalNameJoinsWithoutRenamingUntilTheNameIsSettled) {
    Scratch scratch;
    auto& identity = *scratch.host().services().identity;
    auto const kept = identity.get();
    ASSERT_TRUE(scratch.host().create_space("alpha"));
    // Closed so that the next open joins the person again, this time under the provisional name.
    scratch.host().close_space("alpha");
    auto renamed = kept;
    renamed.name = "Computer Name";
    // Set on the identity directly, since introduce would settle the name, as the end of this test
    // shows.
    identity.set(renamed);
    identity.set_provisional(true);
    auto names_in = [](zorv_host::space::Space const& space) {
        std::vector<std::string> names;
        // The result is kept in a local so that it outlives the loop over its value().
        auto const members = (*space.store())->members();
        for (auto const& record : members.value())
            names.push_back(record.member.name);
        return names;
    };
    auto alpha = *scratch.host().space("alpha");
    EXPECT_EQ(names_in(alpha), std::vector<std::string>{kept.name}) << "a provisional name renames no one";
    auto beta = *scratch.host().create_space("beta");
    EXPECT_EQ(names_in(beta), std::vector<std::string>{renamed.name}) << "a space the person isn't in takes them in";

    // The identity already holds this very member, yet the call isn't skipped as in the test
    // before, because the name was still provisional.
    scratch.host().introduce(renamed);  // the same member, now settled
    EXPECT_FALSE(identity.provisional());
    EXPECT_EQ(names_in(alpha), std::vector<std::string>{renamed.name});
}

TEST(Host, LookingAtOneSpaceLooksAwayFromTheOthers) {
    Scratch scratch;
    auto alpha = *scratch.host().create_space("alpha");
    auto beta = *scratch.host().create_space("beta");
    scratch.host().look_at("alpha", "todo");
    // Two optionals are nested. The outer one is empty when the person isn't looking at this
    // space, and the inner one is empty when they look at it without an app.
    EXPECT_EQ(alpha.people().looking(), std::optional<std::optional<std::string>>("todo"));
    EXPECT_EQ(beta.people().looking(), std::nullopt);
    scratch.host().look_at("beta", std::nullopt);
    EXPECT_EQ(alpha.people().looking(), std::nullopt);
    // Looking without an app still counts as looking, so the outer optional has a value.
    EXPECT_TRUE(beta.people().looking().has_value());
}

TEST(Host, LeavingEndsTheLookingAndReturnsAtOnce) {
    Scratch scratch;
    // With no space open there is no report to wait for, and the call has to return all the same.
    scratch.host().leave();  // no open space
    auto alpha = *scratch.host().create_space("alpha");
    scratch.host().look_at("alpha", std::nullopt);
    // Leaving waits for the spaces' reports, at most a second: ending well before that
    // second shows it ended on the reports rather than the deadline.
    auto const started = std::chrono::steady_clock::now();
    scratch.host().leave();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(950));
    EXPECT_EQ(alpha.people().looking(), std::nullopt);
    EXPECT_FALSE(alpha.is_closed());  // leave closes nothing
}

}
