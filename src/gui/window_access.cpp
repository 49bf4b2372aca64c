// The last frame's boxes as assistive technology sees them, and the clicks and focus it asks for.
#include "gui/window.h"

#include "gui/text_block.h"

#include <map>

namespace gui {

namespace {

// Code points in the first `units` UTF-16 units of a UTF-8 text.
std::size_t characters_before(std::string const& text, std::size_t units) {
    std::size_t chars = 0, seen = 0;
    for (std::size_t i = 0; i < text.size() && seen < units;) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        seen += length == 4 ? 2 : 1;
        i += static_cast<std::size_t>(length);
        ++chars;
    }
    return chars;
}

// The record assistive technology reads: the box's own or, for a box with an id that takes
// clicks and says nothing of itself (a row of a list, a tile), a button named by its texts.
std::optional<Accessibility> record_of(Div const& d, std::string const& id) {
    if (d.accessibility())
        return *d.accessibility();
    if (!d.interactivity().click.empty() && !id.empty())
        return Accessibility{Role::Button, "", std::nullopt, std::nullopt, false, false, std::nullopt};
    return std::nullopt;
}

Point middle(Bounds const& b) { return {b.left() + b.size.width / 2, b.top() + b.size.height / 2}; }

// A combo box or a colour well opens on the press of the pointer, not on a click: the
// press is its one action.
bool opens_on_press(Div const& d) {
    auto const& record = d.accessibility();
    return record && (record->role == Role::ComboBox || record->role == Role::ColorWell) &&
           !d.interactivity().mouse_down.empty();
}

void join(std::string& into, std::string const& more) {
    if (more.empty())
        return;
    if (!into.empty())
        into += ' ';
    into += more;
}

using Objects = std::vector<AccessibleObject>;

// Texts belong to every accessible box around them, from object `inner` out.
void add_text_around(Objects& out, std::vector<char>& titled, int inner, std::string const& content) {
    for (int o = inner; o >= 0; o = out[static_cast<std::size_t>(o)].parent) {
        auto& around = out[static_cast<std::size_t>(o)];
        // A dialog without a label is named by its first text until a heading inside it
        // names it.
        if (around.info.role == Role::Dialog && !titled[static_cast<std::size_t>(o)] && around.text.empty())
            around.info.label = content;
        join(around.text, content);
    }
}

// A heading names the dialog around it, unless the dialog has a label of its own.
void name_dialog_around(Objects& out, std::vector<char>& titled, int inner, std::string const& heading) {
    for (int around = inner; around >= 0; around = out[static_cast<std::size_t>(around)].parent)
        if (out[static_cast<std::size_t>(around)].info.role == Role::Dialog) {
            if (!titled[static_cast<std::size_t>(around)]) {
                out[static_cast<std::size_t>(around)].info.label = heading;
                titled[static_cast<std::size_t>(around)] = 1;
            }
            return;
        }
}

// A text field's text and caret come from the input drawn inside it.
void read_text_fields(Objects& out, std::vector<int> const& object_of, std::map<FocusId, int> const& focus_nodes,
                      std::vector<std::pair<FocusHandle, std::shared_ptr<InputHandler>>> const& inputs) {
    for (auto const& [handle, handler] : inputs) {
        auto node = focus_nodes.find(handle.id);
        if (node == focus_nodes.end() || !handler)
            continue;
        for (int o = object_of[static_cast<std::size_t>(node->second)]; o >= 0; o = out[static_cast<std::size_t>(o)].parent) {
            auto& object = out[static_cast<std::size_t>(o)];
            if (object.info.role != Role::TextField)
                continue;
            auto length = handler->text_length();
            auto all = handler->text_for_range({0, length});
            object.text = all ? all->first : std::string();
            if (auto selected = handler->selected_range(true)) {
                auto at = selected->reversed ? selected->range.start : selected->range.end;
                object.caret = characters_before(object.text, at);
            }
            break;
        }
    }
}

// A radio group that is one Tab stop (it takes focus, arrows choose) reads as a desktop's
// radio group: each radio focusable, and the checked one focused while the group holds
// focus.
void radios_of_one_stop(Objects& out) {
    for (std::size_t g = 0; g < out.size(); ++g) {
        if (out[g].info.role != Role::RadioGroup || !out[g].focusable)
            continue;
        for (std::size_t r = g + 1; r < out.size(); ++r) {
            auto& radio = out[r];
            if (radio.parent != static_cast<int>(g) || radio.info.role != Role::Radio)
                continue;
            radio.focusable = true;
            if (out[g].focused && radio.info.checked.value_or(false)) {
                radio.focused = true;
                out[g].focused = false;
            }
        }
    }
}

}

