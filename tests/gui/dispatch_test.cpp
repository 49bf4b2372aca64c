// Pointer and key dispatch through the headless host.
#include "gui/headless/host.h"

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Listeners hold a reference to the log, so each test declares it before the window that keeps
// those listeners.
struct Log {
    std::vector<std::string> lines;
};

// The name is recorded before propagation is stopped, so a stopping listener still shows in the
// log.
Listener<MouseDownEvent> record_down(Log& log, std::string name, bool stop = false) {
    return [&log, name, stop](MouseDownEvent const&, EventControl& c, Window&, App&) {
        log.lines.push_back(name);
        if (stop)
            c.stop_propagation();
    };
}

// The static name is what the registry builds an action by and what name() gives back.
struct Next {
    static constexpr char const* name = "test::Next";
    bool operator==(Next const&) const = default;
};
struct Confirm {
    static constexpr char const* name = "test::Confirm";
    bool operator==(Confirm const&) const = default;
};
// The one action here with data: equality takes the index into account, and the registry refuses
// to build it from JSON.
struct OpenSpaceAt {
    static constexpr char const* name = "zorv::OpenSpaceAt";
    int index = 0;
    bool operator==(OpenSpaceAt const&) const = default;
};
struct Quit {
    static constexpr char const* name = "test::Quit";
    bool operator==(Quit const&) const = default;
};

}

TEST(Dispatch, MouseDownRunsCaptureRootToTargetThenBubbleBack) {
    headless::Host host;
    Log log;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().id("outer").size(200).capture_mouse_down(MouseButton::Left, record_down(log, "outer capture"))
            .on_mouse_down(MouseButton::Left, record_down(log, "outer bubble"))
            .child(div().id("inner").size(50).capture_mouse_down(MouseButton::Left, record_down(log, "inner capture"))
                       .on_mouse_down(MouseButton::Left, record_down(log, "inner bubble")));
    });
    // The point lies in both boxes, so each phase visits two elements: capture from the outside
    // in, bubble from the inside out.
    w->press({10, 10});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"outer capture", "inner capture", "inner bubble", "outer bubble"}));
    log.lines.clear();
    w->press({100, 100});  // outside inner
    EXPECT_EQ(log.lines, (std::vector<std::string>{"outer capture", "outer bubble"}));
    log.lines.clear();
    w->press({10, 10}, MouseButton::Right);  // listeners are for the left button
    EXPECT_TRUE(log.lines.empty());
}

TEST(Dispatch, StopPropagationEndsTheDispatch) {
    headless::Host host;
    Log log;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        // The outer box stops the event in the capture phase, which ends the bubble phase too: the
        // inner listener is under the pointer but does not run.
        return div().size(200).capture_mouse_down(MouseButton::Left, record_down(log, "outer capture", true))
            .child(div().size(50).on_mouse_down(MouseButton::Left, record_down(log, "inner bubble")));
    });
    w->press({10, 10});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"outer capture"}));
}

TEST(Dispatch, ClickNeedsPressAndReleaseOnTheSameElementAndBubbles) {
    headless::Host host;
    Log log;
    // Makes a click listener that notes whether the click came from a key or the pointer, and on
    // request keeps it from the boxes around.
    auto clicked = [&](std::string name, bool stop) {
        return [&log, name, stop](ClickEvent const& e, EventControl& c, Window&, App&) {
            log.lines.push_back(name + (e.from_keyboard ? " key" : " pointer"));
            if (stop)
                c.stop_propagation();
        };
    };
    auto w = host.open({300, 100}, [&](Window&, App&) {
        // The row puts three boxes of 100 side by side: card from x = 0, other from 100, stopper
        // from 200. The points below are chosen by these ranges.
        return div().flex_row().child(div().id("card").size(100).on_click(clicked("card", false))
                                          .child(div().id("button").size(20).on_click(clicked("button", false))))
            .child(div().id("other").size(100).on_click(clicked("other", false)))
            .child(div().id("stopper").size(100).on_click(clicked("stopper outer", false))
                       .child(div().id("inner").size(20).on_click(clicked("stopper inner", true))));
    });
    w->click({5, 5});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"button pointer", "card pointer"}));
    log.lines.clear();
    w->press({50, 50});
    w->release({150, 50});  // released on another element: no click
    EXPECT_TRUE(log.lines.empty());
    // x = 205 falls in the inner box of 20 at the start of stopper. Its listener stops the click,
    // so the outer one logs nothing.
    w->click({205, 5});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"stopper inner pointer"}));
}

