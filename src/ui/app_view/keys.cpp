// The keyboard of an app: focus handles of focusable boxes, Shortcut nodes matched
// against keystrokes, the page keys and page steps, and the view's small readers and
// setters.
#include "ui/app_view/app_view.h"

#include "ui/app_view/drag/board.h"
#include "ui/app_view/recording.h"
#include "ui/kit/overlay/keys.h"

#include "core/ascii.h"
#include "core/overloaded.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
using zorv_core::json::Value;

namespace {

// A missing property, or one holding anything but the boolean true, such as the string "true",
// counts as false.
bool is_true(tree::Node const& n, std::string_view name) {
    auto const* v = n.props.find(name);
    return v && v->data == Value::Data(true);
}

// The pressed key is lowered before the comparison, so a K typed with shift held still meets a
// shortcut written with a small k. A press with the function modifier held matches nothing,
// whatever its other keys.
bool same_keys(zorv_core::keys::Shortcut const& shortcut, gui::Keystroke const& keystroke) {
    auto const pressed = zorv_core::keys::Shortcut{zorv_core::ascii::lowered(keystroke.key), keystroke.modifiers.control,
                                                   keystroke.modifiers.shift, keystroke.modifiers.alt, false};
    return !keystroke.modifiers.function && shortcut.same_press(pressed);
}

// Text that does not parse as a shortcut matches no press, so a badly written one stays silent
// instead of failing.
bool is_shortcut_text(gui::Keystroke const& keystroke, std::string_view text) {
    auto parsed = zorv_core::keys::Shortcut::parse(text);
    return parsed && same_keys(*parsed, keystroke);
}

}

void AppView::send(UiEvent event, gui::App& app) const {
    // Both the shared pointer and the function it holds may be empty, and an event then goes
    // nowhere.
    if (m_sink && *m_sink)
        (*m_sink)(event, app);
}

// An event reaches the app only while its node is in the tree, the view is not faulted and the
// node's property named by prop is exactly true. Otherwise the event and its value are dropped
// without a sign.
void AppView::tell(NodeId node, EventName event, Value value, std::string_view prop, gui::App& app) const {
    auto const* n = m_tree.node(node);
    if (!n || m_faulted || !is_true(*n, prop))
        return;
    send(UiEvent{node, event, std::move(value)}, app);
}

// The handler holds the sink and not the view, so it can be called after the view has gone. It
// checks neither the node nor a property, unlike tell, and copies the value at each press because
// one handler may fire many times.
kit::PressHandler AppView::press(NodeId node, EventName event, Value value) const {
    return std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(
        [sink = m_sink, node, event, value = std::move(value)](gui::Window&, gui::App& app) {
            if (sink && *sink)
                (*sink)(UiEvent{node, event, value}, app);
        });
}

bool AppView::typing(gui::Window const& window) const {
    for (auto const& [id, binding] : m_fields)
        if (window.is_focused(binding.field.read().focus_handle))
            return true;
    return false;
}

// Wider than typing, which looks at m_fields alone: number fields and editors count here too.
// shortcut_pressed relies on this to leave plain keys to whatever takes text.
bool AppView::text_focused(gui::Window const& window) const {
    if (typing(window))
        return true;
    for (auto const& [id, binding] : m_numbers)
        if (window.is_focused(binding.field.read().focus_handle))
            return true;
    for (auto const& [id, binding] : m_editors)
        if (window.is_focused(binding.editor.read().focus))
            return true;
    return false;
}

void AppView::focus(gui::Window& window) {
    if (!m_area_focus)
        m_area_focus = window.focus_handle(false);
    // Focus already somewhere inside the area stays where it is; taking it again would pull it
    // away from a field in use.
    if (!window.contains_focused(*m_area_focus))
        window.focus(*m_area_focus);
}

void AppView::go_round(bool backwards, gui::Window& window) {
    if (!m_area_focus)
        m_area_focus = window.focus_handle(false);
    (void)kit::overlay::go_round_inside(*m_area_focus, backwards, window);  // false when nothing takes focus
}

std::optional<NodeId> AppView::shown_dialog() const {
    // The last open dialog in document order is the one drawn on top.
    auto const order = overlays_in_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        // The lookup throws for an unknown id, so overlays_in_order must name only nodes that have
        // a record in m_overlays.
        auto const& overlay = m_overlays.at(*it);
        if (overlay.kind == Kind::Dialog && overlay.open)
            return *it;
    }
    return std::nullopt;
}

bool AppView::menu_open() const {
    for (auto const& [id, overlay] : m_overlays)
        if (overlay.kind == Kind::Menu && overlay.open)
            return true;
    return false;
}

