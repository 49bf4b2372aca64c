#include "view_fixture.h"

#include "ui/app_view/canvas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

TEST(AppViewDraw, ControlsSendTheirValues) {
    Scene s({600, 500});
    tree::Batch batch;
    add(batch, 1, Kind::Table, R"({"onRowPress": true, "columns": [{"key": "name"}], "rows": [{"name": "a"}, {"name": "b"}, {"name": "c"}]})");
    add(batch, 2, Kind::Select, R"({"onChange": true, "options": ["x", {"value": "y", "label": "Why"}], "value": "x"})");
    add(batch, 3, Kind::Checkbox, R"({"onChange": true, "checked": "true", "label": "Done"})");
    add(batch, 4, Kind::Tabs, R"({"onChange": true})");
    add(batch, 5, Kind::Tab, R"({"label": "One"})", 4);
    add_text(batch, 6, "first", 5);
    add(batch, 7, Kind::Tab, R"({"label": "Two", "value": "two"})", 4);
    add_text(batch, 8, "second", 7);
    s.apply(std::move(batch));

    auto table = *s.window->bounds("node#1");
    // The third row: under the header, rows of equal height.
    auto header_and_rows = table.size.height / 4;
    s.window->click({table.left() + 10, table.top() + header_and_rows * 3.5f});
    ASSERT_TRUE(s.window->click_element("node#2"));  // opens the menu
    ASSERT_TRUE(s.window->click_element("option#1"));
    ASSERT_TRUE(s.window->click_element("node#3"));
    EXPECT_EQ(s.take_events(), (std::vector{event(1, EventName::Press, 2u), event(2, EventName::Change, "y"),
                                            event(3, EventName::Change, true)}));  // "true" as a string is unchecked

    // Tabs without "value" show the first; opening the second shows it and tells the app.
    EXPECT_TRUE(s.window->bounds("node#5"));
    EXPECT_FALSE(s.window->bounds("node#7"));
    ASSERT_TRUE(s.window->click_element("tab#1"));
    EXPECT_TRUE(s.window->bounds("node#7"));
    EXPECT_EQ(s.take_events(), (std::vector{event(4, EventName::Change, "two")}));
}

TEST(AppViewDraw, PartsGoToTheRendererWithTheirPressHandler) {
    Scene s;
    std::vector<std::pair<tree::NodeId, bool>> calls;
    s.with([&](AppView& v, auto& cx) {
        v.set_part_renderer(std::make_shared<std::function<gui::Element(zorv_ui::app_view::PartCall, gui::Window&, gui::App&)> const>(
                                [&calls](zorv_ui::app_view::PartCall call, gui::Window& w, gui::App& a) {
                                    calls.emplace_back(call.node, call.press != nullptr);
                                    if (call.press)
                                        (*call.press)(w, a);
                                    return gui::Element(gui::div().children(std::move(call.children)));
                                }),
                            cx);
    });
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{}");
    add(batch, 2, Kind::Box, "{}", 1);
    add(batch, 3, Kind::Box, "{}", 2);
    add(batch, 4, Kind::Part, R"({"name": "sidebar-item", "onPress": true})", 3);
    add(batch, 5, Kind::Part, R"({"name": "sidebar-item", "onPress": "yes"})", 3);
    add(batch, 6, Kind::Part, R"({"name": "nowhere"})", 3);
    s.apply(std::move(batch));
    EXPECT_EQ(calls, (std::vector<std::pair<tree::NodeId, bool>>{{4, true}, {5, false}}));
    EXPECT_EQ(s.take_events(), (std::vector{event(4, EventName::Press, nullptr)}));
    EXPECT_TRUE(s.read().draws_part(tree::Part::SidebarItem));
    EXPECT_FALSE(s.read().draws_part(tree::Part::Sidebar));
    EXPECT_EQ(s.read().nearest_scroller(4), std::nullopt);
}

TEST(AppViewDraw, AButtonPressedBeforeTheFrameOfABatchThatStoppedListeningStillSends) {
    // The handler was made when the button was drawn listening; the person pressed what
    // was on screen, though the app's next batch has not been drawn yet.
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Button, R"({"label": "Go", "onPress": true})");
    s.apply(std::move(batch));
    auto const b = s.window->bounds("node#1");
    ASSERT_TRUE(b);
    gui::Point const at{b->left() + b->size.width / 2, b->top() + b->size.height / 2};
    s.with([&](AppView& v, auto& cx) { v.apply({op::SetProps{1, props(R"({"label": "Go", "onPress": false})")}}, s.w(), cx); });
    s.w().dispatch_mouse_down({gui::MouseButton::Left, at, {}, 1});
    s.w().dispatch_mouse_up({gui::MouseButton::Left, at, {}, 1});
    s.draw();
    EXPECT_EQ(s.take_events(), (std::vector<tree::UiEvent>{event(1, EventName::Press, nullptr)}));
    // Drawn without the listener, the next press sends nothing.
    s.window->click(at);
    EXPECT_TRUE(s.take_events().empty());
}

TEST(AppViewDraw, FocusStaysWithTheAppAndAutoFocusWaitsForIt) {
    Scene s({480, 360}, true);
    auto outside = *s.outside;
    tree::Batch batch;
    add(batch, 1, Kind::Input, "{}");
    add(batch, 2, Kind::NumberField, "{}");
    add(batch, 3, Kind::Box, R"({"focusable": true, "autoFocus": true})");
    add(batch, 4, Kind::Button, R"({"label": "Go", "onPress": true})");
    s.w().focus(outside);
    s.apply(std::move(batch));
    EXPECT_TRUE(s.w().is_focused(outside));  // autoFocus does not take focus from outside the app

    auto number = s.read().field_of(2)->read().focus_handle;
    s.w().focus(number);
    s.draw();
    EXPECT_FALSE(s.read().typing(s.w()));
    EXPECT_TRUE(s.read().text_focused(s.w()));
    s.with([&](AppView& v, auto&) { v.focus(s.w()); });
    EXPECT_TRUE(s.w().is_focused(number));  // focus already inside the app stays

    // A focused control the next batch removes hands focus back to the app's area.
    s.w().focus(s.read().field_of(1)->read().focus_handle);
    s.draw();
    s.apply({op::Remove{0, 1}});
    s.draw();
    ASSERT_TRUE(s.w().focused());
    EXPECT_NE(*s.w().focused(), outside);

    // The same scroll handle for the same node until it goes.
    auto first = s.read().scroll_handle(4);
    EXPECT_EQ(first.offset(), s.read().scroll_handle(4).offset());
}

