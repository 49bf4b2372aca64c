#include "view_fixture.h"

#include "ui/app_view/drag/board.h"

#include "core/utf8.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

TEST(AppViewBatch, RefusalsFaultsAndNotes) {
    Scene s;
    auto refused = s.apply({op::Append{5, 6}, op::SetText{7, "x"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, zorv_ui::app_view::tree::Mismatch(zorv_ui::app_view::tree::mismatch::UnknownNode{5}));
    EXPECT_EQ(s.read().mirror().size(), 1u);

    tree::Batch batch;
    add(batch, 1, Kind::Button, R"({"onPress": true, "label": "Go"})");
    batch.push_back(op::Fault{});
    batch.push_back(op::Note{"Offline"});
    EXPECT_FALSE(s.apply(std::move(batch)));
    EXPECT_TRUE(s.read().faulted());
    EXPECT_TRUE(s.window->bounds("fault"));
    // While faulted, tell() sends nothing.
    s.with([&](AppView& v, auto& cx) { v.tell(1, EventName::Press, nullptr, "onPress", cx.app()); });
    EXPECT_TRUE(s.take_events().empty());

    s.apply({op::Note{std::nullopt}});
    EXPECT_FALSE(s.read().faulted());
    EXPECT_FALSE(s.read().note());
    EXPECT_FALSE(s.window->bounds("fault"));
}

// The repair notice says the app is being repaired until the window gives the words of a
// repair that stopped, and says so again when they are taken back.
TEST(AppViewBatch, TheRepairNoticeTakesTheWordsOfARepairThatStopped) {
    Scene s;
    auto drawn = [&] {
        std::string out;
        for (auto const* run : s.window->display_list().all<gui::GlyphRunPrimitive>()) {
            for (auto const& glyph : run->glyphs)
                zorv_core::utf8::append(out, static_cast<char32_t>(glyph.id));
            out += '\n';
        }
        return out;
    };
    s.apply({op::Fault{}});
    ASSERT_TRUE(s.window->bounds("fault"));
    EXPECT_NE(drawn().find("This app needs a quick fix\nYou're seeing its last screen while"), std::string::npos) << drawn();
    s.with([](AppView& v, auto& cx) { v.set_repair_words(AppView::RepairWords{"It stopped", "Try again"}, cx); });
    s.draw();
    EXPECT_NE(drawn().find("It stopped\nTry again"), std::string::npos) << drawn();
    EXPECT_EQ(drawn().find("being repaired"), std::string::npos);
    s.with([](AppView& v, auto& cx) { v.set_repair_words(std::nullopt, cx); });
    s.draw();
    EXPECT_NE(drawn().find("This app needs a quick fix"), std::string::npos) << drawn();
}

TEST(AppViewBatch, ButtonsPressWithTheHandlerMadeWhenDrawn) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"direction": "row", "gap": 4})");
    add(batch, 2, Kind::Button, R"({"onPress": true})", 1);
    add_text(batch, 3, "Add", 2);
    add(batch, 4, Kind::Dialog, R"({"open": false})", 1);  // an open dialog would cover the row
    add(batch, 5, Kind::Button, R"({"label": "Other"})", 1);
    s.apply(std::move(batch));
    ASSERT_TRUE(s.window->click_element("node#2"));
    EXPECT_EQ(s.take_events(), (std::vector{event(2, EventName::Press, nullptr)}));
    // A Dialog between two children takes no room and no gap.
    auto first = *s.window->bounds("node#2");
    auto second = *s.window->bounds("node#5");
    EXPECT_FLOAT_EQ(second.left(), first.left() + first.size.width + 8);
    // A handler exists only while the prop is JSON true at the draw: a string is not.
    s.apply({op::SetProps{2, props(R"({"onPress": "true"})")}});
    ASSERT_TRUE(s.window->click_element("node#2"));
    EXPECT_TRUE(s.take_events().empty());
}

