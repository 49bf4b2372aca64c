// The window's text fields as a person meets them: drawn on the headless host from a Shell
// whose sharing flows run over a stand-in of the live state, typed into with keys.
#include "app/shell/field_entities.h"

#include "app/keys.h"
#include "app/shell_listing.h"
#include "app/live/pool_asio.h"
#include "app/shell/overlays.h"
#include "app/shell/view.h"
#include "gui/headless/host.h"
#include "host/cloud/address.h"
#include "ui/field/actions.h"
#include "flows_fake.h"

#include <gtest/gtest.h>

namespace zorv_mac::shell {
namespace {

namespace si = live::account::signed_in;
using zorv_test::listed_app;
using zorv_test::listed_space;

// Answers the asks the window answers itself (redraws and the keyboard focus), as the
// program does, and keeps the others.
struct Answering final : Outside {
    std::vector<Ask> asks;
    Shell* shell = nullptr;
    gui::Window* window = nullptr;
    gui::App* app = nullptr;
    void ask(Ask asked) override {
        // Redraws are dropped from the record even before there is a window, so tests that count
        // asks don't depend on how often the window was drawn.
        if (std::holds_alternative<ask::Redraw>(asked)) {
            if (window)
                window->refresh();
            return;
        }
        // `app` needs no check of its own, because Rig sets it together with `window`. Asks raised
        // before Rig sets `shell` are kept below instead of answered.
        if (shell && window && answer_in_window(asked, *shell, *window, *app))
            return;
        asks.push_back(std::move(asked));
    }
    template<class Kind>
    std::vector<Kind> chrome() const { return zorv_test::chrome_asks_of<Kind>(asks); }
    template<class Kind>
    std::vector<Kind> all() const { return zorv_test::asks_of<Kind>(asks); }
};

// A local cloud address by default, and two spaces of which the open one, "home", has two apps.
// Signed out leaves the account at its default. `person` becomes the starting text of the name
// fields.
Start start(bool signed_in, std::string address = "http://127.0.0.1:4000") {
    Start st;
    auto home = listed_space("home", "Home");
    home.apps = {listed_app("notes", "Notes"), listed_app("tasks", "Tasks")};
    st.data.workspace.spaces = {home, listed_space("work", "Work")};
    st.data.settings.cloud.address = std::move(address);
    st.data.settings.mcp.port = 7345;
    if (signed_in)
        st.data.settings.cloud.signed_in = si::Account{"Ada", {}, {}, "laptop"};
    st.space = "home";
    st.person = "Ada Lovelace";
    return st;
}

// Members are built in the order they depend on each other: the Shell needs `outside`, `inner`
// needs the Shell, `flows_window` needs `inner`, and the flows need `ops`, `flows_window` and
// `io`. `window` is last and so destroyed first, because its draw callback holds a pointer to this
// Rig.
struct Rig {
    gui::headless::Host host;
    Answering outside;
    Shell shell;
    FlowsWindow inner;
    flows::testing::LoggedWindow flows_window;
    boost::asio::io_context io;
    flows::testing::FakeOps ops;
    flows::Flows flows;
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit Rig(Start s)
        : shell(std::move(s), outside), inner(shell, nullptr, nullptr, {}), flows_window(inner),
          flows(ops, flows_window, zorv_mac::live::pool_of(io.get_executor())) {
        // Set before the window opens, so that the first draw already finds the flows.
        shell.flows = &flows;
        ops.cloud_model = shell.data.settings.cloud;
        host.app().keymap().bind_all(keys::key_bindings());
        zorv_ui::field::bind_keys(host.app());
        window = host.open({1280, 800}, [this](gui::Window& w, gui::App& app) {
            // Set on each draw before render(), so an ask raised while drawing has a window to be
            // answered in.
            outside.window = &w;
            outside.app = &app;
            return render(shell, w, app);
        });
        outside.shell = &shell;
        window->run_until_idle();
    }
    // Runs the flows' write-backs, then draws what they changed.
    void settle() {
        // As the context stops once it has no work left, it has to be restarted before each poll,
        // or the write-backs of a second settle() would not run.
        io.restart();
        io.poll();
        redraw();
    }
    // Needed after a test changes the Shell directly, as no key or click has then made the window
    // draw again.
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
    // The text lives on two sides: the entity read here, which is what is drawn, and
    // `shell.fields`, the Shell's own copy. Tests look at both to see that they agree.
    zorv_ui::kit::Field const& field(FieldId id) const { return (*shell.entities)[id]; }
    std::string text(FieldId id) const { return std::string(field(id).read().text.view()); }
    bool focused(FieldId id) const { return shell.entities->focused(id, window->window()); }
    void click(std::string const& id) {
        auto b = window->bounds(id);
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // without the click; the id in the message tells which element was not there.
        ASSERT_TRUE(b) << id;
        window->click({b->origin.x + b->size.width / 2, b->origin.y + b->size.height / 2});
        window->run_until_idle();
    }
};

TEST(ShellFieldsWindow, EveryFieldIsMadeFromItsSetup) {
    Rig rig(start(true));
    ASSERT_TRUE(rig.shell.entities);
    for (auto const& setup : field_setups()) {
        auto const& f = rig.field(setup.id).read();
        SCOPED_TRACE(static_cast<int>(setup.id));
        EXPECT_EQ(f.placeholder, setup.placeholder);
        EXPECT_EQ(f.text_size, setup.size);
        EXPECT_EQ(f.submit_on_enter, setup.enter_submits);
        EXPECT_EQ(f.is_multi_line(), setup.max_lines > 1);
        EXPECT_TRUE(f.history.steps().empty()) << "starting texts are not undoable";
    }
    // The loop only tells one line from several; the exact least and greatest number of rows are
    // pinned here for the two fields that grow.
    EXPECT_EQ(rig.field(FieldId::Composer).read().lines, (zorv_ui::field::Rows{1, 8}));
    EXPECT_EQ(rig.field(FieldId::Wish).read().lines, (zorv_ui::field::Rows{2, 6}));
    EXPECT_EQ(rig.text(FieldId::SignInName), "Ada Lovelace");
    EXPECT_EQ(rig.text(FieldId::PersonName), "Ada Lovelace");
    EXPECT_EQ(rig.text(FieldId::CloudAddress), "http://127.0.0.1:4000");
    EXPECT_EQ(rig.text(FieldId::McpPort), "7345");
    EXPECT_EQ(rig.text(FieldId::Composer), "");
}

TEST(ShellFieldsWindow, SigningInByNameFromTheSignInScreen) {
    auto first = start(false);
    // This is what makes Welcome the content once the sign-in has ended, as checked at the end.
    first.first_launch = true;
    Rig rig(std::move(first));
    ASSERT_EQ(rig.shell.content(), Content::SignIn);
    rig.click("sign-in-name");
    EXPECT_TRUE(rig.focused(FieldId::SignInName));
    // The field starts with "Ada Lovelace", so it is selected first for the typing to replace it.
    rig.window->key("ctrl-a");
    rig.window->type("  Grace ");
    EXPECT_EQ(rig.shell.fields[FieldId::SignInName], "  Grace ") << "every change reaches the Shell";
    rig.window->key("enter");
    // The name is trimmed on its way to the cloud, "  Grace " to "Grace", while the field and the
    // Shell keep the spaces as typed.
    ASSERT_EQ(rig.ops.log, std::vector<std::string>{"sign in Grace"});
    // Set as soon as Enter is pressed, before any answer; this state is what makes the second
    // Enter start nothing.
    EXPECT_TRUE(std::holds_alternative<si::SigningIn>(rig.shell.data.settings.cloud.signed_in));
    rig.window->key("enter");
    EXPECT_EQ(rig.ops.by_name.calls, 1) << "one sign-in at a time";
    rig.redraw();
    EXPECT_EQ(rig.text(FieldId::SignInName), "  Grace ") << "the field keeps its text";

    rig.ops.cloud_model.signed_in = si::Account{"Grace", {}, {}, "laptop"};
    rig.ops.by_name.give(live::cloud::Answer<live::cloud::Account>(live::cloud::Account{"2", "Grace", {}, {}, "laptop"}));
    rig.settle();
    EXPECT_EQ(rig.shell.content(), Content::Welcome);
    EXPECT_TRUE(rig.window->bounds("welcome-composer"));
    EXPECT_FALSE(rig.window->bounds("sign-in"));
}

TEST(ShellFieldsWindow, TheNameFieldShowsOnlyWhereTheCloudTakesANameAlone) {
    for (std::string address : {"http://127.0.0.1:4000", "http://localhost:9", "https://cloud.example.org"}) {
        Rig rig(start(false, address));
        SCOPED_TRACE(address);
        // The expected value comes from the program's own rule, so this test pins that the screen
        // and the Shell follow that rule, not which addresses it accepts.
        bool offered = zorv_host::cloud::offers_sign_in_by_name(address);
        EXPECT_EQ(rig.window->bounds("sign-in-name").has_value(), offered);
        EXPECT_EQ(rig.window->bounds("sign-in-by-name").has_value(), offered);
        EXPECT_TRUE(rig.window->bounds("sign-in-with-google"));
        // Called without the button, so the Shell itself has to refuse where no name field is
        // offered.
        rig.shell.sign_in_by_name();
        EXPECT_EQ(rig.ops.by_name.calls, offered ? 1 : 0);
    }
}

TEST(ShellFieldsWindow, TheSignInButtonWaitsForAName) {
    Rig rig(start(false));
    // A lone space takes the place of the starting name: not empty, but nothing once trimmed, so
    // the button must not sign in.
    rig.shell.fields[FieldId::SignInName] = " ";
    rig.redraw();
    rig.click("sign-in-by-name");
    EXPECT_EQ(rig.ops.by_name.calls, 0);
    rig.click("sign-in-name");
    // The space is still in the field, and trimming gives "Bo" whichever side of it the name lands
    // on.
    rig.window->type("Bo");
    rig.click("sign-in-by-name");
    EXPECT_EQ(rig.ops.log, std::vector<std::string>{"sign in Bo"});
}

TEST(ShellFieldsWindow, ANewSpaceIsNamedInItsSheetAndSavedWithEnter) {
    Rig rig(start(true));
    rig.window->key("shift-ctrl-n");
    ASSERT_EQ(rig.shell.overlay, Overlay(overlay::NewSpace{}));
    EXPECT_TRUE(rig.focused(FieldId::SpaceName));
    rig.window->type("Garden");
    EXPECT_EQ(rig.shell.fields[FieldId::SpaceName], "Garden");
    EXPECT_EQ(rig.text(FieldId::SpaceName), "Garden");
    rig.window->key("tab");
    EXPECT_TRUE(rig.focused(FieldId::SpaceLetter)) << "Tab goes on to the letter";
    rig.window->type("G");
    EXPECT_TRUE(rig.outside.chrome<chrome::SaveSpaceSheet>().empty());
    // The ask to save is kept and not carried out, so the sheet stays open and a second Enter,
    // from the name field, can be counted: one ask, then two.
    rig.window->key("enter");
    EXPECT_EQ(rig.outside.chrome<chrome::SaveSpaceSheet>().size(), 1u) << "Enter in the letter saves too";
    rig.window->key("shift-tab");
    rig.window->key("enter");
    EXPECT_EQ(rig.outside.chrome<chrome::SaveSpaceSheet>().size(), 2u);
    EXPECT_EQ(rig.shell.fields[FieldId::SpaceLetter], "G");

    // The sheet opens afresh: the fields are emptied, not undoably.
    rig.window->key("escape");
    rig.window->key("shift-ctrl-n");
    EXPECT_EQ(rig.text(FieldId::SpaceName), "");
    // With no undo steps, Ctrl+Z in the new sheet can't bring back "Garden" from the one before.
    EXPECT_TRUE(rig.field(FieldId::SpaceName).read().history.steps().empty());
}

TEST(ShellFieldsWindow, TheEditSheetFillsItsFieldsWithTheNameSelected) {
    Rig rig(start(true));
    rig.shell.act(window_actions::EditSpace{});
    rig.redraw();
    EXPECT_EQ(rig.text(FieldId::SpaceName), "Home");
    EXPECT_TRUE(rig.focused(FieldId::SpaceName));
    auto const& f = rig.field(FieldId::SpaceName).read();
    // The selection runs from 0 to 4, the length of "Home".
    EXPECT_EQ(std::make_pair(f.start, f.end), std::make_pair(std::size_t{0}, std::size_t{4})) << "all of it selected";
    rig.window->type("Hearth");
    EXPECT_EQ(rig.shell.fields[FieldId::SpaceName], "Hearth") << "typing replaces the selection";
}

TEST(ShellFieldsWindow, CutPasteAndUndoInAField) {
    Rig rig(start(true));
    rig.window->key("shift-ctrl-n");
    rig.window->type("Garden");
    rig.window->key("ctrl-a");
    rig.window->key("ctrl-x");
    EXPECT_EQ(rig.shell.fields[FieldId::SpaceName], "");
    rig.window->key("ctrl-v");
    rig.window->key("ctrl-v");
    EXPECT_EQ(rig.shell.fields[FieldId::SpaceName], "GardenGarden");
    // Each paste is an undo step of its own: one undo takes "GardenGarden" back to "Garden", not
    // to the empty text before both.
    rig.window->key("ctrl-z");
    EXPECT_EQ(rig.shell.fields[FieldId::SpaceName], "Garden");
}

TEST(ShellFieldsWindow, RenamingAnAppInPlace) {
    Rig rig(start(true));
    overlays::start_rename(rig.shell, "notes");
    rig.redraw();
    ASSERT_EQ(rig.shell.renaming, "notes");
    EXPECT_FALSE(rig.shell.overlay) << "the sidebar shows the field in the app's row";
    EXPECT_TRUE(rig.window->bounds("app-name-field"));
    EXPECT_TRUE(rig.focused(FieldId::Rename));
    rig.window->type("  Jots ");
    rig.window->key("enter");
    EXPECT_FALSE(rig.shell.renaming);
    // The ask carries the space, the app and the trimmed name, "  Jots " having become "Jots".
    EXPECT_EQ(rig.outside.all<ask::RenameApp>(), std::vector<ask::RenameApp>{(ask::RenameApp{"home", "notes", "Jots"})});
    // The ask was only recorded, so the new name in the list comes from the Shell itself, ahead of
    // any answer.
    EXPECT_EQ(rig.shell.open_space()->app("notes")->manifest.name, "Jots") << "shown at once";

    // The same name again starts no work; moving the focus away ends the rename.
    overlays::start_rename(rig.shell, "notes");
    rig.redraw();
    // The click takes focus from the field, which commits it with its text still "Jots"; as the
    // name is unchanged, the count of asks stays at one.
    rig.click("ask-bar");
    EXPECT_FALSE(rig.shell.renaming);
    EXPECT_EQ(rig.outside.all<ask::RenameApp>().size(), 1u);
}

TEST(ShellFieldsWindow, RenamingWithTheSidebarFoldedUsesTheSheet) {
    Rig rig(start(true));
    // Folded before the rename starts, because start_rename picks the place for the field: the
    // app's row when the sidebar is open, a sheet when it is folded.
    rig.shell.fold = Fold::at_rest(true);
    overlays::start_rename(rig.shell, "tasks");
    rig.redraw();
    EXPECT_EQ(rig.shell.overlay, Overlay(overlay::RenameApp{"tasks"}));
    EXPECT_TRUE(rig.focused(FieldId::Rename));
    rig.window->type("Chores");
    rig.window->key("enter");
    EXPECT_EQ(rig.outside.all<ask::RenameApp>(), std::vector<ask::RenameApp>{(ask::RenameApp{"home", "tasks", "Chores"})});
    EXPECT_FALSE(rig.shell.overlay);
}

TEST(ShellFieldsWindow, TheAskFieldDropsThePaletteAndArrowsMoveItsHighlight) {
    Rig rig(start(true));
    rig.window->key("ctrl-k");
    EXPECT_TRUE(rig.focused(FieldId::Ask));
    rig.window->type("  ");
    EXPECT_FALSE(rig.shell.overlay) << "only white space";
    // The text is now "  t", the first with something to look for, so the palette opens with its
    // first entry highlighted. Backspace later leaves the two spaces, which close it again without
    // being erased.
    rig.window->type("t");
    ASSERT_EQ(rig.shell.overlay, Overlay(overlay::Palette{0}));
    EXPECT_TRUE(rig.window->bounds("palette"));
    rig.window->key("down");
    EXPECT_EQ(rig.shell.overlay, Overlay(overlay::Palette{1}));
    rig.window->key("up");
    EXPECT_EQ(rig.shell.overlay, Overlay(overlay::Palette{0}));
    rig.window->key("backspace");
    EXPECT_FALSE(rig.shell.overlay) << "back to white space: the palette closes";
    EXPECT_EQ(rig.shell.fields[FieldId::Ask], "  ");
}

TEST(ShellFieldsWindow, EnterInTheAskFieldChoosesTheHighlightedEntry) {
    Rig rig(start(true));
    rig.window->key("ctrl-k");
    rig.window->type("Tasks");
    ASSERT_TRUE(holds<overlay::Palette>(rig.shell.overlay));
    rig.window->key("enter");
    EXPECT_FALSE(rig.shell.overlay);
    // Enter takes entry 0, the highlight a newly opened palette has, which for "Tasks" is the app
    // of that name.
    EXPECT_EQ(rig.shell.nav.screen, nav::Screen(nav::App{"tasks"}));
}

TEST(ShellFieldsWindow, WithTheSidebarFoldedTheAskFieldIsInTheCentredPalette) {
    Rig rig(start(true));
    rig.shell.fold = Fold::at_rest(true);
    rig.redraw();
    rig.window->key("ctrl-k");
    // Open before anything is typed, unlike the dropdown: the field is inside this palette, so
    // there would be nowhere to type without it. For the same reason erasing the text doesn't
    // close it.
    EXPECT_EQ(rig.shell.overlay, Overlay(overlay::Palette{0}));
    EXPECT_TRUE(rig.focused(FieldId::Ask));
    rig.window->type("x");
    rig.window->key("backspace");
    EXPECT_EQ(rig.shell.overlay, Overlay(overlay::Palette{0})) << "the centred palette stays on an empty text";
}

// Escape closes the palette and leaves what was typed in the ask field, where the next
// Ctrl+K finds it selected.
TEST(ShellFieldsWindow, EscapeClosesThePaletteAndKeepsItsText) {
    for (bool folded : {false, true}) {
        SCOPED_TRACE(folded ? "centred" : "dropdown");
        Rig rig(start(true));
        rig.shell.fold = Fold::at_rest(folded);
        rig.redraw();
        rig.window->key("ctrl-k");
        rig.window->type("Tasks");
        ASSERT_TRUE(holds<overlay::Palette>(rig.shell.overlay));
        rig.window->key("escape");
        EXPECT_FALSE(rig.shell.overlay);
        EXPECT_EQ(rig.shell.fields[FieldId::Ask], "Tasks");
        EXPECT_EQ(rig.text(FieldId::Ask), "Tasks") << "the field as drawn";
        rig.window->key("ctrl-k");
        rig.window->type("Notes");
        // Had the kept text not been selected, the field would now read "TasksNotes" or the like.
        EXPECT_EQ(rig.text(FieldId::Ask), "Notes") << "the next Ctrl+K selects the text kept";
    }
}

// Escape gives focus back to where it was before Ctrl+K. The palette keeps Tab from
// reaching what lies behind it: centred (its field inside it) Tab stays in it; hung under
// the sidebar's field, Tab out of that field closes it.
TEST(ShellFieldsWindow, ThePaletteGivesFocusBackAndHoldsTabOrClosesOnIt) {
    for (bool folded : {false, true}) {
        SCOPED_TRACE(folded ? "centred" : "dropdown");
        Rig rig(start(true));
        rig.shell.fold = Fold::at_rest(folded);
        rig.redraw();
        // Tabs, five times at most, until a control other than the ask field has focus. Starting
        // from the ask field itself, focus given back could not be told from focus that never
        // moved.
        for (int i = 0; i < 5 && (rig.window->window().focused_element_ids().empty() || rig.focused(FieldId::Ask)); ++i) {
            rig.window->key("tab");
            rig.redraw();
        }
        auto const before = rig.window->window().focused_element_ids();
        ASSERT_FALSE(before.empty());
        ASSERT_FALSE(rig.focused(FieldId::Ask));
        rig.window->key("ctrl-k");
        rig.window->type("Tasks");
        ASSERT_TRUE(holds<overlay::Palette>(rig.shell.overlay));
        rig.window->key("escape");
        rig.redraw();
        EXPECT_FALSE(rig.shell.overlay);
        // The whole list of ids is compared, the elements around the focused one included, not
        // just the last.
        EXPECT_EQ(rig.window->window().focused_element_ids(), before) << "focus back where it was";

        rig.window->key("ctrl-k");
        rig.window->type("Tasks");
        ASSERT_TRUE(holds<overlay::Palette>(rig.shell.overlay));
        rig.window->key("tab");
        rig.redraw();
        if (folded) {
            EXPECT_TRUE(holds<overlay::Palette>(rig.shell.overlay));
            auto const ids = rig.window->window().focused_element_ids();
            // Looks for "palette" anywhere in the list, as it is enough that focus lies somewhere
            // inside it, on whichever control Tab reached.
            EXPECT_NE(std::find(ids.begin(), ids.end(), "palette"), ids.end()) << "Tab goes round inside the palette";
        } else {
            EXPECT_FALSE(rig.shell.overlay) << "Tab out of the field closes the palette";
            EXPECT_FALSE(rig.focused(FieldId::Ask));
            EXPECT_FALSE(rig.window->window().focused_element_ids().empty()) << "focus moved on to a control";
        }
    }
}

TEST(ShellFieldsWindow, TheTwoSidesFollowEachOther) {
    Rig rig(start(true));
    // One redraw carries the text both ways: the Shell's "a\r\nb" goes into the field, which keeps
    // line ends as "\n", and that form comes back to the Shell. Otherwise the two sides would go
    // on differing.
    rig.shell.fields[FieldId::Composer] = "a\r\nb";
    rig.redraw();
    EXPECT_EQ(rig.text(FieldId::Composer), "a\nb") << "set into the field";
    EXPECT_EQ(rig.shell.fields[FieldId::Composer], "a\nb") << "and kept as the field keeps it";
    // clear() changes the entity without telling the Shell, so it is the redraw that has to notice
    // the difference and take the field's side.
    rig.field(FieldId::Composer).update(rig.host.app(), [](zorv_ui::field::TextField& f, zorv_ui::field::Cx& cx) { f.clear(cx); });
    rig.redraw();
    EXPECT_EQ(rig.shell.fields[FieldId::Composer], "") << "emptied without an event";
}

TEST(ShellFieldsWindow, FieldsCommitAsTheirRowsSay) {
    Rig rig(start(true));
    // The events are sent by hand, past the drawn field. Blurred carries no text, so the address
    // must already be in `shell.fields`, while Submitted brings its own.
    rig.shell.fields[FieldId::CloudAddress] = "http://127.0.0.1:5000";
    rig.shell.on_field(FieldId::CloudAddress, field_event::Blurred{});
    rig.shell.on_field(FieldId::CloudAddress, field_event::Submitted{"http://127.0.0.1:5000"});
    EXPECT_EQ(rig.ops.log, (std::vector<std::string>{"address http://127.0.0.1:5000", "address http://127.0.0.1:5000"}))
        << "leaving the field commits it as Enter does";
    rig.shell.on_field(FieldId::EmailDomain, field_event::Submitted{"example.org"});
    EXPECT_EQ(rig.ops.invite.calls, 0) << "no invite sheet: nothing";
}

}
}
