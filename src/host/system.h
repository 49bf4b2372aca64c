// system: the host's fresh ids and its wall clock.
//
// Ids need not be secret; they must not repeat in practice and must not depend on a
// counter kept on disk. fresh_bits hashes a process-wide counter and the wall clock's
// nanoseconds with SipHash-1-3 under keys each thread draws once from the system's random
// source: the counter keeps two calls in the same nanosecond apart, the keys keep runs apart.
#pragma once

#include "core/clock.h"
#include "data/catalog.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zorv_host::system {

// SipHash-1-3 (one compression round per block, three at the end) with a 64-bit answer.
std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

std::uint64_t fresh_bits();

// "turn-" and the 16 lowercase hexadecimal digits of the bits, zero-padded.
std::string turn_of(std::uint64_t bits);
std::string fresh_turn();

// The low 60 bits of the bits; 0 and 1 become 1, so a new table id is never 0.
zorv_data::catalog::TableId table_id_of(std::uint64_t bits);
zorv_data::catalog::TableId fresh_table_id();

// The host's Clock: the system's wall clock, and the monotonic time since it was made.
class SystemClock final : public zorv_core::Clock {
public:
    static std::shared_ptr<zorv_core::Clock> shared();

    std::int64_t now_ms() const override;
    std::chrono::nanoseconds since_start() const override;
    // "SystemClock { started: <ns> }", the monotonic reading it started at.
    std::string debug_text() const;

private:
    SystemClock() = default;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};

}
