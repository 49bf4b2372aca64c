// decimal: the unsigned decimal numbers of module names and stack lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv_runtime::decimal {

// A non-empty run of digits that fits 32 bits, with one leading "+" accepted; a lone
// sign, any other character or an overflow gives nothing.
std::optional<std::uint32_t> read_u32(std::string_view text);

}
