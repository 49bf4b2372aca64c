// The Appearance page's layout work on a real space on this computer: a choice lands, its
// Undo takes it back, and a Redo brings back only the undo it names.
#include "app/live/live.h"
#include "app/live/pool_asio.h"
#include "app/live_opening.h"
#include "app/screens/settings/layout_work.h"
#include "app/secrets/memory.h"
#include "app/landed.h"
#include "app/store_fixture.h"

#include "check/layout.h"
#include "fixtures/running_context.h"
#include "host/turns/answer.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace zorv_mac::settings::layout_work_test {
namespace {

using Running = zorv_test::RunningContext;

TEST(SettingsLayoutWork, TheOfficialLayoutComesAndGoesByItsOwnUndo) {
    zorv_test::TempRoot root("settings-layout");
    Running pool;
    auto opened = zorv_test::compiling_live(root.path, pool.context.get_executor());
    ASSERT_TRUE(opened) << opened.error().to_string();
    auto home = (*opened)->host()->home().value();
    auto const official = zorv_check::layout::official_layout();
    auto changed = official;
    changed["app.tsx"] += "\n// Wider, as asked.\n";
    ASSERT_EQ(zorv_test::land(home, "default-layout", changed), "");
    auto const shown = [&] { return zorv_test::file_bytes(home.apps_dir() / "default-layout" / "app.tsx"); };

    // A space on this computer has only the space's layout.
    EXPECT_FALSE(run_layout_work(home, LayoutChoice::UseSpaceLayout));
    auto chosen = run_layout_work(home, LayoutChoice::UseOfficialLayout);
    ASSERT_TRUE(chosen) << chosen.error().to_string();
    EXPECT_FALSE(*chosen);
    EXPECT_EQ(shown(), official.at("app.tsx"));

    auto undone = run_layout_work(home, LayoutTakeBack{false, false, std::nullopt});
    ASSERT_TRUE(undone && *undone) << (undone ? "nothing undone" : undone.error().to_string());
    EXPECT_EQ((*undone)->summary, "Go back to the official Default Layout");
    ASSERT_TRUE((*undone)->commit);
    EXPECT_EQ(shown(), changed.at("app.tsx"));

    // A redo naming another undo finds nothing and changes nothing; the named one comes back.
    auto other = run_layout_work(home, LayoutTakeBack{false, true, *(*undone)->commit + 1});
    ASSERT_TRUE(other);
    EXPECT_FALSE(*other);
    EXPECT_EQ(shown(), changed.at("app.tsx"));
    auto redone = run_layout_work(home, LayoutTakeBack{false, true, (*undone)->commit});
    ASSERT_TRUE(redone && *redone) << (redone ? "nothing redone" : redone.error().to_string());
    EXPECT_EQ(shown(), official.at("app.tsx"));
}

}
}
