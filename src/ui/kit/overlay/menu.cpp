/*
 * Moves through a tree of menu entries by keys and clicks, and draws one level of it as rows. The
 * path keeps one optional index per open level and checks each index against the entries before
 * following it. Path and panel both use row indices that count separators, so the index a row
 * reports can go straight to choose. A last level without an index, below a highlighted one, is a
 * submenu that is open but not yet entered. Copying, dropping and shortcut search use explicit
 * stacks instead of recursion.
 */
#include "ui/kit/overlay/menu.h"

#include "ui/kit/icon.h"
#include "ui/kit/overlay/float.h"
#include "ui/kit/overlay/keys.h"

#include "gui/window.h"

#include <cmath>

namespace zorv_ui::kit::overlay {

namespace {

// One entry's own fields, without its submenu.
void copy_fields(MenuEntry& to, MenuEntry const& from) {
    // Children are left out so that the caller can copy a tree level by level. A member added to
    // MenuEntry has to be added here too, or copies lose it.
    to.separator = from.separator;
    to.shortcut = from.shortcut;
    to.label = from.label;
    to.key = from.key;
    to.hint = from.hint;
    to.disabled = from.disabled;
    to.danger = from.danger;
    to.checked = from.checked;
    to.icon = from.icon;
}

// resolve returns a reference, so its empty answer needs a list that outlives the call.
std::vector<MenuEntry> const& no_entries() {
    static std::vector<MenuEntry> const none;
    return none;
}

// Indices come out in ascending order, which stepped relies on to find the nearest neighbour.
// Entries {item, separator, item} give {0, 2}.
std::vector<std::size_t> selectable(std::vector<MenuEntry> const& entries) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].selectable())
            out.push_back(i);
    return out;
}

}

MenuEntry::MenuEntry(MenuEntry const& other) { *this = other; }

MenuEntry& MenuEntry::operator=(MenuEntry const& other) {
    if (this == &other)
        return *this;
    // The copy is built apart from this entry because `other` may sit inside this entry's own
    // children, as in `e = e.children[0]`, and has to live until it has been read in full.
    MenuEntry copy;
    copy_fields(copy, other);
    // Each submenu level is copied by the loop; the copies' children are filled in turn.
    std::vector<std::pair<MenuEntry const*, MenuEntry*>> pending{{&other, &copy}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        // Each child list gets its final size before pointers into it are stored and is not
        // resized again, so the pending pointers stay valid.
        to->children.resize(from->children.size());
        for (std::size_t i = 0; i < from->children.size(); ++i) {
            copy_fields(to->children[i], from->children[i]);
            pending.push_back({&from->children[i], &to->children[i]});
        }
    }
    return *this = std::move(copy);
}

MenuEntry::~MenuEntry() {
    // Children are moved out level by level, so each dies with no children of its own.
    std::vector<MenuEntry> pending = std::move(children);
    // The vector grows while entries wait in it. The noexcept move constructor lets a reallocation
    // move them; otherwise it would copy whole subtrees.
    while (!pending.empty()) {
        MenuEntry last = std::move(pending.back());
        pending.pop_back();
        for (auto& child : last.children)
            pending.push_back(std::move(child));
        last.children.clear();
    }
}

// Compares indices instead of looking for `current` in the list, so a step still works when the
// current entry has become disabled. With {0, 2, 5} selectable, Down from 2 gives 5, Down from 5
// stays at 5, and Up with no current entry gives 5. Keys that do not step return `current`, unless
// nothing is selectable, which gives none.
std::optional<std::size_t> stepped(std::vector<MenuEntry> const& entries, std::optional<std::size_t> current, MenuKey key) {
    auto ok = selectable(entries);
    if (ok.empty())
        return std::nullopt;
    switch (key) {
    case MenuKey::First: return ok.front();
    case MenuKey::Last: return ok.back();
    case MenuKey::Up:
        if (!current)
            return ok.back();
        for (auto it = ok.rbegin(); it != ok.rend(); ++it)
            if (*it < *current)
                return *it;
        return ok.front();
    case MenuKey::Down:
        if (!current)
            return ok.front();
        for (auto i : ok)
            if (i > *current)
                return i;
        return ok.back();
    default: return current;
    }
}

// Follows the highlights of the levels above `level` through the children: with levels {2, 0},
// level 2 is the child list of entry 0 within the children of entry 2. The result refers into
// `entries` and lasts no longer than they do.
std::vector<MenuEntry> const& MenuPath::resolve(std::vector<MenuEntry> const& entries, std::size_t level) const {
    auto const* list = &entries;
    for (std::size_t n = 0; n < level; ++n) {
        // An index left over from a different entry list may lie past the end or on a disabled
        // entry; the way is then treated as closed.
        if (n >= levels.size() || !levels[n] || *levels[n] >= list->size() || !(*list)[*levels[n]].selectable())
            return no_entries();
        list = &(*list)[*levels[n]].children;
    }
    return *list;
}

