#include "runtime/app/calls.h"

#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using zorv_runtime_tests::TestApp;
using zorv_runtime_tests::TempFolder;
namespace tree = zorv_core::tree;

constexpr char const* caller = R"(import { Box, Button, Text, useState } from "zorv";
import { count, nope, slow, reads, later } from "apps/notes";
export default function App() {
  const [seen, setSeen] = useState("");
  const show = (p) => p.then((v) => setSeen("value " + JSON.stringify(v)), (e) => setSeen("error " + e.message));
  return <Box>
    <Button label="count" onPress={() => show(count(21))} />
    <Button label="nope" onPress={() => show(nope())} />
    <Button label="slow" onPress={() => show(slow())} />
    <Button label="reads" onPress={() => show(reads())} />
    <Button label="later" onPress={() => show(later())} />
    <Text>{seen}</Text>
  </Box>;
})";

constexpr char const* functions = R"(import { db } from "zorv";
export const count = async (n: number) => n * 2;
export const slow = () => new Promise(() => {});
export const reads = async () => (await db.insert("log", { at: 1 })).commit;
export const later = () => new Promise((done) => setTimeout(() => done(1), 10));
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
        {true, true, "later", "error timers don't run in functions.ts: a function awaits only db, and the app's screen "
                              "keeps time"},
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

