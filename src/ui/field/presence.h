// presence: the fade state of a floating panel (the suggestion menu): it fades in over
// 0.14 s and out over 0.10 s on an ease-out cubic curve, sliding up to 6 px, and a switch
// midway starts from the opacity shown at that moment. A plain value.
#pragma once

#include "gui/clock.h"

#include <optional>

namespace zorv_ui::field {

struct PresenceLook {
    enum class State { Shown, Leaving, Gone };
    float opacity = 1;
    float slide = 0;  // px
    bool moving = false;
    State state = State::Shown;
};

struct Presence {
    std::optional<gui::Instant> start;
    float start_opacity = 0;
    bool entering = false;

    void enter(gui::Instant now) { switch_to(true, now); }
    void leave(gui::Instant now) { switch_to(false, now); }
    PresenceLook look(gui::Instant now, bool slide_allowed) const;

private:
    void switch_to(bool entering, gui::Instant now);
    float opacity_at(gui::Instant now) const;
};

}