// `count` is a number of levels, not an index: callers push an empty level and pass levels.size().
// A submenu with nothing selectable stays without a highlight.
void MenuPath::enter(std::size_t count, std::vector<MenuEntry> const& entries) {
    if (count == 0 || count > levels.size())
        return;
    levels[count - 1] = stepped(resolve(entries, count - 1), std::nullopt, MenuKey::First);
}

Outcome MenuPath::key(std::vector<MenuEntry> const& entries, MenuKey kind) {
    if (levels.empty())
        return Moved{};
    // Keys act on the last level, or on its parent while the last has no highlight. With {2, none}
    // the submenu of entry 2 is open, yet Down still moves within level 0.
    std::size_t active = levels.size() - 1;
    if (!levels[active] && active > 0)
        --active;
    auto const& list = resolve(entries, active);
    switch (kind) {
    case MenuKey::Up:
    case MenuKey::Down:
    case MenuKey::First:
    case MenuKey::Last: {
        auto next = stepped(list, levels[active], kind);
        if (!next)
            return Ignored{};
        // Cutting the deeper levels closes the submenu of the entry being left. An entry with
        // children then opens its own unentered level, so Down from 1 onto such an entry at 2
        // turns {1} into {2, none}.
        levels.resize(active + 1);
        levels[active] = next;
        if (!list[*next].children.empty())
            levels.push_back(std::nullopt);
        return Moved{};
    }
    case MenuKey::In: {
        auto h = levels[active];
        if (!h || *h >= list.size() || !list[*h].selectable() || list[*h].children.empty())
            return Ignored{};
        // An unentered level may already be there, so it is cut and pushed anew: {2, none} becomes
        // {2, 0} when the first child is selectable.
        levels.resize(active + 1);
        levels.push_back(std::nullopt);
        enter(levels.size(), entries);
        return Moved{};
    }
    case MenuKey::Out:
        if (active == 0)
            return Ignored{};
        // Keeping `active` levels removes the active one and leaves its parent's highlight last,
        // so {2, 0} becomes {2}.
        levels.resize(active);
        return Moved{};
    case MenuKey::Choose:
        if (!levels[active])
            return Ignored{};
        return choose(entries, active, *levels[active]);
    }
    return Ignored{};
}

Outcome MenuPath::choose(std::vector<MenuEntry> const& entries, std::size_t level, std::size_t index) {
    if (level >= levels.size())
        return Ignored{};
    // Levels below the chosen one are closed before the index is checked. resolve reads only the
    // levels above `level`, so the cut does not affect it.
    levels.resize(level + 1);
    auto const& list = resolve(entries, level);
    if (index >= list.size() || !list[index].selectable())
        return Ignored{};
    levels[level] = index;
    // A leaf answers with its key and stays highlighted; an entry with children is entered at its
    // first selectable child instead.
    if (list[index].children.empty())
        return Chosen{list[index].key};
    levels.push_back(std::nullopt);
    enter(levels.size(), entries);
    return Moved{};
}

std::optional<std::string> MenuPath::shortcut(std::vector<MenuEntry> const& entries, zorv_core::keys::Shortcut const& keystroke) {
    // Depth first without recursion: menus come from apps and may nest deeply.
    std::vector<std::pair<std::vector<MenuEntry> const*, std::size_t>> stack{{&entries, 0}};
    while (!stack.empty()) {
        auto& [list, at] = stack.back();
        if (at >= list->size()) {
            stack.pop_back();
            continue;
        }
        // `at` has to advance before the push below, which may reallocate the stack and leave
        // `list` and `at` dangling. `e` lies in the menu's own entries and stays valid.
        auto const& e = (*list)[at++];
        // Skipping a disabled entry also skips its whole submenu, so shortcuts in there do not
        // fire.
        if (!e.selectable())
            continue;
        if (!e.children.empty())
            stack.push_back({&e.children, 0});
        else if (e.shortcut && e.shortcut->same_press(keystroke))
            return e.key;
    }
    return std::nullopt;
}

MenuPanel MenuPanel::make(std::string id, std::string name, std::vector<MenuEntry> entries) {
    MenuPanel p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.entries = std::move(entries);
    return p;
}

