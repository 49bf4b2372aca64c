// problem: why a call to tallowin cloud over HTTP failed, in a form callers branch on.
//
// Thirteen cases in a fixed order; each shows fixed lower-case words (no capital at the
// start, no full stop at the end), meant for logs and for composing into sentences. A
// problem owns its texts and is copied and moved between threads like any value.
#pragma once

#include "core/error.h"
#include "core/result.h"

#include <optional>
#include <string>
#include <variant>

namespace zorv_host::cloud {

namespace problem {
struct NotAnAddress { bool operator==(NotAnAddress const&) const = default; };
struct NoAnswer { bool operator==(NoAnswer const&) const = default; };
struct SignedOut { bool operator==(SignedOut const&) const = default; };
struct NotAMember { bool operator==(NotAMember const&) const = default; };
struct InvitationNotOpen { bool operator==(InvitationNotOpen const&) const = default; };
struct InvitationNotForYou {
    std::optional<std::string> domain;
    bool operator==(InvitationNotForYou const&) const = default;
};
struct OwnerStays { bool operator==(OwnerStays const&) const = default; };
struct NotYourRole { bool operator==(NotYourRole const&) const = default; };
struct SignInRefused { bool operator==(SignInRefused const&) const = default; };
struct SpaceGone { bool operator==(SpaceGone const&) const = default; };
struct ChangedElsewhere { bool operator==(ChangedElsewhere const&) const = default; };
struct Refused {
    std::string text;
    bool operator==(Refused const&) const = default;
};
struct Failed {
    std::string text;
    bool operator==(Failed const&) const = default;
};
}

struct CloudProblem {
    using Case = std::variant<problem::NotAnAddress, problem::NoAnswer, problem::SignedOut, problem::NotAMember,
                              problem::InvitationNotOpen, problem::InvitationNotForYou, problem::OwnerStays,
                              problem::NotYourRole, problem::SignInRefused, problem::SpaceGone,
                              problem::ChangedElsewhere, problem::Refused, problem::Failed>;
    Case what;

    template<class C>
    bool is() const { return std::holds_alternative<C>(what); }
    bool operator==(CloudProblem const&) const = default;

    // Another error met during a cloud operation; a general error gives its outermost
    // phrase alone.
    static CloudProblem failed(zorv_core::Error const& error);
    static CloudProblem failed(std::string text) { return {problem::Failed{std::move(text)}}; }
    static CloudProblem refused(std::string text) { return {problem::Refused{std::move(text)}}; }
};

// The words the problem shows.
std::string words(CloudProblem const& problem);
// The case's name, with the domain in braces or the quoted text in parentheses.
std::string debug(CloudProblem const& problem);
// The problem as a general error with its words.
zorv_core::Error to_error(CloudProblem const& problem);

inline CloudProblem not_an_address() { return {problem::NotAnAddress{}}; }
inline CloudProblem no_answer() { return {problem::NoAnswer{}}; }
inline CloudProblem signed_out() { return {problem::SignedOut{}}; }
inline CloudProblem space_gone() { return {problem::SpaceGone{}}; }

}
