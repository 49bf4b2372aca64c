// window: one window's frames, input dispatch and focus.
//
// A frame runs in a fixed order: next-frame callbacks; render (the root view and every
// view inside it build a fresh element tree); request layout (one layout node per
// element); layout; prepaint (tree order: bounds, scroll offsets, hitboxes, focus and Tab
// order, custom prepaint hooks; deferred elements after the main tree, by priority); paint
// (the display list, custom paint hooks, one-frame window listeners and input handlers);
// then element state nobody asked for this frame is dropped and deferred calls run.
// Prepaint runs for every laid-out element, clipped or not; paint culls what lies
// outside the clip.
//
// Input is dispatched against the last drawn frame. Pointer events go along the path
// from the root to the topmost element under the pointer: capture phase root to target,
// then bubble target to root; an occluding element hides everything below it. Keys go
// along the focus path in this order:
//   1. keystroke interceptors (the app's);
//   2. reserved bindings (the program's own keys), so no listener can trap them;
//   3. key-down listeners, capture root to focused, then bubble focused to root;
//   4. key bindings from the nearest key context outward, then context-free ones; each
//      action goes through capture then bubble handlers, then the app's handlers, and a
//      declined action lets the next binding try;
//   5. Enter or Space on a focused element with click listeners: a keyboard click;
//      Tab and Shift+Tab: next or previous tab stop;
//   6. text input: the typed character to the focused input handler.
#pragma once

