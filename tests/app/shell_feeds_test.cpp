// The window's feed loops over a real space of a live state on a temporary root: its
// listeners fire on other threads, and the loops, run on an io_context standing in for the
// UI thread, change a window that records what it was asked, in order.
#include "app/shell/feed_window.h"
#include "app/live/pool_asio.h"
#include "app/shell/feeds.h"
#include "app/shell/shell.h"
#include "host/mcp/caller.h"

#include "app/live/live.h"
#include "app/secrets/memory.h"
#include "runtime/compile/service.h"
#include "store_fixture.h"

#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace zorv_mac::shell {
namespace {

namespace note = zorv_host::live::note;

// Each override appends one string, a word for the call and then its ids, so a test compares a
// whole run, order included, with one list. Payloads are left out: an event keeps its name but not
// its value, a fault its space and app but not its text. There is no lock, because the loops run
// where `ui` is polled, which is the test's own thread.
struct Recorded final : feeds::Window {
    std::vector<std::string> calls;
    void refresh_spaces() override { calls.push_back("reread"); }
    void refresh_mcp_if_shown() override { calls.push_back("mcp"); }
    void space_changed(std::string const& space) override { calls.push_back("changed " + space); }
    void redraw() override { calls.push_back("redraw"); }
    void heard(std::string const& space, zorv_core::host::AppEvent const& event) override {
        calls.push_back("event " + space + " " + event.name);
    }
    void members_changed(std::string const& space) override { calls.push_back("members " + space); }
    void presence_changed(std::string const& space, std::string const& app) override {
        calls.push_back("presence " + space + " " + app);
    }
    void pointers_changed(std::string const& space, std::string const& app) override {
        calls.push_back("pointers " + space + " " + app);
    }
    void channel_message(std::string const& space, note::Channel const& message) override {
        calls.push_back("channel " + space + " " + message.topic);
    }
    void typing(std::string const& space, note::Typing const& typing) override {
        calls.push_back("typing " + space + " " + typing.cell);
    }
    void faulted(app_area::AppFault const& fault) override { calls.push_back("fault " + fault.space + " " + fault.app); }
    void notice_clicked(notices::Click const& click) override { calls.push_back("clicked " + click.space + " " + click.app); }
};

// Member order matters. `feeds` is last, so it is destroyed first, while the window it refers to
// and the context it runs on still exist; `root` is first, so the folder outlives the live state
// opened on it. `feeds` is also built before the constructor's body runs, so before `live` is
// open.
struct Feeding {
    zorv_test::TempRoot root{"shell-feeds"};
    // Handed to the live state as its pool, but no test here runs it: these tests rest on
    // listeners called directly, not on pool work.
    boost::asio::io_context pool;
    std::unique_ptr<live::Live> live;
    boost::asio::io_context ui;
    Recorded window;
    std::unique_ptr<feeds::Feeds> feeds = std::make_unique<feeds::Feeds>(zorv_mac::live::pool_of(ui.get_executor()), window);

