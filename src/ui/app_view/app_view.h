// app_view: the view entity of one running app. It mirrors the app's node tree from the
// batches the app sends (apply), keeps the native companion of every node that needs one
// (companions.h), draws the tree with the component kit every frame (render), and sends
// the person's actions back as UiEvents through the sink the window gave it.
//
// Everything here lives on the UI thread and is reached only through the entity.
//
// States of the view as a whole: running, or faulted from a batch that carried a fault
// until the next batch without one (apply). While faulted the last screen stays drawn
// under a repair notice and no event leaves the view.
//
// Motion (moves/): every Box moves by its motion props through the view's Motions store.
// A removed Box that leaves with a motion is kept aside in the mirror (exits.cpp), drawn
// among its old siblings until its exit ends, and then forgotten. The overlay states kept
// per node (open, closed by the person, anchor bounds) and the toasts list are drawn by
// the overlay layer.
#pragma once

#include "ui/app_view/canvas.h"
#include "ui/app_view/companions.h"
#include "ui/app_view/paint.h"
#include "ui/app_view/props.h"
#include "ui/app_view/tree.h"
#include "ui/kit/containers.h"
#include "ui/kit/image.h"
#include "ui/kit/pages.h"
#include "ui/kit/table.h"
#include "ui/markdown/view.h"

#include "core/app.h"
#include "core/files.h"
#include "core/host.h"
#include "core/keys.h"
#include "core/tree.h"
#include "core/typing/wire.h"

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/focus.h"
#include "gui/input.h"
#include "gui/scroll.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv_ui::app_view {

namespace recording {
class Recorder;
}
namespace moves {
class Motions;
struct Coming;
}
namespace pointer {
struct Pointing;
}
namespace drag {
struct Board;
}
using Pointings = std::unordered_map<tree::NodeId, pointer::Pointing>;

using zorv_core::tree::Batch;
using zorv_core::tree::EventName;
using zorv_core::tree::UiEvent;

class AppView;
struct Drawing;
using Cx = gui::Context<AppView>;
using Sink = std::shared_ptr<std::function<void(UiEvent const&, gui::App&)> const>;
// Turns a kept file into its path on disk.
using FilePaths = std::shared_ptr<std::function<std::optional<std::filesystem::path>(zorv_core::files::FileRef const&)> const>;
// Carries a typing request for a shared cell ("table/id/column") to the space.
using TypingSink = std::shared_ptr<std::function<void(std::string const& key, zorv_core::typing::TypingAsk const&, gui::App&)> const>;
// Hears where this person's pointer is over a canvas that shows the members' pointers: the
// canvas's "cursors" key and the position on its plane, or none once the pointer left it.
using PointerSink = std::shared_ptr<std::function<void(std::string const& canvas, std::optional<std::pair<double, double>> at,
                                                       gui::App&)> const>;
// Whether the app may read and write the table a shared cell names: the shell knows the
// app's grants; a cell of any other table is refused before a typing session starts.
using TableAccess = std::shared_ptr<std::function<bool(std::string const& table)> const>;

// What the part renderer gets for one Part node of a layout app.
struct PartCall {
    std::vector<gui::Element> children;  // drawn already, in order
    zorv_core::tree::Props const& props;
    tree::NodeId node = 0;
    kit::PressHandler press;  // only when "onPress" is JSON true
    zorv_core::tree::Part part;
};
using PartRenderer = std::shared_ptr<std::function<gui::Element(PartCall, gui::Window&, gui::App&)> const>;
// The window's controls for the app (its screen's buttons), drawn by the view.
using PageControls = std::shared_ptr<std::function<gui::Element(gui::Window&, gui::App&)> const>;

struct Typing {
    std::string device;  // this device's typing id
    TypingSink sink;
};

struct ShownPages {
    std::vector<zorv_core::pages::PageEntry> entries;
    std::string opening;
    std::size_t position = 0;
    bool framed = false;
};

struct Printable {
    std::string markdown;
    std::optional<std::string> title;
};

class AppView {
public:
    static gui::Entity<AppView> create(gui::App& app, Sink sink);
    explicit AppView(Sink sink);

