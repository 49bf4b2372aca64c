// accent: an accent a person or a theme offers: the palette's own ink (a monochrome
// look) or one colour for light mode and one for dark mode.
#pragma once

#include "core/theme/color.h"

#include <variant>

namespace zorv_core::theme {

struct Accent {
    struct Ink {
        bool operator==(Ink const&) const = default;
    };
    struct Custom {
        Color light;
        Color dark;
        bool operator==(Custom const&) const = default;
    };

    std::variant<Ink, Custom> form;

    // The colour made opaque for light mode, and lightened toward white until it reads
    // at 5:1 against the dark panel #141416 for dark mode.
    static Accent custom(Color color);

    bool is_ink() const { return std::holds_alternative<Ink>(form); }
    bool operator==(Accent const&) const = default;
};

}