TEST(AppViewBatch, ToastsKeepThreeShowingAndTimeOut) {
    Scene s;
    s.apply({op::Toast{"one", tree::Tone::Neutral, {}, 1}, op::Toast{"two", tree::Tone::Ok, op::ToastAction{"Undo", 9}, 2}});
    s.window->advance(gui::Duration::seconds(4.5));
    ASSERT_EQ(s.read().toasts().size(), 2u);
    EXPECT_FALSE(s.read().toasts()[0].showing);  // 4 s without an action
    EXPECT_TRUE(s.read().toasts()[1].showing);   // 8 s with one
    s.apply({op::Toast{"three", {}, {}, 3}, op::Toast{"four", {}, {}, 4}, op::Toast{"five", {}, {}, 5}});
    std::vector<std::string> showing;
    for (auto const& t : s.read().toasts())
        if (t.showing)
            showing.push_back(t.text);
    EXPECT_EQ(showing, (std::vector<std::string>{"three", "four", "five"}));
}

// While a thing is carried (from this view or another sharing the board), the page keys,
// the mouse's back and forward buttons and a swipe ask for no page step.
TEST(AppViewPages, NoStepIsAskedWhileSomethingIsCarried) {
    Scene s;
    op::Pages pages;
    for (auto name : {"home", "item", "edit"})
        pages.entries.push_back({name, {}, name});
    pages.first = "home";
    pages.at = 1;
    s.apply({pages});
    auto& app = s.host.app();
    auto const& board = s.read().board();
    ASSERT_TRUE(board);
    for (auto state : {zorv_ui::app_view::drag::State::Carrying, zorv_ui::app_view::drag::State::FlyingBack}) {
        board->carry = zorv_ui::app_view::drag::Carry{};
        board->carry->state = state;
        EXPECT_FALSE(s.read().go(-1, app));
        EXPECT_FALSE(s.read().go(1, app));
        EXPECT_TRUE(s.read().page_key({{true, false, false, false}, "["}, app));  // taken, sends nothing
        EXPECT_EQ(s.take_events(), (std::vector<tree::UiEvent>{}));
    }
    board->carry.reset();
    EXPECT_TRUE(s.read().go(1, app));
    EXPECT_EQ(s.take_events(), (std::vector{event(0, EventName::PageStep, 1)}));
}

TEST(AppViewPages, HistorySlidesAndStepsAreAskedOfTheApp) {
    Scene s;
    auto pages = [](std::size_t at, bool framed = false) {
        op::Pages p;
        for (auto name : {"home", "item", "edit"})
            p.entries.push_back({name, {}, name});
        p.first = "home";
        p.at = at;
        p.framed = framed;
        return p;
    };
    s.apply({pages(0)});
    EXPECT_EQ(s.read().page_motion().phase, zorv_ui::kit::PageMotion::Phase::Rest);
    s.apply({pages(0)});
    EXPECT_EQ(s.read().page_motion().phase, zorv_ui::kit::PageMotion::Phase::Rest);
    s.apply({pages(1)});
    EXPECT_EQ(s.read().page_motion().offset, 24);
    s.apply({pages(0)});
    EXPECT_EQ(s.read().page_motion().offset, -24);
    s.window->advance(gui::Duration::seconds(1));
    s.apply({pages(2, true)});
    EXPECT_EQ(s.read().page_motion().phase, zorv_ui::kit::PageMotion::Phase::Rest);

    auto& app = s.host.app();
    EXPECT_FALSE(s.read().go(1, app));  // past the end
    EXPECT_FALSE(s.read().go(0, app));
    EXPECT_TRUE(s.read().go(-2, app));
    EXPECT_TRUE(s.read().page_key({{true, false, false, false}, "]"}, app));  // taken, sends nothing
    EXPECT_EQ(s.take_events(), (std::vector{event(0, EventName::PageStep, -2)}));

    // The page keys come before the text: cmd+[ steps back while a text field has focus.
    tree::Batch field;
    add(field, 1, Kind::Input, "{}");
    s.apply(std::move(field));
    s.apply({pages(1)});
    s.w().focus(s.read().field_of(1)->read().focus_handle);
    s.draw();
    EXPECT_TRUE(s.window->key("cmd-["));
    EXPECT_EQ(s.take_events(), (std::vector{event(0, EventName::PageStep, -1)}));

    zorv_core::app::AppManifest manifest;
    manifest.name = "Board";
    s.with([&](AppView& v, auto& cx) { v.set_manifest(manifest, cx); });
    s.apply({pages(0)});
    EXPECT_EQ(s.read().way_back()->first, (std::vector<std::string>{"Board", "item", "edit"}));
}