    // Applies one batch: the tree edits, then the results that travel with them. Gives the
    // batch's first refusal; the rest of the batch is applied all the same.
    std::optional<tree::Mismatch> apply(Batch batch, gui::Window& window, Cx& cx);
    void forget(std::vector<tree::NodeId> const& ids, gui::App& app);

    gui::Element render(gui::Window& window, Cx& cx);

    // Setters the window calls. The manifest also starts recording the app's batches when
    // the recording switch is on (recording.h).
    void set_manifest(zorv_core::app::AppManifest manifest, Cx& cx);
    void set_app_folder(std::filesystem::path folder, Cx& cx);
    void set_bottom_room(float px, Cx& cx);
    // What the repair notice says while the app is faulted: none while it is being
    // repaired; once its repair stopped, what happened and what helps.
    struct RepairWords {
        std::string title, detail;
        bool operator==(RepairWords const&) const = default;
    };
    void set_repair_words(std::optional<RepairWords> words, Cx& cx);
    void set_file_paths(FilePaths paths, Cx& cx);
    void draw_on_window_background(Cx& cx);
    void leave_tab_to_the_shell(Cx& cx);
    void set_media(std::shared_ptr<media::Media> media, Cx& cx);
    void set_devices(std::shared_ptr<capture::Devices> devices, Cx& cx);
    void set_on_screen(bool on, Cx& cx);
    void set_table_access(TableAccess access) { m_table_access = std::move(access); }
    void set_part_renderer(PartRenderer renderer, Cx& cx);
    void share_typing_with(Typing typing, Cx& cx);
    void hear_typing(std::string const& key, zorv_core::typing::TypingStep const& step, Cx& cx);

    // Events back to the app.
    // Sends only when the node is in the tree, its prop is JSON true and the app runs.
    void tell(tree::NodeId node, EventName event, zorv_core::json::Value value, std::string_view prop, gui::App& app) const;
    // The handler a kit press setter takes: sends `event` with a copy of `value`.
    kit::PressHandler press(tree::NodeId node, EventName event, zorv_core::json::Value value) const;
    void send(UiEvent event, gui::App& app) const;

    // Keys and pages.
    bool typing(gui::Window const& window) const;
    void focus(gui::Window& window);
    // Whether any text of the app has keyboard focus: a text field, a number field or an
    // editor. Plain keys and the space bar then belong to the text.
    bool text_focused(gui::Window const& window) const;
    bool shortcut_pressed(gui::Keystroke const& keystroke, gui::Window const& window, gui::App& app) const;
    bool page_key(gui::Keystroke const& keystroke, gui::App& app) const;
    bool go(int step, gui::App& app) const;
    void go_round(bool backwards, gui::Window& window);
    // A two-finger scroll over the app: a horizontal swipe towards a page that exists
    // follows the fingers and, let go far enough, steps the history.
    void swiped(gui::ScrollWheelEvent const& event, Cx& cx);
    std::optional<std::pair<std::vector<std::string>, std::size_t>> way_back() const;
    std::optional<tree::NodeId> opening_page() const;
    // Whether the app shows a page header of its own: its screen then draws no header bar,
    // and the screen's controls are drawn in that page's header.
    bool starts_with_page() const { return opening_page().has_value(); }
    void set_page_controls(PageControls controls) { m_page_controls = std::move(controls); }
    std::optional<std::string> title_of_page(tree::NodeId node, std::optional<std::string> own) const;
    std::optional<tree::NodeId> shown_dialog() const;
    bool menu_open() const;

    // Canvases and zoom views: the other members' pointers; the shell's zoom command,
    // which goes to the one under the mouse, else to the one used last, and answers false
    // (the shell then zooms otherwise) when none takes it, while faulted or while a menu
    // of the app is open; and the space bar held over one, which makes a press pan it.
    void show_pointers(std::vector<zorv_core::host::Pointer> pointers, Cx& cx);
    void share_pointer_with(PointerSink sink) { m_pointer_sink = std::move(sink); }
    std::vector<zorv_core::host::Pointer> const& pointers() const { return m_pointers; }
    bool zoom(canvas::ZoomStep step, gui::Window const& window, Cx& cx);
    bool canvas_key_down(gui::KeyDownEvent const& event, gui::Window const& window, Cx& cx);
    bool canvas_key_up(gui::KeyUpEvent const& event, Cx& cx);
    std::shared_ptr<canvas::Navigation const> navigation(tree::NodeId node) const;
    // The picture an app names in a prop: a kept file (with the file it is, for its name)
    // through the file paths, or a plain relative path inside the app's folder.
    std::optional<std::pair<kit::Picture, std::optional<zorv_core::files::FileRef>>> picture(zorv_core::json::Value const& src) const;
    // The pictures of Markdown texts; none without an app folder and file paths.
    markdown::PictureResolver pictures() const;
    // The nearest Page or Scroll above the node.
    std::optional<tree::NodeId> nearest_scroller(tree::NodeId node) const;

