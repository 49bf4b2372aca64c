// element: the tree a view renders each frame.
//
// Three kinds: Div (a box with style, children, listeners and optional custom hooks),
// Text (a run of styled text that inherits the text style of its boxes) and ViewElement
// (another entity's view, rendered in place). Boxes are written builder style:
//
//     div().id("row").flex_row().gap(8).p(12).bg(rgb(0xffffff)).rounded(6)
//          .on_click([](ClickEvent const&, EventControl&, Window&, App&) { ... })
//          .child(text("Save"))
//
// A custom element is a Div with hooks: measure() makes it a measured leaf (the
// layout engine calls it with the known and available sizes), on_prepaint() runs with
// its bounds after layout and may return data for on_paint(), which paints into the
// window. Hooks and listeners live for one frame.
#pragma once

#include "gui/action.h"
#include "gui/display_list.h"
#include "gui/entity.h"
#include "gui/focus.h"
#include "gui/input.h"
#include "gui/layout.h"
#include "gui/scroll.h"
#include "gui/style.h"
#include "gui/text.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

namespace gui {

class App;
class Window;

// An element's id within its parent's scope; ids along the path from the root make the
// global id that keeps state from frame to frame.
struct ElementId {
    std::string name;
    std::optional<std::int64_t> index;
    std::string to_string() const { return index ? name + "#" + std::to_string(*index) : name; }
};

// Passed to listeners: stop_propagation ends the dispatch of this event; prevent_default
// on a mouse down keeps focus where it is.
struct EventControl {
    bool stopped = false;
    bool default_prevented = false;
    void stop_propagation() { stopped = true; }
    void prevent_default() { default_prevented = true; }
};

// Passed to action handlers: propagate() declines, so the action goes on (the next
// handler outward, then the next binding).
struct ActionControl {
    bool declined = false;
    void propagate() { declined = true; }
};

template<class E>
using Listener = std::function<void(E const&, EventControl&, Window&, App&)>;

template<class E>
struct PhasedListener {
    DispatchPhase phase = DispatchPhase::Bubble;
    Listener<E> call;
};

struct ActionListener {
    std::type_index type = typeid(void);
    DispatchPhase phase = DispatchPhase::Bubble;
    std::function<void(AnyAction const&, ActionControl&, Window&, App&)> call;
};

// A drag inside the window: started from a drag source once the pointer moves past the
// threshold with the button held; drag-move listeners of the payload's type hear every
// move wherever the pointer is, and the innermost drop listener of the type under the
// pointer takes the drop. A release anywhere else ends the drag and sends nothing.
inline constexpr float drag_threshold = 4;

struct DragMoveEvent {
    Point position;
    Bounds bounds;  // of the listening element
};

struct DragSource {
    std::type_index type = typeid(void);
    std::shared_ptr<void const> payload;
    std::function<struct Element(Point grab_offset, Window&, App&)> view;
};

struct DropListener {
    std::type_index type = typeid(void);
    std::function<void(void const* payload, Window&, App&)> call;
};

struct DragMoveListener {
    std::type_index type = typeid(void);
    std::function<void(void const* payload, DragMoveEvent const&, Window&, App&)> call;
};

// What an element is to assistive technology: a role and its states, recorded in the
// element tree only (they never change behaviour). Tests read them; a bridge to the
// desktop's accessibility bus reads the same records. A Label is a text a person must read
// (an answer, a link made, a title), named by the texts drawn inside it.
enum class Role {
    Button, Checkbox, Switch, Menu, MenuItem, Dialog, TextField, Table, Row, Cell, TabList, Tab, RadioGroup, Radio,
    ComboBox, ListBox, Option, Slider, ColorWell, Heading, Label, ColumnHeader,
    Panel  // a part of the window named by what it holds, such as an opened app
};

// A slider's number and the bounds it moves between.
struct AccessibleNumber {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
    double step = 0;  // 0: any value
    bool operator==(AccessibleNumber const&) const = default;
};

struct Accessibility {
    Role role = Role::Button;
    std::string label;
    std::optional<bool> checked;   // check boxes, switches, radios, checkable menu items
    std::optional<bool> expanded;  // combo boxes, menu items with a submenu
    bool disabled = false;
    bool selected = false;         // rows, tabs, options
    std::optional<std::string> value;  // a combo box's choice, a slider's value as shown
    std::optional<AccessibleNumber> number;  // a slider's value as a number, with its bounds
    bool active = false;           // the highlighted option of an open list: its active descendant
    std::optional<std::size_t> rows;  // a table's rows, those not built as well
    std::optional<std::size_t> row;   // a table row's place among them

