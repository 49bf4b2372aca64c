// random_bytes: bytes from the system's random source (getrandom(2)), for the tokens, ids
// and keys the program makes. A read that a signal cuts short goes on where it stopped; a
// fill fails only when the system has no randomness to give.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <span>

namespace zorv_core::random_bytes {

// Fills `bytes` whole; a failure holds the system's reason alone, for the caller to say
// what the bytes were for.
Result<void> fill(std::span<std::byte> bytes);

}
