// text_field: the one text input of the program, an entity of the UI framework.
//
// Text is UTF-8 and every position is a byte offset on a character boundary; positions
// handed in are clamped (limited to the text, then moved back to a boundary). A field has
// one selection (`start` <= `end`, the caret at `start` when `reversed`, which is never
// set for an empty selection); other people's carets are only drawn.
//
// Every change of the text passes through edit() and apply(): filters, one undo step,
// one `Changed` event. set_text() and merge_in() replace the text from outside with no
// event. The owner hears the field only through FieldEvent.
//
// States: unfocused -> focused on focus_in() (Focused); focused -> unfocused on
// focus_out() or set_disabled(true) (Blurred). A composition runs from the first marked
// text (`before_composition` taken) until commit_composition() or an insert ends it.
// The caret blinks every 530 ms while focused and enabled, and rests while the window is
// inactive (the field stays focused); the blink task dies with the field.
#pragma once

#include "ui/field/field_text.h"
#include "ui/field/history.h"
#include "ui/field/layout.h"
#include "ui/field/look.h"
#include "ui/field/other_cursors.h"
#include "ui/field/presence.h"
#include "ui/field/suggest.h"

#include "gui/clock.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/focus.h"
#include "gui/forward.h"
#include "gui/geometry.h"
#include "gui/input.h"
#include "gui/input_handler.h"
#include "gui/subscription.h"
#include "gui/text.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::field {

class TextField;
using Cx = gui::Context<TextField>;

namespace field_event {
// The text is shared with the field, not copied: an event of a long text costs no copy.
struct Changed { FieldText text; bool operator==(Changed const&) const = default; };
struct Submitted { std::string text; bool operator==(Submitted const&) const = default; };
struct Picked { field::Picked picked; bool operator==(Picked const&) const = default; };
struct Focused { bool operator==(Focused const&) const = default; };
struct Blurred { bool operator==(Blurred const&) const = default; };
struct Selected { std::size_t anchor = 0, head = 0; bool operator==(Selected const&) const = default; };
struct UndoAsked { bool redo = false; bool operator==(UndoAsked const&) const = default; };
}
using FieldEvent = std::variant<field_event::Changed, field_event::Submitted, field_event::Picked, field_event::Focused,
                                field_event::Blurred, field_event::Selected, field_event::UndoAsked>;

struct Rows {
    std::size_t min = 1;
    std::size_t max = 1;
    bool operator==(Rows const&) const = default;
};

enum class DragUnit { Character, Word, Line };

struct DragGesture {
    std::size_t start = 0;  // the origin range
    std::size_t end = 0;
    DragUnit unit = DragUnit::Character;
};

struct LastLayout {
    gui::Bounds bounds;  // window coordinates
    gui::Size content;
};

// A row of the suggestion menu as the view last built it.
struct MenuRow {
    std::string key;  // the entry's value
    std::string label;
    std::optional<std::string> detail;
    std::optional<std::string> icon;
    bool operator==(MenuRow const&) const = default;
};

struct Shaped {
    std::shared_ptr<Geometry const> laid_out;  // shared with the field's last layout
    Display display;
    Geometry const& geometry() const { return *laid_out; }
};

inline constexpr gui::Duration blink_period = gui::Duration::ms(530);

enum class Deletion { Backspace, Delete, WordLeft, WordRight, ToLineStart, ToLineEnd };
enum class EnterKey { Enter, Newline, CommandEnter };

struct ShapeMemo;

class TextField {
public:
    // State (the fields whose comment starts with "setting" the owner may set directly,
    // asking for a redraw afterwards).
    FieldText text;
    std::optional<std::pair<std::size_t, std::size_t>> marked;
    std::optional<TextState> before_composition;
    std::optional<Rows> lines;  // setting: multi-line when present
    std::size_t start = 0;
    std::size_t end = 0;
    bool reversed = false;
    bool after_wrap = true;
    std::optional<float> goal_x;
    std::optional<DragGesture> drag_gesture;
    gui::Point scroll_offset;
    std::optional<LastLayout> last_layout;
    History history;
    std::vector<SuggestionList> suggestions;
    std::optional<Suggesting> suggesting;
    Presence suggestion_presence;
    std::vector<MenuRow> menu_entries;
    std::optional<std::size_t> cached_highlight;
    std::vector<Cursor> cursors;
    std::string placeholder;  // setting
    gui::FocusHandle focus_handle;
    std::vector<gui::Subscription> focus_subscriptions;
    gui::Task blink_task;
    bool caret_visible = true;
    bool reveal_caret = false;
    std::optional<float> text_size;
    std::shared_ptr<std::optional<gui::Bounds>> bounds_cell = std::make_shared<std::optional<gui::Bounds>>(gui::Bounds{});
    std::shared_ptr<gui::Bounds> menu_area;
    bool submit_on_enter = false;  // setting
    bool password = false;         // setting
    bool numeric = false;          // setting
    bool disabled = false;
    bool focused = false;
    bool focus_from_press = false;
    bool undo_by_owner = false;     // setting
    bool reports_selection = false;  // setting
    bool report_pending = false;
    std::optional<std::pair<std::size_t, std::size_t>> last_reported;
    mutable std::shared_ptr<ShapeMemo const> shape_memo;  // the last shaping, reused while its inputs hold