TEST(AppViewDraw, MarkdownEditorsStackOnlyForTheColumnLayout) {
    for (auto [layout, column] : {std::pair{"\"column\"", true}, std::pair{"\"row\"", false},
                                  std::pair{"\"Column\"", false}, std::pair{"3", false}}) {
        SCOPED_TRACE(layout);
        Scene s({800, 400});
        tree::Batch batch;
        add(batch, 1, Kind::MarkdownEditor, std::string(R"({"value": "# Hi", "layout": )") + layout + "}");
        s.apply(std::move(batch));
        auto editor = *s.window->bounds("node#1");
        auto preview = *s.window->bounds("node#1-preview");
        EXPECT_EQ(preview.top() > editor.top() + 10, column);
    }
}

// The slider reports a key step at full precision; the value the app gives back is the one
// shown, so the next step goes on from it, also past the integers a float holds exactly.
TEST(AppViewDraw, ASliderStepTheAppTakesBackIsWhereTheNextStepStarts) {
    Scene s;
    auto const slider = [](std::string const& value) {
        return R"({"onCommit": true, "min": 0, "max": 20000000, "step": 1, "value": )" + value + "}";
    };
    tree::Batch batch;
    add(batch, 1, Kind::Slider, slider("16777215"));
    s.apply(std::move(batch));
    auto const thumb = s.window->bounds("node#1/thumb");
    ASSERT_TRUE(thumb);
    // A click on the thumb focuses it; the value under the pointer that it commits is put back.
    s.window->click({thumb->left() + thumb->size.width / 2, thumb->top() + thumb->size.height / 2});
    s.take_events();
    s.apply({op::SetProps{1, props(slider("16777215"))}});
    s.draw();
    std::vector<std::string> reported;
    for (int i = 0; i < 3; ++i) {
        s.window->key("right");
        auto const events = s.take_events();
        ASSERT_EQ(events.size(), 1u) << "step " << i;
        reported.push_back(json::compact(events[0].value));
        s.apply({op::SetProps{1, props(slider(reported.back()))}});
        s.draw();
    }
    EXPECT_EQ(reported, (std::vector<std::string>{"16777216.0", "16777217.0", "16777218.0"}));
}

TEST(AppViewCanvas, InkAndCursorKeys) {
    namespace canvas = zorv_ui::app_view::canvas;
    auto read_ink = [](std::string_view text) { auto v = json::parse(text); return canvas::ink_of(&*v); };
    EXPECT_FALSE(read_ink("true"));
    EXPECT_FALSE(read_ink("[1]"));
    EXPECT_EQ(read_ink("{}"), (canvas::Ink{"ink", 3, false}));
    EXPECT_EQ(read_ink(R"({"color": 5, "width": 0})"), (canvas::Ink{"ink", 3, false}));
    EXPECT_EQ(read_ink(R"({"color": "red", "width": 2.5, "erase": true})"), (canvas::Ink{"red", 2.5f, true}));
    auto key = [](std::string_view text) { auto v = json::parse(text); return canvas::cursors_key(&*v); };
    EXPECT_EQ(key("true"), "");
    EXPECT_FALSE(key("false"));
    EXPECT_FALSE(key("null"));
    EXPECT_EQ(key("0"), "0");
    EXPECT_EQ(key("2.5"), "2.5");
    EXPECT_EQ(key("\"board\""), "board");
    EXPECT_FALSE(canvas::cursors_key(nullptr));

    Scene s;
    std::vector<zorv_core::host::Pointer> pointers{{"m1", "Ann", "blue", "board", 1, 2}};
    s.with([&](AppView& v, auto& cx) { v.show_pointers(pointers, cx); });
    s.draw();
    auto frames = s.w().frame_count();
    s.with([&](AppView& v, auto& cx) { v.show_pointers(pointers, cx); });
    s.draw();
    EXPECT_EQ(s.w().frame_count(), frames + 0);  // the same list again draws nothing new
}

TEST(AppViewCanvas, AMembersPointerStopsAskingForFramesWhenItsGlideEnds) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, R"({"width": 200, "height": 100, "cursors": "board"})");
    s.apply(std::move(batch));
    auto show_at = [&](double x) {
        std::vector<zorv_core::host::Pointer> pointers{{"m1", "Ann", "blue", "board", x, 2}};
        s.with([&](AppView& v, auto& cx) { v.show_pointers(pointers, cx); });
        s.draw();
    };
    // From 1.4 to 0.3 the eased end point, worked in floats, lands one step off 0.3.
    show_at(1.4);
    show_at(0.3);
    s.window->advance(gui::Duration::ms(300));
    auto const frames = s.w().frame_count();
    s.window->advance(gui::Duration::ms(100));
    EXPECT_EQ(s.w().frame_count(), frames) << "the glide lasts 200 ms; after it the pointer rests";
    EXPECT_FALSE(s.w().needs_draw());
}

TEST(AppViewCanvas, ThePersonsPointerIsReportedUnderTheCanvasKey) {
    Scene s;
    std::vector<std::pair<std::string, std::optional<std::pair<double, double>>>> heard;
    s.with([&](AppView& v, auto&) {
        v.share_pointer_with(std::make_shared<std::function<void(std::string const&, std::optional<std::pair<double, double>>,
                                                                 gui::App&)> const>(
            [&](std::string const& key, std::optional<std::pair<double, double>> at, gui::App&) { heard.emplace_back(key, at); }));
    });
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, R"({"width": 200, "height": 100, "cursors": "board"})");
    add(batch, 2, Kind::Canvas, R"({"width": 200, "height": 100})");  // shows no pointers: reports none
    s.apply(std::move(batch));
    s.draw();
    auto board = s.window->bounds("node#1");
    auto other = s.window->bounds("node#2");
    ASSERT_TRUE(board && other);
    s.window->move_to({board->origin.x + 50.123f, board->origin.y + 40.456f});
    s.draw();
    s.window->move_to({other->origin.x + 50, other->origin.y + 40});
    s.draw();
    s.window->move_to({other->origin.x + 60, other->origin.y + 40});
    ASSERT_EQ(heard.size(), 2u) << "over the board, then once when the pointer left it";
    EXPECT_EQ(heard[0].first, "board");
    ASSERT_TRUE(heard[0].second);
    // The point goes out as the app's pointer events give it: each coordinate to 2 decimals.
    EXPECT_EQ(heard[0].second->first, 50.12);
    EXPECT_EQ(heard[0].second->second, 40.46);
    EXPECT_FALSE(heard[1].second);
}

