/*
 * Turns an opened space and its workspace entry into a SpaceHome, a plain value of finished texts,
 * icon names and colors. home_of drives the work: it reads the members once and uses that one list
 * for the makers of apps, the authors of changes and the people shown, so the three agree. Size
 * and history that can't be read are left out, and the rest of the home is still built. The text
 * helpers keep no state and depend only on their arguments.
 */
#include "app/live/home.h"

#include "app/live/text.h"
#include "core/author.h"
#include "host/cloud/link.h"
#include "host/home.h"
#include "host/space.h"
#include "host/space/look.h"
#include "host/space/person.h"
#include "host/space/sources.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace zorv_mac::live::home {

namespace author = zorv_core::author;
using zorv_core::host::SpaceMember;

namespace {

// Times come in signed and the home keeps them unsigned. Without the check, -1 would turn into
// 18446744073709551615, a time in the far future.
std::uint64_t not_negative(std::int64_t ms) { return ms < 0 ? 0 : static_cast<std::uint64_t>(ms); }

std::string icon_or_grid(std::string const& icon, IconKnown const& known) {
    // An empty IconKnown accepts every name. It has to be tested first, because calling an empty
    // std::function throws.
    return !known || known(icon) ? icon : "grid";
}

// The pointer leads into the caller's vector and is good only while that vector stays unchanged.
// An id that isn't there gives null, which callers have to handle.
zorv_core::app::AppManifest const* manifest_of(std::vector<zorv_core::app::AppManifest> const& shown, std::string_view id) {
    for (auto const& manifest : shown)
        if (manifest.id == id)
            return &manifest;
    return nullptr;
}

Phrase plain(std::string text) { return {Phrase::Kind::Plain, std::move(text)}; }
Phrase name(std::string text) { return {Phrase::Kind::Name, std::move(text)}; }

}

std::string Unreached::heading() const {
    // There is no default case, so a compiler that checks switches over enums can warn when a kind
    // is added without a heading. The empty return at the end is reached only by a value outside
    // the enum.
    switch (kind) {
    case Kind::Connecting:
        return "Connecting to tallowin cloud…";
    case Kind::Unreachable:
        return "tallowin cloud can't be reached right now.";
    case Kind::SignedOut:
        return "Sign in to tallowin cloud to open this space.";
    case Kind::Gone:
        return not_a_member ? "You aren't a member of this space any more." : "tallowin cloud doesn't have this space any more.";
    case Kind::NeedsNewer:
        return "This space needs a newer tallowin.";
    case Kind::DidNotOpen:
        return "This space couldn't open.";
    }
    return {};
}

std::vector<Fact> facts_of(bool in_cloud, std::string const& computer_name) {
    if (in_cloud)
        return {{"Shared", "users"}, {"tallowin cloud", "cloud"}};
    return {{"Private", "lock"}, {computer_name, "laptop"}};
}

// No maker means the person: home_of fills it in only from a cloud link, so apps in a space on
// this computer read "Made by you". An id that matches no listed member, such as that of someone
// who has left the list, reads "Made by someone".
std::string made_by(std::optional<std::string> const& maker, std::vector<SpaceMember> const& members) {
    if (!maker)
        return "Made by you";
    for (auto const& member : members)
        if (member.member.id == *maker)
            return member.you ? "Made by you" : "Made by " + member.member.name;
    return "Made by someone";
}

// Worked out in whole numbers, so that an exact half of the decimal value rounds up: in
// doubles 1,150 bytes would be 1.1499... KB.
std::string size_text(std::uint64_t bytes) {
    static char const* const units[] = {"KB", "MB", "GB", "TB"};
    using Wide = unsigned __int128;
    // Wider than 64 bits because the last rounding step adds half a unit to the count, which would
    // wrap around for counts close to 2^64.
    Wide const count = bytes;
    Wide unit_bytes = 1000;
    std::size_t unit = 0;
    // Moves up a unit at 1000 of the current one, judged on the exact count before rounding.
    // 1,500,000 bytes pass the KB limit of 1,000,000, so the unit becomes MB, and the next limit
    // of 1,000,000,000 stops the loop. TB is the last unit, so larger counts just get more digits.
    while (count >= unit_bytes * 1000 && unit + 1 < std::size(units)) {
        unit_bytes *= 1000;
        ++unit;
    }
    // std::to_string has no overload for 128 bits. The cast loses nothing, since the numbers
    // passed are already divided by at least 1000.
    auto const digits = [](Wide n) { return std::to_string(static_cast<std::uint64_t>(n)); };
    if (count < unit_bytes * 10) {
        // Counts in tenths, with half a unit added to round. 1,150 bytes give (11,500 + 500) /
        // 1000 = 12, shown as "1.2 KB". Because the branch is chosen before rounding, 9,999 bytes
        // give 100 tenths and show "10.0 KB", while 10,000 bytes show "10 KB".
        auto const tenths = (count * 10 + unit_bytes / 2) / unit_bytes;
        return digits(tenths / 10) + "." + digits(tenths % 10) + " " + units[unit];
    }
    return digits((count + unit_bytes / 2) / unit_bytes) + " " + units[unit];
}

