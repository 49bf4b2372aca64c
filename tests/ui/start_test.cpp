/*
 * Checks that zorv_ui::start::install gives an app its fonts and its key bindings. A test that
 * installs builds its own headless host; the font tests first change the folder and add_files in
 * the app's global Registrar, which install then reads. A font failure must come back as an error
 * with the keymap still at version 0. After a good install, tests look actions up in the keymap or
 * press keys in a headless window and watch the clipboard or a counter. One test needs no host: it
 * checks how the font folder is found on disk.
 */
#include "ui/start.h"

#include "ui/fonts/fonts.h"
#include "ui/keys/paste_box.h"
#include "ui/selection/text.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using zorv_ui::selection::SelectableText;

// Dereferences the parse result unchecked, so pass only strings that parse, such as "ctrl-c".
gui::Keystroke keystroke(char const* text) { return *gui::parse_keystroke(text); }

TEST(UiInit, FontFailureInstallsNoBinding) {
    gui::headless::Host host;
    auto& registrar = host.app().global<zorv_ui::fonts::Registrar>();
    registrar.folder = "/nonexistent";
    // Adding files would succeed here, so the error can only come from the folder that doesn't
    // exist.
    registrar.add_files = [](auto const&) -> zorv_core::Result<void> { return {}; };
    auto result = zorv_ui::start::install(host.app());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().to_string().find("is missing"), std::string::npos);
    EXPECT_EQ(host.app().keymap().version(), 0u);
}

TEST(UiInit, FontsGoToTheTextSystemInOneCallInOrder) {
    gui::headless::Host host;
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto folder = std::filesystem::path(testing::TempDir()) / ("fonts-" + std::to_string(::getpid()));
    for (auto const& face : zorv_ui::fonts::faces()) {
        // A face's file may name a subfolder, so its parent is made before the stream opens; an
        // ofstream creates no folders.
        std::filesystem::create_directories((folder / face.file).parent_path());
        std::ofstream(folder / face.file) << "ttf";
    }
    std::vector<std::vector<std::filesystem::path>> calls;
    auto& registrar = host.app().global<zorv_ui::fonts::Registrar>();
    registrar.folder = folder;
    registrar.add_files = [&](auto const& files) -> zorv_core::Result<void> {
        calls.push_back(files);
        // The refusal lets one run check both the files handed over and how install words the
        // error: its own prefix, then this text.
        return tl::make_unexpected(zorv_core::Error::failed("fontconfig refused"));
    };
    auto result = zorv_ui::start::install(host.app());
    // Removed before the first assertion, because a failing ASSERT returns at once and would leave
    // the folder behind.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(calls.size(), 1u);
    // All eight faces must come in a single call. The size check also guards the index 5 used
    // next.
    ASSERT_EQ(calls[0].size(), 8u);
    EXPECT_EQ(calls[0][5].filename(), "GeistMono-Regular.ttf");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().to_string(), "register the Geist fonts: fontconfig refused");
    EXPECT_EQ(host.app().keymap().version(), 0u);
}

// An installed copy finds its faces in lib/tallowin/fonts beside its bin/, all eight or
// none; a program run from the build reads the package's, which are the published 1.900
// files (their sizes in bytes, in the order of faces()).
TEST(UiInit, FacesAreFoundBesideAnInstalledProgram) {
    auto prefix = std::filesystem::path(testing::TempDir()) / ("installed-" + std::to_string(::getpid()));
    auto const program = prefix / "bin" / "tallowin";
    auto const folder = prefix / "lib" / "tallowin" / "fonts";
    // Nothing has been created under the prefix yet, so there is no folder to find.
    EXPECT_EQ(zorv_ui::fonts::installed_folder(program), std::nullopt);
    for (auto const& face : zorv_ui::fonts::faces()) {
        std::filesystem::create_directories((folder / face.file).parent_path());
        std::ofstream(folder / face.file) << "ttf";
    }
    EXPECT_EQ(zorv_ui::fonts::installed_folder(program), folder);
    // Seven of the eight faces remain. Taking away the last one shows that the lookup doesn't stop
    // at the first file it finds.
    std::filesystem::remove(folder / zorv_ui::fonts::faces().back().file);
    EXPECT_EQ(zorv_ui::fonts::installed_folder(program), std::nullopt);
    std::filesystem::remove_all(prefix);

    // Indexed by position in faces(), so a face added, removed or moved there needs the same
    // change here.
    std::uintmax_t const bytes[] = {126'048, 128'288, 127'660, 127'872, 128'868, 148'516, 149'328, 149'700};
    auto const built = zorv_ui::fonts::default_folder();
    for (std::size_t i = 0; i < zorv_ui::fonts::faces().size(); ++i) {
        auto const file = built / zorv_ui::fonts::faces()[i].file;
        SCOPED_TRACE(file.string());
        // Must be an ASSERT: file_size throws when the file doesn't exist, which would hide the
        // traced path.
        ASSERT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(std::filesystem::file_size(file), bytes[i]);
    }
}

