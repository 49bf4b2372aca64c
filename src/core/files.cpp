/*
 * Makes a file's hash either by digesting content or by checking a given text; the constructor is
 * private, so no other code can build one from raw text.
 */
#include "core/files.h"

#include "core/quoted.h"
#include "core/sha256.h"

#include <algorithm>

namespace zorv_core::files {

Hash Hash::of_content(std::string_view bytes) { return Hash(sha256::hex(sha256::of(bytes))); }

Result<Hash, std::string> Hash::from_str(std::string_view text) {
    auto const is_digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    // Capitals are refused, so each digest has just one spelling and comparing texts compares
    // hashes.
    if (text.size() != 64 || !std::all_of(text.begin(), text.end(), is_digit))
        return make_unexpected(quoted(text) + " is not a file's hash: it is 64 lowercase hex digits, the SHA-256 of the file");
    return Hash(std::string(text));
}

}
