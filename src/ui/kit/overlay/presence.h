// presence: the fade-and-slide state of one overlay, a plain value kept by its owner.
// look() reads the clock and changes nothing; the owner turns the presence around when
// the overlay opens or closes, and a fade cut short continues from where it was.
#pragma once

#include "gui/clock.h"

#include <optional>

namespace zorv_ui::kit::overlay {

struct Look {
    float opacity = 1;
    float offset = 0;  // px toward the anchor
    bool moving = false;  // ask for another frame
    bool leaving = false;  // drawn, but given no focus, keys or handlers
};

struct Presence {
    std::optional<gui::Instant> start;  // none: at rest
    float from = 0;
    bool entering = false;

    // Nothing when the overlay is gone. `slides` is off under reduced motion.
    std::optional<Look> look(gui::Instant now, bool slides) const;
    void turn(bool enter, gui::Instant now);
};

}
