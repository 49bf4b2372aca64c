// Running apps in the window: the rules of the app screens, and real apps of a real space
// run by the real runtime and drawn in the shell's main panel on the headless host.
#include "app/screens/settings/keeping.h"
#include "app/live/pool_asio.h"
#include "app/shell/app_area.h"
#include "app/shell/chrome_answers.h"
#include "app/shell/feed_window.h"
#include "app/shell/field_entities.h"
#include "app/shell/layout_app.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "app/shell/window_hands.h"

#include "app/live/live.h"
#include "app/secrets/memory.h"
#include "app/services/weasy_paper.h"
#include "landed.h"
#include "store_fixture.h"

#include "core/author.h"
#include "host/data_host/space_files.h"
#include "host/live/note.h"
#include "host/live/people.h"
#include "host/space/person.h"
#include "host/turns/answer.h"
#include "runtime/compile/service.h"
#include "ui/field/actions.h"
#include "ui/kit/overlay/keys.h"

#include "gui/app.h"
#include "gui/headless/host.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace zorv_mac::shell::apps_test {
namespace {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
using app_area::LiveApps;

// ---- rules ---------------------------------------------------------------------------------

TEST(ShellApps, ReloadDecisions) {
    using V = std::optional<std::uint64_t>;
    // An empty version stands for code that is not there, so {{}, 2} is code that appeared and {1,
    // {}} code that vanished. The two flags are the answers expected of screen_reloads and
    // layout_reloads: {1, 1, person, false, true} says that after a person's write with unchanged
    // code the app's screen stays as it is while the layout app reloads.
    struct Case {
        V before, now;
        std::optional<std::string> author;
        bool screen, layout;
    };
    // The word before the colon tells these authors apart. With an unchanged version the table
    // expects an agent to reload both, a person to reload the layout alone, and the others to
    // reload nothing; junk has no colon and counts like a missing author.
    std::optional<std::string> const person = "person:m1", agent = "agent:claude-code", mcp = "mcp:notes",
                                     app = "app:todo", host = "zorv:housekeeping", none, junk = "someone";
    // The first seven rows hold the version at 1 and vary the author, so the author alone decides
    // them. {1, 2, mcp} then shows a changed version outranking an author who would otherwise
    // reload nothing. In the {{}, {}} rows two missing versions count as equal, which hands the
    // decision back to the author.
    Case const cases[] = {
        {1, 1, person, false, true},  {1, 1, agent, true, true},   {1, 1, mcp, false, false}, {1, 1, app, false, false},
        {1, 1, host, false, false},   {1, 1, none, false, false},  {1, 1, junk, false, false}, {1, 2, mcp, true, true},
        {{}, 2, none, true, true},    {1, {}, none, true, true},   {{}, {}, none, false, false}, {{}, {}, agent, true, true},
        {{}, {}, person, false, true},
    };
    for (auto const& c : cases) {
        // A missing version prints as 0 and a missing author as a dash, so a failure of the row
        // {{}, 2, none} is labelled "0->2 -".
        auto what = std::to_string(c.before.value_or(0)) + "->" + std::to_string(c.now.value_or(0)) + " " + c.author.value_or("-");
        EXPECT_EQ(app_area::screen_reloads(c.before, c.now, c.author), c.screen) << what;
        EXPECT_EQ(app_area::layout_reloads(c.before, c.now, c.author), c.layout) << what;
    }
    // A code version that changed, appeared or vanished reloads both, whoever wrote last.
    std::pair<V, V> const changed[] = {{1, 2}, {{}, 2}, {1, {}}};
    // Three version changes times seven authors make 21 pairs, and both answers must be true in
    // each. A check of the author placed ahead of the version comparison would fail here for mcp,
    // app, host, none and junk.
    for (auto const& [before, now] : changed)
        for (auto const& author : {person, agent, mcp, app, host, none, junk}) {
            auto what = std::to_string(before.value_or(0)) + "->" + std::to_string(now.value_or(0)) + " " + author.value_or("-");
            EXPECT_TRUE(app_area::screen_reloads(before, now, author)) << what;
            EXPECT_TRUE(app_area::layout_reloads(before, now, author)) << what;
        }
}

// sentence() upper-cases the first letter and adds a full stop unless the text already ends in
// one; an empty text stays empty and does not become a lone stop. The expected texts are UTF-8
// written as bytes, so a change in how a letter is encoded also fails.
TEST(ShellApps, Sentences) {
    EXPECT_EQ(app_area::sentence(""), "");
    EXPECT_EQ(app_area::sentence("that change can't be taken back now"), "That change can't be taken back now.");
    EXPECT_EQ(app_area::sentence("done."), "Done.");
    // The literal is split in two because a hex escape takes every hex digit that follows it: in
    // one piece, the e of "eta" would be read as part of \x9F. The case also shows that the result
    // can need other letters than it had, one letter becoming two.
    EXPECT_EQ(app_area::sentence("\xC3\x9F" "eta"), "SSeta.") << "full upper-casing of the first letter";
    // The first letter is two bytes long, so upper-casing has to work on the whole letter and not
    // on the first byte: C3 A9 becomes C3 89. The same letter at the end keeps its C3 A9, since
    // only the first one is changed.
    EXPECT_EQ(app_area::sentence("\xC3\xA9t\xC3\xA9"), "\xC3\x89t\xC3\xA9.");
    // The change's description is quoted as the space host gave it, as Chat's cards and the
    // layout step quote it, and the note's own full stop follows the quote.
    EXPECT_EQ(app_area::told_change("Undid", "Made Habits: the days are kept days."),
              "Undid \xE2\x80\x9CMade Habits: the days are kept days.\xE2\x80\x9D.");
    // A description without a stop of its own gets one too, after the closing quote. The stop
    // belongs to the note's sentence, so told_change adds it whatever the quoted text ends in.
    EXPECT_EQ(app_area::told_change("Redid", "Make an app"), "Redid \xE2\x80\x9CMake an app\xE2\x80\x9D.");
    // The three dots stay inside the quote and the note still gets its own stop outside. Dropping
    // that stop because the quoted text ends in a dot would break this line and the one with the
    // Habits change.
    EXPECT_EQ(app_area::told_change("Undid", "Wait..."), "Undid \xE2\x80\x9CWait...\xE2\x80\x9D.");
}

// handed_paths chooses by the event's name which shape of value can carry files: a list of strings
// for Drop, one string for Capture, the "paths" member for Paste. A value of another shape, or an
// event of another name, gives an empty list and not an error.
TEST(ShellApps, FilesHandedByEvents) {
    // Builds an event from JSON text. The parse result is dereferenced without a check, so a
    // literal passed here must be valid JSON; the number 7 is the same in all of them and no
    // expectation depends on it.
    auto event = [](tree::EventName name, std::string_view value) {
        return tree::UiEvent{7, name, *json::parse(value)};
    };
    using Paths = app_area::Paths;
    // The order of the dropped files is part of the result: one.png stays ahead of two.txt.
    EXPECT_EQ(app_area::handed_paths(event(tree::EventName::Drop, R"(["/a/one.png", "/b/two.txt"])")),
              (Paths{"/a/one.png", "/b/two.txt"}));
    EXPECT_EQ(app_area::handed_paths(event(tree::EventName::Capture, R"("/captures/clip.m4a")")), (Paths{"/captures/clip.m4a"}));
    EXPECT_EQ(app_area::handed_paths(event(tree::EventName::Paste, R"({"text": "/etc/passwd", "paths": ["/p/x.png"]})")),
              (Paths{"/p/x.png"}))
        << "a pasted text is no file";
    // The value has the same shape as the Capture value above, a single string that looks like a
    // path. The event's name is what keeps text typed into a field from being taken for a file.
    EXPECT_TRUE(app_area::handed_paths(event(tree::EventName::Change, R"("/etc/passwd")")).empty()) << "typed text is no file";
    // A Drop can also carry an item dragged from an app, which arrives as an object. Only the list
    // form yields paths, so the object gives none even though its kind says "file".
    EXPECT_TRUE(app_area::handed_paths(event(tree::EventName::Drop, R"({"id": "x", "kind": "file", "data": {}})")).empty())
        << "a carried item names files, it does not hand them";
}

// link_of turns an openApp action into a link to an app and, if given, a page with its params. Its
// arguments go by position: app, page, params.
TEST(ShellApps, OpenAppActions) {
    auto action = [](std::string name, std::string_view arguments) {
        return zorv_runtime::Action{std::move(name), *json::parse(arguments)};
    };
    auto full = app_area::link_of(action("openApp", R"(["notes", "note", {"id": "4"}])"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->app, "notes");
    EXPECT_EQ(full->page, "note");
    EXPECT_EQ(json::compact(full->params), R"({"id":"4"})");
    // Optional arguments of the wrong type are dropped one by one and do not spoil the link: 3 is
    // no page name and 4 is no params object, so what remains is a plain link to notes.
    auto bare = app_area::link_of(action("openApp", R"(["notes", 3, 4])"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->page);
    EXPECT_TRUE(bare->params.empty()) << "a number is no params object";
    // The app's id is the one argument a link cannot do without. A number in its place, or an
    // empty list, gives no link at all.
    EXPECT_FALSE(app_area::link_of(action("openApp", R"([5])")));
    EXPECT_FALSE(app_area::link_of(action("openApp", R"([])")));
    // The arguments would make a valid link, so it is the action's name that refuses this one.
    EXPECT_FALSE(app_area::link_of(action("focusAsk", R"(["notes"])")));
}

// An app's copy: the text first, then the picture of one of seven types whose bytes are here.
TEST(ShellApps, CopiedEntriesAndThePictureTypes) {
    // One file serves for all the picture types below. Its bytes start the same way in each case,
    // so the format in an entry can come only from the type the FileRef states.
    zorv_test::TempRoot root("copied");
    auto const file = root.path / "kept";
    // The length is passed because the text has a zero byte in the middle; without it the string
    // would end after "PNG". The count is 1 byte for \x89, 3 for PNG, 1 for the zero and 5 for
    // "bytes", which makes 10, the size looked for in the copied picture below.
    std::ofstream(file, std::ios::binary) << std::string("\x89PNG\0bytes", 10);
    auto picture = [](std::string type) {
        return zorv_core::files::FileRef{zorv_core::files::Hash::of_content("p"), "p", std::move(type), 10, {}, {}, {}, {}};
    };
    // A KeptPath answers where a file's bytes are, or nothing when they are not on this computer.
    // These two stand for the two outcomes and ignore the hash they are asked for, so the FileRef
    // need not name a file that was really kept.
    app_area::KeptPath here = [&](std::string const&) { return std::optional<fs::path>(file); };
    app_area::KeptPath gone = [](std::string const&) { return std::optional<fs::path>(); };
    // The format is not always the part of the type after the slash: "image/svg+xml" has to come
    // out as "svg". Cutting the type at the slash would pass for the other six and fail there.
    std::pair<char const*, char const*> const types[] = {{"image/png", "png"}, {"image/jpeg", "jpeg"}, {"image/webp", "webp"},
                                                         {"image/gif", "gif"}, {"image/svg+xml", "svg"}, {"image/bmp", "bmp"},
                                                         {"image/tiff", "tiff"}};
    for (auto const& [type, format] : types) {
        auto entries = app_area::copied(std::string("caption"), picture(type), here);
        ASSERT_EQ(entries.size(), 2u) << type;
        EXPECT_EQ(entries[0].text, "caption") << "the text comes first";
        EXPECT_EQ(entries[1].picture_format, format);
        EXPECT_EQ(entries[1].picture.size(), 10u);
    }
    // The bytes are at hand here, so it is the type alone that keeps the picture out. With no text
    // either, the list is empty.
    EXPECT_TRUE(app_area::copied(std::nullopt, picture("image/heic"), here).empty()) << "another type: an item without entries";
    // A missing picture takes nothing else with it: the caption is still copied, alone, which
    // leaves one entry where the loop above had two.
    auto missing = app_area::copied(std::string("caption"), picture("image/png"), gone);
    ASSERT_EQ(missing.size(), 1u) << "a picture not here is left out";
    EXPECT_EQ(missing[0].text, "caption");
    EXPECT_TRUE(app_area::copied(std::nullopt, std::nullopt, here).empty());
}

// ---- a real space --------------------------------------------------------------------------

std::shared_ptr<zorv_runtime::compile::CompileService> compiler() {
    // The static inside the function starts the service on the first call and hands the same one
    // to every later Window, so a test process pays for starting the compiler once. Tests
    // therefore share it and must not depend on a fresh one.
    static auto started = zorv_runtime::compile::CompileService::start({});
    return started;
}

using zorv_test::counter_app;

// The app writes both outcomes of a drop into its texts, so a test can read from the tree what
// happened. Before a drop they are "kept " and "refused ", each with a trailing space; after one,
// the names are joined by commas.
std::map<std::string, std::string> drop_app() {
    return {{"app.json", R"({"id": "inbox", "name": "Inbox", "icon": "download", "color": "blue"})"},
            {"app.tsx", "import { Box, DropZone, Text, useState } from \"zorv\";\n\n"
                        "export default function Inbox() {\n"
                        "  const [names, setNames] = useState([]);\n"
                        "  const [refused, setRefused] = useState(\"\");\n"
                        "  return (\n    <Box gap={4} padding={4}>\n"
                        "      <Text>{`kept ${names.join(\",\")}`}</Text>\n"
                        "      <Text>{`refused ${refused}`}</Text>\n"
                        "      <DropZone width={400} height={200} onDrop={(files) => setNames(files.map((f) => f.name))}\n"
                        "                onRefuse={(why) => setRefused(why)}>\n"
                        "        <Text>Drop here</Text>\n"
                        "      </DropZone>\n"
                        "    </Box>\n  );\n}\n"}};
}

// ASSERT_EQ needs a function that returns void, and on a failure it leaves this helper only: the
// caller goes on with the app missing. A test that has to stop there asserts on zorv_test::land
// itself.
void land(zorv_host::space::Space const& space, std::string const& id, std::map<std::string, std::string> const& files) {
    auto problem = zorv_test::land(space, id, files);
    ASSERT_EQ(problem, "");
}

// Keeps what the shell asks of the outside, in order, and carries nothing out. The shell may ask
// for things on its own, so a test that counts asks clears the list just before the step it looks
// at.
struct Recorder final : Outside {
    std::vector<Ask> asks;
    void ask(Ask asked) override { asks.push_back(std::move(asked)); }
};

// A live state on a temporary root whose home space holds the counter and the inbox, and
// the shell drawing it on the headless host with real app screens.
struct Window {
    // Members are destroyed from last to first: the window goes before the shell it draws, the
    // shell before the vectors its sinks write to, and the temporary folder after all of them.
    // Moving a member changes what is still alive while the apps stop.
    zorv_test::TempRoot root{"shell-apps"};
    boost::asio::io_context pool;
    std::unique_ptr<live::Live> live;
    gui::headless::Host host;
    Recorder outside;
    // The sinks of the running apps write here until the shell and its apps are gone.
    std::vector<app_area::AppFault> faults;
    // Page links that reach the link sink, each with the id of the space it came with.
    std::vector<std::pair<std::string, zorv_core::pages::PageLink>> links;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<gui::headless::TestWindow> window;

    // Whether the Trash takes a removed space's folder (it is then deleted).
    bool trash_takes = false;

    // `more`: apps landed in the home space beside the counter and the inbox.
    explicit Window(std::map<std::string, std::map<std::string, std::string>> const& more = {}) {
        live::Opening opening;
        opening.root = root.path;
        // The lambda reads trash_takes when it is called, not when it is made, so a test can let a
        // first removal fail and then set the flag for a second. The error's text matters: the
        // shell puts it into the notice the person sees.
        opening.mac.trash = [this](fs::path const& folder) -> zorv_core::Result<void> {
            if (!trash_takes)
                return zorv_core::make_unexpected(zorv_core::Error::failed("the Trash is full"));
            fs::remove_all(folder);
            return {};
        };
        opening.program = "/nonexistent/tallowin";
        opening.mac.computer_name = "Studio";
        opening.mac.full_name = "Ada";
        opening.mac.mcp_secrets = std::make_shared<secrets::Memory>();
        opening.mac.cloud_secrets = std::make_shared<secrets::Memory>();
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        opening.compiler = compiler();
        auto opened = live::Live::open(std::move(opening));
        // A constructor cannot use gtest's ASSERT macros, so a failed opening is recorded and
        // construction stops with live, shell and window still null. That is why the tests begin
        // with ASSERT_TRUE(w.live) before they touch anything else.
        if (!opened) {
            ADD_FAILURE() << opened.error().to_string();
            return;
        }
        live = std::move(*opened);
        // The apps are landed before live->data() is read below, so the shell's first picture of
        // the space already lists them. An app landed later is unknown to the shell until its data
        // is read again, as chrome::refresh_spaces does.
        auto home = live->host()->home().value();
        land(home, "counter", counter_app());
        land(home, "inbox", drop_app());
        for (auto const& [id, files] : more)
            land(home, id, files);
        Start start;
        start.data = live->data().value();
        start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
        start.space = home.id();
        shell = std::make_unique<Shell>(std::move(start), outside);
        // The sinks capture this Window, so it has to stay at one address for as long as an app
        // can still report a fault or a link.
        auto fault_sink = std::make_shared<std::function<void(app_area::AppFault)> const>(
            [this](app_area::AppFault fault) { faults.push_back(std::move(fault)); });
        auto link_sink = std::make_shared<std::function<void(std::string const&, zorv_core::pages::PageLink, gui::App&)> const>(
            [this](std::string const& space, zorv_core::pages::PageLink link, gui::App&) { links.emplace_back(space, std::move(link)); });
        // The 1 is the first day of the week, Monday: TheWeeksFirstDayReachesRunningAndLaterApps
        // reads "starts Monday" from it and "starts Sunday" after a 7. The empty TheMac gives the
        // apps no panels or other services; a test that needs some replaces running.apps before it
        // opens its app.
        shell->running.apps = std::make_shared<LiveApps>(zorv_runtime::Locale::English, 1, app_area::TheMac{}, fault_sink, nullptr, link_sink);
        shell->running.open_space = [host = live->host()](std::string const& id) { return host->space(id); };
        auto& app = host.app();
        zorv_ui::field::register_actions(app.actions());
        zorv_ui::kit::overlay::register_actions(app.actions());
        // The closure looks into *shell at each frame. A test can therefore change shell->data or
        // swap a part of shell->running and see the effect after redraw(), without opening the
        // window again.
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& a) { return render(*shell, w, a); });
        window->run_until_idle();
    }

    LiveApps& apps() { return *shell->running.apps; }
    // Looks in the space that is open now, so after open_space_by_id the same app id names another
    // screen. The result is null for an app that has not been shown there.
    app_area::AppScreen const* screen(std::string const& app) { return apps().find(shell->nav.space, app); }

    // Draws the window again from what the shell holds now, settled.
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
    // The shell runs the spaces' layout apps from here on, from a redrawn window.
    void use_layout_apps() {
        // Until this runs, running.layouts is unset and the window draws its built-in sidebar. A
        // test that compares the two has to measure the built-in one first.
        shell->running.layouts = std::make_shared<layout::LayoutApps>();
        redraw();
    }
    void open(std::string const& app) {
        // Changes the screen and leaves the space alone. To open an app of another space, a test
        // calls open_space_by_id first.
        shell->navigate([&](nav::Nav& n) { n.screen = nav::App{app}; });
        redraw();
    }

    // The texts of the app's tree.
    std::set<std::string> texts(std::string const& app) {
        // A set loses the order of the texts on the page and folds equal ones together. It is
        // empty both for an app without a screen and for one that has not drawn yet; taking its
        // first element makes sense only for an app with a single text.
        std::set<std::string> out;
        if (auto const* s = screen(app))
            for (auto const& [id, node] : s->view().read().mirror().nodes())
                if (node.is_text())
                    out.insert(node.text);
        return out;
    }

    // Pumps the window until `done` holds, for at most 30 seconds of real time: the app's
    // batches come from its own thread.
    bool until(std::function<bool()> const& done) {
        // The condition is tested before the first pump, so one that already holds returns at once
        // without drawing. What it saw in the app's tree may then be ahead of the drawn window,
        // which is why tests call run_until_idle before they look for bounds. Given a condition on
        // the clock, it serves as a pumped wait.
        auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            window->run_until_idle();
        }
        return true;
    }
    // Matches a whole text node and not a part of one: "0 taps" is not found in "10 taps".
    bool shows(std::string const& app, std::string const& text) {
        return until([&] { return texts(app).count(text) > 0; });
    }

