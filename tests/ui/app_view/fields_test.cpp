#include "view_fixture.h"

#include <gtest/gtest.h>

using namespace app_view_tests;
using tree::EventName;
using tree::Kind;
namespace op = tree::op;

namespace {

std::vector<json::Value> values_of(std::vector<tree::UiEvent> const& events, EventName name) {
    std::vector<json::Value> out;
    for (auto const& e : events)
        if (e.event == name)
            out.push_back(e.value);
    return out;
}

void focus_field(Scene& s, tree::NodeId node) {
    s.w().focus(s.read().field_of(node)->read().focus_handle);
    s.draw();
}

std::string text_of(Scene& s, tree::NodeId node) { return s.read().field_of(node)->read().text; }

void focus_editor(Scene& s, tree::NodeId node) {
    s.w().focus(s.read().editor_of(node)->read().focus);
    s.draw();
}

std::string source_of(Scene& s, tree::NodeId node) { return s.read().editor_of(node)->read().source; }

}

TEST(AppViewFields, EchoesOfWhatThePersonTypedLeaveTheFieldAlone) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Input, R"({"onChange": true, "value": ""})");
    s.apply(std::move(batch));
    focus_field(s, 1);
    s.window->type("abc");
    EXPECT_EQ(values_of(s.take_events(), EventName::Change), (std::vector<json::Value>{"a", "ab", "abc"}));
    // The app, a little behind, echoes the two-letter text, then the three-letter one.
    s.apply({op::SetProps{1, props(R"({"value": "ab"})")}});
    EXPECT_EQ(text_of(s, 1), "abc");
    s.apply({op::SetProps{1, props(R"({"value": "abc"})")}});
    EXPECT_EQ(text_of(s, 1), "abc");
    EXPECT_EQ(s.read().field_of(1)->read().caret(), 3u);
    // A text of the app's own replaces the field's.
    s.apply({op::SetProps{1, props(R"({"value": "new"})")}});
    EXPECT_EQ(text_of(s, 1), "new");
    s.apply({op::SetProps{1, props(R"({"value": null})")}});
    EXPECT_EQ(text_of(s, 1), "");
    EXPECT_TRUE(s.take_events().empty());  // values from the app are not reported back

    // "onChange" off: the field still edits, nothing is sent.
    s.apply({op::SetProps{1, props(R"({"onChange": false})")}});
    s.window->type("x");
    EXPECT_TRUE(s.take_events().empty());
}

TEST(AppViewFields, RowsAndSelectionsFollowTheProps) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::TextArea, R"({"rows": 5})");
    add(batch, 2, Kind::TextArea, R"({"rows": 20})");
    add(batch, 3, Kind::TextArea, R"({"rows": 0})");
    add(batch, 4, Kind::TextArea, "{}");
    add(batch, 5, Kind::Input, R"({"onSelect": true})");
    add(batch, 6, Kind::TextArea, R"({"onSelect": true})");
    s.apply(std::move(batch));
    auto rows = [&](tree::NodeId n) { return *s.read().field_of(n)->read().lines; };
    EXPECT_EQ(rows(1), (zorv_ui::field::Rows{5, 10}));
    EXPECT_EQ(rows(2), (zorv_ui::field::Rows{20, 20}));
    EXPECT_EQ(rows(3), (zorv_ui::field::Rows{1, 10}));
    EXPECT_EQ(rows(4), (zorv_ui::field::Rows{3, 10}));
    EXPECT_FALSE(s.read().field_of(5)->read().reports_selection);
    EXPECT_TRUE(s.read().field_of(6)->read().reports_selection);
}

TEST(AppViewFields, NumberFieldsReportNumbersWithinTheLimits) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::NumberField, R"({"onChange": true, "min": 0, "max": 100, "onFocus": true, "onBlur": true})");
    s.apply(std::move(batch));
    focus_field(s, 1);
    s.window->type("12.");
    EXPECT_EQ(values_of(s.take_events(), EventName::Change), (std::vector<json::Value>{1, 12}));
    s.window->key("backspace");
    s.window->key("backspace");
    s.window->key("backspace");
    EXPECT_EQ(values_of(s.take_events(), EventName::Change), (std::vector<json::Value>{1, nullptr}));

    s.window->type("150");
    EXPECT_EQ(values_of(s.take_events(), EventName::Change), (std::vector<json::Value>{1, 15}));
    s.window->key("enter");
    EXPECT_EQ(text_of(s, 1), "100");
    auto events = s.take_events();
    EXPECT_EQ(values_of(events, EventName::Change), (std::vector<json::Value>{100}));
    EXPECT_TRUE(values_of(events, EventName::Focus).empty());

    // The app echoing the number it was sent leaves the text; 3 while the field shows 3.0 too.
    s.apply({op::SetProps{1, props(R"({"value": 100})")}});
    EXPECT_EQ(text_of(s, 1), "100");
    s.apply({op::SetProps{1, props(R"({"value": 2.5})")}});
    EXPECT_EQ(text_of(s, 1), "2.5");
}