// Returns true only when a Shortcut node was found and its press sent. The cheap refusals come
// first, and the tree is walked only for a press that may belong to the app.
bool AppView::shortcut_pressed(gui::Keystroke const& keystroke, gui::Window const& window, gui::App& app) const {
    if (m_faulted || menu_open() || (m_board && m_board->carry))
        return false;
    auto const probe = zorv_core::keys::Shortcut{zorv_core::ascii::lowered(keystroke.key), keystroke.modifiers.control,
                                                 keystroke.modifiers.shift, keystroke.modifiers.alt, false};
    // Asked before the walk, so a Shortcut node with the same keys cannot claim such a press.
    if (probe.taken_by_zorv())
        return false;
    // While text has the focus, a press without control belongs to the text: a shortcut on plain
    // "n" waits, while one on control and "n" still fires.
    if (!keystroke.modifiers.control && text_focused(window))
        return false;
    // An open dialog confines the search to its own subtree, so shortcuts on the page behind it do
    // not fire. Without one the walk starts at node 0.
    auto const start = shown_dialog().value_or(0);
    std::vector<NodeId> stack{start};
    while (!stack.empty()) {
        auto const id = stack.back();
        stack.pop_back();
        auto const* n = m_tree.node(id);
        if (!n)
            continue;
        // A closed dialog can still have its nodes in the tree, so its whole subtree is passed
        // over. One without an overlay record counts as closed. The start is exempt, since
        // shown_dialog has already found it open.
        if (n->kind == Kind::Dialog && id != start) {
            auto it = m_overlays.find(id);
            if (it == m_overlays.end() || !it->second.open)
                continue;
        }
        if (n->kind == Kind::Shortcut) {
            auto const* keys = n->props.find("keys");
            // A matching node without onPress does not use up the press; the search goes on. Of
            // two nodes with the same keys, the first in document order gets it and the second
            // hears nothing.
            if (is_true(*n, "onPress") && keys && keys->string() && is_shortcut_text(keystroke, *keys->string())) {
                send(UiEvent{id, EventName::Press, nullptr}, app);
                return true;
            }
        }
        // Pushed in reverse so that the first child is popped next, which keeps the walk in
        // document order: children 4 and 5 go on as 5, 4, and all of 4's subtree is visited before
        // 5.
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    return false;
}

// With pages present, both page keys count as handled even when go refuses the step, so the result
// says whether the key was used, not whether the page changed.
bool AppView::page_key(gui::Keystroke const& keystroke, gui::App& app) const {
    if (!m_pages)
        return false;
    if (is_shortcut_text(keystroke, "cmd+[")) {
        (void)go(-1, app);  // false at the end of the history
        return true;
    }
    if (is_shortcut_text(keystroke, "cmd+]")) {
        (void)go(1, app);  // false at the end of the history
        return true;
    }
    return false;
}

// Only asks for the step by sending an event; m_pages keeps its position here. An open dialog or
// menu also holds the page in place.
bool AppView::go(int step, gui::App& app) const {
    // A carried card stays over the page it was lifted from: no step while one is under way.
    if (m_board && m_board->carry)
        return false;
    if (shown_dialog() || menu_open() || !m_pages || step == 0)
        return false;
    // Signed arithmetic keeps a step before the start from wrapping round: position 0 with step -1
    // gives -1 and is refused, as is position 2 with step 1 among three entries, which gives 3.
    auto const target = static_cast<long long>(m_pages->position) + step;
    if (target < 0 || target >= static_cast<long long>(m_pages->entries.size()))
        return false;
    send(UiEvent{0, EventName::PageStep, static_cast<std::int64_t>(step)}, app);
    return true;
}

void AppView::swiped(gui::ScrollWheelEvent const& event, Cx& cx) {
    auto trail = way_back();
    // Deltas counted in lines are ignored; the tracking below works with distances set against the
    // width of the area.
    if (!trail || event.delta.in_lines)
        return;
    // Kept at 1 or more so that an area not yet given any width does not hand the tracker a zero.
    auto const width = std::max(m_area_bounds->size.width, 1.0f);
    kit::WayBack way{std::move(trail->first), trail->second};
    auto const step = m_swipe.track(event.phase, event.delta.delta.x, event.delta.delta.y, way, width);
    auto const now = cx.app().now();
    // Settling starts from the offset the page had reached, so it does not jump. Outside tracking
    // this does nothing, which keeps a glide already under way from starting over.
    auto const settle = [&] {
        if (m_motion.phase == kit::PageMotion::Phase::Tracking)
            m_motion = kit::PageMotion{kit::PageMotion::Phase::Settling, m_motion.offset, now};
    };
    std::visit(Overloaded{
        [](kit::swipe::Nothing const&) {},
        [&](kit::swipe::Track const& t) { m_motion = kit::PageMotion{kit::PageMotion::Phase::Tracking, t.offset, now}; },
        [&](kit::swipe::Go const& g) {
            // The glide is set up before the step is asked for, so the page comes to rest even
            // when go refuses.
            settle();
            (void)go(static_cast<int>(g.step), cx.app());  // false at the end of the history
        },
        [&](kit::swipe::Settle const&) { settle(); },
    }, step);
    if (!std::holds_alternative<kit::swipe::Nothing>(step))
        cx.notify();
}

std::optional<std::pair<std::vector<std::string>, std::size_t>> AppView::way_back() const {
    if (!m_pages)
        return std::nullopt;
    std::vector<std::string> titles;
    // The opening page goes by the app's name once a manifest is known; the other entries keep
    // their recorded titles.
    for (auto const& entry : m_pages->entries)
        titles.push_back(m_manifest && entry.page == m_pages->opening ? m_manifest->name : entry.title);
    return std::pair{std::move(titles), m_pages->position};
}

std::optional<NodeId> AppView::opening_page() const {
    if (!m_pages || !m_pages->framed)
        return std::nullopt;
    std::vector<NodeId> queue{0};
    // A walk level by level, so the Page nearest the root wins. It goes by index because the queue
    // grows inside the loop, which could invalidate an iterator.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        auto const* n = m_tree.node(queue[i]);
        if (!n)
            continue;
        if (n->kind == Kind::Page)
            return queue[i];
        queue.insert(queue.end(), n->children.begin(), n->children.end());
    }
    return std::nullopt;
}