std::string commits_text(std::uint64_t commits) {
    if (commits == 1)
        return "1 commit";
    auto digits = std::to_string(commits);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three. For 1234567 that is at index 1 with six left and index 4 with three left, giving
        // "1,234,567". The test for i > 0 keeps "123" from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped + " commits";
}

std::string agent_name(std::string_view agent) {
    if (agent == "claude-code")
        return "Claude Code";
    if (agent == "codex")
        return "Codex";
    if (agent == "agy")
        return "Antigravity";
    return std::string(agent);
}

// Builds the sentence from the change's intent and its author. Whatever the author, the intent is
// shown; the author decides what is put around it, and whether a tool or a figure goes with it.
Change change_of(zorv_data::store::Change const& change, std::vector<SpaceMember> const& members,
                 std::vector<zorv_core::app::AppManifest> const& shown, ClientNames const& clients, IconKnown const& known) {
    Change out;
    out.at_ms = not_negative(change.at);
    // A client without a known name is shown by its id.
    auto client_name = [&](std::string const& id) {
        auto found = clients.find(id);
        return found == clients.end() ? id : found->second;
    };
    auto read = author::read(change.author);
    // An author text that can't be read still shows the change, with its intent alone and who left
    // at Nobody.
    if (!read) {
        out.phrases = {plain(change.intent)};
        return out;
    }
    std::visit(
        [&](auto const& who) {
            using T = std::decay_t<decltype(who)>;
            if constexpr (std::is_same_v<T, author::Person>) {
                SpaceMember const* found = nullptr;
                for (auto const& member : members)
                    if (member.member.id == who.member)
                        found = &member;
                // The person's own changes carry no name and leave who at Nobody; only other
                // members are named, as in "Ana: Add a column".
                if (found && found->you) {
                    out.phrases = {plain(change.intent)};
                    return;
                }
                // An author no longer in the list is shown as "Someone". The member is made from
                // their id, so name and color can be read below as for a listed member.
                auto member = found ? found->member : zorv_core::host::Member::make(who.member, "Someone");
                out.phrases = {name(member.name), plain(": "), plain(change.intent)};
                out.who = who::Member{member.name, member.color};
            } else if constexpr (std::is_same_v<T, author::Agent>) {
                out.phrases = {plain(change.intent)};
                out.tool = Tool{agent_name(who.agent), "terminal"};
                out.who = who::Tool{};
            } else if constexpr (std::is_same_v<T, author::Mcp>) {
                out.phrases = {plain(change.intent)};
                out.tool = Tool{client_name(who.client), "plug"};
                out.who = who::Tool{};
            } else if constexpr (std::is_same_v<T, author::App>) {
                // An app that isn't among those shown has no manifest here, so its id serves as
                // its name, with the "sand" color and the "grid" icon.
                auto const* manifest = manifest_of(shown, who.app);
                out.phrases = {name(manifest ? manifest->name : who.app), plain(": "), plain(change.intent)};
                out.who = manifest ? who::App{manifest->color, icon_or_grid(manifest->icon, known)} : who::App{"sand", "grid"};
                // An app may act for another asker, which is added at the end: "Ledger: Add rows
                // (asked by Claude Code)".
                if (who.asker) {
                    auto asker = std::visit(
                        [&](auto const& a) -> std::string {
                            using A = std::decay_t<decltype(a)>;
                            if constexpr (std::is_same_v<A, author::asker::App>) {
                                auto const* m = manifest_of(shown, a.app);
                                return m ? m->name : a.app;
                            } else if constexpr (std::is_same_v<A, author::asker::Mcp>) {
                                return client_name(a.client);
                            } else {
                                // Takes every remaining kind of asker to have an agent field, so a
                                // new kind without one fails to compile here.
                                return agent_name(a.agent);
                            }
                        },
                        *who.asker);
                    out.phrases.push_back(plain(" (asked by "));
                    out.phrases.push_back(name(std::move(asker)));
                    out.phrases.push_back(plain(")"));
                }
            } else {
                out.phrases = {plain(change.intent)};
            }
        },
        *read);
    return out;
}