TEST(Dispatch, OccludingLayerHidesWhatIsBelowAndDeferredPaintsLast) {
    headless::Host host;
    Log log;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        // The menu covers 10 to 60 on both axes, above a base that fills the window. Both listen
        // for the press, so the log tells which one the pointer reached.
        return div().size(200).child(div().id("base").size(200).bg(rgb(0xff0000))
                                         .on_mouse_down(MouseButton::Left, record_down(log, "base")))
            .child(div().id("menu").absolute().top(px(10)).left(px(10)).size(50).bg(rgb(0x00ff00)).occlude().deferred(1000)
                       .on_mouse_down(MouseButton::Left, record_down(log, "menu")))
            .child(div().id("ghost").absolute().top(px(0)).left(px(0)).size(5).bg(rgb(0x0000ff)).deferred(2000));
    });
    w->press({20, 20});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"menu"}));
    log.lines.clear();
    w->press({100, 100});
    EXPECT_EQ(log.lines, (std::vector<std::string>{"base"}));
    // The root has no background and adds no quad, so the three quads are base, menu and ghost.
    // Their order is the paint order, with deferred 1000 before deferred 2000.
    auto quads = w->display_list().all<QuadPrimitive>();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[1]->bounds, (Bounds{{10, 10}, {50, 50}}));  // the menu after the base
    EXPECT_EQ(quads[2]->bounds.size, (Size{5, 5}));            // the higher priority last
}

TEST(Dispatch, PressOutsideReachesOnlyElementsNotUnderThePointer) {
    headless::Host host;
    int outside = 0;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().size(200).child(div().id("popover").size(50).on_mouse_down_out(
            [&](MouseDownEvent const&, EventControl&, Window&, App&) { ++outside; }));
    });
    // The popover covers 0 to 50, so this press is inside it and the outside listener stays
    // silent.
    w->press({10, 10});
    EXPECT_EQ(outside, 0);
    w->press({100, 100});
    EXPECT_EQ(outside, 1);
}

TEST(Dispatch, HoverStyleFollowsThePointer) {
    headless::Host host;
    std::vector<bool> hover_calls;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        return div().size(200).child(div().id("b").size(50).bg(rgb(0x111111)).hover({Fill{rgb(0x222222), {}}, {}, {}, {}})
                                         .on_hover([&](bool h, Window&, App&) { hover_calls.push_back(h); }));
    });
    // The box with the background is the sole source of quads, hence index 0. The list is read
    // again on each call because hovering changes what is drawn.
    auto fill = [&] { return w->display_list().all<QuadPrimitive>()[0]->fill.solid; };
    EXPECT_EQ(fill(), rgb(0x111111));
    w->move_to({10, 10});
    EXPECT_EQ(fill(), rgb(0x222222));
    EXPECT_TRUE(w->window().is_element_hovered("b"));
    w->move_to({100, 100});
    EXPECT_EQ(fill(), rgb(0x111111));
    // The listener hears changes and not positions: one call on entering and one on leaving.
    EXPECT_EQ(hover_calls, (std::vector<bool>{true, false}));
}

