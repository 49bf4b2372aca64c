// transcript: the scrolling middle of the chat screen: the person's messages, the agent's
// turns with their replies, steps, cards and questions, and the working line. Stateless;
// per-element state lives in the framework under ids that stay the same while rows are
// only appended.
#pragma once

#include "app/screens/chat.h"

#include <string>

namespace zorv_mac::screens::transcript {

using chat::ChatPictures;
using chat::Conversation;
using chat::Theme;
namespace ct = model::chat::transcript;

// "{kind}-{conversation}-{index}".
std::string row_id(std::string const& kind, std::string const& conversation, std::size_t index);
// The drawn size of a sent picture: its own, scaled down to 240 on its longest side, or
// 240 x 180 when unknown.
gui::Size sent_picture_size(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height);
// The key of a card in the Shell's map of undo states.
std::string card_key(ct::AppCard const& card);
// The reply as drawn and copied: trimmed, its page links replaced by their titles.
std::string reply_text(std::string const& text);

struct Args {
    Conversation const* conversation = nullptr;
    std::string name;
    std::optional<gui::ScrollHandle> scroll;
    chat::CardUndos const* undo = nullptr;
    ChatPictures const* pictures = nullptr;
};

gui::Div render(Args const& args, Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);
gui::Div step_row(ct::Step const& step, Theme const& theme);

// The turning arc of a running step, in the colour; one turn in 0.9 s from a shared epoch.
gui::Div spinner(gui::Hsla color);
// The arc's angle at an instant, measured from the epoch (set by the first spinner drawn).
float spinner_angle(gui::Instant now, gui::Instant epoch);

// The copy control under a reply, shown while the pointer is over the agent's row; its
// "Copied" mark lasts 1.5 s after the last press. A reply that may still grow has none.
gui::Div copy_reply(std::string const& id, std::string text, Theme const& theme, gui::Window& window, gui::App& app);
// The command of a permission question behind "Show the command".
gui::Div command_disclosure(std::string const& id, std::string command, Theme const& theme, gui::Window& window, gui::App& app);

// The cards of one turn.
gui::Div cards_of(ct::AgentTurn const& turn, std::string const& conversation, std::size_t index, chat::CardUndos const* undo,
                  Theme const& theme, Reach const& reach, gui::Window& window, gui::App& app);

}
