/*
 * Wraps an OpenSSL digest context that is always started: the constructor starts it, and finish()
 * starts it again after taking the digest.
 */
#include "core/sha256.h"

#include <openssl/evp.h>

#include <cassert>

namespace zorv_core::sha256 {

struct Hasher::State {
    struct Free { void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); } };
    std::unique_ptr<EVP_MD_CTX, Free> ctx{EVP_MD_CTX_new()};
    void start() {
        // The call stands outside the assert so that it still runs where NDEBUG removes asserts.
        [[maybe_unused]] int ok = EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
        assert(ok == 1 && "SHA-256 is always available");
    }
};

Hasher::Hasher() : m_state(std::make_unique<State>()) { m_state->start(); }
// Defaulted here because destroying or replacing the state needs State to be a complete type. A
// moved-from Hasher has no state and must be assigned before further use.
Hasher::~Hasher() = default;
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::update(std::string_view bytes) { EVP_DigestUpdate(m_state->ctx.get(), bytes.data(), bytes.size()); }

Digest Hasher::finish() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_state->ctx.get(), digest.data(), &length);
    m_state->start();
    return digest;
}

Digest of(std::string_view bytes) {
    Hasher hasher;
    hasher.update(bytes);
    return hasher.finish();
}

std::string hex(Digest const& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (auto byte : digest) {
        // High half first: 0x2f gives "2", then "f".
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

}