TEST(AppViewEditors, CommitASecondAfterTheLastChange) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::Box, "{}");
    add(batch, 2, Kind::MarkdownEditor, R"({"onChange": true, "onCommit": true})", 1);
    s.apply(std::move(batch));
    focus_editor(s, 2);
    s.window->type("Hel");
    s.window->advance(gui::Duration::ms(600));
    s.window->type("lo");
    s.window->advance(gui::Duration::ms(600));
    EXPECT_TRUE(values_of(s.take_events(), EventName::Commit).empty());  // the wait restarted
    s.window->advance(gui::Duration::ms(500));
    EXPECT_EQ(values_of(s.take_events(), EventName::Commit), (std::vector<json::Value>{"Hello"}));
    // Leaving without a change sends no second commit.
    s.w().blur();
    s.draw();
    EXPECT_TRUE(values_of(s.take_events(), EventName::Commit).empty());

    // The node the app removes takes its waiting commit with it: the app has already let
    // go of the node, so a commit sent now would reach no handler.
    focus_editor(s, 2);
    s.window->type("!");
    EXPECT_EQ(values_of(s.take_events(), EventName::Change), (std::vector<json::Value>{"Hello!"}));
    s.apply({op::Remove{0, 1}});
    s.window->advance(gui::Duration::seconds(2));
    EXPECT_TRUE(s.take_events().empty());
}

// Files dropped on an editor go to the app whatever the node's props say.
TEST(AppViewEditors, FilesDroppedOnAnEditorAlwaysReachTheApp) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::RichTextEditor, "{}");
    s.apply(std::move(batch));
    s.draw();
    auto const bounds = s.window->bounds("node#1");
    ASSERT_TRUE(bounds) << "the editor's node is drawn";
    gui::Point const at{bounds->origin.x + 10, bounds->origin.y + 10};
    using Step = gui::FileDragEvent::Kind;
    s.w().dispatch_file_drag({Step::Entered, at, {}});
    s.draw();
    s.w().dispatch_file_drag({Step::Moved, at, {}});
    s.draw();
    s.w().dispatch_file_drag({Step::Dropped, at, {"/home/ann/a.png", "/home/ann/b.txt"}});
    s.draw();
    EXPECT_EQ(values_of(s.take_events(), EventName::Drop),
              (std::vector<json::Value>{json::Array{"/home/ann/a.png", "/home/ann/b.txt"}}));
}

TEST(AppViewEditors, TheAppsValueReplacesTheTextOnlyWhenItIsNotAnEcho) {
    Scene s;
    tree::Batch batch;
    add(batch, 1, Kind::CodeEditor, R"({"onChange": true, "onCommit": true, "value": "x = 1"})");
    s.apply(std::move(batch));
    focus_editor(s, 1);
    s.window->key("cmd-end");
    s.window->type("0");
    // The echo leaves the text and caret; the commit still follows a second after the change.
    s.apply({op::SetProps{1, props(R"({"value": "x = 10"})")}});
    EXPECT_EQ(s.read().editor_of(1)->read().head(), 6u);
    s.window->advance(gui::Duration::seconds(1));
    EXPECT_EQ(values_of(s.take_events(), EventName::Commit), (std::vector<json::Value>{"x = 10"}));
    // A text of the app's own replaces the source; leaving without typing commits nothing.
    s.apply({op::SetProps{1, props(R"({"value": "y = 2"})")}});
    EXPECT_EQ(source_of(s, 1), "y = 2");
    s.w().blur();
    s.draw();
    EXPECT_TRUE(values_of(s.take_events(), EventName::Commit).empty());
}