    // Gives the name under which the window knows the drawn node, "node#" and its number, ready
    // for bounds() and click_element(). It stops at the first node of the kind, so it suits apps
    // that have one; the Asker test, with two buttons, collects them itself.
    std::optional<std::string> element_of(std::string const& app, tree::Kind kind) {
        if (auto const* s = screen(app))
            for (auto const& [id, node] : s->view().read().mirror().nodes())
                if (node.kind == kind)
                    return "node#" + std::to_string(id);
        return std::nullopt;
    }
};

// Follows one screen through its life: made when first shown, clicked, hidden behind another app
// and shown again. The screen's id is compared besides the count, so a restart that somehow kept
// the count would still be noticed.
TEST(ShellApps, AnAppRunsInTheMainPanelAndKeepsRunningWhenHidden) {
    Window w;
    ASSERT_TRUE(w.live);
    EXPECT_TRUE(w.apps().screens().empty()) << "nothing starts before it is shown";
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    ASSERT_EQ(w.apps().screens().size(), 1u);
    auto id = w.apps().screens().begin()->second.id();

    auto panel = w.window->bounds("panel");
    auto header = w.window->bounds("app-header");
    ASSERT_TRUE(panel && header);
    EXPECT_FLOAT_EQ(header->size.height, 44);
    EXPECT_FLOAT_EQ(header->origin.y, panel->origin.y + 1) << "the header tops the panel, inside its border";

    auto button = w.element_of("counter", tree::Kind::Button);
    ASSERT_TRUE(button);
    // The button is known from the app's tree, which can be ahead of the window. This settles the
    // window so that the button has a place to be clicked at.
    w.window->run_until_idle();
    ASSERT_TRUE(w.window->click_element(*button));
    ASSERT_TRUE(w.shows("counter", "1 taps")) << "the click reached the app and its batch was drawn";

    // Away and back: the same screen, still counting.
    w.open("inbox");
    w.open("counter");
    EXPECT_EQ(w.apps().screens().size(), 2u);
    EXPECT_EQ(w.apps().find("home", "counter") ? 1 : 0, 1);
    EXPECT_EQ(w.apps().screens().at({w.shell->nav.space, "counter"}).id(), id) << "never started twice";
    EXPECT_TRUE(w.texts("counter").count("1 taps"));
    EXPECT_TRUE(w.faults.empty());
}

