// The window's side of updating: the published notes told once after an update, the
// ready update's notice and its Later, and where the notices float over the panel.
#include "app/shell/update_notices.h"

#include "app/shell/view.h"
#include "gui/headless/host.h"

#include <gtest/gtest.h>

namespace zorv_mac::shell {
namespace {

using zorv_core::version::Version;

// Drops whatever the shell asks of the outside, so these tests see only what changes in the shell
// itself.
struct Quiet final : Outside {
    void ask(Ask) override {}
};

// The start the tests share: one space, which start.space must name by its id, an account, and
// 1.4.0 as the running version that the published notes are measured against.
Start signed_in() {
    Start start;
    live::workspace::Space home;
    home.id = "home";
    home.name = "Home";
    home.letter = "H";
    home.color = "green";
    start.data.workspace.spaces = {home};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.data.settings.version = Version{1, 4, 0};
    start.space = "home";
    return start;
}

// The entries are the same whatever `newest` says: 1.2.0, 1.3.0 and 1.4.0, oldest first, dated
// March to May. Two lists made here differ only in `newest`, so a different outcome comes from
// that field and not from the entries.
feed::Published published(Version newest) {
    feed::Published list;
    list.newest = newest;
    for (int minor : {2, 3, 4})
        list.updates.push_back({Version{1, static_cast<std::uint32_t>(minor), 0}, {2026, static_cast<std::uint8_t>(1 + minor), 1}, "Notes"});
    return list;
}

// One shell and a record of what it was told to store. `outside` stands before `shell` because
// members are built in the order they are declared and the shell's initialiser uses it.
struct Told {
    Quiet outside;
    Shell shell{signed_in(), outside};
    std::vector<feed::Published> kept;
    std::vector<Version> remembered;
    // `seen` is the version remembered by an earlier run, none on a first start; `fresh` is what
    // the feed gave, none when it could not be read; `old` is the kept copy. Both callbacks
    // succeed and note their argument, so a test can also tell that one was not called.
    void arrive(std::optional<Version> seen, std::optional<feed::Published> fresh, std::optional<feed::Published> old = {}) {
        update_notices::Telling telling;
        telling.seen = seen;
        telling.keep = [this](feed::Published const& list) -> zorv_core::Result<void> {
            kept.push_back(list);
            return {};
        };
        telling.remember = [this](Version v) -> zorv_core::Result<void> {
            remembered.push_back(v);
            return {};
        };
        update_notices::published_arrived(shell, std::move(fresh), old, telling);
    }
    // Empty when no overlay is open or another one is. An open sheet must be showing published
    // notes: std::get throws if it holds anything else.
    std::vector<Version> sheet_versions() const {
        std::vector<Version> versions;
        if (auto const* sheet = shell.overlay ? std::get_if<overlay::WhatsNew>(&*shell.overlay) : nullptr)
            for (auto const& u : std::get<std::vector<feed::Update>>(sheet->shown))
                versions.push_back(u.version);
        return versions;
    }
};

TEST(ShellUpdates, PublishedNotesAreToldOnceAfterAnUpdate) {
    {
        Told t;  // updated from 1.2.0 to 1.4.0
        t.arrive(Version{1, 2, 0}, published({1, 4, 0}));
        // The version seen last is left out and the running one included: from 1.2.0 to 1.4.0 that
        // gives 1.4.0 and 1.3.0, newest first although the list came oldest first.
        EXPECT_EQ(t.sheet_versions(), (std::vector<Version>{{1, 4, 0}, {1, 3, 0}}));
        EXPECT_EQ(t.remembered, std::vector<Version>{Version(1, 4, 0)});
        EXPECT_EQ(t.kept.size(), 1u);
        // The settings take the whole list, also 1.2.0, which the sheet leaves out, and hold it
        // newest first.
        ASSERT_EQ(t.shell.data.settings.release_notes.size(), 3u);
        EXPECT_EQ(t.shell.data.settings.release_notes.front().version, Version(1, 4, 0));
    }
    {
        Told t;  // the list does not describe the running version yet
        t.arrive(Version{1, 2, 0}, published({1, 3, 0}));
        EXPECT_FALSE(t.shell.overlay);
        EXPECT_TRUE(t.remembered.empty()) << "so a later start tells it";
    }
    {
        Told t;  // a sheet the person uses is not replaced, and nothing is remembered
        // Opened before the notes arrive, so the sheet for them finds its place taken.
        t.shell.show(overlay::NewSpace{});
        t.arrive(Version{1, 2, 0}, published({1, 4, 0}));
        EXPECT_TRUE(std::holds_alternative<overlay::NewSpace>(*t.shell.overlay));
        EXPECT_TRUE(t.remembered.empty());
    }
    {
        Told t;  // a first start tells nothing and remembers the running version
        t.arrive(std::nullopt, published({1, 4, 0}));
        EXPECT_FALSE(t.shell.overlay);
        EXPECT_EQ(t.remembered, std::vector<Version>{Version(1, 4, 0)});
    }
    {
        Told t;  // the feed unread: the kept copy stands and is not written again
        t.arrive(Version{1, 2, 0}, std::nullopt, published({1, 4, 0}));
        // The kept copy tells the same two versions as a fresh list would.
        EXPECT_EQ(t.sheet_versions().size(), 2u);
        EXPECT_TRUE(t.kept.empty());
        Told none;  // neither the feed nor a kept copy: nothing at all
        none.arrive(Version{1, 2, 0}, std::nullopt);
        EXPECT_TRUE(none.shell.data.settings.release_notes.empty());
        // Asking for the sheet by hand goes past the check of the version last seen, so this
        // covers empty notes by themselves.
        update_notices::show_whats_new(none.shell);
        EXPECT_FALSE(none.shell.overlay) << "What's new has nothing to show";
    }
}

TEST(ShellUpdates, StatesRedrawOnlyWhenTheyChange) {
    Quiet outside;
    Shell shell(signed_in(), outside);
    // A new shell is already idle, so being told so again is no change and asks for no redraw.
    EXPECT_FALSE(update_notices::take_state(shell, updating::Idle{}));
    EXPECT_TRUE(update_notices::take_state(shell, updating::Getting{{1, 5, 0}, 10}));
    EXPECT_FALSE(update_notices::take_state(shell, updating::Getting{{1, 5, 0}, 10}));
    // The whole state is compared, not only its kind and version: from 10 to 20 for the same 1.5.0
    // is a change.
    EXPECT_TRUE(update_notices::take_state(shell, updating::Getting{{1, 5, 0}, 20}));
}

// The shell drawn in a headless window. `window` is declared last so that it is destroyed first,
// while the host and the shell its render function reads still exist. That function holds `this`,
// so a Drawn must stay where it was made.
struct Drawn {
    gui::headless::Host host;
    Quiet outside;
    Shell shell{signed_in(), outside};
    std::unique_ptr<gui::headless::TestWindow> window;
    Drawn() {
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) { return render(shell, w, app); });
        window->run_until_idle();
    }
    // The tests change the shell directly and ignore take_state's answer, so they have to ask for
    // a new frame themselves; bounds and clicks go by the last one drawn.
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
};

