// typing/wire: the records of live typing that travel between a typist's window and the
// store. A TypingAsk goes from a typist to the store; a TypingStep goes from the store to
// every typist of the cell, in the store's order.
//
// Every position and count here is in characters (Unicode scalar values) of the store's
// text before the batch, never bytes or UTF-16 units. Versions are 64-bit FNV-1a hashes
// (typing/version.h) and may use all 64 bits.
//
// JSON forms: typing/wire_json.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_core::typing {

// One edit: insert `inserted` at `at`, then remove `removed` characters that follow.
struct Splice {
    std::uint64_t at = 0;
    std::uint64_t removed = 0;
    std::string inserted;
    bool operator==(Splice const&) const = default;
};

// A stretch of text with one typist and one remover (tombstones included). Both are
// empty for stored text.
struct Run {
    std::string text;
    std::optional<std::string> typed_by;
    std::optional<std::string> gone_by;
    bool operator==(Run const&) const = default;
};

// One batch of a member's splices, made against version `from`; the text has version
// `to` after it. The splices are in text order and are applied last first, so every
// `at` refers to the text before the batch.
struct Typed {
    std::string by;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    std::vector<Splice> edits;
    bool operator==(Typed const&) const = default;
};

// The member wants the whole text.
struct Join {
    std::string by;
    bool operator==(Join const&) const = default;
};

using TypingAsk = std::variant<Join, Typed>;

// The member's pending typing was stored.
struct Kept {
    std::string by;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool operator==(Kept const&) const = default;
};

// The member's pending typing was dropped.
struct Reverted {
    std::string by;
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    bool operator==(Reverted const&) const = default;
};

// For one member who typed: the `to` of its last batch the store applied.
struct Latest {
    std::string member;
    std::uint64_t to = 0;
    bool operator==(Latest const&) const = default;
};

// The whole text at version `to`. When `only` is set the step is meant for that member alone.
struct Whole {
    std::uint64_t to = 0;
    std::vector<Run> runs;
    std::vector<Latest> latest;
    std::optional<std::string> only;
    bool operator==(Whole const&) const = default;
};

// The member's batch whose `to` is `batch` was not applied; the store is at version `at`.
struct Refused {
    std::string by;
    std::uint64_t at = 0;
    std::uint64_t batch = 0;
    bool operator==(Refused const&) const = default;
};

// The store applied a batch (Typed), or one of the other steps, in this order.
using TypingStep = std::variant<Typed, Kept, Reverted, Whole, Refused>;

}