    // Creation and settings.
    static TextField make(gui::Window& window);
    TextField multi_line(std::size_t min_rows, std::size_t max_rows) &&;
    bool is_multi_line() const { return lines.has_value(); }
    std::size_t caret() const { return reversed ? start : end; }
    std::size_t anchor() const { return reversed ? end : start; }
    void set_placeholder(std::string text, Cx& cx);
    void set_cursors(std::vector<Cursor> list, Cx& cx);
    void set_disabled(bool disabled, Cx& cx);
    void set_suggestions(std::vector<SuggestionList> lists, Cx& cx);

    // The editing core (text_field.cpp).
    void set_text(std::string_view text, Cx& cx);
    void clear(Cx& cx) { set_text("", cx); }
    void edit(std::size_t start, std::size_t end, std::string_view text, StepKind kind, Cx& cx);
    // `composed_from`: the state before a composition, when the change ends one.
    void apply(std::size_t start, std::size_t end, std::string_view text, StepKind kind,
               std::optional<TextState> composed_from, Cx& cx);
    std::optional<std::string> accepted(std::size_t start, std::size_t end, std::string_view text) const;
    void merge_in(std::string_view text, Cx& cx);
    void restore(Undoing const& undoing, Cx& cx);
    void submit(Cx& cx);
    void set_selection(std::size_t start, std::size_t end, bool reversed, bool after_wrap, Cx& cx);
    void select_all(Cx& cx);
    TextState state() const { return {text, start, end, reversed}; }

    // Focus, blink and selection reports (text_field_focus.cpp).
    void focus(gui::Window& window) const;
    void watch_focus(gui::Window& window, Cx& cx);
    void focus_in(gui::Window& window, Cx& cx);
    void focus_out(gui::Window& window, Cx& cx);
    void restart_blink(Cx& cx);
    void schedule_selection_report(gui::Window& window, Cx& cx);

    // Shaping (text_field_shape.cpp).
    Metrics metrics(Theme const& theme) const;
    Display display() const;
    std::vector<gui::TextRun> runs(Display const& display, gui::Font const& font, Theme const& theme) const;
    Shaped shape(gui::Window& window, Theme const& theme, float available_width) const;
    // The layout of a display, at a wrap width or unwrapped; reshapes only the lines that
    // changed since the last layout.
    std::shared_ptr<Geometry const> lay_out(gui::TextShaper& shaper, Display const& shown, std::vector<gui::TextRun> runs,
                                            Metrics const& m, std::optional<float> wrap) const;

    // Input methods (ime.cpp).
    void commit_composition(Cx& cx);
    std::vector<gui::Bounds> range_bounds(std::size_t start, std::size_t end, gui::Bounds element, gui::Window& window) const;
    void insert_text(std::optional<std::pair<std::size_t, std::size_t>> range, std::string_view text, Cx& cx);
    void set_marked_text(std::optional<std::pair<std::size_t, std::size_t>> range, std::string_view text,
                         std::optional<gui::Utf16Range> selected, Cx& cx);
    void select_range(std::size_t start, std::size_t end, Cx& cx);

    // Suggestions (text_field_suggest.cpp).
    bool menu_shown() const;
    void follow_suggestions(Cx& cx);
    void pick_suggestion(std::size_t row, Cx& cx);
    void close_suggestions(Cx& cx);
    std::vector<MenuRow> shown_rows() const;
    void point_at_row(std::size_t row, Cx& cx);

    // Commands (commands.cpp, commands_pointer.cpp).
    void horizontal(bool right, bool extend, Cx& cx);
    void by_word(bool right, bool extend, Cx& cx);
    void jump_to_text_edge(bool to_end, bool extend, Cx& cx);
    void vertical(int delta, bool extend, gui::Window& window, Cx& cx);
    struct VisualLine {
        std::size_t start = 0, end = 0;
        bool soft_wrapped = false;
    };
    VisualLine visual_line(std::size_t offset, gui::Window& window) const;
    void line_edge(bool to_end, bool extend, gui::Window& window, Cx& cx);
    void delete_range(std::size_t from, std::size_t to, StepKind kind, Cx& cx);
    void delete_by(Deletion what, gui::Window& window, Cx& cx);
    void enter_key(EnterKey which, gui::ActionControl& control, Cx& cx);
    void copy(gui::App& app) const;
    void cut(gui::App& app, Cx& cx);
    void paste(gui::App& app, Cx& cx);
    void undo_redo(bool redo, Cx& cx);
    void move_highlight(int delta, Cx& cx);
    void press(gui::MouseDownEvent const& event, gui::Window& window, Cx& cx);
    // The middle button: the caret goes to the point and the primary selection is typed there.
    void paste_primary(gui::MouseDownEvent const& event, gui::Window& window, Cx& cx);
    void drag_to(gui::Point position, gui::Window& window, Cx& cx);
    bool scrolled(gui::ScrollDelta delta, gui::Window& window, Cx& cx);

    // The view (view.cpp).
    gui::Element render(gui::Window& window, Cx& cx);

private:
    void after_change(Cx& cx, bool reveal);
    void arm_blink(Cx& cx);
    void place_caret(std::size_t target, bool extend, bool after_wrap, Cx& cx);
    std::pair<std::size_t, std::size_t> unit_range(DragUnit unit, std::size_t caret, std::size_t character) const;
    std::optional<Shaped> shaped_for_last_layout(gui::Window& window) const;
    // A press at a window point: focus taken from the pointer, a composition committed,
    // the point in the text's coordinates; none while disabled or before the first layout.
    struct Pressed {
        Shaped shaped;
        gui::Point point;
    };
    std::optional<Pressed> pressed_at(gui::Point position, gui::Window& window, Cx& cx);
};

}