    Feeding() {
        live::Opening opening;
        opening.root = root.path;
        opening.program = "/nonexistent/tallowin";
        opening.mac.computer_name = "Studio";
        opening.mac.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.mac.mcp_secrets = std::make_shared<secrets::Memory>();
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        // Static, so the compile service starts with the first Feeding and is shared by the later
        // ones in the same process.
        static auto compiler = zorv_runtime::compile::CompileService::start({});
        opening.compiler = compiler;
        live = std::move(live::Live::open(std::move(opening)).value());
    }
    zorv_host::space::Space home() { return live->host()->home().value(); }
    // Runs what an other thread does, then lets the UI thread drain what it sent.
    std::vector<std::string> after(std::function<void()> const& elsewhere) {
        // Starts the list afresh, so what is returned came from this poll and not from an earlier
        // step of the test.
        window.calls.clear();
        // Joined before polling: everything the thread sent is already queued, so the loops meet
        // it as one batch and the result doesn't depend on timing.
        std::thread(elsewhere).join();
        // An io_context that has run out of work stays stopped, and a later poll() would return
        // without running a handler; restart() lets `after` be called again and again.
        ui.restart();
        // poll() runs what is ready, including what those handlers post, and never waits. That is
        // why an empty list can be checked without sleeping.
        ui.poll();
        return window.calls;
    }
};

using Calls = std::vector<std::string>;

TEST(ShellFeeds, ChangesFromOtherThreadsAreBatchedInFirstArrivalOrder) {
    Feeding f;
    auto home = f.home();
    f.feeds->watch(home);
    f.feeds->watch(home);  // once only: a second call registers nothing more
    EXPECT_EQ(f.after([&] {
        for (int i = 0; i < 5; ++i)
            home.notify(zorv_core::host::DataChange{{"notes"}, false});
    }),
              (Calls{"reread", "mcp", "changed " + home.id(), "redraw"}))
        << "five changes of one space give one reread and one call for the space";

    // The second "b" folds into the first, and "b" stays ahead of "a" because it came first;
    // sorting by id would give "a", "b". The reread comes once before both and the redraw once
    // after them.
    EXPECT_EQ(f.after([&] {
        f.feeds->changed("b");
        f.feeds->changed("a");
        f.feeds->changed("b");
    }),
              (Calls{"reread", "mcp", "changed b", "changed a", "redraw"}));

    // `home` can still notify after this, so the empty list below shows that the listener was
    // taken away, not that the space went quiet.
    f.feeds->forget(home.id());
    EXPECT_FALSE(f.feeds->watches(home.id()));
    EXPECT_EQ(f.after([&] { home.notify(zorv_core::host::DataChange{{"notes"}, false}); }), Calls{})
        << "a forgotten space is no longer heard";
}

TEST(ShellFeeds, NotesEventsAndFaultsReachTheWindowOneAtATime) {
    Feeding f;
    auto home = f.home();
    f.feeds->watch(home);
    auto id = home.id();
    // A members note rereads the space list before the members reach the apps; every note
    // is followed by a redraw.
    EXPECT_EQ(f.after([&] {
        // Unlike data changes, notes are not merged: three notes give seven calls, three for the
        // members note (reread, members, redraw) and two for each of the others.
        home.tell(note::Members{});
        home.tell(note::Presence{"todo"});
        home.tell(note::Pointers{"todo"});
    }),
              (Calls{"reread", "members " + id, "redraw", "presence " + id + " todo", "redraw", "pointers " + id + " todo",
                     "redraw"}));
    EXPECT_EQ(f.after([&] { home.send(zorv_core::host::AppEvent{"todo", "added", zorv_core::json::Value(1)}); }),
              Calls{"event " + id + " added"})
        << "an app event draws nothing by itself";
    auto faults = f.feeds->fault_sender();
    EXPECT_EQ(f.after([&] { (*faults)(app_area::AppFault{id, "todo", "boom", {}}); }), Calls{"fault " + id + " todo"});
}

TEST(ShellFeeds, NothingReachesAGoneWindow) {
    Feeding f;
    auto home = f.home();
    f.feeds->watch(home);
    // Queued but not yet polled when the feeds go, so the later poll also shows that a change
    // already on its way is dropped.
    f.feeds->changed("a");
    f.feeds.reset();
    f.window.calls.clear();
    home.notify(zorv_core::host::DataChange{{"notes"}, false});  // its listener is gone with the feeds
    f.ui.restart();
    f.ui.poll();
    EXPECT_TRUE(f.window.calls.empty());
}

// Clicks are queued on the notification service's thread and taken by the window in order;
// a window that is gone takes none.
TEST(ShellFeeds, ClickedNoticesReachTheWindowInOrder) {
    Feeding f;
    EXPECT_EQ(f.after([] {
        // The click queue belongs to the process, not to a Feeding, which is why the lambda
        // captures nothing.
        notices::queue_click({"home", "todo"});
        notices::queue_click({"work", "notes"});
    }),
              (Calls{"clicked home todo", "clicked work notes"}));
    f.feeds.reset();
    f.window.calls.clear();
    notices::queue_click({"home", "todo"});
    f.ui.restart();
    f.ui.poll();
    EXPECT_TRUE(f.window.calls.empty());
    // try_take() also removes the click, so it doesn't reach the window of a later test in the
    // same process.
    EXPECT_TRUE(notices::clicked().try_take()) << "left waiting for a window";
}

// Keeps what the Shell asks for without doing it, so the changes the test sees in the Shell are
// those it made itself.
struct Asked final : Outside {
    std::vector<Ask> asks;
    void ask(Ask asked) override { asks.push_back(std::move(asked)); }
};

// The id serves as the name too, and an app gets nothing but its manifest id, which is what a
// click names.
live::workspace::Space listed(std::string id, std::vector<std::string> apps) {
    live::workspace::Space s;
    s.id = s.name = std::move(id);
    for (auto& app : apps) {
        s.apps.push_back({});
        s.apps.back().manifest.id = std::move(app);
    }
    return s;
}

// A clicked notice opens its app, in its own space, over whatever sheet was shown (an
// approval waiting stays in front) and brings the window forward; an app no longer listed
// leaves everything as it was.
TEST(ShellFeeds, AClickedNoticeOpensItsApp) {
    Asked outside;
    Start start;
    start.data.workspace.spaces = {listed("home", {"todo"}), listed("work", {"notes"})};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.space = "home";
    Shell shell(std::move(start), outside);
    int fronted = 0;
    FeedWindow::Around around;
    around.to_front = [&] { ++fronted; };
    FeedWindow window(shell, std::move(around));
    shell.show(overlay::NewSpace{});

    // Two ways to miss: a listed space without that app, then an unlisted space with an app id
    // that "work" does have. An app is therefore looked up by space and id together.
    window.notice_clicked({"work", "gone"});
    window.notice_clicked({"elsewhere", "notes"});
    EXPECT_EQ(shell.nav.space, "home");
    EXPECT_TRUE(std::holds_alternative<nav::Home>(shell.nav.screen));
    EXPECT_TRUE(shell.overlay);
    EXPECT_EQ(fronted, 0);

    window.notice_clicked({"work", "notes"});
    EXPECT_EQ(shell.nav.space, "work");
    ASSERT_TRUE(std::holds_alternative<nav::App>(shell.nav.screen));
    EXPECT_EQ(std::get<nav::App>(shell.nav.screen).id, "notes");
    EXPECT_FALSE(shell.overlay) << "the sheet is closed";
    EXPECT_EQ(fronted, 1);
    EXPECT_TRUE(std::any_of(outside.asks.begin(), outside.asks.end(), [](Ask const& a) {
        auto const* chosen = std::get_if<ask::ChooseSpace>(&a);
        return chosen && chosen->space == "work";
    })) << "the space is kept as the open one";

    // With an approval waiting, the click still changes the space from "work" to "home", but
    // unlike the New space sheet above the approval is not closed.
    auto answer = zorv_host::mcp::one_answer();
    shell.asked({{"Client", "Work", "a change"}, zorv_host::mcp::Reply(answer)});
    window.notice_clicked({"home", "todo"});
    EXPECT_EQ(shell.nav.space, "home");
    EXPECT_EQ(shell.overlay_shown(), Overlay(overlay::McpApproval{})) << "the approval waits in front";
}

}
}
