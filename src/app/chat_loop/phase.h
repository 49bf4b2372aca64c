// phase: the chat loop sets the phase the chat model shows (app/chat/phase.h).
#pragma once

#include "app/chat/phase.h"

namespace zorv_mac::chat_loop {

using model::chat::Phase;

}
