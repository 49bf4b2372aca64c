// logic: the little rules of the Settings pages, kept apart from drawing so that they are
// tested without a window: how a path is shown, what each update state shows, the week
// start's choices, the Appearance page's thresholds and accent swatches, the hue pick,
// the Appearance slider's mapping from a pointer to a value, the contrast marks, the MCP
// port as typed and the masking of a token.
#pragma once

#include "app/filled.h"
#include "app/preferences.h"
#include "app/updating.h"

#include "core/format/moment.h"
#include "core/result.h"
#include "core/theme/accent.h"
#include "core/theme/color.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::settings {

// The wording that names this computer's own services, in one place.
namespace words {
inline constexpr std::string_view show_in_files = "Show in Files";
inline constexpr std::string_view as_the_system_has_it = "As the system has it ({})";
inline constexpr std::string_view this_computer = "this computer";
inline constexpr std::string_view keyring = "the system keyring";
}

// "~/" and the rest when the path lies under `home` (a whole folder of it, not a longer
// name that starts the same); else the whole path. No home: the whole path.
std::string shown_path(std::filesystem::path const& path, std::optional<std::string> const& home);
// The same with the environment's HOME.
std::string shown_path(std::filesystem::path const& path);

// What the Version row shows for an update state.
enum class UpdateButton : std::uint8_t { None, CheckNow, RestartToUpdate };
struct UpdateLine {
    std::optional<std::string> status;
    UpdateButton button = UpdateButton::None;
    bool button_disabled = false;
    bool automatic_row = true;  // the "Automatically" row shows
    bool operator==(UpdateLine const&) const = default;
};
UpdateLine update_line(updating::Updating const& state);

// The week start's choices in order (value, label); the first names the system's own day.
std::vector<std::pair<std::string, std::string>> week_start_options(zorv_core::format::Weekday system_first);
std::string_view weekday_name(zorv_core::format::Weekday day);  // "Monday" … "Sunday"

// ---- Appearance ----------------------------------------------------------------------------

// The room the Appearance page works with: the measured width less 64 px, or the largest
// finite number before the first measurement.
float appearance_room(std::optional<float> measured);
int card_columns(float room);  // 5, 4, 3 or 2
bool wide_arrangement(float room);
// Whether a newly measured width replaces the kept one (none, or more than 0.5 px away).
bool width_moved(std::optional<float> kept, float measured);

// The index of the swatch that shows selected for the resolved accent (none: the theme's
// own accent, which is the first swatch), or none when a custom colour is in force.
std::optional<std::size_t> selected_swatch(std::vector<zorv_core::theme::Accent> const& swatches,
                                           std::optional<zorv_core::theme::Accent> const& resolved);

// HSL(hue / 360 wrapped into 0..1, 0.82, 0.48) as an opaque colour, each channel rounded
// with halves away from zero.
zorv_core::theme::Color hue_color(float degrees);
// The hue in degrees (0 up to 360) of an opaque colour; 0 for greys.
float hue_of(zorv_core::theme::Color color);

// The Appearance slider's value for a pointer at x over an area: the fraction clamped to
// 0..1 (a width under 1 px counts as 1), the multiples of the step counted from zero with
// halves away from zero, then clamped to min..max.
struct SliderRange {
    float min = 0, max = 1, step = 1;
};
float slider_value(float x, float left, float width, SliderRange range);
// Where the thumb stands, 0..1.
float slider_fraction(float value, SliderRange range);

// A length in px: whole numbers without decimals ("8px"), others with one ("8.5px").
std::string px_text(float value);

// The mark of a contrast ratio, taken from the unrounded ratio.
enum class ContrastMark : std::uint8_t { Passes, LargeOnly, TooLow };
ContrastMark contrast_mark(float ratio);
std::optional<std::string_view> contrast_note(ContrastMark mark);

// ---- MCP -----------------------------------------------------------------------------------

inline constexpr std::string_view port_refused = "A port is a number from 1024 to 65535.";
// The typed port: trimmed, digits with at most one leading "+", 1024 to 65535; else the
// sentence above.
zorv_core::Result<std::uint16_t, std::string> read_port(std::string_view typed);

inline constexpr std::string_view token_mask = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
// Every occurrence of the token replaced by the mask (an empty token masks nothing).
std::string masked(std::string_view text, std::string_view token);

}