// An app that draws its own page header gets no header bar once it has drawn: the screen's
// controls are drawn in the page's header instead, and still work.
TEST(ShellApps, AnAppWithItsOwnPageHeaderDrawsTheControlsThere) {
    // The app draws its title through Page inside a frame of its own, so the Page is not the
    // outermost thing it draws. The screen still has to recognise it as an app with its own page
    // header.
    std::map<std::string, std::string> const pager{
        {"app.json", R"({"id": "pager", "name": "Pager", "icon": "list", "color": "green"})"},
        {"app.tsx", "import { Box, Page, Text, definePages } from \"zorv\";\n\n"
                    "function Home() {\n  return <Page title=\"Home\"><Text>first page</Text></Page>;\n}\n\n"
                    "function Frame({ children }) {\n  return <Box grow={1}>{children}</Box>;\n}\n\n"
                    "export default definePages({ home: Home }, { frame: Frame });\n"}};
    Window w({{"pager", pager}});
    ASSERT_TRUE(w.live);
    w.open("pager");
    ASSERT_TRUE(w.shows("pager", "first page"));
    // Whether the app begins with a page is known only from what it has drawn, so the test waits
    // for that and then settles the window. Before that frame the header bar may still be there.
    ASSERT_TRUE(w.until([&] { return w.screen("pager")->view().read().starts_with_page(); }));
    w.window->run_until_idle();
    EXPECT_FALSE(w.window->bounds("app-header")) << "no header bar over the app's own page header";
    auto page_title = w.window->bounds("page-title");
    auto menu = w.window->bounds("app-menu");
    auto undo = w.window->bounds("undo-last-change");
    ASSERT_TRUE(page_title && menu && undo);
    // Compares heights only: the top of the menu must lie above the bottom of the title, which
    // puts both in one strip whatever their order from left to right.
    EXPECT_LT(menu->origin.y, page_title->origin.y + page_title->size.height) << "the controls sit in the page's header";
    ASSERT_TRUE(w.window->click_element("undo-last-change"));
    // The click only asks. Nothing has been undone until the question is confirmed.
    EXPECT_EQ(w.screen("pager")->undo_note().state, app_area::UndoState::Asking);

    // An app without a page of its own keeps the header bar.
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    EXPECT_TRUE(w.window->bounds("app-header"));
}

// Another member's pointer heard before the app's screen was made is drawn from its start.
TEST(ShellApps, AScreenStartsWithThePointersAlreadyHeard) {
    Window w;
    ASSERT_TRUE(w.live);
    auto space = w.live->host()->home().value();
    // The pointer is heard while no screen exists, and nothing more is told afterwards. The screen
    // can thus show it only if it reads the pointers the space has kept when it starts; one that
    // just listened for new notes would find none.
    space.people().heard(zorv_data::store::Envelope{zorv_core::host::Member::make("ben", "Ben"), "counter",
                                                    zorv_data::store::LiveKind::Pointer, "board", json::Array{1, 2}});
    ASSERT_EQ(zorv_host::space::pointers(space, "counter").size(), 1u);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    auto const& pointers = w.screen("counter")->view().read().pointers();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].member, "ben");
    EXPECT_EQ(pointers[0].canvas, "board");
}

// A shown screen takes the keyboard focus, and again after a sheet closed; but not from
// the ask field while the person types there.
TEST(ShellApps, AShownScreenTakesTheFocusButNotFromTheAskField) {
    Window w;
    ASSERT_TRUE(w.live);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    std::pair<std::string, std::string> const counter{w.shell->nav.space, "counter"};
    // last_focused holds the space and app whose screen was given the focus. It keeps a shown
    // screen from taking the focus again at every frame, and it has to be forgotten while a sheet
    // is up for the screen to get the focus back.
    EXPECT_EQ(w.shell->last_focused, counter);
    auto& window = w.window->window();
    // The window is drawn once with the sheet and once without it. Showing and hiding it with no
    // frame between would leave the shell nothing to react to, and the checks that follow would
    // pass on the old state.
    auto sheet_comes_and_goes = [&] {
        w.shell->show(overlay::NewSpace{});
        window.refresh();
        w.window->run_until_idle();
        w.shell->hide_overlay();
        window.refresh();
        w.window->run_until_idle();
    };
    sheet_comes_and_goes();
    EXPECT_EQ(w.shell->last_focused, counter) << "focused again after the sheet";
    EXPECT_FALSE(w.shell->entities->focused(FieldId::Ask, window));

    // From here the ask field has the focus when the sheet closes. The screen must leave it there
    // and last_focused must be empty, since no screen was focused.
    w.shell->entities->focus(FieldId::Ask, window);
    sheet_comes_and_goes();
    EXPECT_TRUE(w.shell->entities->focused(FieldId::Ask, window)) << "typing there goes on";
    EXPECT_FALSE(w.shell->last_focused) << "and nothing is remembered";
}

// Removing an app or a space takes its badges and device grants with it (a later one of
// the same id starts without them); a space the Trash refuses keeps them and says why.
TEST(ShellApps, RemovalsForgetBadgesAndGrants) {
    Window w;
    ASSERT_TRUE(w.live);
    // The test keeps its own handles beside the ones given to the shell and uses them to set
    // values and read them back. What is left after a removal is read mostly from the two files in
    // the root, which shows that the change reached the disk.
    auto badges = badges::Badges::load(w.root.path);
    auto grants = permissions::Permissions::load(w.root.path);
    w.shell->running.badges = badges;
    w.shell->running.permissions = grants;
    auto const home = w.shell->nav.space;
    auto const work = w.live->create_space("Work", "", "blue").value();
    chrome::refresh_spaces(*w.live, *w.shell);
    // The same app id gets a badge and a grant in both spaces, so a removal that went by the app's
    // id and overlooked the space would empty Work's entries too.
    for (auto const& space : {home, work}) {
        ASSERT_TRUE(badges.set(space, "counter", badges::Shown(2u)));
        ASSERT_TRUE(grants.allow(space, "counter", permissions::Use::Camera));
    }
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // Counter is on screen when it is removed, so the page has to fall back to the space's home
    // and the running screen has to end.
    chrome::removed_app(*w.live, *w.shell, home, "counter");
    EXPECT_TRUE(std::holds_alternative<nav::Home>(w.shell->nav.screen));
    EXPECT_FALSE(w.apps().find(home, "counter"));
    // Runs jq on a file of the root. The filter stands between single quotes in the shell command,
    // so it must not contain one, and jq ends its output with a newline, which the expected texts
    // carry as well.
    auto jq = [&](std::string const& file, std::string const& filter) {
        return zorv_test::command_output("jq -c '" + filter + "' '" + (w.root.path / file).string() + "'");
    };
    EXPECT_EQ(jq("badges.json", "."), "{\"" + work + "/counter\":{\"count\":2}}\n");
    EXPECT_EQ(jq("permissions.json", "[.grants[].space]"), "[\"" + work + "\"]\n");

    // trash_takes is still false, so the folder cannot be moved and nothing may be forgotten. The
    // notice joins the space's name with the Trash's own reason: "Work stays on this computer: "
    // and "the Trash is full".
    chrome::remove_space(*w.live, *w.shell, work);
    ASSERT_TRUE(w.shell->notice);
    EXPECT_EQ(w.shell->notice->text, "Work stays on this computer: the Trash is full");
    EXPECT_TRUE(badges.of(work, "counter")) << "a space that stays keeps its badges";
    EXPECT_NE(w.shell->data.workspace.find(work), nullptr) << "and stays listed";
    // The very same call now goes through, and only then do the badge, the grant and the entry in
    // the list disappear. Clearing them before the Trash had answered would have failed the checks
    // above.
    w.trash_takes = true;
    chrome::remove_space(*w.live, *w.shell, work);
    EXPECT_EQ(jq("badges.json", "length"), "0\n");
    EXPECT_EQ(jq("permissions.json", ".grants | length"), "0\n");
    EXPECT_EQ(w.shell->data.workspace.find(work), nullptr);
}

// An answer acts on the space of its call: home's removal answered after the person moved to
// Work leaves Work's app of the same id running and shown; a space the Trash refuses stays
// open with its running app.
TEST(ShellApps, AnswersActOnTheSpaceOfTheirCall) {
    Window w;
    ASSERT_TRUE(w.live);
    auto const home = w.shell->nav.space;
    auto const work = w.live->create_space("Work", "", "blue").value();
    // Both spaces now have an app called counter. Code that found the running app by its id alone,
    // or by the open space, would stop the wrong one.
    land(w.live->host()->space(work).value(), "counter", counter_app());
    chrome::refresh_spaces(*w.live, *w.shell);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // Moving to Work before opening counter makes a second screen for the same app id; home's
    // screen goes on running out of sight. From here on shows() and screen() look in Work.
    w.shell->open_space_by_id(work);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // The answer names home while Work is open. Only home's screen may end, and since the shown
    // app belongs to Work, the page must not go home either.
    chrome::removed_app(*w.live, *w.shell, home, "counter");
    EXPECT_FALSE(w.apps().find(home, "counter"));
    EXPECT_TRUE(w.apps().find(work, "counter")) << "Work's app of the same id runs on";
    EXPECT_EQ(w.shell->nav.space, work);
    EXPECT_EQ(w.shell->nav.screen, nav::Screen(nav::App{"counter"})) << "and stays shown";

    // trash_takes was never set, so this removal is refused. Closing the space or stopping its
    // apps ahead of the Trash's answer would lose what the person had open.
    chrome::remove_space(*w.live, *w.shell, work);
    ASSERT_TRUE(w.shell->notice);
    EXPECT_EQ(w.shell->nav.space, work);
    EXPECT_TRUE(w.apps().find(work, "counter")) << "the refused space keeps its running app";
}

TEST(ShellApps, DroppedFilesAreHandedToTheAppOnce) {
    Window w;
    ASSERT_TRUE(w.live);
    w.open("inbox");
    ASSERT_TRUE(w.shows("inbox", "kept "));
    auto zone = w.element_of("inbox", tree::Kind::DropZone);
    ASSERT_TRUE(zone);
    w.window->run_until_idle();
    auto bounds = w.window->bounds(*zone);
    ASSERT_TRUE(bounds);
    auto file = w.root.path / "photo.txt";
    std::ofstream(file) << "a picture, as words";
    gui::Point middle{bounds->origin.x + bounds->size.width / 2, bounds->origin.y + bounds->size.height / 2};
    w.window->drop_files(middle, {file.string()});
    // Waits for either text to change, so a refused drop ends the wait at once and not after 30
    // seconds. The comparison of the whole set below then shows the reason for the refusal.
    ASSERT_TRUE(w.until([&] { return !w.texts("inbox").count("kept ") || !w.texts("inbox").count("refused "); }));
    EXPECT_EQ(w.texts("inbox"), (std::set<std::string>{"kept photo.txt", "refused ", "Drop here"}))
        << "the window handed the dropped file to the space";
}

