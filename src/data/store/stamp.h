// stamp: who makes a commit and why, and the small records that name commits.
//
// The member of a commit is the stamp's asking member when set, else its author text;
// it is the member whose rights the store checks, unless the change is asked from
// outside (an app's function run for an outside client), which no member narrows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv_data::store {

// A commit's number, counting from 1 in the order commits are made. Its text form is the
// decimal number alone.
using ChangeId = std::uint64_t;

// The kind of a commit; the words are stored in the commit row.
enum class CommitKind { Write, Apply, Undo };
std::string_view kind_word(CommitKind kind);

// The refusal of a write id sent again with other changes, naming the id as it was sent.
std::string reused_write_id(std::string_view id);

struct Stamp {
    std::string author;  // the text form of an author: "person:m1", "app:notes", ...
    std::string intent;
    std::optional<std::string> turn;
    std::optional<std::string> conversation;
    std::optional<std::string> asked_by;
    std::optional<std::string> write_id;
    // The digest of what a write with an id changes, kept with its receipt: a resent id is
    // answered as before only when it carries the same edits.
    std::optional<std::string> write_digest;
    bool asked_from_outside = false;

    static Stamp make(std::string author, std::string intent) {
        Stamp stamp;
        stamp.author = std::move(author);
        stamp.intent = std::move(intent);
        return stamp;
    }
    Stamp in_turn(std::string id) && { turn = std::move(id); return std::move(*this); }
    Stamp in_conversation(std::string id) && { conversation = std::move(id); return std::move(*this); }
    Stamp asked_by_member(std::string member) && { asked_by = std::move(member); return std::move(*this); }
    Stamp for_write(std::string id) && { write_id = std::move(id); return std::move(*this); }

    // The asking member when set, else the author text.
    std::string const& member() const { return asked_by ? *asked_by : author; }

    bool operator==(Stamp const&) const = default;
};

}
