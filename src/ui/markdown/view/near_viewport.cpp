// Drawing only what the viewport shows. The document's elements (one per top-level block)
// have heights measured when they were last laid out, or estimated; those within half a
// viewport of the visible part are drawn, the rest become spacers. When an element above
// the viewport turns out taller or shorter than its estimate, the offset moves by the
// difference so what is shown stays put; a link to a place not drawn scrolls to its
// element's estimated top, and the frames after it correct the offset until the place
// lies 16 px below the top.
#include "ui/markdown/view/drawer.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::markdown {

namespace {

constexpr int most_tries = 4;
constexpr float place_margin = 16;

}

void Drawer::start_viewport() {
    auto const bounds = scroller->bounds();
    float const height = bounds.size.height > 0 ? bounds.size.height : window.viewport().height;
    visible_from = -scroller->offset().y - kept->view_top - height / 2;
    visible_to = visible_from + 2 * height;
    kept->drawn_from = visible_from;
    kept->drawn_to = visible_to;
    if (kept->pending && kept->place_elements)
        if (auto const found = kept->place_elements->find(*kept->pending); found != kept->place_elements->end())
            wanted = found->second;
}

bool Drawer::near_viewport(float estimate, std::vector<gui::Div>& out) {
    auto& k = *kept;
    if (k.measured.size() <= top_index)
        k.measured.resize(top_index + 1);
    auto const& m = k.measured[top_index];
    element_known = m && m->width == k.width;
    element_height = element_known ? m->height : estimate;
    float const top = next_top;
    element_tops->push_back(top);
    next_top += element_height;
    if ((next_top < visible_from || top > visible_to) && wanted != top_index) {
        skipped += element_height;
        return false;
    }
    end_viewport(out);
    return true;
}

gui::Div Drawer::measured(gui::Div element) const {
    return gui::div().flex_col().flex_shrink_none().child(std::move(element)).on_prepaint(
        [keep = kept, i = top_index, known = element_known, h = element_height, handle = *scroller](gui::Bounds b, gui::Window&,
                                                                                                   gui::App&) -> std::any {
            if (!known && b.bottom() <= handle.bounds().top())
                keep->shift += b.size.height - h;
            keep->measured[i] = Kept::Measured{b.size.width, b.size.height};
            return {};
        });
}

void Drawer::end_viewport(std::vector<gui::Div>& out) {
    if (skipped > 0)
        out.push_back(gui::div().flex_shrink_none().h(skipped));
    skipped = 0;
}

gui::Div Drawer::keeper() const {
    auto box = gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return std::move(box)
        .on_prepaint([keep = kept, handle = *scroller](gui::Bounds b, gui::Window& w, gui::App&) -> std::any {
            keep->view_top = b.top() - handle.bounds().top() - handle.offset().y;
            keep->width = b.size.width;
            // The build guessed where the view lies in the box from the last frame; a view
            // that moved since (first drawn, rows above it changed, the box sent to its
            // end as it was laid out) may show spacers where its text is: draw again.
            auto const box = handle.bounds();
            float const height = box.size.height > 0 ? box.size.height : w.viewport().height;
            float const top = -handle.offset().y - keep->view_top;
            float const from = std::max(top, 0.0f), to = std::min(top + height, b.size.height);
            if (from < to && (from < keep->drawn_from || to > keep->drawn_to))
                w.refresh();
            return {};
        })
        .on_paint([keep = kept, handle = *scroller, map = places](gui::Bounds, std::any&, gui::Window& w, gui::App&) mutable {
            // Paint comes after every place of this frame is recorded.
            auto const offset = handle.offset();
            float target = offset.y - std::exchange(keep->shift, 0.0f);
            bool placed = false;
            if (keep->pending) {
                if (auto const found = map->find(*keep->pending); found != map->end()) {
                    target = offset.y - (found->second - handle.bounds().top()) + place_margin;
                    placed = true;
                }
                if (++keep->tries >= most_tries)
                    keep->pending.reset();
            }
            target = std::clamp(target, -handle.max_offset().y, 0.0f);
            if (std::abs(target - offset.y) <= 0.01f) {
                if (placed)
                    keep->pending.reset();
                return;
            }
            handle.set_offset({offset.x, target});
            w.refresh();
        });
}

}
