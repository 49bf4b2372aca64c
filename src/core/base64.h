// base64: RFC 4648 section 4 (standard alphabet, padded). Decoding is strict and
// canonical: padding is required, no white space, and the unused bits of the last
// symbol must be zero, so every byte string has exactly one accepted text.
#pragma once

#include "core/result.h"

#include <string>
#include <string_view>

namespace zorv_core::base64 {

std::string encode(std::string_view bytes);
// RFC 4648 section 5 without padding ("-" and "_" for "+" and "/"), as tokens, codes and
// proof keys travel in addresses.
std::string encode_url(std::string_view bytes);
Result<std::string> decode(std::string_view text);

}
