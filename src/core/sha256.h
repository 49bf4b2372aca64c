// sha256: SHA-256 (FIPS 180-4) through OpenSSL, whole or streamed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zorv_core::sha256 {

using Digest = std::array<std::uint8_t, 32>;

Digest of(std::string_view bytes);
std::string hex(Digest const& digest);  // 64 lowercase hex digits

// A running hash for data that arrives in parts.
class Hasher {
public:
    Hasher();
    ~Hasher();
    Hasher(Hasher&&) noexcept;
    Hasher& operator=(Hasher&&) noexcept;

    void update(std::string_view bytes);
    Digest finish();  // the hasher starts over afterwards

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}
