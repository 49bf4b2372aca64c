/*
 * Turns a Markdown value into an element tree each frame, keeping parsed blocks, measured heights
 * and scroll state in a Kept that outlives the frame. render parses when the text changes, sets up
 * a Drawer, has it turn the blocks into elements, then passes the gathered texts to the selection.
 * Along the way the Drawer's methods collect which element owns each place and which texts and
 * links can be used. With a scroller, start_viewport must run before the blocks are drawn and
 * keeper is added after them.
 */
#include "ui/markdown/view.h"

#include "ui/kit/style.h"
#include "ui/markdown/blank.h"
#include "ui/markdown/view/drawer.h"

#include "core/ascii.h"

#include "gui/app.h"
#include "gui/window.h"

#include <algorithm>
#include <cstring>

namespace zorv_ui::markdown {

namespace {

// The lines of a text, its line feeds found by memchr: a long text's rest is counted in a
// fraction of what a loop over each character takes.
std::size_t line_count(std::string_view text) {
    // Starts at one, so an empty text counts as a line and "a\nb\n" counts as three.
    std::size_t lines = 1;
    for (char const* at = text.data(); auto const* found = static_cast<char const*>(
             std::memchr(at, '\n', static_cast<std::size_t>(text.data() + text.size() - at)));
         at = found + 1)
        ++lines;
    return lines;
}

}

Markdown::Markdown(std::optional<std::string> id_, std::string text_)
    : id(std::move(id_)), text(std::make_shared<std::string const>(std::move(text_))) {}

Markdown Markdown::pictures(PictureResolver resolver) && {
    picture_resolver = std::move(resolver);
    return std::move(*this);
}

Markdown Markdown::scroller(gui::ScrollHandle handle) && {
    scroll_handle = std::move(handle);
    return std::move(*this);
}

gui::Element Markdown::into_any_element() && {
    // Drawn in place: the root of the view is made when the tree is laid out.
    auto self = std::make_shared<Markdown>(std::move(*this));
    return gui::Element(gui::ViewElement{{}, self, [self](gui::Window& window, gui::App& app) {
                                             return gui::Element(self->render(window, app));
                                         }});
}

gui::Div Markdown::render(gui::Window& window, gui::App& app) const {
    auto const theme = theme::Theme::of(window, app);
    auto kept = window.element_state<std::shared_ptr<Kept>>("markdown-view#" + id.value_or(""), [] { return std::make_shared<Kept>(); });
    // A view made again each frame brings the same text in a new string: compared, not
    // copied, so a long text costs no copy a frame.
    if (!kept->blocks || !kept->text || (kept->text != text && *kept->text != *text)) {
        // Heights and guesses belong to blocks of the old text by index, so they are dropped
        // together with it, and a parse still running for that text is cancelled.
        kept->text = text;
        kept->measured.clear();
        kept->far.clear();
        kept->guesses = {};
        kept->lines_to_come = 0;
        kept->parsing.cancel();
        // Scrolled, a long text shows its first part at once; the whole replaces it when
        // its parse on the pool is done, with the same first blocks.
        auto part = scroll_handle ? parse::first_part(*text) : std::nullopt;
        kept->blocks = std::make_shared<parse::Blocks const>(part ? std::move(part->blocks) : parse::parse(*text));
        if (part) {
            auto const rest = std::string_view(*text).substr(part->length);
            // The lines not yet parsed become an empty box below the first part, which keeps the
            // scroll range near its final size until the whole arrives.
            kept->lines_to_come = line_count(rest);
            using Parsed = std::shared_ptr<parse::Blocks const>;
            kept->parsing = app.background().spawn<Parsed>(
                [whole = text] { return std::make_shared<parse::Blocks const>(parse::parse(*whole)); },
                [weak = std::weak_ptr<Kept>(kept), whole = text, window_id = window.id(), &app](Parsed blocks) {
                    // The task holds the state weakly, so a view that has gone is not kept alive
                    // by its parse. Comparing pointers is enough to spot a changed text: an equal
                    // text in a new string leaves kept->text as it was.
                    auto k = weak.lock();
                    if (!k || k->text != whole)
                        return;
                    // Measured heights are kept, as the first blocks are the same in the whole;
                    // the other cached values are reset.
                    k->blocks = std::move(blocks);
                    k->far.clear();
                    k->guesses = {};
                    k->lines_to_come = 0;
                    if (auto* w = app.window(window_id))
                        w->refresh();
                });
        }
    }
    auto const& blocks = *kept->blocks;
    Drawer drawer(window, app, theme);
    // No width has been recorded before the first prepaint of keeper, so the window's width stands
    // in for the estimates.
    drawer.estimate_width = kept->width > 0 ? kept->width : window.viewport().width;
    if (scroll_handle)
        drawer.kept = kept;
    drawer.places = std::make_shared<Places>();
    drawer.pictures = picture_resolver;
    drawer.scroller = scroll_handle;
    // Reads the scroller and the place table of the previous frame, so it comes after the scroller
    // is set and before that table is replaced below.
    if (drawer.kept)
        drawer.start_viewport();
    if (id)
        drawer.selection = window.element_entity<selection::Selection>(*id, [&] { return selection::Selection::make(window); });
    drawer.text_size = small ? theme.text_scale[1] : theme.text_scale[2];
    auto const color = small ? theme.ink2 : theme.ink;
    // The region reads the block layouts of the last frame (for its pointer) before the
    // blocks of this frame replace them.
    gui::Div root;
    if (drawer.selection)
        root = selection::region(*drawer.selection, window).id(*id);
    auto elements = drawer.blocks(blocks, color, false);
    if (drawer.kept) {
        if (kept->lines_to_come > 0)
            elements.push_back(gui::div().flex_shrink_none().h(static_cast<float>(kept->lines_to_come) * drawer.text_size * 1.45f));
        // The next frame's start_viewport looks up a pending link target here to learn which
        // element must be drawn.
        kept->place_elements = drawer.place_elements;
        elements.push_back(drawer.keeper());
        root = std::move(root).relative();
    }
    // Runs after the blocks are drawn, since drawing is what fills selectables.
    if (drawer.selection)
        drawer.selection->update(app, [&](selection::Selection& s, gui::Context<selection::Selection>&) {
            selection::Selection::set_blocks(s, std::move(drawer.selectables));
        });
    root = kit::sans(std::move(root), theme)
               .flex()
               .flex_col()
               .w(gui::percent(100))
               .min_w(gui::px(0))
               .text_size(drawer.text_size)
               .line_height(1.45f)
               .font_weight(400)
               .text_color(color);
    return with_children(std::move(root), std::move(elements));
}

// Records the top of the element for its places through an overlay of the same size. A dry pass
// registers the owner alone, as there is no position to record.
gui::Div Drawer::marked(gui::Div element, std::vector<Place> list) {
    if (list.empty())
        return element;
    for (auto const& place : list)
        own(place);
    if (dry)
        return element;
    auto recorder = gui::div()
                        .absolute()
                        .top(gui::px(0))
                        .left(gui::px(0))
                        .size_full()
                        .on_prepaint([map = places, list = std::move(list)](gui::Bounds bounds, gui::Window&, gui::App&) -> std::any {
                            for (auto const& place : list)
                                (*map)[place] = bounds.top();
                            return {};
                        });
    return gui::div().relative().flex_col().child(std::move(element)).child(std::move(recorder));
}

void Drawer::own(Place const& place) {
    // emplace leaves an existing entry alone, so a place that occurs twice stays with the first
    // element that claimed it.
    place_elements->emplace(place, top_index);
    if (noting)
        noting->push_back(place);
}

std::optional<std::size_t> Drawer::selectable(selection::SharedText text, std::vector<selection::plain::StandIn> substitutes,
                                              std::vector<selection::Link> links, std::vector<Target> targets) {
    // A requested join is used up by this text even when there is no selection, so it cannot leak
    // to a later one.
    auto const pending = std::exchange(join, std::nullopt);
    if (!selection)
        return std::nullopt;
    bool const inside = list_depth > 0;
    // An explicit join wins. Otherwise the first list text after a paragraph is joined as a
    // paragraph, and a list text following another list text as a line.
    auto const joint = pending ? *pending : inside && was_in_list ? selection::Joint::Line : selection::Joint::Paragraph;
    was_in_list = inside;
    selectables.push_back({std::move(substitutes), std::move(text), joint, std::move(links)});
    // Kept in step with selectables: the returned index refers to the same text in both.
    link_targets.push_back(std::move(targets));
    return selectables.size() - 1;
}

// Web addresses can be followed in any view, but a place needs a scroller to move; without one the
// caller gets nothing and leaves the link out.
std::optional<selection::Follow> Drawer::follow(Target const& target) const {
    if (auto const* url = std::get_if<UrlTarget>(&target))
        return selection::Follow{selection::WebAddress{url->url}};
    if (!scroller)
        return std::nullopt;
    // A place drawn in this frame is scrolled to at once; one not drawn, to its element's
    // estimated top, and the view brings it to its spot once it is drawn.
    auto handler = [place = std::get<Place>(target), map = places, owners = place_elements, tops = element_tops,
                    keep = kept, handle = *scroller](gui::Window& window, gui::App&) mutable {
        auto const offset = handle.offset();
        auto const top = handle.bounds().top();
        float y = 0;
        if (auto const found = map->find(place); found != map->end()) {
            // Offsets are zero or negative. With the box at 100, the place at 300 and an offset of
            // -50, the result is -50 - 200 + 16 = -234, which puts the place 16 px below the top.
            y = offset.y - (found->second - top) + 16;
        } else {
            auto const owner = owners->find(place);
            if (!keep || owner == owners->end() || !tops || owner->second >= tops->size())
                return;
            // The place is left pending with a fresh count of tries, so that keeper can correct
            // this estimated offset in the frames that follow.
            y = -(keep->view_top + (*tops)[owner->second]) + 16;
            keep->pending = place;
            keep->tries = 0;
        }
        y = std::clamp(y, -handle.max_offset().y, 0.0f);
        handle.set_offset({offset.x, y});
        window.refresh();
    };
    return selection::Follow{std::make_shared<std::function<void(gui::Window&, gui::App&)> const>(std::move(handler))};
}

bool opens(std::string_view target) {
    auto const rest = blank::trimmed_start(target);
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (zorv_core::ascii::starts_with_ignoring_case(rest, scheme))
            return true;
    }
    return false;
}

