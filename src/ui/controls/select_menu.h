// select_menu: the open or closed state of a select's menu, what each of its six keys
// does to it, and the list's height and first scroll position.
#pragma once

#include "core/theme/look.h"

#include <cstddef>
#include <optional>
#include <variant>

namespace zorv_ui::controls::select {

enum class Key { Previous, Next, First, Last, Confirm, Cancel };

struct Ignored { bool operator==(Ignored const&) const = default; };
struct Handled { bool operator==(Handled const&) const = default; };
struct Chosen {
    std::size_t row = 0;
    bool operator==(Chosen const&) const = default;
};
using Outcome = std::variant<Ignored, Handled, Chosen>;

// What keys change of the lasting menu state.
struct MenuState {
    bool open = false;
    bool pointer_moved = false;
    std::optional<std::size_t> highlighted;
    std::optional<std::size_t> scroll_target;
    bool operator==(MenuState const&) const = default;
};

struct KeyResult {
    Outcome outcome;
    bool redraw = false;
    bool reveal = false;  // scroll the highlighted row into view
};

inline constexpr double row_height = 28;

// One key on a menu of `count` options, `chosen` being the index of the select's value.
KeyResult key(MenuState& menu, Key kind, std::optional<std::size_t> chosen, std::size_t count);
// Opens as every opening does: the chosen row highlighted and targeted, else row 0.
void open(MenuState& menu, std::optional<std::size_t> chosen, std::size_t count);
void close(MenuState& menu);

// The list's greatest height: the roomier side of the trigger less 22 px, one to ten rows.
double max_height(double trigger_top, double trigger_height, double viewport_height);
// The first scroll offset that puts the middle of row `target` at the middle of the list.
double first_scroll(std::size_t target, std::size_t count, double max_height);
// The trigger's height: round(30 x density factor), 34 with a label, times the scale.
double trigger_height(zorv_core::theme::Density density, bool labelled, double scale);

// Whether a pick of `row` is reported: a new row that exists.
bool reports(std::optional<std::size_t> chosen, std::size_t row, std::size_t count);

}
