/*
 * Turns plain values into what the Settings pages show, and typed or pointed input back into
 * values. The functions keep no state between calls, and apart from the path overload that reads
 * HOME they work from their arguments alone. Some belong together: the room from appearance_room
 * feeds the column and arrangement thresholds, and hue_color and hue_of convert in opposite
 * directions.
 */
#include "app/screens/settings/logic.h"

#include "app/live/text.h"

#include "core/version.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zorv_mac::settings {

using zorv_core::format::Weekday;
using zorv_core::theme::Accent;
using zorv_core::theme::Color;

std::string shown_path(std::filesystem::path const& path, std::optional<std::string> const& home) {
    return live::text::shown_path(path, home);
}

std::string shown_path(std::filesystem::path const& path) {
    char const* home = std::getenv("HOME");
    // An unset HOME becomes nullopt, while one set to an empty string is still passed on as a
    // value.
    return shown_path(path, home ? std::optional<std::string>(home) : std::nullopt);
}

UpdateLine update_line(updating::Updating const& state) {
    using namespace updating;
    auto version = [](Version const& v) { return zorv_core::version::text(v); };
    return std::visit(
        [&](auto const& s) -> UpdateLine {
            using S = std::decay_t<decltype(s)>;
            // The chain is tested at compile time for each alternative, and the last else takes
            // whatever is not named. A state newly added to Updating would therefore compile and
            // show the "couldn't update" line until it gets a branch of its own.
            if constexpr (std::is_same_v<S, Unavailable>)
                return {"This copy of tallowin doesn't update itself.", UpdateButton::None, false, false};
            else if constexpr (std::is_same_v<S, Idle>)
                return {std::nullopt, UpdateButton::CheckNow, false, true};
            else if constexpr (std::is_same_v<S, Checking>)
                return {"Checking…", UpdateButton::CheckNow, true, true};
            else if constexpr (std::is_same_v<S, UpToDate>)
                return {"tallowin is up to date.", UpdateButton::CheckNow, false, true};
            else if constexpr (std::is_same_v<S, Getting>) {
                // Tests that a percentage is present, not its size, so 0 still shows as "0%".
                if (s.percent)
                    return {filled("Getting tallowin {}… {}%", {version(s.version), std::to_string(*s.percent)}),
                            UpdateButton::None, false, true};
                return {filled("Getting tallowin {}…", {version(s.version)}), UpdateButton::None, false, true};
            } else if constexpr (std::is_same_v<S, Ready>)
                return {filled("tallowin {} is ready.", {version(s.version)}), UpdateButton::RestartToUpdate, false, true};
            else if constexpr (std::is_same_v<S, Installing>)
                return {filled("Restarting into tallowin {}…", {version(s.version)}), UpdateButton::None, false, true};
            else
                return {"tallowin couldn't update just now. It tries again later.", UpdateButton::CheckNow, false, true};
        },
        state);
}

std::string_view weekday_name(Weekday day) {
    static constexpr std::string_view names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Counts on Monday being 1 and Sunday 7. The clamp keeps the index inside the table, so a
    // value of 0 gives "Monday" and 9 gives "Sunday".
    auto const i = static_cast<int>(day) - 1;
    return names[std::clamp(i, 0, 6)];
}

std::vector<std::pair<std::string, std::string>> week_start_options(Weekday system_first) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("macos", filled(words::as_the_system_has_it, {std::string(weekday_name(system_first))}));
    for (auto day : {Weekday::Sunday, Weekday::Monday, Weekday::Tuesday, Weekday::Wednesday, Weekday::Thursday,
                     Weekday::Friday, Weekday::Saturday}) {
        std::string label(weekday_name(day));
        std::string value = label;
        // Lowercases one ASCII capital, so the label "Sunday" gets the value "sunday". It holds
        // only while the names begin with A to Z.
        value[0] = static_cast<char>(value[0] - 'A' + 'a');
        out.emplace_back(std::move(value), std::move(label));
    }
    return out;
}

float appearance_room(std::optional<float> measured) {
    // The largest float passes every threshold below, so the page starts out wide with five
    // columns until it is measured.
    return measured ? *measured - 64.0f : std::numeric_limits<float>::max();
}

int card_columns(float room) {
    // The bounds are inclusive and lie 162 px apart. A measured width of 700 leaves a room of 636
    // and so four columns; one pixel less gives three. Two is the floor, even for a negative room.
    if (room >= 798)
        return 5;
    if (room >= 636)
        return 4;
    if (room >= 474)
        return 3;
    return 2;
}

// This threshold lies below the five-column one, so a room from 780 up to 798 is wide with four
// columns.
bool wide_arrangement(float room) { return room >= 780; }

bool width_moved(std::optional<float> kept, float measured) {
    return !kept || std::fabs(*kept - measured) > 0.5f;
}

std::optional<std::size_t> selected_swatch(std::vector<Accent> const& swatches, std::optional<Accent> const& resolved) {
    if (!resolved)
        return swatches.empty() ? std::nullopt : std::optional<std::size_t>(0);
    // Duplicates resolve to the first match.
    for (std::size_t i = 0; i < swatches.size(); ++i)
        if (swatches[i] == *resolved)
            return i;
    return std::nullopt;
}

namespace {

float hue_to_channel(float p, float q, float t) {
    // One wrap is enough because hue_color passes a hue in 0..1 moved by at most a third. The
    // channel then climbs from p to q, stays at q, falls back and rests at p.
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0f / 6.0f)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < 2.0f / 3.0f)
        return p + (q - p) * (2.0f / 3.0f - t) * 6.0f;
    return p;
}