    // The records are written in order, the later ones mostly left out.
    Accessibility(Role role_ = Role::Button, std::string label_ = {}, std::optional<bool> checked_ = {},
                  std::optional<bool> expanded_ = {}, bool disabled_ = false, bool selected_ = false,
                  std::optional<std::string> value_ = {}, std::optional<AccessibleNumber> number_ = {})
        : role(role_), label(std::move(label_)), checked(checked_), expanded(expanded_), disabled(disabled_),
          selected(selected_), value(std::move(value_)), number(number_) {}
    bool operator==(Accessibility const&) const = default;
};

// A span of a text's bytes, [start, end).
struct ByteRange {
    std::size_t start = 0;
    std::size_t end = 0;
    bool contains(std::size_t index) const { return index >= start && index < end; }
    bool operator==(ByteRange const&) const = default;
};

// A press and release on the same text element: the byte indexes of the graphemes under
// the press and under the release (none where the pointer was beside the glyphs).
struct TextClickEvent {
    MouseButton button = MouseButton::Left;
    Point position;
    Modifiers modifiers;
    int click_count = 1;
    std::size_t child = 0;  // which child of the box the text is
    std::optional<std::size_t> down;
    std::optional<std::size_t> up;
};

// A box whose text children are interactive: the listener hears every click on a text
// child's glyph box with the byte indexes of press and release, before the box's own
// click listeners; over the pressable ranges (links) the pointer shows the pointing hand.
struct TextInteraction {
    Listener<TextClickEvent> click;
    std::vector<ByteRange> pressable;
};

struct Interactivity {
    std::vector<PhasedListener<MouseDownEvent>> mouse_down;
    std::vector<PhasedListener<MouseUpEvent>> mouse_up;
    std::vector<PhasedListener<MouseMoveEvent>> mouse_move;
    std::vector<Listener<MouseDownEvent>> mouse_down_out;
    std::vector<PhasedListener<ScrollWheelEvent>> scroll_wheel;
    std::vector<PhasedListener<PinchEvent>> pinch;
    std::vector<PhasedListener<KeyDownEvent>> key_down;
    std::vector<PhasedListener<KeyUpEvent>> key_up;
    std::vector<Listener<ClickEvent>> click;
    std::vector<ActionListener> actions;
    std::function<void(bool hovered, Window&, App&)> hover;
    std::function<void(std::vector<std::string> const& paths, Window&, App&)> file_drop;
    std::optional<StyleRefinement> file_drag_over_style;
    std::optional<StyleRefinement> hover_style;
    std::optional<StyleRefinement> active_style;
    std::vector<std::pair<std::string, StyleRefinement>> group_hover_styles;
    std::vector<std::pair<std::string, StyleRefinement>> group_active_styles;
    std::optional<std::string> group;
    std::optional<std::string> key_context;
    std::optional<FocusHandle> focus;
    std::optional<ScrollHandle> scroll;
    std::function<struct Element(Window&, App&)> tooltip;
    std::optional<DragSource> drag;
    std::optional<TextInteraction> text;
    std::vector<DropListener> drops;
    std::vector<DragMoveListener> drag_moves;
    bool occlude = false;
    bool modal = false;
    // A value assistive technology sets (a slider's): the control takes it as a person's.
    std::function<void(double, Window&, App&)> set_value;
    bool is_empty() const;
};

// A mark on an element: once the frame is laid out, Window::laid_out_offset tells (in
// prepaint, before the marked elements themselves prepaint) where one marked element
// was laid out inside another around it, scroll offsets left out. Marks are shared
// handles, made by the caller and given to the element each frame.
struct LayoutMark {
    struct Place {
        std::uint64_t frame = 0;
        int node = -1;
    };
    std::shared_ptr<Place> place = std::make_shared<Place>();
};

struct CustomHooks {
    std::optional<LayoutMark> mark;
    // Runs at prepaint before anything else of the element, with its laid-out bounds; the
    // element and everything in it are drawn (and hit) moved by the answer. What other
    // elements wrote in this frame's prepaint so far (bounds cells of anchors drawn
    // earlier) can be read here.
    std::function<Point(Bounds, Window&, App&)> place;
    MeasureFn measure;
    std::function<std::any(Bounds, Window&, App&)> prepaint;
    std::function<void(Bounds, std::any&, Window&, App&)> paint;
};

// Placement at a window point: the corner of the element that sits at the point, then
// snapped inside the window with a margin.
struct Anchor {
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight } corner = Corner::TopLeft;
    Point position;
    float margin = 8;
};