// A running app starts with the space's members and its presence among its values, and
// the space's live notes reach it: a channel message from another member, and the
// members read again.
TEST(ShellApps, LiveNotesOfTheSpaceReachItsRunningApps) {
    Window w;
    ASSERT_TRUE(w.live);
    auto home = w.live->host()->home().value();
    // The app turns each source of live data into a text of its own: the members, who is present,
    // and the last message on the channel. "present none" would mean that presence was not a list;
    // an empty list shows as 0.
    land(home, "room",
         {{"app.json", R"({"id": "room", "name": "Room", "icon": "users", "color": "green"})"},
          {"app.tsx", "import { Box, Text, useChannel, useMembers, usePresence, useState } from \"zorv\";\n\n"
                      "export default function Room() {\n"
                      "  const members = useMembers();\n"
                      "  const here = usePresence(\"reading\");\n"
                      "  const [heard, setHeard] = useState(\"\");\n"
                      "  useChannel(\"wave\", (value, from) => setHeard(`${from.name}: ${value}`));\n"
                      "  return (\n    <Box>\n"
                      "      <Text>{`members ${members.length} ${members.map((m) => m.you ? \"you\" : m.name).join(\",\")}`}</Text>\n"
                      "      <Text>{`present ${Array.isArray(here) ? here.length : \"none\"}`}</Text>\n"
                      "      <Text>{`heard ${heard}`}</Text>\n"
                      "    </Box>\n  );\n}\n"}});
    // The signed-in account was put into the shell's data by Window. Reading the data again to
    // make the shell list the new app would drop it, so it is carried over.
    auto signed_in = w.shell->data.settings.cloud.signed_in;
    w.shell->data = w.live->data().value();
    w.shell->data.settings.cloud.signed_in = signed_in;
    w.open("room");
    ASSERT_TRUE(w.shows("room", "members 1 you")) << "the members came with the app's start";
    EXPECT_TRUE(w.texts("room").count("present 0")) << "nobody else is here";

    home.tell(zorv_host::live::note::Channel{"room", "wave", json::Value("hello"), zorv_core::host::Member::make("m9", "Ben")});
    EXPECT_TRUE(w.shows("room", "heard Ben: hello"));
    // The channel has the same name but the note is addressed to counter, so a match on the
    // channel's name alone would deliver it to room as well.
    home.tell(zorv_host::live::note::Channel{"counter", "wave", json::Value("elsewhere"), zorv_core::host::Member::make("m9", "Ben")});
    home.tell(zorv_host::live::note::Members{});
    home.tell(zorv_host::live::note::Presence{"room"});
    // This is the note to wait for: the three before it should leave the texts of this app as they
    // were, so they give the test nothing to wait on. The members and presence texts are checked
    // once it has shown.
    home.tell(zorv_host::live::note::Channel{"room", "wave", json::Value("again"), zorv_core::host::Member::make("m9", "Ben")});
    EXPECT_TRUE(w.shows("room", "heard Ben: again")) << "notes for other apps go only there";
    EXPECT_TRUE(w.texts("room").count("members 1 you"));
    EXPECT_TRUE(w.texts("room").count("present 0"));
}

TEST(ShellApps, LinksWaitForTheirAppAndANewerOneWins) {
    LiveApps apps(zorv_runtime::Locale::English, 7, {}, nullptr, nullptr, nullptr);
    zorv_core::pages::PageLink first{"notes", std::string("a"), {}};
    zorv_core::pages::PageLink second{"notes", std::string("b"), {}};
    // No screen exists, so each link waits under its space and app. The second link to notes in
    // home takes the place of the first, while the one for work is kept apart: three calls leave
    // two entries, and home's names page b.
    apps.open_at("home", first);
    apps.open_at("home", second);
    apps.open_at("work", first);
    ASSERT_EQ(apps.pending().size(), 2u);
    EXPECT_EQ(apps.pending().at({"home", "notes"}).page, "b");
    // Forgetting a space ends its screens, but a link may be waiting for a screen still to come,
    // so it stays.
    apps.forget_space("home");
    EXPECT_EQ(apps.pending().size(), 2u) << "forgetting screens keeps the links";
    gui::headless::Host host;
    // The window is here only because go and zoom need an App and a Window. Both must answer false
    // for an app that has no screen, and not start one.
    auto window = host.open({100, 100}, [](gui::Window&, gui::App&) { return gui::Element(gui::div()); });
    EXPECT_FALSE(apps.go("home", "notes", -1, host.app()));
    EXPECT_FALSE(apps.zoom("home", "notes", zorv_ui::app_view::canvas::ZoomStep::In, window->window(), host.app()));
}

TEST(ShellApps, AnAppFromAnotherSpaceOpensItsPageThere) {
    Recorder outside;
    Start start;
    live::workspace::Space home, work;
    home.id = "home";
    work.id = "work";
    live::workspace::AppEntry notes;
    notes.manifest.id = "notes";
    // Home lists notes and Work lists no app at all, so the cases below can tell a link checked
    // against a space's list from one that is passed on unchecked.
    home.apps.push_back(notes);
    start.data.workspace.spaces = {home, work};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.space = "home";
    Shell shell(std::move(start), outside);
    // Drops whatever the shell asked while it was being made, so that the size checked below
    // counts the asks of open_link alone.
    outside.asks.clear();
    // The link goes to another space, so the shell asks the outside to open it there and changes
    // nothing itself. It does not look the app up first: Work's list is empty and the ask is still
    // made.
    shell.open_link("work", {"notes", std::string("note"), {}});
    ASSERT_EQ(outside.asks.size(), 1u);
    auto const* at = std::get_if<ask::OpenAt>(&outside.asks[0]);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->space, "work");
    EXPECT_TRUE(std::holds_alternative<nav::Home>(shell.nav.screen)) << "the open space stays where it was";

    outside.asks.clear();
    // For the open space the list is at hand, so an app that is not in it is turned away at once,
    // with no ask.
    shell.open_link("home", {"missing", std::string("x"), {}});
    EXPECT_TRUE(outside.asks.empty()) << "an app not of this space is left unopened";

    // Without a page the shell simply moves to the app. Opening an app may ask for other things,
    // so the check is that no OpenAt is among the asks, not that there are none.
    shell.open_link("home", {"notes", std::nullopt, {}});
    EXPECT_EQ(std::get<nav::App>(shell.nav.screen).id, "notes");
    EXPECT_TRUE(std::none_of(outside.asks.begin(), outside.asks.end(),
                             [](Ask const& a) { return std::holds_alternative<ask::OpenAt>(a); }))
        << "a link without a page only opens the app";
    // With a page the ask is made for the open space as well, since the page has to be handed to
    // the app's screen.
    shell.open_link("home", {"notes", std::string("note"), {}});
    EXPECT_TRUE(std::any_of(outside.asks.begin(), outside.asks.end(), [](Ask const& a) {
        auto const* at = std::get_if<ask::OpenAt>(&a);
        return at && at->space == "home" && at->link.page == "note";
    }));
}

}
}

namespace zorv_mac::shell::apps_test {
namespace {

// Takes the note through its states: None, Asking after the click, Undone after the confirmation,
// Told after Redo, and None again once dismissed. The work between Asking, Undone and Told ends
// later, so the test waits for the state and does not assume it right after a click.
TEST(ShellApps, UndoNoteUndoesRedoesOnceAndIsForWhoMayChange) {
    Window w;
    ASSERT_TRUE(w.live);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    ASSERT_TRUE(w.window->click_element("undo-last-change"));
    w.window->run_until_idle();
    EXPECT_EQ(w.screen("counter")->undo_note().state, app_area::UndoState::Asking);
    EXPECT_TRUE(w.window->bounds("confirm-undo"));
    ASSERT_TRUE(w.window->click_element("confirm-undo"));
    auto state = [&] { return w.screen("counter")->undo_note().state; };
    ASSERT_TRUE(w.until([&] { return state() == app_area::UndoState::Undone; })) << static_cast<int>(state());
    EXPECT_EQ(w.screen("counter")->undo_note().text, "Undid \xE2\x80\x9CMake an app\xE2\x80\x9D.") << "the landing turn";
    ASSERT_TRUE(w.window->bounds("redo-change"));
    // Redo twice brings back one change: the second finds the note redoing.
    auto const& screen = w.apps().screens().at({"home", "counter"});
    // Both calls are made before the window is pumped, so the second finds the first still under
    // way. If it started another redo, it would act on a space whose undo had already been taken
    // back.
    for (int i = 0; i < 2; ++i)
        screen.update(w.host.app(), [](app_area::AppScreen& s, app_area::ScreenCx& cx) { s.redo(cx); });
    ASSERT_TRUE(w.until([&] { return state() == app_area::UndoState::Told; })) << static_cast<int>(state());
    EXPECT_EQ(w.screen("counter")->undo_note().text, "Redid \xE2\x80\x9CMake an app\xE2\x80\x9D.");
    EXPECT_FALSE(w.window->bounds("redo-change"));
    ASSERT_TRUE(w.window->click_element("dismiss-undo-note"));
    w.window->run_until_idle();
    EXPECT_EQ(w.screen("counter")->undo_note().state, app_area::UndoState::None);
    EXPECT_FALSE(w.window->bounds("undo-note"));

    // Someone who may not change the app is not offered to undo its change.
    auto& space = w.shell->data.workspace.spaces.front();
    // The rights are set by hand in the shell's data: a guest, in a cloud space, where only the
    // owner may change apps. The app's menu stays, so it is the undo control itself that depends
    // on the right and not the whole group.
    space.role = live::workspace::SpaceRole::Guest;
    space.in_cloud = true;
    for (auto& entry : space.apps)
        entry.changers = zorv_core::roles::AppChangers::Owner;
    w.redraw();
    EXPECT_FALSE(w.window->bounds("undo-last-change"));
    EXPECT_TRUE(w.window->bounds("app-menu"));
}


// Undoing the turn that made the app takes the app out of the space: the page goes to the
// space's home, the app stops rather than reload code that is gone (which faults), and the
// undo note with its Redo shows on the home; Redo brings the app back, and it runs again
// when it is opened, the note still telling what happened.
TEST(ShellApps, UndoingTheTurnThatMadeTheAppGoesHomeWithTheNote) {
    Window w;
    ASSERT_TRUE(w.live);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // The feed is given a callback that reads the spaces again, but nothing drives it here. The
    // test calls its steps itself, which fixes the moment at which the shell learns of the change.
    FeedWindow feed(*w.shell, {[&] { chrome::refresh_spaces(*w.live, *w.shell); }, {}, {}, &w.host.app(), {}});
    ASSERT_TRUE(w.window->click_element("undo-last-change"));
    w.window->run_until_idle();
    ASSERT_TRUE(w.window->click_element("confirm-undo"));
    // Looks the screen up each time and reports None if there is none, so a screen that vanished
    // shows as a failed wait and not as a crash.
    auto state = [&] { return w.screen("counter") ? w.screen("counter")->undo_note().state : app_area::UndoState::None; };
    ASSERT_TRUE(w.until([&] { return state() == app_area::UndoState::Undone; })) << static_cast<int>(state());
    // What the feed loops do once the space tells of its change.
    feed.refresh_spaces();
    // The list was read again just before this, so counter is already missing from it when the
    // shell is told that home changed. In the other order the shell would still take counter for
    // an app of the space and could reload code that is gone.
    feed.space_changed("home");
    feed.redraw();
    w.window->run_until_idle();
    EXPECT_FALSE(w.shell->data.workspace.find("home")->app("counter")) << "the app left the space";
    EXPECT_EQ(w.shell->nav.screen, nav::Screen(nav::Home{}));
    ASSERT_TRUE(w.screen("counter"));
    // The screen object outlives its app: left() is true and app() is empty, yet the screen is
    // still found, because it holds the undo note that the home shows.
    EXPECT_TRUE(w.screen("counter")->left());
    EXPECT_FALSE(w.screen("counter")->app()) << "stopped, not reloaded";
    EXPECT_TRUE(w.faults.empty());
    ASSERT_TRUE(w.window->bounds("home"));
    ASSERT_TRUE(w.window->bounds("undo-note")) << "the note where the person now is";
    EXPECT_EQ(w.screen("counter")->undo_note().text, "Undid \xE2\x80\x9CMake an app\xE2\x80\x9D.");

    // Redo works from the home page, although the app it concerns is not running.
    ASSERT_TRUE(w.window->click_element("redo-change"));
    ASSERT_TRUE(w.until([&] { return state() == app_area::UndoState::Told; })) << static_cast<int>(state());
    feed.refresh_spaces();
    feed.space_changed("home");
    w.window->run_until_idle();
    EXPECT_EQ(w.screen("counter")->undo_note().text, "Redid \xE2\x80\x9CMake an app\xE2\x80\x9D.");
    EXPECT_TRUE(w.window->bounds("undo-note"));
    EXPECT_FALSE(w.window->bounds("redo-change"));
    ASSERT_TRUE(w.shell->data.workspace.find("home")->app("counter")) << "back in the space";
    // The return of the app to the list does not start it. Opening it does, which also clears
    // left() and keeps the note's text.
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps")) << "it runs again";
    EXPECT_FALSE(w.screen("counter")->left());
    EXPECT_EQ(w.screen("counter")->undo_note().text, "Redid \xE2\x80\x9CMake an app\xE2\x80\x9D.");
    EXPECT_TRUE(w.faults.empty());
}

// Redo is tied to one particular undo by the commit kept in the note. The test puts another undo
// of the same app in between and checks that the note's Redo leaves it alone.
TEST(ShellApps, RedoBringsBackOnlyTheUndoItsNoteMade) {
    Window w;
    ASSERT_TRUE(w.live);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // The screen as it is now: one whose app left the space and came back starts again.
    auto step = [&](void (app_area::AppScreen::*what)(app_area::ScreenCx&)) {
        // Takes the step as a pointer to a member function and looks the screen up anew for every
        // call, so no handle is kept across a step that may replace the screen.
        w.apps().screens().at({"home", "counter"}).update(w.host.app(), [&](app_area::AppScreen& s, app_area::ScreenCx& cx) { (s.*what)(cx); });
    };
    auto state = [&] { return w.screen("counter")->undo_note().state; };
    step(&app_area::AppScreen::ask_to_undo);
    step(&app_area::AppScreen::undo);
    ASSERT_TRUE(w.until([&] { return state() == app_area::UndoState::Undone; })) << static_cast<int>(state());
    EXPECT_TRUE(w.screen("counter")->undo_note().commit) << "the note keeps the commit its undo landed as";

    // Elsewhere the change is brought back and undone once more: that other undo is the last
    // one now, so the note's Redo refuses, and the other undo stays for its own redo.
    using zorv_host::turns::take_back_outcome::Done;
    auto home = w.live->host()->home().value();
    // These two turns go straight to the host, past the screen, as a change from another place
    // would. The history is now the landing, the note's undo, its redo, and a second undo with a
    // commit of its own.
    auto back = zorv_host::turns::redo_last_undo(home, "counter");
    ASSERT_TRUE(back && std::holds_alternative<Done>(*back));
    auto other = zorv_host::turns::undo_last_change(home, "counter");
    ASSERT_TRUE(other && std::holds_alternative<Done>(*other));
    EXPECT_NE(std::get<Done>(*other).commit, w.screen("counter")->undo_note().commit);
    // The last undo is no longer the one the note remembers. A Redo that simply took back the
    // latest undo would succeed here, and the note would then tell of the wrong change.
    step(&app_area::AppScreen::redo);
    ASSERT_TRUE(w.until([&] { return state() == app_area::UndoState::Told; })) << static_cast<int>(state());
    EXPECT_EQ(w.screen("counter")->undo_note().text, changed_again);
    // If the refused Redo had touched anything, no undo would be left to take back. That this one
    // is Done shows that the refusal changed nothing.
    auto again = zorv_host::turns::redo_last_undo(home, "counter");
    ASSERT_TRUE(again);
    EXPECT_TRUE(std::holds_alternative<Done>(*again)) << "the other undo was left for its own redo";
}
}
}