TEST(UiInit, BindsCopyInSelectableTextAndPasteInThePasteBox) {
    gui::headless::Host host;
    ASSERT_TRUE(zorv_ui::start::install(host.app()));
    auto const& keymap = host.app().keymap();
    auto copy = keymap.matches(keystroke("ctrl-c"), {"SelectableText"}, false);
    // Stops the test before copy[0] would index an empty list.
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy[0].name(), "selection::Copy");
    auto paste = keymap.matches(keystroke("ctrl-v"), {"ZorvPasteBox"}, false);
    ASSERT_FALSE(paste.empty());
    EXPECT_EQ(paste[0].name(), "zorv_paste::PasteHere");
    // The context decides what a key means: the same ctrl-c still finds the text field's own
    // action first, so the SelectableText binding doesn't replace it.
    EXPECT_EQ(keymap.matches(keystroke("ctrl-c"), {"TextField"}, false)[0].name(), "text_field::Copy");
}

TEST(UiInit, CopyInAFocusedSelectableTextTakesTheSelection) {
    gui::headless::Host host;
    ASSERT_TRUE(zorv_ui::start::install(host.app()));
    // The render callback holds its own shared_ptr, so each redraw shows the same string.
    auto text = std::make_shared<std::string const>("alpha beta gamma");
    auto window = host.open({400, 200}, [text](gui::Window& w, gui::App& app) {
        return gui::Element(gui::div().p(10).child(zorv_ui::selection::render(SelectableText{"msg", text}, w, app)));
    });
    window->run_until_idle();
    auto bounds = window->bounds("msg");
    ASSERT_TRUE(bounds);
    // A marker that tells whether a copy wrote to the clipboard: if "before" is still there,
    // nothing was written.
    host.app().write_clipboard_text("before");
    // Eight characters in is the edge between "e" and "t": "alpha " takes indexes 0 to 5 and
    // "beta" 6 to 9. The point therefore lies inside the word.
    gui::Point in_beta{bounds->left() + 8 * 7.8f, bounds->top() + 5};  // 13 px text: 7.8 px a character
    window->click(in_beta);
    window->run_until_idle();
    // The key counts as handled even though there is no selection to copy.
    EXPECT_TRUE(window->key("ctrl-c"));
    EXPECT_EQ(host.app().read_clipboard_text(), "before");  // a click selects nothing

    // The last argument is the click count; 2 makes this a double click, which selects the word
    // under the point.
    window->press(in_beta, gui::MouseButton::Left, {}, 2);
    window->release(in_beta, gui::MouseButton::Left, {}, 2);
    window->run_until_idle();
    EXPECT_TRUE(window->key("ctrl-c"));
    EXPECT_EQ(host.app().read_clipboard_text(), "beta");

    window->click({bounds->left() + 2, bounds->bottom() + 50});  // outside: the selection goes
    window->run_until_idle();
    host.app().write_clipboard_text("after");
    window->key("ctrl-c");
    EXPECT_EQ(host.app().read_clipboard_text(), "after");
}

TEST(UiInit, PasteBoxDispatchesPasteHere) {
    gui::headless::Host host;
    ASSERT_TRUE(zorv_ui::start::install(host.app()));
    // The counter and the handle are declared before the window because its callbacks refer to
    // them, and locals are destroyed in reverse order.
    int pasted = 0;
    gui::FocusHandle handle;
    auto window = host.open({200, 100}, [&](gui::Window& w, gui::App&) {
        // An id of 0 means no handle has been made yet. The first draw makes it and later draws
        // keep it, so the focus set below still belongs to this box.
        if (handle.id.value == 0)
            handle = w.focus_handle();
        return gui::Element(gui::div()
                                .id("box")
                                .size(50)
                                .key_context(zorv_ui::keys::paste_box_context)
                                .track_focus(handle)
                                .on_action<zorv_ui::keys::PasteHere>(
                                    [&](zorv_ui::keys::PasteHere const&, gui::ActionControl&, gui::Window&, gui::App&) {
                                        ++pasted;
                                    }));
    });
    window->run_until_idle();
    // Focus can only be given after the first draw, which creates the handle.
    window->window().focus(handle);
    window->run_until_idle();
    EXPECT_TRUE(window->key("ctrl-v"));
    // An exact count also catches the action being dispatched twice for one key press.
    EXPECT_EQ(pasted, 1);
}

TEST(UiInit, InstallsTheControlsKeys) {
    gui::headless::Host host;
    ASSERT_TRUE(zorv_ui::start::install(host.app()));
    auto const toggle = host.app().keymap().matches(keystroke("space"), {"ZorvToggle"}, false);
    // Exactly one match: a second binding for space in this context would fail here.
    ASSERT_EQ(toggle.size(), 1u);
    EXPECT_EQ(toggle[0].name(), "zorv_controls::Toggle");
    // Confirm is looked up among the registered actions by name, not through a key.
    EXPECT_TRUE(host.app().actions().contains("zorv_controls::Confirm"));
}

}
