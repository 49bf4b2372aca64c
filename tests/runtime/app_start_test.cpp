#include "runtime/start.h"

#include "core/fault.h"
#include "runtime/thread.h"
#include "fake_host.h"
#include "shared_compiler.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <set>

namespace {

using namespace zorv_runtime;
using zorv_runtime_tests::TempFolder;
namespace json = zorv_core::json;

std::set<std::string> thread_names() {
    std::set<std::string> names;
    DIR* tasks = ::opendir("/proc/self/task");
    while (auto* entry = tasks ? ::readdir(tasks) : nullptr) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name))
            names.insert(name);
    }
    if (tasks)
        ::closedir(tasks);
    return names;
}

Services services(std::chrono::nanoseconds clock_step = {}) {
    return Services{zorv_runtime_tests::compiler_handle(), std::make_shared<zorv_runtime_tests::FakeDataHost>(),
                    std::make_shared<zorv_runtime_tests::FakeClock>(clock_step)};
}

std::string const manifest = R"({"id":"board","name":"Board","icon":"box","color":"blue"})";

// Drops the handle and waits until the app thread has closed its batches.
void stop_and_wait(StartedApp& started) {
    { auto dropped = std::move(started.handle); }
    while (started.batches.receive()) {
    }
}

zorv_core::tree::op::Fault fault_of(zorv_core::tree::Batch const& batch) {
    EXPECT_EQ(batch.size(), 1u);
    auto const* fault = batch.empty() ? nullptr : zorv_core::tree::boxed_if<zorv_core::tree::op::Fault>(batch[0]);
    return fault ? *fault : zorv_core::tree::op::Fault{};
}
std::string text_of_fault(zorv_core::tree::Batch const& batch) { return fault_of(batch).text; }

// The app's modules are compiled and imported on its own thread; its top level throws
// what its library computed, which comes back as a fault mapped to app.tsx.
TEST(AppStart, RunsTheAppOnItsOwnNamedThreadAndStopsWhenTheHandleDrops) {
    TempFolder folder;
    folder.write({{"app.json", manifest},
                  {"app.tsx", "import { Box } from \"zorv\";\nimport { greeting } from \"./lib/words\";\n\nthrow new Error(greeting(Box.name));\n"},
                  {"lib/words.ts", "export const greeting = (name: string): string => `hello from ${name}`;\n"}});
    auto started = start(folder.path(), services(), Options{});
    ASSERT_TRUE(started.has_value());
    auto batch = started->batches.receive();
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(text_of_fault(*batch).substr(0, 35), "app.tsx:4:1: Error: hello from Box\n");
    EXPECT_TRUE(thread_names().contains("zorv-app-board"));
    stop_and_wait(*started);  // the thread ended and closed its channel
}

TEST(AppStart, DroppingTheHandleInterruptsAnEndlessLoop) {
    TempFolder folder;
    folder.write({{"app.json", manifest}, {"app.tsx", "for (;;) {}\n"}});
    Options options;
    options.budget = std::chrono::hours(1);
    auto started = start(folder.path(), services(), options);
    ASSERT_TRUE(started.has_value());
    // Interrupted at its next check; the import's failure is reported, then Stop ends it.
    stop_and_wait(*started);
}

TEST(AppStart, ALoopPastItsBudgetFaultsWithTheBudgetMessage) {
    TempFolder folder;
    folder.write({{"app.json", manifest}, {"app.tsx", "for (;;) {}\n"}});
    // Each look at the clock moves it.
    auto started = start(folder.path(), services(std::chrono::milliseconds(100)), Options{});
    ASSERT_TRUE(started.has_value());
    auto batch = started->batches.receive();
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(fault_of(*batch).fault.kind, zorv_core::fault::FaultKind::Interrupted);
    EXPECT_EQ(text_of_fault(*batch),
              "app.tsx:1:1: the app ran for more than 2 s without finishing and was stopped; "
              "is there a loop that never ends?\n    at <anonymous> (app.tsx:1:1)");
    stop_and_wait(*started);
}