struct Element;

// Builder methods shared by boxes and text.
template<class Self>
class Styled {
public:
    Style& style() { return m_style; }
    Style const& style() const { return m_style; }
    std::optional<ElementId> const& element_id() const { return m_id; }

    Self&& id(std::string name) { m_id = ElementId{std::move(name), {}}; return self(); }
    Self&& id(std::string name, std::int64_t index) { m_id = ElementId{std::move(name), index}; return self(); }

    // Layout.
    Self&& flex() { lay().display = Display::Flex; return self(); }
    Self&& grid(int columns) { lay().display = Display::Grid; lay().grid_columns = columns; return self(); }
    Self&& flex_row() { lay().direction = FlexDirection::Row; return self(); }
    Self&& flex_col() { lay().direction = FlexDirection::Column; return self(); }
    Self&& flex_wrap() { lay().wrap = true; return self(); }
    Self&& gap(float v) { lay().row_gap = lay().column_gap = v; return self(); }
    Self&& gap_x(float v) { lay().column_gap = v; return self(); }
    Self&& gap_y(float v) { lay().row_gap = v; return self(); }
    Self&& items(AlignItems a) { lay().align_items = a; return self(); }
    Self&& items_center() { return items(AlignItems::Center); }
    Self&& self_align(AlignItems a) { lay().align_self = a; return self(); }
    Self&& justify(Justify j) { lay().justify = j; return self(); }
    Self&& grow(float g = 1) { lay().grow = g; return self(); }
    Self&& shrink(float s = 1) { lay().shrink = s; return self(); }
    Self&& flex_shrink_none() { lay().shrink = 0; return self(); }
    Self&& basis(Length l) { lay().basis = l; return self(); }
    // Takes the room its parent has left and never more.
    Self&& flex_1() { lay().grow = 1; lay().shrink = 1; lay().basis = px(0); return self(); }
    Self&& w(Length l) { lay().width = l; return self(); }
    Self&& h(Length l) { lay().height = l; return self(); }
    Self&& w(float v) { return w(px(v)); }
    Self&& h(float v) { return h(px(v)); }
    Self&& size(float v) { return w(v).h(v); }
    Self&& size_full() { return w(percent(100)).h(percent(100)); }
    Self&& min_w(Length l) { lay().min_width = l; return self(); }
    Self&& min_h(Length l) { lay().min_height = l; return self(); }
    Self&& max_w(Length l) { lay().max_width = l; return self(); }
    Self&& max_h(Length l) { lay().max_height = l; return self(); }
    Self&& p(float v) { lay().padding = Edges<Length>::all(px(v)); return self(); }
    Self&& px_(float v) { lay().padding.left = lay().padding.right = px(v); return self(); }
    Self&& py(float v) { lay().padding.top = lay().padding.bottom = px(v); return self(); }
    Self&& padding(Edges<Length> e) { lay().padding = e; return self(); }
    Self&& margin(Edges<Length> e) { lay().margin = e; return self(); }
    Self&& absolute() { lay().position = Position::Absolute; return self(); }
    Self&& relative() { lay().position = Position::Relative; return self(); }
    Self&& inset(Edges<Length> e) { lay().inset = e; return self(); }
    Self&& top(Length l) { lay().inset.top = l; return self(); }
    Self&& left(Length l) { lay().inset.left = l; return self(); }
    Self&& right(Length l) { lay().inset.right = l; return self(); }
    Self&& bottom(Length l) { lay().inset.bottom = l; return self(); }
    Self&& overflow_hidden() { lay().overflow_x = lay().overflow_y = Overflow::Hidden; return self(); }
    Self&& overflow_x_hidden() { lay().overflow_x = Overflow::Hidden; return self(); }
    Self&& overflow_y_hidden() { lay().overflow_y = Overflow::Hidden; return self(); }
    Self&& overflow_x_scroll() { lay().overflow_x = Overflow::Scroll; return self(); }
    Self&& overflow_y_scroll() { lay().overflow_y = Overflow::Scroll; return self(); }
    Self&& aspect_ratio(float r) { lay().aspect_ratio = r; return self(); }
    Self&& display_none() { lay().display = Display::None; return self(); }
    Self&& invisible() { m_style.visible = false; return self(); }

