// props: the motion props of an app's box read into the records the motion engine uses.
//
// `transition` becomes a Transition (the How of the whole box and one How per named
// key), `animate`, `enter` and `exit` become Goals (target channels per Key, with the raw
// JSON kept so unchanged props are recognised). Reading never fails: an unreadable value
// falls back to the preset, the base it is read over or the defaults, and a key whose
// value cannot be read is left out. Theme token names go through Tokens.
#pragma once

#include "core/json.h"
#include "gui/clock.h"
#include "ui/motion/curve.h"
#include "ui/motion/track.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zorv_ui::motion {

// The animated keys of a box, in the order maps keyed by them iterate.
enum class Key : std::uint8_t { X, Y, Opacity, Bg, Radius, Shadow };

inline constexpr std::array<Key, 6> all_keys{Key::X, Key::Y, Key::Opacity, Key::Bg, Key::Radius, Key::Shadow};
std::string_view key_name(Key key);
// The rest threshold of springs started for the key.
float rest_threshold(Key key);

// Turns theme token names into channels; the app view implements it per box.
class Tokens {
public:
    virtual ~Tokens();
    // The four channels of the colour a background token names.
    virtual std::optional<std::array<float, 4>> bg(std::string_view name) const = 0;
    // The corner radius in px a radius token names.
    virtual std::optional<float> radius(std::string_view name) const = 0;
};

struct Tween {
    gui::Duration duration;
    Ease ease;
    bool operator==(Tween const&) const = default;
};
struct Spring {
    std::optional<float> velocity;
    SpringParams params;
    bool operator==(Spring const&) const = default;
};

struct How {
    std::optional<std::vector<float>> times;
    Timing timing;
    std::variant<Tween, Spring> kind;
    bool essential = false;

    // A fresh How of a preset ("smooth", "snappy", "bouncy", "linear", "ease", ...).
    static std::optional<How> preset(std::string_view name);
    // The value read over a base; `defaults` fill spring fields the value leaves out.
    static How read_over(zorv_core::json::Value const& value, How const& base, SpringParams defaults);

    bool operator==(How const&) const = default;
};

inline constexpr SpringParams smooth_spring{322.27286f, 35.903919f, 1};
// The tween a spring base turns into: 300 ms, ease-out.
Tween default_tween();

struct Transition {
    How all;
    std::map<std::string, How> keys;  // only "x", "y", "opacity", "bg", "radius", "shadow", "layout"

    static Transition read(zorv_core::json::Value const& value);
    static Transition delayed(Transition transition, gui::Duration by);
    // The How of one key name: its own entry, else the whole.
    static How const& how_of(Transition const& transition, std::string_view name);
    // The answer lives in the transition: a temporary one would leave it dangling.
    static How const& how_of(Transition&& transition, std::string_view name) = delete;

    bool operator==(Transition const&) const = default;
};

struct Goal {
    std::optional<Transition> transition;
    std::map<Key, std::pair<zorv_core::json::Value, Frames>> values;

    static Goal read(zorv_core::json::Value const& value, Tokens const& tokens);
};

namespace props {
// A JSON number finite as a 64-bit float, as a 32-bit float (which may overflow to
// infinity); anything else gives none.
std::optional<float> finite(zorv_core::json::Value const& value);
std::optional<Channels> channels(Key key, zorv_core::json::Value const& value, Tokens const& tokens);
}

}
