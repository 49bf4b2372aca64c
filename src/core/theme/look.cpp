/*
 * Maps the font and density choices to the spellings kept in JSON and to the family names given to
 * the text system. Each enum value is an index into parallel tables: spelling and family go from
 * value to text, and the read functions go back through read_choice. Reordering an enum or a table
 * alone would silently change what a spelling means.
 */
#include "core/theme/look.h"

#include <array>

namespace zorv_core::theme {

namespace {

constexpr std::array<std::string_view, 6> sans_spellings{"geist", "system", "helvetica-neue", "avenir-next", "charter", "georgia"};
// Runs parallel to sans_spellings: "avenir-next" is entry 3 there and "Avenir Next" is entry 3
// here.
constexpr std::array<std::string_view, 6> sans_families{"Geist", ".SystemUIFont", "Helvetica Neue", "Avenir Next", "Charter", "Georgia"};
constexpr std::array<std::string_view, 4> mono_spellings{"geist-mono", "menlo", "monaco", "courier-new"};
constexpr std::array<std::string_view, 4> mono_families{"Geist Mono", "Menlo", "Monaco", "Courier New"};
constexpr std::array<std::string_view, 4> fallback_spellings{"system", "hiragino-sans", "hiragino-maru", "hiragino-mincho"};
// The faces of each Japanese fallback that this computer may have, best first, as one
// family list for the text system; the spellings stay those theme files keep.
constexpr std::array<std::string_view, 4> fallback_families{"", "Noto Sans CJK JP",
                                                            "Motoya L Maruberi,M PLUS Rounded 1c,Kosugi Maru,Zen Maru Gothic",
                                                            "Noto Serif CJK JP"};
constexpr std::array<std::string_view, 3> density_spellings{"compact", "regular", "roomy"};

// The position of the matched spelling becomes the enum value, so "menlo", entry 1 of
// mono_spellings, yields the Mono whose value is 1. Text that matches no spelling leaves through
// ZORV_TRY as the error from read_variant.
template<class E, std::size_t N>
json::Read<E> read_choice(json::Value const& value, std::array<std::string_view, N> const& names) {
    auto index = ZORV_TRY(json::read_variant(value, names));
    return static_cast<E>(index);
}

// Nothing checks the range, so each enumerator needs an entry in the tables it indexes.
template<class E>
std::size_t index_of(E e) { return static_cast<std::size_t>(e); }

}

std::string_view spelling(Sans sans) { return sans_spellings[index_of(sans)]; }
std::string_view spelling(Mono mono) { return mono_spellings[index_of(mono)]; }
std::string_view spelling(Fallback fallback) { return fallback_spellings[index_of(fallback)]; }
std::string_view spelling(Density density) { return density_spellings[index_of(density)]; }

std::string_view family(Sans sans) { return sans_families[index_of(sans)]; }
std::string_view family(Mono mono) { return mono_families[index_of(mono)]; }
std::optional<std::string_view> family(Fallback fallback) {
    // System answers before the table is read; its slot there only keeps the later entries in line
    // with their enum values.
    if (fallback == Fallback::System)
        return std::nullopt;
    return fallback_families[index_of(fallback)];
}

json::Read<Sans> read_sans(json::Value const& value) { return read_choice<Sans>(value, sans_spellings); }
json::Read<Mono> read_mono(json::Value const& value) { return read_choice<Mono>(value, mono_spellings); }
json::Read<Fallback> read_fallback(json::Value const& value) { return read_choice<Fallback>(value, fallback_spellings); }
json::Read<Density> read_density(json::Value const& value) { return read_choice<Density>(value, density_spellings); }

}
