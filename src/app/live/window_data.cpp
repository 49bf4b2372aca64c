/*
 * Keeps the settings model's copies and moves where the agent survey's types are complete, and
 * serves the shell's chats by space.
 */
#include "app/live/window_data.h"

#include "agent/launch.h"

namespace zorv_mac::live {

SettingsModel::SettingsModel() = default;
SettingsModel::SettingsModel(SettingsModel const&) = default;
SettingsModel::SettingsModel(SettingsModel&&) noexcept = default;
SettingsModel& SettingsModel::operator=(SettingsModel const&) = default;
SettingsModel& SettingsModel::operator=(SettingsModel&&) noexcept = default;
SettingsModel::~SettingsModel() = default;

// A space id not yet in `chats` gets an empty model, so a mere lookup can add an entry.
ChatModel& ShellData::chat_mut(std::string const& space) { return chats[space]; }

Drafts ShellData::drafts() const {
    Drafts out;
    for (auto const& [space, model] : chats)
        for (auto const& conversation : model.conversations)
            if (conversation.drafts)
                out.emplace_back(space, *conversation.drafts);
    return out;
}

}