// The space's members: for a cloud space the cloud's list, where "here" is having the space
// open on some device; otherwise every member the store keeps, as the live layer lists them.
// The person first, then those here, then by name.
std::vector<SpaceMember> members_of(zorv_host::space::Space const& space) {
    std::vector<SpaceMember> members;
    if (auto const& link = space.link()) {
        // While the link doesn't know the person's member id, nobody is marked as you.
        auto mine = link->member_id();
        std::vector<std::pair<std::string, SpaceMember>> named;
        for (auto const& state : link->snapshot().members)
            named.emplace_back(text::lower(state.member.name),
                               SpaceMember{state.member, state.joined_at_ms, state.last_seen_at_ms, state.here,
                                           mine && *mine == state.member.id});
        std::stable_sort(named.begin(), named.end(), [](auto const& a, auto const& b) {
            // The flags are negated because false sorts before true. With Zed as the person, Bo
            // here and Ana away, the order is Zed, Bo, Ana. Names compare in lower case, and the
            // stable sort keeps the cloud's order for equal ones.
            return std::tuple{!a.second.you, !a.second.here, std::string_view(a.first)} <
                   std::tuple{!b.second.you, !b.second.here, std::string_view(b.first)};
        });
        for (auto& [name, member] : named)
            members.push_back(std::move(member));
        return members;
    }
    // No sorting on this path: the order is the one the host gives.
    for (auto const& member : zorv_host::space::members(space))
        members.push_back({member.member, member.joined_at, member.last_seen_at, member.here, member.you});
    return members;
}

SpaceHome home_of(zorv_host::space::Space const& space, workspace::Space const& entry,
                  std::vector<zorv_core::app::AppManifest> const& shown, std::string const& computer_name,
                  ClientNames const& clients, IconKnown const& known) {
    SpaceHome home;
    auto members = members_of(space);
    home.facts = facts_of(entry.in_cloud, computer_name);
    if (auto size = space.size())
        home.facts.push_back({size_text(size->bytes) + ", " + commits_text(size->commits), "database"});
    home.name = entry.name;
    // With no manifests shown the home lists no apps, even if the entry has some. Otherwise each
    // card is made from the entry's own manifest, not from the shown list.
    if (!shown.empty()) {
        auto const& link = space.link();
        for (auto const& app : entry.apps) {
            auto const& manifest = app.manifest;
            // The cloud names the maker by their member id; an author text naming a person
            // ("person:<id>") is taken too.
            std::optional<std::string> maker;
            if (link)
                if (auto state = link->app(manifest.id); state && state->made_by) {
                    // The raw text is the answer unless it reads as a person's author text:
                    // "person:m1" becomes "m1", and any other text stays whole. made_by compares
                    // the result with member ids, so the prefix has to go.
                    maker = *state->made_by;
                    if (auto who = author::read(*state->made_by))
                        if (auto const* person = std::get_if<author::Person>(&*who))
                            maker = person->member;
                }
            home.apps.push_back({manifest.id, manifest.name, manifest.color, icon_or_grid(manifest.icon, known),
                                 made_by(maker, members), manifest.description});
        }
    }
    // At most the six latest changes are asked for; if they can't be read, the list stays empty.
    if (auto activity = zorv_host::space::activity(space, 6))
        for (auto const& change : *activity)
            home.changes.push_back(change_of(change, members, shown, clients, known));
    using Reach = zorv_host::home::HomeReach;
    auto const reach = zorv_host::space::home_reach(space);
    // The members as last heard; a person no longer a member is not among them any more.
    for (auto const& member : members)
        if (!(member.you && reach == Reach::NotAMember))
            home.people.push_back({member.member.name, member.member.color, not_negative(member.last_seen_at), member.here, member.you});
    // Reached leaves unreached empty, which is how a screen knows the space can be shown.
    // NotAMember and Gone share one kind and differ only in the flag that heading reads.
    // DidNotOpen isn't set here, since this function needs a space that did open.
    switch (reach) {
    case Reach::Reached:
        break;
    case Reach::Connecting:
        home.unreached = Unreached{Unreached::Kind::Connecting, false, {}};
        break;
    case Reach::CutOff:
        home.unreached = Unreached{Unreached::Kind::Unreachable, false, {}};
        break;
    case Reach::SignedOut:
        home.unreached = Unreached{Unreached::Kind::SignedOut, false, {}};
        break;
    case Reach::NotAMember:
        home.unreached = Unreached{Unreached::Kind::Gone, true, {}};
        break;
    case Reach::Gone:
        home.unreached = Unreached{Unreached::Kind::Gone, false, {}};
        break;
    case Reach::TooOld:
        home.unreached = Unreached{Unreached::Kind::NeedsNewer, false, {}};
        break;
    }
    return home;
}

}
