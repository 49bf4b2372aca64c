/*
 * Turns a CloudProblem into its words, its debug form and a general error. Both words and debug
 * depend on the Case variant, words through a visit with a lambda for each case and debug through
 * a table indexed by the variant's position, so a new case needs a change in both.
 */
#include "host/cloud/problem.h"

#include "core/overloaded.h"
#include "core/quoted.h"

namespace zorv_host::cloud {

using namespace problem;

// Causes beneath the outermost phrase are dropped here; a caller that wants them must read them
// from the error itself.
CloudProblem CloudProblem::failed(zorv_core::Error const& error) { return {Failed{error.outermost()}}; }

std::string words(CloudProblem const& p) {
    // There is no catch-all lambda, so a case without words fails to compile.
    return std::visit(
        zorv_core::Overloaded{
            [](NotAnAddress) -> std::string { return "tallowin cloud's address starts with http:// or https://"; },
            [](NoAnswer) -> std::string { return "tallowin cloud didn't answer at its address"; },
            [](SignedOut) -> std::string { return "this computer isn't signed in to tallowin cloud"; },
            [](NotAMember) -> std::string { return "the account signed in isn't a member of the space"; },
            [](InvitationNotOpen) -> std::string { return "no invitation is open in tallowin cloud with this code"; },
            [](InvitationNotForYou const& c) -> std::string {
                // Without a domain the invitation is for one other account; with "example.com" the
                // words end in "an email at example.com".
                if (!c.domain)
                    return "the invitation is for another account";
                return "the invitation is for accounts with an email at " + *c.domain;
            },
            [](OwnerStays) -> std::string {
                return "the owner of a space in tallowin cloud stays in it until they hand the owner's role on";
            },
            [](NotYourRole) -> std::string { return "the account's role in the space doesn't let it do this"; },
            [](SignInRefused) -> std::string { return "tallowin cloud didn't sign this computer in with Google"; },
            [](SpaceGone) -> std::string { return "tallowin cloud doesn't have the space"; },
            [](ChangedElsewhere) -> std::string { return "these settings changed on another device"; },
            [](Refused const& c) -> std::string { return "tallowin cloud refused: " + c.text; },
            [](Failed const& c) -> std::string { return c.text; },
        },
        p.what);
}

std::string debug(CloudProblem const& p) {
    // Keeps the order of the alternatives in Case: index 5 is InvitationNotForYou, 11 is Refused
    // and 12 is Failed. The compiler doesn't check the order, so a case moved in the variant must
    // move here too.
    static constexpr char const* names[] = {"NotAnAddress", "NoAnswer",      "SignedOut",   "NotAMember",
                                            "InvitationNotOpen", "InvitationNotForYou", "OwnerStays",
                                            "NotYourRole", "SignInRefused", "SpaceGone", "ChangedElsewhere",
                                            "Refused",     "Failed"};
    std::string name = names[p.what.index()];
    if (auto const* c = std::get_if<InvitationNotForYou>(&p.what))
        return name + " { domain: " + (c->domain ? zorv_core::quoted(*c->domain) : std::string("none")) + " }";
    if (auto const* c = std::get_if<Refused>(&p.what))
        return name + "(" + zorv_core::quoted(c->text) + ")";
    if (auto const* c = std::get_if<Failed>(&p.what))
        return name + "(" + zorv_core::quoted(c->text) + ")";
    return name;
}

// The case is lost here and the words alone remain, so branch on the problem before converting it.
zorv_core::Error to_error(CloudProblem const& p) { return zorv_core::Error::failed(words(p)); }

}
