// slider: the Appearance page's own slider {id, value, step, min, max}, drawn over a track
// the caller gives. It is a Tab stop whose thumb is ringed while the keyboard brought focus
// there; the arrows move it a step, Page Up and Page Down a tenth of the range, Home and End
// to its ends, as the kit's slider. A left press (which focuses it) reports the value under the
// pointer at once, and every pointer move of a drag started on it reports again, wherever
// the pointer is, until the button is let go. The drag's payload carries the slider's id,
// so a drag belongs to one slider only; no picture follows the pointer, only the thumb
// moves, because the caller draws the new value.
#pragma once

#include "app/screens/settings/logic.h"

#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <memory>
#include <string>

namespace zorv_mac::settings::appearance::slider {

using OnValue = std::function<void(float value, gui::App& app)>;

// The payload of a slider's drag.
struct Dragging {
    std::string id;
};

struct Slider {
    std::string id;
    float value = 0;
    float step = 1;  // greater than 0
    float min = 0, max = 1;
    std::string label;  // the name assistive technology reads: the row's visible label

    SliderRange range() const { return {min, max, step}; }
    float fraction() const { return slider_fraction(value, range()); }

    // The default track: a 4 px bar in line2 filled in accent up to the value.
    gui::Div bar(zorv_ui::kit::Theme const& theme) const;
    // The slider area around the track.
    gui::Div over(gui::Div track, zorv_ui::kit::Theme const& theme, OnValue on_value, gui::Window& window) const;
};

}
