// The app's menus: entries read from the node's "items" each time they are needed, opened
// from the anchor, stepped by the pointer and the menu keys, and closed by a chosen
// entry (which tells the app), Escape, or a press on the backdrop.
#include "ui/app_view/drawing.h"

#include "ui/kit/overlay/float.h"
#include "ui/kit/overlay/keys.h"
#include "ui/kit/overlay/menu.h"

#include "core/ascii.h"
#include "core/keys.h"

#include "gui/app.h"
#include "gui/window.h"

namespace zorv_ui::app_view {

namespace json = zorv_core::json;
namespace overlay = kit::overlay;
using tree::Kind;
using tree::NodeId;

namespace {

// Bounds what is drawn, not what is read: entries_of follows "items" however deep, while
// menu_panels shows levels 0 to 7 and within_drawn refuses a highlight below them.
constexpr std::size_t max_levels = 8;

// Only a JSON true counts; a missing key, 1 and the string "true" all read as false.
bool flag(json::Object const& o, std::string_view key) {
    auto const* v = o.find(key);
    return v && v->data == json::Value::Data(true);
}

// Declared ahead because entry_of and entries_of call each other for submenus.
std::vector<overlay::MenuEntry> entries_of(json::Value const* items);

// Turns one item into an entry, or none when it has no text to show. A plain string "Copy" gives
// both label and key "Copy"; an object with label "Copy" and value "cp" shows Copy and sends cp to
// the app. The separator flag is tested first, so an item carrying it becomes a line whatever else
// it holds.
std::optional<overlay::MenuEntry> entry_of(json::Value const& item) {
    auto const* o = item.object();
    overlay::MenuEntry e;
    if (o && flag(*o, "separator"))
        return overlay::MenuEntry::line();
    std::optional<std::string> label = o ? props::scalar_text(o->find("label")) : std::nullopt;
    if (!label)
        label = props::scalar_text(&item);
    if (!label)
        return std::nullopt;
    e.label = *label;
    e.key = (o ? props::scalar_text(o->find("value")) : std::nullopt).value_or(*label);
    if (!o)
        return e;
    if (auto const* icon = o->find("icon"); icon && icon->string())
        e.icon = icons::from_name(*icon->string());
    if (auto const* s = o->find("shortcut"); s && s->string())
        if (auto parsed = zorv_core::keys::Shortcut::parse(*s->string()))
            e.shortcut = *parsed;
    e.disabled = flag(*o, "disabled");
    e.danger = flag(*o, "danger");
    e.checked = flag(*o, "checked");
    e.children = entries_of(o->find("items"));
    return e;
}

std::vector<overlay::MenuEntry> entries_of(json::Value const* items) {
    std::vector<overlay::MenuEntry> out;
    if (auto const* list = items ? items->array() : nullptr)
        for (auto const& item : *list)
            if (auto e = entry_of(item))
                out.push_back(std::move(*e));
    return out;
}

}

// Builds a fresh list on each call, so a change of "items" shows at the next use. Callers that
// keep a reference from MenuPath::resolve hold the list in a local, as that reference may point
// into it.
std::vector<overlay::MenuEntry> menu_entries(tree::Tree const& tree, NodeId node) {
    auto const* n = tree.node(node);
    return n ? entries_of(n->props.find("items")) : std::vector<overlay::MenuEntry>{};
}

// Like open_state, but with a window at hand it makes a missing focus handle at once rather than
// leaving that to settle_overlays at the next frame.
void AppView::set_open(NodeId node, bool open, std::optional<gui::Point> at, gui::Window& window, Cx& cx) {
    if (auto it = m_overlays.find(node); it != m_overlays.end() && !it->second.focus)
        it->second.focus = window.focus_handle(false);
    open_state(node, open, at, cx);
}

void AppView::toggle_from_anchor(NodeId node, gui::Window& window, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end())
        return;
    if (it->second.open) {
        close_by_person(node, nullptr, window, cx);
        return;
    }
    set_open(node, true, std::nullopt, window, cx);
    // Only a popover reports being opened; a menu tells the app something when an entry is chosen.
    if (it->second.kind == Kind::Popover)
        tell(node, EventName::Open, nullptr, "onOpen", cx.app());
}