TEST(AppViewKeys, ShortcutsSearchInOrderAndLeavePlainKeysToText) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Shortcut, R"({"keys": "cmd+d", "onPress": true})");
    add(batch, 2, Kind::Shortcut, R"({"keys": "d", "onPress": true})");
    add(batch, 3, Kind::Shortcut, R"({"keys": "cmd+d", "onPress": true})");
    add(batch, 4, Kind::Shortcut, R"({"keys": "cmd+q", "onPress": true})");
    add(batch, 5, Kind::Shortcut, R"({"keys": "e"})");
    add(batch, 6, Kind::NumberField, "{}");
    add(batch, 7, Kind::Input, "{}");
    add(batch, 8, Kind::Dialog, R"({"open": false})");
    add(batch, 9, Kind::Shortcut, R"({"keys": "x", "onPress": true})", 8);
    s.apply(std::move(batch));
    s.with([&](AppView& v, auto&) { v.focus(s.w()); });
    EXPECT_TRUE(s.window->key("cmd-d"));
    EXPECT_TRUE(s.window->key("d"));
    EXPECT_FALSE(s.window->key("cmd-q"));
    EXPECT_FALSE(s.window->key("e"));
    EXPECT_FALSE(s.window->key("x"));  // the closed dialog's shortcuts are skipped
    EXPECT_EQ(s.take_events(), (std::vector{event(1, EventName::Press, nullptr), event(2, EventName::Press, nullptr)}));

    // Plain keys belong to a focused text, number fields and editors too; cmd+d still fires.
    for (tree::NodeId field : {6, 7}) {
        SCOPED_TRACE(field);
        s.w().focus(s.read().field_of(field)->read().focus_handle);
        s.draw();
        s.window->key("d");
        s.window->key("cmd-d");
        EXPECT_EQ(s.take_events(), (std::vector{event(1, EventName::Press, nullptr)}));
    }

    // With a dialog open, only its shortcuts fire.
    s.apply({op::SetProps{8, props(R"({"open": true})")}});
    s.w().blur();
    s.with([&](AppView& v, auto&) { v.focus(s.w()); });
    EXPECT_TRUE(s.window->key("x"));
    EXPECT_FALSE(s.window->key("cmd-d"));
    EXPECT_EQ(s.take_events(), (std::vector{event(9, EventName::Press, nullptr)}));
}

// "cmd" and "ctrl" name this computer's one Control key: a Shortcut fires for its press
// exactly when the program does not keep that press in any spelling, which is also what
// the checker refuses.
TEST(AppViewKeys, AShortcutFiresUnlessItsPressIsKeptInAnySpelling) {
    struct Case {
        char const* keys;
        char const* press;
        bool fires;
    };
    for (auto const& c : {Case{"ctrl+j", "cmd-j", true}, Case{"cmd+j", "cmd-j", true}, Case{"ctrl+s", "cmd-s", true},
                          Case{"ctrl+k", "cmd-k", false}, Case{"ctrl+q", "cmd-q", false},
                          Case{"control+shift+n", "cmd-shift-n", false}, Case{"cmd+tab", "cmd-tab", false}}) {
        SCOPED_TRACE(c.keys);
        Scene s;
        tree::Batch batch;
        add(batch, 1, Kind::Shortcut, std::string(R"({"onPress": true, "keys": ")") + c.keys + "\"}");
        s.apply(std::move(batch));
        s.with([&](AppView& v, auto&) { v.focus(s.w()); });
        s.window->key(c.press);
        EXPECT_EQ(!s.take_events().empty(), c.fires);
        EXPECT_EQ(zorv_core::keys::Shortcut::parse(c.keys).value().taken_by_zorv().has_value(), !c.fires);
    }
}

