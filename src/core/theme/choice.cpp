/*
 * Reads, writes and edits a person's theme choice, and holds the fixed table of app colours.
 * Adjustments pass through unset fields as unset in both directions, so a theme's own values are
 * never stored as if the person had picked them. The entry in `forks` under the current `id` is
 * the one that adjustments() and adjust() work on.
 */
#include "core/theme/choice.h"

#include "core/theme/color_json.h"
#include "core/theme/f32_json.h"

namespace zorv_core::theme {

// Empty means that no field is set, not that the values are plain: app_colors set to false is
// still an adjustment.
bool Adjustments::is_empty(Adjustments const& a) { return a == Adjustments{}; }

json::Value adjustments_json(Adjustments const& a) {
    json::Object out;
    if (a.accent)
        out.add("accent", accent_json(*a.accent));
    if (a.corners)
        out.add("corners", f32_json(*a.corners));
    if (a.density)
        out.add("density", spelling(*a.density));
    if (a.text_size)
        out.add("textSize", f32_json(*a.text_size));
    if (a.sans)
        out.add("sans", spelling(*a.sans));
    if (a.mono)
        out.add("mono", spelling(*a.mono));
    if (a.fallback)
        out.add("fallback", spelling(*a.fallback));
    // The test asks whether the field is set, so a set false is written as false.
    if (a.app_colors)
        out.add("appColors", *a.app_colors);
    return out;
}

// The first key that fails to read ends the whole read with its error; no partly filled
// adjustments come back.
json::Read<Adjustments> read_adjustments(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Adjustments"));
    Adjustments a;
    a.accent = ZORV_TRY(fields.optional("accent", read_accent));
    a.corners = ZORV_TRY(fields.optional("corners", read_f32));
    a.density = ZORV_TRY(fields.optional("density", read_density));
    a.text_size = ZORV_TRY(fields.optional("textSize", read_f32));
    a.sans = ZORV_TRY(fields.optional("sans", read_sans));
    a.mono = ZORV_TRY(fields.optional("mono", read_mono));
    a.fallback = ZORV_TRY(fields.optional("fallback", read_fallback));
    a.app_colors = ZORV_TRY(fields.optional("appColors", json::read_bool));
    return a;
}

Adjustments ThemeChoice::adjustments(ThemeChoice const& choice) {
    // Looks up without adding, so asking about an unadjusted theme leaves no entry behind.
    auto found = choice.forks.find(choice.id);
    return found == choice.forks.end() ? Adjustments{} : found->second;
}

// The adjustments replace the old entry whole and are not merged with it: to change one field,
// start from a copy given by adjustments() and pass it back. Setting `id` must come first, as it
// decides which entry is written.
void ThemeChoice::adjust(ThemeChoice& choice, Adjustments adjustments) {
    if (Adjustments::is_empty(adjustments)) {
        choice.forks.erase(choice.id);
        return;
    }
    choice.forks.insert_or_assign(choice.id, std::move(adjustments));
}

json::Value choice_json(ThemeChoice const& choice) {
    json::Object out;
    out.add("id", choice.id);
    if (!choice.forks.empty()) {
        json::Object forks;
        // The map walks its keys in order, so equal choices give the same JSON.
        for (auto const& [id, adjustments] : choice.forks)
            forks.add(id, adjustments_json(adjustments));
        out.add("forks", std::move(forks));
    }
    return out;
}

namespace {

// A map of theme id to adjustments; a repeated id keeps its last value.
json::Read<std::map<std::string, Adjustments>> read_forks(json::Value const& value) {
    auto const* object = value.object();
    if (!object)
        return make_unexpected(json::invalid_type(value, "a map"));
    std::map<std::string, Adjustments> forks;
    // One theme's unreadable adjustments fail the whole map. An entry of {} is kept as an empty
    // one, unlike in adjust(), which would erase it.
    for (auto const& member : object->members)
        forks.insert_or_assign(member.key, ZORV_TRY(read_adjustments(member.value)));
    return forks;
}

}

json::Read<ThemeChoice> read_choice(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct ThemeChoice"));
    ThemeChoice choice;
    choice.id = ZORV_TRY(fields.or_default("id", json::read_string, std::string("zorv")));
    choice.forks = ZORV_TRY(fields.or_default("forks", read_forks, std::map<std::string, Adjustments>{}));
    return choice;
}

// The table is static, so the returned reference stays valid. The order matters to app_color() as
// well, which falls back to the first entry.
std::array<AppColor, 9> const& app_colors() {
    static constexpr std::array<AppColor, 9> colors{{
        {"orange", Color::from_rgb(0xFF4F00), white},
        {"violet", Color::from_rgb(0x6B4EFF), white},
        {"blue", Color::from_rgb(0x2160E8), white},
        {"green", Color::from_rgb(0x0E8A51), white},
        {"yellow", Color::from_rgb(0xF2B400), Color::from_rgb(0x1B1400)},
        {"pink", Color::from_rgb(0xD9367A), white},
        {"teal", Color::from_rgb(0x1E9AAE), white},
        {"graphite", Color::from_rgb(0x1B1B1E), Color::from_rgb(0xE9E9E4)},
        {"sand", Color::from_rgb(0xE2E2DC), Color::from_rgb(0x111113)},
    }};
    return colors;
}

AppColor app_color(std::string_view name) {
    for (auto const& color : app_colors()) {
        if (color.name == name)
            return color;
    }
    // Index 0 is "orange". The match is exact, so "Blue" ends here too and gets orange.
    return app_colors()[0];
}

}
