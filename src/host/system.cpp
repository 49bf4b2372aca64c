/*
 * Makes the host's ids and tells its time. fresh_bits mixes a counter, the clock and keys held per
 * thread through siphash13, which runs on OpenSSL's MAC interface; turn_of and table_id_of then
 * shape the 64 bits into a turn id or a table id. Those two are pure functions, so the same bits
 * give the same id. The counter is the one piece of state that threads share while making ids,
 * besides the fetched algorithm.
 */
#include "host/system.h"

#include "core/random_bytes.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <memory>
#include <span>

namespace zorv_host::system {

namespace {

struct MacFree { void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); } };
struct MacContextFree { void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); } };

// Fetched on the first call and kept for the life of the process. C++ makes the initialisation of
// a local static thread-safe, so first calls from several threads need no lock.
EVP_MAC* siphash_mac() {
    static std::unique_ptr<EVP_MAC, MacFree> const mac(EVP_MAC_fetch(nullptr, "SIPHASH", nullptr));
    return mac.get();
}

void put_le(unsigned char* out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

struct Keys {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

Keys random_keys() {
    std::array<std::uint64_t, 2> keys{};
    // Ids made without keys could be guessed: the source is asked until it gives them.
    while (!zorv_core::random_bytes::fill(std::as_writable_bytes(std::span(keys)))) {
    }
    return {keys[0], keys[1]};
}

std::atomic<std::uint64_t> calls{0};

}

std::uint64_t siphash13(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
    unsigned char key[16];
    put_le(key, k0);
    put_le(key + 8, k1);
    // All three settings must be passed: OpenSSL's own defaults are a 16-byte answer with 2 and 4
    // rounds.
    unsigned int size = 8;
    unsigned int c_rounds = 1;
    unsigned int d_rounds = 3;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_SIZE, &size),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_C_ROUNDS, &c_rounds),
        OSSL_PARAM_construct_uint(OSSL_MAC_PARAM_D_ROUNDS, &d_rounds),
        OSSL_PARAM_construct_end(),
    };
    std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(siphash_mac()));
    unsigned char out[8] = {};
    std::size_t written = 0;
    [[maybe_unused]] bool const ok = context && EVP_MAC_init(context.get(), key, sizeof key, params) == 1 &&
                    EVP_MAC_update(context.get(), reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size()) == 1 &&
                    EVP_MAC_final(context.get(), out, &written, sizeof out) == 1 && written == 8;
    assert(ok && "OpenSSL's SipHash is part of its default provider");
    std::uint64_t value = 0;
    // The reverse of put_le: starting at the highest byte, 02 01 and six zero bytes give 258
    // again.
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | out[i];
    return value;
}

std::uint64_t fresh_bits() {
    thread_local Keys keys = random_keys();
    // Relaxed order is enough, because calls need different numbers but nothing else is published
    // through the counter.
    auto const counter = calls.fetch_add(1, std::memory_order_relaxed);
    auto const since = std::chrono::system_clock::now().time_since_epoch();
    auto const nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    // The nanoseconds as an unsigned 128-bit number: a 64-bit count fits in its low half.
    unsigned char message[24] = {};
    // The counter fills bytes 0 to 7 and the time bytes 8 to 15; the rest stays zero. A clock set
    // before 1970 counts as 0.
    put_le(message, counter);
    put_le(message + 8, nanos > 0 ? static_cast<std::uint64_t>(nanos) : 0);
    auto const bits = siphash13(keys.k0, keys.k1, {reinterpret_cast<char const*>(message), sizeof message});
    // The thread's next id is hashed under another key.
    ++keys.k0;
    return bits;
}

std::string turn_of(std::uint64_t bits) {
    // Sixteen digits and the terminating zero. Bits of 255 give "turn-00000000000000ff".
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(bits));
    return std::string("turn-") + digits;
}

std::string fresh_turn() { return turn_of(fresh_bits()); }

zorv_data::catalog::TableId table_id_of(std::uint64_t bits) {
    // For example, 0xF000000000000005 loses its top four bits and becomes 5.
    auto const value = bits & 0x0FFF'FFFF'FFFF'FFFFull;
    return {value <= 1 ? 1 : value};
}

zorv_data::catalog::TableId fresh_table_id() { return table_id_of(fresh_bits()); }

// make_shared can't reach the private constructor, hence the plain `new`.
std::shared_ptr<zorv_core::Clock> SystemClock::shared() { return std::shared_ptr<SystemClock>(new SystemClock()); }

std::int64_t SystemClock::now_ms() const { return zorv_core::ms_since_epoch(std::chrono::system_clock::now()); }

// The steady clock keeps running evenly when someone sets the system's time.
std::chrono::nanoseconds SystemClock::since_start() const { return std::chrono::steady_clock::now() - m_started; }

std::string SystemClock::debug_text() const {
    auto const started = std::chrono::duration_cast<std::chrono::nanoseconds>(m_started.time_since_epoch()).count();
    return "SystemClock { started: " + std::to_string(started) + "ns }";
}

}