TEST(AppViewKeys, APressableBoxIsReachedByTabAndPressedFromTheKeyboard) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"onPress": true, "padding": 4})");
    add_text(batch, 2, "Row", 1);
    add(batch, 3, Kind::Box, R"({"onKeyDown": true, "onKeyUp": true, "focusable": true})");
    s.apply(std::move(batch));
    auto handle = s.read().box_focus(1);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(s.read().box_focus(2));
    s.with([&](AppView& v, auto&) { v.focus(s.w()); });
    s.window->key("tab");
    EXPECT_TRUE(s.w().is_focused(*handle));
    s.window->key("enter");
    EXPECT_EQ(s.take_events(), (std::vector{event(1, EventName::Press, nullptr)}));
    // A pointer click is the box's own press: one event, not two.
    s.window->click_element("node#1");
    EXPECT_EQ(s.take_events().size(), 1u);

    s.w().focus(*s.read().box_focus(3), gui::InputSource::Keyboard);
    s.window->key("shift-a");
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event, EventName::KeyDown);
    EXPECT_EQ(events[1].event, EventName::KeyUp);
}

// Focus on a box the next batch removes comes back to the app's area, so the app's keys
// keep working; a view that leaves Tab to the shell leaves it where the window puts it.
TEST(AppViewKeys, FocusOnARemovedBoxComesBackToTheAreaUnlessTabIsTheShells) {
    for (bool leaves_tab : {false, true}) {
        SCOPED_TRACE(leaves_tab ? "leaves Tab to the shell" : "keeps Tab");
        Scene s;
        if (leaves_tab)
            s.with([](AppView& v, auto& cx) { v.leave_tab_to_the_shell(cx); });
        tree::Batch batch;
        add(batch, 1, Kind::Box, R"({"onPress": true})");
        add(batch, 2, Kind::Box, R"({"onPress": true})");
        s.apply(std::move(batch));
        s.w().focus(*s.read().box_focus(1), gui::InputSource::Keyboard);
        s.draw();
        s.apply({op::Remove{0, 1}});
        s.draw();
        auto const focused = s.w().focused();
        EXPECT_EQ(focused.has_value(), !leaves_tab);
        EXPECT_NE(focused, s.read().box_focus(2));
    }
}

// Inside a box that hears keys, the focused control keeps the keys it uses; the box hears
// the rest, and hears everything while it has focus itself.
TEST(AppViewKeys, AControlInsideAKeyBoxKeepsItsKeysAndTheBoxHearsTheRest) {
    Scene s({600, 400});
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"focusable": true, "onKeyDown": true})");
    add(batch, 2, Kind::Slider, R"({"onChange": true, "min": 0, "max": 10, "step": 1, "value": 5})", 1);
    add(batch, 3, Kind::NumberField, R"({"onChange": true, "value": 5})", 1);
    add(batch, 4, Kind::DatePicker, R"({"onChange": true, "type": "time", "value": "09:30"})", 1);
    add(batch, 5, Kind::Input, R"({"onChange": true, "value": "ab"})", 1);
    s.apply(std::move(batch));
    // What the app heard: key downs by their key, changes and presses by their node.
    auto const heard = [&] {
        std::vector<std::string> lines;
        for (auto const& e : s.take_events())
            lines.push_back(e.event == EventName::KeyDown ? "key " + *e.value.object()->find("key")->string()
                                                          : std::to_string(e.node) + " " + json::compact(e.value));
        return lines;
    };
    using Heard = std::vector<std::string>;

    ASSERT_TRUE(s.window->click_element("node#2/thumb"));
    s.take_events();
    s.window->key("right");
    EXPECT_EQ(heard(), (Heard{"2 6.0"}));
    s.window->key("a");
    EXPECT_EQ(heard(), (Heard{"key a"}));

    s.w().focus(s.read().field_of(3)->read().focus_handle);
    s.draw();
    s.window->key("up");
    EXPECT_EQ(heard(), (Heard{"3 6"}));

    ASSERT_TRUE(s.window->click_element("minute"));
    s.take_events();
    s.window->key("up");
    s.window->key("down");
    EXPECT_EQ(heard(), (Heard{"4 \"09:31\"", "4 \"09:29\""}));  // the app gave no new value
    s.window->key("left");  // to the hour part
    s.window->key("up");
    EXPECT_EQ(heard(), (Heard{"4 \"10:30\""}));

    s.w().focus(s.read().field_of(5)->read().focus_handle);
    s.draw();
    s.window->key("end");
    s.window->key("left");
    s.window->key("backspace");
    EXPECT_EQ(heard(), (Heard{"5 \"b\""}));
    s.window->key("escape");  // a key the field does not use
    EXPECT_EQ(heard(), (Heard{"key Escape"}));

    // Focused itself, the box hears the keys its controls would take.
    s.w().focus(*s.read().box_focus(1), gui::InputSource::Keyboard);
    s.draw();
    s.window->key("right");
    s.window->key("up");
    EXPECT_EQ(heard(), (Heard{"key ArrowRight", "key ArrowUp"}));
}