    // Look.
    Self&& bg(Hsla c) { m_style.background = Fill{c, {}}; return self(); }
    Self&& bg(LinearGradient g) { m_style.background = Fill{{}, g}; return self(); }
    Self&& border(float width, Hsla color) { m_style.layout.border = Edges<float>::all(width); m_style.border_color = color; return self(); }
    Self&& border_widths(Edges<float> widths, Hsla color) { m_style.layout.border = widths; m_style.border_color = color; return self(); }
    Self&& border_dashed() { m_style.border_style = BorderStyle::Dashed; return self(); }
    Self&& rounded(float r) { m_style.radii = Corners<float>::all(r); return self(); }
    Self&& radii(Corners<float> r) { m_style.radii = r; return self(); }
    Self&& shadow(std::vector<Shadow> s) { m_style.shadows = std::move(s); return self(); }
    Self&& opacity(float o) { m_style.opacity = o; return self(); }
    Self&& cursor(CursorStyle c) { m_style.cursor = c; return self(); }

    // Text (inherited).
    Self&& font_family(std::string f) { m_style.text.family = std::move(f); return self(); }
    Self&& font_fallbacks(std::vector<std::string> f) { m_style.text.fallbacks = std::move(f); return self(); }
    Self&& font_features(std::vector<FontFeature> f) { m_style.text.features = std::move(f); return self(); }
    Self&& text_size(float s) { m_style.text.size = s; return self(); }
    Self&& line_height(float factor) { m_style.text.line_height = LineHeight{true, factor}; return self(); }
    Self&& line_height_px(float v) { m_style.text.line_height = LineHeight{false, v}; return self(); }
    Self&& font_weight(int w) { m_style.text.weight = w; return self(); }
    Self&& italic() { m_style.text.italic = true; return self(); }
    Self&& text_color(Hsla c) { m_style.text.color = c; return self(); }
    Self&& text_align(TextAlign a) { m_style.text.align = a; return self(); }
    Self&& underline() { m_style.text.underline = true; return self(); }
    Self&& line_through() { m_style.text.strikethrough = true; return self(); }
    Self&& whitespace_nowrap() { m_style.text.no_wrap = true; return self(); }
    Self&& text_ellipsis() { m_style.text.ellipsis = true; m_style.text.no_wrap = true; return self(); }
    Self&& line_clamp(int lines) { m_style.text.line_clamp = lines; return self(); }

protected:
    LayoutStyle& lay() { return m_style.layout; }
    Self&& self() { return std::move(static_cast<Self&>(*this)); }
    Style m_style;
    std::optional<ElementId> m_id;
};

