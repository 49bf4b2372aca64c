// Drawing nodes by kind: containers, text and display kinds, and the child walkers.
#include "ui/app_view/drawing.h"

#include "ui/app_view/adapters.h"
#include "ui/kit/containers.h"
#include "ui/kit/image.h"
#include "ui/markdown/view.h"
#include "ui/kit/display.h"
#include "ui/kit/drop_zone.h"
#include "ui/kit/icon.h"
#include "ui/kit/layout.h"
#include "ui/kit/swatch.h"
#include "ui/kit/table.h"
#include "ui/kit/text.h"

#include "core/files_json.h"

#include "gui/app.h"
#include "gui/variable_list.h"
#include "gui/window.h"

#include <cmath>

namespace zorv_ui::app_view {

using tree::Kind;
using tree::NodeId;
using zorv_core::json::Value;

// Turns nodes of the app's tree into gui elements, choosing a method by each node's kind. A
// container asks children or keyed_children for its content, and these call element again for each
// child, so the walk goes down the tree and finished elements come back up; a shared depth counter
// bounds it. Long lists and columns take another path: long_rows hands over a row builder in place
// of built children. Props are read through a Reader made for the node, and callbacks that report
// events capture the view's sink and the node id, not the Drawing, since they run after the draw.
gui::Element empty_box() { return gui::div(); }

// Node 12 gives "node#12". Parts of a node that need an element of their own add a suffix, such as
// "-text", so they do not share the node's id.
std::string Drawing::element_id(NodeId id) const { return "node#" + std::to_string(id); }

// A null handler stands for a prop the app does not listen to, so the kit element is given no
// press at all rather than one that does nothing.
kit::PressHandler Drawing::press_if(NodeId id, props::Reader const& read, std::string_view prop) const {
    if (!read.listens(prop))
        return nullptr;
    return view.press(id, EventName::Press, nullptr);
}

// Pairs each drawn child with its node id, for containers such as a following Scroll that must
// pass the id on as a key. The order is that of placed_children, not of the node's own child list.
std::vector<std::pair<NodeId, gui::Element>> Drawing::keyed_children(NodeId id) {
    std::vector<std::pair<NodeId, gui::Element>> out;
    auto const* n = view.m_tree.node(id);
    if (!n)
        return out;
    // Children on their way out are drawn where they stood until their exit ends.
    auto const placed = view.placed_children(id);
    // Taken before the filter below, so the recorded child may be a Dialog or Shortcut that is not
    // drawn here. long_rows records the same thing for lists that skip this method.
    if (!placed.empty())
        first_placed[id] = placed.front();
    for (auto child : placed) {
        auto const* c = view.m_tree.node(child);
        // Dialogs and shortcuts take no place among their siblings. They are left out, not drawn
        // as empty boxes, because an empty box would still be an item of a flex container and get
        // a gap.
        if (!c || c->kind == Kind::Dialog || c->kind == Kind::Shortcut)
            continue;
        out.emplace_back(child, element(child));
    }
    return out;
}

std::vector<gui::Element> Drawing::children(NodeId id) {
    std::vector<gui::Element> out;
    for (auto& [child, e] : keyed_children(id))
        out.push_back(std::move(e));
    return out;
}

// The one entry for drawing a node of any kind; containers come back to it for every child.
gui::Element Drawing::element(NodeId id) {
    auto const* n = view.m_tree.node(id);
    // The depth is tested before it is raised: with a max_depth of 3, nodes at depths 0, 1 and 2
    // are drawn and a node below them becomes an empty box.
    if (!n || depth >= max_depth)
        return empty_box();
    // Text nodes must leave here, before the switch reads through n->kind.
    if (n->is_text())
        return gui::text(n->text);
    // Raises the depth for the rest of this call and lowers it on every way out, so siblings start
    // at the same depth and each return in the switch stays correct.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(d) { ++depth; }
        ~Deeper() { --depth; }
    } deeper(depth);
    props::Reader read(n->props, paint.theme, paint.app_colour);
    // Kinds that share a method also pass the node, so that the method can tell them apart by its
    // kind.
    switch (*n->kind) {
    case Kind::Box: return box(id, *n, read);
    case Kind::Card: return card(id, read);
    case Kind::List: return list(id, read);
    case Kind::Scroll: return scroll(id, read);
    case Kind::Page: return page(id, read);
    case Kind::Text: return text(id, read);
    case Kind::Icon:
    case Kind::Badge:
    case Kind::Avatar:
    case Kind::Tile:
    case Kind::Swatch:
    case Kind::Stat:
    case Kind::Progress:
    case Kind::Divider:
    case Kind::Spacer:
    case Kind::Markdown:
    case Kind::Image: return display(id, *n, read);
    case Kind::Chart: return chart(id, read);
    case Kind::Table: return table(id, read);
    case Kind::Button:
    case Kind::IconButton: return button(id, *n, read);
    case Kind::Input:
    case Kind::TextArea: return text_input(id, *n, read);
    case Kind::NumberField: return number_field(id, read);
    case Kind::RichTextEditor:
    case Kind::CodeEditor:
    case Kind::MarkdownEditor: return editor(id, *n, read);
    case Kind::Checkbox:
    case Kind::Switch: return toggle(id, *n, read);
    case Kind::Select:
    case Kind::Segmented: return choice(id, *n, read);
    case Kind::Tabs: return tabs(id, read);
    case Kind::Slider: return slider(id, read);
    case Kind::ColorPicker:
    case Kind::DatePicker: return picker(id, *n, read);
    case Kind::Zoom: return zoom(id, read);
    case Kind::Tab: return tab(id, read);
    case Kind::DropZone: return drop_zone(id, read);
    case Kind::Popover:
    case Kind::Menu:
    case Kind::Tooltip: return anchor(id, *n);
    case Kind::Part: return part(id, *n);
    case Kind::Audio:
    case Kind::Video: return media(id);
    case Kind::Camera:
    case Kind::Microphone: return capture(id);
    case Kind::Canvas: return canvas(id, read);
    // keyed_children filters these out, but anchor calls element on its children directly, so they
    // can still arrive here.
    case Kind::Dialog:
    case Kind::Shortcut: return empty_box();
    }
    return empty_box();
}

