/*
 * Numbers and writes a space's outgoing frames and reads the device's.
 */
#include "core/protocol/space_end.h"

#include "core/protocol/frame_json.h"

namespace zorv_core::protocol {

void SpaceEnd::opened() {
    // Read before the reset clears it: after 7, the next connection's first "space" frame has 8.
    auto const space = m_sent.last(Stream::Space);
    m_sent = Counters{};
    m_sent.continue_from(Stream::Space, space);
}

std::string SpaceEnd::send(FromSpace body) { return write_frame(m_sent, std::move(body)); }

json::Read<DeviceFrame> SpaceEnd::receive(std::string_view text) const { return read_device_frame(text); }

}