// Closes an overlay the person dismisses by Escape, the backdrop, a dialog action or a second
// press on the anchor. One already shut is ignored, so a repeated call sends no second onClose.
// Menus close here without telling the app.
void AppView::close_by_person(NodeId node, json::Value value, gui::Window& window, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end() || !it->second.open)
        return;
    auto const kind = it->second.kind;
    bool hold = false;
    if (auto const* n = m_tree.node(node)) {
        auto const* open = n->props.find("open");
        bool const boolean = open && std::holds_alternative<bool>(open->data);
        // Held for overlays that the "open" prop would bring back through follow_open_prop:
        // dialogs even without the prop, since they count as open while they exist, and popovers
        // whose prop is a boolean. Other popovers and menus are opened from the anchor and need no
        // hold.
        hold = kind == Kind::Dialog || (boolean && kind == Kind::Popover);
    }
    it->second.closed_by_person = hold;
    set_open(node, false, std::nullopt, window, cx);
    if (kind == Kind::Dialog || kind == Kind::Popover)
        tell(node, EventName::Close, std::move(value), "onClose", cx.app());
}

// Follows the pointer onto a row: highlights below that level are forgotten, and the row is lit if
// it can be chosen. With levels at 2, 1, pointing at row 4 of level 0, which has children, gives
// 4, none: row 4 lit and its submenu open with nothing lit.
void AppView::menu_point(NodeId node, std::size_t level, std::size_t index, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end())
        return;
    auto& path = it->second.path;
    // A level the path no longer has is refused, so the resize below can only shorten the path.
    if (path.levels.size() < level + 1)
        return;
    auto const entries = menu_entries(m_tree, node);
    auto const before = path.levels;
    path.levels.resize(level + 1);
    auto const& here = path.resolve(entries, level);
    // The row number comes from a panel drawn earlier while the entries are read anew, so it may
    // lie past the end. Such a row, like one that isn't selectable, clears the highlight at this
    // level and leaves no deeper level open.
    if (index >= here.size() || !here[index].selectable()) {
        path.levels[level] = std::nullopt;
    } else {
        path.levels[level] = index;
        if (!here[index].children.empty())
            path.levels.push_back(std::nullopt);  // its submenu opens at once
    }
    if (path.levels != before)
        cx.notify();
}

namespace {

// Only the first max_levels levels are drawn: a step that would highlight a row of a
// deeper one, which the person can't see, is undone and means nothing.
overlay::Outcome within_drawn(overlay::MenuPath& path, overlay::MenuPath before, overlay::Outcome outcome) {
    // Levels count from 0, so index 8 is the first one not drawn. An open but unlit level 8
    // passes; a highlight there puts the copied path back and drops the outcome, even a choice.
    for (std::size_t level = max_levels; level < path.levels.size(); ++level)
        if (path.levels[level]) {
            path = std::move(before);
            return overlay::Ignored{};
        }
    return outcome;
}

}

void AppView::menu_choose(NodeId node, std::size_t level, std::size_t index, gui::Window& window, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end())
        return;
    auto& path = it->second.path;
    // Copied in a statement of its own because C++ doesn't fix the order in which arguments are
    // evaluated: a copy made inside the call could already hold the changed path.
    auto before = path;
    auto outcome = within_drawn(path, std::move(before), path.choose(menu_entries(m_tree, node), level, index));
    menu_settled(node, std::move(outcome), window, cx);
}

void AppView::menu_key(NodeId node, overlay::MenuKey key, gui::Window& window, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end())
        return;
    auto& path = it->second.path;
    auto before = path;
    auto outcome = within_drawn(path, std::move(before), path.key(menu_entries(m_tree, node), key));
    menu_settled(node, std::move(outcome), window, cx);
}