// The order of key dispatch: interceptors, reserved bindings, key-down listeners in the
// capture phase, then outward from the focused box its bubble listeners and its context's
// bindings (declines pass on), context-free bindings, keyboard clicks.
TEST(KeyDispatch, BindingsGoFromTheNearestContextOutwardAndDeclinesPassOn) {
    headless::Host host;
    auto& app = host.app();
    Log log;
    // Both contexts bind the same key to different actions, so the log shows which binding was
    // tried first and whether the next one got its turn.
    ASSERT_TRUE(app.keymap().bind("down", Next{}, "Outer"));
    ASSERT_TRUE(app.keymap().bind("down", Confirm{}, "Inner"));
    ASSERT_TRUE(app.keymap().bind("enter", Confirm{}, "Inner"));
    bool inner_declines = true;
    FocusHandle field;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        // The view function runs for each frame, but the handle must be made once: a new one on
        // each draw would no longer be the handle that was focused. An id of 0 means none has been
        // made yet.
        if (field.id.value == 0)
            field = win.focus_handle();
        return div().key_context("Outer").size(200)
            .on_action<Next>([&](Next const&, ActionControl&, Window&, App&) { log.lines.push_back("outer next"); })
            .child(div().key_context("Inner").track_focus(field).size(50)
                       .on_action<Confirm>([&](Confirm const&, ActionControl& c, Window&, App&) {
                           log.lines.push_back("inner confirm");
                           // An action handler uses up the key unless it calls propagate(). The
                           // flag is read when the handler runs, so the test can change it without
                           // drawing again.
                           if (inner_declines)
                               c.propagate();
                       }));
    });
    // The handle is real by now because opening the window has already run the view function. Keys
    // start from the focused box, so focus has to be set before the first one.
    w->window().focus(field);
    EXPECT_TRUE(w->key("down"));
    // Inner's Confirm is tried first, declines, and the outer binding's Next runs.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"inner confirm", "outer next"}));
    log.lines.clear();
    inner_declines = false;
    EXPECT_TRUE(w->key("down"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"inner confirm"}));
    log.lines.clear();
    inner_declines = true;
    EXPECT_FALSE(w->key("enter"));  // declined and nothing further bound: the key goes on
    // With no focused box neither context is on the key's path, and this keymap has no binding
    // without a context, so the key is not handled.
    w->window().blur();
    log.lines.clear();
    EXPECT_FALSE(w->key("down"));  // without focus only the root's context-free bindings apply
    EXPECT_TRUE(log.lines.empty());
}

// A key bubbles out from the focused box: at each box its key-down listeners, then its own
// context's bindings; context-free bindings after every box.
TEST(KeyDispatch, AnOuterKeyListenerHearsOnlyWhatTheInnerBindingsLeave) {
    headless::Host host;
    auto& app = host.app();
    Log log;
    ASSERT_TRUE(app.keymap().bind("right", Next{}, "Slider"));
    ASSERT_TRUE(app.keymap().bind("enter", Confirm{}, "Slider"));
    ASSERT_TRUE(app.keymap().bind("down", Next{}, "Box"));
    // Bound without a context, so it gets its turn after the boxes. The handler sits on the app
    // and not on an element.
    ASSERT_TRUE(app.keymap().bind("ctrl-k", Quit{}));
    app.on_action<Quit>([&](Quit const&, Window&, App&) { log.lines.push_back("palette"); });
    FocusHandle box, slider;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (box.id.value == 0) {
            box = win.focus_handle();
            slider = win.focus_handle();
        }
        // A box that takes every key it hears, around a control with bindings of its own.
        return div().key_context("Box").track_focus(box).size(200)
            .on_key_down([&](KeyDownEvent const& e, EventControl& c, Window&, App&) {
                // Logs the bare key without its modifiers, which is why ctrl-k appears as "box k".
                log.lines.push_back("box " + e.keystroke.key);
                c.stop_propagation();
            })
            .on_action<Next>([&](Next const&, ActionControl&, Window&, App&) { log.lines.push_back("box next"); })
            .child(div().key_context("Slider").track_focus(slider).size(50)
                       .on_action<Next>([&](Next const&, ActionControl&, Window&, App&) { log.lines.push_back("slider next"); })
                       .on_action<Confirm>([&](Confirm const&, ActionControl& c, Window&, App&) {
                           log.lines.push_back("slider declines");
                           c.propagate();
                       }));
    });
    w->window().focus(slider);
    // "right" is used up by the slider's binding. "a" has no binding and "enter" is declined, so
    // both reach the box. "down" is bound in Box and "ctrl-k" without a context, but the box's
    // listener comes before either and stops the key. A stopped key counts as handled, so key() is
    // true for all five.
    for (auto const* key : {"right", "a", "enter", "down", "ctrl-k"})
        EXPECT_TRUE(w->key(key)) << key;
    EXPECT_EQ(log.lines, (std::vector<std::string>{"slider next", "box a", "slider declines", "box enter", "box down",
                                                   "box k"}));
    // Focused itself, the box's listener comes before its own context's bindings.
    log.lines.clear();
    // The slider is no longer on the path, so "right" goes straight to the box's listener. "down"
    // stops there as well, and "box next" is not logged.
    w->window().focus(box);
    w->key("right");
    w->key("down");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"box right", "box down"}));
}

