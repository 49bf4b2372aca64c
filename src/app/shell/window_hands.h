// window_hands: what the screens' presses ask of the window, carried out over the shell's
// chat controller and the live state: the welcome's first app and layout, sending and
// commanding conversations, opening a card's link, and undoing and redoing the changes
// shown on chat cards in the background (their state kept in the controller's card map).
// Everything here runs on the UI thread; background results come back on `ui`.
#pragma once

#include "app/live/pool.h"
#include "app/screens/hands.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorv_mac::live {
class Live;
}

namespace zorv_mac::shell {

class Shell;

class WindowHands final : public screens::Hands {
public:
    struct Around {
        std::function<live::Live*()> live;  // none once the program goes
        live::Pool ui;
        std::function<void()> refresh_spaces;  // reread the spaces into the shell
        std::function<void(bool allow)> answer_permission;  // to the pending device question
    };
    WindowHands(Shell& shell, Around around);
    ~WindowHands() override;

    void sign_in_with_google() override;
    void cancel_sign_in() override;
    void build_first_app(std::string text) override;
    void start_without_an_app() override;
    void choose_layout(live::LayoutPreset preset) override;
    void choose_agent(screens::AgentKind kind) override;
    void focus_composer() override;
    void send_composed(std::string text) override;
    void command_here(std::string conversation, screens::Command command) override;
    void attach(std::vector<std::string> paths) override;
    void remove_picture(std::string hash) override;
    void choose_mention(std::size_t index) override;
    bool paste_pictures() override;
    void move_in_mention(bool down) override;
    void open_link(zorv_core::pages::PageLink link) override;
    void undo_chat_change(std::string conversation, std::uint64_t commit, std::string description) override;
    void undo_change(std::string conversation, std::string key) override;
    void redo_change(std::string conversation, std::string key) override;
    void answer_permission(bool allow) override;
    void let_chat_read_data(std::string space, bool reads) override;

private:
    void welcomed();

    Shell& m_shell;
    Around m_around;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The card texts of undo and redo.
inline constexpr char const* no_theme_change = "There is no theme change to undo.";
inline constexpr char const* no_layout_change = "The layout has no change to undo.";
inline constexpr char const* changed_again = "It changed again since, so this can't come back.";

}