// Returns whether the keystroke belonged to an entry, so that the caller stops it only then. A
// match is chosen straight away, without a step of the path and so without within_drawn, because
// nothing needs to be highlighted.
bool AppView::menu_shortcut(NodeId node, gui::Keystroke const& keystroke, gui::Window& window, Cx& cx) {
    auto it = m_overlays.find(node);
    if (it == m_overlays.end() || keystroke.modifiers.function)
        return false;
    auto const probe = zorv_core::keys::Shortcut{zorv_core::ascii::lowered(keystroke.key), keystroke.modifiers.control,
                                                 keystroke.modifiers.shift, keystroke.modifiers.alt, false};
    auto key = overlay::MenuPath::shortcut(menu_entries(m_tree, node), probe);
    if (!key)
        return false;
    menu_settled(node, overlay::Chosen{std::move(*key)}, window, cx);
    return true;
}

// Acts on a step's outcome: Moved redraws, Chosen closes the menu and then tells the app the
// entry's key, and Ignored does nothing.
void AppView::menu_settled(NodeId node, overlay::Outcome outcome, gui::Window& window, Cx& cx) {
    if (std::holds_alternative<overlay::Moved>(outcome)) {
        cx.notify();
    } else if (auto* chosen = std::get_if<overlay::Chosen>(&outcome)) {
        if (auto it = m_overlays.find(node); it != m_overlays.end())
            it->second.closed_by_person = false;
        set_open(node, false, std::nullopt, window, cx);
        tell(node, EventName::Select, json::Value(std::move(chosen->key)), "onSelect", cx.app());
    }
}

namespace {

// The backdrop of an open menu: a press on it closes the menu.
gui::Div menu_backdrop(NodeId node, gui::WeakEntity<AppView> weak) {
    return gui::div()
        .id("backdrop", static_cast<std::int64_t>(node))
        .absolute()
        .top(gui::px(0))
        .left(gui::px(0))
        .size_full()
        .on_mouse_down(gui::MouseButton::Left, [weak, node](gui::MouseDownEvent const&, gui::EventControl& control,
                                                           gui::Window& w, gui::App& a) {
            control.stop_propagation();
            weak.update(a, [&](AppView& v, Cx& vcx) { v.close_by_person(node, nullptr, w, vcx); });
        });
}

// The first level's box holds the menu's focus and takes the menu keys, Escape and the
// entries' shortcuts; Tab and Shift+Tab stay inside it.
gui::Div with_menu_keys(gui::Div box, NodeId node, gui::FocusHandle const& focus, gui::WeakEntity<AppView> weak) {
    box = std::move(box).track_focus(focus).key_context(overlay::menu_context);
    auto key = [weak, node](overlay::MenuKey k) {
        return [weak, node, k](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx& vcx) { v.menu_key(node, k, w, vcx); });
        };
    };
    box = std::move(box).on_action<overlay::MenuUp>(key(overlay::MenuKey::Up));
    box = std::move(box).on_action<overlay::MenuDown>(key(overlay::MenuKey::Down));
    box = std::move(box).on_action<overlay::MenuFirst>(key(overlay::MenuKey::First));
    box = std::move(box).on_action<overlay::MenuLast>(key(overlay::MenuKey::Last));
    box = std::move(box).on_action<overlay::MenuIn>(key(overlay::MenuKey::In));
    box = std::move(box).on_action<overlay::MenuOut>(key(overlay::MenuKey::Out));
    box = std::move(box).on_action<overlay::MenuChoose>(key(overlay::MenuKey::Choose));
    box = std::move(box).on_action<overlay::FocusNextInside>([](auto const&, gui::ActionControl&, gui::Window&, gui::App&) {});
    box = std::move(box).on_action<overlay::FocusPreviousInside>(
        [](auto const&, gui::ActionControl&, gui::Window&, gui::App&) {});
    box = std::move(box).on_action<overlay::CloseOverlay>(
        [weak, node](auto const&, gui::ActionControl&, gui::Window& w, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx& vcx) { v.close_by_person(node, nullptr, w, vcx); });
        });
    return std::move(box).on_key_down([weak, node](gui::KeyDownEvent const& e, gui::EventControl& control, gui::Window& w,
                                                   gui::App& a) {
        // Stays false when the view is gone or no entry matches, and the keystroke is then left
        // for other handlers.
        bool chosen = false;
        weak.update(a, [&](AppView& v, Cx& vcx) { chosen = v.menu_shortcut(node, e.keystroke, w, vcx); });
        if (chosen)
            control.stop_propagation();
    });
}