TEST(KeyDispatch, CaptureHandlersRunBeforeBubbleHandlersOfTheSameAction) {
    headless::Host host;
    auto& app = host.app();
    Log log;
    ASSERT_TRUE(app.keymap().bind("up", Next{}, "Field"));
    FocusHandle field;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (field.id.value == 0)
            field = win.focus_handle();
        // The root captures the action on its way in to the focused field. Its handler does not
        // call propagate(), so the action ends there and the field's own handler stays silent.
        return div().size(200)
            .capture_action<Next>([&](Next const&, ActionControl&, Window&, App&) { log.lines.push_back("composer capture"); })
            .child(div().key_context("Field").track_focus(field).size(50)
                       .on_action<Next>([&](Next const&, ActionControl&, Window&, App&) { log.lines.push_back("field"); }));
    });
    w->window().focus(field);
    w->key("up");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"composer capture"}));
}

TEST(KeyDispatch, ReservedBindingsAndInterceptorsComeBeforeKeyListeners) {
    headless::Host host;
    auto& app = host.app();
    Log log;
    // The last argument makes the binding reserved, which puts it ahead of key listeners. The
    // ctrl-k binding below is an ordinary one and comes after them.
    ASSERT_TRUE(app.keymap().bind("ctrl-q", Quit{}, std::nullopt, true));
    ASSERT_TRUE(app.keymap().bind("ctrl-k", Next{}));
    app.on_action<Quit>([&](Quit const&, Window&, App&) { log.lines.push_back("quit"); });
    app.on_action<Next>([&](Next const&, Window&, App&) { log.lines.push_back("palette"); });
    // An interceptor returns true to take the key and false to let dispatch go on. This one takes
    // escape alone.
    app.add_interceptor([&](KeyDownEvent const& e, Window&, App&) {
        if (e.keystroke.key != "escape")
            return false;
        log.lines.push_back("put back");
        return true;
    });
    FocusHandle area;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (area.id.value == 0)
            area = win.focus_handle();
        // An app area that takes every key it sees.
        return div().track_focus(area).size(200).on_key_down([&](KeyDownEvent const& e, EventControl& c, Window&, App&) {
            log.lines.push_back("app " + display_keystroke(e.keystroke));
            c.stop_propagation();
        });
    });
    w->window().focus(area);
    // ctrl-q runs its reserved binding before the app area hears it. ctrl-k reaches the area first
    // and is stopped there, so "palette" is not logged. escape is taken by the interceptor and
    // does not get to the area.
    w->key("ctrl-q");
    w->key("ctrl-k");
    w->key("escape");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"quit", "app Ctrl+K", "put back"}));
}

TEST(KeyDispatch, EnterOnAFocusedButtonIsAKeyboardClick) {
    headless::Host host;
    std::vector<bool> from_keyboard;
    FocusHandle button;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (button.id.value == 0)
            button = win.focus_handle();
        return div().child(div().id("ok").track_focus(button).size(40).on_click(
            [&](ClickEvent const& e, EventControl&, Window&, App&) { from_keyboard.push_back(e.from_keyboard); }));
    });
    w->click_element("ok");
    EXPECT_TRUE(w->window().is_focused(button));  // a press focuses the element
    // The click above left the button focused, so both keys act on it; neither has a binding that
    // would come first.
    w->key("enter");
    w->key("space");
    EXPECT_EQ(from_keyboard, (std::vector<bool>{false, true, true}));
    // The pointer click came first and the keys after it, so the last source is the keyboard.
    EXPECT_EQ(w->window().last_input_source(), InputSource::Keyboard);
}

