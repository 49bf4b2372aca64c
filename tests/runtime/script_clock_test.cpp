// Date, performance, console and format as app code sees them: the host's clock and
// the host's log, not the engine's own.
#include "bridge_functions.h"
#include "fixtures/log_capture.h"
#include "test_app.h"


#include <gtest/gtest.h>

namespace {

using zorv_runtime_tests::TestApp;

// One text holds all the values, joined with | in the order of the script's list, so an entry
// added there needs its place in the expected dump too. Time zero reads 9:00 AM because Tokyo is
// nine hours ahead of UTC, and money counts hundredths: 1999 gives $19.99 and "12" gives $0.12.
TEST(ScriptClock, DatePerformanceAndFormatReadTheHostsClock) {
    auto clock = std::make_shared<zorv_runtime_tests::SetClock>();
    // Milliseconds here, microseconds below: performance.now() is 1.5, and performance.timeOrigin
    // is 1700000000000 - 1.5 = 1699999999998.5.
    clock->now = 1'700'000'000'000;
    clock->elapsed = std::chrono::microseconds(1500);
    TestApp app(R"(import { Text, format } from "zorv";
class Later extends Date {}
const lines = [
  typeof Date(), Date() === new Date(Date.now()).toString(), Date.now(), new Date().getTime(), new Date(0).getTime(),
  new Date(5) instanceof Date, new Date().constructor === Date, Date.UTC(2020, 0, 1), new Later(5).getTime(),
  new Later(5) instanceof Later, performance.now(), performance.timeOrigin, Object.isFrozen(performance),
  format.date(new Date(0), undefined, { timeZone: "Asia/Tokyo" }), format.date(0, "time", { timeZone: "Asia/Tokyo" }),
  format.date(0, null, "Asia/Tokyo"), format.relative(new Date(Date.now() - 3 * 86400000)), format.money(1999, null),
  format.money("12"), format.number("1234.5"), format.weekdays().length,
];
export default () => <Text>{lines.join("|")}</Text>;
)",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), clock);
    app.mirror_batches();
    EXPECT_EQ(app.mirror().dump(),
              "text{}[\"string|true|1700000000000|1700000000000|0|true|true|1577836800000|5|true|1.5|1699999999998.5|true|"
              "Jan 1, 1970|9:00 AM|Jan 1, 1970|3 days ago|$19.99|$0.12|1,234.5|7\"]");
    EXPECT_TRUE(app.faults().empty());
}

TEST(ScriptClock, ConsoleWritesToTheHostsLog) {
    // The capture must exist before the app, since the console calls stand at the script's top
    // level and run while the app loads.
    zorv_test::LogCapture log;
    TestApp app(R"(import { Text } from "zorv";
console.log("text", 1, { a: [1] }, undefined, null);
console.info("info");
console.debug(Symbol("s"));
const cyclic = {}; cyclic.self = cyclic;
console.error(cyclic);
console.warn(new TypeError("bad"));
export default () => <Text>{String(Object.isFrozen(console))}</Text>;
)");
    auto const lines = log.lines("[zorv_runtime::app]");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "info [zorv_runtime::app] board: text 1 {\"a\":[1]} undefined null\n");
    EXPECT_EQ(lines[1], "info [zorv_runtime::app] board: info\n");
    EXPECT_EQ(lines[2], "debug [zorv_runtime::app] board: Symbol(s)\n");
    // An object that contains itself has no JSON form, so it is written as its plain string
    // instead of throwing into the app.
    EXPECT_EQ(lines[3], "error [zorv_runtime::app] board: [object Object]\n");
    // Only the start is compared; whatever follows the error's first line may vary.
    EXPECT_EQ(lines[4].rfind("warning [zorv_runtime::app] board: TypeError: bad\n", 0), 0u) << lines[4];
    app.mirror_batches();
    EXPECT_EQ(app.mirror().dump(), "text{}[\"true\"]");
}

}