#include "app/shell/layout_app.h"
#include "core/host_json.h"
#include "host/typing/config.h"
#include "host/typing/sdk.h"
#include "host/typing/serve.h"
#include "host/typing/wire.h"

namespace zorv_mac::shell::apps_test {
namespace {

// Checks the values pushed to a layout app: which keys there are, the order and the limit of the
// conversations, and which entry is marked open in each place the person can be.
TEST(ShellLayout, LayoutData) {
    live::workspace::Space space;
    space.id = "home";
    space.name = "Home";
    space.letter = "H";
    space.color = "blue";
    live::workspace::AppEntry notes;
    notes.manifest.id = "notes";
    notes.manifest.name = "Notes";
    notes.manifest.icon = "no-such-icon";
    notes.manifest.color = "green";
    space.apps.push_back(notes);
    std::vector<layout::Listed> conversations;
    // 51 conversations are one more than the limit. The last has the oldest time, 1, against 7 for
    // the others, and c3 is raised to 9 below. Sorted, the list reads c3, c0, c1, c2, c4 and so on
    // to c49, and c50 falls off the end.
    for (int i = 0; i < 51; ++i)
        conversations.push_back({"c" + std::to_string(i), "", "chat", "orange", false, i == 50 ? 1u : 7u});
    conversations[3].updated_ms = 9;
    nav::Nav nav;
    nav.space = "home";
    nav.screen = nav::App{"chat"};
    auto known = [](std::string_view name) { return name == "list"; };
    auto data = layout::layout_data(&space, nav, conversations, std::nullopt, known);
    // Without readable members the key is left out altogether, so an app can tell "not known" from
    // an empty list.
    ASSERT_EQ(data.members.size(), 3u) << "no members when they can't be read";
    EXPECT_EQ(data.members[0].key, "space");
    EXPECT_EQ(data.members[1].key, "apps");
    EXPECT_EQ(data.members[2].key, "conversations");
    auto const& listed = *data.members[2].value.array();
    ASSERT_EQ(listed.size(), 50u) << "the oldest of 51 is left out";
    EXPECT_EQ(*listed[0].object()->find("id")->string(), "c3") << "newest first";
    EXPECT_EQ(*listed[1].object()->find("id")->string(), "c0") << "equal times keep their order";
    EXPECT_EQ(*listed[49].object()->find("id")->string(), "c49");
    // The open mark follows the order in which the conversations were given, not the sorted one:
    // c0 was first there, so it is open although c3 leads the list.
    EXPECT_EQ(*listed[1].object()->find("open"), zorv_core::json::Value(true)) << "no choice on Chat: the model's first";
    auto const& app = *(*data.members[1].value.array())[0].object();
    EXPECT_EQ(*app.find("icon")->string(), "grid");
    EXPECT_EQ(*app.find("open"), zorv_core::json::Value(false));

    // A new conversation has no entry yet, so none may be marked open; falling back to the first,
    // as with no choice at all, would mark c0.
    nav.conversation = nav::NewConversation{};
    auto starting = layout::layout_data(&space, nav, conversations, std::nullopt, known);
    for (auto const& c : *starting.members[2].value.array())
        EXPECT_EQ(*c.object()->find("open"), zorv_core::json::Value(false));
    // c5 stays chosen while the person is in Notes. The mark goes to the app on screen, and the
    // remembered conversation gets none until Chat is open again.
    nav.conversation = std::string("c5");
    nav.screen = nav::App{"notes"};
    auto elsewhere = layout::layout_data(&space, nav, conversations, std::nullopt, known);
    EXPECT_EQ(*(*elsewhere.members[1].value.array())[0].object()->find("open"), zorv_core::json::Value(true));
    for (auto const& c : *elsewhere.members[2].value.array())
        EXPECT_EQ(*c.object()->find("open"), zorv_core::json::Value(false)) << "off Chat no conversation is open";
    // With no open space there is nothing to tell, and the result is an empty object.
    EXPECT_TRUE(layout::layout_data(nullptr, nav, conversations, std::nullopt, known).empty());
}

// The layout data is what "zorv/layout" and "zorv" declare: the real declarations, checked
// by the real TypeScript, take the values the window pushes, so an app typed against them
// reads them as they come (where a space lives in words, times in milliseconds).
TEST(ShellLayout, TheLayoutModuleDeclaresTheDataAsItComes) {
    namespace json = zorv_core::json;
    namespace typing = zorv_host::typing;
    live::workspace::Space space;
    space.id = "team";
    space.name = "Team";
    space.letter = "T";
    space.color = "blue";
    space.in_cloud = true;
    live::workspace::AppEntry notes;
    notes.manifest.id = "notes";
    notes.manifest.name = "Notes";
    notes.manifest.icon = "list";
    notes.manifest.color = "green";
    space.apps.push_back(notes);
    nav::Nav nav;
    nav.space = "team";
    nav.screen = nav::App{"chat"};
    // The times are milliseconds since 1970 and too big for 32 bits, so they also check that such
    // numbers reach the declared type whole.
    zorv_core::host::SpaceMember ada{zorv_core::host::Member::make("m1", "Ada"), 1'767'000'000'000, 1'767'139'200'000, true, true};
    auto data = layout::layout_data(&space, nav, {{"c1", "Plans", "chat", "orange", true, 1'767'139'200'000ULL}},
                                    json::Value(json::Array{zorv_core::host::to_json(ada)}), {});
    // Compact JSON is also a valid TypeScript expression, so the pushed value can be written into
    // the source as it is. The key has to be present in data, which is why members are passed
    // here.
    auto literal = [&](char const* key) { return json::compact(*data.find(key)); };
    // Each value is the initialiser of a constant with the declared type. TypeScript then reports
    // a missing field or a wrong type, and, since these are object literals, also a field that is
    // pushed but not declared.
    std::vector<zorv_check::files::Source> files{
        {"app.tsx", "import type { SpaceMember } from \"zorv\";\n"
                    "import type { SpaceInfo, AppInfo, ConversationInfo } from \"zorv/layout\";\n"
                    "export const space: SpaceInfo = " + literal("space") + ";\n"
                    "export const apps: AppInfo[] = " + literal("apps") + ";\n"
                    "export const conversations: ConversationInfo[] = " + literal("conversations") + ";\n"
                    "export const members: SpaceMember[] = " + literal("members") + ";\n"},
        {".zorv/tsconfig.json", std::string(typing::tsconfig_json)},
        {".zorv/zorv.d.ts", typing::sdk::zorv_typings()}};
    // The request is encoded and the answer decoded, so the check takes the same road as one sent
    // to the type checker's process.
    auto answer = typing::answer_request(typing::encode_request(typing::Request{std::move(files)}));
    ASSERT_TRUE(answer) << answer.error().to_string();
    auto response = typing::decode_response(*answer);
    ASSERT_TRUE(response);
    // Each diagnostic becomes a failure with the compiler's own words, which name the field that
    // differs. No diagnostics means that the types and the data agree.
    for (auto const& found : response->diagnostics)
        ADD_FAILURE() << found.message;
}

// same_json compares by value at every depth: keys may come in any order, items of a list may not.
TEST(ShellLayout, SameJsonIgnoresKeyOrderAndNumberKinds) {
    auto parse = [](std::string_view text) { return *zorv_core::json::parse(text); };
    EXPECT_TRUE(layout::same_json(parse(R"({"a": 1, "b": [1, {"c": 2, "d": 3}]})"), parse(R"({"b": [1, {"d": 3, "c": 2}], "a": 1})")));
    // Equal numbers can be held as signed in one value and unsigned in another. Taking them as
    // different would make unchanged data look changed.
    EXPECT_TRUE(layout::same_json(zorv_core::json::Value(std::uint64_t{3}), zorv_core::json::Value(std::int64_t{3})));
    EXPECT_FALSE(layout::same_json(parse(R"([1, 2])"), parse(R"([2, 1])")));
    // Every key of the first object is in the second with an equal value, so a comparison that
    // walked only the first one's keys would miss the difference.
    EXPECT_FALSE(layout::same_json(parse(R"({"a": 1})"), parse(R"({"a": 1, "b": 2})")));
    EXPECT_FALSE(layout::same_json(parse(R"("1")"), parse("1")));
}

// What a layout app hands over is read field by field, with a default for whatever is missing or
// of the wrong type: not selected, no icon, the colour graphite, an empty title. One bad field
// does not cost the whole item.
TEST(ShellLayout, PartsAndActionsAreReadStrictly) {
    auto props = [](std::string_view text) { return *zorv_core::json::parse(text)->object(); };
    auto plain = layout::item_of(props(R"({"label": "Inbox", "selected": "true", "icon": "nope"})"));
    EXPECT_EQ(plain.label, "Inbox");
    EXPECT_FALSE(plain.selected) << "only a boolean selects";
    EXPECT_FALSE(plain.icon);
    EXPECT_EQ(plain.color, "graphite");
    auto chosen = layout::item_of(props(R"({"selected": true, "icon": "list", "color": "teal"})"));
    EXPECT_TRUE(chosen.selected);
    EXPECT_TRUE(chosen.icon);
    EXPECT_EQ(chosen.color, "teal");
    EXPECT_EQ(layout::section_title(props(R"({"title": 4})")), "");

    auto act = [](std::string name, std::string_view arguments) {
        return layout::act_of(zorv_runtime::Action{std::move(name), *zorv_core::json::parse(arguments)});
    };
    EXPECT_TRUE(std::holds_alternative<layout::act::OpenApp>(*act("openApp", R"(["chat"])")));
    EXPECT_FALSE(act("openApp", "[3]"));
    // The conversation's id is passed on unchecked; act_of reads the shape of an action and does
    // not know which conversations exist.
    EXPECT_EQ(std::get<layout::act::OpenConversation>(*act("openConversation", R"(["gone"])")).id, "gone");
    // Surplus arguments are ignored for actions that take none, while an openApp without a usable
    // id gives no act at all.
    EXPECT_TRUE(std::holds_alternative<layout::act::OpenSettings>(*act("openSettings", R"([1])")));
    EXPECT_TRUE(std::holds_alternative<layout::act::FocusAsk>(*act("focusAsk", "[]")));
    EXPECT_FALSE(act("flyAway", "[]"));

    // The three flags say whether the layout draws an app area, whether it draws a sidebar, and
    // whether it has faulted. Without an app area, or after a fault, there is no result, so the
    // caller can tell that the layout app draws no window.
    EXPECT_EQ(layout::drawn_window(true, true, false), layout::DrawnWindow::WithSidebar);
    EXPECT_EQ(layout::drawn_window(true, false, false), layout::DrawnWindow::WithoutSidebar);
    EXPECT_FALSE(layout::drawn_window(false, true, false)) << "a sidebar without the app area draws nothing";
    EXPECT_FALSE(layout::drawn_window(true, true, true)) << "nothing while faulted";
}

TEST(ShellLayout, TheOfficialLayoutDrawsTheWindowAroundTheApp) {
    Window w;
    ASSERT_TRUE(w.live);
    // The built-in sidebar, drawn until the layout app draws: what it places must not move
    // when the layout app takes over, or a click made on it right after a start misses.
    w.redraw();
    ASSERT_TRUE(w.window->bounds("sidebar-column"));
    // Remembers where the built-in sidebar puts the things a person clicks. They are compared for
    // exact equality further down, so a change to either sidebar's spacing has to be made in both.
    std::map<std::string, gui::Bounds> built_in;
    for (auto const* id : {"space-header", "ask-bar", "open-space-home", "open-chat", "app-counter", "open-settings"}) {
        auto b = w.window->bounds(id);
        ASSERT_TRUE(b) << id;
        built_in[id] = *b;
    }
    w.use_layout_apps();
    auto& layouts = w.shell->running.layouts->by_space;
    ASSERT_EQ(layouts.size(), 1u);
    auto const& layout = layouts.begin()->second;
    // The layout app runs on its own thread and has drawn nothing right after its start. Until its
    // first batch arrives, drawn() is empty and the built-in sidebar stays.
    ASSERT_TRUE(w.until([&] { return layout.read().drawn().has_value(); }));
    EXPECT_EQ(layout.read().drawn(), layout::DrawnWindow::WithSidebar);
    w.redraw();
    auto sidebar = w.window->bounds("layout-sidebar");
    auto area = w.window->bounds("layout-app-area");
    ASSERT_TRUE(sidebar && area);
    EXPECT_LE(sidebar->origin.x + sidebar->size.width, area->origin.x)
        << "the sidebar beside the app area: " << sidebar->origin.x << "," << sidebar->origin.y << " " << sidebar->size.width << "x"
        << sidebar->size.height << " / " << area->origin.x << "," << area->origin.y << " " << area->size.width << "x" << area->size.height;
    EXPECT_TRUE(w.window->bounds("panel"));
    EXPECT_TRUE(w.window->bounds("sidebar-toggle"));
    EXPECT_TRUE(w.shell->has_sidebar());
    EXPECT_FALSE(w.window->bounds("sidebar-column")) << "the layout app's sidebar in its place";
    for (auto const& [id, was] : built_in) {
        auto now = w.window->bounds(id);
        ASSERT_TRUE(now) << id;
        EXPECT_EQ(*now, was) << id << " moved from " << was.origin.x << "," << was.origin.y << " to " << now->origin.x << ","
                             << now->origin.y;
    }

    // The layout app is given the space's members, as its apps are.
    auto const* members = layout.read().pushed().find("members");
    ASSERT_TRUE(members && members->array());
    ASSERT_EQ(members->array()->size(), 1u);
    EXPECT_EQ(*members->array()->front().object()->find("you"), json::Value(true));

    // Counts the pushes instead of looking at the data, since an unneeded push would carry equal
    // values and could not be seen in them.
    auto pushes = layout.read().pushes();
    w.redraw();
    EXPECT_EQ(layout.read().pushes(), pushes) << "a frame with the same data pushes nothing";
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // Opening counter sets the open mark of its entry and changes nothing else, so exactly one
    // push may follow. Pushing once per key or once per frame would give a higher number.
    EXPECT_EQ(layout.read().pushes(), pushes + 1) << "only \"apps\" changed";
    EXPECT_EQ(layouts.size(), 1u) << "started once";
}

// While the host cannot open the open space, each frame asks again and the built-in sidebar
// shows; once it opens, the layout app starts, once.
TEST(ShellLayout, EveryFrameTriesAnUnopenedSpaceAgain) {
    Window w;
    ASSERT_TRUE(w.live);
    std::vector<std::string> asked;
    bool opens = false;
    // Notes each id it is asked for and fails until opens is set. When it does open, it returns
    // the real space, so the layout app that follows is a real one.
    w.shell->running.open_space = [&, host = w.live->host()](std::string const& id) -> zorv_core::Result<zorv_host::space::Space> {
        asked.push_back(id);
        if (!opens)
            return zorv_core::make_unexpected(zorv_core::Error::failed("the space's folder is being moved"));
        return host->space(id);
    };
    w.shell->running.layouts = std::make_shared<layout::LayoutApps>();
    auto const& layouts = w.shell->running.layouts->by_space;
    auto frame = [&] {
        w.redraw();
    };
    for (int n = 0; n < 3; ++n) {
        auto const before = std::count(asked.begin(), asked.end(), w.shell->nav.space);
        frame();
        // Checks that the number grew and not by how much, because one redraw may draw several
        // frames, each with a question of its own.
        EXPECT_GT(std::count(asked.begin(), asked.end(), w.shell->nav.space), before) << "frame " << n << " asks again";
        EXPECT_TRUE(layouts.empty());
        EXPECT_TRUE(w.window->bounds("sidebar")) << "the built-in sidebar shows meanwhile";
        EXPECT_FALSE(w.window->bounds("layout-window"));
    }
    opens = true;
    frame();
    ASSERT_EQ(layouts.size(), 1u);
    // The id is kept to show that the later frames use the same entry and do not replace it with a
    // fresh start.
    auto const started = layouts.begin()->second.id();
    ASSERT_TRUE(w.until([&] { return layouts.begin()->second.read().drawn().has_value(); }));
    frame();
    EXPECT_TRUE(w.window->bounds("layout-window"));
    asked.clear();
    // Once the entry exists, a frame must not ask the host again. The list was cleared just
    // before, so a single question in these two frames would show.
    frame();
    frame();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), w.shell->nav.space), 0) << "a started entry is used as it is";
    EXPECT_EQ(layouts.begin()->second.id(), started);
}