TEST(AppStart, AnImportThatFailsPointsAtItsSource) {
    TempFolder folder;
    folder.write({{"app.json", manifest},
                  {"app.tsx", "import { missing } from \"./lib/x\";\nexport default missing;\n"},
                  {"lib/x.ts", "const a = 1;\nexport const b = ;\n"}});
    auto started = start(folder.path(), services(), Options{});
    ASSERT_TRUE(started.has_value());
    auto batch = started->batches.receive();
    ASSERT_TRUE(batch.has_value());
    EXPECT_EQ(text_of_fault(*batch), "lib/x.ts:2:18: SyntaxError: Unexpected \";\"");
    // The record names the file by the fingerprint of its path, never by the path.
    EXPECT_EQ(fault_of(*batch).fault,
              (zorv_core::fault::Fault{zorv_core::fault::source_at("lib/x.ts", 2, 18), zorv_core::fault::FaultKind::SyntaxError}));
    stop_and_wait(*started);
}

// The commit of the first write reaches the app as a letter and settles its promise, so
// the app's next write carries it; a refused write rejects with the host's message.
TEST(AppStart, AWriteIsAnsweredThroughTheMailbox) {
    TempFolder folder;
    folder.write({{"app.json", manifest},
                  {"app.tsx", "import { db } from \"zorv\";\n"
                              "db.insert(\"tasks\", { title: \"Buy milk\" })\n"
                              "  .then((answer) => db.insert(\"log\", { changes: answer.changes, commit: answer.commit }, { intent: \"Log it\" }))\n"
                              "  .catch((e) => db.insert(\"log\", { error: e.message }));\n"}});
    struct Case { std::optional<std::string> refusal; char const* logged; char const* intent; };
    Case const cases[] = {
        {std::nullopt, R"({"changes":1,"commit":1})", "Log it"},
        {"the table tasks is not defined", R"({"error":"the table tasks is not defined"})", "Add a row to log"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.logged);
        auto data = std::make_shared<zorv_runtime_tests::FakeDataHost>();
        data->refusal = c.refusal;
        auto with_host = services();
        with_host.data = data;
        auto started = start(folder.path(), with_host, Options{});
        ASSERT_TRUE(started.has_value());
        auto writes = data->wait_for_writes(2);
        ASSERT_EQ(writes.size(), 2u);
        EXPECT_EQ(writes[0].app, "board");
        ASSERT_EQ(writes[1].edits.size(), 1u);
        auto const& logged = std::get<zorv_core::host::Insert>(writes[1].edits[0]);
        EXPECT_EQ(logged.table, "log");
        EXPECT_EQ(json::compact(json::Value(logged.values)), c.logged);
        EXPECT_EQ(writes[1].intent, c.intent);
        stop_and_wait(*started);
    }
}

TEST(AppStart, RefusesAFolderWithoutAValidManifest) {
    TempFolder folder;
    auto missing = start(folder.path(), services(), Options{});
    ASSERT_FALSE(missing.has_value());
    auto const& error = std::get<start_error::Manifest>(missing.error());
    EXPECT_EQ(error.path, folder.path() / "app.json");
    EXPECT_EQ(error.message, "No such file or directory");
    folder.write({{"app.json", R"({"id":"board"})"}});
    auto invalid = start(folder.path(), services(), Options{});
    ASSERT_FALSE(invalid.has_value());
    EXPECT_EQ(std::get<start_error::Manifest>(invalid.error()).message, "missing field `name` at line 1 column 14");
}

// Sending on a channel whose receiver is gone is silent, as commands to an ended app are.
TEST(AppStart, SendingAfterTheReceiverIsGoneIsDropped) {
    auto [sender, receiver] = channel::make<app::Command>();
    EXPECT_TRUE(sender.send(app::command::Reload{}));
    { auto gone = std::move(receiver); }
    EXPECT_FALSE(sender.send(app::command::Reload{}));
}

// Each row: an app id and the thread name it gives.
TEST(ThreadName, DropsControlCharactersAndCutsForTheKernel) {
    struct Case { std::string id; std::string name; std::string kernel; };
    Case const cases[] = {
        {"board", "zorv-app-board", "zorv-app-board"},
        {"a\nb\tc", "zorv-app-abc", "zorv-app-abc"},
        {std::string("\x01\x7f", 2) + "\xC2\x85", "zorv-app-", "zorv-app-"},    // U+0085 is a control too
        {"household-budget", "zorv-app-household-budget", "zorv-app-househ"},
        {"abcde\xC3\xA9", "zorv-app-abcde\xC3\xA9", "zorv-app-abcde"},  // never cut inside é
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(thread::thread_name("app", c.id), c.name);
        EXPECT_EQ(thread::kernel_name(c.name), c.kernel);
    }
}

}
