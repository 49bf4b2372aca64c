// look: the font and density choices of a theme, with their JSON spellings and the
// family names the drawing layer asks the platform for.
#pragma once

#include "core/json/read.h"

#include <optional>
#include <string_view>

namespace zorv_core::theme {

enum class Sans : std::uint8_t { Geist, System, HelveticaNeue, AvenirNext, Charter, Georgia };
enum class Mono : std::uint8_t { GeistMono, Menlo, Monaco, CourierNew };
enum class Fallback : std::uint8_t { System, HiraginoSans, HiraginoMaru, HiraginoMincho };
enum class Density : std::uint8_t { Compact, Regular, Roomy };

// The JSON spellings: "geist", "geist-mono", "hiragino-maru", "roomy", …
std::string_view spelling(Sans sans);
std::string_view spelling(Mono mono);
std::string_view spelling(Fallback fallback);
std::string_view spelling(Density density);

std::string_view family(Sans sans);
std::string_view family(Mono mono);
// None for Fallback::System: the platform's own fallback is used.
std::optional<std::string_view> family(Fallback fallback);

// Exactly the lower-case spellings; anything else gets the unknown-variant message.
json::Read<Sans> read_sans(json::Value const& value);
json::Read<Mono> read_mono(json::Value const& value);
json::Read<Fallback> read_fallback(json::Value const& value);
json::Read<Density> read_density(json::Value const& value);

}