namespace {

// The check of a checked entry, else its icon, in a slot that every entry of a menu with
// either keeps so the labels line up.
gui::Div lead_slot(MenuEntry const& e, gui::Hsla ink, Theme const& t) {
    auto slot = gui::div().w(14).h(14).flex_shrink_none().flex().items_center().justify(gui::Justify::Center);
    // The check wins over the icon when an entry has both.
    if (e.checked)
        return std::move(slot).child(Icon{icons::IconName::Check, 14, Tone::of_color(e.disabled ? ink : t.accent), {}}.render(t));
    if (e.icon)
        return std::move(slot).child(Icon{*e.icon, 14, e.danger || e.disabled ? Tone::of_color(ink) : Tone(ToneName::Ink2), {}}.render(t));
    return slot;
}

// The label, then the hint, the shortcut and the submenu's chevron when the entry has them.
gui::Div entry_texts(gui::Div row, MenuEntry const& e, Theme const& t) {
    // Grows from its content, so the panel is as wide as its longest label.
    row = std::move(row).child(gui::div().flex_col().grow(1).shrink(1).min_w(gui::px(0)).overflow_hidden().text_ellipsis().child(gui::text(e.label)));
    // Hint and shortcut do not shrink, so once the panel reaches its greatest width the label is
    // what gets cut.
    if (e.hint)
        row = std::move(row).child(gui::div().flex_col().flex_shrink_none().max_w(gui::px(140)).padding({gui::px(0), gui::px(0), gui::px(0), gui::px(8)})
                                       .text_color(t.muted).overflow_hidden().text_ellipsis().child(gui::text(*e.hint)));
    if (e.shortcut)
        row = std::move(row).child(gui::div().flex_shrink_none().padding({gui::px(0), gui::px(0), gui::px(0), gui::px(8)})
                                       .text_color(t.muted).child(gui::text(e.shortcut->symbols())));
    if (!e.children.empty())
        row = std::move(row).child(Icon{icons::IconName::ChevronRight, 12, ToneName::Muted, {}}.render(t));
    return row;
}

// An enabled entry reports the pointer over it and the click on it.
gui::Div entry_input(gui::Div row, MenuPanel const& panel, std::size_t i) {
    // The handlers run after render has returned, so they capture copies of the callback and the
    // index, not the panel. The id string is built from the same name and index as the row's id in
    // entry_row; change them together.
    if (panel.on_point)
        row = std::move(row).on_mouse_move([point = panel.on_point, i, rid = "menu-item#" + std::to_string(i)](
                                               gui::MouseMoveEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) {
            if (w.is_element_topmost(rid) || w.is_element_hovered(rid))
                point(i, w, a);
        });
    if (!panel.on_choose)
        return row;
    return std::move(row)
        .on_mouse_down(gui::MouseButton::Left,
                       [](gui::MouseDownEvent const&, gui::EventControl& c, gui::Window&, gui::App&) { c.stop_propagation(); })
        .on_click([choose = panel.on_choose, i](gui::ClickEvent const&, gui::EventControl&, gui::Window& w, gui::App& a) {
            choose(i, w, a);
        });
}

gui::Div entry_row(MenuPanel const& panel, std::size_t i, bool lead, Theme const& t) {
    auto const& e = panel.entries[i];
    bool const highlighted = panel.highlight == i;
    // Disabled wins over danger, so a disabled destructive entry looks faint, not red.
    gui::Hsla ink = e.disabled ? t.faint : e.danger ? t.bad : t.ink;
    auto row = gui::div()
                   .id("menu-item", static_cast<std::int64_t>(i))
                   .h(28)
                   .px_(8)
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .rounded(t.radii.sm)
                   .text_color(ink)
                   .accessible({gui::Role::MenuItem, e.label, e.checked ? std::optional<bool>(true) : std::nullopt,
                                e.children.empty() ? std::nullopt : std::optional<bool>(highlighted), e.disabled, highlighted, {}});
    if (highlighted)
        row = std::move(row).bg(t.sel);
    if (lead)
        row = std::move(row).child(lead_slot(e, ink, t));
    row = entry_texts(std::move(row), e, t);
    // A disabled row gets no handlers, so pointing at it leaves the highlight where it was.
    if (!e.disabled)
        row = entry_input(std::move(row), panel, i);
    // Only the highlighted row with a submenu writes the shared anchor, which is how the owner
    // learns where to float that submenu.
    if (highlighted && !e.children.empty() && panel.anchor)
        row = measure_into(std::move(row), panel.anchor);
    return row;
}

}

gui::Div MenuPanel::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    auto box = sans(panel(t), t)
                   .id(id)
                   .opacity(opacity)
                   .min_w(gui::px(180))
                   .max_w(gui::px(320))
                   .flex_shrink_none()  // squeezed by its neighbours it would cut every label
                   .p(4)
                   .flex()
                   .flex_col()
                   .occlude()
                   .text_size(std::round(t.text_scale[2] * 2) / 2)
                   .font_weight(400)
                   .line_height(1.45f)
                   .text_color(t.ink)
                   .accessible({gui::Role::Menu, name, {}, {}, false, false, {}});
    // Settled over all entries before the first row is built: one checked entry at the bottom
    // gives the top row a slot too.
    bool lead = false;
    for (auto const& e : entries)
        lead = lead || (!e.separator && (e.icon || e.checked));
    // `i` counts separators as well, so in {item, separator, item} the last row reports 2, the
    // index MenuPath expects.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].separator)
            box = std::move(box).child(gui::div().h(1).margin(gui::Edges<gui::Length>::all(gui::px(4))).bg(t.line));
        else
            box = std::move(box).child(entry_row(*this, i, lead, t));
    }
    return box;
}

}
