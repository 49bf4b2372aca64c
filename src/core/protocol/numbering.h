// protocol/numbering: the numbers of frames on their streams.
//
// Counters numbers what one end sends on one connection: the first frame of each stream
// has seq 1, the next 2, and the nine streams count independently. Highest keeps, per
// stream, the highest seq taken in, so that a frame whose seq is not above it (a repeat
// or one out of order) is ignored.
#pragma once

#include "core/protocol/stream.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zorv_core::protocol {

class Counters {
public:
    // The seq of the next frame on `stream`.
    std::uint64_t next(Stream stream) { return ++m_last[index(stream)]; }
    // Counts `stream` on from `seq`: its next frame has seq + 1.
    void continue_from(Stream stream, std::uint64_t seq) { m_last[index(stream)] = seq; }
    std::uint64_t last(Stream stream) const { return m_last[index(stream)]; }

private:
    static std::size_t index(Stream stream) { return static_cast<std::size_t>(stream); }
    std::array<std::uint64_t, stream_count> m_last{};
};

class Highest {
public:
    // Whether a frame numbered `seq` is new on `stream`; a new one is kept as the highest.
    bool take(Stream stream, std::uint64_t seq) {
        auto& highest = m_highest[static_cast<std::size_t>(stream)];
        if (highest && seq <= *highest)
            return false;
        highest = seq;
        return true;
    }
    std::optional<std::uint64_t> of(Stream stream) const { return m_highest[static_cast<std::size_t>(stream)]; }

private:
    std::array<std::optional<std::uint64_t>, stream_count> m_highest{};
};

}