// Where a level floats: the first by the pointer it opened at (else below its anchor),
// sliding in with the menu's look; a submenu to the right of its parent level.
std::pair<overlay::Target, overlay::Options> level_place(Overlay const& record, std::size_t level, overlay::Look const& look) {
    // Level 2 floats against cell 1, the one menu_panels gave level 1's panel as its anchor. At
    // level 0 this first value is only a filler, replaced below by the pointer position or the
    // anchor's bounds.
    overlay::Target target = record.level_bounds[level > 0 ? level - 1 : 0];
    overlay::Options options;
    if (level > 0) {
        options.side = overlay::Side::Right;
        options.gap = 5;
        options.offset = {0, -5};
        return {std::move(target), options};
    }
    if (record.opened_at) {
        target = *record.opened_at;
        options.gap = 0;
    } else {
        target = std::make_shared<std::optional<gui::Bounds>>(*record.anchor);
        options.gap = 4;
    }
    options.slide = look.offset;
    return {std::move(target), options};
}

}

// Draws one floating panel per open level, parent before submenu, because a level's cell must
// exist before the next level is placed by it. entries stays alive for the whole loop, since here
// may refer into it.
std::vector<gui::Element> AppView::menu_panels(NodeId node, Overlay& record, overlay::Look const& look,
                                              gui::Window& window, Cx& cx) {
    std::vector<gui::Element> out;
    auto weak = cx.weak_entity();
    auto const entries = menu_entries(m_tree, node);
    // A leaving menu is drawn as it was, without backdrop and handlers.
    if (!look.leaving)
        out.emplace_back(menu_backdrop(node, weak));
    for (std::size_t level = 0; level < std::min(max_levels, record.path.levels.size()); ++level) {
        auto const& here = record.path.resolve(entries, level);
        // A path can outlast the items it was made for; a level that resolves to no entries ends
        // the drawing, since deeper ones hang from it.
        if (here.empty())
            break;
        if (!record.level_bounds[level])
            record.level_bounds[level] = std::make_shared<std::optional<gui::Bounds>>();
        auto const n = std::to_string(node);
        auto panel = overlay::MenuPanel::make("menu-level-" + std::to_string(level) + "#" + n,
                                              level == 0 ? "menu-" + n : "menu-" + n + "/" + std::to_string(level), here);
        panel.highlight = record.path.levels[level];
        panel.anchor = record.level_bounds[level];
        if (!look.leaving) {
            panel.on_point = [weak, node, level](std::size_t row, gui::Window&, gui::App& a) {
                weak.update(a, [&](AppView& v, Cx& vcx) { v.menu_point(node, level, row, vcx); });
            };
            panel.on_choose = [weak, node, level](std::size_t row, gui::Window& w, gui::App& a) {
                weak.update(a, [&](AppView& v, Cx& vcx) { v.menu_choose(node, level, row, w, vcx); });
            };
        }
        auto box = gui::div()
                       .id("menu-keys-" + std::to_string(level), static_cast<std::int64_t>(node))
                       .opacity(look.opacity)
                       .child(std::move(panel).render(window, cx.app()));
        if (level == 0 && record.focus && !look.leaving)
            box = with_menu_keys(std::move(box), node, *record.focus, weak);
        auto [target, options] = level_place(record, level, look);
        overlay::Float placed{"menu-float-" + std::to_string(level) + "-" + n, std::move(target),
                              gui::Element(std::move(box)), options};
        out.emplace_back(std::move(placed).render(window));
    }
    return out;
}

