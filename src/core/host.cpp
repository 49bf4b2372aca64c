/*
 * Ends a live query's registration through one shared end(), derives a member's colour from the
 * id, and builds small texts and JSON for hosts.
 */
#include "core/host.h"

#include "core/fnv.h"
#include "core/white_space.h"

namespace zorv_core::host {

Subscribed& Subscribed::operator=(Subscribed&& other) noexcept {
    if (this != &other) {
        // The old action runs before the new one is taken over, so assigning an empty Subscribed
        // ends a registration early.
        end();
        m_end = std::exchange(other.m_end, nullptr);
    }
    return *this;
}

void Subscribed::end() {
    if (auto action = std::exchange(m_end, nullptr))
        action();
}

DataHost::~DataHost() = default;

Offered::~Offered() = default;

std::string_view member_color(std::string_view id) {
    return member_colors[fnv::fnv1a_64(id) % std::size(member_colors)];
}

Member Member::make(std::string id, std::string name) {
    // Computed first, because `id` is moved from on the next line.
    std::string color(member_color(id));
    return Member{std::move(id), std::move(name), std::move(color)};
}

std::string intent_or_default(std::string_view intent, std::string_view app_name) {
    if (white_space::trimmed(intent).empty())
        return "Change data in " + std::string(app_name);
    // Trimming only decides blankness; the text is kept untrimmed.
    return std::string(intent);
}

Message not_in_space(std::string_view app) { return std::string(app) + " is not in this space anymore"; }

json::Value resolved(Commit const& commit) {
    return json::Object{}.add("changes", commit.changes).add("commit", commit.id ? json::Value(*commit.id) : json::Value(nullptr));
}

}