    // Layout parts.
    bool draws_part(zorv_core::tree::Part part) const;

    // Printing.
    Printable printable() const;

    // Shared texts.
    std::optional<std::string> shared_key(tree::NodeId node) const;

    // What the window and the tests read.
    tree::Tree const& mirror() const { return m_tree; }
    bool faulted() const { return m_faulted; }
    moves::Motions const& motions() const { return *m_moves; }
    // The carry board, one for the whole application: the shell shares one among its views.
    void share_board(std::shared_ptr<drag::Board> board) { m_board = std::move(board); }
    std::shared_ptr<drag::Board> const& board() const { return m_board; }
    std::uint64_t view_id() const { return m_view_id; }
    std::vector<tree::Aside> const& asides() const { return m_asides; }
    std::optional<std::string> const& note() const { return m_note; }
    std::vector<Toast> const& toasts() const { return m_toasts; }
    // A toast's card (overlays/toasts.cpp): its action, its close button, the pointer on it.
    void toast_pressed(std::uint64_t id, Cx& cx);
    void put_toast_away(std::uint64_t id, Cx& cx);
    void toast_hovered(std::uint64_t id, bool hovering, Cx& cx);
    // Menus (overlays/menus.cpp): opened from their anchor, stepped by pointer and keys; a
    // chosen entry closes the menu and tells the app.
    void toggle_from_anchor(tree::NodeId node, gui::Window& window, Cx& cx);
    void close_by_person(tree::NodeId node, zorv_core::json::Value value, gui::Window& window, Cx& cx);
    void menu_point(tree::NodeId node, std::size_t level, std::size_t index, Cx& cx);
    void menu_choose(tree::NodeId node, std::size_t level, std::size_t index, gui::Window& window, Cx& cx);
    void menu_key(tree::NodeId node, kit::overlay::MenuKey key, gui::Window& window, Cx& cx);
    // A key went down while the menu has focus: chooses the first enabled entry, however
    // deep, whose shortcut it is, and says whether it did.
    bool menu_shortcut(tree::NodeId node, gui::Keystroke const& keystroke, gui::Window& window, Cx& cx);
    // A tooltip's anchor: resting on it for 500 ms opens the tooltip, leaving closes it.
    void rest_on(tree::NodeId node, bool resting, Cx& cx);
    // Overlay nodes in document order: a later one is drawn above an earlier one.
    std::vector<tree::NodeId> overlays_in_order() const;
    std::optional<ShownPages> const& pages() const { return m_pages; }
    kit::PageMotion const& page_motion() const { return m_motion; }
    std::optional<Field> field_of(tree::NodeId node) const;
    std::optional<gui::Entity<editor::Editor>> editor_of(tree::NodeId node) const;
    std::optional<gui::FocusHandle> box_focus(tree::NodeId node) const;
    std::optional<Overlay> overlay(tree::NodeId node) const;
    MediaPlayer const* media_player(tree::NodeId node) const;
    CaptureView const* capture_view(tree::NodeId node) const;
    gui::ScrollHandle scroll_handle(tree::NodeId node) const;
    kit::Following following(tree::NodeId node) const;
    std::shared_ptr<gui::Bounds> area_bounds() const { return m_area_bounds; }
    std::size_t pending_strokes(tree::NodeId node) const;
    FilePaths const& file_paths() const { return m_file_paths; }
    std::optional<std::filesystem::path> const& app_folder() const { return m_app_folder; }

private:
    friend struct Drawing;
    friend struct Fields;
    friend struct Keys;
    friend struct Shared;

    // The navigations in search order, and the one the mouse is over (canvas_views.cpp).
    std::vector<canvas::Navigator> navigations() const;
    canvas::Navigator hovered_navigation(gui::Window const& window) const;