std::optional<std::string> AppView::title_of_page(NodeId node, std::optional<std::string> own) const {
    // The app's name replaces the node's own title only if the current history entry is the
    // opening page and this node is the page found by opening_page. The position is checked
    // against the entries before it is used as an index.
    if (m_manifest && m_pages && m_pages->position < m_pages->entries.size() &&
        m_pages->entries[m_pages->position].page == m_pages->opening && opening_page() == node)
        return m_manifest->name;
    return own;
}

bool AppView::draws_part(zorv_core::tree::Part part) const {
    std::vector<NodeId> stack{0};
    while (!stack.empty()) {
        auto const* n = m_tree.node(stack.back());
        stack.pop_back();
        if (!n)
            continue;
        if (n->kind == Kind::Part && zorv_core::tree::part_of(n->props) == part)
            return true;
        stack.insert(stack.end(), n->children.begin(), n->children.end());
    }
    return false;
}

std::optional<gui::FocusHandle> AppView::box_focus(NodeId node) const {
    auto it = m_box_focus.find(node);
    return it == m_box_focus.end() ? std::nullopt : std::optional(it->second);
}

std::optional<Overlay> AppView::overlay(NodeId node) const {
    auto it = m_overlays.find(node);
    return it == m_overlays.end() ? std::nullopt : std::optional(it->second);
}

// Asking for a node not seen before adds an entry for it to m_scrolls, the same map after_frame
// gathers its handles from for scrolling near edges.
gui::ScrollHandle AppView::scroll_handle(NodeId node) const { return m_scrolls[node]; }

kit::Following AppView::following(NodeId node) const { return m_followings[node]; }

std::size_t AppView::pending_strokes(NodeId node) const {
    auto it = m_canvases.find(node);
    return it == m_canvases.end() ? 0 : it->second->unanswered->count;
}

void AppView::show_pointers(std::vector<zorv_core::host::Pointer> pointers, Cx& cx) {
    // An unchanged list ends here, so repeated reports of the same pointers cost no redraw.
    if (pointers == m_pointers)
        return;
    m_pointers = std::move(pointers);
    cx.notify();
}

// The search begins at the parent, so a node that scrolls is never its own answer.
std::optional<NodeId> AppView::nearest_scroller(NodeId node) const {
    auto const* n = m_tree.node(node);
    // The step count is bounded by the size of the tree, so parent links that formed a ring could
    // not hold the loop for ever.
    for (std::size_t steps = 0; n && n->parent && steps <= m_tree.size(); ++steps) {
        auto const parent = *n->parent;
        n = m_tree.node(parent);
        if (n && (n->kind == Kind::Page || n->kind == Kind::Scroll))
            return parent;
    }
    return std::nullopt;
}

void AppView::set_manifest(zorv_core::app::AppManifest manifest, Cx& cx) {
    // The recorder is made once and kept when later manifests arrive, even under another id. While
    // there is none, each new manifest tries again. The id has to be read before the manifest is
    // moved from below.
    if (!m_recorder)
        if (auto recorder = recording::Recorder::from_environment(manifest.id))
            m_recorder = std::make_shared<recording::Recorder>(std::move(*recorder));
    m_manifest = std::move(manifest);
    cx.notify();
}

void AppView::set_app_folder(std::filesystem::path folder, Cx& cx) {
    m_app_folder = std::move(folder);
    cx.notify();
}

void AppView::set_bottom_room(float px, Cx& cx) {
    if (px == m_bottom_room)
        return;
    m_bottom_room = px;
    cx.notify();
}

void AppView::set_repair_words(std::optional<RepairWords> words, Cx& cx) {
    if (words == m_repair_words)
        return;
    m_repair_words = std::move(words);
    cx.notify();
}

void AppView::set_file_paths(FilePaths paths, Cx& cx) {
    m_file_paths = std::move(paths);
    cx.notify();
}

void AppView::set_part_renderer(PartRenderer renderer, Cx& cx) {
    m_part_renderer = std::move(renderer);
    cx.notify();
}

void AppView::draw_on_window_background(Cx& cx) {
    m_on_window_background = true;
    cx.notify();
}

void AppView::leave_tab_to_the_shell(Cx& cx) {
    m_leave_tab = true;
    cx.notify();
}

}
