/*
 * Keeps the conversation list in order and works out the line that shows a conversation as busy. A
 * snapshot of a running loop replaces its entry where it stands, while kept records and cloud
 * copies are placed by update time. Each way in looks for the id first, so a list without
 * duplicates stays without them.
 */
#include "app/chat/model.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace zorv_mac::model::chat {

std::optional<transcript::Step> Conversation::at_work() const {
    std::string text;
    switch (phase) {
    case Phase::Idle: return std::nullopt;
    case Phase::Starting: text = "Starting " + std::string(zorv_core::agent::name(agent)); break;
    case Phase::Thinking: text = "Thinking"; break;
    case Phase::Checking:
    case Phase::WaitingForLayoutAnswer:
    case Phase::Fixing: text = "Getting it ready"; break;
    }
    if (auto const* turn = transcript.last_turn()) {
        if (turn->asking || turn->layout_question)
            return std::nullopt;
        auto running = [](transcript::Step const& step) { return step.status == transcript::ToolStatus::Running; };
        if (std::any_of(turn->plan.begin(), turn->plan.end(), running))
            return std::nullopt;
        // A running fix is the last of these steps, so a repair in progress hides the working line
        // too.
        auto steps = turn->steps();
        if (std::any_of(steps.begin(), steps.end(), running))
            return std::nullopt;
    }
    return transcript::Step{std::move(text), {}, transcript::ToolStatus::Running};
}

void ChatModel::upsert(Conversation conversation) {
    for (auto& known : conversations)
        if (known.id == conversation.id) {
            known = std::move(conversation);
            return;
        }
    conversations.insert(conversations.begin(), std::move(conversation));
}

namespace {

// Whether each conversation is no newer than the one before it, and no id comes twice.
bool newest_first_once(std::vector<Conversation> const& list) {
    // The views borrow the ids in the list, which must stay unchanged while the set lives.
    std::unordered_set<std::string_view> ids;
    for (std::size_t i = 0; i < list.size(); ++i)
        if ((i > 0 && list[i - 1].updated_ms < list[i].updated_ms) || !ids.insert(list[i].id).second)
            return false;
    return true;
}

}

void ChatModel::join_kept(std::vector<Conversation> kept) {
    if (conversations.empty() && newest_first_once(kept)) {
        conversations = std::move(kept);
        return;
    }
    // A conversation already listed wins over its kept record, as the list may hold a newer
    // snapshot.
    for (auto& conversation : kept)
        if (std::none_of(conversations.begin(), conversations.end(),
                         [&](Conversation const& known) { return known.id == conversation.id; }))
            brought(std::move(conversation));
}

void ChatModel::brought(Conversation conversation) {
    // Erasing comes before the search because it would invalidate the place found. With 50, 30 and
    // 10 listed, a newcomer at 30 lands after the old 30, as the comparison is strict.
    std::erase_if(conversations, [&](Conversation const& known) { return known.id == conversation.id; });
    auto place = std::find_if(conversations.begin(), conversations.end(),
                              [&](Conversation const& known) { return known.updated_ms < conversation.updated_ms; });
    conversations.insert(place, std::move(conversation));
}

std::vector<std::string> ChatModel::drafts() const {
    std::vector<std::string> out;
    for (auto const& c : conversations)
        if (c.draft)
            out.push_back(*c.draft);
    return out;
}

}
