// fnv: the 64-bit FNV-1a hash over bytes (offset basis 0xcbf29ce484222325,
// prime 0x100000001b3). Used for member colours and versions of shared text.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorv_core::fnv {

inline constexpr std::uint64_t offset_basis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t prime = 0x100000001b3ULL;

// Continues a hash over more bytes; start from offset_basis.
constexpr std::uint64_t extend(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= prime;
    }
    return hash;
}

constexpr std::uint64_t fnv1a_64(std::string_view bytes) { return extend(offset_basis, bytes); }

}