std::uint32_t channel_byte(float v) {
    float const c = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return static_cast<std::uint32_t>(std::min(255.0f, std::round(c)));  // std::round: halves away from zero
}

}

Color hue_color(float degrees) {
    // std::fmod keeps the sign of its first argument: -90 degrees gives -0.25, which the next step
    // turns into 0.75.
    float h = std::fmod(degrees / 360.0f, 1.0f);
    if (h < 0)
        h += 1;
    constexpr float s = 0.82f, l = 0.48f;
    // With these constants q is 0.8736 and p is 0.0864. Hue 0 puts red at q and the other two at
    // p, which gives the bytes 223, 22 and 22.
    float const q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float const p = 2 * l - q;
    float const r = hue_to_channel(p, q, h + 1.0f / 3.0f);
    float const g = hue_to_channel(p, q, h);
    float const b = hue_to_channel(p, q, h - 1.0f / 3.0f);
    return Color::from_rgb((channel_byte(r) << 16) | (channel_byte(g) << 8) | channel_byte(b));
}

float hue_of(Color color) {
    float const r = color.red() / 255.0f, g = color.green() / 255.0f, b = color.blue() / 255.0f;
    float const hi = std::max({r, g, b}), lo = std::min({r, g, b});
    float const d = hi - lo;
    // Greys leave here, before the divisions by d.
    if (d <= 0)
        return 0;
    float h;
    // Exact comparison works because hi is a copy of one of the three channels. On a tie red is
    // taken before green, and green before blue.
    if (hi == r)
        h = std::fmod((g - b) / d, 6.0f);
    else if (hi == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h *= 60;
    // Only the red branch can go below zero. Bytes 255, 0, 51 give -0.2, then -12 degrees, and end
    // as 348.
    if (h < 0)
        h += 360;
    return h;
}

float slider_value(float x, float left, float width, SliderRange range) {
    float const t = std::clamp((x - left) / std::max(width, 1.0f), 0.0f, 1.0f);
    float const raw = range.min + t * (range.max - range.min);
    // Steps count from zero, not from min. With min 1, max 10 and step 4, the middle gives 5.5 and
    // snaps to 4. The left end snaps to 0, which the last clamp lifts back to 1. The step must not
    // be zero, and min must not exceed max.
    float const snapped = std::round(raw / range.step) * range.step;
    return std::clamp(snapped, range.min, range.max);
}

float slider_fraction(float value, SliderRange range) {
    float const span = range.max - range.min;
    // An empty or reversed range puts the thumb at the start and avoids a division by zero.
    if (span <= 0)
        return 0;
    return std::clamp((value - range.min) / span, 0.0f, 1.0f);
}

std::string px_text(float value) {
    // Rounding to tenths comes before the whole-number test, so 7.96 becomes 80 tenths and prints
    // "8px", while 8.46 prints "8.5px".
    float const tenths = std::round(value * 10.0f);
    auto const whole = static_cast<long long>(tenths);
    if (whole % 10 == 0)
        return std::to_string(whole / 10) + "px";
    // The sign is kept apart because integer division drops it: -5 tenths divided by 10 is 0, yet
    // the text must read "-0.5px".
    std::string sign = whole < 0 ? "-" : "";
    auto const a = std::llabs(whole);
    return sign + std::to_string(a / 10) + "." + std::to_string(a % 10) + "px";
}

ContrastMark contrast_mark(float ratio) {
    if (ratio >= 4.5f)
        return ContrastMark::Passes;
    if (ratio >= 3.0f)
        return ContrastMark::LargeOnly;
    return ContrastMark::TooLow;
}

std::optional<std::string_view> contrast_note(ContrastMark mark) {
    switch (mark) {
    case ContrastMark::Passes: return std::nullopt;
    case ContrastMark::LargeOnly: return "fills and large text only";
    case ContrastMark::TooLow: return "too low to read";
    }
    return std::nullopt;
}

zorv_core::Result<std::uint16_t, std::string> read_port(std::string_view typed) {
    auto const refused = [] { return zorv_core::make_unexpected(std::string(port_refused)); };
    auto const first = typed.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return refused();
    auto const last = typed.find_last_not_of(" \t\r\n");
    auto text = typed.substr(first, last - first + 1);
    // Only one plus is removed. In "++8080" the second one reaches the digit loop and is refused,
    // and a lone "+" leaves nothing and is refused below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return refused();
    // Leading zeros count for nothing; the value stops growing once it is too large.
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return refused();
        // The value stays at or below 655359, so it cannot overflow however many digits follow.
        // The loop still runs on, so that a letter after a long number is refused too.
        if (value <= 65535)
            value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value < 1024 || value > 65535)
        return refused();
    return static_cast<std::uint16_t>(value);
}

std::string masked(std::string_view text, std::string_view token) {
    // An empty token is found at every position and would never move `at` forward, so the loop
    // below would not end.
    if (token.empty())
        return std::string(text);
    std::string out;
    std::size_t at = 0;
    while (true) {
        auto const found = text.find(token, at);
        if (found == std::string_view::npos)
            break;
        out.append(text.substr(at, found - at));
        out.append(token_mask);
        // The search goes on behind the token in the source text, so the inserted mask is never
        // searched. The mask has a fixed length and does not show how long the token is.
        at = found + token.size();
    }
    out.append(text.substr(at));
    return out;
}

}
