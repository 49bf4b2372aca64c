// nav: what the main window shows: the space, its screen, the chat's conversation, the
// Settings page shown last and where leaving Settings returns to. A plain value: the
// shell owns the window's one Nav, changes it through the operations below and compares
// the value from before a change with the new one (screen, conversation and space).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace zorv_mac::nav {

enum class SettingsPage : std::uint8_t {
    General,
    Appearance,
    HostsAndDevices,
    AgentsAndClis,
    Permissions,
    Cloud,  // titled "tallowin cloud"
    Mcp,
    RelayAndUrls,
    Backup,
};

struct Welcome {
    bool operator==(Welcome const&) const = default;
};
struct Home {
    bool operator==(Home const&) const = default;
};
struct App {  // an app of the space, or "chat" for the chat screen
    std::string id;
    bool operator==(App const&) const = default;
};
struct Settings {
    SettingsPage page = SettingsPage::General;
    bool operator==(Settings const&) const = default;
};
using Screen = std::variant<Welcome, Home, App, Settings>;

struct NoConversation {
    bool operator==(NoConversation const&) const = default;
};
struct NewConversation {
    bool operator==(NewConversation const&) const = default;
};
using Conversation = std::variant<NoConversation, NewConversation, std::string>;

struct Nav {
    std::string space;
    Conversation conversation;
    Screen screen = Home{};
    Screen back = Home{};  // never Welcome or Settings
    SettingsPage settings_page = SettingsPage::General;

    // The first value of a window: Welcome on the very first start, else Home.
    static Nav first(std::string space, bool first_start);

    // The space's home; another space also drops the conversation.
    void open_space(std::string const& id);
    void open_home() { screen = Home{}; }
    // Remembers where to return (Welcome and Home both return Home), unless already in Settings.
    void open_settings_page(SettingsPage page);
    void open_settings() { open_settings_page(settings_page); }

    // Full equality; the shell's comparison of a change is `same_view`.
    bool operator==(Nav const&) const = default;
};

// The screen, the conversation and the space are the same (back and the page shown last
// are not looked at).
bool same_view(Nav const& a, Nav const& b);

}