std::vector<AccessibleObject> Window::accessible_objects() const {
    auto const& frame = *m_rendered;
    std::vector<AccessibleObject> out;
    std::vector<int> object_of(frame.nodes.size(), -1);
    std::map<std::string, int> repeats;
    std::map<int, FocusId> focus_at;
    std::vector<char> titled;  // per object: a dialog named by its own label or by a heading
    for (auto const& [id, node] : frame.focus_nodes)
        focus_at[node] = id;
    // Nodes come in tree order, each after its parent, so one pass finds every parent.
    for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
        auto const& n = frame.nodes[i];
        int parent_object = n.parent >= 0 ? object_of[static_cast<std::size_t>(n.parent)] : -1;
        auto const* d = std::get_if<Div>(&n.element);
        auto record = d ? record_of(*d, n.id_text) : std::nullopt;
        if (!record) {
            object_of[i] = parent_object;
            if (n.text_block)
                add_text_around(out, titled, parent_object, n.text_block->content);
            // A focus inside a box with a role (a field's editor) is that box's.
            if (auto f = focus_at.find(static_cast<int>(i)); f != focus_at.end() && parent_object >= 0) {
                auto& owner = out[static_cast<std::size_t>(parent_object)];
                owner.focusable = true;
                owner.focused = owner.focused || (m_focused && m_focused->id == f->second);
            }
            continue;
        }
        AccessibleObject o;
        int repeat = repeats[n.gid]++;
        o.key = repeat == 0 ? n.gid : n.gid + "@" + std::to_string(repeat);
        o.id = n.id_text;
        o.info = *record;
        o.bounds = n.bounds;
        // While a modal box is drawn, what lies outside it (the page behind a sheet) is not
        // showing; the boxes around it are.
        bool behind = frame.modal >= 0 && !node_inside(frame, frame.modal, static_cast<int>(i)) &&
                      !node_inside(frame, static_cast<int>(i), frame.modal);
        o.shown = !n.bounds.intersect(n.clip).is_empty() && d->style().visible && !behind;
        o.parent = parent_object;
        o.clickable = !d->interactivity().click.empty() || opens_on_press(*d);
        if (auto f = focus_at.find(static_cast<int>(i)); f != focus_at.end()) {
            o.focusable = true;
            o.focused = m_focused && m_focused->id == f->second;
        }
        if (o.info.role == Role::Heading)
            name_dialog_around(out, titled, parent_object, o.info.label);
        object_of[i] = static_cast<int>(out.size());
        out.push_back(std::move(o));
        titled.push_back(!out.back().info.label.empty());
    }
    read_text_fields(out, object_of, frame.focus_nodes, frame.inputs);
    radios_of_one_stop(out);
    return out;
}

int Window::accessible_node(std::string const& key) const {
    auto const& frame = *m_rendered;
    std::map<std::string, int> repeats;
    for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
        auto const& n = frame.nodes[i];
        auto const* d = std::get_if<Div>(&n.element);
        if (!d || !record_of(*d, n.id_text))
            continue;
        int repeat = repeats[n.gid]++;
        if ((repeat == 0 ? n.gid : n.gid + "@" + std::to_string(repeat)) == key)
            return static_cast<int>(i);
    }
    return -1;
}

bool Window::click_accessible(std::string const& key) {
    int node = accessible_node(key);
    if (node < 0)
        return false;
    auto frame = m_rendered;  // the listeners may draw a new frame
    auto const& n = frame->nodes[static_cast<std::size_t>(node)];
    auto const& d = std::get<Div>(n.element);
    if (d.accessibility() && d.accessibility()->disabled)
        return false;
    m_last_input = InputSource::Keyboard;
    EventControl control;
    if (!d.interactivity().click.empty()) {
        // Enter's click is the keyboard's kind, which check boxes and switches leave to
        // Space; the click asked for here is a person's choice to toggle them, as a pointer's.
        auto role = d.accessibility() ? d.accessibility()->role : Role::Button;
        bool keyboard = role != Role::Checkbox && role != Role::Switch;
        ClickEvent click{MouseButton::Left, middle(n.bounds), {}, 1, keyboard};
        for (auto const& l : d.interactivity().click)
            l(click, control, *this, m_app);
    } else if (opens_on_press(d)) {
        MouseDownEvent press{MouseButton::Left, middle(n.bounds), {}, 1};
        for (auto const& l : d.interactivity().mouse_down)
            l.call(press, control, *this, m_app);
    } else {
        return false;
    }
    refresh();
    return true;
}

bool Window::focus_accessible(std::string const& key) {
    int node = accessible_node(key);
    if (node < 0)
        return false;
    auto const& frame = *m_rendered;
    // The first focus at or inside the node, in tree order.
    std::optional<FocusHandle> first;
    int best = -1;
    for (auto const& [id, at] : frame.focus_nodes) {
        for (int n = at; n >= 0; n = frame.nodes[static_cast<std::size_t>(n)].parent)
            if (n == node) {
                if (best < 0 || at < best) {
                    best = at;
                    auto const& d = std::get<Div>(frame.nodes[static_cast<std::size_t>(at)].element);
                    first = d.interactivity().focus;
                }
                break;
            }
    }
    // A radio of a group that is one Tab stop: the group takes the focus.
    for (int n = frame.nodes[static_cast<std::size_t>(node)].parent; !first && n >= 0;
         n = frame.nodes[static_cast<std::size_t>(n)].parent) {
        auto const* d = std::get_if<Div>(&frame.nodes[static_cast<std::size_t>(n)].element);
        if (d && d->accessibility() && d->accessibility()->role == Role::RadioGroup) {
            first = d->interactivity().focus;
            break;
        }
    }
    if (!first)
        return false;
    focus(*first, InputSource::Keyboard);
    return true;
}

bool Window::set_accessible_text(std::string const& key, std::string const& text) {
    int node = accessible_node(key);
    if (node < 0)
        return false;
    auto frame = m_rendered;
    for (auto const& [handle, handler] : frame->inputs) {
        auto at = frame->focus_nodes.find(handle.id);
        if (at == frame->focus_nodes.end() || !handler || !node_inside(*frame, node, at->second))
            continue;
        // Typed over the whole text, as a person who selected all and typed would.
        handler->replace_text_in_range(Utf16Range{0, handler->text_length()}, text);
        refresh();
        return true;
    }
    return false;
}

bool Window::set_accessible_value(std::string const& key, double value) {
    int node = accessible_node(key);
    if (node < 0)
        return false;
    auto frame = m_rendered;
    auto const& d = std::get<Div>(frame->nodes[static_cast<std::size_t>(node)].element);
    if (!d.interactivity().set_value || (d.accessibility() && d.accessibility()->disabled))
        return false;
    d.interactivity().set_value(value, *this, m_app);
    refresh();
    return true;
}

}