    // One frame (render.cpp): the area's focus upkeep, the frame's paint (theme, app colour,
    // page slide), the content drawn from the mirror, the app area with its listeners, and
    // what lies above the content (overlays, toasts, notices, the carry's marker and ghost).
    void keep_focus(gui::Window& window);
    Paint frame_paint(gui::Window& window, Cx& cx);
    gui::Div content_of(Drawing& drawing);
    gui::Div area_of(theme::Theme const& theme, Cx& cx);
    gui::Div with_layers_above(gui::Div area, Drawing& drawing, gui::Window& window, Cx& cx);

    // Applying (apply.cpp). A batch is recorded, then each operation is either held back
    // (a remove that starts an exit or moves the child later) or applied to the mirror,
    // whose outcome the pass takes.
    struct BatchPass;
    void record_batch(Batch const& batch);
    void moved_to(tree::NodeId parent, tree::NodeId child, BatchPass& pass) const;
    bool held_back(tree::Op const& operation, bool attached_later, BatchPass& pass, gui::Window& window, Cx& cx);
    void take_outcome(std::variant<tree::Applied, tree::Mismatch> outcome, BatchPass& pass, gui::Window& window, Cx& cx);
    void after_apply(tree::Applied applied, gui::Window& window, Cx& cx);
    void created(tree::NodeId node, std::optional<tree::Kind> kind, gui::Window& window, Cx& cx);
    void props_set(tree::applied::PropsSet const& set, Cx& cx);
    void removed(std::vector<tree::NodeId> const& ids, Cx& cx);
    void raise_toast(zorv_core::tree::op::Toast toast, Cx& cx);
    void toast_due(std::uint64_t id, Cx& cx);
    void send_toast_away(Toast& toast, gui::Instant now);
    gui::Task toast_timer(std::uint64_t id, gui::Duration after, Cx& cx);
    // The stack of toast cards at the bottom of the app; none without toasts.
    std::optional<gui::Element> toast_layer(theme::Theme const& theme, gui::Window& window, Cx& cx);
    void set_open(tree::NodeId node, bool open, std::optional<gui::Point> at, gui::Window& window, Cx& cx);
    void menu_settled(tree::NodeId node, kit::overlay::Outcome outcome, gui::Window& window, Cx& cx);
    // An open menu's backdrop and level panels.
    std::vector<gui::Element> menu_panels(tree::NodeId node, Overlay& record, kit::overlay::Look const& look,
                                          gui::Window& window, Cx& cx);
    void pages_sent(zorv_core::tree::op::Pages pages, Cx& cx);