#include "gui/accessible_object.h"
#include "gui/app.h"
#include "gui/display_list.h"
#include "gui/element.h"
#include "gui/focus.h"
#include "gui/input.h"
#include "gui/input_handler.h"
#include "gui/layout.h"
#include "gui/text.h"

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gui {

class LineCache;

enum class Appearance { Light, Dark };

inline constexpr Duration tooltip_delay = Duration::ms(500);
inline constexpr int tooltip_priority = 1'000'000;
// The dragged view paints above everything, menus and tooltips included.
inline constexpr int drag_priority = 2'000'000;
// Boxes nested deeper than this are drawn without their children: every pass over the
// tree (layout, prepaint, paint) goes down one call per level, and an app's tree can
// nest without bound.
inline constexpr int max_element_depth = 1024;

struct WindowOptions {
    Size viewport{1440, 900};
    float scale_factor = 1;
    Appearance appearance = Appearance::Light;
    bool active = true;
    float line_height = 20;  // the pixels of one line-unit scroll step
};

using RootRender = std::function<Element(Window&, App&)>;

class Window {
public:
    Window(App& app, WindowOptions options, std::shared_ptr<TextShaper> shaper, RootRender root);
    ~Window();
    Window(Window const&) = delete;
    Window& operator=(Window const&) = delete;

    WindowId id() const { return m_id; }
    App& app() { return m_app; }
    Size viewport() const { return m_options.viewport; }
    void resize(Size viewport);
    float scale_factor() const { return m_options.scale_factor; }
    void set_scale_factor(float scale);
    bool is_active() const { return m_options.active; }
    void set_active(bool active);
    Subscription observe_activation(std::function<void(Window&, App&)> f);
    // Minimising and zooming (filling the screen, or back to the size before) are asked of
    // the host, which hears each ask through its observer and shows the window so; the
    // flags say what the window last asked or the host last reported (a platform change of
    // its own, such as the title bar's maximise button, comes back through set_maximized).
    // Headless, only the flags change. Coming back to the front ends the minimised state.
    enum class PlacementAsk : std::uint8_t { Minimize, Zoom };
    void minimize();
    void zoom();
    bool is_minimized() const { return m_minimized; }
    bool is_maximized() const { return m_maximized; }
    void set_maximized(bool maximized) { m_maximized = maximized; }
    Subscription observe_placement(std::function<void(PlacementAsk, Window&, App&)> f);
    Appearance appearance() const { return m_options.appearance; }
    void set_appearance(Appearance appearance);
    Subscription observe_appearance(std::function<void(Window&, App&)> f);
    // Asks the platform for its character palette (emoji and symbols) at the focused text
    // input's caret; what the person picks there comes back as typed text. The host that
    // draws the window observes it; headless nobody does.
    void show_character_palette();
    Subscription observe_character_palette(std::function<void(Window&, App&)> f);
    float line_height() const { return m_options.line_height; }
    TextShaper& text_shaper() { return *m_shaper; }

    // Frames.
    void refresh();
    bool needs_draw() const { return m_dirty; }
    void draw();
    std::uint64_t frame_count() const { return m_frame_index; }
    // The frame's "now", taken once at the frame's start.
    Instant frame_instant() const { return m_frame_instant; }
    // Asks for the next frame of an animation: one drawn at a later instant. An animation
    // drawn again at the same instant draws the same picture, so a host whose clock stands
    // still (the tests' fixed clock) waits for time to move instead of drawing it again.
    void request_animation_frame();
    // Whether the frame asked for is owed to animations alone and the clock still reads the
    // last frame's instant.
    bool waits_for_time() const;
    // Runs once at the start of the next frame (and asks for it); one per owner key.
    void on_next_frame(std::function<void(Window&, App&)> f, std::optional<std::string> owner = {});
    // Runs once after the current frame is drawn (or after the next one, outside a frame).
    void defer(std::function<void(Window&, App&)> f);
    // The auto-scroll slot: bounds (window coordinates) that scroll boxes around the
    // element being prepainted should bring into view. A scrolling box takes it after
    // its children's prepaint, moves no more than needed, and leaves the target where it
    // now lies for the boxes around it; the slot is emptied at the end of the frame.
    void set_auto_scroll(Bounds target) {
        m_auto_scroll = target;
        m_auto_scroll_from = -1;
    }
    std::optional<Bounds> take_auto_scroll() { return std::exchange(m_auto_scroll, std::nullopt); }
    std::optional<Bounds> auto_scroll() const { return m_auto_scroll; }
    // Brings the focused element into view in the next frame (a keyboard focus change
    // asks for it on its own).
    void reveal_focused() { m_reveal_focused = true; refresh(); }

    // Element state under the current element path, created on first ask and dropped
    // after a frame that does not ask for it.
    template<class S, class Init>
    S& element_state(std::string const& key, Init&& init);
    // An entity kept as element state: made by init() on the first ask, released after a
    // frame that does not ask. Its notify redraws this window, so a render-once component
    // (no view of its own) redraws the view it is drawn in.
    template<class T, class Init>
    Entity<T> element_entity(std::string const& key, Init&& init);
    // The current element path (for hooks and renders).
    std::string const& element_path() const { return m_path; }

    // Painting, for on_paint hooks.
    void paint(Primitive primitive) { m_building.display->items.push_back(std::move(primitive)); }
    // The corner radii of the box being painted (its hooks clip pictures to them).
    Corners<float> current_radii() const { return m_current_radii; }
    DisplayList const& display_list() const { return *m_rendered->display; }
    // The same list, shared: it never changes once drawn, so a painter keeps it to compare
    // with the next frame's without a copy.
    std::shared_ptr<DisplayList const> shared_display_list() const { return m_rendered->display; }
    // Listeners for the whole window, valid for the next frame's input only. Moves and
    // releases reach them wherever the pointer is (inside the window or, while a button
    // is held, outside it), so the element that holds a press hears it end anywhere.
    void on_mouse_event(std::function<void(MouseMoveEvent const&, Window&, App&)> f);
    void on_mouse_up(std::function<void(MouseUpEvent const&, Window&, App&)> f);
    // Files dragged in from other programs, at every step (entered, moved, dropped,
    // exited) wherever they are over the window; the listener answers whether it takes
    // the files at that point.
    void on_file_drag(std::function<bool(FileDragEvent const&, Window&, App&)> f);
    // A text input drawn this frame: typing goes to the one whose handle has focus.
    void handle_input(FocusHandle handle, std::shared_ptr<InputHandler> handler);
    InputHandler* input_handler();
    // The focused component says where its characters are has changed (after layout):
    // observers (the host, which places the input method's candidate window) hear of it
    // once the frame is drawn, when input_handler() is the new one.
    void notify_input_positions_changed();
    Subscription observe_input_positions(std::function<void(Window&, App&)> f);

    // Hit testing, for prepaint and paint hooks.
    int insert_hitbox(Bounds bounds, bool blocking);
    bool is_hitbox_hovered(int hitbox) const;
    // The hitbox that takes the pointer: the top one under it, not only one under it.
    bool is_hitbox_topmost(int hitbox) const;
    std::optional<CursorStyle> cursor() const;

    // Where the element marked `inner` was laid out inside the one marked `outer` (an
    // element around it), scroll offsets left out; none unless both are marked in the
    // frame being drawn. For prepaint hooks.
    std::optional<Point> laid_out_offset(LayoutMark const& inner, LayoutMark const& outer) const;

    // The roles and states of the last frame's boxes, by element id, in tree order.
    std::vector<std::pair<std::string, Accessibility>> accessibility_tree() const;
    std::optional<Accessibility> accessibility_of(std::string const& element_id) const;
    // The last frame's accessible boxes in tree order, each after its parent.
    std::vector<AccessibleObject> accessible_objects() const;
    // What assistive technology asks of an object (by its key) in the last frame: its
    // click, as Enter on it would give; focus for it (the first focus inside it). False when
    // the object is gone or does not do that.
    bool click_accessible(std::string const& key);
    bool focus_accessible(std::string const& key);
    // What assistive technology asks of a text field (its whole text) and of a slider (its
    // value); false when the object takes no such thing.
    bool set_accessible_text(std::string const& key, std::string const& text);
    bool set_accessible_value(std::string const& key, double value);

    // Laid-out bounds by element id (the id's own text, such as "row#3"), from the last
    // frame; and a dump of all of them in tree order.
    std::optional<Bounds> bounds_of(std::string const& element_id) const;
    std::vector<std::pair<std::string, Bounds>> element_bounds() const;
    // The contents of the last frame's text elements in tree order, those of the views
    // drawn inside it included.
    std::vector<std::string> texts() const;
    bool is_element_hovered(std::string const& element_id) const;
    // True when the element's own hitbox is the top one under the pointer (nothing drawn
    // above it there, its children included).
    bool is_element_topmost(std::string const& element_id) const;
    bool is_dragging() const { return m_drag && m_drag->active; }

    // Input.
    void dispatch_mouse_down(MouseDownEvent e);
    void dispatch_mouse_up(MouseUpEvent e);
    void dispatch_mouse_move(MouseMoveEvent e);
    void dispatch_scroll(ScrollWheelEvent e);
    void dispatch_pinch(PinchEvent e);
    // True when a drop target or a file-drag listener takes the files at the point (on a
    // drop: took them).
    bool dispatch_file_drag(FileDragEvent e);
    // True when something took the key.
    bool dispatch_key_down(KeyDownEvent e);
    void dispatch_key_up(KeyUpEvent e);
    // Sends an action along the focus path as a binding would; false when nothing took it.
    bool dispatch_action(AnyAction const& action);
    Point mouse_position() const { return m_mouse; }
    InputSource last_input_source() const { return m_last_input; }

    // Focus.
    FocusHandle focus_handle(bool tab_stop = true);
    void focus(FocusHandle handle, InputSource cause = InputSource::Pointer);
    void blur();
    std::optional<FocusHandle> focused() const { return m_focused; }
    // While a modal box is drawn, where focus goes back when it closes.
    std::optional<FocusHandle> focus_to_give_back() const { return m_modal_drawn ? m_before_modal : std::nullopt; }
    bool is_focused(FocusHandle handle) const { return m_focused && *m_focused == handle; }
    bool contains_focused(FocusHandle handle) const;
    // The element ids along the last frame's path to the focused element, outermost first
    // (boxes without an id left out); empty when nothing drawn has focus.
    std::vector<std::string> focused_element_ids() const;
    // Whether the focused handle was drawn in the last frame (false with no focus).
    bool focus_drawn() const;
    void focus_next();
    void focus_previous();
    // Next and previous inside one handle's subtree (focus goes round inside a dialog).
    void focus_next_within(FocusHandle container);
    // Where focus goes when the focused element is no longer drawn: this handle when it
    // is drawn, else nowhere. Cleared with nullopt.
    void set_focus_restore_target(std::optional<FocusHandle> target) { m_focus_restore = target; }
    std::optional<FocusHandle> focus_restore_target() const { return m_focus_restore; }
    // Whether focus rests where the window put it when the focused element stopped being
    // drawn (the restore target, or nowhere), nobody having moved it since.
    bool focus_fell_back() const { return m_focus_fell && m_focused == m_fell_to; }
    Subscription on_focus_change(FocusHandle handle, std::function<void(FocusChange, InputSource, Window&, App&)> f);
    // As on_focus_change, and also told of the window's activation while focus rests on the
    // handle or inside it: Out as the window loses activation (focus stays, is_active() is
    // false by then), In as it regains it. For what shows focus by a running task, such as
    // a blinking caret, which an inactive window stops so that it draws nothing at rest.
    Subscription on_focus_or_activation(FocusHandle handle, std::function<void(FocusChange, InputSource, Window&, App&)> f);
    // A box with an id that takes clicks and has no focus of its own (a row of a list, a
    // card, a tile) is a Tab stop all the same, so the keyboard reaches all the pointer can:
    // Enter or Space on it clicks it, and the window draws this ring around it while the
    // keyboard moved focus there. A pointer press never focuses such a box.
    void set_focus_ring(Hsla color) { m_focus_ring = color; }

    void entity_notified(EntityId id);

private:
    struct Node {
        std::variant<Div, Text> element = Div();
        int parent = -1;
        std::vector<int> children;
        LayoutId layout;
        std::string gid;
        // The node's lasting name across frames: its gid, with "@n" for the nth node after
        // the first that shares it; unlike its index, untouched by boxes added elsewhere.
        std::string key;
        std::string id_text;
        Bounds bounds;
        Bounds clip;
        ResolvedTextStyle text;
        int hitbox = -1;
        std::shared_ptr<struct TextBlock> text_block;
        std::any prepaint;
        std::shared_ptr<void> keep_alive;
        bool deferred_root = false;
        // The Tab stop the window gave a box that takes clicks and has none of its own.
        std::optional<FocusHandle> keyboard_stop;
    };
    struct Hitbox {
        Bounds bounds;
        bool blocking = false;
        int node = -1;
    };
    struct Frame {
        std::deque<Node> nodes;  // a deque: nodes are big and never move once added
        std::vector<char> hovered;  // per hitbox, under the pointer; filled after prepaint
        std::vector<Hitbox> hitboxes;
        std::vector<int> paint_roots;  // the main root, then deferred roots in paint order
        std::map<FocusId, int> focus_nodes;
        std::vector<FocusHandle> tab_order;
        std::map<std::string, int> gid_repeats;  // how many nodes so far have each gid
        std::set<EntityId> views;
        std::shared_ptr<DisplayList> display = std::make_shared<DisplayList>();
        std::vector<std::function<void(MouseMoveEvent const&, Window&, App&)>> mouse_listeners;
        std::vector<std::function<void(MouseUpEvent const&, Window&, App&)>> mouse_up_listeners;
        std::vector<std::function<bool(FileDragEvent const&, Window&, App&)>> file_drag_listeners;
        // Every text input drawn, each with the handle whose focus makes it the one typed into.
        std::vector<std::pair<FocusHandle, std::shared_ptr<InputHandler>>> inputs;
        int modal = -1;  // the node of the modal box that holds the keyboard, if one is drawn
    };
    struct Deferred {
        int priority = 0;
        int node = 0;
        Point parent_origin;
        Point scroll;
    };
    struct FocusListener {
        FocusHandle handle;
        std::function<void(FocusChange, InputSource, Window&, App&)> call;
        std::shared_ptr<bool> alive;
    };
    struct StateSlot {
        std::any value;
        std::uint64_t frame = 0;
    };

    int request_layout(Element element, int parent, ResolvedTextStyle const& inherited);
    int add_div(Div div, int parent, ResolvedTextStyle const& inherited);
    int m_depth = 0;  // of the box being added
    int add_text(Text text, int parent, ResolvedTextStyle const& inherited);
    void prepaint(int node, Point parent_origin, Point scroll, Bounds clip, bool in_deferred);
    void prepaint_scroll(int index, Div& div, Point& child_scroll);
    void paint_node(int node, std::vector<Hsla>& text_colors);
    void paint_box(Node& node, Style const& style);
    void paint_text(Node& node, Hsla const* color_override);
    static Bounds text_box(Node const& node);
    static std::optional<std::size_t> text_index_at(Node const& node, Point p);
    // The interaction of a text node's box, when the node is text inside such a box.
    static TextInteraction const* text_interaction(Frame const& frame, int node);
    // The box's style with hover, active and group looks; null when none applies.
    std::optional<Style> refined_style(int node) const;
    void compute_hovered(Frame& frame) const;
    void finish_frame();
    void tell_placement(PlacementAsk ask);

    std::vector<int> hovered_nodes(Frame const& frame, Point p) const;
    std::vector<int> path_to(Frame const& frame, int node) const;
    std::vector<int> focus_path() const;
    bool holds_focused_field(int index, Style const& style) const;
    bool dispatch_action_on_path(AnyAction const& action, std::vector<int> const& path);
    bool is_inside(Frame const& frame, FocusHandle container, FocusHandle inner) const;
    // Whether node `inner` is node `outer` or lies inside it.
    static bool node_inside(Frame const& frame, int outer, int inner);
    // After a frame: a modal box just drawn takes focus; one just gone gives it back.
    void hold_focus_in_modal();
    void notify_focus_change(std::optional<FocusHandle> before, InputSource cause, Frame const& before_frame);
    void update_hover(Point p);
    std::vector<FocusHandle> tab_stops_within(std::optional<FocusHandle> container) const;
    int accessible_node(std::string const& key) const;
    void move_focus(int step, std::optional<FocusHandle> container);

    App& m_app;
    WindowId m_id;
    WindowOptions m_options;
    std::shared_ptr<TextShaper> m_shaper;
    RootRender m_root;
    LayoutEngine m_engine;
    std::unique_ptr<LineCache> m_lines;
    std::shared_ptr<Frame> m_rendered = std::make_shared<Frame>();  // shared: listeners keep theirs alive
    Frame m_building;
    bool m_in_frame = false;
    // A press was dispatched since the last frame was drawn.
    bool m_press_undrawn = false;
    bool m_dirty = true;
    bool m_animation_only = false;  // no refresh() since the last frame, only animation frames
    std::uint64_t m_frame_index = 0;
    Instant m_frame_instant;
    std::string m_path;
    Corners<float> m_current_radii;
    std::vector<Deferred> m_deferred;
    std::map<std::string, StateSlot> m_states;
    std::vector<std::pair<std::optional<std::string>, std::function<void(Window&, App&)>>> m_next_frame;
    std::vector<std::function<void(Window&, App&)>> m_after_frame;
    std::optional<Bounds> m_auto_scroll;
    int m_auto_scroll_from = -1;  // the focused node that asked for it; -1: any box takes it
    bool m_reveal_focused = false;
    void reveal_in_scroll(int index, Div& d, Bounds box);
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(Window&, App&)>>> m_activation_observers;
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(Window&, App&)>>> m_appearance_observers;
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(Window&, App&)>>> m_palette_observers;
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(PlacementAsk, Window&, App&)>>> m_placement_observers;
    bool m_minimized = false;
    bool m_maximized = false;
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void(Window&, App&)>>> m_input_position_observers;
    bool m_input_positions_changed = false;

    // Tooltips: the hovered element with one, the timer of its hover delay, and the one shown.
    struct Tooltip {
        std::string gid;
        Point position;
    };
    std::optional<std::string> m_tooltip_target;
    Task m_tooltip_timer;
    std::optional<Tooltip> m_tooltip;
    int request_tooltip_layout();
    void update_tooltip(std::vector<int> const& hovered);

    // In-window drags: a press on a drag source may become a drag once the pointer moves.
    struct Drag {
        DragSource source;
        Point start;
        Point grab_offset;
        bool active = false;
    };
    std::optional<Drag> m_drag;
    int request_drag_layout();
    bool move_drag(MouseMoveEvent const& e);
    bool drop_drag(Point p);

    Point m_mouse{-1, -1};
    std::set<std::string> m_hovered;   // element paths under the pointer
    std::set<std::string> m_pressed;   // node keys (see node_key) under the last press
    std::map<std::string, std::string> m_pressed_ids;  // their own ids, to their keys
    std::optional<std::size_t> m_text_press;  // byte index under the last press on interactive text
    // An element's key from frame to frame: its path, and its place in the tree, since
    // elements without ids share their parent's path.
    static std::string const& node_key(Frame const& frame, int node) { return frame.nodes[node].key; }
    void name_node(Node& node, std::string gid);
    std::optional<std::vector<std::string>> m_file_drag;  // paths of drop targets under a file drag
    InputSource m_last_input = InputSource::Pointer;
    Hsla m_focus_ring = rgb(0x2563eb, 0.45f);
    std::optional<FocusHandle> m_focused;
    std::optional<FocusHandle> m_focus_restore;
    bool m_focus_fell = false;              // the last loss of a drawn focus put it at m_fell_to
    std::optional<FocusHandle> m_fell_to;
    bool m_modal_drawn = false;                 // the last frame had a modal box
    std::optional<FocusHandle> m_before_modal;  // focus in the last frame without a modal box
    std::vector<FocusListener> m_focus_listeners;
    std::uint64_t m_next_focus = 0;
};

template<class S, class Init>
S& Window::element_state(std::string const& key, Init&& init) {
    auto& slot = m_states[m_path + "/" + key];
    slot.frame = m_frame_index;
    if (!slot.value.has_value())
        slot.value = std::make_shared<S>(init());
    return *std::any_cast<std::shared_ptr<S>&>(slot.value);
}

template<class T, class Init>
Entity<T> Window::element_entity(std::string const& key, Init&& init) {
    struct Kept {
        Entity<T> entity;
        Subscription redraw;  // ends with the state
    };
    auto& kept = element_state<std::optional<Kept>>(key, [] { return std::optional<Kept>(); });
    if (!kept) {
        auto entity = m_app.create<T>(init());
        kept.emplace(Kept{entity, m_app.observe(entity.id(), [this](App&) { refresh(); })});
    }
    return kept->entity;
}

// An entity's view as a child element; T has `Element render(Window&, Context<T>&)`.
template<class T>
ViewElement view(Entity<T> const& entity) {
    return ViewElement{entity.id(), entity.keep_alive(), [entity](Window& w, App& app) {
                           return entity.update(app, [&](T& t, Context<T>& cx) { return Element(t.render(w, cx)); });
                       }};
}

}
