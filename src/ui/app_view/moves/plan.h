// plan: the motion props of an app's Box as the app view reads them each frame.
//
// `animate` is a Plan (one Goal, or a sequence of Steps played one after another) or a
// motion handle (Controls: a run counter, what to play, and whether to hold still).
// Looks turns the theme's token names into channels for one frame; rest values are where
// each key sits when the app names nothing for it. Reading never fails: a value of the
// wrong shape reads as absent.
#pragma once

#include "ui/motion/props.h"
#include "ui/theme/theme.h"

#include "core/json.h"
#include "core/tree.h"

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace zorv_ui::app_view::moves {

using zorv_ui::motion::Channels;
using zorv_ui::motion::Frames;
using zorv_ui::motion::Goal;
using zorv_ui::motion::Key;
using zorv_ui::motion::Transition;
using Targets = std::map<Key, std::pair<zorv_core::json::Value, Frames>>;

// One element of a sequence: the keys it names itself and every key named so far.
struct Step {
    std::vector<Key> keys;
    std::optional<Transition> transition;
    Targets targets;
};

struct Plan {
    std::variant<Goal, std::vector<Step>> what;

    static Plan read(zorv_core::json::Value const& value, zorv_ui::motion::Tokens const& tokens);
};

// A motion handle given as `animate`: {"run": n, "to": ..., "transition": ..., "stop": ...}.
struct Controls {
    std::uint64_t run = 0;
    Plan to;
    std::optional<Transition> transition;
    bool stop = false;

    // Only an object whose "run" is a non-negative whole number is a handle.
    static std::optional<Controls> read(zorv_core::json::Value const& value, zorv_ui::motion::Tokens const& tokens);
};

// The theme and the app's key colour of one frame, as the tokens a Goal reads.
class Looks final : public zorv_ui::motion::Tokens {
public:
    Looks(theme::Theme const& theme, gui::Hsla app_colour) : m_theme(theme), m_app(app_colour) {}
    std::optional<std::array<float, 4>> bg(std::string_view name) const override;
    std::optional<float> radius(std::string_view name) const override;

private:
    theme::Theme const& m_theme;
    gui::Hsla m_app;
};

// A colour as premultiplied red, green, blue and alpha.
std::array<float, 4> premultiplied(gui::Hsla colour);

// Where each key rests when the app names nothing: the box's own bg, radius and shadow.
std::map<Key, Channels> rest_values(zorv_core::tree::Props const& props, Looks const& looks);

}
