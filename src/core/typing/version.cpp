/*
 * Turns each step's numbers into decimal text and hashes the parts in order as one text, without
 * building the joined string. No state is kept, so equal arguments give equal versions on every
 * copy.
 */
#include "core/typing/version.h"

#include "core/fnv.h"

#include <initializer_list>
#include <string>

namespace zorv_core::typing {

namespace {

std::uint64_t of_parts(std::initializer_list<std::string_view> parts) {
    auto hash = fnv::offset_basis;
    bool first = true;
    for (auto part : parts) {
        if (!first)
            hash = fnv::extend(hash, ":");
        hash = fnv::extend(hash, part);
        first = false;
    }
    return hash;
}

}

std::uint64_t of_session(std::uint64_t number, std::string_view stored) {
    // The std::to_string result lives until this whole expression ends, so the view of it stays
    // valid while of_parts hashes.
    return of_parts({std::to_string(number), stored});
}

std::uint64_t after_kept(std::uint64_t old, std::string_view member) {
    return of_parts({std::to_string(old), "kept", member});
}

std::uint64_t after_reverted(std::uint64_t old, std::string_view member) {
    return of_parts({std::to_string(old), "reverted", member});
}

std::uint64_t after_row(std::uint64_t old, std::string_view stored) {
    // The stored text goes in as the decimal of its own hash, at most 20 digits.
    return of_parts({std::to_string(old), "row", std::to_string(fnv::fnv1a_64(stored))});
}

std::uint64_t of_batch(std::uint64_t from, std::uint64_t batches, std::string_view member) {
    return of_parts({std::to_string(from), std::to_string(batches), member});
}

}