class Div : public Styled<Div> {
public:
    Div();
    Div(Div&&) noexcept = default;
    // Safe against self-assignment, so `box = std::move(box).child(x)` keeps the box
    // (the builder returns the box itself).
    Div& operator=(Div&& other) noexcept;

    template<class E>
    Div&& child(E&& element);
    template<class E>
    Div&& children(std::vector<E> elements);

    // Interactivity.
    Div&& on_mouse_down(MouseButton button, Listener<MouseDownEvent> f);
    Div&& capture_mouse_down(MouseButton button, Listener<MouseDownEvent> f);
    Div&& on_mouse_up(MouseButton button, Listener<MouseUpEvent> f);
    Div&& on_mouse_move(Listener<MouseMoveEvent> f);
    Div&& on_mouse_down_out(Listener<MouseDownEvent> f);
    Div&& on_scroll_wheel(Listener<ScrollWheelEvent> f);
    Div&& on_pinch(Listener<PinchEvent> f);
    Div&& on_click(Listener<ClickEvent> f);
    Div&& on_key_down(Listener<KeyDownEvent> f);
    Div&& capture_key_down(Listener<KeyDownEvent> f);
    Div&& on_key_up(Listener<KeyUpEvent> f);
    template<class A>
    Div&& on_action(std::function<void(A const&, ActionControl&, Window&, App&)> f, DispatchPhase phase = DispatchPhase::Bubble);
    template<class A>
    Div&& capture_action(std::function<void(A const&, ActionControl&, Window&, App&)> f) {
        return on_action<A>(std::move(f), DispatchPhase::Capture);
    }
    Div&& on_hover(std::function<void(bool, Window&, App&)> f);
    // The view is drawn at the pointer minus the grab offset (it may draw nothing).
    template<class P>
    Div&& on_drag(P payload, std::function<Element(Point grab_offset, Window&, App&)> view) {
        interactivity().drag = DragSource{typeid(P), std::make_shared<P const>(std::move(payload)), std::move(view)};
        return std::move(*this);
    }
    template<class P>
    Div&& on_drop(std::function<void(P const&, Window&, App&)> f) {
        interactivity().drops.push_back({typeid(P), [f = std::move(f)](void const* p, Window& w, App& app) {
                                             f(*static_cast<P const*>(p), w, app);
                                         }});
        return std::move(*this);
    }
    template<class P>
    Div&& on_drag_move(std::function<void(P const&, DragMoveEvent const&, Window&, App&)> f) {
        interactivity().drag_moves.push_back({typeid(P), [f = std::move(f)](void const* p, DragMoveEvent const& e, Window& w, App& app) {
                                                  f(*static_cast<P const*>(p), e, w, app);
                                              }});
        return std::move(*this);
    }
    // Interactive text children (links): see TextInteraction.
    Div&& on_text_click(std::vector<ByteRange> pressable, Listener<TextClickEvent> f);
    Div&& on_file_drop(std::function<void(std::vector<std::string> const&, Window&, App&)> f);
    Div&& file_drag_over(StyleRefinement r);
    Div&& hover(StyleRefinement r);
    Div&& active(StyleRefinement r);
    Div&& group(std::string name);
    Div&& group_hover(std::string group, StyleRefinement r);
    Div&& group_active(std::string group, StyleRefinement r);
    Div&& key_context(std::string name);
    Div&& track_focus(FocusHandle handle);
    Div&& track_scroll(ScrollHandle handle);
    Div&& occlude();
    // A box that holds the keyboard while it is drawn (a sheet, an open menu): focus outside
    // it moves to its first Tab stop, Tab goes round inside it, focus goes back where it was
    // when it closes, and to assistive technology what lies outside it is not showing. The
    // last one drawn holds.
    Div&& modal();
    // The value assistive technology asks a slider to take.
    Div&& on_set_value(std::function<void(double, Window&, App&)> f);
    Div&& tooltip(std::function<Element(Window&, App&)> build);
    // Painted (and hit first) after the main tree, higher priorities later.
    Div&& deferred(int priority);
    Div&& anchored(Anchor anchor);

