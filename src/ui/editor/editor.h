// editor: the entity behind the rich text, Markdown and code editor nodes.
//
// One text, `source` (Markdown in rich text mode, code otherwise), is all the editor keeps;
// its display blocks are presented from it after every change. Every position is a UTF-8
// byte offset into the whole source on a character boundary; UTF-16 appears only at the
// input-method boundary (input.h).
//
// One pipeline: every change the person makes goes through apply() (tables settled in
// rich text, blocks presented again, both ends snapped out of hidden syntax, one undo step
// recorded when the text changed). The owner's value arrives through set_text(), which
// clears the history and is never reported back. The owner hears the editor through
// EditorEvent: at most once a frame, the text before the selection.
//
// States: unfocused -> focused on focus_in() (Focused); focused -> unfocused on
// focus_out() or set_disabled(true) (Blurred). A composition runs from the first marked
// text (`composing_from` taken) until it is committed or ended; marked text is neither
// recorded nor reported. The caret blinks every 530 ms while focused and enabled, and
// rests while the window is inactive (the editor stays focused).
#pragma once

#include "ui/editor/edits/doc.h"
#include "ui/editor/edits/moves.h"
#include "ui/editor/edits/text.h"
#include "ui/editor/inlines/fill.h"
#include "ui/editor/markdown/present.h"
#include "ui/editor/picker/picker.h"
#include "ui/editor/table/actions.h"
#include "ui/editor/view/block.h"

#include "ui/field/history.h"
#include "ui/field/layout.h"
#include "ui/field/other_cursors.h"
#include "ui/field/suggest.h"
#include "ui/markdown/view.h"

#include "core/files.h"
#include "core/json.h"

#include "gui/clock.h"
#include "gui/entity.h"
#include "gui/executor.h"
#include "gui/focus.h"
#include "gui/forward.h"
#include "gui/geometry.h"
#include "gui/input.h"
#include "gui/input_handler.h"
#include "gui/scroll.h"
#include "gui/subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_ui::field {
class TextField;
}

namespace zorv_ui::editor {

namespace element {
class Shapes;
struct NearRows;
}

class Editor;
using Cx = gui::Context<Editor>;
using view::Range;

namespace editor_event {
struct Selected { std::size_t anchor = 0, head = 0; bool operator==(Selected const&) const = default; };
struct Changed { std::string text; bool operator==(Changed const&) const = default; };
struct Focused { bool operator==(Focused const&) const = default; };
struct Blurred { bool operator==(Blurred const&) const = default; };
struct OpenPage { view::PageLink link; bool operator==(OpenPage const&) const = default; };
struct Picked { field::Picked picked; bool operator==(Picked const&) const = default; };
struct Dropped { std::vector<std::string> paths; bool operator==(Dropped const&) const = default; };
struct UndoAsked { bool redo = false; bool operator==(UndoAsked const&) const = default; };
}
using EditorEvent = std::variant<editor_event::Selected, editor_event::Changed, editor_event::Focused,
                                 editor_event::Blurred, editor_event::OpenPage, editor_event::Picked,
                                 editor_event::Dropped, editor_event::UndoAsked>;

// The undo kinds as apply() takes them.
using field::StepKind;

// A block's text as the last paint laid it out: its geometry and where it stood.
struct Painted {
    std::shared_ptr<field::Geometry const> geometry;
    gui::Bounds bounds;  // window coordinates
    gui::Point origin() const { return bounds.origin; }
};

struct BlockDrag {
    enum class State { None, Held, Moving };
    State state = State::None;
    std::optional<std::size_t> target;  // the unit goes before this block
    edits::Unit unit;
    gui::Point grab;     // the pointer's offset from the row's origin at the press
    gui::Point pointer;  // the pointer's last position
    bool active() const { return state != State::None; }
};

enum class TableMenuKind { Row = 0, Column = 1, Table = 2 };

struct TableMenu {
    std::size_t cell = 0;  // a block index
    gui::Point at;
    TableMenuKind kind = TableMenuKind::Row;
    bool operator==(TableMenu const&) const = default;
};

// One entry of a table menu: the action, whether it can run now, whether it is checked.
struct TableEntry {
    table::Action action;
    bool enabled = true;
    bool checked = false;
};

// The open insert menu.
struct Picker {
    picker::MenuKind kind = picker::MenuKind::Blocks;
    std::size_t list = 0;  // the suggestion list, for a suggestion menu
    std::size_t trigger_start = 0;
    std::size_t query_start = 0;
    std::size_t highlighted = 0;
    bool operator==(Picker const&) const = default;
};

// The open find bar of a code or Markdown editor.
struct Find {
    std::optional<std::size_t> current;
    std::optional<gui::Entity<field::TextField>> field;
    gui::Subscription subscription;
};


inline constexpr gui::Duration blink_period = gui::Duration::ms(530);

class Editor {
public:
    // Document.
    std::string source;
    std::optional<std::string> language;  // absent: rich text mode
    std::vector<view::Block> blocks;
    std::optional<std::size_t> reveal_at;
    std::optional<Range> revealed;
    markdown::FootnoteMemo footnotes;
    field::History history;