TEST(KeyDispatch, PreventDefaultOnPressKeepsFocus) {
    headless::Host host;
    FocusHandle field;
    auto w = host.open({200, 200}, [&](Window& win, App&) {
        if (field.id.value == 0)
            field = win.focus_handle();
        // The handle is kept by the window under the name "other" and made when first asked for,
        // so each frame tracks the same one without a variable outside the view.
        auto other = win.element_state<FocusHandle>("other", [&] { return win.focus_handle(); });
        return div().flex_row().child(div().id("field").track_focus(field).size(50))
            .child(div().id("button").track_focus(other).size(50).on_mouse_down(
                MouseButton::Left, [](MouseDownEvent const&, EventControl& c, Window&, App&) { c.prevent_default(); }));
    });
    w->click_element("field");
    EXPECT_TRUE(w->window().is_focused(field));
    // The button tracks a focus handle of its own, so the press would move focus to it if its
    // listener did not prevent the default.
    w->click_element("button");
    EXPECT_TRUE(w->window().is_focused(field));
}

TEST(Keymap, LaterBindingOfTheSameKeystrokeInOneContextWins) {
    Keymap keymap;
    ASSERT_TRUE(keymap.bind("cmd-k", Next{}, "Shell"));
    ASSERT_TRUE(keymap.bind("ctrl-k", Confirm{}, "Shell"));  // cmd is Ctrl: the same keystroke
    auto found = keymap.matches(*parse_keystroke("ctrl-k"), {"Shell"}, false);
    // The earlier binding is still found but comes second. Matches are tried from the front, so
    // the later one wins.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name(), "test::Confirm");
    // An action that lost its keystroke to a later binding is still shown with it, and cmd is
    // shown as Ctrl.
    EXPECT_EQ(display_keystroke(*keymap.keystroke_for(Next{})), "Ctrl+K");
}

// As the rows below use them, the first modifier flag is ctrl or cmd, the second alt and the third
// shift. The key is kept in lower case and capitalised just for display.
struct KeystrokeCase {
    char const* text;
    Modifiers modifiers;
    char const* key;
    char const* shown;
};

TEST(Keystroke, ParsesDashFormAndShowsIt) {
    // The dash is both separator and key: in "cmd--" the first dash ends the modifier and the
    // second is the key, and "-" alone is a key without modifiers. The order of modifiers in the
    // text does not matter for display, as "shift-cmd-n" shows.
    KeystrokeCase const cases[] = {
        {"ctrl-shift-tab", {true, false, true, false}, "tab", "Ctrl+Shift+Tab"},
        {"cmd-v", {true, false, false, false}, "v", "Ctrl+V"},
        {"shift-cmd-n", {true, false, true, false}, "n", "Ctrl+Shift+N"},
        {"alt-left", {false, true, false, false}, "left", "Alt+Left"},
        {"cmd--", {true, false, false, false}, "-", "Ctrl+-"},
        {"cmd-=", {true, false, false, false}, "=", "Ctrl+="},
        {"f5", {}, "f5", "F5"},
        {"-", {}, "-", "-"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto k = parse_keystroke(c.text);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->modifiers, c.modifiers);
        EXPECT_EQ(k->key, c.key);
        EXPECT_EQ(display_keystroke(*k), c.shown);
    }
    // The error names both the bad modifier and the whole text it came from.
    EXPECT_EQ(parse_keystroke("hyper-x").error().to_string(), "unknown modifier \"hyper\" in \"hyper-x\"");
}

TEST(ActionRegistry, BuildsUnitActionsByNameAndRefusesDataActions) {
    ActionRegistry registry;
    registry.register_unit<Next>();
    registry.register_data<OpenSpaceAt>();
    // An action without data is built whatever the JSON holds; the argument is ignored.
    EXPECT_EQ(registry.build("test::Next", "{\"ignored\": 1}")->name(), "test::Next");
    // The data action is registered, so its error differs in cause from that of the unknown name
    // below: the name is found but cannot be built.
    EXPECT_EQ(registry.build("zorv::OpenSpaceAt", "{}").error().to_string(), "zorv::OpenSpaceAt cannot be built from JSON");
    EXPECT_FALSE(registry.build("test::Missing", "{}"));
    EXPECT_EQ(AnyAction(OpenSpaceAt{2}), AnyAction(OpenSpaceAt{2}));
    EXPECT_FALSE(AnyAction(OpenSpaceAt{2}) == AnyAction(OpenSpaceAt{3}));
}