// A pointer press comes from card.press, a keyboard press from the wrapper keyed_box adds. The
// final true gives the focus ring a card's larger corners when no radius is set.
gui::Element Drawing::card(NodeId id, props::Reader const& read) {
    kit::containers::Card card;
    card.element_id = element_id(id);
    card.layout = read.layout();
    card.title = read.text("title");
    card.subtitle = read.text("subtitle");
    card.press = press_if(id, read, "onPress");
    card.children = children(id);
    return keyed_box(id, std::move(card).render(window, app), read, true);
}

gui::Element Drawing::list(NodeId id, props::Reader const& read) {
    kit::List list;
    list.layout = read.layout();
    // The rows and the children are alternatives: when long_rows gives a builder, the children
    // must not be built as well, or the saving would be lost.
    if (auto rows = long_rows(id))
        list.rows = std::move(*rows);
    else
        list.children = children(id);
    return std::move(list).render(window, app);
}

gui::Element Drawing::tab(NodeId id, props::Reader const& read) {
    // A tab's content stands apart like a page's unless the Tab gives its own gap.
    kit::Stack stack;
    stack.element_id = element_id(id);
    stack.layout = read.layout();
    // Only a missing gap is replaced; a gap of 0 given by the Tab is kept.
    if (!stack.layout.gap)
        stack.layout.gap = 8;
    stack.children = children(id);
    return std::move(stack).render(window, app);
}

gui::Element Drawing::drop_zone(NodeId id, props::Reader const& read) {
    kit::DropZone zone;
    zone.id = element_id(id);
    zone.layout = read.layout();
    zone.children = children(id);
    // The sink and the id are captured by value because the drop arrives long after this draw.
    // Without a listener the zone gets no drop handler.
    if (read.listens("onDrop"))
        zone = std::move(zone).on_drop([sink = view.m_sink, id](std::vector<std::string> const& paths,
                                                                gui::Window&, gui::App& a) {
            (*sink)(UiEvent{id, EventName::Drop, adapters::paths_value(paths)}, a);
        });
    return std::move(zone).render(window, app);
}

// Returns nothing when the view does not treat this node as a long list; the caller must then
// build all its children.
std::optional<kit::ListRows> Drawing::long_rows(NodeId id) {
    auto const* rows = view.long_list(id);
    if (!rows)
        return std::nullopt;
    // front() needs at least one key, so long_list must never hand out an empty list. This stands
    // in for the record keyed_children would have made.
    first_placed[id] = rows->keys->front();
    std::optional<gui::ScrollHandle> enclosing;
    if (auto scroller = view.nearest_scroller(id))
        enclosing = view.scroll_handle(*scroller);
    // The builder maps a row index to a node id and draws it through element. It holds this
    // Drawing by pointer, so it may be called only while the Drawing lives, that is, during the
    // render; the keys are shared, not borrowed.
    return kit::ListRows{rows->keys, [this, keys = rows->keys](std::size_t i) { return element((*keys)[i]); },
                         std::move(enclosing), rows->rows, view.rows_kept_built(*rows, window)};
}

