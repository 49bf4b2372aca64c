// Drawing only what the viewport shows. The document's elements (one per top-level block)
// have heights measured when they were last laid out, or estimated; those within half a
// viewport of the visible part are drawn, the rest become spacers. When an element above
// the viewport turns out taller or shorter than its estimate, the offset moves by the
// difference so what is shown stays put; a link to a place not drawn scrolls to its
// element's estimated top, and the frames after it correct the offset until the place
// lies 16 px below the top.
#include "ui/markdown/view/drawer.h"

#include "gui/window.h"

#include <cmath>

namespace zorv_ui::markdown {

namespace {

constexpr int most_tries = 4;
constexpr float place_margin = 16;

}

std::vector<gui::Div> Drawer::near_viewport(std::vector<gui::Div> elements) {
    auto& k = *kept;
    k.measured.resize(elements.size());
    auto const bounds = scroller->bounds();
    float const height = bounds.size.height > 0 ? bounds.size.height : window.viewport().height;
    float const from = -scroller->offset().y - k.view_top - height / 2;
    float const to = from + 2 * height;
    std::optional<std::size_t> wanted;
    if (k.pending)
        if (auto const found = place_elements->find(*k.pending); found != place_elements->end())
            wanted = found->second;
    element_tops->clear();
    std::vector<gui::Div> out;
    float y = 0, skipped = 0;
    auto spacer = [&] {
        if (skipped > 0)
            out.push_back(gui::div().flex_shrink_none().h(skipped));
        skipped = 0;
    };
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto const& m = k.measured[i];
        bool const known = m && m->width == k.width;
        float const h = known ? m->height : i < estimates.size() ? estimates[i] : 0;
        element_tops->push_back(y);
        y += h;
        if ((y < from || y - h > to) && wanted != i) {
            skipped += h;
            continue;
        }
        spacer();
        out.push_back(gui::div().flex_col().flex_shrink_none().child(std::move(elements[i])).on_prepaint(
            [keep = kept, i, known, h, handle = *scroller](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
                if (!known && b.bottom() <= handle.bounds().top())
                    keep->shift += b.size.height - h;
                keep->measured[i] = Kept::Measured{b.size.width, b.size.height};
                return {};
            }));
    }
    spacer();
    return out;
}

gui::Div Drawer::keeper() const {
    auto box = gui::div().absolute().top(gui::px(0)).left(gui::px(0)).size_full();
    return std::move(box)
        .on_prepaint([keep = kept, handle = *scroller](gui::Bounds b, gui::Window&, gui::App&) -> std::any {
            keep->view_top = b.top() - handle.bounds().top() - handle.offset().y;
            keep->width = b.size.width;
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