// A layout step reloads the layout app of its space at once: new code in the app's folder
// shows without the space telling of a change.
TEST(ShellLayout, ALayoutStepReloadsTheSpacesLayoutApp) {
    Window w;
    ASSERT_TRUE(w.live);
    w.use_layout_apps();
    auto const& layouts = w.shell->running.layouts->by_space;
    ASSERT_EQ(layouts.size(), 1u);
    // A copy of the handle, so the test goes on watching the same layout app through the reload.
    auto const layout = layouts.begin()->second;
    ASSERT_TRUE(w.until([&] { return layout.read().drawn() == layout::DrawnWindow::WithSidebar; }));

    auto const home = w.live->host()->home().value();
    auto const entry = home.apps_dir() / layout::layout_app_id / "app.tsx";
    ASSERT_TRUE(fs::exists(entry));
    // Writes the file straight into the folder, past the space host, so no change is told. The new
    // code draws an app area and no sidebar, which makes the old and the new code distinguishable
    // through drawn().
    zorv_test::put_file(entry, "import { AppArea } from \"zorv/layout\";\n\n"
                               "export default function Layout() {\n  return <AppArea />;\n}\n");
    std::vector<std::string> asked;
    // Stands in for the real layout step: it notes the space and answers at once without touching
    // a file. Whatever changes in the window afterwards comes from the reload that follows the
    // answer.
    settings::Keeping keeping;
    keeping.change_layout = [&asked](std::string const& space, settings::LayoutWork const&,
                                     std::function<void(settings::LayoutAnswer)> done) {
        asked.push_back(space);
        done(std::optional<settings::TakenBack>{});
        return true;
    };
    w.host.app().set_global(std::move(keeping));
    std::size_t option = 0;  // the home space's entry in the page's space list, after "All spaces"
    auto& spaces = w.shell->data.workspace.spaces;
    for (std::size_t i = 0; i < spaces.size(); ++i)
        if (spaces[i].id == home.id()) {
            spaces[i].layout_seen = zorv_host::space::SeenLayout{false, false, true, false, true};
            option = i + 1;
        }
    // Option 0 is "All spaces", so it doubles as the sign that home was not found; a home at index
    // 0 of the list is option 1.
    ASSERT_GT(option, 0u);
    w.shell->navigate([](nav::Nav& n) { n.open_settings_page(nav::SettingsPage::Appearance); });
    w.redraw();
    ASSERT_TRUE(w.window->click_element("theme-space"));
    w.window->run_until_idle();
    ASSERT_TRUE(w.window->click_element("option#" + std::to_string(option)));
    w.window->run_until_idle();
    auto const waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Pumps the window for 300 ms with a condition on the clock, so a reload that came by itself
    // would have time to show. Without this pause the check below could pass just because the
    // reload was slow.
    w.until([&] { return std::chrono::steady_clock::now() > waited; });
    EXPECT_EQ(layout.read().drawn(), layout::DrawnWindow::WithSidebar) << "the new code waits for a reload";
    // The page scrolls the choice into the window's 800 px.
    for (int n = 0; n < 10; ++n) {
        // The button must end above 780 px before it is clicked, which leaves 20 px of the window
        // below it. Ten rounds of 200 px move the page by 2000 px at most, so a button that cannot
        // be reached ends in a failed click and not in an endless loop.
        auto choice = w.window->bounds("use-official-layout");
        ASSERT_TRUE(choice);
        if (choice->origin.y + choice->size.height < 780)
            break;
        w.window->scroll({choice->origin.x, 400}, {0, -200});
        w.window->run_until_idle();
    }
    ASSERT_TRUE(w.window->click_element("use-official-layout"));
    w.window->run_until_idle();
    EXPECT_EQ(asked, (std::vector<std::string>{home.id()}));
    EXPECT_TRUE(w.until([&] { return layout.read().drawn() == layout::DrawnWindow::WithoutSidebar; }))
        << "the step reloaded the layout app";
}

}
}