namespace {

// A Box whose children stand one under the other from its top, each as tall as its
// content: a column with no wrap or grid, as tall as what it holds, its rows packed from
// the start. Only such a column can stand a spacer for the rows it does not build.
bool rows_from_the_top(kit::Layout const& layout) {
    return layout.direction == kit::Direction::Column && !layout.columns && !layout.wrap && !layout.grow &&
           layout.height.kind == kit::SizeSpec::Kind::None && !layout.min_height &&
           (!layout.justify || *layout.justify == kit::Justify::Start);
}

}

// The order of wrapping matters: moving_box goes around the stack for the pointer, then keyed_box
// around that for focus and keys.
gui::Element Drawing::box(NodeId id, tree::Node const&, props::Reader const& read) {
    kit::Stack stack;
    stack.element_id = element_id(id);
    stack.layout = read.layout();
    // A Box's press comes from its pointer listeners (moving_box), where a press that
    // moved more than a few pixels is a drag, not a press.
    std::optional<kit::ListRows> rows;
    // The layout is tested first, so a box whose layout cannot hold spacers never asks for rows.
    if (rows_from_the_top(stack.layout))
        rows = long_rows(id);
    if (!rows) {
        stack.children = children(id);
        return keyed_box(id, moving_box(id, std::move(stack).render(window, app), read), read, false);
    }
    // A long column builds only the rows in view; the gap above each row but the first
    // is room at the top of the row's holder, so the spacers for rows not built take none.
    kit::Layout holder;
    // Each row's parent is now its holder and not the column, so the column's alignment has to be
    // repeated there.
    holder.align = stack.layout.align;
    auto const gap = stack.layout.gap;
    // Cleared before the stack is rendered, else the gap would count twice. With a gap of 8 and
    // three rows, the rows get 0, 8 and 8 at their top, which adds up to the same height as the
    // column's own gaps.
    stack.layout.gap.reset();
    // Captures locals by reference, so variable_rows must be done with it before this method
    // returns.
    auto row = [&, build = rows->row](std::size_t i) {
        auto l = holder;
        if (i > 0)
            l.padding_top = gap;
        return gui::Element(l.apply(gui::div(), paint.theme).child(build(i)));
    };
    auto column = gui::variable_rows(window, std::move(stack).render(window, app), rows->keys, 24 * paint.theme.scale, 4,
                                     rows->enclosing, rows->state, row, rows->kept);
    return keyed_box(id, moving_box(id, std::move(column), read), read, false);
}

gui::Element Drawing::page(NodeId id, props::Reader const& read) {
    kit::Page page;
    page.id = element_id(id);
    page.handle = view.scroll_handle(id);
    page.layout = read.layout();
    page.title_text = view.title_of_page(id, read.text("title"));
    page.subtitle_text = read.text("subtitle");
    if (view.m_manifest)
        page.app_tile = kit::PageApp{paint.colour_name, paint.icon};
    // Only the opening page gets the bottom room, the bounds cell, the shift, the way back and the
    // page controls; a Page elsewhere in the tree is drawn without them.
    if (view.opening_page() == id) {
        page.bottom_room = view.m_bottom_room;
        page.body_bounds_cell = view.m_page_body_bounds;
        page.shift = {paint.shift, paint.shift_opacity};
        if (auto trail = view.way_back()) {
            // The handler holds the view weakly: it does not keep the view alive, and does nothing
            // once the view is gone.
            auto handler = std::make_shared<std::function<void(std::int64_t, gui::Window&, gui::App&)> const>(
                [weak = paint.view](std::int64_t step, gui::Window&, gui::App& a) {
                    // The clamp comes before the cast because a 64-bit step may not fit an int:
                    // 5,000,000,000 becomes 1,000,000.
                    if (auto v = weak.upgrade())
                        (void)v->read().go(static_cast<int>(props::clamp(static_cast<double>(step), -1e6, 1e6)), a);  // false at the end of the history
                });
            page.way_back_trail = std::pair{kit::WayBack{std::move(trail->first), trail->second}, std::move(handler)};
        }
        // Both tests are needed: the pointer may be null, and the function it points to may be
        // empty.
        if (view.m_page_controls && *view.m_page_controls)
            page.actions_element = (*view.m_page_controls)(window, app);
    }
    page.children = children(id);
    return std::move(page).render(window, app);
}