// Adds to an anchor the handlers that open its overlay, and returns it unchanged when there are
// none to add: when the view has faulted, the node is a dialog, or the app decides a popover's
// "open".
gui::Div Drawing::opens_from_anchor(NodeId id, tree::Node const& node, gui::Div anchor) {
    if (view.m_faulted)
        return anchor;
    auto weak = paint.view;
    if (node.kind == Kind::Tooltip) {
        // Resting on the anchor shows the tooltip after a delay; a press of any button
        // hides it and cancels a pending one.
        auto hide = [weak, id](gui::MouseDownEvent const&, gui::EventControl&, gui::Window&, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx& vcx) { v.rest_on(id, false, vcx); });
        };
        anchor = std::move(anchor).on_hover([weak, id](bool hovering, gui::Window&, gui::App& a) {
            weak.update(a, [&](AppView& v, Cx& vcx) { v.rest_on(id, hovering, vcx); });
        });
        for (auto button : {gui::MouseButton::Left, gui::MouseButton::Right, gui::MouseButton::Middle})
            anchor = std::move(anchor).on_mouse_down(button, hide);
        return anchor;
    }
    // A popover whose "open" the app decides has no opening handler of its own.
    auto const* open = node.props.find("open");
    // The type matters here, not the value: "open" set to false still means the app decides, while
    // a string leaves the popover to the person.
    bool const app_opens = open && std::holds_alternative<bool>(open->data);
    if (node.kind != Kind::Menu && !(node.kind == Kind::Popover && !app_opens))
        return anchor;
    if (node.kind == Kind::Menu) {
        auto const* trigger = node.props.find("trigger");
        if (trigger && trigger->string() && *trigger->string() == "context") {
            // A context menu opens at the pointer on a right press, or a left press with
            // control held, and has no other opening handler.
            auto at_pointer = [weak, id](gui::MouseDownEvent const& e, gui::EventControl& control, gui::Window&,
                                         gui::App& a) {
                // Both buttons share this handler, so a plain left press must pass through here
                // untouched to reach the anchor's own content.
                if (e.button == gui::MouseButton::Left && !e.modifiers.control)
                    return;
                control.stop_propagation();
                // Calls open_state without making a focus handle: settle_overlays makes a missing
                // one before the menu is drawn. A further press while the menu is open changes
                // nothing, so the menu doesn't jump to the new position.
                weak.update(a, [&](AppView& v, Cx& vcx) { v.open_state(id, true, e.position, vcx); });
            };
            anchor = std::move(anchor).capture_mouse_down(gui::MouseButton::Right, at_pointer);
            return std::move(anchor).capture_mouse_down(gui::MouseButton::Left, at_pointer);
        }
    }
    anchor = std::move(anchor).on_key_down([weak, id](gui::KeyDownEvent const& e, gui::EventControl& control,
                                                      gui::Window& w, gui::App& a) {
        auto const& k = e.keystroke;
        if ((k.key != "space" && k.key != "enter") || k.modifiers.any())
            return;
        auto view = weak.upgrade();
        // While the person is typing, for instance in a field inside the anchor, space and enter
        // belong to the text and must not toggle the overlay.
        if (!view || view->read().typing(w))
            return;
        control.stop_propagation();
        weak.update(a, [&](AppView& v, Cx& vcx) { v.toggle_from_anchor(id, w, vcx); });
    });
    return std::move(anchor).on_click([weak, id](gui::ClickEvent const&, gui::EventControl& control, gui::Window& w,
                                                 gui::App& a) {
        // Stopping the click keeps an anchor that encloses this one from toggling its own overlay
        // too.
        control.stop_propagation();
        weak.update(a, [&](AppView& v, Cx& vcx) { v.toggle_from_anchor(id, w, vcx); });
    });
}

}
