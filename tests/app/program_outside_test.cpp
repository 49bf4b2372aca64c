// The program's answerer of the shell's asks, over a real live state and real running apps.
#include "app/start/program_outside.h"

#include "app/live/live.h"
#include "live_opening.h"
#include "app/shell/app_area.h"
#include "app/shell/shell.h"
#include "store_fixture.h"

#include "gui/app.h"
#include "gui/headless/host.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <memory>

namespace zorv_mac::start {
namespace {

namespace ask = shell::ask;
using shell::app_area::LiveApps;
using zorv_core::pages::PageLink;

struct Answerer {
    zorv_test::TempRoot root{"program-outside"};
    boost::asio::io_context pool;
    std::unique_ptr<live::Live> live;
    gui::headless::Host host;
    shell::Shell* shell = nullptr;
    std::unique_ptr<ProgramOutside> outside;

    Answerer() {
        auto opened = live::Live::open(zorv_test::live_opening(root.path, pool.get_executor()));
        if (!opened) {
            ADD_FAILURE() << opened.error().to_string();
            return;
        }
        live = std::move(*opened);
        outside = std::make_unique<ProgramOutside>(host.app(), *live, shell, live::Pool{});
    }
};

// The shell asks before the program has made the running apps: those asks wait for them.
TEST(ProgramOutside, AsksOfTheAppsBeforeTheyRunAreAnsweredOnceTheyDo) {
    Answerer a;
    ASSERT_TRUE(a.outside);
    a.outside->ask(ask::OpenAt{"home", PageLink{"notes", std::string("first"), {}}});
    a.outside->ask(ask::GoPage{"home", "notes", -1});
    a.outside->ask(ask::Zoom{"home", "notes", 0});
    a.outside->ask(ask::OpenAt{"home", PageLink{"notes", std::string("second"), {}}});
    a.outside->ask(ask::OpenAt{"work", PageLink{"tasks", std::string("today"), {}}});
    auto apps = std::make_shared<LiveApps>(zorv_runtime::Locale::English, 7, shell::app_area::TheMac{}, nullptr, nullptr, nullptr);
    a.outside->run_apps(apps);
    ASSERT_EQ(apps->pending().size(), 2u) << "the links asked before the apps ran were dropped";
    EXPECT_EQ(apps->pending().at({"home", "notes"}).page, "second") << "answered in the order asked";
    EXPECT_EQ(apps->pending().at({"work", "tasks"}).page, "today");

    // Once they run, an ask reaches them at once.
    a.outside->ask(ask::OpenAt{"home", PageLink{"notes", std::string("third"), {}}});
    EXPECT_EQ(apps->pending().at({"home", "notes"}).page, "third");
}

// Opening a space the live state refuses (it has no such space) changes nothing in the
// window: the rename under way goes on, the sheet stays, the open space stays; a space it
// has opens, ending the rename and closing the sheet.
TEST(ProgramOutside, ASpaceTheLiveStateRefusesIsNotOpened) {
    Answerer a;
    ASSERT_TRUE(a.outside);
    auto listed = a.live->host()->spaces();
    ASSERT_TRUE(listed && !listed->empty());
    auto const home = listed->front();
    shell::Start start;
    live::workspace::Space space;
    space.id = home;
    space.name = "Home";
    start.data.workspace.spaces = {space};
    start.space = home;
    shell::Shell shell(std::move(start), *a.outside);
    a.shell = &shell;
    shell.navigate([](nav::Nav& n) { n.screen = nav::App{"chat"}; });
    auto const before = shell.nav;
    shell.renaming = std::string("notes");
    shell.show(shell::overlay::NewSpace{});

    shell.open_space_by_id("nope");
    EXPECT_EQ(shell.nav, before) << "no move";
    EXPECT_EQ(shell.renaming, std::optional<std::string>("notes")) << "the rename goes on";
    EXPECT_TRUE(shell.overlay && std::holds_alternative<shell::overlay::NewSpace>(*shell.overlay)) << "the sheet stays";

    shell.open_space_by_id(home);
    EXPECT_TRUE(std::holds_alternative<nav::Home>(shell.nav.screen));
    EXPECT_FALSE(shell.renaming);
    EXPECT_FALSE(shell.overlay);
    a.shell = nullptr;
}

}
}