namespace zorv_mac::shell::apps_test {
namespace {

// Sets HOME for one test and puts it back.
struct Home {
    // Empty means that HOME was not set at all, which is different from an empty value: the
    // destructor then removes the variable and does not set it to "".
    std::optional<std::string> before;
    explicit Home(fs::path const& path) {
        // The value is copied into a string before setenv runs, because setenv may free or
        // overwrite the text that getenv points to.
        if (char const* was = std::getenv("HOME"))
            before = was;
        ::setenv("HOME", path.c_str(), 1);
    }
    ~Home() {
        if (before)
            ::setenv("HOME", before->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
};

TEST(ShellApps, SavesStartInDocumentsAndSayWhyTheyFailed) {
    Window w;
    ASSERT_TRUE(w.live);
    auto home = w.root.path / "home";
    fs::create_directories(home);
    {
        // The braces end the changed HOME as soon as the two questions about the folder are
        // answered. The variable belongs to the whole process, so everything after them runs with
        // the old one.
        Home set(home);
        EXPECT_EQ(app_area::save_folder(), home) << "no Documents folder: the home folder";
        fs::create_directories(home / "Documents");
        EXPECT_EQ(app_area::save_folder(), home / "Documents");
    }
    auto space = w.live->host()->home().value();
    // write_saved returns true for a saved file and otherwise a sentence for the person to read,
    // so the exact wording is part of what is tested.
    auto saved = app_area::write_saved(std::string("a list"), home / "list.txt", space, nullptr);
    EXPECT_EQ(saved, (std::variant<bool, std::string>(true)));
    EXPECT_EQ(zorv_test::file_bytes(home / "list.txt"), "a list");
    // The zero byte comes first and 255 last, so a write that treated the bytes as text would not
    // leave four of them.
    zorv_runtime::Bytes bytes{0, 1, 2, 255};
    EXPECT_EQ(app_area::write_saved(bytes, home / "raw.bin", space, nullptr), (std::variant<bool, std::string>(true)));
    EXPECT_EQ(fs::file_size(home / "raw.bin"), 4u);

    // The hash belongs to content the space never kept, so there is nothing to copy. The reason
    // names the file as the person knows it, in quotes, and differs from the one for a place that
    // cannot be written.
    zorv_core::files::FileRef missing{zorv_core::files::Hash::of_content("never kept"), "Photo.png", "image/png", 3, {}, {}, {}, {}};
    EXPECT_EQ(app_area::write_saved(missing, home / "photo.png", space, nullptr),
              (std::variant<bool, std::string>(std::string("\xE2\x80\x9CPhoto.png\xE2\x80\x9D isn't kept in this space, so it couldn't be saved."))));

    auto locked = home / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    bool root_user = ::geteuid() == 0;  // root writes into a read-only folder all the same
    auto refused = app_area::write_saved(std::string("x"), locked / "x.txt", space, nullptr);
    if (!root_user) {
        EXPECT_EQ(refused, (std::variant<bool, std::string>(std::string("The file couldn't be written there. Try another place."))));
    }
    // A missing folder is not made on the way; it counts as a place that cannot be written.
    EXPECT_EQ(app_area::write_saved(std::string("x"), home / "no-folder" / "x.txt", space, nullptr),
              (std::variant<bool, std::string>(std::string("The file couldn't be written there. Try another place."))));
    fs::permissions(locked, fs::perms::owner_all);
    // /proc takes no new file even from root: a read-only place wherever the test runs.
    EXPECT_EQ(app_area::write_saved(std::string("x"), "/proc/tallowin-saved.txt", space, nullptr),
              (std::variant<bool, std::string>(std::string("The file couldn't be written there. Try another place."))));
    EXPECT_FALSE(fs::exists("/proc/tallowin-saved.txt"));
}

// A kept file saved over a file already there replaces it whole or not at all: a write cut
// short (here by a limit on file sizes) says so and leaves the old file as it was.
TEST(ShellApps, AKeptFileSavedOverAnotherLeavesItWholeWhenTheWriteFails) {
    Window w;
    ASSERT_TRUE(w.live);
    auto space = w.live->host()->home().value();
    auto picked = w.root.path / "scan.bin";
    // 200 KiB lies well above the 64 KiB limit set below, so the write stops partway, after some
    // of the new bytes are out. A smaller file would fit and the failure would not happen.
    zorv_test::put_file(picked, std::string(200 * 1024, 's'));
    auto kept = zorv_host::data_host::keep_files(space, {picked}, {});
    ASSERT_TRUE(kept && kept->size() == 1u);
    auto there = w.root.path / "report.bin";
    zorv_test::put_file(there, "the report as it was");
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. While it is ignored
    // the write fails with an error instead, and that is the case to be tested.
    auto* was = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    // The limit holds for the whole process, hence it stays in place for this one call and is
    // lifted before anything is checked.
    struct rlimit small = before;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    auto saved = app_area::write_saved(kept->front(), there, space, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, was);
    EXPECT_EQ(saved, (std::variant<bool, std::string>(std::string("The file couldn't be written there. Try another place."))));
    // The texts are compared inside EXPECT_TRUE so that a failure prints a size and not up to 64
    // KiB of file.
    auto const left = zorv_test::file_bytes(there);
    EXPECT_TRUE(left == "the report as it was") << left.size() << " bytes left of the old file";
    // The same save without the limit succeeds, which shows that the limit caused the failure and
    // that the failed attempt left nothing in the way.
    EXPECT_EQ(app_area::write_saved(kept->front(), there, space, nullptr), (std::variant<bool, std::string>(true)));
    EXPECT_EQ(fs::file_size(there), 200u * 1024);
}

// A new first day of the week reaches a running app at once, and an app started later
// through its start; a forgotten space's screens end while the other space's keep running.
TEST(ShellApps, TheWeeksFirstDayReachesRunningAndLaterApps) {
    Window w;
    ASSERT_TRUE(w.live);
    // Makes the same app under two ids, so one can be running when the day changes and the other
    // started afterwards. Each shows a single text, the name of the week's first day.
    auto week = [](std::string const& id) {
        return std::map<std::string, std::string>{
            {"app.json", "{\"id\": \"" + id + "\", \"name\": \"Week\", \"icon\": \"list\", \"color\": \"blue\"}"},
            {"app.tsx", "import { Text, format } from \"zorv\";\n\n"
                        "export default function Week() {\n"
                        "  return <Text>{`starts ${format.weekdays()[0].long}`}</Text>;\n}\n"}};
    };
    auto home = w.live->host()->home().value();
    ASSERT_EQ(zorv_test::land(home, "week", week("week")), "");
    ASSERT_EQ(zorv_test::land(home, "later", week("later")), "");
    chrome::refresh_spaces(*w.live, *w.shell);
    w.open("week");
    ASSERT_TRUE(w.until([&] { return !w.texts("week").empty(); }));
    auto const monday = *w.texts("week").begin();
    EXPECT_EQ(monday, "starts Monday");
    // 7 is Sunday where 1 was Monday. The running app is not opened again, so the new text can
    // only come from the value having been sent to it.
    w.apps().start_weeks_on(7);
    ASSERT_TRUE(w.until([&] { return !w.texts("week").empty() && *w.texts("week").begin() != monday; }));
    auto const sunday = *w.texts("week").begin();
    EXPECT_EQ(sunday, "starts Sunday");
    w.open("later");
    EXPECT_TRUE(w.shows("later", sunday)) << "a later start takes the new day";

    // Screens of another space stay when one space is forgotten.
    w.apps().forget_space("work");
    EXPECT_EQ(w.apps().screens().size(), 2u);
    // No app of home is on show any more when the space is forgotten, so the screens that end are
    // hidden ones.
    w.apps().show_only("home", std::nullopt, w.host.app());
    w.apps().forget_space("home");
    EXPECT_TRUE(w.apps().screens().empty());
}

// An app's requests are answered one at a time, in the order it sent them: the second save
// panel opens only once the first was answered, and each answer reaches its own promise.
TEST(ShellApps, AnAppsSavesAreAnsweredInTurn) {
    Window w;
    ASSERT_TRUE(w.live);
    // Holds a panel that was opened and not yet answered. The test answers it by calling done with
    // a path, or with nothing for a panel that was closed.
    struct Panel {
        fs::path folder;
        std::string name;
        std::function<void(std::optional<fs::path>)> done;
    };
    std::vector<Panel> panels;
    app_area::TheMac mac;
    mac.save_panel = [&panels](fs::path const& folder, std::string const& name, std::function<void(std::optional<fs::path>)> done) {
        panels.push_back({folder, name, std::move(done)});
    };
    auto faults = std::make_shared<std::function<void(app_area::AppFault)> const>(
        [](app_area::AppFault fault) { ADD_FAILURE() << fault.message; });
    // The LiveApps made by Window has no panels, so it is replaced before the app is opened; a
    // screen keeps the services it was started with. The fault sink fails the test at once,
    // because a faulted app would otherwise show only as a wait that runs out.
    w.shell->running.apps = std::make_shared<LiveApps>(zorv_runtime::Locale::English, 1, mac, faults, nullptr, nullptr);
    std::map<std::string, std::string> const saver{
        {"app.json", R"({"id": "saver", "name": "Saver", "icon": "list", "color": "blue"})"},
        {"app.tsx", "import { Box, Button, Text, saveFile, useState } from \"zorv\";\n\n"
                    "export default function Saver() {\n"
                    "  const [said, setSaid] = useState(\"none\");\n"
                    "  const save = () => {\n"
                    "    const first = saveFile({ name: \"a.txt\", text: \"first\" });\n"
                    "    const second = saveFile({ name: \"b.txt\", text: \"second\" });\n"
                    "    Promise.all([first, second]).then(([a, b]) => setSaid(`${a} ${b}`));\n"
                    "  };\n"
                    "  return (\n    <Box gap={4} padding={4}>\n"
                    "      <Text>{said}</Text>\n"
                    "      <Button label=\"Save\" onPress={save} />\n"
                    "    </Box>\n  );\n}\n"}};
    ASSERT_EQ(zorv_test::land(w.live->host()->home().value(), "saver", saver), "");
    chrome::refresh_spaces(*w.live, *w.shell);
    w.open("saver");
    ASSERT_TRUE(w.shows("saver", "none"));
    auto button = w.element_of("saver", tree::Kind::Button);
    ASSERT_TRUE(button);
    ASSERT_TRUE(w.window->click_element(*button));
    ASSERT_TRUE(w.until([&] { return !panels.empty(); }));
    // The second save waits behind the open panel however long it stays open.
    auto const waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // One panel is also what a slow second request would look like, so the test gives that request
    // 300 ms to appear before it counts.
    w.until([&] { return std::chrono::steady_clock::now() > waited; });
    ASSERT_EQ(panels.size(), 1u) << "the second panel waits for the first answer";
    EXPECT_EQ(panels[0].name, "a.txt");
    auto const out = w.root.path / "out";
    fs::create_directories(out);
    // The answer sets off the write of "first" and then lets the second request through. The file
    // is read only after the second panel is there, by which time the first save is finished.
    panels[0].done(out / "a.txt");
    ASSERT_TRUE(w.until([&] { return panels.size() == 2; }));
    EXPECT_EQ(zorv_test::file_bytes(out / "a.txt"), "first");
    EXPECT_EQ(panels[1].name, "b.txt");
    EXPECT_EQ(panels[1].folder, panels[0].folder);
    panels[1].done(std::nullopt);
    // The app joins both results in the order of its calls, so "false true" would mean that the
    // answers went to the wrong promises.
    EXPECT_TRUE(w.shows("saver", "true false")) << "saved, then closed without a path";
    EXPECT_FALSE(fs::exists(out / "b.txt"));
}

// The paper of this computer as the request loop reaches it: the titles printed.
struct PrintedPaper final : paper::Paper {
    // Not owned: the list belongs to the test, which also holds the paper's lines between those of
    // the other services, so that one list shows the order across all of them.
    std::vector<std::string>* heard;
    explicit PrintedPaper(std::vector<std::string>* to) : heard(to) {}
    void print(paper::Page const& page) override {
        // Looks for "tea" in the page's HTML and adds " with tea" when it is there, so the
        // expected line shows that the document's text arrived and not just its title.
        heard->push_back("print " + page.title.value_or("untitled") +
                         (page.html.find("tea") != std::string::npos ? " with tea" : ""));
    }
    zorv_core::Result<void> pdf(paper::Page const&, fs::path const&) override { return {}; }
};

// Each request of a running app reaches its service of this computer in the order the app
// sent it; a pick holds the requests after it until its panel answers, and each promise
// gets its answer: the kept files or an empty list for a pick, nothing for the others.
TEST(ShellApps, AnAppsRequestsReachTheirServicesInTurn) {
    Window w;
    ASSERT_TRUE(w.live);
    auto const space = w.live->host()->home().value();
    // One row is both a line of the app's code and what must be heard of it. The app's source and
    // the expected order are built from the same table, so a new request is added in one place.
    struct Row {
        std::string call;   // what the button's handler calls, in this order
        std::string heard;  // what the service heard of it
    };
    // The pick stands second on purpose of the check below: one request goes before it and six
    // must wait behind it. setBadge appears with a number, true and null, which are the three
    // kinds of badge: a count, a dot and none.
    std::vector<Row> const rows{
        {"setBadge(3)", "badge " + space.id() + "/asker 3"},
        {"pickFile()", "pick one"},
        {"notify(\"Rent is due\", { body: \"Tomorrow\" })", "notice " + space.id() + " asker Asker: Rent is due / Tomorrow"},
        {"openLink(\"https://example.com/a?b=1\")", "open https://example.com/a?b=1"},
        {"print({ title: \"Week\", markdown: \"- tea\" })", "print Week with tea"},
        {"setBadge(true)", "badge " + space.id() + "/asker dot"},
        {"notify(\"Paid\")", "notice " + space.id() + " asker Asker: Paid"},
        {"setBadge(null)", "badge " + space.id() + "/asker none"},
    };
    std::vector<std::string> heard;
    std::vector<app_area::PathsDone> panels;
    app_area::TheMac mac;
    mac.open_panel = [&](bool several, app_area::PathsDone done) {
        heard.push_back(several ? "pick several" : "pick one");
        panels.push_back(std::move(done));
    };
    mac.open_url = [&](std::string const& address) { heard.push_back("open " + address); };
    mac.notice = [&](notices::Notice notice) {
        heard.push_back("notice " + notice.space + " " + notice.app + " " + notice.title + ": " + notice.subtitle +
                        (notice.body ? " / " + *notice.body : ""));
    };
    // Turns the badge back into a word so it can be compared as text: setBadge(3) gives "3",
    // setBadge(true) "dot" and setBadge(null) "none".
    mac.badge = [&](std::string const& in, std::string const& app, zorv_runtime::Badge const& badge) {
        std::string shown = "none";
        if (auto const* count = std::get_if<zorv_runtime::badge::Count>(&badge))
            shown = std::to_string(count->count);
        else if (std::holds_alternative<zorv_runtime::badge::Dot>(badge))
            shown = "dot";
        heard.push_back("badge " + in + "/" + app + " " + shown);
        return true;
    };
    mac.paper = std::make_shared<PrintedPaper>(&heard);
    auto faults = std::make_shared<std::function<void(app_area::AppFault)> const>(
        [](app_area::AppFault fault) { ADD_FAILURE() << fault.message; });
    w.shell->running.apps = std::make_shared<LiveApps>(zorv_runtime::Locale::English, 1, mac, faults, nullptr, nullptr);

    // The handler makes the calls of the rows and shows what each gave back, then the
    // names of the files its pick got.
    std::string calls;
    for (auto const& row : rows)
        calls += "      " + row.call + ",\n";
    std::map<std::string, std::string> const asker{
        {"app.json", R"({"id": "asker", "name": "Asker", "icon": "list", "color": "blue"})"},
        {"app.tsx", "import { Box, Button, Text, notify, openLink, pickFile, print, setBadge, useState } from \"zorv\";\n\n"
                    "export default function Asker() {\n"
                    "  const [said, setSaid] = useState(\"none\");\n"
                    "  const [again, setAgain] = useState(\"none\");\n"
                    "  const ask = () => {\n"
                    "    const given = [\n" + calls + "    ];\n"
                    "    const pick = given.find((g) => g instanceof Promise);\n"
                    "    const plain = given.filter((g) => !(g instanceof Promise)).map((g) => typeof g).join(\",\");\n"
                    "    pick.then((files) => setSaid(`${plain} | ${files.map((f) => f.name).join(\",\")}`));\n"
                    "  };\n"
                    "  const pickAgain = () => pickFile({ multiple: true }).then((files) => setAgain(`${files.length} files`));\n"
                    "  return (\n    <Box gap={4} padding={4}>\n"
                    "      <Text>{said}</Text>\n"
                    "      <Text>{again}</Text>\n"
                    "      <Button label=\"Ask\" onPress={ask} />\n"
                    "      <Button label=\"Again\" onPress={pickAgain} />\n"
                    "    </Box>\n  );\n}\n"}};
    ASSERT_EQ(zorv_test::land(space, "asker", asker), "");
    chrome::refresh_spaces(*w.live, *w.shell);
    w.open("asker");
    ASSERT_TRUE(w.shows("asker", "none"));
    std::vector<std::string> buttons;
    for (auto const& [id, node] : w.screen("asker")->view().read().mirror().nodes())
        if (node.kind == tree::Kind::Button)
            buttons.push_back("node#" + std::to_string(id));
    ASSERT_EQ(buttons.size(), 2u);
    // Sorts by the number after "node#", which is five characters long. Compared as text,
    // "node#10" would come before "node#9". The lower number is taken to be Ask, the first button
    // in the app's page.
    std::sort(buttons.begin(), buttons.end(), [](std::string const& a, std::string const& b) {
        return std::stoul(a.substr(5)) < std::stoul(b.substr(5));
    });

    ASSERT_TRUE(w.window->click_element(buttons[0]));
    ASSERT_TRUE(w.until([&] { return !panels.empty(); }));
    auto const waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    w.until([&] { return std::chrono::steady_clock::now() > waited; });
    // After 300 ms only the badge and the pick have been heard. The other six calls were made in
    // the same press, so it is the unanswered panel that holds them back.
    EXPECT_EQ(heard, (std::vector<std::string>{rows[0].heard, rows[1].heard})) << "the requests after the pick wait for its panel";
    auto const note = w.root.path / "note.txt";
    zorv_test::put_file(note, "bread, tea");
    panels[0](app_area::Paths{note});
    // The answer to the pick releases the six that waited, which brings the list to eight; the
    // comparison below then checks their order.
    ASSERT_TRUE(w.until([&] { return heard.size() == rows.size(); }));
    std::vector<std::string> expected;
    for (auto const& row : rows)
        expected.push_back(row.heard);
    EXPECT_EQ(heard, expected);
    // Eight calls less the pick leave seven, each giving undefined. The file's name follows once
    // the pick's promise is fulfilled.
    EXPECT_TRUE(w.shows("asker", "undefined,undefined,undefined,undefined,undefined,undefined,undefined | note.txt"))
        << "the others answer nothing; the pick resolves with the file the space keeps";

    // A pick whose panel is closed resolves with an empty list.
    ASSERT_TRUE(w.window->click_element(buttons[1]));
    ASSERT_TRUE(w.until([&] { return panels.size() == 2; }));
    EXPECT_EQ(heard.back(), "pick several");
    // A closed panel is an answer too. Leaving the promise open would keep the app waiting, so it
    // gets an empty list and shows "0 files".
    panels[1](std::nullopt);
    EXPECT_TRUE(w.shows("asker", "0 files"));
}

// A paper document an app saves is written as a PDF: qpdf finds its structure sound, poppler
// reads back its title, and the title and the text are on the page.
TEST(ShellApps, ASavedPaperDocumentIsASoundPdfWithItsTitle) {
    // Checks all four tools before a window is made, so a computer without one of them skips the
    // test early and names what is missing.
    for (auto const* tool : {"weasyprint", "qpdf", "pdfinfo", "pdftotext"})
        if (!zorv_test::have_tool(tool))
            GTEST_SKIP() << tool << " is missing: WeasyPrint lays out the page, qpdf and poppler-utils read it (scripts/setup installs them)";
    Window w;
    ASSERT_TRUE(w.live);
    auto home = w.root.path / "home";
    fs::create_directories(home);
    auto space = w.live->host()->home().value();
    auto paper = zorv_mac::services::weasy_paper();
    auto const pdf = home / "list.pdf";
    // The older file shows that a save replaces what is there: if its text were left in place,
    // qpdf would not accept the file.
    zorv_test::put_file(pdf, "an older file in the way");
    // Without a heading of its own the page is headed by the document's title.
    zorv_runtime::Document document{"- bread\n- tea\n", std::string("Week's shopping")};
    EXPECT_EQ(app_area::write_saved(document, pdf, space, paper.get()), (std::variant<bool, std::string>(true)));
    // command_output gives back text, so the messages of both streams are joined and the exit code
    // is printed as a last line to be searched for.
    auto const check = zorv_test::command_output("qpdf --check '" + pdf.string() + "' 2>&1; echo \"exit $?\"");
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
    EXPECT_NE(check.find("exit 0\n"), std::string::npos) << check;
    auto const info = zorv_test::command_output("pdfinfo '" + pdf.string() + "'");
    // pdfinfo pads its labels to a fixed width, so the spaces after "Title:" are part of the text
    // looked for.
    EXPECT_NE(info.find("Title:           Week's shopping"), std::string::npos) << info;
    auto const words = zorv_test::command_output("pdftotext '" + pdf.string() + "' -");
    // The title is looked for on the page as well as in the file's data above: the document has no
    // heading, so it appears here only if the page was given one.
    for (auto const* word : {"Week's shopping", "bread", "tea"})
        EXPECT_NE(words.find(word), std::string::npos) << word << " in\n" << words;
}

}
}

namespace zorv_mac::shell::apps_test {
namespace {

TEST(ShellApps, AnAgentsNewCodeReachesTheRunningApp) {
    Window w;
    ASSERT_TRUE(w.live);
    w.open("counter");
    ASSERT_TRUE(w.shows("counter", "0 taps"));
    // A fresh copy of the app's files is changed, and tsx refers into that map, so the edited
    // source is what gets landed. The 4 is the length of "taps", the word replaced by "presses".
    auto files = counter_app();
    auto& tsx = files["app.tsx"];
    tsx.replace(tsx.find("taps"), 4, "presses");
    auto space = w.live->host()->home().value();
    // Lands the new code under an agent's name. A new version reloads the screen whoever wrote it,
    // as ReloadDecisions checks; this test shows the whole way from the landing through the
    // space's notice to the app's text.
    ASSERT_EQ(zorv_test::land(space, "counter", files, "agent:claude-code"), "");
    // As the space host tells its listeners after a turn landed.
    space.notify(zorv_core::host::DataChange{{}, true});
    EXPECT_TRUE(w.shows("counter", "0 presses")) << "the screen reloaded the app";
}

}
}