TEST(AppViewDraw, ImagesShowFilesInsideTheAppFolderOnly) {
    auto folder = std::filesystem::temp_directory_path() / ("zorv-app-view-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "img");
    gui::headless::Raster red{4, 4, std::vector<std::uint32_t>(16, 0xFFFF0000u)};
    auto png = gui::headless::encode_png(red);
    ASSERT_TRUE(png);
    std::ofstream(folder / "img" / "red.png", std::ios::binary).write(reinterpret_cast<char const*>(png->data()), png->size());

    Scene s;
    s.with([&](AppView& v, auto& cx) { v.set_app_folder(folder, cx); });
    tree::Batch batch;
    add(batch, 1, Kind::Image, R"({"src": "img/red.png", "width": 40, "height": 30, "fit": "contain"})");
    add(batch, 2, Kind::Image, R"({"src": "../img/red.png", "width": 40, "height": 30})");
    s.apply(std::move(batch));
    s.host.app().run_until_idle();
    s.draw();
    auto shown = s.window->bounds("node#1");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size.width, 40);
    EXPECT_FALSE(s.window->bounds("node#2"));  // a path leaving the folder draws the empty box
    EXPECT_EQ(s.w().display_list().all<gui::ImagePrimitive>().size(), 1u);
    std::filesystem::remove_all(folder);
}

namespace {

// Three canvases in a row, the last "still", and a Zoom node holding a button below them,
// drawn twice so that each knows where it was laid out.
struct Navigable {
    Scene s{{600, 400}};
    Navigable() {
        s.host.app().set_reduce_motion(true);  // zoom steps apply in one frame
        tree::Batch batch;
        add(batch, 1, Kind::Box, R"({"direction": "row"})");
        add(batch, 2, Kind::Canvas, R"({"width": 150, "height": 100})", 1);
        add(batch, 3, Kind::Canvas, R"({"width": 150, "height": 100})", 1);
        add(batch, 4, Kind::Canvas, R"({"width": 150, "height": 100, "still": true})", 1);
        add(batch, 5, Kind::Zoom, R"({"width": 300, "height": 200})");
        add(batch, 6, Kind::Button, R"({"label": "Hi", "onPress": true})", 5);
        s.apply(std::move(batch));
        redraw();
    }
    void redraw() {
        s.w().refresh();
        s.draw();
    }
    gui::Point centre(tree::NodeId node) {
        auto b = s.window->bounds("node#" + std::to_string(node));
        EXPECT_TRUE(b);
        return b ? gui::Point{b->left() + b->size.width / 2, b->top() + b->size.height / 2} : gui::Point{};
    }
    bool zoom(zorv_ui::app_view::canvas::ZoomStep step) {
        return s.with([&](AppView& v, auto& cx) { return v.zoom(step, s.w(), cx); });
    }
    bool space(bool down, gui::Modifiers modifiers = {}) {
        return s.with([&](AppView& v, auto& cx) {
            gui::Keystroke key{modifiers, "space"};
            return down ? v.canvas_key_down(gui::KeyDownEvent{key, " ", "Space"}, s.w(), cx) : v.canvas_key_up(gui::KeyUpEvent{key}, cx);
        });
    }
    float zoom_of(tree::NodeId node) {
        auto const& shown = s.read().navigation(node)->shown;
        return shown ? shown->scale / shown->base_scale : 0;
    }
};

}

TEST(AppViewCanvas, TheZoomCommandGoesToTheViewUnderTheMouseElseTheOneUsedLast) {
    using zorv_ui::app_view::canvas::ZoomStep;
    Navigable n;
    // Nothing used yet and the mouse over none: the shell zooms otherwise.
    n.s.window->move_to({590, 390});
    EXPECT_FALSE(n.zoom(ZoomStep::In));

    n.s.window->move_to(n.centre(3));
    EXPECT_TRUE(n.zoom(ZoomStep::In));
    n.redraw();
    EXPECT_FLOAT_EQ(n.zoom_of(3), 1.25f);
    EXPECT_FLOAT_EQ(n.zoom_of(2), 1);

    // Pressed later, canvas 2 takes the command when the mouse is elsewhere; over the
    // still canvas the command also goes to the one used last.
    n.s.window->advance(gui::Duration::ms(100));
    n.s.window->click(n.centre(2));
    for (auto away : {gui::Point{590, 390}, n.centre(4)}) {
        n.s.window->move_to(away);
        EXPECT_TRUE(n.zoom(ZoomStep::Out));
        n.redraw();
    }
    EXPECT_FLOAT_EQ(n.zoom_of(2), 0.64f);
    EXPECT_FLOAT_EQ(n.zoom_of(4), 1);

    // Zoom steps stay within 0.1 to 10; actual size goes back to 1.
    n.s.window->move_to(n.centre(3));
    for (int i = 0; i < 20; ++i) {
        n.zoom(ZoomStep::In);
        n.redraw();
    }
    EXPECT_FLOAT_EQ(n.zoom_of(3), 10);
    n.zoom(ZoomStep::ActualSize);
    n.redraw();
    EXPECT_FLOAT_EQ(n.zoom_of(3), 1);

    // While the app shows its fault, the command is refused and nothing changes.
    n.s.apply({op::Fault{}});
    EXPECT_FALSE(n.zoom(ZoomStep::In));
    EXPECT_FALSE(n.s.read().navigation(3)->pending);
}

TEST(AppViewCanvas, TheSpaceBarOverAZoomViewMakesAPressPanIt) {
    Navigable n;
    auto const over = n.centre(5);
    n.s.window->move_to(over);
    EXPECT_FALSE(n.space(true, gui::Modifiers{.shift = true}));  // Shift-space is not taken
    EXPECT_TRUE(n.space(true));
    EXPECT_TRUE(n.s.read().navigation(5)->space_held);

    // The press drags the content, and the button under it hears nothing.
    auto const before = *n.s.window->bounds("node#6");
    auto const on_button = gui::Point{before.left() + 4, before.top() + 4};
    n.s.window->move_to(on_button);
    n.s.window->press(on_button);
    n.s.window->move_to({on_button.x + 30, on_button.y + 20}, gui::MouseButton::Left);
    n.s.window->release({on_button.x + 30, on_button.y + 20});
    n.redraw();
    auto const after = *n.s.window->bounds("node#6");
    EXPECT_FLOAT_EQ(after.left() - before.left(), 30);
    EXPECT_FLOAT_EQ(after.top() - before.top(), 20);
    EXPECT_TRUE(n.s.take_events().empty());

    // Releasing space clears the mark; a press then reaches the button again.
    EXPECT_TRUE(n.space(false));
    EXPECT_FALSE(n.s.read().navigation(5)->space_held);
    EXPECT_FALSE(n.space(false));  // nothing left to clear
    n.redraw();
    ASSERT_TRUE(n.s.window->click_element("node#6"));
    EXPECT_EQ(n.s.take_events().size(), 1u);
}

