// space_place: the chat loop's Place over a space of the space host: its apps, its look,
// the conversation's working copy and the landing of a turn.
#pragma once

#include "app/chat_loop/place.h"
#include "host/space.h"

#include <memory>

namespace zorv_mac::chat_loop {

std::shared_ptr<Place> place_of(zorv_host::space::Space space);

}