// Elements without ids share their parent's path; a press on one is still not a click on
// its sibling.
TEST(Dispatch, ClickKeepsSiblingsWithoutIdsApart) {
    headless::Host host;
    int clicks = 0;
    auto count = [&](ClickEvent const&, EventControl&, Window&, App&) { ++clicks; };
    auto w = host.open({200, 100}, [&](Window&, App&) {
        // The boxes cover x from 0 to 50 and from 50 to 100, and share one counter. A count of 0
        // after the split press and release means that neither took it as a click.
        return div().flex_row().child(div().size(50).on_click(count)).child(div().size(50).on_click(count));
    });
    w->press({10, 10});
    w->release({60, 10});
    EXPECT_EQ(clicks, 0);
    w->click({60, 10});
    EXPECT_EQ(clicks, 1);
}

// A frame drawn between a press and its release that adds boxes before the pressed one (a
// row arriving in a list above it, a notice) does not lose the click: the press is known by
// its element's path, not by where it fell in the frame.
TEST(Dispatch, AClickSurvivesAFrameThatAddsBoxesBeforeIt) {
    headless::Host host;
    int clicks = 0;
    int rows = 0;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        auto list = div().id("list").flex_col();
        // Each row is 1 high, so three rows push the button down by 3.
        for (int i = 0; i < rows; ++i)
            list = std::move(list).child(div().h(1));
        return div().flex_col().child(std::move(list)).child(
            div().id("button").size(40).on_click([&](ClickEvent const&, EventControl&, Window&, App&) { ++clicks; }));
    });
    auto at = w->bounds("button").value();
    // The middle of the 40 x 40 button: moved down by 3 it still covers this point, so press and
    // release can use the same position.
    Point centre{at.origin.x + 20, at.origin.y + 20};
    w->press(centre);
    rows = 3;
    // The new frame has to be drawn before the release, or the release would be matched against
    // the frame the press was made in.
    w->window().refresh();
    w->window().draw();
    auto moved = w->bounds("button").value();
    ASSERT_TRUE(moved.contains(centre));
    w->release(centre);
    EXPECT_EQ(clicks, 1);
}

// A frame drawn between a press and its release may draw the pressed element anew under
// other boxes (a space's layout taking over from the window's first drawing of it): the
// element, known by its own id where it now stands, still takes the click. While the
// pressed one is still drawn, another of the same id elsewhere takes none.
TEST(Dispatch, AClickSurvivesAFrameThatDrawsItsElementUnderOtherBoxes) {
    headless::Host host;
    int clicks = 0;
    std::string holder = "first-holder";
    bool two = false;
    auto w = host.open({200, 200}, [&](Window&, App&) {
        auto button = [&] {
            return div().id("button").size(40).on_click([&](ClickEvent const&, EventControl&, Window&, App&) { ++clicks; });
        };
        // The holder's id is part of the button's path, so renaming the holder changes the path
        // while the button keeps its own id and place.
        auto root = div().flex_row().child(div().id(holder).child(button()));
        if (two)
            root = std::move(root).child(div().id("second-holder").child(button()));
        return root;
    });
    // The buttons are 40 wide, so the first covers x from 0 to 40 and the second, once drawn, from
    // 40 to 80.
    Point const first{20, 20}, second{60, 20};
    w->press(first);
    // From here on the path that was pressed is no longer drawn, and the button has to be
    // recognised by its own id.
    holder = "layout-holder";
    w->window().refresh();
    w->window().draw();
    ASSERT_TRUE(w->bounds("button").value().contains(first));
    w->release(first);
    EXPECT_EQ(clicks, 1);

    // Now two buttons share the id "button" under different holders. The pressed one is still
    // drawn, so the release on the other must not count, and the total stays at the 1 from before.
    two = true;
    w->window().refresh();
    w->run_until_idle();
    w->press(first);
    w->release(second);
    EXPECT_EQ(clicks, 1) << "pressed on one button, released on the other";
}