// Space over a canvas types into whatever text has focus: a field, a number field or an
// editor of the app.
TEST(AppViewCanvas, TheSpaceBarTypesIntoAFocusedField) {
    Navigable n;
    tree::Batch batch;
    add(batch, 7, Kind::Input, R"({"onChange": true})");
    add(batch, 8, Kind::NumberField, "{}");
    add(batch, 9, Kind::RichTextEditor, "{}");
    n.s.apply(std::move(batch));
    n.redraw();
    for (auto focus : {n.s.read().field_of(7)->read().focus_handle, n.s.read().field_of(8)->read().focus_handle,
                       n.s.read().editor_of(9)->read().focus}) {
        n.s.w().focus(focus);
        n.redraw();
        n.s.window->move_to(n.centre(2));
        EXPECT_FALSE(n.space(true));
        EXPECT_FALSE(n.s.read().navigation(2)->space_held);
    }
}

TEST(AppViewCanvas, ShapesDrawInTheCanvasAtItsZoom) {
    Scene s({480, 360});
    s.host.app().set_reduce_motion(true);
    tree::Batch batch;
    add(batch, 1, Kind::Canvas, R"({"width": 300, "height": 200, "shapes": [
        {"type": "rect", "x": 10, "y": 20, "width": 40, "height": 30, "fill": "#C8371E"},
        {"type": "rect", "x": 0, "y": 0, "width": -5, "height": 10},
        {"type": "ellipse", "cx": 100, "cy": 50, "rx": 10, "stroke": "accent", "fill": "#abc"},
        {"type": "line", "points": [[0, 0]]},
        {"type": "stroke", "points": [[5, 5], [6, "x"]]},
        {"type": "stroke", "points": [[60, 60]], "color": "nonsense", "width": 4},
        {"type": "blob"},
        7
    ]})");
    s.apply(std::move(batch));
    s.w().refresh();
    s.draw();
    auto const canvas = *s.window->bounds("node#1");
    auto const theme = zorv_ui::theme::Theme::for_apps(s.w(), s.host.app());
    auto quads = [&] {
        std::vector<gui::QuadPrimitive const*> out;
        for (auto const* q : s.window->display_list().all<gui::QuadPrimitive>())
            if (q->fill.solid == gui::rgb(0xC8371E))
                out.push_back(q);
        return out;
    };
    // Rects draw as quads: the red one, and the zero-width one filled with ink.
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0]->bounds, (gui::Bounds{{canvas.left() + 10, canvas.top() + 20}, {40, 30}}));
    // The ellipse's outline (its "#abc" fill is no colour) and the dot of the one-point
    // stroke; the rest are unreadable.
    auto paths = s.window->display_list().all<gui::PathPrimitive>();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_TRUE(paths[0]->stroke_width);
    EXPECT_EQ(paths[0]->stroke, theme.accent);
    EXPECT_EQ(paths[1]->fill, theme.ink);  // an unreadable stroke colour draws in ink

    // Zoomed in about the canvas's centre (150, 100).
    s.window->move_to({canvas.left() + 5, canvas.top() + 5});
    ASSERT_TRUE(s.with([&](AppView& v, auto& cx) { return v.zoom(zorv_ui::app_view::canvas::ZoomStep::In, s.w(), cx); }));
    s.draw();
    ASSERT_EQ(quads().size(), 1u);
    EXPECT_EQ(quads()[0]->bounds.origin, (gui::Point{canvas.left() + 150 - 140 * 1.25f, canvas.top() + 100 - 80 * 1.25f}));
}

TEST(AppViewChart, SeriesDrawAsLinesWithGapsOrAsBars) {
    Scene s({480, 600});
    tree::Batch batch;
    add(batch, 1, Kind::Chart, R"({"type": "sparkle", "height": 5000, "animate": false, "labels": ["a", 2, true, null],
        "series": [{"values": [1, "x", 3, 2], "color": "#C8371E"}, {"values": [4, 2, 0]}]})");
    add(batch, 2, Kind::Chart, R"({"type": "bar", "animate": false, "labels": ["a", "b"],
        "series": [{"values": [2, -1], "tone": "ok"}]})");
    s.apply(std::move(batch));
    auto const theme = zorv_ui::theme::Theme::for_apps(s.w(), s.host.app());
    auto const paths = s.window->display_list().all<gui::PathPrimitive>();
    // An unknown type draws lines, one stroke per run of numbers: the first series' run
    // after its gap (the run of one point before it draws nothing), then the second series
    // in the second colour of the chart's own turn.
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0]->stroke, gui::rgb(0xC8371E));
    EXPECT_EQ(paths[0]->verbs.size(), 2u);
    EXPECT_EQ(paths[1]->stroke, theme.blue);
    EXPECT_EQ(paths[1]->verbs.size(), 3u);
    // The bar of -1 hangs below the zero line the bar of 2 stands on.
    auto const chart2 = *s.window->bounds("node#2");
    std::vector<gui::QuadPrimitive const*> bars;
    for (auto const* q : s.window->display_list().all<gui::QuadPrimitive>())
        if (q->fill.solid == theme.ok && chart2.contains(q->bounds.origin))
            bars.push_back(q);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0]->bounds.bottom(), bars[1]->bounds.top());
    // Heights are held within 40 to 1200 px.
    EXPECT_EQ(s.window->bounds("node#1")->size.height, 1200);
}

