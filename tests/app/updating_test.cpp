/*
 * Drives the update state machine by hand, without a network: each event goes into Driver::heard,
 * and both the answer it returns and the state it leaves are compared with a table. A driver
 * carries its state from step to step, so the order within a scenario matters, while each scenario
 * starts with a new one. The last test covers how the feed's address is overridden and how the
 * list's address follows from it.
 */
#include "app/updating.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zorv_mac::updating {
namespace {

constexpr auto max = std::numeric_limits<std::uint64_t>::max();
Version const v{1, 2, 0};

struct Step {
    Event event;
    Updating state;
    // Left out, it means the event must get no answer, so a stray answer fails the step too.
    std::optional<Answer> answer = std::nullopt;
};

struct Scenario {
    char const* name;
    std::vector<Step> steps;
};

// An offer with a readable version that is not information only. Stage 0 still has to be fetched
// and is answered with Install; stage 1 is already fetched and goes straight to Ready.
event::Found found(int stage = 0) { return {"notes", v, false, stage}; }

// Several scenarios come in pairs, because the outcome depends on whether the person asked. An
// unusable item ends in UpToDate after CheckAsked but in Idle without it, and a failure shows as
// Failed or falls back to Idle in the same way.
TEST(UpdateDriver, Runs) {
    // Percentages round down and stop at 100: of 200 bytes, 50 give 25, 199 give 99 (not 99.5),
    // and 209 give 100. With the largest value announced, half of it gives 49, since an odd number
    // halves to just under 50 percent. Multiplying by 100 first would overflow there, and adding
    // the next count would wrap the sum.
    std::vector<Scenario> const runs{
        {"an update found by itself is fetched at once and waits for a restart",
         {{found(), Getting{v, std::nullopt}, Answer::Install},
          {event::DownloadStarted{}, Getting{v, 0}},
          {event::Expected{200}, Getting{v, 0}},
          {event::Received{50}, Getting{v, 25}},
          {event::Received{149}, Getting{v, 99}},
          {event::Received{10}, Getting{v, 100}},  // more than announced
          {event::Extracting{}, Getting{v, 100}},
          {event::Ready{}, Ready{"notes", v}, Answer::Wait},
          {event::Installing{}, Installing{v}}}},
        {"an announced length of 0 gives no percent",
         {{found(), Getting{v, std::nullopt}, Answer::Install},
          {event::DownloadStarted{}, Getting{v, 0}},
          {event::Expected{0}, Getting{v, 0}},
          {event::Received{100}, Getting{v, std::nullopt}}}},
        {"counts near the largest value neither overflow nor wrap",
         {{found(), Getting{v, std::nullopt}, Answer::Install},
          {event::Expected{max}, Getting{v, std::nullopt}},
          {event::Received{max / 2}, Getting{v, 49}},
          {event::Received{max}, Getting{v, 100}},
          {event::Received{max}, Getting{v, 100}}}},
        {"the person's check that finds nothing, then a dismissal",
         {{event::CheckAsked{}, Checking{}}, {event::NotFound{}, UpToDate{}}, {event::Dismissed{}, UpToDate{}}}},
        {"an item without a readable version, asked",
         {{event::CheckAsked{}, Checking{}}, {event::Found{"n", std::nullopt, false, 0}, UpToDate{}, Answer::Dismiss}}},
        {"an item without a readable version or information only, not asked",
         {{event::Found{"n", std::nullopt, false, 0}, Idle{}, Answer::Dismiss},
          {event::Found{"n", v, true, 0}, Idle{}, Answer::Dismiss}}},
        {"a failure of the person's check, kept over a dismissal",
         {{event::CheckAsked{}, Checking{}}, {event::Failed{}, Failed{}}, {event::Dismissed{}, Failed{}}}},
        {"a failure of an automatic update forgets the offer",
         {{found(), Getting{v, std::nullopt}, Answer::Install},
          {event::Failed{}, Idle{}},
          {event::DownloadStarted{}, Idle{}},
          {event::Ready{}, Idle{}, Answer::Dismiss},
          {event::Installing{}, Idle{}}}},
        {"an update already fetched waits at once; a dismissal returns to idle",
         {{event::CheckAsked{}, Checking{}}, {found(1), Ready{"notes", v}, Answer::Wait}, {event::Dismissed{}, Idle{}}}},
        {"an answer of the check once downloading runs",
         {{event::CheckAsked{}, Checking{}}, {found(), Getting{v, std::nullopt}, Answer::Install}, {event::Failed{}, Failed{}}}},
    };
    for (auto const& run : runs) {
        Driver driver;
        for (std::size_t i = 0; i < run.steps.size(); ++i) {
            auto const& step = run.steps[i];
            // heard must run before state is read, as it is what moves the driver on. It is called
            // once per step, since a second call would count the event twice.
            EXPECT_EQ(driver.heard(step.event), step.answer) << run.name << ", step " << i;
            EXPECT_EQ(driver.state(), step.state) << run.name << ", step " << i << " state index " << driver.state().index();
        }
    }
}

TEST(UpdateDriver, AskedIsClearedByEveryEndOfACheck) {
    // Found appears twice because it ends a check in two ways: an item without a version is
    // dismissed, and one already fetched only waits for a restart. Ready arrives here with no
    // offer before it.
    std::vector<Event> const ends{event::Found{"n", std::nullopt, false, 0}, found(1), event::NotFound{}, event::Failed{},
                                  event::Ready{}, event::Dismissed{}};
    for (auto const& end : ends) {
        Driver driver;
        (void)driver.heard(event::CheckAsked{});  // no answer to take
        EXPECT_TRUE(driver.is_asked());
        (void)driver.heard(end);
        EXPECT_FALSE(driver.is_asked()) << "event " << end.index();
    }
    // The contrast to found(1) above: stage 0 begins a fetch, so the check hasn't ended yet.
    Driver driver;
    (void)driver.heard(event::CheckAsked{});
    (void)driver.heard(found());
    EXPECT_TRUE(driver.is_asked()) << "a fetch the person started stays theirs until it ends";
}

}
}

#include "app/updater.h"

namespace zorv_mac::updater {
namespace {

TEST(UpdaterAddresses, FeedOverrideAndTheListBesideTheFeed) {
    EXPECT_EQ(feed_override_of(nullptr), std::nullopt);
    EXPECT_EQ(feed_override_of(""), std::nullopt);
    // Blank text counts as no override, just like an unset variable.
    EXPECT_EQ(feed_override_of("  \t "), std::nullopt);
    // The byte 0xff never occurs in valid UTF-8.
    EXPECT_EQ(feed_override_of("\xff/appcast.xml"), std::nullopt);
    // Spaces matter only for the question whether the text is blank; the value comes back as it
    // was given.
    EXPECT_EQ(feed_override_of(" http://localhost:8080/f/appcast.xml "), " http://localhost:8080/f/appcast.xml ") << "kept untrimmed";

    EXPECT_EQ(feed_address(std::nullopt), std::string(default_address) + "/appcast.xml");
    EXPECT_EQ(list_address(feed_address(std::nullopt)), std::string(default_address) + "/updates.json");
    // The list's address replaces what follows the last slash of the feed's address.
    EXPECT_EQ(list_address("http://localhost:8080/f/appcast.xml"), "http://localhost:8080/f/updates.json");
    // Without a slash there is no folder to place the list in, so the default address is used.
    EXPECT_EQ(list_address("feed"), std::string(default_address) + "/updates.json");
}

}
}
