// hands: what a press on a screen asks of the window. What the window's controller (the
// Shell) does itself (navigation, the overlay slot, the sign-in by name) is asked of
// `ToShell`, which the Shell implements; the others are asked of `Hands`, which the window
// wires to the parts that carry them out and tests record. The screens know the window
// only through these two: nothing here or in a screen includes the Shell.
//
// A screen's handlers hold a `Reach`: a weak handle of the Shell's life and the two
// pointers. Once the Shell is gone a handler does nothing, silently.
#pragma once

#include "app/live/space_file.h"

#include "core/agent.h"
#include "core/pages/link.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::live::workspace {
struct Space;
}

namespace zorv_mac::screens {

using zorv_core::agent::AgentKind;

// What a screen tells one conversation's chat loop.
namespace command {
struct Cancel { bool operator==(Cancel const&) const = default; };
struct StopAllowingChanges { bool operator==(StopAllowingChanges const&) const = default; };
struct Answer {
    std::uint64_t request = 0;
    std::string option;
    bool operator==(Answer const&) const = default;
};
struct TryAgain { bool operator==(TryAgain const&) const = default; };
struct LayoutAnswer {
    bool own = false;  // true: the person keeps the layout to themselves
    bool operator==(LayoutAnswer const&) const = default;
};
}
using Command = std::variant<command::Cancel, command::StopAllowingChanges, command::Answer, command::TryAgain, command::LayoutAnswer>;

class Hands {
public:
    virtual ~Hands() = default;
    // Sign-in and welcome.
    virtual void sign_in_with_google() = 0;
    // Ends the wait for the browser: a tab closed unanswered is never heard of.
    virtual void cancel_sign_in() = 0;
    virtual void build_first_app(std::string text) = 0;
    virtual void start_without_an_app() = 0;
    virtual void choose_layout(live::LayoutPreset preset) = 0;
    virtual void choose_agent(AgentKind kind) = 0;
    // The chat composer.
    virtual void focus_composer() = 0;
    // Sends the text; the composer is emptied once the loop confirms it.
    virtual void send_composed(std::string text) = 0;
    virtual void command_here(std::string conversation, Command command) = 0;
    virtual void attach(std::vector<std::string> paths) = 0;
    virtual void remove_picture(std::string hash) = 0;
    virtual void choose_mention(std::size_t index) = 0;
    virtual bool paste_pictures() = 0;
    virtual void move_in_mention(bool down) = 0;
    // Chat cards.
    virtual void open_link(zorv_core::pages::PageLink link) = 0;
    virtual void undo_chat_change(std::string conversation, std::uint64_t commit, std::string description) = 0;
    virtual void undo_change(std::string conversation, std::string key) = 0;
    virtual void redo_change(std::string conversation, std::string key) = 0;
    // The device sheet: the person's answer to the pending device question.
    virtual void answer_permission(bool allow) = 0;
    // The Chat and data sheet: whether Chat's agent reads the space's rows.
    virtual void let_chat_read_data(std::string space, bool reads) = 0;
};

// The Shell's own operations as the screens call them.
class ToShell {
public:
    virtual void open_new_conversation() = 0;
    virtual void open_conversation(std::string const& id) = 0;
    virtual void open_app(std::string const& app) = 0;
    // Settings at its Appearance page.
    virtual void open_appearance() = 0;
    virtual void ask_to_remove_space(std::string const& space) = 0;
    // Closes the sheet or menu shown over the window.
    virtual void hide_overlay() = 0;
    // Signs in with the name in the sign-in name field, where the cloud takes a name alone.
    virtual void sign_in_by_name() = 0;
    // The space the window shows, or none.
    virtual live::workspace::Space const* open_space() const = 0;
    // Tries to open the spaces that did not open again.
    virtual void open_spaces_again() = 0;

protected:
    ~ToShell() = default;  // the Shell is never deleted through this
};

struct Reach {
    std::weak_ptr<void const> alive;  // the Shell's life
    ToShell* shell = nullptr;
    Hands* hands = nullptr;  // none: presses that need it are dropped
};

}