    // Accessibility: the role and states of this box (replacing earlier ones).
    Div&& accessible(Accessibility a) { m_access = std::make_unique<Accessibility>(std::move(a)); return std::move(*this); }
    Accessibility const* accessibility() const { return m_access.get(); }

    // Custom element hooks.
    Div&& mark_layout(LayoutMark mark) { m_hooks.mark = std::move(mark); return std::move(*this); }
    Div&& on_place(std::function<Point(Bounds, Window&, App&)> f) { m_hooks.place = std::move(f); return std::move(*this); }
    Div&& measure(MeasureFn f);
    Div&& on_prepaint(std::function<std::any(Bounds, Window&, App&)> f);
    Div&& on_paint(std::function<void(Bounds, std::any&, Window&, App&)> f);

    std::vector<Element>& child_elements() { return m_children; }
    // Made on first use: most boxes have no listeners.
    Interactivity& interactivity() {
        if (!m_interactivity)
            m_interactivity = std::make_unique<Interactivity>();
        return *m_interactivity;
    }
    Interactivity const& interactivity() const;
    CustomHooks& hooks() { return m_hooks; }
    std::optional<int> deferred_priority() const { return m_deferred; }
    std::optional<Anchor> const& anchor() const { return m_anchor; }

private:
    std::vector<Element> m_children;
    std::unique_ptr<Interactivity> m_interactivity;
    CustomHooks m_hooks;
    std::optional<int> m_deferred;
    std::optional<Anchor> m_anchor;
    std::unique_ptr<Accessibility> m_access;  // made on first use: most boxes have none
};

class Text : public Styled<Text> {
public:
    explicit Text(std::string content) : m_content(std::move(content)) {}
    Text(Text&&) noexcept = default;
    Text& operator=(Text&& other) noexcept {
        if (this != &other) {
            Styled<Text>::operator=(std::move(other));
            m_content = std::move(other.m_content);
            m_runs = std::move(other.m_runs);
        }
        return *this;
    }
    // Styled runs over the content (byte lengths); without runs the whole text takes the
    // inherited style.
    Text&& runs(std::vector<TextRun> r) { m_runs = std::move(r); return std::move(*this); }
    std::string const& content() const { return m_content; }
    std::vector<TextRun> const& text_runs() const { return m_runs; }

private:
    std::string m_content;
    std::vector<TextRun> m_runs;
};

// The index of the range holding a byte index, if any.
std::optional<std::size_t> range_at(std::vector<ByteRange> const& ranges, std::optional<std::size_t> index);

// Another entity's view: its render() runs when the tree is laid out.
struct ViewElement {
    EntityId entity;
    std::shared_ptr<void> keep_alive;  // the strong handle: the entity lives while the frame does
    std::function<Element(Window&, App&)> render;
};

struct Element {
    std::variant<Div, Text, ViewElement> value;
    Element(Div d) : value(std::move(d)) {}
    Element(Text t) : value(std::move(t)) {}
    Element(ViewElement v) : value(std::move(v)) {}
};

inline Div div() { return Div(); }
inline Text text(std::string content) { return Text(std::move(content)); }

template<class E>
Div&& Div::child(E&& element) {
    m_children.push_back(Element(std::forward<E>(element)));
    return std::move(*this);
}

template<class E>
Div&& Div::children(std::vector<E> elements) {
    for (auto& e : elements)
        m_children.push_back(Element(std::move(e)));
    return std::move(*this);
}

template<class A>
Div&& Div::on_action(std::function<void(A const&, ActionControl&, Window&, App&)> f, DispatchPhase phase) {
    interactivity().actions.push_back({typeid(A), phase, [f = std::move(f)](AnyAction const& a, ActionControl& c, Window& w, App& app) {
                                           f(*a.as<A>(), c, w, app);
                                       }});
    return std::move(*this);
}

}
