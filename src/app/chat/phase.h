// phase: what a conversation's loop is doing, carried in every snapshot of it; the chat
// model shows it and the chat loop, above the model, sets it.
#pragma once

#include <cstdint>

namespace zorv_mac::model::chat {

enum class Phase : std::uint8_t { Idle = 0, Starting = 1, Thinking = 2, Checking = 3, WaitingForLayoutAnswer = 4, Fixing = 5 };

}