TEST(AppViewKeys, PasteReachesABoxThatListensForIt) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"onPaste": true})");
    add(batch, 2, Kind::Box, R"({"focusable": true})");
    s.apply(std::move(batch));
    s.host.app().write_clipboard_text("abc");
    s.w().focus(*s.read().box_focus(1));
    s.draw();
    EXPECT_TRUE(s.window->key("cmd-v"));
    auto events = s.take_events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, EventName::Paste);
    EXPECT_EQ(json::compact(events[0].value), R"({"text":"abc","paths":[]})");
    // A box without "onPaste" has no paste context: cmd-v goes on past it.
    s.w().focus(*s.read().box_focus(2));
    s.draw();
    s.window->key("cmd-v");
    EXPECT_TRUE(s.take_events().empty());
}

// A pasted picture reaches the app as a file: it is kept in the private folder, and its
// path stands among the copied files in clipboard order.
TEST(AppViewKeys, APastedPictureReachesThePasteBoxAsAFile) {
    zorv_test::TempFolder runtime{zorv_test::test_named("paste-box-")};
    auto const* was = std::getenv("XDG_RUNTIME_DIR");
    std::optional<std::string> const before = was ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"onPaste": true})");
    s.apply(std::move(batch));
    s.host.app().clipboard() = {gui::ClipboardEntry{{}, {}, "png", {'p', 'n', 'g'}},
                                gui::ClipboardEntry{{}, {"/files/a.txt"}, {}, {}}};
    s.w().focus(*s.read().box_focus(1));
    s.draw();
    EXPECT_TRUE(s.window->key("cmd-v"));
    auto events = s.take_events();
    if (before)
        ::setenv("XDG_RUNTIME_DIR", before->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(events.size(), 1u);
    auto const* paths = events[0].value.object()->find("paths")->array();
    ASSERT_EQ(paths->size(), 2u) << json::compact(events[0].value);
    auto const kept = std::filesystem::path(*(*paths)[0].string());
    EXPECT_EQ(kept.parent_path().parent_path(), runtime.path / "tallowin" / "zorv-pasted");
    EXPECT_EQ(kept.filename(), "Pasted picture.png");
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(*(*paths)[1].string(), "/files/a.txt");
}

TEST(AppViewPrinting, WritesTheScreenAsMarkdown) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Page, R"({"title": "Groceries", "subtitle": "This week"})");
    add(batch, 2, Kind::Text, R"({"variant": "heading"})", 1);
    add_text(batch, 3, " Fruit ", 2);
    add(batch, 4, Kind::Box, R"({"direction": "row"})", 1);
    add(batch, 5, Kind::Checkbox, R"({"checked": true, "label": "Apples"})", 4);
    add(batch, 6, Kind::Badge, R"({"label": "2 kg"})", 4);
    add(batch, 7, Kind::Button, R"({"label": "Remove"})", 4);
    add(batch, 8, Kind::Stat, R"({"label": "Total", "value": 12, "sub": "items"})", 1);
    // Tabs without "value" show, and print, their first tab.
    add(batch, 9, Kind::Tabs, "{}", 1);
    add(batch, 10, Kind::Tab, R"({"label": "First"})", 9);
    add_text(batch, 11, "shown", 10);
    add(batch, 12, Kind::Tab, R"({"label": "Second"})", 9);
    add_text(batch, 13, "hidden", 12);
    add(batch, 14, Kind::Divider, "{}", 1);
    add(batch, 15, Kind::Input, "{}", 1);
    s.apply(std::move(batch));
    auto printed = s.read().printable();
    EXPECT_EQ(printed.title, "Groceries");
    EXPECT_EQ(printed.markdown,
              "# Groceries\n\n_This week_\n\n### Fruit\n\n\u2611 Apples \u00B7 2 kg\n\n**Total**: 12 (items)\n\nshown\n\n---");
}