// Every item of "series" is a series, in order, so each keeps its place in the chart's turn
// of colours; a "tone" is "app" or a text tone, anything else leaves the chart's own colour.
TEST(AppViewChart, EachItemIsASeriesAndOnlyTonesColourThem) {
    Scene s({480, 600});
    tree::Batch batch;
    add(batch, 1, Kind::Chart, R"({"animate": false, "labels": ["a", "b", "c"],
        "series": [5, {"values": [4, 2, 0], "tone": "#00FF00"}, {"values": [1, 2, 3], "tone": "orange"},
                   {"values": [3, 1, 2], "tone": "ok"}]})");
    s.apply(std::move(batch));
    auto const theme = zorv_ui::theme::Theme::for_apps(s.w(), s.host.app());
    auto const paths = s.window->display_list().all<gui::PathPrimitive>();
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0]->stroke, theme.blue);  // the second colour of the chart's turn
    EXPECT_NE(paths[1]->stroke, gui::rgb(0x00FF00));
    EXPECT_NE(paths[1]->stroke, paths[0]->stroke);
    EXPECT_EQ(paths[2]->stroke, theme.ok);
}

TEST(AppViewDraw, ALongTableBuildsTheRowsItsPageShowsAndFollowsNewRows) {
    Scene s({800, 600});
    std::string rows;
    for (int i = 0; i < 100'000; ++i)
        rows += (i ? ",{\"name\": \"order " : "{\"name\": \"order ") + std::to_string(i) + "\"}";
    tree::Batch batch;
    add(batch, 1, Kind::Page, R"({"title": "Orders"})");
    add(batch, 2, Kind::Table, R"({"onRowPress": true, "columns": [{"key": "name"}], "rows": [)" + rows + "]}", 1);
    s.apply(std::move(batch));
    auto built = [&] {
        std::size_t n = 0;
        for (auto const& [id, b] : s.w().element_bounds())
            n += id.rfind("row#", 0) == 0;
        return n;
    };
    EXPECT_LT(built(), 40u);
    ASSERT_TRUE(s.window->bounds("row#3"));

    s.window->scroll({400, 400}, {0, -40.f * 50'000});
    s.draw();
    EXPECT_LT(built(), 40u);
    auto page = s.w().bounds_of("node#1");
    std::optional<std::size_t> shown;
    for (std::size_t i = 49'990; i < 50'020 && !shown; ++i)
        if (auto b = s.window->bounds("row#" + std::to_string(i)); b && b->top() > 300 && b->bottom() < page->bottom())
            shown = i;
    ASSERT_TRUE(shown);
    ASSERT_TRUE(s.window->click_element("row#" + std::to_string(*shown)));
    EXPECT_EQ(s.take_events(), (std::vector{event(2, EventName::Press, static_cast<std::uint64_t>(*shown))}));

    // New rows from the app replace the ones drawn.
    s.apply({op::SetProps{2, props(R"({"rows": [{"name": "only"}]})")}});
    s.draw();
    EXPECT_EQ(built(), 1u);
    EXPECT_TRUE(s.window->bounds("row#0"));
}

namespace {

// A Page holding Table node 2 of 10,000 rows {"name": "order i", "n": i}, rows pressable;
// with `text_at_9000`, row 9,000's "n" is the text "x".
tree::Batch long_table(bool text_at_9000 = false) {
    std::string rows;
    for (int i = 0; i < 10'000; ++i) {
        auto n = text_at_9000 && i == 9'000 ? std::string("\"x\"") : std::to_string(i);
        rows += (i ? ",{\"name\": \"order " : "{\"name\": \"order ") + std::to_string(i) + "\", \"n\": " + n + "}";
    }
    tree::Batch batch;
    add(batch, 1, Kind::Page, R"({"title": "Orders"})");
    add(batch, 2, Kind::Table, R"({"onRowPress": true, "columns": [{"key": "name"}, {"key": "n"}], "rows": [)" + rows + "]}", 1);
    return batch;
}

// What row `index` shows, and whether it holds focus; none when it is not built.
std::optional<std::pair<std::string, bool>> row_shown(Scene& s, std::size_t index) {
    for (auto const& o : s.w().accessible_objects())
        if (o.id == "row#" + std::to_string(index))
            return std::pair{o.text, o.focused};
    return std::nullopt;
}

}

TEST(AppViewDraw, ALongTableRowScrolledAwayAndBackKeepsItsCellsAndFocus) {
    Scene s({800, 600});
    s.apply(long_table());
    ASSERT_TRUE(s.window->click_element("row#5"));
    EXPECT_EQ(row_shown(s, 5), (std::pair{std::string("order 5 5"), true}));
    EXPECT_EQ(s.take_events(), (std::vector{event(2, EventName::Press, 5u)}));

    // Far down, the focused row is still built and focused; the rows shown are their own.
    s.window->scroll({400, 400}, {0, -40.f * 8'000});
    s.draw();
    EXPECT_EQ(row_shown(s, 5), (std::pair{std::string("order 5 5"), true}));
    std::optional<std::size_t> shown;
    for (std::size_t i = 7'990; i < 8'030 && !shown; ++i)
        if (row_shown(s, i))
            shown = i;
    ASSERT_TRUE(shown);
    EXPECT_EQ(row_shown(s, *shown)->first, "order " + std::to_string(*shown) + " " + zorv_ui::kit::format_number(static_cast<double>(*shown)));

    // Rows changed by the app while away show their new cells when built again, and the
    // focused row keeps focus and its keys.
    s.apply({op::SetProps{2, props(R"({"rows": [{"name": "a", "n": 1}, {"name": "b", "n": 2}, {"name": "c", "n": 3},
                                                   {"name": "d", "n": 4}, {"name": "e", "n": 5}, {"name": "f", "n": 6}]})")}});
    s.window->scroll({400, 400}, {0, 40.f * 8'000});
    s.draw();
    EXPECT_EQ(row_shown(s, 5), (std::pair{std::string("f 6"), true}));
    EXPECT_TRUE(s.window->key("enter"));
    EXPECT_EQ(s.take_events(), (std::vector{event(2, EventName::Press, 5u)}));
}

TEST(AppViewDraw, ALongTableAlignsItsColumnsByEveryRowNotOnlyThoseDrawn) {
    // Where the last text of the first row starts, from the row's middle.
    auto number_from_middle = [](Scene& s) {
        auto row = *s.window->bounds("row#0");
        float x = row.left();
        for (auto const* run : s.window->display_list().all<gui::GlyphRunPrimitive>())
            if (run->origin.y > row.top() && run->origin.y < row.bottom())
                x = std::max(x, run->origin.x);
        return x - (row.left() + row.size.width / 2);
    };
    // The column of numbers aligns to their end; a text far below, never drawn, moves it
    // to the start.
    Scene s({800, 600});
    s.apply(long_table());
    EXPECT_GT(number_from_middle(s), 300.f);
    auto batch = long_table(true);
    s.apply({op::SetProps{2, std::get<op::Create>(batch[2]).props}});
    s.draw();
    EXPECT_LT(number_from_middle(s), 40.f);
    EXPECT_FALSE(row_shown(s, 9'000));
}

TEST(AppViewDraw, ALongListOfTextsDrawsTheRowsItsPageShowsAndKeepsItsHeight) {
    std::size_t runs_of_short = 0;
    for (int count : {1'000, 10'000}) {
        Scene s({800, 600});
        tree::Batch batch;
        add(batch, 1, Kind::Page, R"({"title": "Tasks"})");
        add(batch, 2, Kind::List, "{}", 1);
        for (int i = 0; i < count; ++i) {
            add(batch, 10 + 2 * i, Kind::Text, "{}", 2);
            add_text(batch, 11 + 2 * i, "task " + std::to_string(i), 10 + 2 * i);
        }
        s.apply(std::move(batch));
        auto glyph_runs = [&] {
            std::size_t n = 0;
            for (auto const& item : s.window->display_list().items)
                n += std::holds_alternative<gui::GlyphRunPrimitive>(item);
            return n;
        };
        auto const page = s.read().scroll_handle(1);
        EXPECT_GT(page.max_offset().y, count * 19.f) << "the page scrolls over every row";
        if (count == 1'000)
            runs_of_short = glyph_runs();
        else
            EXPECT_EQ(glyph_runs(), runs_of_short) << "as much drawn for 10,000 rows as for 1,000";
        EXPECT_LT(runs_of_short, 60u);

        // Far down and at the end, the rows drawn still fill the page.
        for (float by : {-20.f * count / 2, -1e7f}) {
            s.window->scroll({400, 400}, {0, by});
            s.draw();
            EXPECT_GE(glyph_runs(), runs_of_short - 2) << by;
            EXPECT_LT(glyph_runs(), 60u);
        }
        // Rows measured on the way in may move the end by a fraction of a pixel after it was reached.
        EXPECT_NEAR(s.read().scroll_handle(1).offset().y, -s.read().scroll_handle(1).max_offset().y, 2.f);
    }
}

namespace {

// A Page holding a List (or `container`) of `count` boxes, each a text and a button "Open"
// (row i's button is node 12 + 4i), with `row_props` on every box.
tree::Batch list_of_rows(int count, std::string_view row_props = "{}", Kind container = Kind::List,
                         std::string_view container_props = "{}") {
    tree::Batch batch;
    add(batch, 1, Kind::Page, R"({"title": "Tasks"})");
    add(batch, 2, container, container_props, 1);
    for (int i = 0; i < count; ++i) {
        tree::NodeId const box = 10 + 4 * i;
        add(batch, box, Kind::Box, row_props, 2);
        add_text(batch, box + 1, "task " + std::to_string(i), box);
        add(batch, box + 2, Kind::Button, R"({"label": "Open", "onPress": true})", box);
    }
    return batch;
}

tree::NodeId button_of_row(int i) { return 12 + 4 * static_cast<tree::NodeId>(i); }

std::size_t buttons_built(Scene& s, int count) {
    std::size_t n = 0;
    for (int i = 0; i < count; ++i)
        n += s.window->bounds("node#" + std::to_string(button_of_row(i))).has_value();
    return n;
}

}

TEST(AppViewDraw, ALongListOfBoxesBuildsTheRowsItsPageShowsAndTabGoesRowByRow) {
    int const count = 2'000;
    Scene s({800, 600});
    s.apply(list_of_rows(count));
    EXPECT_LT(buttons_built(s, count), 60u);
    EXPECT_GT(s.read().scroll_handle(1).max_offset().y, count * 20.f) << "the page scrolls over every row";

    // Tab reaches each row's button in turn, far past the first screen, and Enter presses it.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(s.window->key("tab"));
        s.draw();
    }
    s.window->key("enter");
    EXPECT_EQ(s.take_events(), (std::vector{event(button_of_row(59), EventName::Press, nullptr)}));
    ASSERT_TRUE(s.window->bounds("node#" + std::to_string(button_of_row(59))));
    EXPECT_LT(buttons_built(s, count), 70u);

    // The focused row stays built while the wheel takes it out of view, and Tab goes on from it.
    s.window->scroll({400, 400}, {0, -40.f * 500});
    s.draw();
    EXPECT_TRUE(s.window->bounds("node#" + std::to_string(button_of_row(59))));
    s.window->key("tab");
    s.draw();
    s.window->key("enter");
    EXPECT_EQ(s.take_events(), (std::vector{event(button_of_row(60), EventName::Press, nullptr)}));

    // Shift+Tab from nowhere comes to the last row's button, which the page then shows.
    s.w().blur();
    s.draw();
    s.window->key("shift-tab");
    s.draw();
    s.window->key("enter");
    EXPECT_EQ(s.take_events(), (std::vector{event(button_of_row(count - 1), EventName::Press, nullptr)}));
    auto const page = *s.w().bounds_of("node#1");
    auto const last = *s.window->bounds("node#" + std::to_string(button_of_row(count - 1)));
    EXPECT_LE(last.bottom(), page.bottom() + 0.5f);
}

TEST(AppViewDraw, ARowOfALongListLiesWhereItLiesInAListDrawnWhole) {
    // 63 rows are drawn whole, 64 only where they can be seen.
    std::vector<std::vector<gui::Bounds>> rows;
    for (int count : {63, 64}) {
        Scene s({800, 600});
        s.apply(list_of_rows(count));
        auto& out = rows.emplace_back();
        for (tree::NodeId id : {10, 12, 14, 16, 50, 52})
            out.push_back(s.window->bounds("node#" + std::to_string(id)).value_or(gui::Bounds{}));
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_GT(rows[0][1].size.width, 0);
}

TEST(AppViewDraw, ALongColumnOfBoxesBuildsTheRowsItsPageShowsWhereTheyLieWhenDrawnWhole) {
    // A column with a gap and padding: 63 rows are drawn whole, 64 only where they can be seen.
    std::string_view const column = R"({"gap": 4, "padding": 3, "align": "start"})";
    std::vector<std::vector<gui::Bounds>> rows;
    for (int count : {63, 64}) {
        Scene s({800, 600});
        s.apply(list_of_rows(count, "{}", Kind::Box, column));
        auto& out = rows.emplace_back();
        for (tree::NodeId id : {10, 12, 14, 16, 50, 52})
            out.push_back(s.window->bounds("node#" + std::to_string(id)).value_or(gui::Bounds{}));
        if (count == 63)
            EXPECT_EQ(buttons_built(s, count), 63u);
        else
            EXPECT_LT(buttons_built(s, count), 40u);
    }
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_GT(rows[0][1].size.width, 0);

    // 5,000 rows: a screenful built, the page as tall as all of them, Tab and the wheel as in a List.
    int const count = 5'000;
    Scene s({800, 600});
    s.apply(list_of_rows(count, "{}", Kind::Box, column));
    EXPECT_LT(buttons_built(s, count), 60u);
    float const pitch = rows[0][2].top() - rows[0][0].top();
    // Rows not yet measured count as the mean of those measured (to half a pixel).
    EXPECT_NEAR(s.read().scroll_handle(1).max_offset().y + 600, count * pitch, count * pitch / 100);
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(s.window->key("tab"));
        s.draw();
    }
    s.window->key("enter");
    EXPECT_EQ(s.take_events(), (std::vector{event(button_of_row(29), EventName::Press, nullptr)}));
    s.window->scroll({400, 400}, {0, -1e7f});
    s.draw();
    EXPECT_TRUE(s.window->bounds("node#" + std::to_string(button_of_row(count - 1))));
    EXPECT_LT(buttons_built(s, count), 60u);
}

TEST(AppViewDraw, ALongBoxThatIsNoPlainColumnIsDrawnWhole) {
    for (std::string_view box : {R"({"direction": "row"})", R"({"wrap": true})", R"({"columns": 2})",
                                 R"({"height": 9000})", R"({"justify": "center"})", R"({"accepts": ["task"]})"}) {
        Scene s({800, 600});
        s.apply(list_of_rows(100, "{}", Kind::Box, box));
        EXPECT_EQ(buttons_built(s, 100), 100u) << box;
    }
}

TEST(AppViewDraw, ALongListOfRowsThatMoveOrAreDraggedIsDrawnWhole) {
    for (std::string_view row_props : {R"({"layout": true})", R"({"dragItem": {"id": "x", "type": "task"}})",
                                       R"({"animate": {"opacity": 1}})"}) {
        Scene s({800, 600});
        s.apply(list_of_rows(100, row_props));
        EXPECT_EQ(buttons_built(s, 100), 100u) << row_props;
    }
}

TEST(AppViewDraw, DateAndColourPickersSendWhatThePersonPicks) {
    Scene s({700, 700});
    tree::Batch batch;
    add(batch, 1, Kind::DatePicker, R"({"onChange": true, "value": "2025-01-05", "min": "2025-01-03", "max": "nope"})");
    add(batch, 2, Kind::ColorPicker, R"({"onChange": true, "onCommit": true, "value": "f00", "swatches": ["#00ff00", "nope", 3]})");
    s.apply(std::move(batch));
    ASSERT_TRUE(s.window->click_element("node#1"));
    s.window->advance(gui::Duration::ms(200));
    ASSERT_TRUE(s.window->click_element("2025-01-02"));  // before "min": not a pick
    ASSERT_TRUE(s.window->click_element("2025-01-20"));
    s.window->advance(gui::Duration::ms(200));
    EXPECT_EQ(s.take_events(), (std::vector{event(1, EventName::Change, "2025-01-20")}));

    ASSERT_TRUE(s.window->click_element("node#2"));
    s.window->advance(gui::Duration::ms(200));
    EXPECT_FALSE(s.window->bounds("swatch#1"));  // only the valid colour is a swatch
    ASSERT_TRUE(s.window->click_element("swatch#0"));
    EXPECT_EQ(s.take_events(), (std::vector{event(2, EventName::Change, "#00FF00"), event(2, EventName::Commit, "#00FF00")}));
}

// A tab's content stands 16 px apart unless the Tab gives its own "gap".
TEST(AppViewDraw, ATabSpacesItsContent) {
    for (auto [tab, apart] : {std::pair{"{}", 16.0f}, std::pair{R"({"gap": 0})", 0.0f}}) {
        SCOPED_TRACE(tab);
        Scene s;
        tree::Batch batch;
        add(batch, 1, Kind::Tabs, "{}");
        add(batch, 2, Kind::Tab, tab, 1);
        add(batch, 3, Kind::Box, R"({"height": 20})", 2);
        add(batch, 4, Kind::Box, R"({"height": 20})", 2);
        s.apply(std::move(batch));
        auto first = s.window->bounds("node#3");
        auto second = s.window->bounds("node#4");
        ASSERT_TRUE(first && second);
        EXPECT_EQ(second->top() - first->bottom(), apart);
    }
}

// A select fills its row for "width": "fill" and keeps its own width for anything but a number.
TEST(AppViewDraw, ASelectFillsItsRowOnlyWhenAsked) {
    Scene s({600, 400});
    tree::Batch batch;
    add(batch, 1, Kind::Box, R"({"width": 400})");
    add(batch, 2, Kind::Select, R"({"options": ["a", "b"], "width": "fill"})", 1);
    add(batch, 3, Kind::Select, R"({"options": ["a", "b"], "width": "auto"})", 1);
    add(batch, 4, Kind::Select, R"({"options": ["a", "b"], "width": 120})", 1);
    s.apply(std::move(batch));
    auto row = s.window->bounds("node#1");
    auto fill = s.window->bounds("node#2");
    auto own = s.window->bounds("node#3");
    auto fixed = s.window->bounds("node#4");
    ASSERT_TRUE(row && fill && own && fixed);
    EXPECT_EQ(fill->size.width, row->size.width);
    EXPECT_LT(own->size.width, row->size.width);
    EXPECT_EQ(fixed->size.width, 120);
}

// A DropZone node is the kit's drop zone: padded 16 px within its 1 px border, its content
// centred, and with "onDrop" the dropped files' paths go to the app.
TEST(AppViewDraw, ADropZoneIsTheKitsDropZone) {
    Scene s({600, 400});
    tree::Batch batch;
    add(batch, 1, Kind::DropZone, R"({"onDrop": true})");
    add(batch, 2, Kind::Box, R"({"width": 40, "height": 20})", 1);
    s.apply(std::move(batch));
    auto zone = s.window->bounds("node#1");
    auto inside = s.window->bounds("node#2");
    ASSERT_TRUE(zone && inside);
    EXPECT_EQ(zone->size.height, 20 + 2 * 16 + 2);
    EXPECT_EQ(inside->top() - zone->top(), 17);
    EXPECT_EQ(inside->left() - zone->left(), (zone->size.width - 40) / 2);
    gui::Point const at{zone->origin.x + 5, zone->origin.y + 5};
    using Step = gui::FileDragEvent::Kind;
    s.w().dispatch_file_drag({Step::Entered, at, {}});
    s.draw();
    s.w().dispatch_file_drag({Step::Dropped, at, {"/home/ann/a.png", "/home/ann/b.txt"}});
    s.draw();
    EXPECT_EQ(s.take_events(), (std::vector{event(1, EventName::Drop, json::Array{"/home/ann/a.png", "/home/ann/b.txt"})}));
}

// A page's and a scroll's children keep their height on the scroll axis and the box
// scrolls: twelve boxes of 100 px in a page, a Scroll of 200 px among cards in a page or
// in a Scroll. A Scroll that grows still takes only the room the page has left.
TEST(AppViewDraw, ChildrenOfAScrollingBoxKeepTheirHeightAndTheBoxScrolls) {
    {
        Scene s({480, 360});
        tree::Batch batch;
        add(batch, 1, Kind::Page, "{}");
        for (tree::NodeId i = 0; i < 12; ++i) {
            add(batch, 10 + 2 * i, Kind::Box, R"({"height": 100, "bg": "sunk"})", 1);
            add_text(batch, 11 + 2 * i, "One line", 10 + 2 * i);
        }
        s.apply(std::move(batch));
        s.draw();
        for (tree::NodeId i = 0; i < 12; ++i)
            EXPECT_EQ(s.window->bounds("node#" + std::to_string(10 + 2 * i))->size.height, 100) << i;
        // Twelve boxes, eleven gaps of 16 px and the padding of 22 px above and below.
        EXPECT_FLOAT_EQ(s.read().scroll_handle(1).max_offset().y, 12 * 100 + 11 * 16 + 2 * 22 - 360);
    }
    for (auto outer : {Kind::Page, Kind::Scroll}) {
        SCOPED_TRACE(outer == Kind::Page ? "page" : "scroll");
        Scene s({480, 360});
        tree::Batch batch;
        add(batch, 1, outer, "{}");
        add(batch, 2, Kind::Scroll, R"({"height": 200})", 1);
        for (tree::NodeId i = 0; i < 20; ++i) {
            add(batch, 100 + 2 * i, Kind::Text, "{}", 2);
            add_text(batch, 101 + 2 * i, "Row " + std::to_string(i), 100 + 2 * i);
        }
        for (tree::NodeId i = 0; i < 12; ++i) {
            add(batch, 200 + 2 * i, Kind::Card, R"({"title": "Card"})", 1);
            add_text(batch, 201 + 2 * i, "Inside", 200 + 2 * i);
        }
        s.apply(std::move(batch));
        s.draw();
        EXPECT_EQ(s.window->bounds("node#2")->size.height, 200);
        EXPECT_GT(s.read().scroll_handle(2).max_offset().y, 100);  // 20 rows of 18.85 px
        EXPECT_GT(s.read().scroll_handle(1).max_offset().y, 12 * 40);
    }
    {
        Scene s({480, 360});
        tree::Batch batch;
        add(batch, 1, Kind::Page, "{}");
        add(batch, 2, Kind::Box, R"({"height": 100})", 1);
        add(batch, 3, Kind::Scroll, "{}", 1);
        for (tree::NodeId i = 0; i < 40; ++i)
            add_text(batch, 10 + i, "Row", 3);
        s.apply(std::move(batch));
        s.draw();
        EXPECT_EQ(s.window->bounds("node#3")->size.height, 360 - 2 * 22 - 100 - 16);
        EXPECT_EQ(s.read().scroll_handle(1).max_offset().y, 0);
        EXPECT_GT(s.read().scroll_handle(3).max_offset().y, 0);
    }
}

// A box whose content fits exactly (float sizes summed to a remainder of a millionth of
// a pixel) does not scroll: the wheel over it goes on to the box around it.
TEST(AppViewDraw, AnExactFitTakesNoWheel) {
    Scene s({480, 360});
    tree::Batch batch;
    add(batch, 1, Kind::Scroll, R"({"height": 200})");
    add(batch, 2, Kind::TextArea, R"({"rows": 1, "value": "one line"})", 1);
    add(batch, 3, Kind::Scroll, R"({"height": 56.55})", 1);
    for (tree::NodeId i = 0; i < 3; ++i) {
        add(batch, 10 + 2 * i, Kind::Text, "{}", 3);
        add_text(batch, 11 + 2 * i, "Line", 10 + 2 * i);
    }
    for (tree::NodeId i = 0; i < 30; ++i)
        add_text(batch, 20 + i, "Row", 1);
    s.apply(std::move(batch));
    s.draw();
    EXPECT_EQ(s.read().scroll_handle(3).max_offset().y, 0);
    auto outer = s.read().scroll_handle(1);
    ASSERT_GT(outer.max_offset().y, 0);
    auto const field = s.read().field_of(2)->read().last_layout;
    ASSERT_TRUE(field);
    for (auto const& b : {field->bounds, *s.window->bounds("node#3")}) {
        SCOPED_TRACE(b.top());
        outer.state().offset = {};
        s.draw();
        s.window->scroll({b.left() + 10, b.top() + 5}, {0, -20});
        s.draw();
        EXPECT_EQ(outer.offset().y, -20);
    }
}

// A date picker's "width" in px is kept within 0 to 4000 px, as a slider's and a select's
// are: a negative width drew an element of negative size, a huge one a few px.
TEST(AppViewDraw, ADatePickersWidthIsKeptWithinTheRangeOfAControlsWidth) {
    struct Case {
        char const* width;
        float drawn;
    };
    for (auto const& c : {Case{"300", 300}, Case{"-10", 0}, Case{"1e38", 600}}) {
        SCOPED_TRACE(c.width);
        Scene s({600, 500});
        tree::Batch batch;
        add(batch, 1, Kind::Box, R"({"direction": "column"})");
        add(batch, 2, Kind::DatePicker, std::string(R"({"width": )") + c.width + "}", 1);
        s.apply(std::move(batch));
        auto const b = s.window->bounds("node#2");
        ASSERT_TRUE(b);
        EXPECT_FLOAT_EQ(b->size.width, c.drawn) << "as wide as the column allows";
    }
}