    // Exits and asides (exits.cpp).
    using ExitCounts = std::unordered_map<tree::NodeId, std::uint32_t>;
    // `now` is the app's clock: the last frame may be long past when the batch comes.
    bool starts_exit(tree::NodeId parent, tree::NodeId child, ExitCounts& counts, gui::Instant now);
    bool glides_by_itself(tree::NodeId node) const;
    std::optional<std::string> identity_of(tree::NodeId node) const;
    bool comes_new(tree::NodeId node) const;
    std::optional<moves::Coming> coming(tree::NodeId node) const;
    void drop_aside(tree::NodeId node, gui::App& app);
    void drop_aside_holding(tree::NodeId node, gui::App& app);
    void drop_what_moved_elsewhere(std::vector<tree::NodeId> const& fading, gui::App& app);
    void drop_what_fades_among_reordered(std::set<tree::NodeId> const& reordered, gui::App& app);
    void drop_asides_under(std::vector<tree::NodeId> const& removed, gui::App& app);
    // The parent's children with its asides placed among them where they stood.
    std::vector<tree::NodeId> placed_children(tree::NodeId parent) const;
    // A long List whose rows are all texts is built only where it can be seen: its rows'
    // ids, looked over again when the tree changes (none when it is short or holds other
    // kinds), and what its rows keep between frames.
    struct LongList {
        std::uint64_t version = 0;
        gui::RowKeys keys;
        std::shared_ptr<gui::VariableRowsState> rows = std::make_shared<gui::VariableRowsState>();
        std::vector<std::size_t> tab_rows;  // the rows that hold a Tab stop, in order
        mutable std::vector<std::size_t> kept;  // built last frame wherever they were
    };
    // The List's rows when they are drawn only where they can be seen; none otherwise.
    LongList const* long_list(tree::NodeId list) const;
    // The rows of a long list built wherever they are, so that Tab and Shift+Tab reach
    // the rows they would reach with every row built: the first and last rows with a Tab
    // stop, the row that holds focus and the rows with a Tab stop on either side of it.
    std::vector<std::size_t> rows_kept_built(LongList const& rows, gui::Window const& window) const;
    // Neighbouring rows fading out in one batch close their rooms as one block.
    void close_together(std::vector<tree::NodeId> const& fading, gui::Instant now);
    // After a frame is drawn: ends finished exits and sends the motion-end reports.
    void after_frame(gui::Window& window, Cx& cx);
    void keys_follow(tree::NodeId node, bool made_now, gui::Window& window);
    // Overlay state and the layer drawn above the app (overlays/layer.cpp).
    void follow_open_prop(tree::NodeId node, Cx& cx);
    void open_state(tree::NodeId node, bool open, std::optional<gui::Point> at, Cx& cx);
    void settle_overlays(gui::Window& window);
    std::optional<gui::FocusHandle> first_field_in(tree::NodeId node) const;
    std::vector<gui::Element> overlay_elements(Drawing& drawing, Cx& cx);
    gui::Element dialog_element(Drawing& drawing, tree::NodeId node, tree::Node const& n, Overlay& record,
                                kit::overlay::Look const& look, Cx& cx);
    // The popover's panel, placed by its anchor (its backdrop is drawn apart).
    gui::Element popover_element(Drawing& drawing, tree::NodeId node, tree::Node const& n, Overlay& record,
                                 kit::overlay::Look const& look, Cx& cx);
    std::optional<gui::Element> tooltip_element(Drawing& drawing, tree::NodeId node, tree::Node const& n, Overlay& record,
                                                kit::overlay::Look const& look);

    // Fields, number fields and editors (fields.cpp, editors.cpp); each field's events go
    // to its handler with the node id while the view lives.
    using FieldHandler = void (AppView::*)(tree::NodeId, field::FieldEvent const&, Cx&);
    gui::Subscription watch(Field const& field, tree::NodeId node, FieldHandler handler, Cx& cx);
    void on_number_event(tree::NodeId node, field::FieldEvent const& event, Cx& cx);
    void bind_field(tree::NodeId node, tree::Kind kind, gui::Window& window, Cx& cx);
    void configure_field(tree::NodeId node, Cx& cx);
    void take_value(tree::NodeId node, std::string text, Cx& cx);
    void on_field_event(tree::NodeId node, field::FieldEvent const& event, Cx& cx);
    void bind_number(tree::NodeId node, gui::Window& window, Cx& cx);
    void configure_number(tree::NodeId node, Cx& cx);
    void take_number(tree::NodeId node, std::optional<double> value, Cx& cx);
    void typed_number(tree::NodeId node, std::string const& text, Cx& cx);
    void settle_number(tree::NodeId node, Cx& cx);
    void bind_editor(tree::NodeId node, tree::Kind kind, gui::Window& window, Cx& cx);
    void configure_editor(tree::NodeId node, Cx& cx);
    void take_editor_value(tree::NodeId node, std::string text, Cx& cx);
    void on_editor_event(tree::NodeId node, editor::EditorEvent const& event, Cx& cx);
    void commit_editor(tree::NodeId node, Cx& cx);
    // Commits typing not yet sent of nodes that are about to be forgotten.

    // Shared texts (shared.cpp).
    // The text a shared node's field or editor holds, and putting one into it (`merge`: an
    // outside change merged in under the person's selection).
    std::optional<std::string> held_text(tree::NodeId node) const;
    void hold_text(tree::NodeId node, std::string const& text, bool merge, Cx& cx);
    bool is_shared(tree::NodeId node) const;
    void shared_value(tree::NodeId node, std::string text, Cx& cx);
    void sync_from_holder(tree::NodeId node, Cx& cx);
    void send_typing(tree::NodeId node, Cx& cx);
    void typed_shared(tree::NodeId node, Cx& cx);
    void commit_shared(tree::NodeId node, Cx& cx);
    void commit_if_paused(tree::NodeId node, Cx& cx);
    void show_live(tree::NodeId node, Cx& cx);
    void show_cursors(tree::NodeId node, Cx& cx);