// Texts are trimmed of every white space character, not only ASCII's: a no-break space
// or an ideographic space at an edge stays out of the Markdown.
TEST(AppViewPrinting, TrimsWhiteSpaceBeyondAscii) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Text, R"({"variant": "heading"})");
    add_text(batch, 2, "\u00A0Totals\u3000", 1);
    add(batch, 3, Kind::Box, R"({"direction": "row"})");
    add(batch, 4, Kind::Badge, R"({"label": "\u2003new\u00A0"})", 3);
    add_text(batch, 5, "\u3000", 3);
    add(batch, 6, Kind::Text, "{}", 3);
    add_text(batch, 7, "today\u00A0", 6);
    s.apply(std::move(batch));
    EXPECT_EQ(s.read().printable().markdown, "### Totals\n\nnew \u00B7 today");
}

TEST(AppViewPrinting, PicturesPrintTheirDisplayCopyAndStayInsideTheAppFolder) {
    Scene s;
    std::vector<std::string> asked;
    s.with([&](AppView& v, auto& cx) {
        v.set_app_folder("/apps/todo", cx);
        v.set_file_paths(std::make_shared<std::function<std::optional<std::filesystem::path>(zorv_core::files::FileRef const&)> const>(
                             [&asked](zorv_core::files::FileRef const& f) -> std::optional<std::filesystem::path> {
                                 asked.push_back(f.hash.text().substr(0, 1));
                                 return "/kept/" + f.hash.text().substr(0, 1) + " copy.png";
                             }),
                         cx);
    });
    auto const hash = [](char c) { return std::string(64, c); };
    tree::Batch batch;
    add(batch, 1, Kind::Image, R"({"src": "img/a.png"})");
    add(batch, 2, Kind::Image, R"({"src": "../b.png"})");
    add(batch, 3, Kind::Image, R"({"src": {"hash": ")" + hash('a') + R"(", "name": "Photo", "type": "image/png", "size": 1,
                                           "display": {"hash": ")" + hash('d') + R"(", "size": 1}}})");
    s.apply(std::move(batch));
    asked.clear();  // drawing asked too
    EXPECT_EQ(s.read().printable().markdown, "![img/a.png](<file:///apps/todo/img/a.png>)\n\n![Photo](<file:///kept/d copy.png>)");
    EXPECT_EQ(asked, (std::vector<std::string>{"d"}));
}

// An app's tree can be deeper than any stack: drawing, printing and the shortcut search
// stop or walk without recursing once per level.
TEST(AppViewBatch, AVeryDeepTreeIsDrawnPrintedAndSearched) {
    Scene s;
    constexpr tree::NodeId depth = 100000;
    tree::Batch batch;
    for (tree::NodeId id = 1; id <= depth; ++id)
        batch.push_back(op::Create{id, Kind::Box, {}});
    batch.push_back(op::CreateText{depth + 1, "deep"});
    batch.push_back(op::Append{depth, depth + 1});
    for (tree::NodeId id = depth; id > 1; --id)
        batch.push_back(op::Append{id - 1, id});
    batch.push_back(op::Append{0, 1});
    EXPECT_FALSE(s.apply(std::move(batch)));
    EXPECT_TRUE(s.window->bounds("node#1"));
    EXPECT_EQ(s.read().printable().markdown, "");
    s.with([&](AppView& v, auto&) { v.focus(s.w()); });
    EXPECT_FALSE(s.window->key("cmd-k"));
}
