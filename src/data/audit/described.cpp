// The sentence of each kind of entry.
#include "data/audit/audited.h"

#include "core/overloaded.h"
#include "core/pages.h"

#include <cctype>
#include <numeric>

namespace zorv_data::audit {

namespace {

using namespace event;

// The article follows the first letter of the role's text: "owner" gives "an owner", "member"
// gives "a member". Only lower-case vowels count, and the text must not be empty, since front() is
// read.
std::string with_article(SpaceRole role) {
    auto const name = std::string(zorv_core::roles::text(role));
    bool const vowel = std::string_view("aeiou").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + name;
}

// Adds a plain "s" for every number but 1, so 0 gives "0 rows" and 1 gives "1 row". It suits only
// words with a regular plural.
std::string count(std::uint64_t n, std::string_view word) {
    return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// The result is a phrase that fits between "for" and "to join as". Only an invitation for anyone
// mentions the link.
std::string invited(Whom whom, std::optional<std::string> const& domain) {
    if (whom == Whom::One)
        return domain ? "one person at " + *domain : "one person";
    return domain ? "anyone at " + *domain + " with the link" : "anyone with the link";
}

// Owner leaves the switch for the last return, which also gives the function a result for a value
// outside the enum.
std::string changers_text(AppChangers changers) {
    switch (changers) {
    case AppChangers::Members: return "every member but guests";
    case AppChangers::Admins: return "the admins and the owner";
    case AppChangers::Owner: break;
    }
    return "the owner alone";
}

// People come first and then roles, each role worded like "the editor role". described_users calls
// this only when at least one of the two lists has an entry.
std::string users_chosen(std::vector<Who> const& people, std::vector<std::string> const& roles) {
    std::vector<std::string> items;
    for (auto const& who : people)
        items.push_back(who.name);
    for (auto const& role : roles)
        items.push_back("the " + role + " role");
    return zorv_core::pages::listed(items);
}

// Builds up to three parts and joins them with semicolons. Making Notes private and giving it to
// Ana reads "Made Notes private; let Ana use it"; without the new setting it reads "Let Ana use
// Notes".
std::string described_users(UsersChosen const& e) {
    std::vector<std::string> parts;
    if (e.is_private)
        parts.push_back("Made " + e.app + (*e.is_private ? " private" : " public"));
    // The first part names the app and later ones say "it". The lambda looks at `parts` when
    // called, which is before the part being built is pushed.
    auto const app_or_it = [&] { return parts.empty() ? e.app : std::string("it"); };
    if (!e.given.empty() || !e.roles_given.empty())
        parts.push_back("let " + users_chosen(e.given, e.roles_given) + " use " + app_or_it());
    if (!e.taken.empty() || !e.roles_taken.empty())
        parts.push_back("took " + app_or_it() + " from " + users_chosen(e.taken, e.roles_taken));
    // An event that changed nothing still needs a sentence, and front() below needs at least one
    // part.
    if (parts.empty())
        return "Chose who may use " + e.app;
    std::string out = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i)
        out += "; " + parts[i];
    // "let" and "took" start in lower case because they may follow a semicolon, so the first
    // letter is raised here. The cast to unsigned char is needed because std::toupper is undefined
    // for negative values.
    out.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(out.front())));
    return out;
}

// Two tables with 2 and 3 rows and one file give "Exported 2 tables (5 rows and 1 file)". Without
// files the brackets hold the rows alone.
std::string moved(std::string_view verb, std::vector<Counted> const& tables, std::uint64_t files) {
    // The start value sets the type of the sum: a plain 0 would add up in int and cut off large
    // totals.
    auto const rows = std::accumulate(tables.begin(), tables.end(), std::uint64_t{0},
                                      [](std::uint64_t sum, Counted const& t) { return sum + t.rows; });
    auto text = count(rows, "row");
    if (files > 0)
        text += " and " + count(files, "file");
    return std::string(verb) + " " + count(tables.size(), "table") + " (" + text + ")";
}

std::string joined_tables(std::vector<std::string> const& tables) {
    // front() may not be called on an empty vector, so this case has to come first.
    if (tables.empty())
        return "no table";
    std::string out = tables.front();
    for (std::size_t i = 1; i < tables.size(); ++i)
        out += ", " + tables[i];
    return out;
}

}

std::string described(Audited const& what) {
    // std::visit needs the same return type from every lambda. Those that return only a literal
    // state std::string, as they would otherwise return a char pointer.
    return std::visit(
        zorv_core::Overloaded{
            [](SpaceMade const&) -> std::string { return "Made the space"; },
            [](SpaceRenamed const& e) { return "Renamed the space " + e.name; },
            [](LayoutMadeEveryones const&) -> std::string { return "Changed the layout everyone sees"; },
            [](InvitationMade const& e) {
                return "Made an invitation for " + invited(e.whom, e.domain) + " to join as " + with_article(e.role);
            },
            [](InvitationTakenBack const& e) {
                return "Took back an invitation from " + e.made_by.name + " for " + invited(e.whom, e.domain) +
                       " to join as " + with_article(e.role);
            },
            [](InvitationWaits const& e) { return "Signed in for an invitation from " + e.invited_by.name; },
            [](Joined const& e) {
                // Joining as a plain member is told without the role; other roles are named.
                if (e.role == SpaceRole::Member)
                    return "Joined with an invitation from " + e.invited_by.name;
                return "Joined as " + with_article(e.role) + " with an invitation from " + e.invited_by.name;
            },
            [](Removed const& e) { return "Removed " + e.member.name; },
            [](Left const&) -> std::string { return "Left the space"; },
            [](OwnerHandedOn const& e) { return "Handed the owner's role to " + e.to.name; },
            [](RoleChanged const& e) { return "Made " + e.member.name + " " + with_article(e.to); },
            [](AppRoleMade const& e) { return "Made the " + e.role + " role"; },
            [](AppRoleGiven const& e) { return "Gave " + e.member.name + " the " + e.role + " role"; },
            [](AppRoleTaken const& e) { return "Took the " + e.role + " role from " + e.member.name; },
            [](ChangersChosen const& e) { return "Let " + changers_text(e.changers) + " change " + e.app; },
            [](UsersChosen const& e) { return described_users(e); },
            [](Exported const& e) { return moved("Exported", e.tables, e.files); },
            [](Imported const& e) { return moved("Imported", e.tables, e.files); },
            [](SentToSupport const&) -> std::string { return "Sent a copy of the space to support"; },
            [](BroughtToMac const&) -> std::string { return "Brought the space's apps to this computer"; },
            [](MovedToCloud const&) -> std::string { return "Moved the space to tallowin cloud"; },
            [](ClientRead const& e) {
                return e.client + " read " + count(e.rows, "row") + " from " + joined_tables(e.tables);
            },
            [](ChatReadsData const& e) -> std::string {
                return e.reads ? "Let Chat's agent read the space's data" : "Kept the space's data from Chat's agent";
            },
        },
        what);
}

}