    // Selection and caret.
    std::size_t start = 0;
    std::size_t end = 0;
    bool reversed = false;
    std::optional<float> goal_x;
    std::optional<Range> marked;
    std::optional<field::TextState> composing_from;
    std::optional<std::size_t> press_anchor;

    // Settings given by the owner.
    std::string placeholder;
    bool disabled = false;
    bool shared = false;  // the owner keeps the undo history
    std::vector<field::SuggestionList> suggestions;
    std::vector<picker::PageChoice> pages;
    zorv_ui::markdown::PictureResolver file_paths;  // pictures of file lines and notes
    std::vector<field::Cursor> others;
    std::optional<gui::ScrollHandle> scroll;
    std::shared_ptr<gui::Bounds> viewport;

    // Focus, caret and report.
    gui::FocusHandle focus;
    std::vector<gui::Subscription> subscriptions;
    bool focused = false;
    bool caret_visible = true;
    gui::Task blink;
    bool changed = false;
    bool report_scheduled = false;
    std::optional<std::pair<std::size_t, std::size_t>> reported;
    bool reveal_caret = false;
    // The text, the selection or the composition moved: the input method is told at the next
    // paint (it then asks for bounds again, and drops a composition the editor ended).
    bool tell_input_method = false;

    // Layout written back while drawing, one entry per block.
    std::vector<std::optional<Painted>> painted;
    std::vector<std::optional<gui::Bounds>> row_bounds;
    std::vector<std::optional<gui::Bounds>> text_bounds;
    std::shared_ptr<gui::Bounds> caret_bounds = std::make_shared<gui::Bounds>();
    std::vector<gui::ScrollHandle> table_scrolls;
    // The block texts laid out in the last two frames, kept for the blocks an edit left as
    // they were.
    std::shared_ptr<element::Shapes> shapes;
    // The rows' heights as last laid out, so that rows far from the window's visible part
    // stand as spacers instead of being laid out.
    std::shared_ptr<element::NearRows> near;

    // Overlays and gestures.
    std::optional<Picker> picker;
    std::optional<Find> find;
    std::vector<Range> found;
    BlockDrag drag;
    std::optional<TableMenu> table_menu;
    std::optional<std::size_t> hovered_table;
    std::optional<std::size_t> drop_at;

    // Construction and settings (editor.cpp).
    static Editor make(gui::Window& window);
    bool code_mode() const { return language.has_value(); }
    std::size_t head() const { return reversed ? start : end; }
    std::size_t anchor() const { return reversed ? end : start; }
    edits::Doc doc() const { return {source, blocks}; }
    field::TextState state() const { return {source, start, end, reversed}; }
    void set_text(std::string_view text, Cx& cx);
    void set_mode(std::optional<std::string> language, Cx& cx);
    void set_disabled(bool disabled, Cx& cx);
    void set_placeholder(std::string text, Cx& cx);
    void set_suggestions(std::vector<field::SuggestionList> lists, Cx& cx);
    void set_pages(std::vector<picker::PageChoice> pages, Cx& cx);
    void insert_pictures(std::vector<zorv_core::files::FileRef> const& files, Cx& cx);

    // The pipeline (editor.cpp).
    void apply(edits::Edited edit, StepKind kind, Cx& cx);
    std::size_t snap(std::size_t offset) const;
    void reshape();
    // The labels chips show now: a page's label, a mention's trigger and entry label.
    inlines::Labels chip_labels() const;
    void set_selection(std::size_t anchor, std::size_t head, bool flip, Cx& cx);
    void restore(field::Undoing const& undoing, Cx& cx);
    void end_composition(Cx& cx);
    void lift(std::size_t block, gui::Point pointer, gui::Window& window, Cx& cx);
    void drag_to(gui::Point pointer, Cx& cx);
    void put_down(Cx& cx);

    // Focus, blink and the once-a-frame report (focus.cpp).
    void watch_focus(gui::Window& window, Cx& cx);
    void focus_in(Cx& cx);
    void focus_out(gui::Window& window, Cx& cx);
    void restart_blink(Cx& cx);
    void schedule_report(gui::Window& window, Cx& cx);
    void report_now(Cx& cx);

