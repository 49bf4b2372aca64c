/*
 * Turns the bytes of a theme file into a ThemeSpec or a refusal, stopping at the first problem.
 * from_file checks the stem, parses the JSON, reads its shape into a ThemeFile, checks the name
 * and sizes, and then has palette build light before dark. palette checks the role names, derives
 * a full set of colours, lays the overrides on top and judges contrast last. spec_of runs only
 * once these steps have passed.
 */
#include "core/theme/file.h"

#include "core/white_space.h"
#include "core/quoted.h"
#include "core/theme/color_json.h"
#include "core/theme/contrast.h"
#include "core/theme/f32_json.h"
#include "core/theme/palette.h"
#include "core/theme/presets.h"
#include "core/theme/definition.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>

namespace zorv_core::theme {

namespace {

// deny_unknown refuses keys outside these lists, so a key newly read below has to be added here
// too.
constexpr std::array<std::string_view, 10> file_keys{
    "name", "description", "light", "dark", "corners", "density", "textSize", "fonts", "appColors", "swatches"};
constexpr std::array<std::string_view, 3> font_keys{"sans", "mono", "fallback"};
constexpr std::size_t max_name_length = 40;

struct FileFonts {
    Sans sans = Sans::Geist;
    Mono mono = Mono::GeistMono;
    Fallback fallback = Fallback::System;
};

// What the JSON of a theme file holds, before the checks of its values.
struct ThemeFile {
    std::string name;
    std::string description;
    PaletteObject light;
    PaletteObject dark;
    float corners = 9;
    Density density = Density::Regular;
    float text_size = 13;
    FileFonts fonts;
    bool app_colors = true;
    std::vector<Accent> swatches;
};

// Role names are not checked here but in palette, which knows the mode to put in the message. With
// a repeated key the last colour wins, yet the earlier ones must still read as colours.
json::Read<PaletteObject> read_palette_object(json::Value const& value) {
    auto const* object = value.object();
    if (!object)
        return make_unexpected(json::invalid_type(value, "a map"));
    PaletteObject palette;
    for (auto const& member : object->members)
        palette.insert_or_assign(member.key, ZORV_TRY(read_color(member.value)));
    return palette;
}

// Defaults apply key by key: a fonts object holding only "mono" still gets Geist and the system
// fallback.
json::Read<FileFonts> read_fonts(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct ThemeFonts"));
    ZORV_TRY(fields.deny_unknown(font_keys));
    FileFonts fonts;
    fonts.sans = ZORV_TRY(fields.or_default("sans", read_sans, Sans::Geist));
    fonts.mono = ZORV_TRY(fields.or_default("mono", read_mono, Mono::GeistMono));
    fonts.fallback = ZORV_TRY(fields.or_default("fallback", read_fallback, Fallback::System));
    return fonts;
}

json::Read<std::vector<Accent>> read_swatches(json::Value const& value) { return json::read_array(value, read_accent); }

// Only name, light and dark are required. The other defaults repeat the initial values in
// ThemeFile, and the two should be changed together.
json::Read<ThemeFile> read_theme_file(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct ThemeFile"));
    ZORV_TRY(fields.deny_unknown(file_keys));
    ThemeFile file;
    file.name = ZORV_TRY(fields.required("name", json::read_string));
    file.description = ZORV_TRY(fields.or_default("description", json::read_string, std::string()));
    file.light = ZORV_TRY(fields.required("light", read_palette_object));
    file.dark = ZORV_TRY(fields.required("dark", read_palette_object));
    file.corners = ZORV_TRY(fields.or_default("corners", read_f32, 9.0f));
    file.density = ZORV_TRY(fields.or_default("density", read_density, Density::Regular));
    file.text_size = ZORV_TRY(fields.or_default("textSize", read_f32, 13.0f));
    file.fonts = ZORV_TRY(fields.or_default("fonts", read_fonts, FileFonts{}));
    file.app_colors = ZORV_TRY(fields.or_default("appColors", json::read_bool, true));
    file.swatches = ZORV_TRY(fields.or_default("swatches", read_swatches, std::vector<Accent>{}));
    return file;
}

bool is_stem_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// The stem becomes the spec's id, which is why it may not equal a built-in one. "my-theme2" has an
// acceptable form, while "My_theme" and an empty stem are refused.
std::optional<std::string> stem_refusal(std::string_view stem) {
    bool const named = !stem.empty() && std::all_of(stem.begin(), stem.end(), is_stem_character);
    if (!named)
        return quoted(stem) + " can't name a theme file: use lowercase letters, digits and dashes, as in themes/notebook.json";
    if (is_built_in(stem))
        return quoted(stem) + " is a built-in theme; give the file another name";
    return std::nullopt;
}

// The checks of the values that JSON alone cannot express, in the order they are reported.
std::optional<std::string> value_refusal(ThemeFile const& file) {
    // Counted after trimming and in Unicode scalars, not bytes: 40 two-byte letters pass, and a
    // name made only of spaces counts as 0 and is refused.
    auto const name_length = utf8::scalar_count(white_space::trimmed(file.name));
    if (name_length < 1 || name_length > max_name_length)
        return "name must be 1 to " + std::to_string(max_name_length) + " characters, as it shows on the theme's card";
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well. The ends are allowed: 20 passes and 20.5 does not.
    if (!(file.corners >= 0 && file.corners <= 20))
        return std::string("corners must be between 0 and 20 px");
    if (!(file.text_size >= 11 && file.text_size <= 17))
        return std::string("textSize must be between 11 and 17 px");
    return std::nullopt;
}

// Takes the file by value so its swatches can be moved out. Name and description are trimmed here,
// because ThemeFile keeps them as read.
ThemeSpec spec_of(std::string_view stem, ThemeFile file, Colors light, Colors dark) {
    ThemeSpec spec;
    spec.id = std::string(stem);
    spec.name = std::string(white_space::trimmed(file.name));
    spec.description = std::string(white_space::trimmed(file.description));
    // A missing list and an explicit empty one look the same here; both get swatches built around
    // the theme's own accent pair.
    spec.swatches = !file.swatches.empty()
        ? std::move(file.swatches)
        : swatches_around(Accent{Accent::Custom{light[Role::Accent], dark[Role::Accent]}});
    spec.light = light;
    spec.dark = dark;
    spec.corners = file.corners;
    spec.text_size = file.text_size;
    spec.app_colors = file.app_colors;
    spec.density = file.density;
    spec.sans = file.fonts.sans;
    spec.mono = file.fonts.mono;
    spec.fallback = file.fonts.fallback;
    return spec;
}

}

Result<ThemeSpec, ThemeFileError> ThemeSpec::from_file(std::string_view stem, std::string_view bytes) {
    if (auto refusal = stem_refusal(stem))
        return make_unexpected(std::move(*refusal));
    auto value = json::parse(bytes);
    if (!value)
        return make_unexpected("the theme file doesn't read: " + value.error().to_string());
    auto file = read_theme_file(*value);
    if (!file)
        return make_unexpected("the theme file doesn't read: " + file.error().to_string());
    if (auto refusal = value_refusal(*file))
        return make_unexpected(std::move(*refusal));
    // Both palettes must be built before the file is moved into spec_of. If light and dark are
    // both wrong, only light is reported.
    auto light = ZORV_TRY(theme::palette(file->light, Mode::Light));
    auto dark = ZORV_TRY(theme::palette(file->dark, Mode::Dark));
    return spec_of(stem, std::move(*file), light, dark);
}

namespace {

std::string roles_list() {
    std::string out;
    for (auto name : role_names)
        out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

// Reports the first failing pair in pair order, and nullopt when all four reach their limit.
// pair_words is indexed by Contrast::Pair and must follow its order.
std::optional<std::string> contrast_refusal(Colors const& colors, std::string_view mode) {
    static constexpr std::array<std::string_view, 4> pair_words{"text", "secondary text", "accent text", "accent fill"};
    for (auto const& row : contrast::contrasts(colors)) {
        float const needed = Contrast::needed(row.pair);
        if (row.ratio >= needed)
            continue;
        // A text ratio of 4.46 in the light palette gives "in light, text reads at 4.4 : 1 against
        // its background and needs 4.5:1". The wording knows only the limits 3 and 4.5, so a new
        // limit in pair_info needs its own text here.
        return "in " + std::string(mode) + ", " + std::string(pair_words[static_cast<std::size_t>(row.pair)]) +
               " reads at " + Contrast::ratio_text(row.ratio) + " against its background and needs " +
               (needed == 3.0f ? "3" : "4.5") + ":1; make the colors further apart";
    }
    return std::nullopt;
}

}

Result<Colors, std::string> palette(PaletteObject const& object, Mode mode) {
    std::string_view const word = mode == Mode::Light ? "light" : "dark";
    // With every key known to be a role, the Colors::set calls further down cannot fail, which is
    // why their answer is not looked at.
    for (auto const& [key, color] : object) {
        if (!role_named(key))
            return make_unexpected(std::string(word) + "." + key + " is not a color role; the roles are " + roles_list());
    }
    for (std::string_view role : {"bg", "panel", "ink", "accent"}) {
        if (!object.contains(std::string(role)))
            return make_unexpected(std::string(word) + " needs bg, panel, ink and accent; " + std::string(role) + " is missing");
    }
    // `at` throws on an absent key; the loop above has made sure that the four roles asked for are
    // there.
    auto const given = [&](std::string const& role) { return object.at(role); };
    std::optional<Color> line;
    if (auto found = object.find("line"); found != object.end())
        line = found->second;
    auto colors = derive(PaletteSeed{line, given("bg"), given("panel"), given("ink"), given("accent")}, mode);
    for (auto const& [key, color] : object) {
        // These five went into derive as seeds, so only the remaining roles are written over the
        // derived values.
        if (key != "bg" && key != "panel" && key != "ink" && key != "line" && key != "accent")
            Colors::set(colors, key, color);
    }
    // Judged after the overrides, since a given "muted", "accent-ink" or "on-accent" changes a
    // pair that derive had set.
    if (auto refusal = contrast_refusal(colors, word))
        return make_unexpected(std::move(*refusal));
    return colors;
}

}
