// turning: how a turn of a space is answered. For a space on this computer, through the
// turn gate and the landing that places the app folders; for a cloud space, over its link.
// The changes the person makes from the window (apps/, space/layout.h) take the answering
// as a parameter, so they run the same way on either road.
#pragma once

#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "core/result.h"
#include "host/space.h"

#include <functional>
#include <optional>

namespace zorv_host::space {

// The gate's answer; nothing when a cloud space's link can't carry the turn now.
using TurnAnswering = std::function<zorv_core::Result<std::optional<zorv_core::protocol::TurnAnswer>>(
    Space const& space, zorv_core::protocol::TurnAsk ask)>;

}