    // Media and capture (media.cpp).
    MediaShape media_shape(tree::NodeId node) const;
    CaptureShape capture_shape(tree::NodeId node) const;
    void media_created(tree::NodeId node, tree::Kind kind, Cx& cx);
    void capture_created(tree::NodeId node, tree::Kind kind, Cx& cx);
    void stop_media_of(std::vector<tree::NodeId> const& ids);

    // Cleared while the app is faulted: every handler sends through m_sink, which asks it.
    std::shared_ptr<bool> m_running = std::make_shared<bool>(true);
    Sink m_sink;
    std::shared_ptr<moves::Motions> m_moves;
    std::shared_ptr<Pointings> m_pointings;
    std::shared_ptr<drag::Board> m_board;
    std::uint64_t m_view_id = 0;  // this view's key on the carry board
    std::vector<tree::Aside> m_asides;  // in the order their exits started
    std::shared_ptr<recording::Recorder> m_recorder;
    tree::Tree m_tree;
    std::unordered_map<tree::NodeId, FieldBinding> m_fields;
    std::unordered_map<tree::NodeId, NumberBinding> m_numbers;
    std::unordered_map<tree::NodeId, EditorBinding> m_editors;
    std::unordered_map<tree::NodeId, SharedText> m_shared;
    // Per Canvas node, then per Zoom node; ordered so that target searches walk them alike
    // every time. A Zoom's placement is kept from the frame that drew it.
    std::map<tree::NodeId, std::shared_ptr<canvas::CanvasNode>> m_canvases;
    std::map<tree::NodeId, canvas::Navigator> m_zoom_navigations;
    mutable std::unordered_map<tree::NodeId, graphics::navigate::Placement> m_zoom_placements;
    std::unordered_map<tree::NodeId, MediaPlayer> m_players;
    std::unordered_map<tree::NodeId, CaptureView> m_captures;
    std::unordered_map<tree::NodeId, Overlay> m_overlays;
    std::vector<Toast> m_toasts;
    std::vector<zorv_core::host::Pointer> m_pointers;
    PointerSink m_pointer_sink;
    // Focus to restore at the next frame, from open overlays whose node was removed.
    std::vector<gui::FocusHandle> m_give_focus_back;
    std::optional<Typing> m_typing;
    TableAccess m_table_access;
    PartRenderer m_part_renderer;
    std::optional<zorv_core::app::AppManifest> m_manifest;
    PageControls m_page_controls;
    std::optional<std::filesystem::path> m_app_folder;
    FilePaths m_file_paths;
    std::optional<std::string> m_note;
    std::shared_ptr<media::Media> m_media;
    std::shared_ptr<capture::Devices> m_devices;
    // Keys.
    std::vector<tree::NodeId> m_auto_focus;
    std::optional<gui::FocusHandle> m_area_focus;
    std::unordered_map<tree::NodeId, gui::FocusHandle> m_box_focus;
    bool m_leave_tab = false;
    // Pages.
    std::optional<ShownPages> m_pages;
    kit::PageMotion m_motion;
    kit::Swipe m_swipe;
    // Per node, kept while the node lives.
    mutable std::unordered_map<tree::NodeId, gui::ScrollHandle> m_scrolls;
    mutable std::unordered_map<tree::NodeId, kit::Following> m_followings;
    // A Table's rows are read from its props as the table builds them; this names the rows
    // the table last worked out its columns' alignment from, made anew when "rows" or
    // "columns" change, so a long table's rows are read whole once per change.
    mutable std::unordered_map<tree::NodeId, std::shared_ptr<void const>> m_table_rows;
    mutable std::unordered_map<tree::NodeId, LongList> m_long_lists;
    std::uint64_t m_tree_version = 1;  // counts the changes of the mirror
    kit::BoundsCell m_page_body_bounds = std::make_shared<std::optional<gui::Bounds>>();
    std::set<tree::NodeId> m_created;  // since the last frame
    std::shared_ptr<gui::Bounds> m_area_bounds = std::make_shared<gui::Bounds>();
    float m_bottom_room = 0;
    std::optional<RepairWords> m_repair_words;
    bool m_on_window_background = false;
    bool m_faulted = false;
    bool m_on_screen = true;
};

}
