/*
 * Holds the rules of a select's menu apart from its drawing. The caller owns the MenuState; open,
 * close and key change it in place, and key also returns what the caller must do: report a pick,
 * redraw, or scroll to the highlighted row. The remaining functions are plain sums and tests.
 */
#include "ui/controls/select_menu.h"

#include "ui/kit/style.h"

#include <algorithm>
#include <cmath>

namespace zorv_ui::controls::select {

void open(MenuState& menu, std::optional<std::size_t> chosen, std::size_t count) {
    menu.open = true;
    menu.pointer_moved = false;
    // The chosen index is taken without a check against count, so the caller must pass one that
    // exists. An empty list highlights nothing.
    menu.highlighted = chosen ? chosen : count > 0 ? std::optional<std::size_t>(0) : std::nullopt;
    menu.scroll_target = menu.highlighted;
}

void close(MenuState& menu) {
    menu.open = false;
    menu.pointer_moved = false;
    menu.highlighted.reset();
}

KeyResult key(MenuState& menu, Key kind, std::optional<std::size_t> chosen, std::size_t count) {
    if (!menu.open) {
        if (kind == Key::Previous || kind == Key::Next || kind == Key::Confirm) {
            open(menu, chosen, count);
            return {Handled{}, true, false};
        }
        return {Ignored{}, false, false};
    }
    if (kind == Key::Confirm || kind == Key::Cancel) {
        auto const h = menu.highlighted;
        close(menu);
        // The highlight was copied before close cleared it. It is checked because the list may
        // have shrunk since it was set.
        if (kind == Key::Confirm && h && *h < count)
            return {Chosen{*h}, true, false};
        return {Handled{}, true, false};
    }
    if (count == 0) {
        menu.highlighted.reset();
        return {Handled{}, true, false};
    }
    std::size_t const last = count - 1;
    auto const h = menu.highlighted;
    switch (kind) {
    // The highlight stops at the ends instead of wrapping; with none set, Previous starts at the
    // last row and Next at the first.
    case Key::Previous: menu.highlighted = h ? std::min(*h == 0 ? 0 : *h - 1, last) : last; break;
    case Key::Next: menu.highlighted = h ? std::min(*h + 1, last) : 0; break;
    case Key::First: menu.highlighted = 0; break;
    default: menu.highlighted = last; break;
    }
    return {Handled{}, true, true};
}

double max_height(double trigger_top, double trigger_height, double viewport_height) {
    double const below = viewport_height - (trigger_top + trigger_height);
    // In a viewport 200 high, a trigger at 90 and 30 high has 80 below and 90 above, so the list
    // gets 90 - 22 = 68.
    return std::clamp(std::max(trigger_top, below) - 22, row_height, 10 * row_height);
}

double first_scroll(std::size_t target, std::size_t count, double max_height) {
    // Row 20 of 50 in a list 280 high: 560 + 14 - 140 = 434. Row 2 would give -70 and is held at
    // 0.
    double const offset = double(target) * row_height + row_height / 2 - max_height / 2;
    return std::clamp(offset, 0.0, std::max(0.0, double(count) * row_height - max_height));
}

double trigger_height(zorv_core::theme::Density density, bool labelled, double scale) {
    return gui::rounded_times(labelled ? 34 : 30, kit::density_factor(density)) * scale;
}

bool reports(std::optional<std::size_t> chosen, std::size_t row, std::size_t count) {
    return (!chosen || *chosen != row) && row < count;
}

}