TEST(ShellUpdates, LaterHidesTheNoticeForItsVersionOnly) {
    Drawn d;
    EXPECT_FALSE(d.window->bounds("update-notice"));
    update_notices::take_state(d.shell, updating::Ready{"* Faster", {1, 4, 0}});
    d.redraw();
    ASSERT_TRUE(d.window->bounds("update-notice"));
    ASSERT_TRUE(d.window->click_element("update-whats-new"));
    d.redraw();
    ASSERT_TRUE(d.window->bounds("whats-new-sheet"));
    EXPECT_FLOAT_EQ(d.window->bounds("whats-new-sheet")->size.width, update_notices::whats_new_width);
    ASSERT_TRUE(d.window->click_element("whats-new-later"));
    d.redraw();
    EXPECT_FALSE(d.shell.overlay);
    // The sheet's own Later closed only the sheet. The notice must still be there for this click,
    // and its button is the one that hides it.
    ASSERT_TRUE(d.window->click_element("update-later"));
    d.redraw();
    EXPECT_FALSE(d.window->bounds("update-notice")) << "Later for 1.4.0";
    // A newer version is needed here: the choice is held for 1.4.0, not for notices as such.
    update_notices::take_state(d.shell, updating::Ready{"* Fixes", {1, 4, 1}});
    d.redraw();
    EXPECT_TRUE(d.window->bounds("update-notice")) << "1.4.1 is told again";
}