// Strips the note's marker from the first line and up to four spaces of indent from the others,
// and ends lines with a bare line feed. "[^1]: one\r\n    two" becomes "one\ntwo".
std::string note_content(std::string_view source) {
    auto line_of = [](std::string_view l) {
        if (l.ends_with('\r'))
            l.remove_suffix(1);
        return l;
    };
    auto const first_end = source.find('\n');
    auto first = blank::trimmed_start(line_of(source.substr(0, first_end)));
    auto const marker = first.find("]:");
    // A first line without a marker contributes nothing, though the lines after it are still kept.
    std::string out(marker == std::string_view::npos ? std::string_view() : blank::trimmed_start(first.substr(marker + 2)));
    if (first_end == std::string_view::npos)
        return out;
    auto rest = source.substr(first_end + 1);
    while (true) {
        auto const end = rest.find('\n');
        auto line = line_of(rest.substr(0, end));
        // Deeper indentation survives, so a line with six spaces keeps two and nested blocks stay
        // nested.
        for (int i = 0; i < 4 && line.starts_with(' '); ++i)
            line.remove_prefix(1);
        out += '\n';
        out += line;
        // Checked after appending, so the last line is kept even without a line feed, and a source
        // ending in one yields a final empty line.
        if (end == std::string_view::npos)
            break;
        rest = rest.substr(end + 1);
    }
    return out;
}

std::vector<gui::FontFeature> superscript() {
    return {gui::FontFeature{"sups", 1}};
}

}

namespace zorv_ui::markdown {

// Children keep the order of the vector, which render relies on to place keeper after the blocks.
gui::Div with_children(gui::Div box, std::vector<gui::Div> children) {
    for (auto& c : children)
        box = std::move(box).child(std::move(c));
    return box;
}

}
