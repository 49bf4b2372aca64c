// size_in_words: the one way a byte count is shown to the person ("1 byte", "1023 bytes",
// "2 KB", "1.0 MB", "1.5 GB").
#pragma once

#include <cstdint>
#include <string>

namespace zorv_data::exports {

std::string size_in_words(std::uint64_t bytes);

}
