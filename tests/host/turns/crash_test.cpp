// A landing killed with SIGKILL leaves a space that opens with the whole turn or none of it.
// The test program runs itself again as the child that lands turns over and over (the
// CrashSafety.LandingChild case, which does nothing unless the parent names its data root),
// and kills it at moments spread over its landings.
#include "host/files.h"
#include "host/host.h"
#include "host/scratch.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"
#include "host/turns/finish.h"
#include "host/turns/landing.h"
#include "recorded_apps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
using host_test::read_file;
using host_test::write_file;

// Two versions of the app: the second adds a column to its table.
turns::Files version(int which) {
    auto app = turns_test::todo_app();
    if (which == 1)
        app["schema.ts"] = "import { table, text, boolean } from \"zorv/schema\";\n\n"
                           "export const todos = table(\"todos\", {\n  title: text(),\n  done: boolean().default(false),\n"
                           "  note: text().optional(),\n});\n";
    return app;
}

constexpr char const* child_root = "ZORV_CRASH_CHILD_ROOT";

TEST(CrashSafety, LandingChild) {
    auto const* root = std::getenv(child_root);
    if (!root)
        GTEST_SKIP() << "run by CrashSafety.AKilledLandingLeavesAllOrNothing";
    auto host = zorv_host::Host::make(root, host_test::services());
    auto space = host->space("crash");
    ASSERT_TRUE(space);
    auto copy = turns::work_copy(*space, "chat-1");
    ASSERT_TRUE(copy);
    for (int n = 0;; ++n) {
        for (auto const& [path, bytes] : version(n % 2))
            write_file(copy->dir / "todo" / path, bytes);
        auto landed = turns::finish_turn_choosing(*copy, "agent:claude", "", turns::WhoSeesLayout::Unchosen);
        ASSERT_TRUE(landed);
        std::ofstream(fs::path(root) / "landed") << n;  // the parent kills only after the first
    }
}

TEST(CrashSafety, AKilledLandingLeavesAllOrNothing) {
    host_test::Scratch scratch;
    {
        auto space = scratch.host().create_space("crash");
        ASSERT_TRUE(space);
    }
    scratch.host().close();
    for (int round = 0; round < 3; ++round) {
        fs::remove(scratch.root() / "landed");
        pid_t const child = ::fork();
        if (child == 0) {
            ::setenv(child_root, scratch.root().c_str(), 1);
            ::execl("/proc/self/exe", "host_tests", "--gtest_filter=CrashSafety.LandingChild", nullptr);
            ::_exit(127);
        }
        ASSERT_GT(child, 0);
        auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(scratch.root() / "landed") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(scratch.root() / "landed"));
        // Not a wait for a result: the kill falls at a different point of the landing loop
        // each round, and whatever it interrupts must leave all or nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + 690 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto host = zorv_host::Host::make(scratch.root(), host_test::services());
        auto space = host->space("crash");
        ASSERT_TRUE(space) << space.error().to_string();
        auto recorded = zorv_host::space::sources(*space, "todo").value().files;
        ASSERT_TRUE(recorded == version(0) || recorded == version(1)) << round;
        // The table has the column exactly when the recorded sources declare it.
        bool note_column = false;
        // Held by name: a range over value() of a temporary result would dangle.
        auto const tables = zorv_host::space::catalog(*space).value();
        for (auto const& table : tables)
            if (table.name == "todos" && !table.hidden)
                note_column = table.visible_column("note") != nullptr;
        EXPECT_EQ(note_column, recorded == version(1)) << round;
        // The app's folder holds what is recorded, even when the kill came between the
        // commit and the writing of the folder.
        EXPECT_EQ(zorv_host::files::collect(space->apps_dir() / "todo").value(), recorded) << round;
        EXPECT_FALSE(fs::exists(space->folder() / ".zorv-landings") && !fs::is_empty(space->folder() / ".zorv-landings"));
        // A working copy of the reopened space catches up and finishing it changes nothing
        // but what the killed turn left unfinished in its own folders.
        auto copy = turns::work_copy(*space, "chat-1");
        ASSERT_TRUE(copy) << copy.error().to_string();
        ASSERT_TRUE(turns::reset(*copy));
        EXPECT_EQ(turns::current(*copy, "todo").value(), recorded);
        host->close();
    }
}

// The moment the kill above rarely hits, made on purpose: the turn committed and marked,
// its folder not yet written. Opening the space again writes it.
TEST(CrashSafety, OpeningFinishesTheFoldersOfAMarkedLanding) {
    host_test::Scratch scratch;
    auto space = *scratch.host().create_space("marked");
    turns_test::record(space, "todo", version(0));
    ASSERT_TRUE(turns::mark_landing(space, "turn-00000000000000aa", {"todo", "../../outside"}));
    auto const before = zorv_host::space::sources(space, "todo").value().version;
    zorv_core::protocol::TurnApp app{"todo", before, {version(1)}, std::nullopt};
    auto answered = turns::answer_turn(space, zorv_core::protocol::turn_ask::Apply{"turn-00000000000000aa", std::nullopt,
                                                                                  "person:m1", "Add a note", {app}});
    ASSERT_TRUE(answered && *answered);
    EXPECT_EQ(zorv_host::files::collect(space.apps_dir() / "todo").value(), version(0));
    scratch.host().close_space("marked");

    auto again = *scratch.host().space("marked");
    EXPECT_EQ(zorv_host::files::collect(again.apps_dir() / "todo").value(), version(1));
    EXPECT_TRUE(fs::is_empty(again.folder() / ".zorv-landings"));
}

}