gui::Element Drawing::scroll(NodeId id, props::Reader const& read) {
    kit::Scroll scroll;
    scroll.id = element_id(id);
    scroll.handle = view.scroll_handle(id);
    scroll.layout = read.layout();
    // There are three cases: a missing "follow" gives a plain scroll, while both true and false
    // take the keyed path below, false with following turned off.
    auto const follow = read.boolean("follow");
    if (!follow) {
        scroll.children = children(id);
        return std::move(scroll).render(window, app);
    }
    scroll = std::move(scroll).follow(view.following(id), *follow);
    // Following needs each child with its node id as a key, which the plain path does not pass.
    for (auto& [child, drawn] : keyed_children(id))
        scroll = std::move(scroll).keyed_child(child, std::move(drawn));
    if (read.listens("onFollow")) {
        scroll = std::move(scroll).on_follow([sink = view.m_sink, id](bool following, gui::Window&, gui::App& a) {
            (*sink)(UiEvent{id, EventName::Follow, following}, a);
        });
    }
    return std::move(scroll).render(window, app);
}

gui::Element Drawing::text(NodeId id, props::Reader const& read) {
    kit::Text t = kit::Text::make(view.m_tree.text_of(id));
    // An unknown variant leaves the kit's default in place, whereas an unknown weight below sets
    // the weight to none.
    if (auto v = read.str("variant"); v && kit::from_name<kit::TextVariant>(*v))
        t.variant = *kit::from_name<kit::TextVariant>(*v);
    if (auto tone = read.tone("tone"))
        t.tone = *tone;
    if (auto w = read.str("weight"))
        t.weight = kit::from_name<kit::Weight>(*w);
    // Any word other than "center" and "end" aligns to the start; a missing prop leaves the
    // default.
    if (auto a = read.str("align"))
        t.align = *a == "center" ? kit::TextAlign::Center : (*a == "end" ? kit::TextAlign::End : kit::TextAlign::Start);
    t.truncate = read.flag("truncate");
    // The fraction is dropped before the clamp: 2.9 gives 2 lines, and 0.5 gives 0 and then 1. The
    // upper limit keeps the cast within an int.
    if (auto lines = props::finite(read.value("lines")))
        t.lines = static_cast<int>(props::clamp(std::trunc(*lines), 1, 1e6));
    t.mono = read.flag("mono");
    t.numeric = read.flag("numeric");
    return t.render(paint.theme);
}

gui::Element Drawing::display(NodeId id, tree::Node const& node, props::Reader const& read) {
    auto const& theme = paint.theme;
    // Limits the fallback as well as the given value: an icon "size" of 200 gives 96, one of 4
    // gives 8, and a missing one 16. Progress uses it too, for a fraction from 0 to 1 and not for
    // pixels.
    auto const px_in = [&](std::string_view name, float fallback, float lo, float hi) {
        auto v = props::finite(read.value(name));
        return static_cast<float>(props::clamp(v.value_or(fallback), lo, hi));
    };
    switch (*node.kind) {
    case Kind::Icon: {
        kit::Icon icon{read.icon("name").value_or(icons::IconName::Dots), px_in("size", 16, 8, 96), kit::ToneName::Ink2, {}};
        // A picked colour wins over a tone; with neither, the Ink2 set above stays.
        if (auto c = read.picked("color"))
            icon.tone = kit::Tone::of_color(props::hsla_of(*c));
        else if (auto tone = read.tone("tone"))
            icon.tone = *tone;
        return icon.render(theme);
    }
    case Kind::Badge: {
        kit::Badge badge;
        // Only a missing label falls back to the node's text; an empty one is kept.
        badge.text = read.text("label").value_or(view.m_tree.text_of(id));
        badge.picked = read.picked("color");
        // The badge's tone stays unset when a colour was picked or the app asked for "neutral".
        if (!badge.picked && read.str("tone") != "neutral")
            badge.tone = read.tone("tone");
        badge.icon = read.icon("icon");
        return badge.render(theme);
    }
    case Kind::Avatar: {
        kit::Avatar avatar;
        avatar.name = read.text("name").value_or("");
        // A colour that cannot be picked is still passed on as its text, for the avatar to
        // interpret.
        if (auto c = read.picked("color"))
            avatar.colour = *c;
        else if (auto c = read.text("color"))
            avatar.colour = *c;
        avatar.size = px_in("size", 30, 12, 128);
        return avatar.render(window, app);
    }
    case Kind::Tile: {
        kit::Tile tile;
        tile.icon = read.icon("icon").value_or(icons::IconName::Grid);
        // The name is set first, with the app's colour as fallback, and a picked colour then
        // replaces it.
        tile.colour = read.str("color").value_or(paint.colour_name);
        if (auto c = read.picked("color"))
            tile.colour = *c;
        tile.size = px_in("size", 36, 14, 128);
        return tile.render(theme);
    }
    case Kind::Swatch: {
        auto c = read.picked("color");
        if (!c)
            return empty_box();
        return kit::Swatch{*c, px_in("size", 12, 6, 64)}.render(theme);
    }
    case Kind::Stat: {
        kit::Stat stat;
        stat.label = read.text("label").value_or("");
        stat.value = read.text("value").value_or("");
        stat.detail = read.text("sub");
        stat.tone = read.tone("tone").value_or(kit::ToneName::Ink);
        return stat.render(theme);
    }
    case Kind::Progress: {
        kit::Progress progress;
        progress.id = element_id(id);
        progress.value = px_in("value", 0, 0, 1);
        progress.tone = read.tone("tone").value_or(kit::ToneName::Accent);
        // A missing "animate" is not equal to false, so progress animates unless the app turns it
        // off.
        progress.animate = read.boolean("animate") != false;
        return progress.render(window, app);
    }
    case Kind::Divider: {
        auto d = read.str("direction");
        return kit::Divider{d == "column" || d == "vertical"}.render(theme);
    }
    case Kind::Spacer: {
        kit::Spacer spacer;
        if (auto s = read.step("size"))
            spacer.step = *s;
        return spacer.render(theme);
    }
    case Kind::Markdown: return markdown(id, read.text("text").value_or(view.m_tree.text_of(id)));
    case Kind::Image: return image(id, read);
    default: return read.layout().apply(gui::div().id(element_id(id)), theme);
    }
}