    // Caret motion (motion.cpp).
    std::size_t step(std::size_t offset, bool forward) const;
    std::size_t word_step(std::size_t offset, bool forward) const;
    std::size_t row_edge(std::size_t offset, bool to_end) const;
    void horizontal(bool forward, bool extend, Cx& cx);
    void move_by_word(bool forward, Cx& cx);
    void by_word(bool forward, Cx& cx);
    void move_to_row_edge(bool to_end, Cx& cx);
    void line_edge(bool to_end, Cx& cx);
    void document_edge(bool to_end, bool extend, Cx& cx);
    void vertical(int rows, bool extend, Cx& cx);
    std::size_t entering(std::size_t block, bool downward, float x) const;
    void select_all(Cx& cx);

    // Editing commands (commands.cpp).
    void enter(Cx& cx);
    void newline(Cx& cx);
    void backspace(Cx& cx);
    void delete_forward(Cx& cx);
    void delete_to(std::size_t target, Cx& cx);
    void delete_to_line_start(Cx& cx);
    void copy(gui::App& app) const;
    void cut(gui::App& app, Cx& cx);
    void paste(gui::App& app, Cx& cx);
    void paste_text(std::string_view text, Cx& cx);
    void undo_redo(bool redo, Cx& cx);
    bool indent(Cx& cx);   // false: the key goes on
    bool shifted(bool outdent, Cx& cx);
    bool toggled(edits::Mark mark, Cx& cx);
    bool dismiss(gui::Window& window, Cx& cx);

    // Tables (tables.cpp).
    std::optional<Range> table_cells(std::size_t index) const;
    void select_whole(std::size_t a, std::size_t b, Cx& cx);
    std::vector<std::optional<TableEntry>> table_menu_actions(TableMenuKind kind) const;
    void table_act(table::Action const& action, Cx& cx);
    std::optional<std::size_t> cell_at(std::size_t offset) const;  // the caret block, when a cell
    bool table_shift(std::size_t cell, bool outdent, Cx& cx);
    void table_enter(std::size_t cell, Cx& cx);
    bool table_backspace(Cx& cx);  // true: the table decided
    bool table_delete(Cx& cx);
    std::string fit_into_cell(std::size_t at, std::string_view text) const;

    // Typing and input methods (input.cpp).
    void type_text(std::optional<Range> range, std::string_view text, Cx& cx);
    void commit_text(std::optional<Range> range, std::string_view text, Cx& cx);
    void mark_text(std::optional<Range> range, std::string_view text, std::optional<gui::Utf16Range> selected, Cx& cx);
    std::vector<gui::Bounds> range_bounds(std::size_t a, std::size_t b) const;

    // The insert menu (insert_menu.cpp).
    std::vector<picker::Choice> picker_choices() const;
    void refresh_picker();
    bool pick_step(bool forward, Cx& cx);
    void pick(std::size_t index, Cx& cx);
    std::string page_trigger() const;
    std::vector<std::string> page_triggers() const;

    // Find (find.cpp).
    std::vector<Range> matches() const;
    bool open_find(gui::Window& window, Cx& cx);
    void found_from(std::size_t offset, Cx& cx);
    void find_step(bool forward, Cx& cx);
    std::string find_status() const;

    // The pointer (pointer.cpp).
    std::optional<std::size_t> offset_at(gui::Point point) const;
    void pointer_down(gui::MouseDownEvent const& press, gui::Window& window, Cx& cx);
    void select_drag(gui::Point pointer, Cx& cx);
    void dropped(std::vector<std::string> paths, gui::Window& window, Cx& cx);
    void toggle_check(std::size_t block, Cx& cx);

    // The view (render.cpp).
    gui::Element render(gui::Window& window, Cx& cx);

    // Shared by the parts above.
    bool caret_block_at(std::size_t index) const;
    std::optional<std::size_t> caret_block_of(std::size_t offset) const;
    std::size_t display_of(std::size_t block, std::size_t offset) const;
    // Changes the selection as a find match or an input method sets it: unsnapped.
    void select_raw(std::size_t s, std::size_t e, Cx& cx);
    void after_selection(Cx& cx);

private:
    void arm_blink(Cx& cx);
};

// The page and params of a pressed page chip as the app's value.
zorv_core::json::Value page_value(view::PageLink const& link);
// A page from one entry of the node's "links" list; none unless "label" and "page" are texts.
std::optional<picker::PageChoice> read_page_choice(zorv_core::json::Value const& value);

}