// An offered function may have any name, also that of what the calling module uses
// itself to reach the runtime.
TEST(Calls, AnOfferedFunctionIsCalledWhateverItsName) {
    for (std::string name : {"call", "args", "offered_0"}) {
        SCOPED_TRACE(name);
        std::string const board = "import { Button, Text, useState } from \"zorv\";\nimport { " + name +
                                  " } from \"apps/notes\";\nexport default function App() {\n  const [seen, setSeen] = useState(\"\");\n"
                                  "  return <><Button label=\"go\" onPress={() => " + name +
                                  "(21).then((v) => setSeen(\"value \" + v), (e) => setSeen(\"error \" + e.message))} />"
                                  "<Text>{seen}</Text></>;\n}\n";
        TempFolder notes;
        notes.write({{"app.json", R"({"id":"notes","name":"Notes","icon":"box","color":"blue"})"},
                     {"functions.ts", "export const " + name + " = async (n: number) => n * 2;\n"}});
        auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
        data->offered["notes"] = notes.path();
        TestApp app(board, data, std::make_shared<zorv_runtime_tests::FakeClock>(),
                    R"({"id":"board","name":"Board","icon":"box","color":"blue","uses":["notes"]})");
        app.mirror_batches();
        auto button = app.mirror().find(tree::Kind::Button, "label", "go");
        ASSERT_TRUE(button) << app.mirror().dump();
        app.press(*button);
        ASSERT_TRUE(app.wait_for_letter());
        app.mirror_batches();
        EXPECT_NE(app.mirror().dump().find("\"value 42\""), std::string::npos) << app.mirror().dump();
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
    zorv_runtime::app::Calls calls(data, mailbox, std::make_shared<zorv_runtime_tests::FakeClock>(),
                                   zorv_runtime_tests::compiler_handle(), std::make_shared<std::atomic<bool>>(false));
    calls.stop();
    for (std::uint64_t request = 1; request <= 2 * zorv_runtime::app::Calls::limit; ++request)
        calls.start(request, "notes", "count", {zorv_core::json::Value(1)});
    EXPECT_TRUE(calls.stopped());
    EXPECT_FALSE(mailbox.has_letters());
}

// A remote caller that keeps each call's reply until the test answers it, or answers
// at once when `at_once` is set.
class HeldOffered final : public zorv_core::host::Offered {
public:
    void call(std::string const& function, std::vector<zorv_core::json::Value>, zorv_core::host::ValueReply reply) override {
        if (at_once)
            return reply(zorv_core::json::Value(function));
        std::scoped_lock lock(m_mutex);
        m_calls.emplace_back(function, std::move(reply));
    }
    std::vector<std::string> names() {
        std::scoped_lock lock(m_mutex);
        std::vector<std::string> out;
        for (auto const& [name, reply] : m_calls)
            out.push_back(name);
        return out;
    }
    void answer(std::size_t n, zorv_core::json::Value value) {
        zorv_core::host::ValueReply reply;
        {
            std::scoped_lock lock(m_mutex);
            reply = m_calls.at(n).second;
        }
        reply(std::move(value));
    }
    bool at_once = false;

private:
    std::mutex m_mutex;  // guards m_calls
    std::vector<std::pair<std::string, zorv_core::host::ValueReply>> m_calls;
};

// An app's calls whose called app runs elsewhere.
struct RemoteCalls {
    std::shared_ptr<HeldOffered> remote = std::make_shared<HeldOffered>();
    zorv_runtime::answers::Mailbox mailbox{[] {}};
    zorv_runtime::app::Calls calls{remote_host(remote), mailbox, std::make_shared<zorv_runtime_tests::FakeClock>(),
                                     zorv_runtime_tests::compiler_handle(), std::make_shared<std::atomic<bool>>(false)};

    static std::shared_ptr<zorv_core::host::DataHost> remote_host(std::shared_ptr<HeldOffered> remote) {
        auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
        data->remote = std::move(remote);
        return data;
    }
};

std::vector<std::uint64_t> settled(zorv_runtime::answers::Mailbox const& mailbox) {
    std::vector<std::uint64_t> requests;
    for (auto const& letter : mailbox.take())
        requests.push_back(std::get<zorv_runtime::answers::letter::Settle>(letter).request);
    return requests;
}

// Calls to an app that runs elsewhere keep to the same places as local ones: four on
// their way, the others waiting in order, each answer letting the next one go; once the
// app stops, waiting calls never reach the other device.
TEST(Calls, RemoteCallsWaitForAPlaceInOrder) {
    RemoteCalls fixture;
    auto& [remote, mailbox, calls] = fixture;
    for (int request = 1; request <= 7; ++request)
        calls.start(request, "notes", "f" + std::to_string(request), {});
    EXPECT_EQ(remote->names(), (std::vector<std::string>{"f1", "f2", "f3", "f4"}));
    remote->answer(1, 20);
    remote->answer(1, 21);  // a second answer to the same call frees no second place
    EXPECT_EQ(remote->names(), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5"}));
    EXPECT_EQ(settled(mailbox), (std::vector<std::uint64_t>{2, 2}));
    calls.stop();
    remote->answer(0, 10);
    EXPECT_EQ(remote->names().size(), 5u);
    EXPECT_TRUE(settled(mailbox).empty());
}

// A remote caller that answers inside its call lets every waiting call through, in
// order, without the calls nesting one inside the other's answer.
TEST(Calls, RemoteAnswersInsideTheCallLetEveryWaitingCallThrough) {
    RemoteCalls fixture;
    auto& [remote, mailbox, calls] = fixture;
    for (std::uint64_t request = 1; request <= zorv_runtime::app::Calls::limit; ++request)
        calls.start(request, "notes", "held", {});
    remote->at_once = true;
    std::vector<std::uint64_t> expected;
    for (std::uint64_t request = 5; request <= 20000; ++request) {
        calls.start(request, "notes", "f", {});
        expected.push_back(request);
    }
    EXPECT_FALSE(mailbox.has_letters());
    remote->answer(0, nullptr);
    expected.insert(expected.begin(), 1);
    EXPECT_EQ(settled(mailbox), expected);
}

}

// A called function formats with the calling app's settings, including a first weekday
// the window changed while the app ran.
TEST(Calls, ACalledFunctionFormatsWithTheCallersWeek) {
    TempFolder notes;
    notes.write({{"app.json", R"({"id":"notes","name":"Notes","icon":"box","color":"blue"})"},
                 {"functions.ts", R"(import { format } from "zorv";
export const first = async () => format.weekdays()[0].long;
)"}});
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    data->offered["notes"] = notes.path();
    TestApp app(R"(import { Box, Button, Text, useState } from "zorv";
import { first } from "apps/notes";
export default function App() {
  const [seen, setSeen] = useState("");
  return <Box><Button label="ask" onPress={() => first().then(setSeen)} /><Text>{seen}</Text></Box>;
})",
                data, std::make_shared<zorv_runtime_tests::FakeClock>(),
                R"({"id":"board","name":"Board","icon":"box","color":"blue","uses":["notes"]})");
    for (auto [weekday, day] : {std::pair{7, "Sunday"}, std::pair{1, "Monday"}}) {
        SCOPED_TRACE(day);
        app.send(zorv_runtime::app::command::WeeksOn{static_cast<std::uint8_t>(weekday)});
        app.mirror_batches();
        app.press(*app.mirror().find(tree::Kind::Button, "label", "ask"));
        ASSERT_TRUE(app.wait_for_letter());
        app.mirror_batches();
        EXPECT_NE(app.mirror().dump().find(std::string("\"") + day + "\""), std::string::npos) << app.mirror().dump();
    }
}

namespace {

// The budget of an offered function covers its whole run: four steps between its
// awaits, each well inside the budget, together use it up. The count of interrupt
// checks decides, not the clock, so the outcome is the same under any load.
TEST(Calls, AnOfferedFunctionsBudgetCoversItsWholeRun) {
    TempFolder notes;
    notes.write({{"app.json", R"({"id":"notes","name":"Notes","icon":"box","color":"blue"})"},
                 {"functions.ts", "import { db } from \"zorv\";\n"
                                  "export const spin = async (rounds: number, n: number) => {\n"
                                  "  let x = 0;\n"
                                  "  for (let r = 0; r < rounds; r++) {\n"
                                  "    if (r > 0) await db.insert(\"log\", { at: r });\n"
                                  "    for (let i = 0; i < n; i++) x += 1;\n"
                                  "  }\n"
                                  "  return x;\n"
                                  "};\n"}});
    auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
    data->offered["notes"] = notes.path();
    struct Wakes {
        std::mutex mutex;
        std::condition_variable posted;
        bool woken = false;
    };
    auto wakes = std::make_shared<Wakes>();
    zorv_runtime::answers::Mailbox mailbox([wakes] {
        std::scoped_lock lock(wakes->mutex);
        wakes->woken = true;
        wakes->posted.notify_all();
    });
    zorv_runtime::app::Calls calls(data, mailbox, std::make_shared<zorv_runtime_tests::FakeClock>(),
                                   zorv_runtime_tests::compiler_handle(), std::make_shared<std::atomic<bool>>(false));
    auto outcome = [&](std::uint64_t request, int rounds, double n) {
        wakes->woken = false;
        calls.start(request, "notes", "spin", {zorv_core::json::Value(rounds), zorv_core::json::Value(n)});
        std::unique_lock lock(wakes->mutex);
        EXPECT_TRUE(wakes->posted.wait_for(lock, std::chrono::minutes(5), [&] { return wakes->woken; }));
        lock.unlock();
        auto letters = mailbox.take();
        EXPECT_EQ(letters.size(), 1u);
        return letters.empty() ? std::string()
                               : zorv_core::json::compact(zorv_runtime::answers::settlement(
                                     std::get<zorv_runtime::answers::letter::Settle>(letters.front())));
    };
    // One step of this size ends well inside the budget.
    EXPECT_EQ(outcome(1, 1, 6e7), R"({"request":1,"value":60000000})");
    EXPECT_EQ(outcome(2, 4, 6e7),
              R"({"request":2,"error":"spin in notes ran too long and was stopped; is there a loop that never ends?"})");
}

}