// The ready sheet's restart button reads "Restarting…" and cannot be pressed while the
// program restarts.
TEST(ShellUpdates, TheRestartButtonWaitsWhileRestarting) {
    Drawn d;
    update_notices::take_state(d.shell, updating::Ready{"* Faster", {1, 4, 0}});
    update_notices::show_whats_new(d.shell);
    d.redraw();
    auto button = d.window->window().accessibility_of("whats-new-restart");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->label, "Restart to update");
    EXPECT_FALSE(button->disabled);
    // The sheet stays open while the state under it moves from ready to installing, so the same
    // button has to follow the state.
    update_notices::take_state(d.shell, updating::Installing{{1, 4, 0}});
    d.redraw();
    button = d.window->window().accessibility_of("whats-new-restart");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->label, "Restarting\xE2\x80\xA6");
    EXPECT_TRUE(button->disabled);
}

TEST(ShellUpdates, NoticesFloatOverThePanelsFoot) {
    Drawn d;
    update_notices::take_state(d.shell, updating::Ready{"", {1, 4, 0}});
    // Both notices are up at once, since the test measures how they stack: the update above, the
    // shell's notice at the foot.
    d.shell.notice = ShellNotice{"The import stopped.", std::nullopt, std::nullopt};
    d.redraw();
    auto panel = d.window->bounds("panel"), update = d.window->bounds("update-notice"), bar = d.window->bounds("notice");
    ASSERT_TRUE(panel && update && bar);
    // 16 px from the panel's edges inside its 1 px border, 8 px apart.
    auto const inset = 16 + 1;
    EXPECT_FLOAT_EQ(update->origin.x, panel->origin.x + inset);
    // The notice fills the panel's width less 17 px on either side.
    EXPECT_FLOAT_EQ(update->origin.x + update->size.width, panel->origin.x + panel->size.width - inset);
    EXPECT_FLOAT_EQ(bar->origin.y - (update->origin.y + update->size.height), 8) << "the update notice above";
    EXPECT_FLOAT_EQ(bar->origin.y + bar->size.height, panel->origin.y + panel->size.height - inset);
}

}
}

namespace zorv_mac::shell {
namespace {

// Signed out, the ready update's notice floats over the sign-in screen: 560 px wide,
// centred, 16 px above the window's foot.
TEST(ShellUpdates, TheNoticeOverTheSignInScreen) {
    gui::headless::Host host;
    Quiet outside;
    auto start = signed_in();
    // Only the account changes; the space and the version stay as in the other tests.
    start.data.settings.cloud.signed_in = live::account::signed_in::SignedOut{};
    Shell shell(std::move(start), outside);
    update_notices::take_state(shell, updating::Ready{"", {1, 4, 0}});
    // The state was set before the window opened, so the first frame already holds the notice and
    // no redraw is needed.
    auto window = host.open({1280, 800}, [&](gui::Window& w, gui::App& app) { return render(shell, w, app); });
    window->run_until_idle();
    ASSERT_TRUE(window->bounds("sign-in"));
    auto notice = window->bounds("update-notice");
    ASSERT_TRUE(notice);
    EXPECT_FLOAT_EQ(notice->size.width, 560);
    EXPECT_FLOAT_EQ(notice->origin.x, (1280 - 560) / 2);
    // Measured from the window's edge, with no border to add: the notice starts at x 360 and ends
    // at y 784.
    EXPECT_FLOAT_EQ(notice->origin.y + notice->size.height, 800 - 16);
}

}
}
