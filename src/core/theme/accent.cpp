/*
 * Makes both colours from the opaque one, so the given alpha affects neither.
 */
#include "core/theme/accent.h"

namespace zorv_core::theme {

Accent Accent::custom(Color color) {
    Color const light = color.opaque();
    Color const dark = Color::until_contrast(light, Color::from_rgb(0x141416), white, 5.0f);
    return Accent{Custom{light, dark}};
}

}
