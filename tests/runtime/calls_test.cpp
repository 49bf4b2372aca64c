#include "runtime/app/calls.h"

#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using zorv_runtime_tests::TestApp;
using zorv_runtime_tests::TempFolder;
namespace tree = zorv_core::tree;

constexpr char const* caller = R"(import { Box, Button, Text, useState } from "zorv";
import { count, nope, slow, reads } from "apps/notes";
export default function App() {
  const [seen, setSeen] = useState("");
  const show = (p) => p.then((v) => setSeen("value " + JSON.stringify(v)), (e) => setSeen("error " + e.message));
  return <Box>
    <Button label="count" onPress={() => show(count(21))} />
    <Button label="nope" onPress={() => show(nope())} />
    <Button label="slow" onPress={() => show(slow())} />
    <Button label="reads" onPress={() => show(reads())} />
    <Text>{seen}</Text>
  </Box>;
})";

constexpr char const* functions = R"(import { db } from "zorv";
export const count = async (n: number) => n * 2;
export const slow = () => new Promise(() => {});
export const reads = async () => (await db.insert("log", { at: 1 })).commit;
)";

// Each row: the folder the called app has (or none: it is not in the space), the
// button pressed, and what the calling app shows.
TEST(Calls, OutcomesOfCallsBetweenApps) {
    struct Case { bool in_space; bool offers; char const* button; char const* seen; };
    Case const cases[] = {
        {true, true, "count", "value 42"},
        {true, true, "reads", "value 1"},  // the function awaits its own data host
        {true, true, "nope", "error notes offers no function named nope"},
        {true, true, "slow", "error slow in notes awaits something that never settles: a function in functions.ts "
                             "awaits only db, since timers don't run there"},
        {true, false, "count", "error notes offers no functions"},
        {false, false, "count", nullptr},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.button);
        TempFolder notes;
        notes.write({{"app.json", R"({"id":"notes","name":"Notes","icon":"box","color":"blue"})"}});
        if (c.offers)
            notes.write({{"functions.ts", functions}});
        auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
        if (c.in_space)
            data->offered["notes"] = notes.path();
        TestApp app(caller, data, std::make_shared<zorv_runtime_tests::FakeClock>(),
                    R"({"id":"board","name":"Board","icon":"box","color":"blue","uses":["notes"]})");
        app.mirror_batches();
        app.press(*app.mirror().find(tree::Kind::Button, "label", c.button));
        std::string seen = c.seen ? c.seen : "error " + zorv_core::host::not_in_space("notes");
        auto shown = [&] {
            app.mirror_batches();
            return app.mirror().dump().find(zorv_core::json::compact(zorv_core::json::Value(seen))) != std::string::npos;
        };
        // A refusal answers inside the press; a call answers later from its own thread.
        if (!shown()) {
            ASSERT_TRUE(app.wait_for_letter());
        }
        EXPECT_TRUE(shown()) << app.mirror().dump();
    }
}

// Once the calling app stops, its calls never answer, even those still waiting, and its
// flag stays up after the loop's clean-up.
TEST(Calls, AStoppedAppsCallsNeverAnswer) {
    TempFolder notes;
    notes.write({{"app.json", R"({"id":"notes","name":"Notes","icon":"box","color":"blue"})"}, {"functions.ts", functions}});
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    data->offered["notes"] = notes.path();
    zorv_runtime::answers::Mailbox mailbox([] {});
    zorv_runtime::calls::Calls calls(data, mailbox, std::make_shared<zorv_runtime_tests::FakeClock>(),
                                     zorv_runtime_tests::compiler_handle(), std::make_shared<std::atomic<bool>>(false));
    calls.stop();
    for (std::uint64_t request = 1; request <= 2 * zorv_runtime::calls::Calls::limit; ++request)
        calls.start(request, "notes", "count", {zorv_core::json::Value(1)});
    EXPECT_TRUE(calls.stopped());
    EXPECT_FALSE(mailbox.has_letters());
}

}
