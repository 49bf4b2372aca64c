/*
 * Reads and writes colours and accents as JSON, leaving the colour text itself to Color::parse and
 * Color::hex. read_accent picks the form by the kind of value, an object going to read_accent_pair
 * and a string being tried as "ink" and then as a colour. An accent read from a single colour
 * string is written back as the light and dark object.
 */
#include "core/theme/color_json.h"

#include "core/overloaded.h"
#include "core/quoted.h"

namespace zorv_core::theme {

namespace {

constexpr std::string_view no_accent_form = "data did not match any variant of untagged enum AccentForm";

// The object form: both colours must read, each given once, or the value matches no
// form at all.
json::Read<Accent> read_accent_pair(json::Value const& value) {
    // Taking the value without a test relies on the caller, which comes here only when is_object
    // holds.
    auto const fields = json::Fields::of(value, "struct AccentPair").value();
    auto const colour = [&](std::string_view key) -> std::optional<Color> {
        auto found = fields.find(key);
        // A failed lookup, an absent key and a value that is not a string all end as nullopt, so
        // they share one error with an unreadable colour.
        auto const* text = found && *found ? (*found)->string() : nullptr;
        return text ? Color::parse(*text) : std::nullopt;
    };
    auto const light = colour("light");
    auto const dark = colour("dark");
    if (!light || !dark)
        return make_unexpected(json::ReadError{std::string(no_accent_form), value.end});
    return Accent{Accent::Custom{*light, *dark}};
}

}

json::Read<Color> read_color(json::Value const& value) {
    auto text = ZORV_TRY(json::read_string(value));
    if (auto color = Color::parse(text))
        return *color;
    return make_unexpected(json::custom(value, quoted(text) + " is not a color; write it as #RRGGBB"));
}

json::Value color_json(Color color) { return Color::hex(color); }

json::Read<Accent> read_accent(json::Value const& value) {
    if (value.is_object())
        return read_accent_pair(value);
    auto const* text = value.string();
    if (!text)
        return make_unexpected(json::ReadError{std::string(no_accent_form), value.end});
    // The match is exact. "Ink" or " ink" goes on to Color::parse, which refuses it for want of a
    // leading '#'.
    if (*text == "ink")
        return Accent{Accent::Ink{}};
    if (auto color = Color::parse(*text))
        return Accent::custom(*color);
    return make_unexpected(json::custom(
        value, quoted(*text) + R"( is not an accent; write "ink", "#RRGGBB" or {"light": "#RRGGBB", "dark": "#RRGGBB"})"));
}

json::Value accent_json(Accent const& accent) {
    return std::visit(Overloaded{
        [](Accent::Ink const&) { return json::Value("ink"); },
        [](Accent::Custom const& c) {
            return json::Value(json::Object{}.add("light", color_json(c.light)).add("dark", color_json(c.dark)));
        }}, accent.form);
}

}
