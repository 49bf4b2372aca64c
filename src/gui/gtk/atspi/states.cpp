/*
 * Packs state numbers into the two-word bit set AT-SPI expects, and works out which numbers an
 * object's recorded facts call for. object_states gathers a list and hands it to states, which
 * does the packing.
 */
#include "gui/gtk/atspi/states.h"

#include <cstdint>
#include <vector>

namespace gui::gtk::atspi {

GVariant* states(std::span<unsigned const> on) {
    // The low word comes first: state 25 sets bit 25 of words[0], and state 41 sets bit 9 of
    // words[1]. A number must be below 64 to fit.
    std::uint32_t words[2] = {0, 0};
    for (unsigned s : on)
        words[s / 32] |= 1u << (s % 32);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("au"));
    g_variant_builder_add(&b, "u", words[0]);
    g_variant_builder_add(&b, "u", words[1]);
    return g_variant_builder_end(&b);
}

GVariant* states(std::initializer_list<unsigned> on) { return states(std::span(on.begin(), on.size())); }

GVariant* object_states(AccessibleObject const& o) {
    std::vector<unsigned> on{state_visible};
    if (o.shown)
        on.push_back(state_showing);
    if (!o.info.disabled) {
        on.push_back(state_enabled);
        on.push_back(state_sensitive);
    }
    if (o.focusable)
        on.push_back(state_focusable);
    if (o.focused)
        on.push_back(state_focused);
    // Presence makes the object checkable, the value makes it checked; expanded below works alike.
    if (o.info.checked) {
        on.push_back(state_checkable);
        if (*o.info.checked)
            on.push_back(state_checked);
    }
    if (o.info.expanded) {
        on.push_back(state_expandable);
        if (*o.info.expanded)
            on.push_back(state_expanded);
    }
    auto role = o.info.role;
    if (role == Role::Tab || role == Role::Option || role == Role::Radio || role == Role::Row)
        on.push_back(state_selectable);
    if (o.info.selected)
        on.push_back(state_selected);
    if (role == Role::ComboBox || role == Role::ColorWell)
        on.push_back(state_has_popup);
    if (role == Role::TextField) {
        on.push_back(state_single_line);
        if (!o.info.disabled)
            on.push_back(state_editable);
    }
    return states(on);
}

}