gui::Element Drawing::image(NodeId id, props::Reader const& read) {
    auto const* src = read.value("src");
    if (!src)
        return empty_box();
    // Having no picture for this source draws an empty box, the same as having no source.
    auto picture = view.picture(*src);
    if (!picture)
        return empty_box();
    kit::Image image;
    image.picture = std::move(picture->first);
    image.id = element_id(id);
    // The rfind from position 0 is a test for a prefix: "image/png" gets the image icon,
    // "application/pdf" the file icon.
    if (picture->second)
        image = std::move(image).named(picture->second->name,
                                       picture->second->type.rfind("image/", 0) == 0 ? icons::IconName::Image : icons::IconName::File);
    image.fit = read.str("fit") == "contain" ? kit::image::Fit::Contain : kit::image::Fit::Cover;
    image.width = read.number("width");
    image.height = read.number("height");
    if (auto r = read.str("radius"))
        image.radius = kit::from_name<kit::Radius>(*r).value_or(kit::Radius::None);
    return std::move(image).render(window, app);
}

// Serves Markdown nodes and the preview of a Markdown editor alike. The suffix keeps the text's id
// apart from that of the editor's outer element, which is the plain node id.
gui::Element Drawing::markdown(NodeId id, std::string text) {
    markdown::Markdown view_of(element_id(id) + "-text", std::move(text));
    auto md = std::move(view_of).pictures(view.pictures());
    if (auto scroller = view.nearest_scroller(id))
        md = std::move(md).scroller(view.scroll_handle(*scroller));
    return std::move(md).into_any_element();
}

gui::Element Drawing::table(NodeId id, props::Reader const& read) {
    auto columns = adapters::columns(read.list("columns"));
    // The holder is made at the first draw and kept in the view, so later frames hand the table
    // the same pointer and not a new one.
    auto& holder = view.m_table_rows[id];
    if (!holder)
        holder = std::make_shared<NodeId const>(id);
    // The rows stay in the node's props: the table reads a row as it builds it, during
    // this render, while the tree stands still.
    auto const list = read.list("rows");
    // The builder takes its own copy of the columns here, before the next line moves them into the
    // table; the two lines must stay in this order.
    kit::Rows rows{list.size(), [list, columns](std::size_t i) { return adapters::row_cells(list[i], columns); }, holder};
    auto table = kit::Table::make(element_id(id), std::move(columns), std::move(rows));
    // Only the rows the enclosing Page or Scroll shows are built (those the window shows
    // when there is none).
    table.rows_in_view_only = true;
    if (auto scroller = view.nearest_scroller(id))
        table.enclosing = view.scroll_handle(*scroller);
    // The value sent is the row's index in "rows", as a Press of the table node itself.
    if (read.listens("onRowPress")) {
        table = std::move(table).on_row_press([sink = view.m_sink, id](std::size_t index, gui::Window&, gui::App& a) {
            (*sink)(UiEvent{id, EventName::Press, static_cast<std::uint64_t>(index)}, a);
        });
    }
    return std::move(table).render(window, app);
}

}
