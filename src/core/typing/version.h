// typing/version: how versions of a shared text move. A version is the 64-bit FNV-1a
// hash of a short text of parts joined by ":", numbers in plain decimal. Every copy of
// the text computes the same next version from the same step, and a step names the
// version it starts from, so a copy that missed a step notices.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorv_core::typing {

// A session made with the store's session number over the stored text: "7:ab".
std::uint64_t of_session(std::uint64_t number, std::string_view stored);
// The member's typing was stored: "<old>:kept:<member>".
std::uint64_t after_kept(std::uint64_t old, std::string_view member);
// The member's typing was dropped: "<old>:reverted:<member>".
std::uint64_t after_reverted(std::uint64_t old, std::string_view member);
// The stored value changed otherwise: "<old>:row:<FNV-1a of the new stored text>".
std::uint64_t after_row(std::uint64_t old, std::string_view stored);
// A client's next batch: "<from>:<batches sent, this one included>:<member>".
std::uint64_t of_batch(std::uint64_t from, std::uint64_t batches, std::string_view member);

}
